#include "core/DeviceCatalogue.h"

WORD DeviceIdentity::Word(int index) const {
  switch (index) {
    case 0: return vendorId;
    case 1: return productId;
    case 2: return interfaceNumber;
    case 3: return collectionNumber;
    case 4: return modelId;
    case 5: return role;
    case 6: return connected;
    case 7: return usagePage;
    case 8: return usage;
    case 9: return linked;
    case 10: return linkedSlot;
    default: return 0;
  }
}

void DeviceIdentity::SetWord(int index, WORD value) {
  switch (index) {
    case 0: vendorId = value; break;
    case 1: productId = value; break;
    case 2: interfaceNumber = value; break;
    case 3: collectionNumber = value; break;
    case 4: modelId = value; break;
    case 5: role = value; break;
    case 6: connected = value; break;
    case 7: usagePage = value; break;
    case 8: usage = value; break;
    case 9: linked = value; break;
    case 10: linkedSlot = value; break;
    default: break;
  }
}

bool IsSameDeviceIdentity(const DeviceIdentity& a, const DeviceIdentity& b) {
  return a.vendorId == b.vendorId && a.productId == b.productId && a.interfaceNumber == b.interfaceNumber &&
         a.collectionNumber == b.collectionNumber && a.modelId == b.modelId && a.role == b.role &&
         a.usagePage == b.usagePage && a.usage == b.usage;
}

// Keyboard and mouse appear once per product id (cable and receiver); the two
// command rows of a device name each other, as do its two input rows.
const DeviceIdentity DeviceIdentityTable[kDeviceIdentityTableCount] = {
    {QOVA_VENDOR_ID, KEYBOARD_PRODUCT_ID, 1, 4, DEVICE_KIND_KEYBOARD, DEVICE_ROLE_COMMAND, 0, 0xFF1C, 0x92, 1, 2},
    {QOVA_VENDOR_ID, KEYBOARD_PRODUCT_ID, 1, 3, DEVICE_KIND_KEYBOARD, DEVICE_ROLE_INPUT, 0, 0x000C, 0x01, 1, 3},
    {QOVA_VENDOR_ID, KEYBOARD_RECEIVER_PRODUCT_ID, 1, 4, DEVICE_KIND_KEYBOARD_RECEIVER, DEVICE_ROLE_COMMAND, 0, 0xFF1C, 0x92, 1, 0},
    {QOVA_VENDOR_ID, KEYBOARD_RECEIVER_PRODUCT_ID, 1, 3, DEVICE_KIND_KEYBOARD_RECEIVER, DEVICE_ROLE_INPUT, 0, 0x000C, 0x01, 1, 1},
    {QOVA_VENDOR_ID, MOUSE_PRODUCT_ID, 1, 4, DEVICE_KIND_MOUSE, DEVICE_ROLE_COMMAND, 0, 0xFF1C, 0x92, 1, 6},
    {QOVA_VENDOR_ID, MOUSE_PRODUCT_ID, 1, 3, DEVICE_KIND_MOUSE, DEVICE_ROLE_INPUT, 0, 0x000C, 0x01, 1, 7},
    {QOVA_VENDOR_ID, MOUSE_RECEIVER_PRODUCT_ID, 1, 4, DEVICE_KIND_MOUSE_RECEIVER, DEVICE_ROLE_COMMAND, 0, 0xFF1C, 0x92, 1, 4},
    {QOVA_VENDOR_ID, MOUSE_RECEIVER_PRODUCT_ID, 1, 3, DEVICE_KIND_MOUSE_RECEIVER, DEVICE_ROLE_INPUT, 0, 0x000C, 0x01, 1, 5},
    {QOVA_VENDOR_ID, MOUSEPAD_PRODUCT_ID, 1, 4, DEVICE_KIND_MOUSEPAD, DEVICE_ROLE_COMMAND, 0, 0xFF1C, 0x92, 0, 0},
    {QOVA_VENDOR_ID, MOUSEPAD_PRODUCT_ID, 1, 3, DEVICE_KIND_MOUSEPAD, DEVICE_ROLE_INPUT, 0, 0x000C, 0x01, 0, 0},
    // The headset has one interface with one collection; it carries the commands.
    {HEADSET_VENDOR_ID, HEADSET_PRODUCT_ID, 3, 0, DEVICE_KIND_HEADSET, DEVICE_ROLE_COMMAND, 0, 0x000C, 0x01, 0, 0},
};

