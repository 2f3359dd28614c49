#include "platform/dui/UIBase.h"

#include <map>
#include <mutex>

#include "platform/base/DebugLog.h"
#include "platform/dui/UIManager.h"
#include "platform/msg/MessageQueue.h"

namespace {

// Window objects by handle (the handle's user data stays the program's).
struct WindowMap {
  std::mutex mutex;
  std::map<HWND, CWindowWnd*> windows;
};

WindowMap& Windows() {
  static WindowMap* map = new WindowMap;
  return *map;
}

bool IsInputMessage(UINT uMsg) {
  return (uMsg >= WM_MOUSEMOVE && uMsg <= WM_MOUSEHWHEEL) || (uMsg >= WM_KEYDOWN && uMsg <= WM_SYSCHAR) ||
         uMsg == WM_MOUSEHOVER || uMsg == WM_MOUSELEAVE;
}

}  // namespace

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd() {
  // A window object that goes while its window lives takes the window along.
  if (m_hWnd && IsWindow(m_hWnd)) {
    HWND hwnd = m_hWnd;
    {
      std::lock_guard<std::mutex> lock(Windows().mutex);
      Windows().windows.erase(hwnd);
    }
    qova::SetWindowHandler(hwnd, nullptr);
    m_hWnd = nullptr;
    DestroyWindow(hwnd);
  }
}

CWindowWnd* CWindowWnd::FromHandle(HWND hWnd) {
  std::lock_guard<std::mutex> lock(Windows().mutex);
  auto it = Windows().windows.find(hWnd);
  return it != Windows().windows.end() ? it->second : nullptr;
}

HWND CWindowWnd::CreateDuiWindow(HWND hwndParent, LPCTSTR pstrWindowName, DWORD dwStyle, DWORD dwExStyle) {
  return Create(hwndParent, pstrWindowName, dwStyle, dwExStyle, 0, 0, 0, 0, nullptr);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc,
                        HMENU hMenu) {
  return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y, int cx,
                        int cy, HMENU /*hMenu*/) {
  if (m_hWnd) return nullptr;
  if (x == CW_USEDEFAULT) x = 0;
  if (y == CW_USEDEFAULT) y = 0;
  if (cx == CW_USEDEFAULT || cx < 0) cx = 0;
  if (cy == CW_USEDEFAULT || cy < 0) cy = 0;
  m_dwStyle = dwStyle;
  m_dwExStyle = dwExStyle;
  m_hWndOwner = hwndParent;

  qova::WindowDesc desc;
  desc.class_name = GetWindowClassName() ? GetWindowClassName() : L"";
  desc.title = pstrName ? pstrName : L"";
  // Owned windows are top-level windows of their own (popups, dialogs); a
  // child window lives in its parent's client area and goes with it.
  const bool child = (dwStyle & WS_CHILD) != 0 && hwndParent && IsWindow(hwndParent);
  desc.parent = child ? hwndParent : nullptr;
  desc.bus_endpoint = (dwStyle & WS_CHILD) == 0 && (dwExStyle & WS_EX_TOOLWINDOW) == 0;
  desc.handler = [this](HWND h, UINT m, WPARAM w, LPARAM l) { return Route(h, m, w, l); };
  HWND hwnd = qova::CreateWindowHandle(desc);
  if (!hwnd) return nullptr;
  m_hWnd = hwnd;
  {
    std::lock_guard<std::mutex> lock(Windows().mutex);
    Windows().windows[hwnd] = this;
  }
  SurfaceParams params;
  params.title = desc.title;
  params.className = desc.class_name;
  params.rect = RECT{x, y, x + cx, y + cy};
  params.owner = hwndParent;
  params.style = dwStyle;
  params.exStyle = dwExStyle;
  m_pSurface = GetWindowBackend()->CreateSurface(hwnd, params);

  if (SendMessage(WM_CREATE, 0, 0) == -1) {
    DebugOutputF("dui: window \"%s\" refused its creation\n", CDuiString(desc.class_name).ToUtf8().c_str());
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  RECT now = m_pSurface ? m_pSurface->GetRect() : RECT{};
  SendMessage(WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(now.right - now.left), static_cast<WORD>(now.bottom - now.top)));
  if ((dwStyle & WS_VISIBLE) != 0) ShowWindow(true, (dwExStyle & WS_EX_TOOLWINDOW) == 0);
  return m_hWnd;
}

