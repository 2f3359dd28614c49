#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SimTestUtil.h"
#include "sim/Firmware.h"
#include "sim/ProtocolChecker.h"
#include "sim/WireProtocol.h"

using namespace qova::sim;
using namespace simtest;
namespace w = qova::sim::wire;

namespace {

// A log in the making: requests go out and the device answers 1 ms later.
struct Log {
  std::vector<TrafficEntry> entries;
  std::uint64_t now = 0;
  std::string device = "keyboard";

  Log& Out(const Bytes& r, std::uint64_t gap_ms = 1) {
    now += gap_ms;
    entries.push_back(Entry(now, device.c_str(), true, r));
    now += 1;
    Bytes answer = r;
    answer[7] = 0;
    entries.push_back(Entry(now, device.c_str(), false, answer));
    return *this;
  }
  Log& Begin() { return Out(Request(w::kBegin)); }
  Log& End() { return Out(Request(w::kEnd), 16); }
};

std::set<std::string> Rules(const std::vector<Violation>& v) {
  std::set<std::string> r;
  for (const Violation& x : v) r.insert(x.rule);
  return r;
}

}  // namespace

TEST(ProtocolChecker, PassesWellFormedSequences) {
  Log cable;
  cable.Begin().Out(Request(w::kWriteMemory, 56, 0, Bytes(56, 1))).Out(Request(w::kWriteMemory, 8, 56, Bytes(8, 2)));
  cable.End();
  cable.Out(Request(w::kReadInfo, 42, 0));
  // The screen upload: nested begin, then the bulk write with its pause.
  cable.Begin().Begin().Out(Request(w::kWriteMemory, 49, 0, Bytes(49, 3))).End();
  cable.Out(Request(w::kBulkPrepare)).Out(Request(w::kWriteBulk, 56, 0, Bytes(56, 4)));
  cable.Out(Request(w::kWriteBulk, 56, 56, Bytes(56, 5)), 500).Out(Request(w::kWriteBulk, 8, 112, Bytes(8, 5)));
  cable.End();
  EXPECT_TRUE(CheckTraffic(cable.entries).empty()) << FormatViolations(CheckTraffic(cable.entries));

  Log rx;
  rx.device = "mouse-receiver";
  rx.Out(Request(w::kLinkQuery)).Begin();
  rx.Out(Request(w::kWriteShoot, 56, 0, Bytes(56, 1))).Out(Request(w::kWriteShoot, 44, 56, Bytes(44, 1)));
  rx.Out(Request(w::kWriteMemory, 24, 0, Bytes(24, 1))).Out(Request(w::kWriteMemory, 18, 24, Bytes(18, 1)));
  rx.End();
  EXPECT_TRUE(CheckTraffic(rx.entries).empty()) << FormatViolations(CheckTraffic(rx.entries));
}

