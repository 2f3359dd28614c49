#include "platform/dui/WindowBackend.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/dui/UIOffscreen.h"
#include "platform/dui/render/Canvas.h"
#include "platform/dui/render/Image.h"
#include "platform/dui/render/Screenshot.h"
#include "platform/msg/MessageQueue.h"

namespace {

class OffscreenSurface;

// The offscreen backend: a screen of its own, surfaces that are pictures.
class OffscreenBackend : public IWindowBackend {
 public:
  const char* Name() const override { return "offscreen"; }
  std::unique_ptr<IWindowSurface> CreateSurface(HWND hwnd, const SurfaceParams& params) override;
  RECT ScreenRect() const override {
    std::lock_guard<std::mutex> lock(mutex);
    return RECT{0, 0, screen.cx, screen.cy};
  }
  RECT WorkArea() const override {
    std::lock_guard<std::mutex> lock(mutex);
    return RECT{0, 0, screen.cx, std::max<LONG>(0, screen.cy - 40)};
  }
  POINT CursorPos() const override {
    std::lock_guard<std::mutex> lock(mutex);
    return cursor;
  }
  int Dpi() const override { return 96; }

  OffscreenSurface* Find(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = surfaces.find(hwnd);
    return it != surfaces.end() ? it->second : nullptr;
  }

  mutable std::mutex mutex;
  SIZE screen{1920, 1080};
  POINT cursor{};
  std::map<HWND, OffscreenSurface*> surfaces;
};

OffscreenBackend& Offscreen() {
  static OffscreenBackend* backend = new OffscreenBackend;
  return *backend;
}

std::atomic<IWindowBackend*> g_backend{nullptr};

class OffscreenSurface : public IWindowSurface {
 public:
  OffscreenSurface(HWND hwnd, const SurfaceParams& params) : hwnd_(hwnd), rect_(params.rect), title_(params.title) {
    topmost_ = (params.exStyle & WS_EX_TOPMOST) != 0;
    std::lock_guard<std::mutex> lock(Offscreen().mutex);
    Offscreen().surfaces[hwnd] = this;
  }
  ~OffscreenSurface() override {
    std::lock_guard<std::mutex> lock(Offscreen().mutex);
    Offscreen().surfaces.erase(hwnd_);
  }

  void Show(int cmd) override {
    bool wasShown = shown_;
    SIZE before = Size();
    switch (cmd) {
      case SW_HIDE:
        shown_ = false;
        break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
      case SW_SHOWMINNOACTIVE:
        shown_ = true;
        minimized_ = true;
        break;
      case SW_MAXIMIZE:
        shown_ = true;
        minimized_ = false;
        if (!maximized_) {
          restore_ = rect_;
          maximized_ = true;
          rect_ = Offscreen().WorkArea();
        }
        break;
      case SW_RESTORE:
        shown_ = true;
        if (minimized_) {
          minimized_ = false;
        } else if (maximized_) {
          maximized_ = false;
          rect_ = restore_;
        }
        break;
      default:
        shown_ = true;
        minimized_ = false;
        break;
    }
    ReportSize(before);
    if (shown_ && !wasShown) Invalidate(RECT{0, 0, Size().cx, Size().cy});
  }
  bool IsShown() const override { return shown_; }
  bool IsMinimized() const override { return minimized_; }
  bool IsMaximized() const override { return maximized_; }

  void SetRect(const RECT& rc) override {
    SIZE before = Size();
    POINT at{rect_.left, rect_.top};
    rect_ = rc;
    if (rect_.right < rect_.left) rect_.right = rect_.left;
    if (rect_.bottom < rect_.top) rect_.bottom = rect_.top;
    if (at.x != rect_.left || at.y != rect_.top)
      SendMessageW(hwnd_, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(rect_.left), static_cast<WORD>(rect_.top)));
    ReportSize(before);
  }
  RECT GetRect() const override { return rect_; }
  void SetTitle(const CDuiString& title) override { title_ = title; }
  void SetTopmost(bool topmost) override { topmost_ = topmost; }
  void Activate() override {}

  void Invalidate(const RECT& rc) override {
    RECT client{0, 0, Size().cx, Size().cy};
    RECT r;
    if (!dui::RectIntersect(&r, rc, client)) return;
    invalid_ = dui::RectUnion(invalid_, r);
    // One WM_PAINT for any number of invalidations, and only when shown.
    if (shown_ && !paintPending_) {
      paintPending_ = true;
      PostMessageW(hwnd_, WM_PAINT, 0, 0);
    }
  }
  HDC BeginPaint(RECT* rcPaint) override {
    paintPending_ = false;
    SIZE sz = Size();
    if (rcPaint) *rcPaint = invalid_;
    invalid_ = RECT{};
    if (sz.cx <= 0 || sz.cy <= 0) return nullptr;
    if (!canvas_ || canvas_->Width() != sz.cx || canvas_->Height() != sz.cy)
      canvas_ = std::make_unique<CCanvas>(static_cast<int>(sz.cx), static_cast<int>(sz.cy));
    return canvas_.get();
  }
  void EndPaint(const RECT& /*rcPaint*/) override {
    // The first picture can be kept for a look at the layout (the
    // screenshot folder variable).
    if (paints_++ == 0 && canvas_) qova::dui::WriteFirstPaintScreenshot(hwnd_, *canvas_);
  }
  void SetCapture(bool capture) override { captured_ = capture; }
  void SetCursor(int cursor) override { cursor_ = cursor; }
  bool SetCursorFile(const std::string& path) override {
    if (path.empty()) {
      cursorFile_.clear();
      return true;
    }
    // The same test as a real cursor: the file must give a picture.
    if (!qova::dui::LoadImageFile(path, 0, nullptr)) return false;
    cursorFile_ = path;
    return true;
  }

