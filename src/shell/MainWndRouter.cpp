// The main window's notification router.
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"
#include "shell/MainWnd.h"

void CMainWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_WINDOWINIT) OnWindowInit();
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender == m_pCloseBtn) {
    // Into the tray while a tray host shows the icon; without one the
    // window could not come back, so the program ends.
    if (m_trayIcon.IsVisible()) ::ShowWindow(m_hWnd, SW_HIDE);
    else ExitProgram();
    return;
  }
  WindowImplBase::Notify(msg);
}

void CMainWnd::OnItemActivate(TNotifyUI&) {}

void CMainWnd::OnControlFocus(TNotifyUI&) {}
