// Devices that fail in the middle of a sequence, answer late or with
// something else, and threads that share one channel.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ChannelTestUtil.h"
#include "platform/base/DebugLog.h"
#include "sim/Firmware.h"

using namespace channeltest;
using qova::sim::Area;
using qova::sim::Fault;
using qova::sim::VirtualDevices;

// A 200-byte write is four chunks over the cable; the third one fails. The
// sequence stops there with the fault's code; what went before stays written.
TEST(ChannelFaults, SequenceStopsAtTheFailingChunk) {
  struct Case {
    const char* what;
    Fault fault;
    int result;
    std::size_t sent;     // requests the device received
    std::size_t written;  // bytes that reached memory
  };
  const Case cases[] = {
      {"status 0xFF", Fault::Status(0xFF, 1, 2), TRANSFER_STATUS_FF, 3, 112},
      {"status 0xFE", Fault::Status(0xFE, 1, 2), TRANSFER_STATUS_FE, 3, 112},
      {"no answer", Fault::Silence(1, 2), TRANSFER_NO_ANSWER, 3, 112},
      {"unplugged", Fault::Unplug(2), TRANSFER_NO_ANSWER, 2, 112},
  };
  const Bytes data = Pattern(200, 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualBench bench({"mousepad"});
    HidTransportChannel channel;
    ASSERT_TRUE(Attach(channel, "mousepad"));
    Dev("mousepad").Faults().Add(c.fault);
    const Bytes before = Fw("mousepad").Peek(Area::kSettings, 300, 200);
    EXPECT_EQ(channel.WriteMemory(data.data(), 200, 300), c.result);
    EXPECT_EQ(SentRequests("mousepad").size(), c.sent);
    Bytes expect = before;
    std::copy(data.begin(), data.begin() + static_cast<long>(c.written), expect.begin());
    EXPECT_EQ(Fw("mousepad").Peek(Area::kSettings, 300, 200), expect);
    EXPECT_FALSE(channel.IsBusy());
  }
}

TEST(ChannelFaults, AWriteToAnUnpluggedDeviceFails) {
  VirtualBench bench({"headset"});
  HidTransportChannel channel;
  ASSERT_TRUE(Attach(channel, "headset"));
  ASSERT_EQ(channel.SendBegin(), TRANSFER_OK);
  VirtualDevices::Instance().Unplug("headset");
  EXPECT_EQ(channel.SendEnd(), TRANSFER_WRITE_FAILED);
  EXPECT_FALSE(channel.IsBusy());
}

// Chunks the device answered count for the upload's progress, those it did
// not answer do not.
TEST(ChannelFaults, BulkProgressCountsAnsweredChunksOnly) {
  struct Case {
    const char* what;
    Fault fault;
    int result;
    int counted;
  };
  const Case cases[] = {
      {"third chunk silent", Fault::Silence(1, 2), TRANSFER_NO_ANSWER, 2},
      {"third chunk refused", Fault::Status(0xFE, 1, 2), TRANSFER_STATUS_FE, 3},
  };
  const Bytes data = Pattern(56 * 5, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualBench bench({"keyboard"});
    HidTransportChannel channel;
    ASSERT_TRUE(Attach(channel, "keyboard"));
    Dev("keyboard").Faults().Add(Fault(c.fault).OnCommand(CMD_WRITE_BULK));
    EXPECT_EQ(channel.WriteBulkData(data.data(), static_cast<DWORD>(data.size())), c.result);
    EXPECT_EQ(BulkTransferCount.load(), c.counted);
  }
}

