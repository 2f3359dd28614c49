#include "platform/dui/x11/X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrender.h>
#include <cairo-xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <mutex>

#include "platform/base/DebugLog.h"
#include "platform/dui/render/Image.h"
#include "platform/dui/UIWinApi.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/Window.h"

namespace qova::dui::x11 {
namespace {

std::unique_ptr<Connection>& Instance() {
  static std::unique_ptr<Connection> c;
  return c;
}

// Pressing twice within this time and distance is a double click.
constexpr std::uint64_t kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;

unsigned VirtualKey(KeySym k) {
  if (k >= XK_a && k <= XK_z) return static_cast<unsigned>('A' + (k - XK_a));
  if (k >= XK_A && k <= XK_Z) return static_cast<unsigned>('A' + (k - XK_A));
  if (k >= XK_0 && k <= XK_9) return static_cast<unsigned>('0' + (k - XK_0));
  if (k >= XK_F1 && k <= XK_F24) return static_cast<unsigned>(0x70 + (k - XK_F1));
  if (k >= XK_KP_0 && k <= XK_KP_9) return static_cast<unsigned>(0x60 + (k - XK_KP_0));
  switch (k) {
    case XK_BackSpace: return 0x08;
    case XK_Tab: case XK_ISO_Left_Tab: return 0x09;
    case XK_Return: case XK_KP_Enter: return 0x0D;
    case XK_Shift_L: case XK_Shift_R: return 0x10;
    case XK_Control_L: case XK_Control_R: return 0x11;
    case XK_Alt_L: case XK_Alt_R: case XK_ISO_Level3_Shift: return 0x12;
    case XK_Pause: return 0x13;
    case XK_Caps_Lock: return 0x14;
    case XK_Escape: return 0x1B;
    case XK_space: return 0x20;
    case XK_Prior: case XK_KP_Prior: return 0x21;
    case XK_Next: case XK_KP_Next: return 0x22;
    case XK_End: case XK_KP_End: return 0x23;
    case XK_Home: case XK_KP_Home: return 0x24;
    case XK_Left: case XK_KP_Left: return 0x25;
    case XK_Up: case XK_KP_Up: return 0x26;
    case XK_Right: case XK_KP_Right: return 0x27;
    case XK_Down: case XK_KP_Down: return 0x28;
    case XK_Print: return 0x2C;
    case XK_Insert: case XK_KP_Insert: return 0x2D;
    case XK_Delete: case XK_KP_Delete: return 0x2E;
    case XK_Super_L: return 0x5B;
    case XK_Super_R: return 0x5C;
    case XK_Menu: return 0x5D;
    case XK_KP_Multiply: return 0x6A;
    case XK_KP_Add: return 0x6B;
    case XK_KP_Subtract: return 0x6D;
    case XK_KP_Decimal: return 0x6E;
    case XK_KP_Divide: return 0x6F;
    case XK_Num_Lock: return 0x90;
    case XK_Scroll_Lock: return 0x91;
    case XK_semicolon: return 0xBA;
    case XK_equal: return 0xBB;
    case XK_comma: return 0xBC;
    case XK_minus: return 0xBD;
    case XK_period: return 0xBE;
    case XK_slash: return 0xBF;
    case XK_grave: return 0xC0;
    case XK_bracketleft: return 0xDB;
    case XK_backslash: return 0xDC;
    case XK_bracketright: return 0xDD;
    case XK_apostrophe: return 0xDE;
    default: return 0;
  }
}

// Without an input method: the keysym's own character.
wchar_t KeysymChar(KeySym k) {
  if (k >= 0x20 && k <= 0x7E) return static_cast<wchar_t>(k);
  if (k >= 0xA0 && k <= 0xFF) return static_cast<wchar_t>(k);
  if ((k & 0xFF000000) == 0x01000000) return static_cast<wchar_t>(k & 0x00FFFFFF);
  return 0;
}

unsigned Modifiers(unsigned state) {
  unsigned m = 0;
  if (state & ShiftMask) m |= kModShift;
  if (state & ControlMask) m |= kModControl;
  if (state & Mod1Mask) m |= kModAlt;
  if (state & Button1Mask) m |= kModLeftButton;
  if (state & Button3Mask) m |= kModRightButton;
  if (state & Button2Mask) m |= kModMiddleButton;
  return m;
}

int ParseDpi(const char* resources) {
  if (!resources) return 96;
  const char* p = std::strstr(resources, "Xft.dpi:");
  if (!p) return 96;
  p += 8;
  while (*p == ' ' || *p == '\t') ++p;
  const double v = std::atof(p);
  return (v >= 48 && v <= 480) ? static_cast<int>(v + 0.5) : 96;
}

}  // namespace

Connection* Connection::Get(const char* name) {
  auto& inst = Instance();
  if (inst) return inst.get();
  const char* display = name ? name : std::getenv("DISPLAY");
  if (!display || !*display) return nullptr;
  static std::once_flag threads;
  std::call_once(threads, [] { XInitThreads(); });
  Display* dpy = XOpenDisplay(display);
  if (!dpy) {
    DebugOutputF("X11: cannot open display %s", display);
    return nullptr;
  }
  inst.reset(new Connection(dpy));
  return inst.get();
}

void Connection::Shutdown() { Instance().reset(); }

Connection::Connection(_XDisplay* dpy) : dpy_(dpy) {
  screen_ = DefaultScreen(dpy_);
  root_ = RootWindow(dpy_, screen_);
  screenWidth_ = DisplayWidth(dpy_, screen_);
  screenHeight_ = DisplayHeight(dpy_, screen_);
  // The root's own configure events say when the screen changes size.
  XSelectInput(dpy_, root_, StructureNotifyMask);
  dpi_ = ParseDpi(XResourceManagerString(dpy_));
  if (!std::setlocale(LC_CTYPE, nullptr) || std::strcmp(std::setlocale(LC_CTYPE, nullptr), "C") == 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  if (XSupportsLocale()) {
    XSetLocaleModifiers("");
    xim_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
  }
}

void Connection::AttachToMessageQueue() {
  qova::AddQueueSource(
      Fd(), [this] { return EventsWaiting(); }, [this] { Pump(); });
  attached_ = true;
}

void Connection::DetachFromMessageQueue() {
  if (attached_) qova::RemoveQueueSource(Fd());
  attached_ = false;
}

X11Window* Connection::HelperWindow() {
  if (!helper_) {
    WindowParams p;
    p.rect = RECT{-10, -10, -9, -9};
    p.popup = true;
    p.className = "Helper";
    helper_ = std::make_unique<X11Window>(*this, p);
  }
  return helper_.get();
}

Connection::~Connection() {
  helper_.reset();
  DetachFromMessageQueue();
  for (auto& [shape, c] : cursors_) XFreeCursor(dpy_, c);
  if (xim_) XCloseIM(static_cast<XIM>(xim_));
  XCloseDisplay(dpy_);
}

int Connection::Fd() const { return ConnectionNumber(dpy_); }

RECT Connection::ScreenRect() const { return RECT{0, 0, screenWidth_, screenHeight_}; }

void Connection::OnRootConfigured(int width, int height) {
  if (width <= 0 || height <= 0 || (width == screenWidth_ && height == screenHeight_)) return;
  screenWidth_ = width;
  screenHeight_ = height;
  const LPARAM size = MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height));
  for (HWND hwnd : qova::LocalTopLevelWindows()) PostMessageW(hwnd, WM_DISPLAYCHANGE, DefaultDepth(dpy_, screen_), size);
}

