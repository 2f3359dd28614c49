// The X11 window backend against a private Xvfb server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/dui/x11/Clipboard.h"
#include "platform/dui/UIWinApi.h"
#include "platform/dui/x11/X11Window.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/Window.h"
#include "support/ScratchDir.h"
#include "support/Xvfb.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace qova::dui::x11;

// Pumps until `done` or a generous bound (only guards against a hang).
template <class F>
bool PumpUntil(Connection& c, F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    c.WaitReadable(100);
    c.Pump();
  }
  return true;
}

unsigned long PixelAt(Display* d, unsigned long win, int x, int y) {
  XImage* img = XGetImage(d, win, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return 0xDEADBEEF;
  const unsigned long px = XGetPixel(img, 0, 0) & 0xFFFFFF;
  XDestroyImage(img);
  return px;
}

void Send(Display* d, unsigned long win, XEvent e) {
  e.xany.window = win;
  XSendEvent(d, win, False, 0, &e);
  XFlush(d);
}

TEST(X11Backend, AResizedScreenIsAnnouncedToEveryTopLevelWindowOnce) {
  qova::test::Xvfb server;
  if (server.name().empty()) GTEST_SKIP() << "Xvfb is not installed or did not start; the X11 backend is not tested";
  Display* peer = XOpenDisplay(server.name().c_str());
  ASSERT_NE(peer, nullptr);
  Connection* conn = Connection::Get(server.name().c_str());
  ASSERT_NE(conn, nullptr);
  struct Closer {
    Display* peer;
    ~Closer() {
      Connection::Shutdown();
      XCloseDisplay(peer);
    }
  } closer{peer};
  XSync(conn->display(), False);
  std::vector<LPARAM> changes;
  HWND hwnd = qova::CreateWindowHandle({.class_name = L"ScreenWatch",
                                        .handler = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                          if (m == WM_DISPLAYCHANGE) changes.push_back(l);
                                          return DefWindowProcW(h, m, w, l);
                                        },
                                        .bus_endpoint = false});
  // What a screen resize looks like to clients: the root's configure event
  // (sent by the peer here, as Xvfb does not resize). The same size again
  // is no change.
  auto rootConfigured = [&](int w, int h) {
    XEvent e{};
    e.xconfigure.type = ConfigureNotify;
    e.xconfigure.event = e.xconfigure.window = DefaultRootWindow(peer);
    e.xconfigure.width = w;
    e.xconfigure.height = h;
    XSendEvent(peer, DefaultRootWindow(peer), False, StructureNotifyMask, &e);
    XSync(peer, False);
  };
  rootConfigured(1600, 900);
  rootConfigured(1600, 900);
  rootConfigured(1920, 1080);
  ASSERT_TRUE(PumpUntil(*conn, [&] {
    qova::PumpMessages();
    return changes.size() >= 2;
  }));
  qova::PumpMessages();
  EXPECT_EQ(changes, (std::vector<LPARAM>{MAKELPARAM(1600, 900), MAKELPARAM(1920, 1080)}));
  EXPECT_EQ(conn->ScreenRect().right, 1920);
  EXPECT_EQ(conn->ScreenRect().bottom, 1080);
  DestroyWindow(hwnd);
}

