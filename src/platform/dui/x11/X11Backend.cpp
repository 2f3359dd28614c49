#include "platform/dui/x11/X11Backend.h"

#include <map>
#include <memory>

#include "platform/dui/UIManager.h"
#include "platform/dui/dialogs/FileDialogWindow.h"
#include "platform/dui/popup/UIToolTip.h"
#include "platform/dui/render/Screenshot.h"
#include "platform/dui/tray/UITrayIcon.h"
#include "platform/dui/x11/X11Window.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/Window.h"

namespace qova::dui::x11 {
namespace {

WORD Keys(unsigned mods) {
  WORD k = 0;
  if (mods & kModLeftButton) k |= MK_LBUTTON;
  if (mods & kModRightButton) k |= MK_RBUTTON;
  if (mods & kModMiddleButton) k |= MK_MBUTTON;
  if (mods & kModShift) k |= MK_SHIFT;
  if (mods & kModControl) k |= MK_CONTROL;
  if (mods & kModAlt) k |= MK_ALT;
  return k;
}

LPARAM Point(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

PointerShape ShapeOf(int cursor) {
  switch (cursor) {
    case 1: return PointerShape::Hand;
    case 2: return PointerShape::IBeam;
    case 3: return PointerShape::Wait;
    case 4: return PointerShape::Cross;
    case 5: return PointerShape::SizeWE;
    case 6: return PointerShape::SizeNS;
    case 7: return PointerShape::SizeNWSE;
    case 8: return PointerShape::SizeNESW;
    case 9: return PointerShape::SizeAll;
    case 10: return PointerShape::No;
    case 11: return PointerShape::UpArrow;
    default: return PointerShape::Arrow;
  }
}

class Surface;
// Surfaces by window, so an owned window can stay above its owner.
std::map<HWND, Surface*>& Surfaces() {
  static std::map<HWND, Surface*> s;
  return s;
}

class Surface : public IWindowSurface {
 public:
  Surface(Connection& conn, HWND hwnd, const SurfaceParams& p) : hwnd_(hwnd) {
    WindowParams wp;
    wp.title = p.title;
    wp.className = CDuiString(p.className).ToUtf8();
    wp.rect = p.rect;
    wp.popup = p.popup();
    wp.toolWindow = p.toolWindow();
    if (p.owner) {
      auto it = Surfaces().find(p.owner);
      if (it != Surfaces().end()) {
        if (p.child()) {
          wp.parent = it->second->win_->Id();
          child_ = true;
        } else {
          wp.transientFor = it->second->win_->Id();
        }
      }
    }
    win_ = std::make_unique<X11Window>(conn, wp);
    Surfaces()[hwnd_] = this;
    rect_ = p.rect;
    if (p.exStyle & WS_EX_TOPMOST) win_->SetTopmost(true);
    win_->onEvent = [this](const InputEvent& e) { OnEvent(e); };
  }

  ~Surface() override {
    KillTimer(hwnd_, kHoverTimer);
    Surfaces().erase(hwnd_);
  }

  // The pointer resting this long on the window makes a WM_MOUSEHOVER.
  static constexpr UINT_PTR kHoverTimer = 0x7FFFFF01;
  static constexpr UINT kHoverMs = 500;
  static void HoverElapsed(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    KillTimer(hwnd, id);
    auto it = Surfaces().find(hwnd);
    if (it != Surfaces().end()) PostMessageW(hwnd, WM_MOUSEHOVER, 0, Point(it->second->lastMouse_.x, it->second->lastMouse_.y));
  }

  void Show(int cmd) override {
    switch (cmd) {
      case SW_HIDE:
        win_->Hide();
        shown_ = false;
        break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
      case SW_SHOWMINNOACTIVE:
        win_->Minimize();
        minimized_ = true;
        break;
      case SW_MAXIMIZE:
        maximized_ = true;
        [[fallthrough]];
      default:
        minimized_ = false;
        win_->Show(cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA);
        shown_ = true;
        Invalidate(RECT{0, 0, rect_.right - rect_.left, rect_.bottom - rect_.top});
        break;
    }
  }
  bool IsShown() const override { return shown_; }
  bool IsMinimized() const override { return minimized_; }
  bool IsMaximized() const override { return maximized_; }
  void SetRect(const RECT& rc) override {
    const LONG oldWidth = rect_.right - rect_.left, oldHeight = rect_.bottom - rect_.top;
    rect_ = rc;
    win_->Move(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    // The server's answer carries the size the window already has, so it
    // brings no resize: the layout hears of it here.
    const LONG width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (width != oldWidth || height != oldHeight) SendMessageW(hwnd_, WM_SIZE, 0, Point(width, height));
    Invalidate(RECT{0, 0, width, height});
  }
  RECT GetRect() const override { return rect_; }
  void SetTitle(const CDuiString& title) override { win_->SetTitle(title); }
  void SetTopmost(bool topmost) override { win_->SetTopmost(topmost); }
  void Activate() override { win_->Show(true); }
  void Invalidate(const RECT& rc) override {
    RECT r;
    if (!IntersectRect(&r, rc, RECT{0, 0, rect_.right - rect_.left, rect_.bottom - rect_.top})) return;
    dirty_ = UnionRects(dirty_, r);
    // One WM_PAINT for any number of invalidations before it is handled.
    if (!paintPosted_ && PostMessageW(hwnd_, WM_PAINT, 0, 0)) paintPosted_ = true;
  }
  HDC BeginPaint(RECT* rcPaint) override {
    paintPosted_ = false;
    *rcPaint = dirty_;
    dirty_ = RECT{};
    CCanvas& c = win_->BackBuffer();
    c.PushClip(*rcPaint);
    painting_ = true;
    return &c;
  }
  void EndPaint(const RECT& rcPaint) override {
    if (!painting_) return;
    painting_ = false;
    CCanvas& c = win_->BackBuffer();
    c.PopClip();
    win_->Present(rcPaint);
    if (!firstPaintDone_ && !IsRectEmpty(rcPaint)) {
      firstPaintDone_ = true;
      WriteFirstPaintScreenshot(hwnd_, c);
    }
  }
  void SetCapture(bool capture) override {
    if (capture == captured_) return;
    captured_ = capture;
    // The pointer stays with the window while a button is held.
    if (capture) {
      win_->GrabInput();
    } else {
      win_->ReleaseInput();
    }
  }
  void SetCursor(int cursor) override {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    win_->SetCursor(ShapeOf(cursor));
  }
  bool SetCursorFile(const std::string& path) override {
    if (path.empty()) {
      win_->ClearCursorFile();
      return true;
    }
    if (!win_->SetCursorFile(path)) return false;
    // Another shape shown now stays until the pointer's control changes.
    if (cursor_ > 0) win_->SetCursor(ShapeOf(cursor_));
    return true;
  }
  void SetIcon(UINT resource) override {
    // The same pictures as the tray icon's resources.
    const TrayIconPicture pic = CTrayIcon::IconPicture(resource);
    win_->SetIcon(pic.argb, pic.width, pic.height);
  }
  void BeginMoveDrag(POINT screen) override {
    if (captured_) SetCapture(false);
    win_->BeginMoveDrag(screen.x, screen.y, 1);
  }
  X11Window& Native() { return *win_; }

 private:
  void OnEvent(const InputEvent& e) {
    const WORD keys = Keys(e.modifiers);
    switch (e.type) {
      case InputEvent::MouseMove:
        if (e.x != lastMouse_.x || e.y != lastMouse_.y) {
          HideToolTip();
          lastMouse_ = POINT{e.x, e.y};
          SetTimer(hwnd_, kHoverTimer, kHoverMs, &Surface::HoverElapsed);
        }
        PostMessageW(hwnd_, WM_MOUSEMOVE, keys, Point(e.x, e.y));
        break;
      case InputEvent::ButtonDown:
        KillTimer(hwnd_, kHoverTimer);
        HideToolTip();
        PostMessageW(hwnd_, e.button == 3 ? WM_RBUTTONDOWN : (e.button == 2 ? WM_MBUTTONDOWN : WM_LBUTTONDOWN),
                     keys | (e.button == 1 ? MK_LBUTTON : 0), Point(e.x, e.y));
        break;
      case InputEvent::DoubleClick:
        PostMessageW(hwnd_, e.button == 1 ? WM_LBUTTONDBLCLK : (e.button == 3 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN), keys,
                     Point(e.x, e.y));
        break;
      case InputEvent::ButtonUp:
        PostMessageW(hwnd_, e.button == 3 ? WM_RBUTTONUP : (e.button == 2 ? WM_MBUTTONUP : WM_LBUTTONUP), keys, Point(e.x, e.y));
        break;
      case InputEvent::Wheel:
        PostMessageW(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(e.wheel * 120))), Point(e.x, e.y));
        break;
      case InputEvent::MouseLeave:
        KillTimer(hwnd_, kHoverTimer);
        HideToolTip();
        PostMessageW(hwnd_, WM_MOUSELEAVE, 0, 0);
        break;
      case InputEvent::KeyDown:
        PostMessageW(hwnd_, WM_KEYDOWN, e.vk, 0);
        break;
      case InputEvent::KeyUp:
        PostMessageW(hwnd_, WM_KEYUP, e.vk, 0);
        break;
      case InputEvent::Char:
        PostMessageW(hwnd_, WM_CHAR, static_cast<WPARAM>(e.ch), 0);
        break;
      case InputEvent::GotFocus:
        PostMessageW(hwnd_, WM_ACTIVATE, WA_ACTIVE, 0);
        PostMessageW(hwnd_, WM_SETFOCUS, 0, 0);
        break;
      case InputEvent::LostFocus:
        PostMessageW(hwnd_, WM_KILLFOCUS, 0, 0);
        PostMessageW(hwnd_, WM_ACTIVATE, WA_INACTIVE, 0);
        break;
      case InputEvent::Close:
        PostMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
      case InputEvent::Resized:
        rect_.right = rect_.left + e.width;
        rect_.bottom = rect_.top + e.height;
        PostMessageW(hwnd_, WM_SIZE, 0, Point(e.width, e.height));
        Invalidate(RECT{0, 0, e.width, e.height});
        break;
      case InputEvent::Moved: {
        // A subwindow moves only when the program moves it.
        if (child_) break;
        const RECT real = win_->ScreenRect();
        if (real.left != rect_.left || real.top != rect_.top) {
          const int w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
          rect_ = RECT{real.left, real.top, real.left + w, real.top + h};
          PostMessageW(hwnd_, WM_MOVE, 0, Point(real.left, real.top));
        }
        break;
      }
      case InputEvent::Exposed:
        // The back buffer already has the picture unless it was never painted.
        if (!firstPaintDone_) Invalidate(e.rect);
        break;
      case InputEvent::Shown:
        shown_ = true;
        minimized_ = false;
        break;
      case InputEvent::Hidden:
        break;
    }
  }

  HWND hwnd_;
  std::unique_ptr<X11Window> win_;
  RECT rect_{};
  RECT dirty_{};
  bool paintPosted_ = false;
  bool painting_ = false;
  bool shown_ = false;
  bool minimized_ = false;
  bool maximized_ = false;
  bool captured_ = false;
  bool firstPaintDone_ = false;
  bool child_ = false;
  int cursor_ = -1;
  POINT lastMouse_{-1, -1};
};

// The connection may be closed and opened again (tests): every call asks for it.
class Backend : public IWindowBackend {
 public:
  const char* Name() const override { return "x11"; }
  std::unique_ptr<IWindowSurface> CreateSurface(HWND hwnd, const SurfaceParams& params) override {
    Connection* conn = Connection::Get();
    if (!conn) return GetOffscreenBackend()->CreateSurface(hwnd, params);
    if (attached_ != conn) {
      // The first window's thread is the UI thread: X input joins its loop.
      conn->AttachToMessageQueue();
      attached_ = conn;
    }
    return std::make_unique<Surface>(*conn, hwnd, params);
  }
  RECT ScreenRect() const override {
    Connection* c = Connection::Get();
    return c ? c->ScreenRect() : RECT{0, 0, 1920, 1080};
  }
  RECT WorkArea() const override {
    Connection* c = Connection::Get();
    return c ? c->WorkArea() : ScreenRect();
  }
  POINT CursorPos() const override {
    Connection* c = Connection::Get();
    return c ? c->CursorPos() : POINT{};
  }
  int Dpi() const override {
    Connection* c = Connection::Get();
    return c ? c->Dpi() : 96;
  }
  void Forget(Connection* c) {
    if (attached_ == c) attached_ = nullptr;
  }

 private:
  Connection* attached_ = nullptr;
};

Backend& TheBackend() {
  static Backend b;
  return b;
}

}  // namespace

IWindowBackend* GetX11Backend() {
  if (!Connection::Get()) return nullptr;
  return &TheBackend();
}

XId NativeWindowOf(HWND hwnd) {
  auto it = Surfaces().find(hwnd);
  return it == Surfaces().end() ? 0 : it->second->Native().Id();
}

void ShutdownDisplayBackend() {
  if (GetWindowBackend() == &TheBackend()) SetWindowBackend(GetOffscreenBackend());
  TheBackend().Forget(Connection::Get());
  Connection::Shutdown();
}

bool InstallDisplayBackend() {
  IWindowBackend* b = GetX11Backend();
  if (!b) return false;
  SetWindowBackend(b);
  InstallFileDialogWindow();
  return true;
}

}  // namespace qova::dui::x11
