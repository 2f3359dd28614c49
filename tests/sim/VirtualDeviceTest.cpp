#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "SimTestUtil.h"
#include "platform/base/Tick.h"
#include "sim/TrafficLog.h"
#include "sim/VirtualDevices.h"
#include "sim/WireProtocol.h"

using namespace qova::sim;
using namespace simtest;
namespace w = qova::sim::wire;

namespace {

// What the HID layer would hand the program, caught in a list.
struct Catcher {
  std::mutex mutex;
  std::vector<Bytes> reports;
  std::vector<int> interfaces;

  VirtualDevice::InputSink Sink() {
    return [this](int iface, const Bytes& r) {
      std::lock_guard<std::mutex> lock(mutex);
      reports.push_back(r);
      interfaces.push_back(iface);
    };
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return reports.size();
  }
  Bytes Last() {
    std::lock_guard<std::mutex> lock(mutex);
    return reports.empty() ? Bytes{} : reports.back();
  }
  bool WaitFor(std::size_t n) {
    for (int i = 0; i < 5000 && Count() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Count() >= n;
  }
};

class VirtualDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& n : VirtualDevices::Names()) VirtualDevices::Instance().Reset(n);
    VirtualDevices::Instance().UnplugAll();
    TrafficLog::Global().SetCapture(true);
    TrafficLog::Global().Clear();
  }
  void TearDown() override {
    for (const std::string& n : VirtualDevices::Names()) VirtualDevices::Instance().Get(n).Detach();
    VirtualDevices::Instance().UnplugAll();
  }

  bool Write(VirtualDevice& d, const Bytes& r) { return d.HandleOutputReport(d.CommandInterface(), r.data(), r.size()); }
};

}  // namespace

TEST_F(VirtualDeviceTest, FaultsHitTheRequestTheyAreArmedFor) {
  VirtualDevice& d = VirtualDevices::Instance().Get("mousepad");
  Catcher c;
  d.Attach(c.Sink());
  // The third memory write fails with 0xFE and is not carried out; the
  // begin command in between does not count.
  d.Faults().Add(Fault::Status(0xFE, 1, 2).OnCommand(w::kWriteMemory));
  ASSERT_TRUE(Write(d, Request(w::kBegin)));
  for (std::uint8_t i = 0; i < 4; ++i) ASSERT_TRUE(Write(d, Request(w::kWriteMemory, 1, 400 + i, {0x40})));
  ASSERT_EQ(c.Count(), 5u);
  EXPECT_EQ(c.reports[3][7], 0xFE);
  EXPECT_EQ(c.reports[3][3], w::kWriteMemory);
  EXPECT_EQ(c.reports[4][7], 0x00);
  EXPECT_EQ(d.Device().Peek(Area::kSettings, 400, 4), (Bytes{0x40, 0x40, 0, 0x40}));

  // Silence: the report is taken, nothing comes back.
  d.Faults().Add(Fault::Silence(1));
  EXPECT_TRUE(Write(d, Request(w::kEnd)));
  EXPECT_EQ(c.Count(), 5u);
  EXPECT_EQ(d.Device().SessionDepth(), 1) << "a silenced report never reaches the firmware";
  EXPECT_TRUE(Write(d, Request(w::kEnd)));
  EXPECT_EQ(c.Count(), 6u);
}

TEST_F(VirtualDeviceTest, LateAnswersFollowTheProgramsClock) {
  qova::ScopedManualClock clock;
  VirtualDevice& d = VirtualDevices::Instance().Get("headset");
  Catcher c;
  d.Attach(c.Sink());
  d.Faults().Add(Fault::Late(1500));
  ASSERT_TRUE(Write(d, Request(w::kReadStatus, 6, 0)));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(c.Count(), 0u);
  EXPECT_EQ(d.PendingDeliveries(), 1u);
  clock->AdvanceMs(1499);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(c.Count(), 0u);
  clock->AdvanceMs(1);
  ASSERT_TRUE(c.WaitFor(1));
  EXPECT_EQ(c.Last()[3], w::kReadStatus);
  EXPECT_EQ(c.Last()[8], 100);
  // The traffic log shows when it came.
  std::vector<TrafficEntry> log = TrafficLog::Global().Entries("headset");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].timeUs - log[0].timeUs, 1'500'000u);
}

