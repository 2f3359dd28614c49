#include <gtest/gtest.h>

#include <memory>

#include "SimTestUtil.h"
#include "sim/Firmware.h"
#include "sim/Receiver.h"
#include "sim/WireProtocol.h"

using namespace qova::sim;
using namespace simtest;
namespace w = qova::sim::wire;

namespace {

Answer Ask(Firmware& fw, const Bytes& request) { return fw.HandleCommand(request.data(), request.size()); }

Bytes DataOf(const Answer& a, std::size_t n) { return Bytes(a.begin() + 8, a.begin() + 8 + static_cast<long>(n)); }

}  // namespace

// Each request against a fresh device of its model: the echoed command, the
// status byte, and for reads the first answer bytes.
TEST(Firmware, AnswersRequestsByTheProtocol) {
  struct Case {
    const char* what;
    DeviceModel model;
    Bytes request;
    std::uint8_t echo;
    std::uint8_t status;
    Bytes data;  // expected from byte 8 on
  };
  Bytes bad_sum = Request(w::kBegin);
  bad_sum[1] ^= 1;
  Bytes stray_status = Request(w::kReadMemory, 1, 0);
  stray_status[7] = 1;
  stray_status[1] += 1;  // keep the checksum right: byte 7 counts
  const Case cases[] = {
      {"begin", DeviceModel::kKeyboard, Request(w::kBegin), w::kBegin, w::kStatusOk, {}},
      {"bad checksum", DeviceModel::kKeyboard, bad_sum, w::kBegin, w::kStatusRejected, {}},
      {"begin with a length", DeviceModel::kKeyboard, Request(w::kBegin, 1), w::kBegin, w::kStatusRejected, {}},
      {"length above 56", DeviceModel::kKeyboard, Request(w::kReadMemory, 57, 0), w::kReadMemory,
       w::kStatusRejected, {}},
      {"byte 7 set outside a bulk write", DeviceModel::kKeyboard, stray_status, w::kReadMemory,
       w::kStatusRejected, {}},
      {"keyboard information", DeviceModel::kKeyboard, Request(w::kReadInfo, 42, 0), w::kReadInfo, w::kStatusOk,
       {0x01, 0x05, 0x01, 5, 0, 122, 32}},
      {"information past its end", DeviceModel::kKeyboard, Request(w::kReadInfo, 8, 40), w::kReadInfo,
       w::kStatusOutOfRange, {}},
      {"keyboard frame capacity", DeviceModel::kKeyboard, Request(w::kReadInfo, 1, 35), w::kReadInfo,
       w::kStatusOk, {0xA8}},
      {"mouse DPI figures", DeviceModel::kMouse, Request(w::kReadInfo, 7, 9), w::kReadInfo, w::kStatusOk,
       {0x95, 0x33, 50, 0x07, 0x02, 50, 0}},
      {"pad LED count", DeviceModel::kMousePad, Request(w::kReadInfo, 1, 5), w::kReadInfo, w::kStatusOk, {15}},
      {"active profile", DeviceModel::kHeadset, Request(w::kReadMemory, 1, 0), w::kReadMemory, w::kStatusOk, {0}},
      {"keyboard key slots", DeviceModel::kKeyboard, Request(w::kReadKeys, 6, 0), w::kReadKeys, w::kStatusOk,
       {0x20, 0x00, 0x29, 0x20, 0x00, 0x3A}},
      {"mouse buttons", DeviceModel::kMouse, Request(w::kReadKeys, 6, 0), w::kReadKeys, w::kStatusOk,
       {0x10, 0x01, 0x00, 0x10, 0x02, 0x00}},
      {"power report", DeviceModel::kKeyboard, Request(w::kReadStatus, 6, 0), w::kReadStatus, w::kStatusOk,
       {85, 2, 0, 0, 0, 0}},
      {"link query over the cable", DeviceModel::kMouse, Request(w::kLinkQuery), w::kLinkQuery, w::kStatusOk,
       {0xFF}},
      {"bulk write on a mouse", DeviceModel::kMouse, Request(w::kWriteBulk, 4, 0, {1, 2, 3, 4}), w::kWriteBulk,
       w::kStatusRejected, {}},
      {"shooting data on a keyboard", DeviceModel::kKeyboard, Request(w::kWriteShoot, 4, 0, {1, 2, 3, 4}),
       w::kWriteShoot, w::kStatusRejected, {}},
      {"key colours past the banks", DeviceModel::kKeyboard, Request(w::kWriteColors, 8, 2044, Bytes(8, 1)),
       w::kWriteColors, w::kStatusOutOfRange, {}},
      {"settings past the end", DeviceModel::kMouse, Request(w::kWriteMemory, 2, 1023, {1, 2}), w::kWriteMemory,
       w::kStatusOutOfRange, {}},
      {"screen frame above 64 KB", DeviceModel::kKeyboard, Request(w::kWriteBulk, 2, 0x012345, {9, 9}),
       w::kWriteBulk, w::kStatusOk, {}},
  };
  for (const Case& c : cases) {
    Firmware fw(c.model);
    Answer a = Ask(fw, c.request);
    ASSERT_EQ(a.size(), 64u) << c.what;
    EXPECT_EQ(a[0], w::kCommandReportId) << c.what;
    EXPECT_EQ(a[3], c.echo) << c.what;
    EXPECT_EQ(a[7], c.status) << c.what;
    EXPECT_EQ(w::Sum(a.data()), a[1] | (a[2] << 8)) << c.what << ": the device signs its answers";
    if (!c.data.empty()) {
      EXPECT_EQ(DataOf(a, c.data.size()), c.data) << c.what;
    }
  }
}

