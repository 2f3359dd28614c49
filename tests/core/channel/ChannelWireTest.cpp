// The channel's requests as the virtual devices receive them.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "ChannelTestUtil.h"
#include "sim/Firmware.h"

using namespace channeltest;
using qova::sim::Area;
using qova::sim::Fault;
using qova::sim::VirtualDevices;

namespace {

struct WireCase {
  const char* what;
  const char* device;
  std::function<int(HidTransportChannel&)> action;
  int result;
  std::vector<Request> requests;  // as the device received them, in order
  std::function<void(HidTransportChannel&)> check = nullptr;
};


std::vector<Request> Chunks(BYTE cmd, int total, int chunk, DWORD base = 0) {
  std::vector<Request> r;
  for (int off = 0; off < total; off += chunk) r.push_back({cmd, std::min(chunk, total - off), base + off});
  return r;
}


}  // namespace

TEST(ChannelWire, RequestsAsTheDevicesReceiveThem) {
  static BYTE info[42];
  static BYTE keys[512];
  const Bytes shoot = Pattern(100, 3);
  const Bytes colours = Pattern(60, 9);
  const Bytes memory = Pattern(66, 1);
  const WireCase cases[] = {
      {"begin: a command without data", "keyboard", [](HidTransportChannel& c) { return c.SendBegin(); },
       TRANSFER_OK, {{CMD_BEGIN, 0, 0}},
       [](HidTransportChannel&) {
         const auto sent = Sent("keyboard");
         ASSERT_EQ(sent.size(), 1u);
         const Bytes& r = sent[0].bytes;
         ASSERT_EQ(r.size(), 64u);
         EXPECT_EQ(r[0], 0x04);
         EXPECT_EQ(r[1], CMD_BEGIN) << "the checksum of a bare command is its command byte";
         EXPECT_EQ(r[2], 0);
         for (int i = 4; i < 64; ++i) EXPECT_EQ(r[i], 0) << i;
       }},
      {"device information over the cable", "keyboard", [](HidTransportChannel& c) { return c.ReadDeviceInfo(info); },
       TRANSFER_OK, {{CMD_READ_INFO, 42, 0}},
       [](HidTransportChannel&) {
         EXPECT_EQ(Bytes(info, info + 42), Fw("keyboard").Peek(Area::kInfo, 0, 42));
       }},
      {"device information over the receiver", "keyboard-receiver",
       [](HidTransportChannel& c) { return c.ReadDeviceInfo(info); }, TRANSFER_OK,
       {{CMD_READ_INFO, 24, 0}, {CMD_READ_INFO, 18, 24}},
       [](HidTransportChannel&) {
         EXPECT_EQ(Bytes(info, info + 42), Fw("keyboard").Peek(Area::kInfo, 0, 42));
       }},
      {"512-byte key block over the cable", "keyboard", [](HidTransportChannel& c) { return c.ReadKeyBlock(keys); },
       TRANSFER_OK, Chunks(CMD_READ_KEYS, 512, 56),
       [](HidTransportChannel&) {
         EXPECT_EQ(Bytes(keys, keys + 512), Fw("keyboard").Peek(Area::kKeyCodes, 0, 512));
       }},
      {"key LEDs: a third of the payload", "keyboard",
       [](HidTransportChannel& c) {
         c.SetPayloadSize(366);
         return c.ReadKeyBlock3(keys);
       },
       TRANSFER_OK, Chunks(CMD_READ_KEYS3, 122, 56)},
      {"key block in a bank other than 0", "mouse",
       [](HidTransportChannel& c) { return c.WriteKeyBlock(keys, 1); }, TRANSFER_BAD_BANK, {}},
      {"Fn key block in bank 2", "keyboard", [](HidTransportChannel& c) { return c.WriteKeyBlock2(keys, 2); },
       TRANSFER_BAD_BANK, {}},
      {"shooting data over the receiver", "mouse-receiver",
       [&](HidTransportChannel& c) { return c.WriteShootData(shoot.data(), 100); }, TRANSFER_OK,
       {{CMD_WRITE_SHOOT, 56, 0}, {CMD_WRITE_SHOOT, 44, 56}},
       [&](HidTransportChannel&) { EXPECT_EQ(Fw("mouse").Peek(Area::kShoot, 0, 100), shoot); }},
      {"per-key colours of bank 1", "keyboard",
       [&](HidTransportChannel& c) { return c.WriteKeyColorBank(colours.data(), 60, 1, 512); }, TRANSFER_OK,
       {{CMD_WRITE_COLORS, 56, 512}, {CMD_WRITE_COLORS, 4, 568}},
       [&](HidTransportChannel&) { EXPECT_EQ(Fw("keyboard").Peek(Area::kColors, 512, 60), colours); }},
      {"memory write at a base over the receiver", "mouse-receiver",
       [&](HidTransportChannel& c) { return c.WriteMemory(memory.data(), 66, 128); }, TRANSFER_OK,
       Chunks(CMD_WRITE_MEMORY, 66, 24, 128),
       [&](HidTransportChannel&) { EXPECT_EQ(Fw("mouse").Peek(Area::kSettings, 128, 66), memory); }},
      {"memory read keeps what the device sent", "headset",
       [](HidTransportChannel& c) {
         Fw("headset").Poke(Area::kSettings, 100, {1, 2, 3});
         BYTE out[49] = {};
         const int r = c.ReadMemory(out, 49, 100);
         EXPECT_EQ(Bytes(out, out + 3), (Bytes{1, 2, 3}));
         return r;
       },
       TRANSFER_OK, {{CMD_READ_MEMORY, 49, 100}}},
      {"macro image", "keyboard",
       [](HidTransportChannel& c) {
         const Bytes image = Pattern(200, 5);
         return c.WriteMacroData(image.data(), 200);
       },
       TRANSFER_OK, Chunks(CMD_WRITE_MACRO, 200, 56)},
      {"status report", "headset",
       [](HidTransportChannel& c) {
         BYTE out[6] = {};
         const int r = c.ReadStatus(out, 6, 0);
         EXPECT_EQ(out[0], 100);
         return r;
       },
       TRANSFER_OK, {{CMD_READ_STATUS, 6, 0}}},
      {"status count above 56", "headset",
       [](HidTransportChannel& c) {
         BYTE out[64] = {};
         return c.ReadStatus(out, 57, 0);
       },
       TRANSFER_NO_ANSWER, {}},
      {"receiver answering for an unreachable device", "keyboard-receiver",
       [](HidTransportChannel& c) {
         VirtualDevices::Instance().SetLinked("keyboard", false);
         return c.ReadDeviceInfo(info);
       },
       TRANSFER_RECEIVER_ANSWERED, {{CMD_READ_INFO, 24, 0}}},
      {"link query through the receiver", "mouse-receiver",
       [](HidTransportChannel& c) { return c.IsWirelessLinkUp() ? 1 : 0; }, 1, {{CMD_LINK_QUERY, 0, 0}}},
      {"link query while the link is down", "mouse-receiver",
       [](HidTransportChannel& c) {
         VirtualDevices::Instance().SetLinked("mouse", false);
         return c.IsWirelessLinkUp() ? 1 : 0;
       },
       0, {{CMD_LINK_QUERY, 0, 0}}},
      {"link query over the cable", "mouse", [](HidTransportChannel& c) { return c.IsWirelessLinkUp() ? 1 : 0; },
       1, {}},
      {"payload above 512", "keyboard",
       [](HidTransportChannel& c) {
         EXPECT_EQ(c.SetPayloadSize(513), 0);
         EXPECT_EQ(c.GetPayloadSize(), 512);
         EXPECT_EQ(c.SetPayloadSize(512), 1);
         return c.ReadKeyBlock(keys);
       },
       TRANSFER_OK, Chunks(CMD_READ_KEYS, 512, 56)},
      {"light streaming and the end pause", "keyboard",
       [](HidTransportChannel& c) {
         c.StartLightStreaming();
         return c.SendEnd();
       },
       TRANSFER_OK, {{CMD_LIGHT_STREAM, 0, 0}, {CMD_END, 0, 0}},
       [](HidTransportChannel&) { EXPECT_TRUE(Fw("keyboard").LightStreaming()); }},
  };
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualBench bench({c.device});
    HidTransportChannel channel;
    ASSERT_TRUE(Attach(channel, c.device));
    EXPECT_EQ(c.action(channel), c.result);
    EXPECT_EQ(SentRequests(c.device), c.requests);
    if (c.check) c.check(channel);
    EXPECT_FALSE(channel.IsBusy());
    // Each report well formed (a lone end or write is fine here).
    qova::sim::CheckOptions lax;
    lax.requireClosedSessions = false;
    for (const auto& v : qova::sim::CheckTraffic(qova::sim::TrafficLog::Global().Entries(), lax))
      if (v.rule != "bracket" && v.rule != "end-pause") ADD_FAILURE() << v.rule << ": " << v.message;
  }
}