RECT Connection::WorkArea() const {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  RECT r = ScreenRect();
  const Atom wa = XInternAtom(dpy_, "_NET_WORKAREA", True);
  if (wa != None && XGetWindowProperty(dpy_, root_, wa, 0, 4, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
      data) {
    if (format == 32 && n >= 4) {
      const long* v = reinterpret_cast<const long*>(data);
      r = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]), static_cast<LONG>(v[1] + v[3])};
    }
    XFree(data);
  }
  return r;
}

POINT Connection::CursorPos() const {
  ::Window r, c;
  int rx = 0, ry = 0, wx, wy;
  unsigned mask;
  XQueryPointer(dpy_, root_, &r, &c, &rx, &ry, &wx, &wy, &mask);
  return POINT{rx, ry};
}

XId Connection::Intern(const char* name) {
  auto it = atoms_.find(name);
  if (it != atoms_.end()) return it->second;
  const XId a = XInternAtom(dpy_, name, False);
  atoms_[name] = a;
  return a;
}

X11Window* Connection::Find(XId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second;
}

bool Connection::WaitReadable(int timeoutMs) const {
  if (XPending(dpy_)) return true;
  pollfd p{Fd(), POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) > 0;
}

void Connection::Flush() const { XFlush(dpy_); }

bool Connection::EventsWaiting() {
  // Events reach our side of the socket only while Xlib talks to the
  // server: with no request since the last look and none queued, the
  // socket (which the loop polls) is the only place they can be, and the
  // look costs no system call (this is asked before every wait).
  const unsigned long next = NextRequest(dpy_);
  if (next == lookedAt_ && XEventsQueued(dpy_, QueuedAlready) == 0) return false;
  const bool waiting = XPending(dpy_) > 0;
  lookedAt_ = NextRequest(dpy_);
  return waiting;
}

