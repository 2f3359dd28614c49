#include "shell/SecondaryWnd.h"

#include "core/MainWindowMessages.h"

LRESULT CSecondaryWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  bHandled = TRUE;
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    BeforeSystemClose();
    m_bExitRequested = true;
    Close(0);
    return 0;
  }
  const bool wasZoomed = ::IsZoomed(m_hWnd);
  const LRESULT result = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  if (::IsZoomed(m_hWnd) != wasZoomed) m_caption.ShowMaxRestore(!wasZoomed);
  return result;
}

LRESULT CSecondaryWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  if (uMsg == WM_DPICHANGED) {
    ApplyDpiChange(m_pm, m_hWnd, wParam, lParam);
  } else if (uMsg == WM_LANGUAGE_CHANGED) {
    if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    InvalidateRect(m_hWnd, nullptr, TRUE);
  }
  bHandled = FALSE;
  return 0;
}
