#include "shell/SecondaryWnd.h"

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
