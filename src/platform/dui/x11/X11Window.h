#pragma once
// The X11 side of the toolkit's windows: one display connection per process
// (opened on the UI thread), and windows with a double buffer, input
// translated to the toolkit's terms, caption dragging through the window
// manager, icons, titles, cursors, always-on-top and minimising.
// X11 headers stay in the .cpp files: their macros (None, Bool, Window ...)
// clash with the program's names.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/UIString.h"
#include "platform/dui/render/Canvas.h"
#include "platform/dui/render/RenderTypes.h"

struct _XDisplay;

namespace qova::dui::x11 {

using XId = unsigned long;

// Modifier bits of input events.
inline constexpr unsigned kModShift = 1;
inline constexpr unsigned kModControl = 2;
inline constexpr unsigned kModAlt = 4;
inline constexpr unsigned kModLeftButton = 8;
inline constexpr unsigned kModRightButton = 16;
inline constexpr unsigned kModMiddleButton = 32;

struct InputEvent {
  enum Type {
    MouseMove,
    ButtonDown,
    ButtonUp,
    DoubleClick,
    Wheel,
    MouseLeave,
    KeyDown,
    KeyUp,
    Char,
    GotFocus,
    LostFocus,
    Close,      // the window manager's close (Alt+F4, the title bar's x)
    Resized,    // new client size in width/height
    Moved,      // new screen position in x/y
    Exposed,    // rect needs painting
    Shown,
    Hidden,
  };
  Type type = MouseMove;
  int x = 0, y = 0;         // client coordinates (screen for Moved)
  int rootX = 0, rootY = 0; // screen coordinates
  int button = 0;           // 1 left, 2 middle, 3 right
  int wheel = 0;            // +1 away from the user, -1 towards
  unsigned vk = 0;          // virtual key of key events
  wchar_t ch = 0;           // Char
  unsigned modifiers = 0;
  int width = 0, height = 0;
  RECT rect{};
  std::uint64_t time = 0;   // server milliseconds
};

enum class PointerShape { Arrow, Hand, IBeam, Wait, Cross, SizeWE, SizeNS, SizeNWSE, SizeNESW, SizeAll, No, UpArrow };

class X11Window;

class Connection {
 public:
  // The process's connection; null when there is no display (DISPLAY unset
  // or the server refuses). `name` null takes $DISPLAY.
  static Connection* Get(const char* name = nullptr);
  // Closes the process's connection (windows must be gone).
  static void Shutdown();
  ~Connection();

  _XDisplay* display() const { return dpy_; }
  int Fd() const;
  int Screen() const { return screen_; }
  XId Root() const { return root_; }
  // Dots per inch from the Xft.dpi resource; 96 without one.
  int Dpi() const { return dpi_; }
  // The root window's size; it follows a resize of the screen, after which
  // every top-level window of the process is posted WM_DISPLAYCHANGE
  // (wParam the bits per pixel, lParam MAKELPARAM(width, height)).
  RECT ScreenRect() const;
  // The window manager's work area (_NET_WORKAREA), else the screen.
  RECT WorkArea() const;
  POINT CursorPos() const;
  XId Intern(const char* name);

  // Reads and dispatches every queued event; returns how many.
  int Pump();
  // Events read from the server and not yet handled (the queue source's test).
  bool EventsWaiting();
  // Joins the calling thread's message-queue wait, so GetMessageW wakes for
  // X input and dispatches it (the UI thread calls this once).
  void AttachToMessageQueue();
  void DetachFromMessageQueue();
  // Waits up to timeoutMs for the connection to have input (-1: forever).
  bool WaitReadable(int timeoutMs) const;
  void Flush() const;

  // The process clipboard (CLIPBOARD selection, UTF-8).
  void SetClipboardText(const CDuiString& text, X11Window* owner);
  CDuiString GetClipboardText(int timeoutMs = 1000);

  // A small unmapped window of the connection's own (clipboard ownership).
  X11Window* HelperWindow();

