#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "MsgTestUtil.h"
#include "PeerProcess.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/Power.h"
#include "platform/msg/Window.h"
#include "support/ScratchDir.h"

extern char** environ;

namespace qova {
namespace {

struct PowerLog {
  std::vector<WPARAM> events;
  HWND hwnd = nullptr;
  PowerLog() {
    hwnd = CreateWindowHandle({.title = L"Power Test", .handler = [this](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
                                 if (m == WM_POWERBROADCAST) events.push_back(w);
                                 return TRUE;
                               }});
  }
  ~PowerLog() { DestroyWindow(hwnd); }
};

TEST(Power, BroadcastReachesEveryTopLevelWindow) {
  PowerLog here;
  test::UiThread ui;
  std::atomic<int> there{0};
  HWND other = ui.CreateWindow({.handler = [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m == WM_POWERBROADCAST && w == PBT_APMSUSPEND) ++there;
    return TRUE;
  }});
  HWND child = CreateWindowHandle({.parent = here.hwnd, .handler = [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    EXPECT_NE(m, WM_POWERBROADCAST);  // top-level windows only
    return 0;
  }});
  ASSERT_TRUE(child);
  DeliverPowerBroadcast(PBT_APMSUSPEND);
  DeliverPowerBroadcast(PBT_APMRESUMEAUTOMATIC);
  EXPECT_EQ(here.events, (std::vector<WPARAM>{PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC}));
  EXPECT_EQ(there.load(), 1);
  ui.Run([other] { DestroyWindow(other); });
}

TEST(Power, NoSystemBusMeansNoEventsNotAFailure) {
  test::ScratchDir dir;
  test::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + dir.path() + "/no-such-bus");
  EXPECT_FALSE(StartPowerEvents());
  EXPECT_FALSE(PowerEventsRunning());
  StopPowerEvents();  // harmless
}

// A private bus daemon standing in for the system bus.
class PrivateBus {
 public:
  explicit PrivateBus(const std::string& dir) : socket_(dir + "/system_bus_socket") {
    std::string conf = dir + "/bus.conf";
    std::ofstream(conf) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig><listen>unix:path=" +
                               socket_ +
                               "</listen><auth>EXTERNAL</auth>"
                               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    std::string arg = "--config-file=" + conf;
    std::vector<char*> argv = {const_cast<char*>("dbus-daemon"), arg.data(), const_cast<char*>("--nofork"),
                               nullptr};
    if (posix_spawnp(&pid_, "dbus-daemon", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    for (int i = 0; i < 2000 && pid_ > 0; ++i) {
      struct stat st;
      if (stat(socket_.c_str(), &st) == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ~PrivateBus() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);  // our own daemon, by its pid
      waitpid(pid_, nullptr, 0);
    }
  }
  bool ok() const {
    struct stat st;
    return pid_ > 0 && stat(socket_.c_str(), &st) == 0;
  }
  std::string address() const { return "unix:path=" + socket_; }

 private:
  std::string socket_;
  pid_t pid_ = -1;
};

struct Emitter {
  sd_bus* bus = nullptr;
  explicit Emitter(bool own_login1) {
    if (sd_bus_open_system(&bus) < 0) bus = nullptr;
    if (bus && own_login1) {
      EXPECT_GE(sd_bus_request_name(bus, "org.freedesktop.login1", 0), 0);
    }
  }
  ~Emitter() { sd_bus_flush_close_unref(bus); }
  void Emit(bool going) {
    sd_bus_emit_signal(bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                       going ? 1 : 0);
    // Answer (with an error) whatever was asked of us, such as the delay lock.
    while (sd_bus_process(bus, nullptr) > 0) {
    }
    sd_bus_flush(bus);
  }
};

TEST(Power, PrepareForSleepFromLogindBecomesPowerBroadcasts) {
  test::ScratchDir dir;
  PrivateBus daemon(dir.path());
  if (!daemon.ok()) GTEST_SKIP() << "no dbus-daemon to stand in for the system bus";
  test::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", daemon.address());
  PowerLog log;
  Emitter login1(true);
  Emitter impostor(false);
  ASSERT_TRUE(login1.bus && impostor.bus);
  ASSERT_TRUE(StartPowerEvents());
  EXPECT_TRUE(PowerEventsRunning());

  // The subscription lands on the bus a little after the start: repeat the
  // signal until it is heard.
  auto until_heard = [&](bool going, std::size_t count) {
    return test::PumpUntil(
        [&] {
          if (log.events.size() >= count) return true;
          login1.Emit(going);
          return false;
        },
        20000);
  };
  ASSERT_TRUE(until_heard(true, 1));
  EXPECT_EQ(log.events.front(), PBT_APMSUSPEND);
  ASSERT_TRUE(until_heard(false, log.events.size() + 1));
  auto first_resume = std::find(log.events.begin(), log.events.end(), PBT_APMRESUMEAUTOMATIC);
  ASSERT_NE(first_resume, log.events.end());
  EXPECT_TRUE(std::all_of(log.events.begin(), first_resume, [](WPARAM w) { return w == PBT_APMSUSPEND; }));
  // Anyone else saying the machine sleeps is not logind: not heard. Two more
  // resumes from logind stand as fences behind it.
  for (int i = 0; i < 5; ++i) impostor.Emit(true);
  ASSERT_TRUE(until_heard(false, log.events.size() + 2));
  first_resume = std::find(log.events.begin(), log.events.end(), PBT_APMRESUMEAUTOMATIC);
  EXPECT_TRUE(std::all_of(first_resume, log.events.end(), [](WPARAM w) { return w == PBT_APMRESUMEAUTOMATIC; }));
  StopPowerEvents();
  EXPECT_FALSE(PowerEventsRunning());
}

}  // namespace
}  // namespace qova
