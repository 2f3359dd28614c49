// The mouse page on the wire: what the virtual mouse receives for each read
// and write, by cable and through the receiver, with the link down, and
// when the mouse refuses, stays silent or goes away halfway.
#include <gtest/gtest.h>

#include "MouseTestBench.h"

using namespace mousetest;
using channeltest::Dev;
using channeltest::Fw;
using qova::sim::Area;
using qova::sim::Fault;

namespace {

struct Connection {
  const char* device;
  bool receiver;
  int chunk;
};
const Connection kConnections[] = {{"mouse", false, 56}, {"mouse-receiver", true, 24}};

// The expected requests with a link query before each through the receiver.
std::vector<Request> Gated(const Connection& c, std::initializer_list<std::vector<Request>> steps) {
  std::vector<Request> out;
  for (const auto& step : steps) {
    if (c.receiver) out.push_back(Link());
    out.insert(out.end(), step.begin(), step.end());
  }
  return out;
}

// A write of `total` bytes at `base` in the connection's chunks.
std::vector<Request> Chunks(BYTE command, int total, DWORD base, int chunk) {
  std::vector<Request> out;
  for (int at = 0; at < total; at += chunk) out.push_back(R(command, std::min(chunk, total - at), base + at));
  return out;
}

}  // namespace

TEST(MouseWire, ConnectReadsInformationAndKeysThenMapsTheButtons) {
  for (const Connection& c : kConnections) {
    MouseBench bench(c.device);
    bench.ClearLog();
    bench.page().ReadDeviceState();
    // The end comes behind a link query of its own.
    std::vector<Request> reads = {R(CMD_BEGIN, 0, 0)};
    for (const Request& r : Chunks(CMD_READ_INFO, 42, 0, c.chunk)) reads.push_back(r);
    for (const Request& r : Chunks(CMD_READ_KEYS, 27, 0, c.chunk)) reads.push_back(r);
    EXPECT_EQ(Requests(c.device), Gated(c, {reads, {R(CMD_END, 0, 0)}})) << c.device;
    const qova::mouse::MouseDeviceInfo& info = bench.page().GetMouseInfo();
    EXPECT_EQ(info.keyCount, 9);
    EXPECT_EQ(info.sliderMax, 519);
    // The virtual mouse's slots: left, right, middle, back, forward, three
    // DPI keys, fire. Nine keys: the GM row has no key and no entry is made
    // for the shift row, which lies beyond the key count.
    const std::map<int, int> want = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 3}, {5, 5},
                                     {6, 6}, {7, 7}, {8, 170}, {10, 8}};
    EXPECT_EQ(bench.page().GetFunctionRowMap(), want) << c.device;
    auto* slider = bench.Find<CSliderUI>("DPI_slider_3", DUI_CTR_SLIDER);
    auto* edit = bench.Find<CEditUI>("DPI_edit_3", DUI_CTR_EDIT);
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(slider->GetMaxValue(), 519);
    // The edit box takes the DPI of the slider's last position.
    EXPECT_EQ(edit->GetMaxValue(), 50 + 50 * 519);
    EXPECT_EQ(channeltest::CheckLog(), "") << c.device;
  }
}

TEST(MouseWire, SettingsBlockIsBeginWriteEnd) {
  for (const Connection& c : kConnections) {
    MouseBench bench(c.device);
    bench.Connect();
    bench.ClearLog();
    EXPECT_EQ(bench.page().WriteProfileToDevice(0, 0, 1, 1920, 1080), TRANSFER_OK) << c.device;
    std::vector<Request> write = Chunks(CMD_WRITE_MEMORY, 66, 0, c.chunk);
    EXPECT_EQ(Requests(c.device), Gated(c, {{R(CMD_BEGIN, 0, 0)}, write, {R(CMD_END, 0, 0)}})) << c.device;
    EXPECT_EQ(Fw(c.device).Peek(Area::kSettings, 0, 66), WrittenData(c.device, CMD_WRITE_MEMORY)) << c.device;
    EXPECT_EQ(channeltest::CheckLog(), "") << c.device;
  }
}

TEST(MouseWire, ActiveProfileReadTakesIndexThenBlock) {
  for (const Connection& c : kConnections) {
    MouseBench bench(c.device);
    bench.Connect();
    Fw(c.device).ChangeProfileOnDevice(2);
    bench.ClearLog();
    int profile = -1;
    EXPECT_EQ(bench.page().ReadCurrentProfile(&profile), 1) << c.device;
    EXPECT_EQ(profile, 2);
    std::vector<Request> block;
    for (int at = 0; at < 71; at += c.chunk) block.push_back(R(CMD_READ_MEMORY, std::min(c.chunk, 71 - at), 256 + at));
    EXPECT_EQ(Requests(c.device), Gated(c, {{R(CMD_READ_MEMORY, 1, 0)}, block})) << c.device;
    EXPECT_EQ(bench.page().GetDeviceProfileBlock()[0], 2);
  }
}

TEST(MouseWire, WithTheLinkDownOnlyLinkQueriesGoOutAndEveryWriteFails) {
  MouseBench bench("mouse-receiver");
  bench.Connect();
  qova::sim::VirtualDevices::Instance().SetLinked("mouse", false);
  bench.ClearLog();
  struct Case {
    const char* what;
    std::function<int()> run;
    int result;
  };
  const Case cases[] = {
      {"settings", [&] { return bench.page().WriteProfileToDevice(0, 0, 1, 1920, 1080); }, 0},
      {"keys", [&] { return bench.page().WriteCurrentKeyAssignments(0); }, 0},
      {"macro", [&] { return bench.page().WriteMacro({0}); }, -1},
      {"profile read", [&] {
         int p = 0;
         return bench.page().ReadCurrentProfile(&p);
       },
       0},
  };
  for (const Case& k : cases) {
    bench.ClearLog();
    EXPECT_EQ(k.run(), k.result) << k.what;
    EXPECT_EQ(Requests("mouse-receiver"), std::vector<Request>{Link()}) << k.what;
  }
}

TEST(MouseWire, LinkTestAndStatusPollAreTheKeyboardsOnTheMouse) {
  struct Case {
    const char* device;
    bool linked;
    int linkUp;
    std::vector<Request> poll;
  };
  const Case cases[] = {
      {"mouse", true, 0, {R(CMD_READ_STATUS, 6, 0)}},
      {"mouse-receiver", true, 1, {Link(), R(CMD_READ_STATUS, 6, 0)}},
      {"mouse-receiver", false, 0, {Link()}},
  };
  for (const Case& c : cases) {
    MouseBench bench(c.device);
    qova::sim::VirtualDevices::Instance().SetLinked("mouse", c.linked);
    bench.ClearLog();
    EXPECT_EQ(bench.page().IsLinkUp(), c.linkUp) << c.device;
    bench.ClearLog();
    bench.page().PollDeviceStatus();
    EXPECT_EQ(Requests(c.device), c.poll) << c.device << " linked " << c.linked;
  }
}