LRESULT CWindowWnd::Route(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_NCDESTROY) {
    LRESULT lRes = HandleMessage(uMsg, wParam, lParam);
    {
      std::lock_guard<std::mutex> lock(Windows().mutex);
      Windows().windows.erase(hWnd);
    }
    m_pSurface.reset();
    m_hWnd = nullptr;
    // Last: the object may free itself here.
    OnFinalMessage(hWnd);
    return lRes;
  }
  // A disabled window (the owner of a modal one) takes no input.
  if (!m_bEnabled && IsInputMessage(uMsg)) return 0;
  return HandleMessage(uMsg, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessage(WM_CLOSE);
          return 0;
        case SC_MINIMIZE:
          if (m_pSurface) m_pSurface->Show(SW_MINIMIZE);
          return 0;
        case SC_MAXIMIZE:
          if (m_pSurface) m_pSurface->Show(SW_MAXIMIZE);
          return 0;
        case SC_RESTORE:
          // Restores a minimised window and shows a hidden one.
          if (m_pSurface) m_pSurface->Show(SW_RESTORE);
          return 0;
        default:
          return 0;
      }
    case WM_SETTEXT:
      if (m_pSurface) m_pSurface->SetTitle(CDuiString(reinterpret_cast<LPCTSTR>(lParam)));
      break;
    case WM_PAINT:
      if (m_pSurface) {
        RECT rc;
        m_pSurface->BeginPaint(&rc);
        m_pSurface->EndPaint(rc);
      }
      return 0;
    case WM_CLOSE:
      if (m_pModalResult && wParam != 0) *m_pModalResult = static_cast<UINT>(wParam);
      break;
    default:
      break;
  }
  return DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND /*hWnd*/) {}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
  if (!m_hWnd) return;
  ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

UINT CWindowWnd::ShowModal() {
  if (!m_hWnd) return 0;
  HWND hwnd = m_hWnd;
  HWND owner = m_hWndOwner;
  UINT result = 0;
  m_pModalResult = &result;
  ShowWindow(true, true);
  if (owner) EnableWindow(owner, FALSE);
  MSG msg;
  bool quit = false;
  // The window object may be gone when its window is: only locals below.
  while (IsWindow(hwnd)) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      quit = got == 0;
      break;
    }
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (IsWindow(hwnd)) {
    if (CWindowWnd* self = FromHandle(hwnd)) self->m_pModalResult = nullptr;
  }
  if (owner) {
    EnableWindow(owner, TRUE);
    SetForegroundWindow(owner);
  }
  if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
  return result;
}

void CWindowWnd::Close(UINT nRet) {
  if (!m_hWnd) return;
  if (m_pModalResult) *m_pModalResult = nRet;
  PostMessage(WM_CLOSE, nRet, 0);
}

void CWindowWnd::CenterWindow() {
  if (!m_hWnd || !m_pSurface) return;
  RECT rc = m_pSurface->GetRect();
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  RECT area = GetWindowBackend()->WorkArea();
  if (m_hWndOwner) {
    CWindowWnd* owner = FromHandle(m_hWndOwner);
    if (owner && owner->m_pSurface && owner->m_pSurface->IsShown() && !owner->m_pSurface->IsMinimized())
      area = owner->m_pSurface->GetRect();
  }
  int x = area.left + ((area.right - area.left) - w) / 2;
  int y = area.top + ((area.bottom - area.top) - h) / 2;
  // Keep it on the work area.
  RECT work = GetWindowBackend()->WorkArea();
  x = std::max<int>(work.left, std::min<int>(x, work.right - w));
  y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
  SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT nRes) {
  if (m_pSurface) m_pSurface->SetIcon(nRes);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
  if (!m_pSurface) return;
  RECT rc = m_pSurface->GetRect();
  if (cx < 0) cx = rc.right - rc.left;
  if (cy < 0) cy = rc.bottom - rc.top;
  SetWindowPos(m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}