// An answer that comes after its exchange gave up is not taken for the
// next request's answer.
TEST(ChannelFaults, ALateAnswerIsNotTakenForTheNextOne) {
  VirtualBench bench({"mouse"});
  HidTransportChannel channel;
  ASSERT_TRUE(Attach(channel, "mouse"));
  Fw("mouse").Poke(Area::kSettings, 600, {0x11, 0x22});
  Dev("mouse").Faults().Add(Fault::Late(1300));
  BYTE out = 0;
  EXPECT_EQ(channel.ReadMemory(&out, 1, 600), TRANSFER_NO_ANSWER);  // gives up after 1000 ms
  for (int i = 0; i < 5000 && Dev("mouse").PendingDeliveries() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(channel.ReadMemory(&out, 1, 601), TRANSFER_OK);
  EXPECT_EQ(out, 0x22) << "the answer to this request, not the late one";
}

// Reports that do not echo the command (here input codes of the headset's
// one collection) are never passed off as the answer.
TEST(ChannelFaults, NoEchoMeansNoAnswer) {
  VirtualBench bench({"headset"});
  HidTransportChannel channel;
  ASSERT_TRUE(Attach(channel, "headset"));
  Dev("headset").Faults().Add(Fault::Silence(1));
  const Bytes code = {0x01, 0x01, 0x04};
  Dev("headset").SendInput(3, code, 300);
  Dev("headset").SendInput(3, code, 300);
  BYTE out[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(channel.ReadStatus(out, 6, 0), TRANSFER_NO_ANSWER);
  EXPECT_EQ(out[0], 0xEE) << "nothing copied from a stray report";
  // With one stray report in front, the real answer is still found.
  const Bytes stray = {0x01, 0x04, 0x04};
  Dev("headset").Faults().Add(Fault::Late(300));
  Dev("headset").SendInput(3, stray, 150);
  EXPECT_EQ(channel.ReadStatus(out, 6, 0), TRANSFER_OK);
  EXPECT_EQ(out[0], 100);
}

// What the channel takes for the answer: a full report that echoes the
// command, whatever its checksum, length and address say; through the
// receiver also the receiver's own 0xAA. Anything else is passed over
// within the read time-out, however many such reports come first.
TEST(ChannelFaults, OnlyAFullEchoIsAnAnswer) {
  struct Case {
    const char* what;
    const char* device;
    Fault fault;
    int result;
  };
  const Case cases[] = {
      {"a 12-byte answer", "mouse", Fault::Short(12), TRANSFER_NO_ANSWER},
      {"an answer one byte short", "mouse", Fault::Short(63), TRANSFER_NO_ANSWER},
      {"another command byte", "mouse", Fault::Corrupt(3, 0x01), TRANSFER_NO_ANSWER},
      {"a bad checksum", "mouse", Fault::Corrupt(1, 0xFF), TRANSFER_OK},
      {"another length", "mouse", Fault::Corrupt(4, 0x3C), TRANSFER_OK},
      {"another address", "mouse", Fault::Corrupt(5, 0x55), TRANSFER_OK},
      {"five stray reports first", "mouse", Fault::Strays(5), TRANSFER_OK},
      {"twenty stray reports first", "mouse", Fault::Strays(20), TRANSFER_OK},
      {"five stray reports first, receiver", "mouse-receiver", Fault::Strays(5), TRANSFER_OK},
      {"the receiver's 0xAA", "mouse-receiver", Fault::Corrupt(3, CMD_READ_MEMORY ^ RECEIVER_UNREACHABLE),
       TRANSFER_RECEIVER_ANSWERED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualBench bench({c.device});
    HidTransportChannel channel;
    ASSERT_TRUE(Attach(channel, c.device));
    Fw(c.device).Poke(Area::kSettings, 600, {0x11, 0x22, 0x33});
    Dev(c.device).Faults().Add(Fault(c.fault).OnCommand(CMD_READ_MEMORY));
    BYTE out[3] = {0xEE, 0xEE, 0xEE};
    EXPECT_EQ(channel.ReadMemory(out, 3, 600), c.result);
    const Bytes expect = c.result == TRANSFER_OK ? Bytes{0x11, 0x22, 0x33} : Bytes{0xEE, 0xEE, 0xEE};
    EXPECT_EQ(Bytes(out, out + 3), expect) << "nothing copied from what is no answer";
    EXPECT_EQ(SentRequests(c.device).size(), 1u);
    // On the wire back: the strays, then the answer as the fault left it.
    std::vector<qova::sim::TrafficEntry> back;
    for (const auto& e : qova::sim::TrafficLog::Global().Entries(c.device))
      if (!e.IsOut()) back.push_back(e);
    ASSERT_EQ(back.size(), 1u + static_cast<std::size_t>(c.fault.strays));
    EXPECT_EQ(back.back().bytes.size(), c.fault.kind == Fault::kShort ? c.fault.length : 64u);
    EXPECT_EQ(back.back().At(3), CMD_READ_MEMORY ^ (c.fault.offset == 3 ? c.fault.mask : 0));
    // The next exchange is not confused by what came before.
    EXPECT_EQ(channel.ReadMemory(out, 2, 601), TRANSFER_OK);
    EXPECT_EQ(out[0], 0x22);
  }
}

// Two threads exchanging on one channel at once (and a light thread beside
// them) each get their own answers.
TEST(ChannelFaults, ThreadsSharingAChannelKeepTheirAnswers) {
  VirtualBench bench({"keyboard"});
  HidTransportChannel channel;
  ASSERT_TRUE(Attach(channel, "keyboard"));
  const Bytes a = Pattern(49, 0x10);
  const Bytes b = Pattern(49, 0x80);
  Fw("keyboard").Poke(Area::kSettings, 100, a);
  Fw("keyboard").Poke(Area::kSettings, 150, b);
  std::atomic<int> wrong{0}, failed{0};
  std::atomic<bool> stop{false};
  auto reader = [&](int base, const Bytes& expect) {
    for (int i = 0; i < 1500; ++i) {
      BYTE out[49] = {};
      const int r = channel.ReadMemory(out, 49, base);
      if (r != TRANSFER_OK) ++failed;
      else if (Bytes(out, out + 49) != expect) ++wrong;
    }
  };
  std::thread light([&] {
    const Bytes frame = Pattern(366, 3);
    while (!stop) {
      if (channel.WriteLightFrame(frame.data(), 366) != TRANSFER_OK) ++failed;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  std::thread t1(reader, 100, a);
  std::thread t2(reader, 150, b);
  BYTE info[42];
  for (int i = 0; i < 500; ++i) {
    if (channel.ReadDeviceInfo(info) != TRANSFER_OK) ++failed;
    else if (info[35] != 0xA8) ++wrong;
  }
  t1.join();
  t2.join();
  stop = true;
  light.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(Fw("keyboard").Stats().rejected, 0);
  qova::sim::CheckOptions lax;
  lax.requireClosedSessions = false;
  EXPECT_EQ(CheckLog(lax), "");
}

TEST(ChannelLog, WritesEachReportInTheChannelsLayout) {
  VirtualBench bench({"mousepad"});
  HidTransportChannel channel;
  ASSERT_TRUE(Attach(channel, "mousepad"));
  std::vector<std::string> texts;
  std::mutex m;
  qova::SetDebugSink([&](const std::string& s) {
    std::lock_guard<std::mutex> lock(m);
    texts.push_back(s);
  });
  channel.SendBegin();
  const Bytes frame = Pattern(45, 1);
  channel.WriteLightFrame(frame.data(), 45);  // quiet: not logged
  qova::SetDebugSink(nullptr);
  ASSERT_EQ(texts.size(), 2u);
  const std::string zeros8 = "00 00 00 00   00 00 00 00";
  EXPECT_EQ(texts[0],
            "命令\n04 01 00 01   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  "
            "00 00 00 00\n00 00 00 00   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  "
            "00 00 00 00  00 00 00 00\n");
  EXPECT_EQ(texts[1].rfind("返回\n04 ", 0), 0u) << texts[1];
  EXPECT_NE(texts[1].find(" 01   00 "), std::string::npos) << "the echo of the begin command";
}
