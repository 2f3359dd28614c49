#pragma once
// The devices the program knows: the HID interfaces it looks for, how each
// device kind's bar entry and page are built, and the items the update check
// asks about. Filled once at start-up and never written afterwards; the main
// window works on copies.
#include "platform/base/WinTypes.h"
#include "platform/base/UIString.h"

// Device kinds of the pages and model ids of the identity table.
enum DeviceKind : int {
  DEVICE_KIND_BASE = 0,
  DEVICE_KIND_KEYBOARD = 1,
  DEVICE_KIND_MOUSE = 2,
  DEVICE_KIND_MOUSEPAD = 3,
  DEVICE_KIND_MOUSE_RECEIVER = 6,
  DEVICE_KIND_HEADSET = 7,
  DEVICE_KIND_KEYBOARD_RECEIVER = 9,
};

// Roles of an interface row.
inline constexpr WORD DEVICE_ROLE_COMMAND = 0x00;  // vendor collection: the command channel
inline constexpr WORD DEVICE_ROLE_INPUT = 0xFF;    // consumer collection: input reports

// USB ids of the family.
inline constexpr WORD QOVA_VENDOR_ID = 0x320F;
inline constexpr WORD HEADSET_VENDOR_ID = 0x0C76;
inline constexpr WORD KEYBOARD_PRODUCT_ID = 0x5055;
inline constexpr WORD KEYBOARD_RECEIVER_PRODUCT_ID = 0x5088;
inline constexpr WORD MOUSE_PRODUCT_ID = 0x221C;
inline constexpr WORD MOUSE_RECEIVER_PRODUCT_ID = 0x221D;
inline constexpr WORD MOUSEPAD_PRODUCT_ID = 0x1004;
inline constexpr WORD HEADSET_PRODUCT_ID = 0x1630;

// One HID interface of a supported device: a row of the identity table, a
// slot of the main window's device list, the identity a page keeps.
struct DeviceIdentity {
  static constexpr int kWordCount = 11;

  WORD vendorId = 0;          // 0
  WORD productId = 0;         // 1
  WORD interfaceNumber = 0;   // 2: the "&mi_" number of the path
  WORD collectionNumber = 0;  // 3: the "&col" number, 0 when the path has none
  WORD modelId = 0;           // 4: DeviceKind of the page serving it
  WORD role = 0;              // 5: DEVICE_ROLE_COMMAND or DEVICE_ROLE_INPUT
  WORD connected = 0;         // 6: a present interface is bound to the slot
  WORD usagePage = 0;         // 7
  WORD usage = 0;             // 8
  WORD linked = 0;            // 9: the device is also listed over its other connection
  WORD linkedSlot = 0;        // 10: the row of that other connection
  CDuiString path;            // the bound interface's path; empty in the table

  DeviceIdentity() = default;
  DeviceIdentity(WORD vid, WORD pid, WORD mi, WORD col, WORD model, WORD role_, WORD connected_,
                 WORD usage_page, WORD usage_, WORD linked_, WORD linked_slot)
      : vendorId(vid), productId(pid), interfaceNumber(mi), collectionNumber(col), modelId(model),
        role(role_), connected(connected_), usagePage(usage_page), usage(usage_), linked(linked_),
        linkedSlot(linked_slot) {}

  void CopyFrom(const DeviceIdentity& other) { *this = other; }

  // The eleven words by index (0 for an index outside 0-10).
  WORD Word(int index) const;
  void SetWord(int index, WORD value);
};

// Same device interface: words 0-5, 7 and 8 equal. Connected, the link words
// and the path are not compared.
bool IsSameDeviceIdentity(const DeviceIdentity& a, const DeviceIdentity& b);

inline constexpr int kDeviceIdentityTableCount = 11;
extern const DeviceIdentity DeviceIdentityTable[kDeviceIdentityTableCount];

// The first row with these path numbers, or -1.
int FindDeviceIdentityRow(WORD vendor_id, WORD product_id, WORD interface_number, WORD collection_number);
// The first row that also has this usage page and usage, or -1.
int FindDeviceIdentityRow(WORD vendor_id, WORD product_id, WORD interface_number, WORD collection_number,
                          WORD usage_page, WORD usage);

// How a device kind's bar entry is built.
struct DeviceOptionLayoutRow {
  CDuiString optionLayout;     // the entry's layout file
  CDuiString tabHeaderName;    // the tab layout the entry's option switches
  CDuiString powerSwitchName;  // where the entry's power widget goes
  CDuiString kindName;         // the entry's name text and the page's folder name
  int lightListIndex = 0;
  int vendorId = 0;
  int productId = 0;
  int modelId = 0;
  int role = 0;
};

inline constexpr int kDeviceOptionLayoutTableCount = 4;
extern const DeviceOptionLayoutRow DeviceOptionLayoutTable[kDeviceOptionLayoutTableCount];

// The row for this key, or -1.
int FindDeviceOptionLayoutRow(int vendor_id, int product_id, int model_id, int role);

// How a device kind's page is built and sized; same row order as
// DeviceOptionLayoutTable.
struct DevicePageLayoutRow {
  int ledCount = 0;
  int keyCount = 0;
  int modeSwitch = 0;   // 1: the device switches between cable and receiver
  int previewLed = -1;  // the LED the mouse page shows first, -1 for none
  CDuiString pageLayout;
  CDuiString lightConfigName;
};

inline constexpr int kDevicePageLayoutTableCount = 4;
extern const DevicePageLayoutRow DevicePageLayoutTable[kDevicePageLayoutTableCount];

// One item of the update check.
struct BuiltinDeviceRow {
  int kind = 0;       // non-zero for a device, 0 for the application
  int keyNumber = 0;  // 1 in every row
  int version = 0;    // 0 here; the main window fills it in on its copy
  CDuiString vendor;
  CDuiString model;
  CDuiString typeCode;
  CDuiString typeName;
  CDuiString versionText;
};

inline constexpr int kBuiltinDeviceTableCount = 4;
extern const BuiltinDeviceRow BuiltinDeviceTable[kBuiltinDeviceTableCount];
