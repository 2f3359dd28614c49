#include "platform/dui/UIWinApi.h"

#include <atomic>

#include "platform/dui/UIBase.h"
#include "platform/msg/MessageQueue.h"

namespace {

std::atomic<HWND> g_foreground{nullptr};

IWindowSurface* SurfaceOf(HWND hwnd) {
  CWindowWnd* w = CWindowWnd::FromHandle(hwnd);
  return w ? w->GetSurface() : nullptr;
}

// A child window's surface is placed in its parent's client area; the
// screen position adds the parents' origins.
RECT ScreenRectOf(HWND hwnd, IWindowSurface* s) {
  RECT rc = s->GetRect();
  CWindowWnd* w = CWindowWnd::FromHandle(hwnd);
  if (w && (w->GetWindowStyle() & WS_CHILD) != 0) {
    HWND parent = GetParent(hwnd);
    if (IWindowSurface* ps = parent ? SurfaceOf(parent) : nullptr) {
      const RECT prc = ScreenRectOf(parent, ps);
      rc = RECT{rc.left + prc.left, rc.top + prc.top, rc.right + prc.left, rc.bottom + prc.top};
    }
  }
  return rc;
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int nCmdShow) {
  IWindowSurface* s = SurfaceOf(hwnd);
  if (!s) return FALSE;
  BOOL wasVisible = s->IsShown() ? TRUE : FALSE;
  s->Show(nCmdShow);
  bool show = nCmdShow != SW_HIDE;
  if ((wasVisible != 0) != show) SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (show && nCmdShow != SW_SHOWNOACTIVATE && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWMINNOACTIVE &&
      nCmdShow != SW_MINIMIZE && nCmdShow != SW_SHOWMINIMIZED)
    g_foreground = hwnd;
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  IWindowSurface* s = SurfaceOf(hwnd);
  return s && s->IsShown() ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  IWindowSurface* s = SurfaceOf(hwnd);
  return s && s->IsMinimized() ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  IWindowSurface* s = SurfaceOf(hwnd);
  return s && s->IsMaximized() ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT flags) {
  IWindowSurface* s = SurfaceOf(hwnd);
  if (!s) return FALSE;
  RECT rc = s->GetRect();
  if ((flags & SWP_NOMOVE) == 0) {
    LONG w = rc.right - rc.left, h = rc.bottom - rc.top;
    rc = RECT{x, y, x + w, y + h};
  }
  if ((flags & SWP_NOSIZE) == 0) {
    rc.right = rc.left + std::max(0, cx);
    rc.bottom = rc.top + std::max(0, cy);
  }
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) s->SetRect(rc);
  if ((flags & SWP_NOZORDER) == 0) {
    if (hwndInsertAfter == HWND_TOPMOST) s->SetTopmost(true);
    else if (hwndInsertAfter == HWND_NOTOPMOST) s->SetTopmost(false);
  }
  if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if ((flags & SWP_HIDEWINDOW) != 0) ShowWindow(hwnd, SW_HIDE);
  if ((flags & SWP_NOACTIVATE) == 0 && (flags & SWP_NOZORDER) == 0 && s->IsShown()) {
    s->Activate();
    g_foreground = hwnd;
  }
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  BOOL ok = SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (ok && repaint) InvalidateRect(hwnd, nullptr, TRUE);
  return ok;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  IWindowSurface* s = SurfaceOf(hwnd);
  if (!s || !rect) return FALSE;
  *rect = ScreenRectOf(hwnd, s);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  IWindowSurface* s = SurfaceOf(hwnd);
  if (!s || !rect) return FALSE;
  RECT rc = s->GetRect();
  *rect = RECT{0, 0, rc.right - rc.left, rc.bottom - rc.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  IWindowSurface* s = SurfaceOf(hwnd);
  if (!s || !pt) return FALSE;
  RECT rc = ScreenRectOf(hwnd, s);
  pt->x += rc.left;
  pt->y += rc.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  IWindowSurface* s = SurfaceOf(hwnd);
  if (!s || !pt) return FALSE;
  RECT rc = ScreenRectOf(hwnd, s);
  pt->x -= rc.left;
  pt->y -= rc.top;
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL /*erase*/) {
  IWindowSurface* s = SurfaceOf(hwnd);
  if (!s) return FALSE;
  RECT rc = s->GetRect();
  s->Invalidate(rect ? *rect : RECT{0, 0, rc.right - rc.left, rc.bottom - rc.top});
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!SurfaceOf(hwnd)) return FALSE;
  SendMessageW(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL SetForegroundWindow(HWND hwnd) {
  IWindowSurface* s = SurfaceOf(hwnd);
  if (!s) return FALSE;
  s->Activate();
  g_foreground = hwnd;
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) { return SetForegroundWindow(hwnd); }

HWND GetForegroundWindow() {
  HWND h = g_foreground.load();
  return IsWindow(h) ? h : nullptr;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  CWindowWnd* w = CWindowWnd::FromHandle(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = w->IsEnabled() ? FALSE : TRUE;
  if (w->IsEnabled() != (enable != 0)) {
    w->SetEnabled(enable != 0);
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  CWindowWnd* w = CWindowWnd::FromHandle(hwnd);
  return w && w->IsEnabled() ? TRUE : FALSE;
}

LONG GetWindowLongW(HWND hwnd, int index) {
  CWindowWnd* w = CWindowWnd::FromHandle(hwnd);
  if (index == GWLP_USERDATA) return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
  if (!w) return 0;
  if (index == GWL_STYLE) {
    DWORD style = w->GetWindowStyle() & ~WS_VISIBLE;
    if (w->GetSurface() && w->GetSurface()->IsShown()) style |= WS_VISIBLE;
    if (!w->IsEnabled()) style |= WS_DISABLED;
    return static_cast<LONG>(style);
  }
  if (index == GWL_EXSTYLE) return static_cast<LONG>(w->GetWindowExStyle());
  return 0;
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  if (index == GWLP_USERDATA) return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
  CWindowWnd* w = CWindowWnd::FromHandle(hwnd);
  if (!w) return 0;
  LONG old = GetWindowLongW(hwnd, index);
  if (index == GWL_STYLE) w->SetWindowStyle(static_cast<DWORD>(value));
  else if (index == GWL_EXSTYLE) w->SetWindowExStyle(static_cast<DWORD>(value));
  return old;
}

int GetSystemMetrics(int index) {
  IWindowBackend* b = GetWindowBackend();
  RECT screen = b->ScreenRect(), work = b->WorkArea();
  switch (index) {
    case SM_CXSCREEN: return screen.right - screen.left;
    case SM_CYSCREEN: return screen.bottom - screen.top;
    case SM_CXFULLSCREEN: return work.right - work.left;
    case SM_CYFULLSCREEN: return work.bottom - work.top;
    default: return 0;
  }
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  *pt = GetWindowBackend()->CursorPos();
  return TRUE;
}

BOOL SystemParametersInfoW(UINT action, UINT /*param*/, void* pvParam, UINT /*winIni*/) {
  if (action == SPI_GETWORKAREA && pvParam) {
    *static_cast<RECT*>(pvParam) = GetWindowBackend()->WorkArea();
    return TRUE;
  }
  return FALSE;
}
