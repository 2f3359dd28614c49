#pragma once
// The function a key or mouse button carries, as the devices, the profiles and
// the key assignment panel share it. Header only: the profile data, the pages
// and the panels all include it.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/base/WinTypes.h"

// Byte 2 of a key function record.
enum KeyFunctionType : BYTE {
  KEY_TYPE_DEFAULT = 0x00,       // the key acts as its default
  KEY_TYPE_MOUSE_BUTTON = 0x10,  // p1 button bit
  KEY_TYPE_MOUSE_SWING = 0x11,   // p1 delay << 4 | speed, p2 count (bit 7: second direction)
  KEY_TYPE_WHEEL = 0x12,         // p1 delay << 4 | speed, p2 count or -count
  KEY_TYPE_DPI = 0x13,           // p1 DPI action 1..3
  KEY_TYPE_FIRE = 0x14,          // p1 interval, p2 count
  KEY_TYPE_DPI_SHIFT = 0x16,     // the mouse's DPI shift key
  KEY_TYPE_KEYBOARD = 0x20,      // p1 modifier bits, p2 HID keyboard usage
  KEY_TYPE_CUSTOM = 0x22,        // p2 an office shortcut 0..8 the device runs
  KEY_TYPE_SHOW_WINDOW = 0x23,   // brings the program's window up
  KEY_TYPE_MEDIA = 0x30,         // p1 | p2 << 8 HID consumer usage
  KEY_TYPE_SYSTEM = 0x40,        // p1 0x01 power, 0x02 sleep, 0x04 wake up
  KEY_TYPE_MACRO = 0x70,         // p1 macro index, p2 run mode 0..3
  KEY_TYPE_MACRO_CYCLE = 0x71,   // p1 macro index, p2 cycle count
  KEY_TYPE_GUN = 0x72,           // p1 gun index
  KEY_TYPE_SPECIAL = 0xA0,       // p1 0x01 Fn, 0x1B GM, 0x24 the key at position 17
  KEY_TYPE_COMBO_PAGE = 0xB0,    // shown on the combo-key page, never built
  KEY_TYPE_MACRO_KEY = 0xD0,     // p1 0xA2, p2 1..5 for M1..M5
};

// Modifier bits of the HID keyboard report (p1 of a keyboard function).
enum KeyModifierBit : BYTE {
  KEY_MOD_LCTRL = 0x01,
  KEY_MOD_LSHIFT = 0x02,
  KEY_MOD_LALT = 0x04,
  KEY_MOD_LWIN = 0x08,
  KEY_MOD_RCTRL = 0x10,
  KEY_MOD_RSHIFT = 0x20,
  KEY_MOD_RALT = 0x40,
  KEY_MOD_RWIN = 0x80,
};

// Six bytes: index (16-bit little-endian), type, p1, p2, p3. Bytes 2..4 are the
// function code; index and p3 take no part in comparing functions.
struct KeyFunctionRecord {
  WORD index = 0;
  BYTE type = 0;
  BYTE p1 = 0;
  BYTE p2 = 0;
  BYTE p3 = 0;

  static constexpr std::size_t kSize = 6;

  constexpr bool KeyValueEquals(const KeyFunctionRecord& other) const {
    return type == other.type && p1 == other.p1 && p2 == other.p2;
  }

  // The profile form: type << 16 | p1 << 8 | p2.
  constexpr DWORD PackCode() const {
    return static_cast<DWORD>(type) << 16 | static_cast<DWORD>(p1) << 8 | p2;
  }
  static constexpr KeyFunctionRecord FromCode(DWORD code, WORD index = 0) {
    return KeyFunctionRecord{index, static_cast<BYTE>(code >> 16), static_cast<BYTE>(code >> 8),
                             static_cast<BYTE>(code), 0};
  }
  static constexpr KeyFunctionRecord Make(BYTE type, BYTE p1, BYTE p2, WORD index = 0) {
    return KeyFunctionRecord{index, type, p1, p2, 0};
  }

  // The wire bytes, independent of the host's byte order.
  constexpr std::array<BYTE, kSize> ToBytes() const {
    return {static_cast<BYTE>(index & 0xFF), static_cast<BYTE>(index >> 8), type, p1, p2, p3};
  }
  static constexpr KeyFunctionRecord FromBytes(const BYTE* b) {
    return KeyFunctionRecord{static_cast<WORD>(b[0] | b[1] << 8), b[2], b[3], b[4], b[5]};
  }

  friend constexpr bool operator==(const KeyFunctionRecord&, const KeyFunctionRecord&) = default;
};
static_assert(sizeof(KeyFunctionRecord) == KeyFunctionRecord::kSize);

// One key's three records, in their stored order: Fn layer, normal, default.
// The mouse uses the normal and default records only.
struct KeyAssignmentEntry {
  KeyFunctionRecord fnLayer;
  KeyFunctionRecord normal;
  KeyFunctionRecord defaults;

  static constexpr std::size_t kSize = 3 * KeyFunctionRecord::kSize;

  constexpr std::array<BYTE, kSize> ToBytes() const {
    std::array<BYTE, kSize> out{};
    const KeyFunctionRecord* parts[] = {&fnLayer, &normal, &defaults};
    for (std::size_t i = 0; i < 3; ++i) {
      const auto b = parts[i]->ToBytes();
      for (std::size_t j = 0; j < KeyFunctionRecord::kSize; ++j) out[i * KeyFunctionRecord::kSize + j] = b[j];
    }
    return out;
  }
  static constexpr KeyAssignmentEntry FromBytes(const BYTE* b) {
    return KeyAssignmentEntry{KeyFunctionRecord::FromBytes(b), KeyFunctionRecord::FromBytes(b + 6),
                              KeyFunctionRecord::FromBytes(b + 12)};
  }

  friend constexpr bool operator==(const KeyAssignmentEntry&, const KeyAssignmentEntry&) = default;
};
static_assert(sizeof(KeyAssignmentEntry) == KeyAssignmentEntry::kSize);
