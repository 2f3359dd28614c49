#include "panels/KeyTables.h"

namespace {

using key_tables_detail::Code;

// An ordinary key: HID usage, no modifier.
constexpr Code Key(BYTE usage) { return Code{KEY_TYPE_KEYBOARD, 0, usage}; }
// A modifier key on its own.
constexpr Code Mod(BYTE bit) { return Code{KEY_TYPE_KEYBOARD, bit, 0}; }
constexpr Code kNoKey = Key(0);
constexpr Code kFnKey{KEY_TYPE_SPECIAL, 0x01, 0};
constexpr Code MKey(BYTE n) { return Code{KEY_TYPE_MACRO_KEY, 0xA2, n}; }

// Sized by the list, so a missing or extra row does not compile.
template <std::size_t N>
constexpr std::array<KeyboardPositionCode, N> Positions(const Code (&codes)[N]) {
  std::array<KeyboardPositionCode, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = KeyboardPositionCode{codes[i].type, codes[i].p1, codes[i].p2};
  return out;
}

}  // namespace

const std::array<KeyFunctionRecord, 126> KeyboardKeyTable = key_tables_detail::Rows({
    // 0: Esc, F1..F12, Print Scr, Scroll Lock, Pause
    Key(0x29), Key(0x3A), Key(0x3B), Key(0x3C), Key(0x3D), Key(0x3E), Key(0x3F), Key(0x40),
    Key(0x41), Key(0x42), Key(0x43), Key(0x44), Key(0x45), Key(0x46), Key(0x47), Key(0x48),
    // 16: ` 1 2 3 4 5 6 7 8 9 0 - = BackSpace Insert Home PageUp NumLock Num/ Num* Num-
    Key(0x35), Key(0x1E), Key(0x1F), Key(0x20), Key(0x21), Key(0x22), Key(0x23), Key(0x24),
    Key(0x25), Key(0x26), Key(0x27), Key(0x2D), Key(0x2E), Key(0x2A), Key(0x49), Key(0x4A),
    Key(0x4B), Key(0x53), Key(0x54), Key(0x55), Key(0x56),
    // 37: Tab Q W E R T Y U I O P [ ] backslash Delete End PageDown Num7 Num8 Num9
    Key(0x2B), Key(0x14), Key(0x1A), Key(0x08), Key(0x15), Key(0x17), Key(0x1C), Key(0x18),
    Key(0x0C), Key(0x12), Key(0x13), Key(0x2F), Key(0x30), Key(0x31), Key(0x4C), Key(0x4D),
    Key(0x4E), Key(0x5F), Key(0x60), Key(0x61),
    // 57: CapsLock A S D F G H J K L ; ' Enter Num4 Num5 Num6 Num+
    Key(0x39), Key(0x04), Key(0x16), Key(0x07), Key(0x09), Key(0x0A), Key(0x0B), Key(0x0D),
    Key(0x0E), Key(0x0F), Key(0x33), Key(0x34), Key(0x28), Key(0x5C), Key(0x5D), Key(0x5E),
    Key(0x57),
    // 74: LShift Z X C V B N M , . / RShift Up Num1 Num2 Num3 NumEnter
    Mod(KEY_MOD_LSHIFT), Key(0x1D), Key(0x1B), Key(0x06), Key(0x19), Key(0x05), Key(0x11), Key(0x10),
    Key(0x36), Key(0x37), Key(0x38), Mod(KEY_MOD_RSHIFT), Key(0x52), Key(0x59), Key(0x5A), Key(0x5B),
    Key(0x58),
    // 91: LCtrl LWin LAlt Space RAlt Fn App RCtrl Left Down Right Num0 Num.
    Mod(KEY_MOD_LCTRL), Mod(KEY_MOD_LWIN), Mod(KEY_MOD_LALT), Key(0x2C), Mod(KEY_MOD_RALT), kFnKey,
    Key(0x65), Mod(KEY_MOD_RCTRL), Key(0x50), Key(0x51), Key(0x4F), Key(0x62), Key(0x63),
    // 104: none, RWin, M1..M5
    kNoKey, Mod(KEY_MOD_RWIN), MKey(1), MKey(2), MKey(3), MKey(4), MKey(5),
    // 111: International1, International3, Non-US backslash, Keypad comma
    Key(0x87), Key(0x89), Key(0x64), Key(0x85),
    // 115..125: no key
    kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey,
});