int Connection::Pump() {
  int n = 0;
  while (XPending(dpy_)) {
    XEvent ev;
    XNextEvent(dpy_, &ev);
    if (XFilterEvent(&ev, None)) continue;  // consumed by the input method
    Dispatch(&ev);
    ++n;
  }
  return n;
}

void Connection::Dispatch(void* raw) {
  auto* ev = static_cast<XEvent*>(raw);
  if (ev->type == SelectionRequest) {
    AnswerSelection(raw);
    return;
  }
  if (ev->type == SelectionClear) {
    if (ev->xselectionclear.selection == Intern("CLIPBOARD")) clipboardOwner_ = 0;
    return;
  }
  if (ev->type == ConfigureNotify && ev->xconfigure.window == root_) {
    OnRootConfigured(ev->xconfigure.width, ev->xconfigure.height);
    return;
  }
  if (X11Window* w = Find(ev->xany.window)) w->Handle(raw);
}

XId Connection::CursorFor(PointerShape shape) {
  auto it = cursors_.find(static_cast<int>(shape));
  if (it != cursors_.end()) return it->second;
  unsigned glyph = XC_left_ptr;
  switch (shape) {
    case PointerShape::Arrow: glyph = XC_left_ptr; break;
    case PointerShape::Hand: glyph = XC_hand2; break;
    case PointerShape::IBeam: glyph = XC_xterm; break;
    case PointerShape::Wait: glyph = XC_watch; break;
    case PointerShape::Cross: glyph = XC_crosshair; break;
    case PointerShape::SizeWE: glyph = XC_sb_h_double_arrow; break;
    case PointerShape::SizeNS: glyph = XC_sb_v_double_arrow; break;
    case PointerShape::SizeNWSE: glyph = XC_bottom_right_corner; break;
    case PointerShape::SizeNESW: glyph = XC_bottom_left_corner; break;
    case PointerShape::SizeAll: glyph = XC_fleur; break;
    case PointerShape::No: glyph = XC_X_cursor; break;
    case PointerShape::UpArrow: glyph = XC_center_ptr; break;
  }
  const XId c = XCreateFontCursor(dpy_, glyph);
  cursors_[static_cast<int>(shape)] = c;
  return c;
}

void Connection::SetClipboardText(const CDuiString& text, X11Window* owner) {
  clipboard_ = text.ToUtf8();
  if (!owner) return;
  XSetSelectionOwner(dpy_, Intern("CLIPBOARD"), owner->Id(), CurrentTime);
  clipboardOwner_ = XGetSelectionOwner(dpy_, Intern("CLIPBOARD")) == owner->Id() ? owner->Id() : 0;
  XFlush(dpy_);
}

void Connection::AnswerSelection(void* raw) {
  const XSelectionRequestEvent& req = static_cast<XEvent*>(raw)->xselectionrequest;
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = req.requestor;
  reply.xselection.selection = req.selection;
  reply.xselection.target = req.target;
  reply.xselection.time = req.time;
  reply.xselection.property = None;
  const XId utf8 = Intern("UTF8_STRING");
  const Atom prop = req.property != None ? req.property : req.target;
  if (req.target == Intern("TARGETS")) {
    const Atom targets[] = {static_cast<Atom>(Intern("TARGETS")), static_cast<Atom>(utf8), XA_STRING};
    XChangeProperty(dpy_, req.requestor, prop, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(targets), 3);
    reply.xselection.property = prop;
  } else if (req.target == utf8 || req.target == XA_STRING) {
    XChangeProperty(dpy_, req.requestor, prop, req.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(clipboard_.data()), static_cast<int>(clipboard_.size()));
    reply.xselection.property = prop;
  }
  XSendEvent(dpy_, req.requestor, False, 0, &reply);
  XFlush(dpy_);
}