TEST(X11Backend, WindowPaintsAndTranslatesInput) {
  qova::test::Xvfb server;
  if (server.name().empty()) GTEST_SKIP() << "Xvfb is not installed or did not start; the X11 backend is not tested";

  // A second client of our own: it plays the window manager's and other
  // programs' part (resources, injected input, clipboard requests).
  Display* peer = XOpenDisplay(server.name().c_str());
  ASSERT_NE(peer, nullptr);
  const char res[] = "Xft.dpi:\t144\n";
  XChangeProperty(peer, DefaultRootWindow(peer), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(res), sizeof res - 1);
  XSync(peer, False);

  Connection* conn = Connection::Get(server.name().c_str());
  ASSERT_NE(conn, nullptr);
  EXPECT_EQ(conn->Dpi(), 144);
  EXPECT_EQ(conn->ScreenRect().right, 800);

  WindowParams params;
  params.title = L"QOVA T318 Pro Device";
  params.className = "MainWnd";
  params.rect = RECT{10, 20, 210, 120};
  auto owned = std::make_unique<X11Window>(*conn, params);
  X11Window& win = *owned;
  // The connection goes before the server does (Xlib exits on a lost server).
  struct Closer {
    std::unique_ptr<X11Window>& w;
    ~Closer() {
      w.reset();
      Connection::Shutdown();
    }
  } closer{owned};
  ASSERT_TRUE(win.IsValid());
  std::vector<InputEvent> events;
  win.onEvent = [&](const InputEvent& e) { events.push_back(e); };
  win.Show();
  ASSERT_TRUE(PumpUntil(*conn, [&] { return !events.empty() && std::any_of(events.begin(), events.end(), [](auto& e) { return e.type == InputEvent::Shown; }); }));

  // Title and class for other programs to find the window by.
  XTextProperty name;
  ASSERT_TRUE(XGetWMName(peer, win.Id(), &name));
  EXPECT_STREQ(reinterpret_cast<char*>(name.value), "QOVA T318 Pro Device");
  XFree(name.value);
  XClassHint cls;
  ASSERT_TRUE(XGetClassHint(peer, win.Id(), &cls));
  EXPECT_STREQ(cls.res_class, "MainWnd");
  XFree(cls.res_name);
  XFree(cls.res_class);

  // Paint through the back buffer; only the presented part reaches the window.
  CCanvas& back = win.BackBuffer();
  back.Clear(0xFF0000FF);
  back.FillRect(RECT{0, 0, 50, 50}, 0xFFFF0000);
  win.PresentAll();
  // Our drawing must reach the server before the other client reads it back.
  XSync(conn->display(), False);
  XSync(peer, False);
  EXPECT_EQ(PixelAt(peer, win.Id(), 10, 10), 0xFF0000u);
  EXPECT_EQ(PixelAt(peer, win.Id(), 100, 80), 0x0000FFu);
  back.FillRect(RECT{0, 0, 200, 100}, 0xFF00FF00);
  win.Present(RECT{100, 50, 200, 100});
  XSync(conn->display(), False);
  XSync(peer, False);
  EXPECT_EQ(PixelAt(peer, win.Id(), 10, 10), 0xFF0000u);
  EXPECT_EQ(PixelAt(peer, win.Id(), 150, 80), 0x00FF00u);

  // Input: two quick presses make a double click; keys give a virtual key and a character.
  events.clear();
  XEvent b{};
  b.xbutton.type = ButtonPress;
  b.xbutton.button = Button1;
  b.xbutton.x = 30;
  b.xbutton.y = 40;
  b.xbutton.time = 1000;
  Send(peer, win.Id(), b);
  b.xbutton.type = ButtonRelease;
  Send(peer, win.Id(), b);
  b.xbutton.type = ButtonPress;
  b.xbutton.time = 1200;
  Send(peer, win.Id(), b);
  b.xbutton.type = ButtonPress;
  b.xbutton.button = Button4;
  Send(peer, win.Id(), b);
  XEvent k{};
  k.xkey.type = KeyPress;
  k.xkey.keycode = XKeysymToKeycode(peer, XK_a);
  k.xkey.state = ShiftMask;
  Send(peer, win.Id(), k);
  k.xkey.keycode = XKeysymToKeycode(peer, XK_Return);
  k.xkey.state = 0;
  Send(peer, win.Id(), k);
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(peer, "WM_DELETE_WINDOW", False));
  Send(peer, win.Id(), close);
  ASSERT_TRUE(PumpUntil(*conn, [&] { return !events.empty() && events.back().type == InputEvent::Close; }));
  std::vector<InputEvent::Type> types;
  for (const auto& e : events)
    if (e.type != InputEvent::Moved && e.type != InputEvent::Exposed) types.push_back(e.type);
  const std::vector<InputEvent::Type> want = {InputEvent::ButtonDown, InputEvent::ButtonUp, InputEvent::DoubleClick, InputEvent::Wheel,
                                              InputEvent::KeyDown,    InputEvent::Char,     InputEvent::KeyDown,     InputEvent::Char,
                                              InputEvent::Close};
  EXPECT_EQ(types, want);
  auto find = [&](InputEvent::Type t, int nth = 0) {
    for (const auto& e : events)
      if (e.type == t && nth-- == 0) return e;
    return InputEvent{};
  };
  EXPECT_EQ(find(InputEvent::ButtonDown).x, 30);
  EXPECT_EQ(find(InputEvent::ButtonDown).button, 1);
  EXPECT_EQ(find(InputEvent::Wheel).wheel, 1);
  EXPECT_EQ(find(InputEvent::KeyDown).vk, static_cast<unsigned>('A'));
  EXPECT_EQ(find(InputEvent::KeyDown).modifiers & kModShift, kModShift);
  EXPECT_EQ(find(InputEvent::Char).ch, L'A');
  EXPECT_EQ(find(InputEvent::KeyDown, 1).vk, 0x0Du);

  // Clipboard: another program asks for our text.
  conn->SetClipboardText(L"Profile 3", &win);
  const Atom clip = XInternAtom(peer, "CLIPBOARD", False), utf8 = XInternAtom(peer, "UTF8_STRING", False);
  Window helper = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 1, 1, 0, 0, 0);
  XConvertSelection(peer, clip, utf8, utf8, helper, CurrentTime);
  XFlush(peer);
  XEvent reply;
  ASSERT_TRUE(PumpUntil(*conn, [&] { return XCheckTypedWindowEvent(peer, helper, SelectionNotify, &reply) == True; }));
  ASSERT_NE(reply.xselection.property, static_cast<Atom>(None));
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(peer, helper, utf8, 0, 1024, False, AnyPropertyType, &type, &format, &n, &after, &data), Success);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), n), "Profile 3");
  XFree(data);
  EXPECT_EQ(conn->GetClipboardText(), L"Profile 3");
  // And we paste what another program copied.
  const char theirs[] = "from elsewhere";
  XSetSelectionOwner(peer, clip, helper, CurrentTime);
  XSync(peer, False);
  std::thread other([&] {
    // The other program answers one request for its text.
    XEvent req;
    for (int i = 0; i < 200; ++i) {
      if (XCheckTypedWindowEvent(peer, helper, SelectionRequest, &req)) {
        XChangeProperty(peer, req.xselectionrequest.requestor, req.xselectionrequest.property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(theirs), sizeof theirs - 1);
        XEvent n{};
        n.xselection.type = SelectionNotify;
        n.xselection.requestor = req.xselectionrequest.requestor;
        n.xselection.selection = req.xselectionrequest.selection;
        n.xselection.target = req.xselectionrequest.target;
        n.xselection.property = req.xselectionrequest.property;
        XSendEvent(peer, req.xselectionrequest.requestor, False, 0, &n);
        XFlush(peer);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  });
  const CDuiString pasted = conn->GetClipboardText(20000);  // generous: only bounds a hang
  other.join();
  EXPECT_EQ(pasted, L"from elsewhere");

  // Icon and always-on-top land as the window manager reads them.
  win.SetIcon(std::vector<std::uint32_t>(16 * 16, 0xFFFF8000u), 16, 16);
  XSync(peer, False);
  ASSERT_EQ(XGetWindowProperty(peer, win.Id(), XInternAtom(peer, "_NET_WM_ICON", False), 0, 2, False, XA_CARDINAL, &type, &format, &n,
                               &after, &data),
            Success);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(reinterpret_cast<long*>(data)[0], 16);
  XFree(data);

  // The message loop waits on the connection: no pumping of our own.
  conn->AttachToMessageQueue();
  events.clear();
  b.xbutton.type = ButtonPress;
  b.xbutton.button = Button3;
  b.xbutton.time = 9000;
  Send(peer, win.Id(), b);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (events.empty() && std::chrono::steady_clock::now() < until) {
    qova::WaitForQueue(-1, 200);
    qova::PumpMessages();
  }
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].type, InputEvent::ButtonDown);
  EXPECT_EQ(events[0].button, 3);
  conn->DetachFromMessageQueue();

  win.Hide();
  ASSERT_TRUE(PumpUntil(*conn, [&] { return !win.IsVisible(); }));
  XDestroyWindow(peer, helper);
  XCloseDisplay(peer);
}

}  // namespace