TEST(Firmware, IgnoresReportsThatAreNotCommands) {
  Firmware fw(DeviceModel::kKeyboard);
  Bytes wrong_id = Request(w::kBegin);
  wrong_id[0] = 0x03;
  Bytes short_report = Request(w::kBegin);
  short_report.resize(63);
  EXPECT_TRUE(Ask(fw, wrong_id).empty());
  EXPECT_TRUE(Ask(fw, short_report).empty());
  EXPECT_EQ(fw.Stats().requests, 0);
}

TEST(Firmware, StoresWritesWhereTheyAreAddressed) {
  Firmware fw(DeviceModel::kKeyboard);
  const Bytes block = Filled(49, 0x30);
  // A profile block in chunks as a cable would carry it.
  EXPECT_EQ(Ask(fw, Request(w::kWriteMemory, 24, 100, Bytes(block.begin(), block.begin() + 24)))[7], 0);
  EXPECT_EQ(Ask(fw, Request(w::kWriteMemory, 25, 124, Bytes(block.begin() + 24, block.end())))[7], 0);
  EXPECT_EQ(fw.Peek(Area::kSettings, 100, 49), block);
  Answer back = Ask(fw, Request(w::kReadMemory, 49, 100));
  EXPECT_EQ(DataOf(back, 49), block);

  // A refused write leaves the memory as it was.
  Bytes before = fw.Peek(Area::kSettings, 1000, 24);
  EXPECT_EQ(Ask(fw, Request(w::kWriteMemory, 30, 1000, Bytes(30, 0xEE)))[7], w::kStatusOutOfRange);
  EXPECT_EQ(fw.Peek(Area::kSettings, 1000, 24), before);

  // The bulk area takes 24-bit addresses from bytes 5 to 7.
  EXPECT_EQ(Ask(fw, Request(w::kWriteBulk, 3, 0x010002, {7, 8, 9}))[7], 0);
  EXPECT_EQ(fw.Peek(Area::kBulk, 0x010002, 3), (Bytes{7, 8, 9}));
  EXPECT_EQ(fw.Peek(Area::kBulk, 0x0002, 3), Bytes(3, 0));
  // Preparing erases it.
  Ask(fw, Request(w::kBulkPrepare));
  EXPECT_TRUE(fw.BulkPrepared());
  EXPECT_EQ(fw.Peek(Area::kBulk, 0x010002, 3), Bytes(3, 0));
}

