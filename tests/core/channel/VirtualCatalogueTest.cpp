// The virtual devices show the program the interfaces its catalogue looks
// for, the way the main window's discovery finds them.
#include <gtest/gtest.h>

#include <set>

#include "ChannelTestUtil.h"
#include "core/DeviceCatalogue.h"
#include "core/HidDeviceRecord.h"

using namespace channeltest;

TEST(VirtualCatalogue, EveryRowIsFoundOnceAndOpensWithItsCollection) {
  VirtualBench bench(qova::sim::VirtualDevices::Names());
  HidDeviceRecord enumerator;
  enumerator.Init();
  ASSERT_TRUE(enumerator.EnumPaths());
  std::multiset<int> rows;
  int ours = 0;
  while (const wchar_t* path = enumerator.NextPath()) {
    const std::wstring p = path;
    if (p.find(L"qova-sim.") == std::wstring::npos) continue;  // a real device on this machine
    ++ours;
    const int row = FindDeviceIdentityRow(GetVidFromPath(path), GetPidFromPath(path), GetMiFromPath(path),
                                          GetColFromPath(path));
    if (row < 0) continue;  // boot interfaces and the other collections
    HidDeviceRecord probe;
    probe.Init();
    ASSERT_TRUE(probe.Open(path, TRUE, FALSE, TRUE, FALSE)) << qova::WideToUtf8String(p);
    const DeviceIdentity& r = DeviceIdentityTable[row];
    EXPECT_EQ(probe.Caps().UsagePage, r.usagePage) << qova::WideToUtf8String(p);
    EXPECT_EQ(probe.Caps().Usage, r.usage) << qova::WideToUtf8String(p);
    EXPECT_EQ(probe.Attributes().VendorID, r.vendorId);
    EXPECT_EQ(probe.Attributes().ProductID, r.productId);
    if (r.role == DEVICE_ROLE_COMMAND) {
      EXPECT_EQ(probe.Caps().InputReportByteLength, 64) << qova::WideToUtf8String(p);
      EXPECT_EQ(probe.Caps().OutputReportByteLength, 64) << qova::WideToUtf8String(p);
    }
    EXPECT_EQ(r.collectionNumber == 0, p.find(L"&col") == std::wstring::npos) << qova::WideToUtf8String(p);
    rows.insert(row);
    probe.Release();
  }
  enumerator.FreePaths();
  // Keyboard, mouse, their receivers and the pad: interface 0 and four
  // collections of interface 1; the headset: one.
  EXPECT_EQ(ours, 5 * 5 + 1);
  for (int i = 0; i < kDeviceIdentityTableCount; ++i) EXPECT_EQ(rows.count(i), 1u) << "row " << i;
}

TEST(VirtualCatalogue, InputCodesReachAListenerOnTheConsumerCollection) {
  VirtualBench bench({"keyboard", "headset"});
  auto& set = qova::sim::VirtualDevices::Instance();
  struct Case {
    const char* device;
    std::uint16_t code;
  };
  for (const Case& c : {Case{"keyboard", 0x0401}, Case{"keyboard", 0x1103}, Case{"keyboard", 0x0512},
                        Case{"headset", 0x0401}, Case{"headset", 0x0404}}) {
    HidDeviceRecord listener;
    listener.Init();
    const std::wstring path = qova::Utf8ToWideString(set.InputPath(c.device));
    ASSERT_TRUE(listener.Open(path.c_str(), TRUE, TRUE, TRUE, FALSE)) << c.device;
    set.Get(c.device).SendCode(c.code);
    USAGE code = 0;
    ASSERT_TRUE(listener.ReadInputCode(2000, &code)) << c.device;
    EXPECT_EQ(code, c.code) << c.device;
    listener.Release();
  }
}
