#include <gtest/gtest.h>

#include "shell/DeviceSlots.h"

namespace qova::shell {
namespace {

TEST(DeviceSlots, EverySlotMapsToTheRowItsPageIsKnownBy) {
  const DeviceSlotList slots = MakeDeviceSlots();
  ASSERT_EQ(slots.size(), static_cast<std::size_t>(kDeviceIdentityTableCount));
  const int canonical[kDeviceIdentityTableCount] = {0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 10};
  for (int i = 0; i < kDeviceIdentityTableCount; ++i) {
    SCOPED_TRACE(i);
    DeviceIdentity id = CanonicalIdentity(slots, i);
    EXPECT_TRUE(IsSameDeviceIdentity(id, DeviceIdentityTable[canonical[i]]));
  }
  EXPECT_EQ(CanonicalIdentity(slots, -1).vendorId, 0);
  EXPECT_EQ(CanonicalIdentity(slots, kDeviceIdentityTableCount).vendorId, 0);
}

TEST(DeviceSlots, LookupsScanTheTablesInRowOrder) {
  struct Case {
    WORD vid, pid, model, sub;
    int row;
  } cases[] = {
      {QOVA_VENDOR_ID, KEYBOARD_PRODUCT_ID, DEVICE_KIND_KEYBOARD, 0, 0},
      {QOVA_VENDOR_ID, KEYBOARD_PRODUCT_ID, DEVICE_KIND_KEYBOARD, 0xFF, 1},
      {QOVA_VENDOR_ID, MOUSE_RECEIVER_PRODUCT_ID, DEVICE_KIND_MOUSE_RECEIVER, 0, 6},
      {HEADSET_VENDOR_ID, HEADSET_PRODUCT_ID, DEVICE_KIND_HEADSET, 0, 10},
      {QOVA_VENDOR_ID, MOUSE_PRODUCT_ID, DEVICE_KIND_KEYBOARD, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindIdentityRow(c.vid, c.pid, c.model, c.sub), c.row);
  EXPECT_EQ(FindOptionLayoutRow(QOVA_VENDOR_ID, MOUSE_PRODUCT_ID, DEVICE_KIND_MOUSE, 0), 0);
  EXPECT_EQ(FindOptionLayoutRow(QOVA_VENDOR_ID, KEYBOARD_PRODUCT_ID, DEVICE_KIND_KEYBOARD, 0), 1);
  EXPECT_EQ(FindOptionLayoutRow(QOVA_VENDOR_ID, MOUSE_PRODUCT_ID, DEVICE_KIND_MOUSE, 1), -1);
}

TEST(DeviceSlots, WantedClaimedAndPartners) {
  DeviceSlotList slots = MakeDeviceSlots();
  DeviceIdentity mouse = DeviceIdentityTable[4];
  mouse.path = L"hid#vid_320f&pid_221c&mi_01&col04#a";
  EXPECT_TRUE(IsWantedInterface(slots, mouse));
  DeviceIdentity wrongUsage = mouse;
  wrongUsage.usage = 0x06;
  int index = -1;
  EXPECT_FALSE(ClaimDeviceSlot(slots, wrongUsage, &index));
  ASSERT_TRUE(ClaimDeviceSlot(slots, mouse, &index));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(slots[4].connected, 1);
  EXPECT_FALSE(IsWantedInterface(slots, mouse));  // its only slot is taken
  EXPECT_FALSE(ClaimDeviceSlot(slots, mouse, &index));
  EXPECT_FALSE(AreAllSlotsConnected(slots));

  // The receiver's vendor slot 6 and the cable's 4 name each other.
  EXPECT_TRUE(IsLinkedPartnerConnected(slots, 6));
  EXPECT_FALSE(IsLinkedPartnerConnected(slots, 4));
  EXPECT_FALSE(IsLinkedPartnerConnected(slots, 8));  // the pad has no partner
  EXPECT_FALSE(IsLinkedPartnerConnected(slots, 42));
  ReleaseDeviceSlot(slots, 4);
  EXPECT_TRUE(IsSlotFree(slots[4]));
  EXPECT_FALSE(IsLinkedPartnerConnected(slots, 6));

  DeviceIdentity foreign = mouse;
  foreign.productId = 0x1234;
  EXPECT_FALSE(IsWantedInterface(slots, foreign));
}

}  // namespace
}  // namespace qova::shell
