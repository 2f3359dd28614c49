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
#include "support/FocusedXClient.h"
#include "support/Xvfb.h"

namespace {

using qova::hook::HookKeyEvent;

using qova::test::FocusedXClient;
using qova::test::HaveXdotool;

void Type(const std::string& display, const std::string& keys) {
  ASSERT_TRUE(qova::test::TypeKeys(display, keys)) << keys;
}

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
  FocusedXClient client(server_.name());
  ASSERT_TRUE(client.ok());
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
  FocusedXClient client(server_.name());
  ASSERT_TRUE(client.ok());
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
