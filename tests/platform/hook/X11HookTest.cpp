// The X11 hook on a private X server, typed at with xdotool: while it
// swallows keys another client gets none and the hook one event per key
// press and release; Caps Lock still toggles; once the hook is removed or
// its process killed the client gets keys again. Skipped without Xvfb or
// xdotool.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/hook/HookSource.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/WinMsg.h"
#include "support/Xvfb.h"

// Last: the X headers' macros would break the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

using qova::hook::HookKeyEvent;

bool HaveXdotool() { return std::system("command -v xdotool > /dev/null 2>&1") == 0; }

void Type(const std::string& display, const std::string& key) {
  const std::string cmd = "DISPLAY=" + display + " xdotool key " + key;
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// Another program's window with the keyboard focus.
class FocusedClient {
 public:
  explicit FocusedClient(const std::string& display) {
    dpy = XOpenDisplay(display.c_str());
    if (!dpy) return;
    win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(dpy, win, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    XMapWindow(dpy, win);
    for (XEvent ev;;) {
      XNextEvent(dpy, &ev);
      if (ev.type == MapNotify) break;
    }
    XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
    XSync(dpy, False);
  }
  ~FocusedClient() {
    if (dpy) XCloseDisplay(dpy);
  }
  // Key presses that arrived within the time.
  int KeyPresses(int waitMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    XSync(dpy, False);
    int presses = 0;
    while (XPending(dpy) > 0) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == KeyPress) ++presses;
    }
    return presses;
  }
  bool CapsLockOn() {
    unsigned state = 0;
    XkbGetIndicatorState(dpy, XkbUseCoreKbd, &state);
    return (state & 1) != 0;
  }
  Display* dpy = nullptr;
  Window win = 0;
};

class X11HookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server_.name().empty()) GTEST_SKIP() << "no Xvfb";
    if (!HaveXdotool()) GTEST_SKIP() << "no xdotool";
    const char* old = std::getenv("DISPLAY");
    if (old) oldDisplay_ = old;
    setenv("DISPLAY", server_.name().c_str(), 1);
    qova::EnsureMessageQueue();
  }
  void TearDown() override {
    if (oldDisplay_.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", oldDisplay_.c_str(), 1);
  }
  // Runs the queue until `count` events came or a second passed.
  void PumpFor(std::size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (keys_.size() < count && std::chrono::steady_clock::now() < end) {
      qova::WaitForQueue(-1, 20);
      qova::PumpMessages();
    }
  }
  qova::hook::HookSinks Sinks() {
    qova::hook::HookSinks sinks;
    sinks.key = [this](const HookKeyEvent& e) { keys_.push_back(e); };
    return sinks;
  }

  qova::test::Xvfb server_;
  std::string oldDisplay_;
  std::vector<HookKeyEvent> keys_;
};

TEST_F(X11HookTest, WhileInstalledOtherClientsGetNoKeysAndTheHookOneEventEach) {
  FocusedClient client(server_.name());
  ASSERT_NE(client.dpy, nullptr);
  Type(server_.name(), "b");
  EXPECT_EQ(client.KeyPresses(100), 1);

  auto source = qova::hook::CreateX11HookSource();
  ASSERT_TRUE(source->Install(Sinks(), true));
  EXPECT_TRUE(source->HoldsKeyboard());
  Type(server_.name(), "a");
  PumpFor(2);
  ASSERT_EQ(keys_.size(), 2u);
  EXPECT_EQ(keys_[0].message, WM_KEYDOWN);
  EXPECT_EQ(keys_[1].message, WM_KEYUP);
  EXPECT_EQ(keys_[0].scanCode, 0x1Eu);
  EXPECT_EQ(keys_[0].vkCode, 0x41u);
  EXPECT_FALSE(keys_[0].extended);
  EXPECT_EQ(client.KeyPresses(100), 0);

  // The lock keys keep working under the grab.
  const bool caps = client.CapsLockOn();
  Type(server_.name(), "Caps_Lock");
  PumpFor(4);
  EXPECT_NE(client.CapsLockOn(), caps);
  Type(server_.name(), "Caps_Lock");
  PumpFor(6);

  EXPECT_TRUE(source->Uninstall());
  EXPECT_FALSE(source->HoldsKeyboard());
  keys_.clear();
  Type(server_.name(), "a");
  PumpFor(1);
  EXPECT_TRUE(keys_.empty());
  EXPECT_EQ(client.KeyPresses(100), 1);
}

TEST_F(X11HookTest, AKilledHookReleasesTheKeyboard) {
  FocusedClient client(server_.name());
  ASSERT_NE(client.dpy, nullptr);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto source = qova::hook::CreateX11HookSource();
    const bool ok = source->Install({}, true) && source->HoldsKeyboard();
    const char c = ok ? '1' : '0';
    (void)!write(ready[1], &c, 1);
    for (;;) pause();
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  close(ready[1]);
  ASSERT_EQ(c, '1');
  Type(server_.name(), "a");
  EXPECT_EQ(client.KeyPresses(100), 0);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Type(server_.name(), "a");
  EXPECT_EQ(client.KeyPresses(100), 1);
}

TEST(X11Hook, WithoutADisplayNothingIsInstalled) {
  const char* old = std::getenv("DISPLAY");
  const std::string saved = old ? old : "";
  setenv("DISPLAY", ":65000", 1);
  auto source = qova::hook::CreateX11HookSource();
  EXPECT_FALSE(source->Install({}, true));
  EXPECT_FALSE(source->IsInstalled());
  EXPECT_FALSE(source->Uninstall());
  if (saved.empty()) unsetenv("DISPLAY");
  else setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
