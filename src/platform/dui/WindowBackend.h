#pragma once
// Where a toolkit window lives: the backend makes a surface for each window
// (a real X11 window, or an offscreen picture when there is no display) and
// answers screen questions. A surface shows, moves, titles and paints its
// window; input from it reaches the window as posted window messages:
//
//   WM_MOUSEMOVE, WM_LBUTTONDOWN/UP/DBLCLK, WM_RBUTTONDOWN/UP:
//       wParam MK_* bits, lParam MAKELPARAM(client x, client y)
//   WM_MOUSEWHEEL: wParam MAKEWPARAM(MK_* bits, delta (+120 away from the
//       user)), lParam MAKELPARAM(client x, client y)
//   WM_MOUSELEAVE; WM_KEYDOWN / WM_KEYUP: wParam the virtual key;
//   WM_CHAR: wParam the character; WM_SETFOCUS / WM_KILLFOCUS;
//   WM_ACTIVATE (WA_ACTIVE / WA_INACTIVE); WM_SIZE: lParam MAKELPARAM(cx, cy);
//   WM_MOVE: lParam MAKELPARAM(x, y); WM_SYSCOMMAND SC_CLOSE (the window
//   manager's close); WM_PAINT once after any number of invalidations.
#include <memory>
#include <string>

#include "platform/dui/UIWinApi.h"

struct SurfaceParams {
  CDuiString title;
  std::wstring className;
  RECT rect{};  // screen position and size (a child: in its parent's client area)
  HWND owner = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  bool popup() const { return (style & WS_POPUP) != 0 && (style & WS_CAPTION) == 0; }
  bool toolWindow() const { return (exStyle & WS_EX_TOOLWINDOW) != 0; }
  // A window inside its owner's client area (X11: a subwindow).
  bool child() const { return (style & WS_CHILD) != 0 && owner != nullptr; }
};

class IWindowSurface {
 public:
  virtual ~IWindowSurface() = default;
  // SW_* commands.
  virtual void Show(int nCmdShow) = 0;
  virtual bool IsShown() const = 0;
  virtual bool IsMinimized() const = 0;
  virtual bool IsMaximized() const = 0;
  // Screen position and size of the window.
  virtual void SetRect(const RECT& rc) = 0;
  virtual RECT GetRect() const = 0;
  virtual void SetTitle(const CDuiString& title) = 0;
  virtual void SetTopmost(bool topmost) = 0;
  virtual void Activate() = 0;
  // Marks client pixels for painting; the surface posts WM_PAINT.
  virtual void Invalidate(const RECT& rc) = 0;
  // The canvas to paint (client size) and the area due; EndPaint shows it.
  virtual HDC BeginPaint(RECT* rcPaint) = 0;
  virtual void EndPaint(const RECT& rcPaint) = 0;
  virtual void SetCapture(bool capture) = 0;
  // Cursor ids of CControlUI::GetCursor (0 arrow, 1 hand, 2 text beam).
  virtual void SetCursor(int cursor) = 0;
  // The window's own arrow: a cursor file (.ico / .cur, UTF-8 path); an
  // empty path gives the arrow back. False when the file gives no cursor
  // (the arrow stays).
  virtual bool SetCursorFile(const std::string& /*path*/) { return false; }
  virtual void SetIcon(UINT /*resource*/) {}
  // Hands a caption drag to the window manager (screen point of the press).
  virtual void BeginMoveDrag(POINT /*screen*/) {}
};

class IWindowBackend {
 public:
  virtual ~IWindowBackend() = default;
  virtual const char* Name() const = 0;
  virtual std::unique_ptr<IWindowSurface> CreateSurface(HWND hwnd, const SurfaceParams& params) = 0;
  virtual RECT ScreenRect() const = 0;
  virtual RECT WorkArea() const = 0;
  virtual POINT CursorPos() const = 0;
  virtual int Dpi() const = 0;
};

// The backend new windows get (the offscreen one until another is set).
IWindowBackend* GetWindowBackend();
void SetWindowBackend(IWindowBackend* backend);
// The backend that needs no display.
IWindowBackend* GetOffscreenBackend();