TEST(Firmware, KeyReadsGiveTheFactoryLayoutWhateverWasAssigned) {
  Firmware fw(DeviceModel::kKeyboard);
  const Bytes factory = fw.Peek(Area::kKeyCodes, 0, 6);
  Ask(fw, Request(w::kWriteKeys, 6, 0, {0x20, 0, 0x04, 0x20, 0, 0x05}));
  Ask(fw, Request(w::kWriteFnKeys, 3, 0, {0x30, 0xCD, 0x00}));
  EXPECT_EQ(DataOf(Ask(fw, Request(w::kReadKeys, 6, 0)), 6), factory);
  EXPECT_EQ(fw.Peek(Area::kKeyAssign, 0, 6), (Bytes{0x20, 0, 0x04, 0x20, 0, 0x05}));
  EXPECT_EQ(fw.Peek(Area::kFnAssign, 0, 3), (Bytes{0x30, 0xCD, 0x00}));
  // Every key slot has its own LED.
  Bytes leds = DataOf(Ask(fw, Request(w::kReadKeyLeds, 56, 0)), 56);
  Bytes more = DataOf(Ask(fw, Request(w::kReadKeyLeds, 56, 56)), 56);
  leds.insert(leds.end(), more.begin(), more.end());
  Bytes last = DataOf(Ask(fw, Request(w::kReadKeyLeds, 10, 112)), 10);
  leds.insert(leds.end(), last.begin(), last.end());
  std::vector<bool> seen(122, false);
  for (std::uint8_t n : leds) {
    ASSERT_LT(n, 122);
    EXPECT_FALSE(seen[n]) << "LED " << int(n) << " twice";
    seen[n] = true;
  }
}

TEST(Firmware, TracksTheBeginEndBracket) {
  Firmware fw(DeviceModel::kMouse);
  Ask(fw, Request(w::kBegin));
  Ask(fw, Request(w::kBegin));
  EXPECT_EQ(fw.SessionDepth(), 2);
  Ask(fw, Request(w::kEnd));
  Ask(fw, Request(w::kEnd));
  Ask(fw, Request(w::kEnd));  // a stray end does not go below zero
  EXPECT_EQ(fw.SessionDepth(), 0);
  EXPECT_EQ(fw.Stats().begins, 2);
  EXPECT_EQ(fw.Stats().ends, 3);
}

TEST(Firmware, ProfileBlocksSitAtEachModelsAddresses) {
  struct Case {
    DeviceModel model;
    std::size_t profile2;
  };
  for (const Case& c : {Case{DeviceModel::kKeyboard, 100}, Case{DeviceModel::kMouse, 256},
                        Case{DeviceModel::kMousePad, 100}, Case{DeviceModel::kHeadset, 100}}) {
    Firmware fw(c.model);
    EXPECT_EQ(fw.ProfileBlockAddress(2), c.profile2) << ModelName(c.model);
    EXPECT_EQ(fw.Peek(Area::kSettings, c.profile2, 1), Bytes{2}) << ModelName(c.model) << ": byte 0 is the slot";
  }
}

TEST(Firmware, ChangesMadeOnTheDeviceFollowInMemoryAndCode) {
  Firmware mouse(DeviceModel::kMouse);
  EXPECT_EQ(mouse.ChangeProfileOnDevice(3), 0x1003);
  EXPECT_EQ(mouse.ActiveProfile(), 3);
  EXPECT_EQ(mouse.ChangeStageOnDevice(2), 0x1123);
  EXPECT_EQ(mouse.Peek(Area::kSettings, 3 * 128 + 12, 1), Bytes{2});

  Firmware keyboard(DeviceModel::kKeyboard);
  keyboard.ChangeProfileOnDevice(1);
  EXPECT_EQ(keyboard.ChangeStageOnDevice(4), 0x1141);
  EXPECT_EQ(keyboard.Peek(Area::kSettings, 50 + 17, 1), Bytes{4});
}

