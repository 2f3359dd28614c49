// A toolkit window on the X11 backend, under a private Xvfb: it paints its
// layout, its input arrives through the message loop, and the window
// manager's close reaches it; a grab moves no focus.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/dui/UIlib.h"
#include "platform/dui/popup/UIToolTip.h"
#include "platform/dui/x11/X11Backend.h"
#include "platform/dui/x11/X11Window.h"
#include "platform/msg/MessageQueue.h"
#include "support/ScratchDir.h"
#include "support/Xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

class TestWnd : public WindowImplBase {
 public:
  std::vector<std::wstring> clicks;
  bool destroyed = false;

 protected:
  CDuiString GetSkinFile() override {
    return L"<Window size='300,200' caption='0,0,0,30'><VerticalLayout bkcolor='#FF204080'>"
           L"<Control height='40'/>"
           L"<Button name='ok' height='40' width='100' bkcolor='#FF00FF00' hotbkcolor='#FFFF0000' tooltip='Save the profile'/>"
           L"<Control/></VerticalLayout></Window>";
  }
  LPCTSTR GetWindowClassName() const override { return L"X11TestWnd"; }
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == L"click" && msg.pSender) clicks.push_back(msg.pSender->GetName().str());
    WindowImplBase::Notify(msg);
  }
  void OnFinalMessage(HWND) override { destroyed = true; }
};

template <class F>
bool LoopUntil(F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    qova::WaitForQueue(-1, 100);
    qova::PumpMessages();
  }
  return true;
}

unsigned long Pixel(Display* d, unsigned long w, int x, int y) {
  XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return 0xDEADBEEF;
  const unsigned long px = XGetPixel(img, 0, 0) & 0xFFFFFF;
  XDestroyImage(img);
  return px;
}

void Send(Display* d, unsigned long w, XEvent e) {
  e.xany.window = w;
  XSendEvent(d, w, False, 0, &e);
  XFlush(d);
}

// A private X server, the toolkit's X11 backend on it and a peer
// connection that looks at the windows.
class X11Window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server_.name().empty()) GTEST_SKIP() << "Xvfb is not installed or did not start; the X11 windows are not tested";
    display_.emplace("DISPLAY", server_.name());
    ASSERT_TRUE(qova::dui::x11::InstallDisplayBackend());
    peer = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(peer, nullptr);
  }
  void TearDown() override {
    if (peer) XCloseDisplay(peer);
    if (display_) qova::dui::x11::ShutdownDisplayBackend();
  }
  Display* peer = nullptr;

 private:
  qova::test::Xvfb server_;
  std::optional<qova::test::ScopedEnv> display_;
};