const std::array<KeyboardPositionCode, 170> KeyboardLedKeyTable = Positions({
    // 0: Esc, F1..F12, Print Scr, Scroll Lock, Pause, GM, the unnamed key, three empty
    Key(0x29), Key(0x3A), Key(0x3B), Key(0x3C), Key(0x3D), Key(0x3E),
    Key(0x3F), Key(0x40), Key(0x41), Key(0x42), Key(0x43), Key(0x44),
    Key(0x45), Key(0x46), Key(0x47), Key(0x48), Code{KEY_TYPE_SPECIAL, 0x1B, 0},
    Code{KEY_TYPE_SPECIAL, 0x24, 0}, kNoKey, kNoKey, kNoKey,
    // 21: ` 1 2 3 4 5 6 7 8 9 0 - = BackSpace Insert Home PageUp NumLock Num/ Num* Num-
    Key(0x35), Key(0x1E), Key(0x1F), Key(0x20), Key(0x21), Key(0x22),
    Key(0x23), Key(0x24), Key(0x25), Key(0x26), Key(0x27), Key(0x2D),
    Key(0x2E), Key(0x2A), Key(0x49), Key(0x4A), Key(0x4B), Key(0x53),
    Key(0x54), Key(0x55), Key(0x56),
    // 42: Tab Q W E R T Y U I O P [ ] backslash Delete End PageDown Num7 Num8 Num9 Non-US #
    Key(0x2B), Key(0x14), Key(0x1A), Key(0x08), Key(0x15), Key(0x17),
    Key(0x1C), Key(0x18), Key(0x0C), Key(0x12), Key(0x13), Key(0x2F),
    Key(0x30), Key(0x31), Key(0x4C), Key(0x4D), Key(0x4E), Key(0x5F),
    Key(0x60), Key(0x61), Key(0x32),
    // 63: CapsLock A S D F G H J K L ; ' Enter Num4 Num5 Num6 Intl4 Intl5 Lang1 Lang2 Intl2
    Key(0x39), Key(0x04), Key(0x16), Key(0x07), Key(0x09), Key(0x0A),
    Key(0x0B), Key(0x0D), Key(0x0E), Key(0x0F), Key(0x33), Key(0x34),
    Key(0x28), Key(0x5C), Key(0x5D), Key(0x5E), Key(0x8A), Key(0x8B),
    Key(0x90), Key(0x91), Key(0x88),
    // 84: LShift Z X C V B N M , . / RShift Up Num1 Num2 Num3 Intl1 Intl3 Non-US backslash
    //     Keypad comma, none
    Mod(KEY_MOD_LSHIFT), Key(0x1D), Key(0x1B), Key(0x06), Key(0x19),
    Key(0x05), Key(0x11), Key(0x10), Key(0x36), Key(0x37), Key(0x38),
    Mod(KEY_MOD_RSHIFT), Key(0x52), Key(0x59), Key(0x5A), Key(0x5B),
    Key(0x87), Key(0x89), Key(0x64), Key(0x85), kNoKey,
    // 105: LCtrl LWin LAlt Space RAlt Fn App RCtrl Left Down Right Num0 Num. NumEnter Num+
    Mod(KEY_MOD_LCTRL), Mod(KEY_MOD_LWIN), Mod(KEY_MOD_LALT), Key(0x2C),
    Mod(KEY_MOD_RALT), kFnKey, Key(0x65), Mod(KEY_MOD_RCTRL), Key(0x50),
    Key(0x51), Key(0x4F), Key(0x62), Key(0x63), Key(0x58), Key(0x57),
    // 120: M1..M5, RWin
    MKey(1), MKey(2), MKey(3), MKey(4), MKey(5), Mod(KEY_MOD_RWIN),
    // 126..169: no key
    kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey,
    kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey,
    kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey,
    kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey,
    kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey,
    kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey,
    kNoKey, kNoKey,
});

const std::array<KeyboardPositionCode, 34> FnKeyTable = Positions({
    // Esc, F1..F12
    Key(0x29), Key(0x3A), Key(0x3B), Key(0x3C), Key(0x3D), Key(0x3E),
    Key(0x3F), Key(0x40), Key(0x41), Key(0x42), Key(0x43), Key(0x44),
    Key(0x45),
    // 13: 1 2 3 F W Home PageUp LWin L Left Right Up Down - = Delete Space H ` B N
    Key(0x1E), Key(0x1F), Key(0x20), Key(0x09), Key(0x1A), Key(0x4A),
    Key(0x4B), Mod(KEY_MOD_LWIN), Key(0x0F), Key(0x50), Key(0x4F),
    Key(0x52), Key(0x51), Key(0x2D), Key(0x2E), Key(0x4C), Key(0x2C),
    Key(0x0B), Key(0x35), Key(0x05), Key(0x11),
});

int FindKeyTableRow(std::span<const KeyFunctionRecord> table, BYTE p1, BYTE p2) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].p1 == p1 && table[i].p2 == p2) return static_cast<int>(i);
  return -1;
}

int FindTypedKeyTableRow(std::span<const KeyFunctionRecord> table, BYTE type, int p1, int p2) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    const KeyFunctionRecord& r = table[i];
    if (r.type == type && (p1 < 0 || r.p1 == p1) && (p2 < 0 || r.p2 == p2)) return static_cast<int>(i);
  }
  return -1;
}

const KeyFunctionRecord* KeyTableRow(std::span<const KeyFunctionRecord> table, int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= table.size()) return nullptr;
  return &table[static_cast<std::size_t>(row)];
}

int FindKeyboardPosition(int type, int modifier, int code) {
  for (std::size_t i = 0; i < KeyboardLedKeyTable.size(); ++i)
    if (KeyboardLedKeyTable[i].Matches(type, modifier, code)) return static_cast<int>(i);
  return -1;
}
