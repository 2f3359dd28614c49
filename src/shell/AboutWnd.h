#pragma once
// The about window ("AboutWnd.xml"): the software version, opened modal
// from the tray menu's "about_menu".
#include <functional>

#include "platform/dui/WinImplBase.h"

class CAboutWnd : public WindowImplBase {
 public:
  // "software_ver_label" = the translation of "software_rev_text" + version.
  void SetVersionText(const CDuiString& version);
  // A system close (Alt+F4) asked for the end of the program; the opener
  // ends it once the modal loop is over.
  bool ExitRequested() const { return m_bExitRequested; }

  void OnClick(TNotifyUI& msg) override;

 protected:
  LPCTSTR GetWindowClassName() const override { return L"AboutWnd"; }
  CDuiString GetSkinFile() override { return L"AboutWnd.xml"; }
  void InitWindow() override;
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

 private:
  void ShowMaxRestore(bool maximised);

  CControlUI* m_closeButton = nullptr;
  CControlUI* m_maxButton = nullptr;
  CControlUI* m_restoreButton = nullptr;
  CControlUI* m_minButton = nullptr;
  CControlUI* m_menuButton = nullptr;
  bool m_bExitRequested = false;
};

// Test and automation seam: sees each about window just before its modal
// loop runs. nullptr removes it.
using AboutWndWatcher = std::function<void(CAboutWnd& about)>;
void SetAboutWndWatcher(AboutWndWatcher watcher);