// One fault each; the checker names its rule.
TEST(ProtocolChecker, FlagsEachBrokenRule) {
  struct Case {
    const char* what;
    const char* device;
    std::function<void(Log&)> build;
    const char* rule;
  };
  auto padded_end = [] {
    Bytes r = Request(w::kEnd);
    r[20] = 7;
    r[1] += 7;
    return r;
  };
  auto bad_sum = [] {
    Bytes r = Request(w::kReadInfo, 42, 0);
    r[2] ^= 0x10;
    return r;
  };
  const Case cases[] = {
      {"checksum", "keyboard", [&](Log& l) { l.Out(bad_sum()); }, "checksum"},
      {"data behind an end command", "keyboard", [&](Log& l) { l.Begin().Out(padded_end(), 20); }, "padding"},
      {"short report", "keyboard",
       [](Log& l) {
         Bytes r = Request(w::kBegin);
         r.resize(32);
         l.entries.push_back(Entry(1, "keyboard", true, r));
       },
       "report"},
      {"56-byte chunk over the receiver", "keyboard-receiver",
       [](Log& l) { l.Begin().Out(Request(w::kWriteMemory, 56, 0, Bytes(56, 1))).End(); }, "chunk-size"},
      {"short chunk in the middle", "keyboard",
       [](Log& l) {
         l.Begin().Out(Request(w::kWriteKeys, 40, 0, Bytes(40, 1))).Out(Request(w::kWriteKeys, 56, 40, Bytes(56, 1)));
         l.End();
       },
       "chunk-run"},
      {"past the key block", "keyboard",
       [](Log& l) { l.Begin().Out(Request(w::kWriteKeys, 16, 504, Bytes(16, 1))).End(); }, "address"},
      {"write without begin", "mousepad", [](Log& l) { l.Out(Request(w::kWriteMemory, 21, 0, Bytes(21, 1))); },
       "bracket"},
      {"end without begin", "headset", [](Log& l) { l.End(); }, "bracket"},
      {"begin never ended", "mouse", [](Log& l) { l.Begin().Out(Request(w::kReadInfo, 42, 0)); }, "bracket"},
      {"end too soon", "keyboard", [](Log& l) { l.Begin().Out(Request(w::kEnd), 5); }, "end-pause"},
      {"no pause after the first bulk chunk", "keyboard",
       [](Log& l) {
         l.Begin().Out(Request(w::kBulkPrepare)).Out(Request(w::kWriteBulk, 56, 0, Bytes(56, 1)));
         l.Out(Request(w::kWriteBulk, 56, 56, Bytes(56, 1)), 100).End();
       },
       "bulk-pause"},
      {"bulk write unprepared", "keyboard",
       [](Log& l) {
         l.Begin().Out(Request(w::kWriteBulk, 56, 0, Bytes(56, 1)));
         l.Out(Request(w::kWriteBulk, 56, 56, Bytes(56, 1)), 600).End();
       },
       "bulk-prepare"},
      {"command the device lacks", "mousepad",
       [](Log& l) { l.Begin().Out(Request(w::kWriteKeys, 3, 0, Bytes(3, 1))).End(); }, "command"},
  };
  for (const Case& c : cases) {
    Log l;
    l.device = c.device;
    c.build(l);
    std::vector<Violation> v = CheckTraffic(l.entries);
    EXPECT_EQ(Rules(v), std::set<std::string>{c.rule}) << c.what << "\n" << FormatViolations(v);
  }
}

TEST(ProtocolChecker, KeepsDevicesApartAndIgnoresLightFramesForThePause) {
  Log kb;
  kb.Begin();
  Log mouse;
  mouse.device = "mouse";
  mouse.now = kb.now;
  mouse.Begin();
  // The keyboard's light frames run beside the mouse's sequence.
  std::vector<TrafficEntry> all = kb.entries;
  all.insert(all.end(), mouse.entries.begin(), mouse.entries.end());
  std::uint64_t t = mouse.now;
  for (int i = 0; i < 3; ++i) {
    t += 4;
    all.push_back(Entry(t, "keyboard", true, Request(w::kLightFrame, 24, 0, Bytes(24, 9))));
    all.push_back(Entry(t + 1, "keyboard", false, Request(w::kLightFrame, 24, 0)));
  }
  // The keyboard ends 14 ms after its own last answer, 1 ms after a frame.
  all.push_back(Entry(kb.now + 14, "keyboard", true, Request(w::kEnd)));
  all.push_back(Entry(t + 20, "mouse", true, Request(w::kEnd)));
  std::vector<Violation> v = CheckTraffic(all);
  EXPECT_TRUE(v.empty()) << FormatViolations(v);

  CheckOptions lax;
  lax.requireClosedSessions = false;
  EXPECT_TRUE(CheckTraffic(kb.entries, lax).empty());
  EXPECT_EQ(Rules(CheckTraffic(kb.entries)), std::set<std::string>{"bracket"});
}

TEST(ProtocolChecker, NamesTheDevicesOfTheFamily) {
  DeviceModel m;
  bool rx;
  ASSERT_TRUE(DescribeDeviceName("mouse-receiver", &m, &rx));
  EXPECT_EQ(m, DeviceModel::kMouse);
  EXPECT_TRUE(rx);
  ASSERT_TRUE(DescribeDeviceName("headset", &m, &rx));
  EXPECT_EQ(m, DeviceModel::kHeadset);
  EXPECT_FALSE(rx);
  EXPECT_FALSE(DescribeDeviceName("printer", &m, &rx));
}