TEST_F(VirtualDeviceTest, AnUnplugFaultPullsTheDeviceOut) {
  VirtualDevices& set = VirtualDevices::Instance();
  ASSERT_TRUE(set.Plug("mouse"));
  VirtualDevice& d = set.Get("mouse");
  Catcher c;
  d.Attach(c.Sink());
  d.Faults().Add(Fault::Unplug(1));
  EXPECT_TRUE(Write(d, Request(w::kBegin)));
  EXPECT_FALSE(Write(d, Request(w::kWriteMemory, 1, 0, {1}))) << "the write fails as the device goes";
  EXPECT_FALSE(Write(d, Request(w::kEnd)));
  for (int i = 0; i < 5000 && set.IsPlugged("mouse"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(set.IsPlugged("mouse"));
  EXPECT_EQ(TrafficLog::Global().Entries("mouse").size(), 2u) << "only the begin and its answer went over the wire";
  ASSERT_TRUE(set.Plug("mouse"));
  EXPECT_TRUE(set.Get("mouse").Attached());
}

TEST_F(VirtualDeviceTest, ReceiverAndCableReachTheSameKeyboard) {
  VirtualDevices& set = VirtualDevices::Instance();
  VirtualDevice& cable = set.Get("keyboard");
  VirtualDevice& rx = set.Get("keyboard-receiver");
  Catcher cc, rc;
  cable.Attach(cc.Sink());
  rx.Attach(rc.Sink());
  ASSERT_TRUE(Write(rx, Request(w::kWriteMemory, 3, 200, {7, 8, 9})));
  ASSERT_TRUE(Write(cable, Request(w::kReadMemory, 3, 200)));
  const Bytes answer = cc.Last();
  EXPECT_EQ(Bytes(answer.begin() + 8, answer.begin() + 11), (Bytes{7, 8, 9}));

  ASSERT_TRUE(set.SetLinked("keyboard", false));
  EXPECT_FALSE(set.IsLinked("keyboard-receiver"));
  ASSERT_TRUE(Write(rx, Request(w::kReadMemory, 3, 200)));
  EXPECT_EQ(rc.Last()[3], 0xAA);
  ASSERT_TRUE(Write(cable, Request(w::kReadMemory, 3, 200))) << "the cable does not care about the radio";
  EXPECT_EQ(cc.Last()[3], w::kReadMemory);
  ASSERT_TRUE(set.SetLinked("keyboard-receiver", true));
  ASSERT_TRUE(Write(rx, Request(w::kLinkQuery)));
  EXPECT_EQ(rc.Last()[8], 0xFF);
  EXPECT_FALSE(set.SetLinked("headset", false)) << "the headset has no receiver";
}

TEST_F(VirtualDeviceTest, InputCodesGoOutOnTheConsumerCollection) {
  VirtualDevices& set = VirtualDevices::Instance();
  VirtualDevice& mouse = set.Get("mouse");
  VirtualDevice& headset = set.Get("headset");
  Catcher mc, hc;
  mouse.Attach(mc.Sink());
  headset.Attach(hc.Sink());
  mouse.SendSyncRequest();
  mouse.ChangeStage(3);
  headset.SendTick();
  ASSERT_EQ(mc.Count(), 2u);
  EXPECT_EQ(mc.reports[0], (Bytes{0x03, 0x01, 0x04}));
  EXPECT_EQ(mc.reports[1], (Bytes{0x03, 0x30, 0x11}));
  EXPECT_EQ(mc.interfaces[0], 1);
  ASSERT_EQ(hc.Count(), 1u);
  EXPECT_EQ(hc.reports[0], (Bytes{0x01, 0x04, 0x04}));
  EXPECT_EQ(hc.interfaces[0], 3);
  std::vector<TrafficEntry> log = TrafficLog::Global().Entries("mouse");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_FALSE(log[0].IsOut());

  EXPECT_EQ(mouse.Device().Peek(Area::kSettings, 12, 1), Bytes{3}) << "the stage of the active profile";

  // Behind a receiver whose link is down, nothing comes.
  VirtualDevice& rx = set.Get("mouse-receiver");
  Catcher rc;
  rx.Attach(rc.Sink());
  rx.PressKey(5);
  set.SetLinked("mouse", false);
  rx.ChangeProfile(2);
  EXPECT_EQ(rc.reports, (std::vector<Bytes>{{0x03, 0x05, 0x05}}));
  EXPECT_EQ(mouse.Device().ActiveProfile(), 2) << "the device changed its profile all the same";

  // A detached device sends nothing and logs nothing.
  mouse.Detach();
  mouse.SendCode(w::kCodeSyncRequest);
  EXPECT_EQ(mc.Count(), 2u);
  EXPECT_EQ(TrafficLog::Global().Entries("mouse").size(), 2u);
  EXPECT_FALSE(Write(mouse, Request(w::kBegin)));
}

TEST_F(VirtualDeviceTest, HeadsetLedReportsReachItsFirmware) {
  VirtualDevice& d = VirtualDevices::Instance().Get("headset");
  Catcher c;
  d.Attach(c.Sink());
  Bytes led(17, 0);
  led[0] = 0xFF;
  led[1] = 0x44;
  led[2] = 0xAB;
  led[4] = 200;
  ASSERT_TRUE(d.HandleOutputReport(3, led.data(), led.size()));
  EXPECT_EQ(d.Device().HeadsetLeds(0x44)[0][1], 200);
  EXPECT_EQ(c.Count(), 0u) << "LED reports are not answered";
  ASSERT_EQ(TrafficLog::Global().Entries("headset").size(), 1u);
}

TEST_F(VirtualDeviceTest, PlugsTheDevicesAListNames) {
  VirtualDevices& set = VirtualDevices::Instance();
  EXPECT_EQ(PlugFromList(" keyboard , printer,,headset,keyboard"), 2);
  EXPECT_TRUE(set.IsPlugged("keyboard"));
  EXPECT_TRUE(set.IsPlugged("headset"));
  EXPECT_FALSE(set.IsPlugged("mouse"));
  EXPECT_FALSE(set.Plug("keyboard")) << "already in";
  EXPECT_TRUE(set.Unplug("keyboard"));
  EXPECT_FALSE(set.Unplug("keyboard"));
  EXPECT_FALSE(set.Plug("printer"));
  EXPECT_EQ(set.Find("printer"), nullptr);
}

TEST(TrafficLogFile, WritesOneLinePerReport) {
  char path[] = "/tmp/qova-traffic-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  TrafficLog log;
  ASSERT_TRUE(log.OpenFile(path));
  const Bytes out = Request(w::kBegin);
  log.Record("keyboard-receiver", Direction::kOut, out.data(), out.size());
  const Bytes in = {0x03, 0x01, 0x04};
  log.Record("keyboard-receiver", Direction::kIn, in.data(), in.size());
  ASSERT_TRUE(log.OpenFile(""));
  std::ifstream f(path);
  std::string first, second;
  std::getline(f, first);
  std::getline(f, second);
  std::remove(path);
  // "<ms> <device> <out|in> <bytes>"
  const std::string expect_out = " keyboard-receiver out 04 01 00 01" + std::string(60 * 3, ' ');
  ASSERT_GT(first.size(), 4u);
  EXPECT_EQ(first.substr(first.find(' '), 34), expect_out.substr(0, 34));
  EXPECT_EQ(first.size() - first.find(' '), std::string(" keyboard-receiver out ").size() + 64 * 3 - 1);
  EXPECT_NE(second.find(" keyboard-receiver in 03 01 04"), std::string::npos);
  EXPECT_EQ(second.substr(second.size() - 8), "03 01 04");
  for (char ch : first.substr(0, first.find(' '))) EXPECT_TRUE(ch >= '0' && ch <= '9');
}

// QOVA_VIRTUAL_DEVICES and QOVA_TRAFFIC_LOG as a fresh program reads them
// (in a child process: both are read once, at first use).
TEST(VirtualDevicesEnvironment, PlugsAndLogsWhatTheEnvironmentSays) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = ::testing::TempDir() + "qova-traffic-" + std::to_string(getpid()) + ".log";
  std::remove(path.c_str());
  EXPECT_EXIT(
      {
        const std::string child_path = ::testing::TempDir() + "qova-traffic-" + std::to_string(getppid()) + ".log";
        setenv("QOVA_TRAFFIC_LOG", child_path.c_str(), 1);
        setenv("QOVA_VIRTUAL_DEVICES", "mouse, headset ,nothing", 1);
        const int plugged = PlugFromEnvironment();
        VirtualDevices::Instance().Get("mouse").SendCode(w::kCodeSyncRequest);
        VirtualDevice& hs = VirtualDevices::Instance().Get("headset");
        const Bytes begin = Request(w::kBegin);
        hs.HandleOutputReport(3, begin.data(), begin.size());
        std::_Exit(plugged == 2 && VirtualDevices::Instance().IsPlugged("headset") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  std::ifstream f(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(f, line);) lines.push_back(line);
  std::remove(path.c_str());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(" mouse in 03 01 04"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(" headset out 04 01 00 01 00"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(" headset in 04 01 00 01 00"), std::string::npos) << lines[2];
}

TEST_F(VirtualDeviceTest, APacedWireTakesOneReportPerFrame) {
  VirtualDevice& d = VirtualDevices::Instance().Get("keyboard");
  EXPECT_EQ(d.WirePace(), 0u);  // off unless a test or benchmark asks
  Catcher c;
  d.Attach(c.Sink());
  d.SetWirePace(1000);
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(Write(d, Request(w::kBegin)));
  ASSERT_EQ(c.Count(), 12u);
  std::vector<std::uint64_t> out;
  for (const TrafficEntry& e : TrafficLog::Global().Entries("keyboard"))
    if (e.IsOut()) out.push_back(e.timeUs);
  ASSERT_EQ(out.size(), 12u);
  // Report k takes frame k or a later one (frames on a grid from the first;
  // the margin is the first report's way into the log).
  for (std::size_t k = 1; k < out.size(); ++k) EXPECT_GE(out[k] - out[0] + 500, k * 1000u) << k;
  // A reset device is unpaced again.
  VirtualDevices::Instance().Reset("keyboard");
  EXPECT_EQ(d.WirePace(), 0u);
}
