#include <gtest/gtest.h>

#include "core/DeviceCatalogue.h"

TEST(DeviceCatalogue, IdentityRowsPairCableAndReceiver) {
  ASSERT_EQ(kDeviceIdentityTableCount, 11);
  for (int i = 0; i < kDeviceIdentityTableCount; ++i) {
    const DeviceIdentity& r = DeviceIdentityTable[i];
    EXPECT_EQ(r.connected, 0) << i;
    EXPECT_TRUE(r.path.IsEmpty()) << i;
    if (!r.linked) continue;
    // The linked row is the same kind of interface of the same device over
    // its other connection, and names this row back.
    ASSERT_LT(r.linkedSlot, kDeviceIdentityTableCount) << i;
    const DeviceIdentity& o = DeviceIdentityTable[r.linkedSlot];
    EXPECT_EQ(o.linkedSlot, i) << i;
    EXPECT_EQ(o.role, r.role) << i;
    EXPECT_EQ(o.collectionNumber, r.collectionNumber) << i;
    EXPECT_NE(o.productId, r.productId) << i;
    EXPECT_NE(o.modelId, r.modelId) << i;
  }
  // Keyboard by cable and through its receiver: distinct slots, models 1 and 9.
  EXPECT_EQ(DeviceIdentityTable[0].productId, 0x5055);
  EXPECT_EQ(DeviceIdentityTable[0].modelId, 1);
  EXPECT_EQ(DeviceIdentityTable[2].productId, 0x5088);
  EXPECT_EQ(DeviceIdentityTable[2].modelId, 9);
  EXPECT_EQ(DeviceIdentityTable[0].linkedSlot, 2);
  EXPECT_EQ(DeviceIdentityTable[2].linkedSlot, 0);
  // The headset: interface 3, no collection number in its path.
  const DeviceIdentity& hs = DeviceIdentityTable[10];
  EXPECT_EQ(hs.vendorId, 0x0C76);
  EXPECT_EQ(hs.productId, 0x1630);
  EXPECT_EQ(hs.interfaceNumber, 3);
  EXPECT_EQ(hs.collectionNumber, 0);
  EXPECT_EQ(hs.role, DEVICE_ROLE_COMMAND);
}

TEST(DeviceCatalogue, FindsRowsByPathNumbersAndCollection) {
  struct Case {
    WORD vid, pid, mi, col, page, usage;
    int row;
  };
  const Case cases[] = {
      {0x320F, 0x5055, 1, 4, 0xFF1C, 0x92, 0}, {0x320F, 0x5055, 1, 3, 0x000C, 0x01, 1},
      {0x320F, 0x221D, 1, 3, 0x000C, 0x01, 7}, {0x320F, 0x1004, 1, 4, 0xFF1C, 0x92, 8},
      {0x0C76, 0x1630, 3, 0, 0x000C, 0x01, 10},
      {0x320F, 0x5055, 1, 4, 0x000C, 0x01, -1},  // right numbers, wrong collection behind them
      {0x320F, 0x5055, 0, 0, 0x0001, 0x06, -1},  // the boot keyboard
      {0x320F, 0x1234, 1, 4, 0xFF1C, 0x92, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindDeviceIdentityRow(c.vid, c.pid, c.mi, c.col, c.page, c.usage), c.row)
        << std::hex << c.pid << " col " << c.col;
  }
  EXPECT_EQ(FindDeviceIdentityRow(0x320F, 0x5055, 1, 4), 0);
  EXPECT_EQ(FindDeviceIdentityRow(0x320F, 0x5055, 1, 2), -1);
}

TEST(DeviceCatalogue, SameIdentityComparesTheInterfaceNotItsBinding) {
  const DeviceIdentity base = DeviceIdentityTable[4];
  struct Case {
    const char* what;
    int word;  // -1: the path
    bool same;
  };
  const Case cases[] = {
      {"vendor", 0, false},     {"product", 1, false},  {"interface", 2, false}, {"collection", 3, false},
      {"model", 4, false},      {"role", 5, false},     {"connected", 6, true},  {"usage page", 7, false},
      {"usage", 8, false},      {"linked", 9, true},    {"linked slot", 10, true}, {"path", -1, true},
  };
  for (const Case& c : cases) {
    DeviceIdentity other = base;
    if (c.word < 0) {
      other.path = L"hid#vid_320f&pid_221c&mi_01&col04#7&1";
    } else {
      other.SetWord(c.word, static_cast<WORD>(other.Word(c.word) + 1));
    }
    EXPECT_EQ(IsSameDeviceIdentity(base, other), c.same) << c.what;
  }
}