int FindDeviceIdentityRow(WORD vendor_id, WORD product_id, WORD interface_number, WORD collection_number) {
  for (int i = 0; i < kDeviceIdentityTableCount; ++i) {
    const DeviceIdentity& r = DeviceIdentityTable[i];
    if (r.vendorId == vendor_id && r.productId == product_id && r.interfaceNumber == interface_number &&
        r.collectionNumber == collection_number)
      return i;
  }
  return -1;
}

int FindDeviceIdentityRow(WORD vendor_id, WORD product_id, WORD interface_number, WORD collection_number,
                          WORD usage_page, WORD usage) {
  for (int i = 0; i < kDeviceIdentityTableCount; ++i) {
    const DeviceIdentity& r = DeviceIdentityTable[i];
    if (r.vendorId == vendor_id && r.productId == product_id && r.interfaceNumber == interface_number &&
        r.collectionNumber == collection_number && r.usagePage == usage_page && r.usage == usage)
      return i;
  }
  return -1;
}

namespace {
constexpr const wchar_t* kOptionLayout = L"XML/CustomControlXML/DeviceOption.xml";
constexpr const wchar_t* kTabHeader = L"tab_header_device";
constexpr const wchar_t* kPowerSwitch = L"device_power_switch";
}  // namespace

const DeviceOptionLayoutRow DeviceOptionLayoutTable[kDeviceOptionLayoutTableCount] = {
    {kOptionLayout, kTabHeader, kPowerSwitch, L"mouse", 1, QOVA_VENDOR_ID, MOUSE_PRODUCT_ID, DEVICE_KIND_MOUSE, 0},
    {kOptionLayout, kTabHeader, kPowerSwitch, L"keyboard", 0, QOVA_VENDOR_ID, KEYBOARD_PRODUCT_ID, DEVICE_KIND_KEYBOARD, 0},
    {kOptionLayout, kTabHeader, kPowerSwitch, L"MousePad", 2, QOVA_VENDOR_ID, MOUSEPAD_PRODUCT_ID, DEVICE_KIND_MOUSEPAD, 0},
    {kOptionLayout, kTabHeader, kPowerSwitch, L"HD", 3, HEADSET_VENDOR_ID, HEADSET_PRODUCT_ID, DEVICE_KIND_HEADSET, 0},
};

int FindDeviceOptionLayoutRow(int vendor_id, int product_id, int model_id, int role) {
  for (int i = 0; i < kDeviceOptionLayoutTableCount; ++i) {
    const DeviceOptionLayoutRow& r = DeviceOptionLayoutTable[i];
    if (r.vendorId == vendor_id && r.productId == product_id && r.modelId == model_id && r.role == role) return i;
  }
  return -1;
}

const DevicePageLayoutRow DevicePageLayoutTable[kDevicePageLayoutTableCount] = {
    {15, 11, 1, -1, L"XML/DeviceXml/mousedevice.xml", L"velmo_light"},
    {170, 170, 0, -1, L"XML/DeviceXml/keyboarddevice.xml", L"velmo_light"},
    {15, 0, 0, -1, L"XML/DeviceXml/mousepaddevice.xml", L"velmo_light"},
    {13, 0, 0, -1, L"XML/DeviceXml/hs6533device.xml", L"velmo_light"},
};

const BuiltinDeviceRow BuiltinDeviceTable[kBuiltinDeviceTableCount] = {
    {1, 1, 0, L"VELMO", L"RM52T01A", L"MS", L"MS", L""},
    {1, 1, 0, L"VELMO", L"RM52T02A", L"KB", L"KB", L""},
    {2, 1, 0, L"VELMO", L"RM52T03A_1", L"Z88", L"Z88", L""},
    {0, 1, 0, L"VELMO", L"ALL", L"QOVA318", L"AP", L"V1.0.0.0"},
};