  void Register(XId id, X11Window* w) { windows_[id] = w; }
  void Unregister(XId id) { windows_.erase(id); }
  X11Window* Find(XId id) const;
  void* InputMethod() const { return xim_; }
  XId CursorFor(PointerShape shape);

 private:
  explicit Connection(_XDisplay* dpy);
  void Dispatch(void* xevent);
  void AnswerSelection(void* xevent);
  void OnRootConfigured(int width, int height);

  _XDisplay* dpy_ = nullptr;
  int screen_ = 0;
  XId root_ = 0;
  int dpi_ = 96;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  void* xim_ = nullptr;
  std::map<std::string, XId> atoms_;
  std::map<XId, X11Window*> windows_;
  std::map<int, XId> cursors_;
  std::string clipboard_;
  XId clipboardOwner_ = 0;
  bool attached_ = false;
  unsigned long lookedAt_ = 0;  // the request number at the last look for events
  std::unique_ptr<X11Window> helper_;
};

struct WindowParams {
  CDuiString title;
  std::string className;  // WM_CLASS
  RECT rect{0, 0, 400, 300};  // screen position and size
  XId parent = 0;             // a child window inside another X window
  XId transientFor = 0;       // owner: kept above it, no taskbar entry of its own
  bool popup = false;         // menus, drop-downs, tips: no window manager handling
  bool toolWindow = false;    // no taskbar entry
};

class X11Window {
 public:
  X11Window(Connection& conn, const WindowParams& params);
  ~X11Window();
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  XId Id() const { return id_; }
  bool IsValid() const { return id_ != 0; }
  std::function<void(const InputEvent&)> onEvent;

  void Show(bool activate = true);
  void Hide();
  bool IsVisible() const { return mapped_; }
  void Minimize();
  void Restore();
  void SetTitle(const CDuiString& title);
  // ARGB pixels, width x height, row by row.
  void SetIcon(const std::vector<std::uint32_t>& argb, int width, int height);
  void SetTopmost(bool on);
  void Move(int x, int y, int width, int height);
  RECT ScreenRect() const;  // where it is on the screen
  SIZE ClientSize() const { return SIZE{width_, height_}; }
  void SetCursor(PointerShape shape);
  // A picture file (.cur, .ico, PNG, BMP) as the cursor; a negative hot spot
  // takes the file's own. False when it cannot be loaded.
  // XRender makes it full colour; without it the cursor has two colours.
  // The cursor then stands for the window's arrow.
  bool SetCursorFile(const std::string& path, int hotX = -1, int hotY = -1);
  // Back to the plain arrow.
  void ClearCursorFile();
  // Hands a caption drag to the window manager (from a button press).
  void BeginMoveDrag(int rootX, int rootY, int button);
  // For popups: takes the pointer and keyboard so a click elsewhere closes them.
  bool GrabInput();
  void ReleaseInput();
  void Focus();

  // Painting: the back buffer (client size) and copying its damage out.
  CCanvas& BackBuffer();
  void Present(const RECT& rc);
  void PresentAll() { Present(RECT{0, 0, width_, height_}); }

  // Connection-side handling of one raw event.
  void Handle(void* xevent);

 private:
  void Emit(InputEvent e) {
    if (onEvent) onEvent(e);
  }
  void EnsureBuffers();

  Connection& conn_;
  // A handler may destroy the window from inside an event; Handle checks this.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  XId id_ = 0;
  bool popup_ = false;
  bool mapped_ = false;
  int width_ = 0, height_ = 0;
  std::unique_ptr<CCanvas> back_;
  cairo_surface_t* front_ = nullptr;  // the window's own xlib surface
  void* xic_ = nullptr;
  XId customCursor_ = 0;
  // Double-click detection: X reports single presses only.
  int lastButton_ = 0;
  std::uint64_t lastPressTime_ = 0;
  int lastPressX_ = 0, lastPressY_ = 0;
};

}  // namespace qova::dui::x11