TEST(DeviceCatalogue, IdentityIsFullyInitialisedAndCopiesItsPath) {
  DeviceIdentity blank;
  for (int i = 0; i < DeviceIdentity::kWordCount; ++i) EXPECT_EQ(blank.Word(i), 0) << i;
  EXPECT_TRUE(blank.path.IsEmpty());
  EXPECT_EQ(blank.Word(11), 0);
  EXPECT_EQ(blank.Word(-1), 0);

  DeviceIdentity slot = DeviceIdentityTable[1];
  slot.connected = 1;
  slot.path = L"hid#vid_320f&pid_5055&mi_01&col03#a";
  DeviceIdentity copy(slot);
  DeviceIdentity assigned;
  assigned.CopyFrom(slot);
  slot.path = L"changed";
  EXPECT_EQ(copy.path, L"hid#vid_320f&pid_5055&mi_01&col03#a");
  EXPECT_EQ(assigned.path, L"hid#vid_320f&pid_5055&mi_01&col03#a");
  EXPECT_EQ(assigned.connected, 1);
  EXPECT_TRUE(IsSameDeviceIdentity(assigned, DeviceIdentityTable[1]));
}

TEST(DeviceCatalogue, LayoutTablesShareTheirRowOrder) {
  struct Case {
    const wchar_t* kind;
    int lightList, vid, pid, model, leds, keys, modeSwitch;
    const wchar_t* page;
  };
  const Case cases[] = {
      {L"mouse", 1, 0x320F, 0x221C, 2, 15, 11, 1, L"XML/DeviceXml/mousedevice.xml"},
      {L"keyboard", 0, 0x320F, 0x5055, 1, 170, 170, 0, L"XML/DeviceXml/keyboarddevice.xml"},
      {L"MousePad", 2, 0x320F, 0x1004, 3, 15, 0, 0, L"XML/DeviceXml/mousepaddevice.xml"},
      {L"HD", 3, 0x0C76, 0x1630, 7, 13, 0, 0, L"XML/DeviceXml/hs6533device.xml"},
  };
  ASSERT_EQ(kDeviceOptionLayoutTableCount, 4);
  ASSERT_EQ(kDevicePageLayoutTableCount, 4);
  for (int i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    const DeviceOptionLayoutRow& o = DeviceOptionLayoutTable[i];
    const DevicePageLayoutRow& p = DevicePageLayoutTable[i];
    EXPECT_EQ(o.kindName, c.kind);
    EXPECT_EQ(o.optionLayout, L"XML/CustomControlXML/DeviceOption.xml");
    EXPECT_EQ(o.tabHeaderName, L"tab_header_device");
    EXPECT_EQ(o.powerSwitchName, L"device_power_switch");
    EXPECT_EQ(o.lightListIndex, c.lightList) << i;
    EXPECT_EQ(FindDeviceOptionLayoutRow(c.vid, c.pid, c.model, 0), i);
    EXPECT_EQ(p.ledCount, c.leds) << i;
    EXPECT_EQ(p.keyCount, c.keys) << i;
    EXPECT_EQ(p.modeSwitch, c.modeSwitch) << i;
    EXPECT_EQ(p.previewLed, -1) << i;
    EXPECT_EQ(p.pageLayout, c.page);
    EXPECT_EQ(p.lightConfigName, L"velmo_light");
  }
  EXPECT_EQ(FindDeviceOptionLayoutRow(0x320F, 0x221D, 6, 0), -1) << "receiver pages use the cable row";
}

TEST(DeviceCatalogue, UpdateItemsEndWithTheApplication) {
  ASSERT_EQ(kBuiltinDeviceTableCount, 4);
  const wchar_t* models[] = {L"RM52T01A", L"RM52T02A", L"RM52T03A_1", L"ALL"};
  const wchar_t* names[] = {L"MS", L"KB", L"Z88", L"AP"};
  for (int i = 0; i < 4; ++i) {
    const BuiltinDeviceRow& r = BuiltinDeviceTable[i];
    EXPECT_EQ(r.vendor, L"VELMO");
    EXPECT_EQ(r.model, models[i]);
    EXPECT_EQ(r.typeName, names[i]);
    EXPECT_EQ(r.keyNumber, 1);
    EXPECT_EQ(r.version, 0);
    EXPECT_EQ(r.kind != 0, i < 3) << i;
    EXPECT_EQ(r.versionText.IsEmpty(), i < 3) << i;
  }
  EXPECT_EQ(BuiltinDeviceTable[3].versionText, L"V1.0.0.0");
  EXPECT_EQ(BuiltinDeviceTable[3].typeCode, L"QOVA318");
}