  dui::offscreen::SurfaceState State() const {
    dui::offscreen::SurfaceState s;
    s.shown = shown_;
    s.minimized = minimized_;
    s.maximized = maximized_;
    s.topmost = topmost_;
    s.captured = captured_;
    s.rect = rect_;
    s.title = title_;
    s.paints = paints_;
    s.cursor = cursor_;
    s.cursorFile = cursorFile_;
    return s;
  }
  HDC Picture() const { return paints_ > 0 ? canvas_.get() : nullptr; }

 private:
  SIZE Size() const { return SIZE{rect_.right - rect_.left, rect_.bottom - rect_.top}; }
  void ReportSize(SIZE before) {
    SIZE now = Size();
    if (now.cx == before.cx && now.cy == before.cy) return;
    SendMessageW(hwnd_, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(now.cx), static_cast<WORD>(now.cy)));
    Invalidate(RECT{0, 0, now.cx, now.cy});
  }

  HWND hwnd_;
  RECT rect_;
  RECT restore_{};
  RECT invalid_{};
  CDuiString title_;
  bool shown_ = false;
  bool minimized_ = false;
  bool maximized_ = false;
  bool topmost_ = false;
  bool captured_ = false;
  bool paintPending_ = false;
  int paints_ = 0;
  int cursor_ = 0;
  std::string cursorFile_;
  std::unique_ptr<CCanvas> canvas_;
};

std::unique_ptr<IWindowSurface> OffscreenBackend::CreateSurface(HWND hwnd, const SurfaceParams& params) {
  return std::make_unique<OffscreenSurface>(hwnd, params);
}

void PostMouse(HWND hwnd, UINT msg, int x, int y, WPARAM wParam) {
  {
    // The screen cursor follows the injected pointer.
    RECT rc{};
    if (OffscreenSurface* s = Offscreen().Find(hwnd)) rc = s->GetRect();
    std::lock_guard<std::mutex> lock(Offscreen().mutex);
    Offscreen().cursor = POINT{rc.left + x, rc.top + y};
  }
  PostMessageW(hwnd, msg, wParam, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

}  // namespace

IWindowBackend* GetWindowBackend() {
  IWindowBackend* b = g_backend.load();
  return b ? b : &Offscreen();
}

void SetWindowBackend(IWindowBackend* backend) { g_backend = backend; }

IWindowBackend* GetOffscreenBackend() { return &Offscreen(); }

namespace dui::offscreen {

bool GetSurfaceState(HWND hwnd, SurfaceState* state) {
  OffscreenSurface* s = Offscreen().Find(hwnd);
  if (!s || !state) return false;
  *state = s->State();
  return true;
}

HDC GetPicture(HWND hwnd) {
  OffscreenSurface* s = Offscreen().Find(hwnd);
  return s ? s->Picture() : nullptr;
}

void SetScreenSize(int cx, int cy) {
  std::lock_guard<std::mutex> lock(Offscreen().mutex);
  Offscreen().screen = SIZE{cx, cy};
}

void MouseMove(HWND hwnd, int x, int y, WORD keys) { PostMouse(hwnd, WM_MOUSEMOVE, x, y, keys); }
void ButtonDown(HWND hwnd, int x, int y, WORD keys) { PostMouse(hwnd, WM_LBUTTONDOWN, x, y, keys | MK_LBUTTON); }
void ButtonUp(HWND hwnd, int x, int y, WORD keys) { PostMouse(hwnd, WM_LBUTTONUP, x, y, keys); }

void Click(HWND hwnd, int x, int y, WORD keys) {
  MouseMove(hwnd, x, y, keys);
  ButtonDown(hwnd, x, y, keys);
  ButtonUp(hwnd, x, y, keys);
}

void DoubleClick(HWND hwnd, int x, int y) {
  Click(hwnd, x, y);
  PostMouse(hwnd, WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
  ButtonUp(hwnd, x, y);
}

void RightClick(HWND hwnd, int x, int y) {
  MouseMove(hwnd, x, y);
  PostMouse(hwnd, WM_RBUTTONDOWN, x, y, MK_RBUTTON);
  PostMouse(hwnd, WM_RBUTTONUP, x, y, 0);
}

void Wheel(HWND hwnd, int x, int y, int delta) {
  PostMouse(hwnd, WM_MOUSEWHEEL, x, y, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))));
}

void KeyDown(HWND hwnd, UINT vk) { PostMessageW(hwnd, WM_KEYDOWN, vk, 0); }
void KeyUp(HWND hwnd, UINT vk) { PostMessageW(hwnd, WM_KEYUP, vk, 0); }

void Key(HWND hwnd, UINT vk) {
  KeyDown(hwnd, vk);
  KeyUp(hwnd, vk);
}

void Char(HWND hwnd, wchar_t ch) { PostMessageW(hwnd, WM_CHAR, static_cast<WPARAM>(ch), 0); }

void Type(HWND hwnd, const std::wstring& text) {
  for (wchar_t ch : text) Char(hwnd, ch);
}

void MouseLeave(HWND hwnd) { PostMessageW(hwnd, WM_MOUSELEAVE, 0, 0); }

void CloseBox(HWND hwnd) { PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }

}  // namespace dui::offscreen
