#pragma once
// The program's own message box: a skinned modal window ("XML_MSG") with a
// title, a text (a language key or plain text) and one or two buttons.
//
//   if (ShowMessageBox(mainWnd, L"", L"message_text_22", dpi, true, 1) == 1) ...
//
// Answers 1 for "confirm_btn"; 0 for "cancel_btn", "closebtn" or a system
// close (Alt+F4). Button mode 0 shows the confirm button alone, 1 both,
// any other value leaves them as the layout has them.
#include <functional>

#include "platform/dui/WinImplBase.h"

class CMsgWnd : public WindowImplBase {
 public:
  CMsgWnd();

  // An empty title or text changes nothing (the layout's stays).
  void SetTitle(const CDuiString& title);
  void SetMessage(const CDuiString& text, bool textIsKey);
  // 48 to 192 in steps of 24; anything else is logged and becomes 96.
  void SetDPI(int dpi);
  void SetButtonMode(int mode);
  int GetDPI() const { return m_dpi; }

  // What the box shows (for the program's tests and scripts).
  CDuiString GetTitleText();
  CDuiString GetMessageText();
  bool IsMessageKey();
  bool IsButtonShown(LPCTSTR name);

  void OnClick(TNotifyUI& msg) override;

 protected:
  LPCTSTR GetWindowClassName() const override { return L"MsgWnd"; }
  CDuiString GetSkinFile() override { return L"XML_MSG"; }
  void OnFinalMessage(HWND hWnd) override;
  void InitWindow() override;
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

 private:
  CControlUI* Find(LPCTSTR name) { return m_pm.FindControl(name); }

  CControlUI* m_closeButton = nullptr;
  int m_dpi = 96;
};

int ShowMessageBox(HWND parent, const CDuiString& title, const CDuiString& text, int dpi, bool textIsKey,
                   int buttonMode);

// What a box was asked to show.
struct MessageBoxRequest {
  HWND parent = nullptr;
  CDuiString title;
  CDuiString text;
  int dpi = 96;
  bool textIsKey = false;
  int buttonMode = 0;
};

// Test and automation seams. A script answers every box without a window
// (its result is ShowMessageBox's); a watcher sees each real box once it is
// set up, just before its modal loop runs. Pass nullptr to remove either.
using MessageBoxScript = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxScript(MessageBoxScript script);
using MessageBoxWatcher = std::function<void(CMsgWnd& box)>;
void SetMessageBoxWatcher(MessageBoxWatcher watcher);
