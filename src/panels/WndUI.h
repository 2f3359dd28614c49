#pragma once
// CWndUI: a control that keeps a hosted window on its own rectangle and
// visibility (a preview or video window over a page).
#include "platform/dui/UIControl.h"
#include "platform/dui/UIDlgBuilder.h"
#include "platform/msg/WinMsg.h"

class CWndUI : public CControlUI {
  DECLARE_DUICONTROL(CWndUI)
 public:
  CWndUI();
  ~CWndUI() override;

  LPCTSTR GetClass() const override;  // "Wnd"
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;

  // Hosts a window (not owned): from now on it follows the control. A
  // window that is not a child of the control's window is placed in screen
  // coordinates.
  void Attach(HWND hWnd);
  // Stops following; answers the window.
  HWND Detach();
  HWND GetHostedWindow() const { return m_hWnd; }

 private:
  void FollowControl();

  HWND m_hWnd = nullptr;
};