CDuiString Connection::GetClipboardText(int timeoutMs) {
  const ::Window owner = XGetSelectionOwner(dpy_, Intern("CLIPBOARD"));
  if (owner == None) return CDuiString();
  if (clipboardOwner_ && owner == clipboardOwner_) return CDuiString::FromUtf8(clipboard_);
  const ::Window me = HelperWindow()->Id();
  const XId prop = Intern("QOVA_CLIPBOARD");
  XConvertSelection(dpy_, Intern("CLIPBOARD"), Intern("UTF8_STRING"), prop, me, CurrentTime);
  XFlush(dpy_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  XEvent ev;
  while (!XCheckTypedWindowEvent(dpy_, me, SelectionNotify, &ev)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return CDuiString();
    pollfd p{Fd(), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(left));
  }
  if (ev.xselection.property == None) return CDuiString();
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  CDuiString text;
  if (XGetWindowProperty(dpy_, me, prop, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n, &after, &data) == Success && data) {
    if (format == 8) text = CDuiString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), n));
    XFree(data);
  }
  return text;
}

X11Window::X11Window(Connection& conn, const WindowParams& params) : conn_(conn), popup_(params.popup) {
  Display* dpy = conn_.display();
  width_ = std::max<LONG>(1, params.rect.right - params.rect.left);
  height_ = std::max<LONG>(1, params.rect.bottom - params.rect.top);
  XSetWindowAttributes attrs{};
  attrs.background_pixel = BlackPixel(dpy, conn_.Screen());
  attrs.bit_gravity = NorthWestGravity;
  attrs.override_redirect = params.popup ? True : False;
  attrs.save_under = params.popup ? True : False;
  attrs.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                     PointerMotionMask | LeaveWindowMask | EnterWindowMask | FocusChangeMask;
  const ::Window parent = params.parent ? params.parent : conn_.Root();
  id_ = XCreateWindow(dpy, parent, params.rect.left, params.rect.top, static_cast<unsigned>(width_), static_cast<unsigned>(height_), 0,
                      CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWBitGravity | CWOverrideRedirect | CWSaveUnder | CWEventMask, &attrs);
  if (!id_) return;
  conn_.Register(id_, this);
  if (!params.parent) {
    Atom del = static_cast<Atom>(conn_.Intern("WM_DELETE_WINDOW"));
    XSetWMProtocols(dpy, id_, &del, 1);
    // The toolkit draws its own caption and frame.
    const long motif[5] = {2, 0, 0, 0, 0};
    XChangeProperty(dpy, id_, conn_.Intern("_MOTIF_WM_HINTS"), conn_.Intern("_MOTIF_WM_HINTS"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    XClassHint* cls = XAllocClassHint();
    std::string name = params.className.empty() ? std::string("qova") : params.className;
    cls->res_name = name.data();
    cls->res_class = name.data();
    XSetClassHint(dpy, id_, cls);
    XFree(cls);
    XSizeHints* size = XAllocSizeHints();
    size->flags = PPosition | PSize | USPosition;
    size->x = params.rect.left;
    size->y = params.rect.top;
    size->width = width_;
    size->height = height_;
    XSetWMNormalHints(dpy, id_, size);
    XFree(size);
    if (params.transientFor) XSetTransientForHint(dpy, id_, params.transientFor);
    const char* type = params.popup ? "_NET_WM_WINDOW_TYPE_POPUP_MENU"
                                    : (params.transientFor || params.toolWindow ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL");
    const Atom t = static_cast<Atom>(conn_.Intern(type));
    XChangeProperty(dpy, id_, conn_.Intern("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&t), 1);
    if (params.toolWindow) {
      const Atom skip = static_cast<Atom>(conn_.Intern("_NET_WM_STATE_SKIP_TASKBAR"));
      XChangeProperty(dpy, id_, conn_.Intern("_NET_WM_STATE"), XA_ATOM, 32, PropModeAppend,
                      reinterpret_cast<const unsigned char*>(&skip), 1);
    }
    const long pid = static_cast<long>(getpid());
    XChangeProperty(dpy, id_, conn_.Intern("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
  }
  if (conn_.InputMethod()) {
    xic_ = XCreateIC(static_cast<XIM>(conn_.InputMethod()), XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, id_,
                     XNFocusWindow, id_, nullptr);
  }
  SetTitle(params.title);
}

X11Window::~X11Window() {
  *alive_ = false;
  if (!id_) return;
  conn_.Unregister(id_);
  if (front_) cairo_surface_destroy(front_);
  back_.reset();
  if (xic_) XDestroyIC(static_cast<XIC>(xic_));
  if (customCursor_) XFreeCursor(conn_.display(), customCursor_);
  XDestroyWindow(conn_.display(), id_);
  XFlush(conn_.display());
}

void X11Window::Show(bool activate) {
  if (!id_) return;
  XMapRaised(conn_.display(), id_);
  if (activate && !popup_) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = id_;
    e.xclient.message_type = conn_.Intern("_NET_ACTIVE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;
    XSendEvent(conn_.display(), conn_.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  }
  mapped_ = true;
  XFlush(conn_.display());
}

void X11Window::Hide() {
  if (!id_) return;
  XUnmapWindow(conn_.display(), id_);
  mapped_ = false;
  XFlush(conn_.display());
}

void X11Window::Minimize() {
  if (!id_) return;
  XIconifyWindow(conn_.display(), id_, conn_.Screen());
  XFlush(conn_.display());
}

void X11Window::Restore() { Show(true); }

void X11Window::SetTitle(const CDuiString& title) {
  if (!id_) return;
  const std::string t = title.ToUtf8();
  XChangeProperty(conn_.display(), id_, conn_.Intern("_NET_WM_NAME"), conn_.Intern("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()));
  XStoreName(conn_.display(), id_, t.c_str());
}

void X11Window::SetIcon(const std::vector<std::uint32_t>& argb, int width, int height) {
  if (!id_ || width <= 0 || height <= 0 || argb.size() < static_cast<std::size_t>(width) * height) return;
  // Format-32 properties travel as longs.
  std::vector<long> data;
  data.reserve(2 + argb.size());
  data.push_back(width);
  data.push_back(height);
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) data.push_back(static_cast<long>(argb[i]));
  XChangeProperty(conn_.display(), id_, conn_.Intern("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  XFlush(conn_.display());
}

void X11Window::SetTopmost(bool on) {
  if (!id_ || popup_) return;
  const XId above = conn_.Intern("_NET_WM_STATE_ABOVE");
  if (!mapped_) {
    if (on) {
      const Atom a = static_cast<Atom>(above);
      XChangeProperty(conn_.display(), id_, conn_.Intern("_NET_WM_STATE"), XA_ATOM, 32, PropModeAppend,
                      reinterpret_cast<const unsigned char*>(&a), 1);
    }
    return;
  }
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = id_;
  e.xclient.message_type = conn_.Intern("_NET_WM_STATE");
  e.xclient.format = 32;
  e.xclient.data.l[0] = on ? 1 : 0;
  e.xclient.data.l[1] = static_cast<long>(above);
  e.xclient.data.l[3] = 1;
  XSendEvent(conn_.display(), conn_.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  if (on) XRaiseWindow(conn_.display(), id_);
  XFlush(conn_.display());
}

void X11Window::Move(int x, int y, int width, int height) {
  if (!id_) return;
  XMoveResizeWindow(conn_.display(), id_, x, y, static_cast<unsigned>(std::max(1, width)), static_cast<unsigned>(std::max(1, height)));
  if (width != width_ || height != height_) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    back_.reset();
    if (front_) cairo_xlib_surface_set_size(front_, width_, height_);
  }
  XFlush(conn_.display());
}

RECT X11Window::ScreenRect() const {
  if (!id_) return RECT{};
  int x = 0, y = 0;
  ::Window child;
  XTranslateCoordinates(conn_.display(), id_, conn_.Root(), 0, 0, &x, &y, &child);
  return RECT{x, y, x + width_, y + height_};
}

void X11Window::SetCursor(PointerShape shape) {
  if (!id_) return;
  // A cursor file set on the window stands for its arrow.
  XDefineCursor(conn_.display(), id_, shape == PointerShape::Arrow && customCursor_ ? customCursor_ : conn_.CursorFor(shape));
  XFlush(conn_.display());
}

namespace {

// A full-colour cursor through XRender: the picture's premultiplied ARGB
// pixels as a 32-bit picture. 0 when the server has no XRender or no ARGB
// format.
XId ArgbCursor(Display* dpy, ::Window window, cairo_surface_t* image, int w, int h, int hotX, int hotY) {
  int event = 0, error = 0;
  if (!XRenderQueryExtension(dpy, &event, &error)) return 0;
  XRenderPictFormat* format = XRenderFindStandardFormat(dpy, PictStandardARGB32);
  if (!format) return 0;
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  // Cairo's ARGB32 is premultiplied native-endian words, as XRender wants.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(&pixels[static_cast<std::size_t>(y) * w], data + y * stride, static_cast<std::size_t>(w) * 4);
  XImage* ximage = XCreateImage(dpy, DefaultVisual(dpy, DefaultScreen(dpy)), 32, ZPixmap, 0,
                                reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(w), static_cast<unsigned>(h), 32,
                                w * 4);
  if (!ximage) return 0;
  Pixmap pixmap = XCreatePixmap(dpy, window, static_cast<unsigned>(w), static_cast<unsigned>(h), 32);
  GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
  XPutImage(dpy, pixmap, gc, ximage, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
  XFreeGC(dpy, gc);
  ximage->data = nullptr;  // the pixels are the vector's
  XDestroyImage(ximage);
  const Picture picture = XRenderCreatePicture(dpy, pixmap, format, 0, nullptr);
  const XId cursor = XRenderCreateCursor(dpy, picture, static_cast<unsigned>(std::clamp(hotX, 0, w - 1)),
                                         static_cast<unsigned>(std::clamp(hotY, 0, h - 1)));
  XRenderFreePicture(dpy, picture);
  XFreePixmap(dpy, pixmap);
  return cursor;
}

}  // namespace

bool X11Window::SetCursorFile(const std::string& path, int hotX, int hotY) {
  if (!id_) return false;
  std::string error;
  auto img = qova::dui::LoadImageFile(path, 0, &error);
  if (!img) return false;
  Display* dpy = conn_.display();
  const int w = img->nX, h = img->nY;
  if (hotX < 0 || hotY < 0) {  // the file's own hot spot
    hotX = img->hotX;
    hotY = img->hotY;
  }
  if (const XId c = ArgbCursor(dpy, id_, img->surface, w, h, hotX, hotY)) {
    if (customCursor_) XFreeCursor(dpy, customCursor_);
    customCursor_ = c;
    XDefineCursor(dpy, id_, c);
    XFlush(dpy);
    return true;
  }
  // Without XRender: a two-colour cursor from the picture's alpha, dark
  // pixels black, the rest white.
  const int bytes = (w + 7) / 8;
  std::vector<char> shape(static_cast<std::size_t>(bytes) * h), mask(static_cast<std::size_t>(bytes) * h);
  cairo_surface_flush(img->surface);
  const unsigned char* data = cairo_image_surface_get_data(img->surface);
  const int stride = cairo_image_surface_get_stride(img->surface);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t px = row[x];
      if ((px >> 24) < 128) continue;
      mask[static_cast<std::size_t>(y) * bytes + x / 8] |= static_cast<char>(1 << (x % 8));
      const unsigned lum = ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF);
      if (lum < 384) shape[static_cast<std::size_t>(y) * bytes + x / 8] |= static_cast<char>(1 << (x % 8));
    }
  }
  Pixmap sp = XCreateBitmapFromData(dpy, id_, shape.data(), static_cast<unsigned>(w), static_cast<unsigned>(h));
  Pixmap mp = XCreateBitmapFromData(dpy, id_, mask.data(), static_cast<unsigned>(w), static_cast<unsigned>(h));
  XColor black{}, white{};
  white.red = white.green = white.blue = 0xFFFF;
  white.flags = black.flags = DoRed | DoGreen | DoBlue;
  const XId c = XCreatePixmapCursor(dpy, sp, mp, &black, &white, static_cast<unsigned>(std::clamp(hotX, 0, w - 1)),
                                    static_cast<unsigned>(std::clamp(hotY, 0, h - 1)));
  XFreePixmap(dpy, sp);
  XFreePixmap(dpy, mp);
  if (!c) return false;
  if (customCursor_) XFreeCursor(dpy, customCursor_);
  customCursor_ = c;
  XDefineCursor(dpy, id_, c);
  XFlush(dpy);
  return true;
}

void X11Window::ClearCursorFile() {
  if (!id_ || !customCursor_) return;
  XDefineCursor(conn_.display(), id_, conn_.CursorFor(PointerShape::Arrow));
  XFreeCursor(conn_.display(), customCursor_);
  customCursor_ = 0;
  XFlush(conn_.display());
}

void X11Window::BeginMoveDrag(int rootX, int rootY, int button) {
  if (!id_ || popup_) return;
  Display* dpy = conn_.display();
  XUngrabPointer(dpy, CurrentTime);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = id_;
  e.xclient.message_type = conn_.Intern("_NET_WM_MOVERESIZE");
  e.xclient.format = 32;
  e.xclient.data.l[0] = rootX;
  e.xclient.data.l[1] = rootY;
  e.xclient.data.l[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
  e.xclient.data.l[3] = button;
  e.xclient.data.l[4] = 1;
  XSendEvent(dpy, conn_.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(dpy);
}

bool X11Window::GrabInput() {
  if (!id_) return false;
  Display* dpy = conn_.display();
  const int p = XGrabPointer(dpy, id_, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync,
                             None, None, CurrentTime);
  XGrabKeyboard(dpy, id_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  XFlush(dpy);
  return p == GrabSuccess;
}

void X11Window::ReleaseInput() {
  Display* dpy = conn_.display();
  XUngrabPointer(dpy, CurrentTime);
  XUngrabKeyboard(dpy, CurrentTime);
  XFlush(dpy);
}

void X11Window::Focus() {
  if (!id_ || !mapped_) return;
  XSetInputFocus(conn_.display(), id_, RevertToParent, CurrentTime);
}

void X11Window::EnsureBuffers() {
  if (!back_ || back_->Width() != width_ || back_->Height() != height_) back_ = std::make_unique<CCanvas>(width_, height_);
  if (!front_) {
    Display* dpy = conn_.display();
    front_ = cairo_xlib_surface_create(dpy, id_, DefaultVisual(dpy, conn_.Screen()), width_, height_);
  }
}

CCanvas& X11Window::BackBuffer() {
  EnsureBuffers();
  return *back_;
}

void X11Window::Present(const RECT& rc) {
  if (!id_ || !mapped_) return;
  EnsureBuffers();
  RECT r;
  if (!IntersectRect(&r, rc, RECT{0, 0, width_, height_})) return;
  cairo_surface_flush(back_->Surface());
  cairo_t* cr = cairo_create(front_);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, back_->Surface(), 0, 0);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(front_);
  XFlush(conn_.display());
}

void X11Window::Handle(void* raw) {
  XEvent& ev = *static_cast<XEvent*>(raw);
  InputEvent e;
  switch (ev.type) {
    case Expose: {
      e.type = InputEvent::Exposed;
      e.rect = RECT{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width, ev.xexpose.y + ev.xexpose.height};
      if (back_) Present(e.rect);  // what we have is still right; the owner repaints when it is not
      Emit(e);
      return;
    }
    case ConfigureNotify: {
      const auto& c = ev.xconfigure;
      const std::shared_ptr<bool> alive = alive_;
      if (c.width != width_ || c.height != height_) {
        width_ = std::max(1, c.width);
        height_ = std::max(1, c.height);
        back_.reset();
        if (front_) cairo_xlib_surface_set_size(front_, width_, height_);
        e.type = InputEvent::Resized;
        e.width = width_;
        e.height = height_;
        Emit(e);
        if (!*alive) return;
      }
      InputEvent m;
      m.type = InputEvent::Moved;
      m.x = c.x;
      m.y = c.y;
      Emit(m);
      return;
    }
    case MapNotify:
      mapped_ = true;
      e.type = InputEvent::Shown;
      Emit(e);
      return;
    case UnmapNotify:
      mapped_ = false;
      e.type = InputEvent::Hidden;
      Emit(e);
      return;
    case ClientMessage:
      if (static_cast<XId>(ev.xclient.data.l[0]) == conn_.Intern("WM_DELETE_WINDOW") &&
          ev.xclient.message_type == conn_.Intern("WM_PROTOCOLS")) {
        e.type = InputEvent::Close;
        Emit(e);
      }
      return;
    case FocusIn:
      // An input hook's keyboard grab moves no focus of ours.
      if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab) return;
      if (xic_) XSetICFocus(static_cast<XIC>(xic_));
      e.type = InputEvent::GotFocus;
      Emit(e);
      return;
    case FocusOut:
      if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab) return;
      if (xic_) XUnsetICFocus(static_cast<XIC>(xic_));
      e.type = InputEvent::LostFocus;
      Emit(e);
      return;
    case LeaveNotify:
      if (ev.xcrossing.mode != NotifyNormal) return;
      e.type = InputEvent::MouseLeave;
      e.x = ev.xcrossing.x;
      e.y = ev.xcrossing.y;
      Emit(e);
      return;
    case MotionNotify:
      e.type = InputEvent::MouseMove;
      e.x = ev.xmotion.x;
      e.y = ev.xmotion.y;
      e.rootX = ev.xmotion.x_root;
      e.rootY = ev.xmotion.y_root;
      e.modifiers = Modifiers(ev.xmotion.state);
      e.time = ev.xmotion.time;
      Emit(e);
      return;
    case ButtonPress:
    case ButtonRelease: {
      const auto& b = ev.xbutton;
      e.x = b.x;
      e.y = b.y;
      e.rootX = b.x_root;
      e.rootY = b.y_root;
      e.modifiers = Modifiers(b.state);
      e.time = b.time;
      if (b.button == 4 || b.button == 5) {
        if (ev.type == ButtonRelease) return;
        e.type = InputEvent::Wheel;
        e.wheel = b.button == 4 ? 1 : -1;
        Emit(e);
        return;
      }
      if (b.button > 3) return;
      e.button = static_cast<int>(b.button);
      if (ev.type == ButtonRelease) {
        e.type = InputEvent::ButtonUp;
        Emit(e);
        return;
      }
      const bool dbl = lastButton_ == e.button && b.time - lastPressTime_ <= kDoubleClickMs &&
                       std::abs(b.x - lastPressX_) <= kDoubleClickSlop && std::abs(b.y - lastPressY_) <= kDoubleClickSlop;
      e.type = dbl ? InputEvent::DoubleClick : InputEvent::ButtonDown;
      // A third press starts over rather than making another double click.
      lastButton_ = dbl ? 0 : e.button;
      lastPressTime_ = b.time;
      lastPressX_ = b.x;
      lastPressY_ = b.y;
      Emit(e);
      return;
    }
    case KeyPress:
    case KeyRelease: {
      XKeyEvent& k = ev.xkey;
      e.modifiers = Modifiers(k.state);
      e.time = k.time;
      e.vk = VirtualKey(XLookupKeysym(&k, 0));
      if (ev.type == KeyRelease) {
        e.type = InputEvent::KeyUp;
        if (e.vk) Emit(e);
        return;
      }
      e.type = InputEvent::KeyDown;
      const std::shared_ptr<bool> alive = alive_;
      if (e.vk) Emit(e);
      if (!*alive) return;
      // Characters: through the input method when there is one.
      std::wstring chars;
      if (xic_) {
        char buf[64];
        KeySym sym = 0;
        Status status = 0;
        const int n = Xutf8LookupString(static_cast<XIC>(xic_), &k, buf, sizeof buf - 1, &sym, &status);
        if (n > 0 && (status == XLookupChars || status == XLookupBoth)) chars = CDuiString::FromUtf8(std::string_view(buf, n)).str();
      } else {
        KeySym sym = 0;
        char buf[8];
        XLookupString(&k, buf, sizeof buf, &sym, nullptr);
        if (wchar_t c = KeysymChar(sym)) chars.assign(1, c);
      }
      for (wchar_t c : chars) {
        if (c < 0x20 && c != L'\t' && c != L'\r' && c != L'\b') continue;
        if (c == 0x7F) continue;
        if (e.modifiers & kModControl) continue;  // Ctrl+letter is a shortcut, not text
        InputEvent ce = e;
        ce.type = InputEvent::Char;
        ce.ch = c;
        Emit(ce);
        if (!*alive) return;
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace qova::dui::x11