TEST(Firmware, HeadsetTakesItsLedReports) {
  Firmware fw(DeviceModel::kHeadset);
  auto led = [](std::uint8_t target, std::uint8_t block, std::uint8_t base) {
    Bytes r(17, 0);
    r[0] = 0xFF;
    r[1] = target;
    r[2] = block;
    for (int i = 0; i < 7; ++i) r[4 + i] = static_cast<std::uint8_t>(base + i);
    return r;
  };
  const std::uint8_t blocks[] = {0xAA, 0xAD, 0xAB, 0xAE, 0xAC, 0xAF};
  for (std::uint8_t target : {std::uint8_t{0x22}, std::uint8_t{0x44}})
    for (int b = 0; b < 6; ++b) {
      Bytes r = led(target, blocks[b], static_cast<std::uint8_t>(b * 16 + (target == 0x44 ? 100 : 0)));
      EXPECT_TRUE(fw.HandleLedReport(r.data(), r.size()));
    }
  Firmware::LedFrame a = fw.HeadsetLeds(0x22);
  EXPECT_EQ(a[0][0], 0);    // red of LED 0: block 0xAA, value 0
  EXPECT_EQ(a[6][0], 6);
  EXPECT_EQ(a[7][0], 16);   // red of LED 7: block 0xAD
  EXPECT_EQ(a[12][2], 85);  // blue of LED 12: block 0xAF, value 80 + 5
  EXPECT_EQ(a[3][1], 35);   // green of LED 3: block 0xAB
  EXPECT_EQ(fw.HeadsetLeds(0x44)[0][0], 100);
  EXPECT_EQ(fw.Stats().ledReports, 12);

  Bytes wrong_target = led(0x33, 0xAA, 0);
  Bytes wrong_block = led(0x22, 0xB0, 0);
  EXPECT_FALSE(fw.HandleLedReport(wrong_target.data(), wrong_target.size()));
  EXPECT_FALSE(fw.HandleLedReport(wrong_block.data(), 17));
  EXPECT_FALSE(fw.HandleLedReport(wrong_block.data(), 16));
  Firmware keyboard(DeviceModel::kKeyboard);
  Bytes r = led(0x22, 0xAA, 0);
  EXPECT_FALSE(keyboard.HandleLedReport(r.data(), r.size()));
}

TEST(Receiver, ForwardsWhileLinkedAndStandsInWhileNot) {
  auto fw = std::make_shared<Firmware>(DeviceModel::kKeyboard);
  Receiver rx(fw);
  const Bytes read_info = Request(w::kReadInfo, 24, 0);
  const Bytes link = Request(w::kLinkQuery);

  Answer a = rx.HandleCommand(read_info.data(), read_info.size());
  EXPECT_EQ(a[3], w::kReadInfo);
  EXPECT_EQ(a[8], 0x01);
  a = rx.HandleCommand(link.data(), link.size());
  EXPECT_EQ(a[3], 0xAA);
  EXPECT_EQ(a[8], 0xFF);

  rx.SetLinked(false);
  const int before = fw->Stats().requests;
  a = rx.HandleCommand(read_info.data(), read_info.size());
  EXPECT_EQ(a[3], 0xAA) << "the receiver's own report instead of the echo";
  EXPECT_EQ(a[8], 0x00);
  a = rx.HandleCommand(link.data(), link.size());
  EXPECT_EQ(a[3], 0xAA);
  EXPECT_EQ(a[8], 0x00);
  EXPECT_EQ(fw->Stats().requests, before) << "nothing reached the device";

  rx.SetLinked(true);
  a = rx.HandleCommand(read_info.data(), read_info.size());
  EXPECT_EQ(a[3], w::kReadInfo);
}
