#pragma once
// What the secondary windows (settings, about, colour, music) share: the
// DPI values they take, their caption buttons, Alt+F4 and the DPI change.
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"
#include "platform/dui/WinImplBase.h"

// The DPI values a secondary window takes: 48 to 192 in steps of 24; any
// other value logs `errorText` and gives 96.
inline int AcceptedSecondaryDpi(int dpi, const wchar_t* errorText) {
  if (dpi >= 48 && dpi <= 192 && dpi % 24 == 0) return dpi;
  DebugOutput(errorText);
  return 96;
}

// "closebtn", "maxbtn", "restorebtn", "minbtn", "menubtn", "laterbtn".
struct CaptionButtons {
  CControlUI* close = nullptr;
  CControlUI* max = nullptr;
  CControlUI* restore = nullptr;
  CControlUI* min = nullptr;
  CControlUI* menu = nullptr;
  CControlUI* later = nullptr;

  void FindIn(CPaintManagerUI& pm) {
    close = pm.FindControl(L"closebtn");
    max = pm.FindControl(L"maxbtn");
    restore = pm.FindControl(L"restorebtn");
    min = pm.FindControl(L"minbtn");
    menu = pm.FindControl(L"menubtn");
    later = pm.FindControl(L"laterbtn");
  }
  // After a system command changed the window's state: "restorebtn" while
  // maximised, "maxbtn" otherwise.
  void ShowMaxRestore(bool maximised) const {
    if (max) max->SetVisible(!maximised);
    if (restore) restore->SetVisible(maximised);
  }
};

// WM_DPICHANGED: the new DPI, the suggested rectangle, a new layout.
inline void ApplyDpiChange(CPaintManagerUI& pm, HWND hwnd, WPARAM wParam, LPARAM lParam) {
  pm.SetDPI(LOWORD(wParam));
  pm.ResetDPIAssets();
  if (const RECT* rc = reinterpret_cast<const RECT*>(lParam))
    SetWindowPos(hwnd, nullptr, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (CControlUI* root = pm.GetRoot()) root->NeedUpdate();
}

// A modal secondary window. Alt+F4 (SC_CLOSE) closes it and asks its opener
// to end the program in order once the modal loop is over; the other system
// commands take their course, the caption buttons following the state.
class CSecondaryWnd : public WindowImplBase {
 public:
  bool ExitRequested() const { return m_bExitRequested; }

 protected:
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // WM_DPICHANGED and WM_LANGUAGE_CHANGED: a new layout and a repaint.
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // Runs before the window closes for Alt+F4 (the window's threads stop).
  virtual void BeforeSystemClose() {}

  CaptionButtons m_caption;
  bool m_bExitRequested = false;
};