TEST(ChannelWire, BulkWriteCarriesTheAddressHighByteAndPausesOnce) {
  VirtualBench bench({"keyboard"});
  HidTransportChannel channel;
  ASSERT_TRUE(Attach(channel, "keyboard"));
  const Bytes frames = Pattern(70000, 11);
  ASSERT_EQ(channel.SendBegin(), TRANSFER_OK);
  ASSERT_EQ(channel.PrepareBulkWrite(), TRANSFER_OK);
  ASSERT_EQ(channel.WriteBulkData(frames.data(), 70000), TRANSFER_OK);
  ASSERT_EQ(channel.SendEnd(), TRANSFER_OK);
  EXPECT_EQ(BulkTransferCount.load(), 1250);
  EXPECT_EQ(BulkChunkCounter.load(), 1250);
  EXPECT_EQ(Fw("keyboard").Peek(Area::kBulk, 0, 70000), frames);

  const auto sent = Sent("keyboard");
  ASSERT_EQ(sent.size(), 1 + 1 + 1250 + 1u);
  for (std::size_t i = 2; i < 2 + 1250; ++i) {
    const DWORD address = static_cast<DWORD>((i - 2) * 56);
    EXPECT_EQ(sent[i].At(7), address >= 65536 ? 1 : 0) << "chunk at " << address;
    EXPECT_EQ(Decode(sent[i]), (Request{CMD_WRITE_BULK, 56, address}));
  }
  // The pause follows the first chunk only: every later gap stays well
  // below it (a generous bound, the machine may be slow).
  EXPECT_GE(sent[3].timeUs - sent[2].timeUs, 500'000u);
  std::uint64_t longest = 0;
  for (std::size_t i = 4; i < 2 + 1250; ++i) longest = std::max(longest, sent[i].timeUs - sent[i - 1].timeUs);
  EXPECT_LT(longest, 400'000u);
  EXPECT_EQ(CheckLog(), "");
}

// A profile write as the pages do it passes every rule of the protocol.
TEST(ChannelWire, AWriteSequencePassesTheProtocolChecker) {
  VirtualBench bench({"mouse-receiver"});
  HidTransportChannel channel;
  ASSERT_TRUE(Attach(channel, "mouse-receiver"));
  const Bytes block = Pattern(66, 2);
  ASSERT_TRUE(channel.IsWirelessLinkUp());
  ASSERT_EQ(channel.SendBegin(), TRANSFER_OK);
  ASSERT_EQ(channel.WriteMemory(block.data(), 66, 0), TRANSFER_OK);
  ASSERT_EQ(channel.SendEnd(), TRANSFER_OK);
  EXPECT_EQ(CheckLog(), "");
  EXPECT_EQ(Fw("mouse").Peek(Area::kSettings, 0, 66), block);
}

TEST(ChannelWire, LightFrameIsDroppedWhileALongWriteRuns) {
  VirtualBench bench({"keyboard"});
  HidTransportChannel channel;
  ASSERT_TRUE(Attach(channel, "keyboard"));
  // The write's answer is slow; the frame comes while the write waits.
  VirtualDevices::Instance().Get("keyboard").Faults().Add(Fault::Late(400).OnCommand(CMD_WRITE_MEMORY));
  const Bytes block = Pattern(49, 4);
  std::atomic<int> write_result{99};
  std::thread writer([&] { write_result = channel.WriteMemory(block.data(), 49, 0); });
  for (int i = 0; i < 5000 && SentRequests("keyboard").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(channel.IsBusy());
  const Bytes frame = Pattern(366, 1);
  EXPECT_EQ(channel.WriteLightFrame(frame.data(), 366), TRANSFER_OK) << "a dropped frame is no failure";
  writer.join();
  EXPECT_EQ(write_result.load(), TRANSFER_OK);
  EXPECT_EQ(SentRequests("keyboard"), (std::vector<Request>{{CMD_WRITE_MEMORY, 49, 0}}));
  // Once the channel is idle the next frame goes out.
  EXPECT_FALSE(channel.IsBusy());
  EXPECT_EQ(channel.WriteLightFrame(frame.data(), 366), TRANSFER_OK);
  EXPECT_EQ(SentRequests("keyboard").size(), 1u + 7u);
  EXPECT_EQ(Fw("keyboard").Peek(Area::kLightFrame, 0, 366), frame);
}

TEST(ChannelWire, RefusesEverythingWhileNotOpen) {
  VirtualBench bench({"keyboard"});
  HidTransportChannel channel;
  BYTE out[512] = {};
  EXPECT_EQ(channel.SendBegin(), TRANSFER_NO_ANSWER);
  EXPECT_EQ(channel.ReadDeviceInfo(out), TRANSFER_NO_ANSWER);
  EXPECT_EQ(channel.WriteLightFrame(out, 30), TRANSFER_NO_ANSWER);
  EXPECT_EQ(channel.Transfer(out, 64, out, 64, nullptr), TRANSFER_NO_ANSWER);
  EXPECT_TRUE(channel.IsWirelessLinkUp()) << "over the cable even with nothing attached";
  EXPECT_FALSE(channel.IsBusy()) << "a refused transfer leaves the channel idle";
  channel.SetConnectionType(2);
  EXPECT_FALSE(channel.IsWirelessLinkUp());
  EXPECT_TRUE(Sent("keyboard").empty());
}
