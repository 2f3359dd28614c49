#include "panels/WndUI.h"

#include "platform/dui/UIManager.h"
#include "platform/dui/UIWinApi.h"

CWndUI::CWndUI() = default;
CWndUI::~CWndUI() = default;

LPCTSTR CWndUI::GetClass() const { return L"Wnd"; }

void CWndUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  FollowControl();
}

void CWndUI::SetVisible(bool bVisible) {
  CControlUI::SetVisible(bVisible);
  FollowControl();
}

void CWndUI::SetInternVisible(bool bVisible) {
  CControlUI::SetInternVisible(bVisible);
  FollowControl();
}

void CWndUI::Attach(HWND hWnd) {
  m_hWnd = hWnd;
  FollowControl();
}

HWND CWndUI::Detach() {
  HWND old = m_hWnd;
  m_hWnd = nullptr;
  return old;
}

void CWndUI::FollowControl() {
  if (!::IsWindow(m_hWnd)) return;
  if (m_pManager) {
    RECT rc = m_rcItem;
    HWND paint = m_pManager->GetPaintWindow();
    RECT screen{};
    if (::GetParent(m_hWnd) != paint && paint && ::GetWindowRect(paint, &screen)) OffsetRectBy(rc, screen.left, screen.top);
    ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::ShowWindow(m_hWnd, IsVisible() ? SW_SHOWNA : SW_HIDE);
}