TEST_F(X11Window, PaintsTakesClicksAndCloses) {
  {
    TestWnd wnd;
    HWND hwnd = wnd.Create(nullptr, L"QOVA T318 Pro Device", WS_POPUP | WS_VISIBLE, 0, 20, 30, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    wnd.ShowWindow(true, true);
    const unsigned long xid = qova::dui::x11::NativeWindowOf(hwnd);
    ASSERT_NE(xid, 0u);
    // The layout reaches the screen.
    ASSERT_TRUE(LoopUntil([&] {
      XSync(peer, False);
      return Pixel(peer, xid, 150, 150) == 0x204080u;
    }));
    EXPECT_EQ(Pixel(peer, xid, 50, 60), 0x00FF00u);
    // The window's icon, as the window manager reads it.
    wnd.SetIcon(107);
    XSync(peer, False);
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    ASSERT_TRUE(LoopUntil([&] {
      if (data) XFree(data);
      data = nullptr;
      XGetWindowProperty(peer, xid, XInternAtom(peer, "_NET_WM_ICON", False), 0, 2, False, AnyPropertyType, &type, &format, &n,
                         &after, &data);
      return n == 2;
    }));
    EXPECT_EQ(reinterpret_cast<long*>(data)[0], 32);
    XFree(data);

    // A click on the button, through the X server and the message loop.
    XEvent b{};
    b.xbutton.type = MotionNotify;
    b.xmotion.x = 50;
    b.xmotion.y = 60;
    Send(peer, xid, b);
    ASSERT_TRUE(LoopUntil([&] {
      XSync(peer, False);
      return Pixel(peer, xid, 50, 60) == 0xFF0000u;  // hot, repainted by invalidation
    }));
    // Resting there brings up the button's tool tip.
    ASSERT_TRUE(LoopUntil([&] { return qova::dui::ActiveToolTip() != nullptr; }));
    EXPECT_EQ(qova::dui::ActiveToolTip()->Text(), L"Save the profile");
    b = XEvent{};
    b.xbutton.type = ButtonPress;
    b.xbutton.button = Button1;
    b.xbutton.x = 50;
    b.xbutton.y = 60;
    b.xbutton.time = 100;
    Send(peer, xid, b);
    b.xbutton.type = ButtonRelease;
    b.xbutton.time = 150;
    Send(peer, xid, b);
    ASSERT_TRUE(LoopUntil([&] { return !wnd.clicks.empty(); }));
    EXPECT_EQ(qova::dui::ActiveToolTip(), nullptr);  // the press hid it
    EXPECT_EQ(wnd.clicks[0], L"ok");

    // The window manager's close button.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(peer, "WM_DELETE_WINDOW", False));
    Send(peer, xid, close);
    ASSERT_TRUE(LoopUntil([&] { return wnd.destroyed; }));
    EXPECT_FALSE(IsWindow(hwnd));
  }
}

// A window of its own class inside another.
class ChildWnd : public WindowImplBase {
 protected:
  CDuiString GetSkinFile() override {
    return L"<Window size='80,50'><VerticalLayout bkcolor='#FFC00000'/></Window>";
  }
  LPCTSTR GetWindowClassName() const override { return L"X11ChildWnd"; }
  void OnFinalMessage(HWND) override {}
};

// A WS_CHILD window is a subwindow placed in its parent's client area, a
// size the program sets reaches the layout, and a cursor can come from a
// cursor file.
TEST_F(X11Window, ChildWindowsAndCursorFiles) {
  {
    TestWnd parent;
    ASSERT_NE(parent.Create(nullptr, L"QOVA parent", WS_POPUP | WS_VISIBLE, 0, 20, 30, 300, 200), nullptr);
    ChildWnd child;
    ASSERT_NE(child.Create(parent, L"child", WS_CHILD | WS_VISIBLE, WS_EX_TOOLWINDOW, 100, 120, 80, 50), nullptr);
    const unsigned long parentXid = qova::dui::x11::NativeWindowOf(parent);
    const unsigned long childXid = qova::dui::x11::NativeWindowOf(child);
    ::Window root = 0, xparent = 0, *children = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE(XQueryTree(peer, childXid, &root, &xparent, &children, &count));
    if (children) XFree(children);
    EXPECT_EQ(xparent, parentXid);
    // Where the toolkit says it is: its parent's origin plus its place.
    RECT rc{};
    GetWindowRect(child, &rc);
    EXPECT_EQ(rc.left, 120);
    EXPECT_EQ(rc.top, 150);
    ASSERT_TRUE(LoopUntil([&] {
      XSync(peer, False);
      return Pixel(peer, parentXid, 110, 130) == 0xC00000u;
    }));
    // Moved in parent coordinates.
    SetWindowPos(child, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // (The server takes the two connections' requests in no set order.)
    XWindowAttributes attrs{};
    EXPECT_TRUE(LoopUntil([&] {
      XSync(peer, False);
      XGetWindowAttributes(peer, childXid, &attrs);
      return attrs.x == 10 && attrs.y == 10;
    })) << attrs.x << "," << attrs.y;

    // A size set by the program reaches the layout.
    SetWindowPos(parent, nullptr, 0, 0, 420, 260, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(LoopUntil([&] {
      CControlUI* root = parent.GetPaintManager().GetRoot();
      return root && root->GetPos().right == 420 && root->GetPos().bottom == 260;
    }));

    const std::string cursors = std::string(QOVA_SOURCE_DIR) + "/resources/skin/Cursor/";
    IWindowSurface* surface = child.GetSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->SetCursorFile(cursors + "pen.ico"));
    EXPECT_TRUE(surface->SetCursorFile(cursors + "eraser.ico"));
    EXPECT_FALSE(surface->SetCursorFile(cursors + "missing.ico"));
    EXPECT_TRUE(surface->SetCursorFile(""));
    // The parent going takes the child's window along.
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(child));
  }
}

class FocusWnd : public WindowImplBase {
 public:
  int gained = 0;
  int lost = 0;

 protected:
  CDuiString GetSkinFile() override { return L"<Window size='100,80'><VerticalLayout bkcolor='#FF204080'/></Window>"; }
  LPCTSTR GetWindowClassName() const override { return L"X11FocusWnd"; }
  LRESULT OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) override {
    ++gained;
    bHandled = FALSE;
    return 0;
  }
  LRESULT OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) override {
    ++lost;
    bHandled = FALSE;
    return 0;
  }
};

TEST(X11Focus, AGrabMovesNoFocusAFocusChangeDoes) {
  qova::test::Xvfb server;
  if (server.name().empty()) GTEST_SKIP() << "Xvfb is not installed or did not start";
  qova::test::ScopedEnv display("DISPLAY", server.name());
  ASSERT_TRUE(qova::dui::x11::InstallDisplayBackend());
  Display* peer = XOpenDisplay(server.name().c_str());
  ASSERT_NE(peer, nullptr);
  {
    FocusWnd owner, popup;
    ASSERT_NE(owner.Create(nullptr, L"focus owner", WS_POPUP | WS_VISIBLE, 0, 10, 10, 100, 80), nullptr);
    ASSERT_NE(popup.Create(nullptr, L"focus pop-up", WS_POPUP | WS_VISIBLE, 0, 200, 10, 100, 80), nullptr);
    const unsigned long ownerId = qova::dui::x11::NativeWindowOf(owner.GetHWND());
    const unsigned long popupId = qova::dui::x11::NativeWindowOf(popup.GetHWND());
    XWindowAttributes attrs{};
    ASSERT_TRUE(LoopUntil([&] {
      XGetWindowAttributes(peer, popupId, &attrs);
      return attrs.map_state == IsViewable;
    }));
    XSetInputFocus(peer, ownerId, RevertToParent, CurrentTime);
    XFlush(peer);
    ASSERT_TRUE(LoopUntil([&] { return owner.gained == 1; }));

    // The pop-up takes the pointer and keys, then gives them back.
    popup.GetPaintManager().SetCapture();
    popup.GetPaintManager().ReleaseCapture();
    // Then the focus really moves: the owner loses it once, for that.
    XSetInputFocus(peer, popupId, RevertToParent, CurrentTime);
    XFlush(peer);
    ASSERT_TRUE(LoopUntil([&] { return popup.gained >= 1; }));
    EXPECT_EQ(owner.lost, 1);
    EXPECT_EQ(owner.gained, 1);
    EXPECT_EQ(popup.gained, 1);
    DestroyWindow(popup.GetHWND());
    DestroyWindow(owner.GetHWND());
    qova::PumpMessages();
  }
  XCloseDisplay(peer);
  qova::dui::x11::ShutdownDisplayBackend();
}

}  // namespace
