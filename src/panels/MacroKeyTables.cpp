#include "panels/MacroKeyTables.h"

namespace {

constexpr KeyCodeRow Mod(WORD vk, BYTE bit) { return KeyCodeRow{vk, KEY_TYPE_KEYBOARD, bit, 0, 0}; }
constexpr KeyCodeRow Key(WORD vk, BYTE usage) { return KeyCodeRow{vk, KEY_TYPE_KEYBOARD, 0, usage, 0}; }
constexpr KeyCodeRow Media(WORD vk, WORD usage) {
  return KeyCodeRow{vk, KEY_TYPE_MEDIA, static_cast<BYTE>(usage & 0xFF), static_cast<BYTE>(usage >> 8), 0};
}
constexpr KeyCodeRow System(WORD vk, BYTE bit) { return KeyCodeRow{vk, KEY_TYPE_SYSTEM, bit, 0, 0}; }
constexpr KeyCodeRow MacroKey(BYTE n) { return KeyCodeRow{kVkDeviceOnly, KEY_TYPE_MACRO_KEY, 0xA2, n, 0}; }
constexpr KeyCodeRow Special(BYTE p1) { return KeyCodeRow{kVkDeviceOnly, KEY_TYPE_SPECIAL, p1, 0, 0}; }

constexpr ScanCodeRow S(WORD vk, BYTE scan) { return ScanCodeRow{vk, scan, 0}; }
constexpr ScanCodeRow E(WORD vk, BYTE scan) { return ScanCodeRow{vk, scan, 1}; }

// Sized by the list, so a missing or extra row does not compile.
template <typename T, std::size_t N>
constexpr std::array<T, N> Table(const T (&rows)[N]) {
  std::array<T, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = rows[i];
  return out;
}

}  // namespace

const std::array<KeyCodeRow, KeyCodeTableCount> KeyCodeTable = Table<KeyCodeRow>({
    // 0: modifiers
    Mod(0xA2, KEY_MOD_LCTRL), Mod(0xA0, KEY_MOD_LSHIFT), Mod(0xA4, KEY_MOD_LALT), Mod(0x5B, KEY_MOD_LWIN),
    Mod(0xA3, KEY_MOD_RCTRL), Mod(0xA1, KEY_MOD_RSHIFT), Mod(0xA5, KEY_MOD_RALT), Mod(0x5C, KEY_MOD_RWIN),
    // 8: A..Z
    Key(0x41, 0x04), Key(0x42, 0x05), Key(0x43, 0x06), Key(0x44, 0x07), Key(0x45, 0x08), Key(0x46, 0x09),
    Key(0x47, 0x0A), Key(0x48, 0x0B), Key(0x49, 0x0C), Key(0x4A, 0x0D), Key(0x4B, 0x0E), Key(0x4C, 0x0F),
    Key(0x4D, 0x10), Key(0x4E, 0x11), Key(0x4F, 0x12), Key(0x50, 0x13), Key(0x51, 0x14), Key(0x52, 0x15),
    Key(0x53, 0x16), Key(0x54, 0x17), Key(0x55, 0x18), Key(0x56, 0x19), Key(0x57, 0x1A), Key(0x58, 0x1B),
    Key(0x59, 0x1C), Key(0x5A, 0x1D),
    // 34: 1..9, 0
    Key(0x31, 0x1E), Key(0x32, 0x1F), Key(0x33, 0x20), Key(0x34, 0x21), Key(0x35, 0x22), Key(0x36, 0x23),
    Key(0x37, 0x24), Key(0x38, 0x25), Key(0x39, 0x26), Key(0x30, 0x27),
    // 44: Enter, Esc, BackSpace, Tab, Space
    Key(0x0D, 0x28), Key(0x1B, 0x29), Key(0x08, 0x2A), Key(0x09, 0x2B), Key(0x20, 0x2C),
    // 49: - = [ ] backslash ; ' ` < . /
    Key(0xBD, 0x2D), Key(0xBB, 0x2E), Key(0xDB, 0x2F), Key(0xDD, 0x30), Key(0xDC, 0x31), Key(0xBA, 0x33),
    Key(0xDE, 0x34), Key(0xC0, 0x35), Key(0xBC, 0x36), Key(0xBE, 0x37), Key(0xBF, 0x38),
    // 60: Caps Lock
    Key(0x14, 0x39),
    // 61: F1..F12
    Key(0x70, 0x3A), Key(0x71, 0x3B), Key(0x72, 0x3C), Key(0x73, 0x3D), Key(0x74, 0x3E), Key(0x75, 0x3F),
    Key(0x76, 0x40), Key(0x77, 0x41), Key(0x78, 0x42), Key(0x79, 0x43), Key(0x7A, 0x44), Key(0x7B, 0x45),
    // 73: Print Scr, Scroll Lock, Pause
    Key(0x2C, 0x46), Key(0x91, 0x47), Key(0x13, 0x48),
    // 76: Insert Home PageUp Delete End PageDown Right Left Down Up
    Key(0x2D, 0x49), Key(0x24, 0x4A), Key(0x21, 0x4B), Key(0x2E, 0x4C), Key(0x23, 0x4D), Key(0x22, 0x4E),
    Key(0x27, 0x4F), Key(0x25, 0x50), Key(0x28, 0x51), Key(0x26, 0x52),
    // 86: Num Lock, Num /, Num *, Num -, Num +, Num Enter
    Key(0x90, 0x53), Key(0x6F, 0x54), Key(0x6A, 0x55), Key(0x6D, 0x56), Key(0x6B, 0x57),
    Key(kVkNumpadEnter, 0x58),
    // 92: Num 1..Num 9, Num 0
    Key(0x61, 0x59), Key(0x62, 0x5A), Key(0x63, 0x5B), Key(0x64, 0x5C), Key(0x65, 0x5D), Key(0x66, 0x5E),
    Key(0x67, 0x5F), Key(0x68, 0x60), Key(0x69, 0x61), Key(0x60, 0x62),
    // 102: Decimal, App
    Key(0x6E, 0x63), Key(0x5D, 0x65),
    // 104: K45 K56 K14 K107 K131 K132 K133 K150 K151
    Key(0xE2, 0x64), Key(0xC1, 0x87), Key(kVkNone, 0x89), Key(0xC2, 0x85), Key(0xEB, 0x8B),
    Key(kVkNone, 0x8A), Key(kVkNone, 0x88), Key(0xE9, 0x91), Key(kVkNone, 0x90),
    // 113: K42 (no scan code row)
    Key(0xBF, 0x32),
    // 114: consumer keys
    Media(0xB7, 0x192), Media(0xAC, 0x223), Media(0xB3, 0x0CD), Media(0xAA, 0x221), Media(0xB4, 0x18A),
    Media(0xAF, 0x0E9), Media(0xAD, 0x0E2), Media(0xB2, 0x0B7), Media(0xAE, 0x0EA),
    // 123
    Media(0xAB, 0x22A), Media(0xA7, 0x225), Media(0xA6, 0x224), Media(0xB1, 0x0B6), Media(0xB0, 0x0B5),
    Media(0xB6, 0x194), Media(0xA8, 0x227), Media(0xA9, 0x226), Media(0xB5, 0x183),
    // 132: power, sleep, wake up
    System(0x103, 0x01), System(0x104, 0x02), System(0x105, 0x04),
    // 135: M1..M5
    MacroKey(1), MacroKey(2), MacroKey(3), MacroKey(4), MacroKey(5),
    // 140: Fn, GM
    Special(0x01), Special(0x1B),
});

const std::array<ScanCodeRow, ScanCodeTableCount> ScanCodeTable = Table<ScanCodeRow>({
    // 0: LCtrl LShift LAlt LWin RCtrl RShift RAlt RWin
    S(0xA2, 0x1D), S(0xA0, 0x2A), S(0xA4, 0x38), E(0x5B, 0x5B), E(0xA3, 0x1D), E(0xA1, 0x36),
    E(0xA5, 0x38), E(0x5C, 0x5C),
    // 8: A..Z
    S(0x41, 0x1E), S(0x42, 0x30), S(0x43, 0x2E), S(0x44, 0x20), S(0x45, 0x12), S(0x46, 0x21),
    S(0x47, 0x22), S(0x48, 0x23), S(0x49, 0x17), S(0x4A, 0x24), S(0x4B, 0x25), S(0x4C, 0x26),
    S(0x4D, 0x32), S(0x4E, 0x31), S(0x4F, 0x18), S(0x50, 0x19), S(0x51, 0x10), S(0x52, 0x13),
    S(0x53, 0x1F), S(0x54, 0x14), S(0x55, 0x16), S(0x56, 0x2F), S(0x57, 0x11), S(0x58, 0x2D),
    S(0x59, 0x15), S(0x5A, 0x2C),
    // 34: 1..9, 0
    S(0x31, 0x02), S(0x32, 0x03), S(0x33, 0x04), S(0x34, 0x05), S(0x35, 0x06), S(0x36, 0x07),
    S(0x37, 0x08), S(0x38, 0x09), S(0x39, 0x0A), S(0x30, 0x0B),
    // 44: Enter, Esc, BackSpace, Tab, Space
    S(0x0D, 0x1C), S(0x1B, 0x01), S(0x08, 0x0E), S(0x09, 0x0F), S(0x20, 0x39),
    // 49: - = [ ] backslash ; ' ` < . /
    S(0xBD, 0x0C), S(0xBB, 0x0D), S(0xDB, 0x1A), S(0xDD, 0x1B), S(0xDC, 0x2B), S(0xBA, 0x27),
    S(0xDE, 0x28), S(0xC0, 0x29), S(0xBC, 0x33), S(0xBE, 0x34), S(0xBF, 0x35),
    // 60: Caps Lock
    S(0x14, 0x3A),
    // 61: F1..F12
    S(0x70, 0x3B), S(0x71, 0x3C), S(0x72, 0x3D), S(0x73, 0x3E), S(0x74, 0x3F), S(0x75, 0x40),
    S(0x76, 0x41), S(0x77, 0x42), S(0x78, 0x43), S(0x79, 0x44), S(0x7A, 0x57), S(0x7B, 0x58),
    // 73: Print Scr, Scroll Lock, Pause
    E(0x2C, 0x37), S(0x91, 0x46), S(0x13, 0x45),
    // 76: Insert Home PageUp Delete End PageDown Right Left Down Up
    E(0x2D, 0x52), E(0x24, 0x47), E(0x21, 0x49), E(0x2E, 0x53), E(0x23, 0x4F), E(0x22, 0x51),
    E(0x27, 0x4D), E(0x25, 0x4B), E(0x28, 0x50), E(0x26, 0x48),
    // 86: Num Lock, Num /, Num *, Num -, Num +, Num Enter
    E(0x90, 0x45), E(0x6F, 0x35), S(0x6A, 0x37), S(0x6D, 0x4A), S(0x6B, 0x4E), E(kVkNumpadEnter, 0x1C),
    // 92: Num 1..Num 9, Num 0
    S(0x61, 0x4F), S(0x62, 0x50), S(0x63, 0x51), S(0x64, 0x4B), S(0x65, 0x4C), S(0x66, 0x4D),
    S(0x67, 0x47), S(0x68, 0x48), S(0x69, 0x49), S(0x60, 0x52),
    // 102: Decimal, App
    S(0x6E, 0x53), E(0x5D, 0x5D),
    // 104: K45 K56 K14 K107 K131 K132 K133 K150 K151
    S(0xE2, 0x56), S(0xC1, 0x73), S(kVkNone, 0x7D), S(0xC2, 0x7E), S(0xEB, 0x7B), S(kVkNone, 0x79),
    S(kVkNone, 0x70), S(0xE9, 0x71), S(kVkNone, 0x72),
});

const std::array<const wchar_t*, KeyCodeTableCount> KeyNameIds = Table<const wchar_t*>({
    L"keyboard_key_LCtrl", L"keyboard_key_LShift", L"keyboard_key_LAlt", L"keyboard_key_LWin",
    L"keyboard_key_RCtrl", L"keyboard_key_RShift", L"keyboard_key_RAlt", L"keyboard_key_RWin",
    L"keyboard_key_A", L"keyboard_key_B", L"keyboard_key_C", L"keyboard_key_D", L"keyboard_key_E",
    L"keyboard_key_F", L"keyboard_key_G", L"keyboard_key_H", L"keyboard_key_I", L"keyboard_key_J",
    L"keyboard_key_K", L"keyboard_key_L", L"keyboard_key_M", L"keyboard_key_N", L"keyboard_key_O",
    L"keyboard_key_P", L"keyboard_key_Q", L"keyboard_key_R", L"keyboard_key_S", L"keyboard_key_T",
    L"keyboard_key_U", L"keyboard_key_V", L"keyboard_key_W", L"keyboard_key_X", L"keyboard_key_Y",
    L"keyboard_key_Z",
    L"keyboard_key_1", L"keyboard_key_2", L"keyboard_key_3", L"keyboard_key_4", L"keyboard_key_5",
    L"keyboard_key_6", L"keyboard_key_7", L"keyboard_key_8", L"keyboard_key_9", L"keyboard_key_0",
    L"keyboard_key_Enter", L"keyboard_key_Esc", L"keyboard_key_BackSpace", L"keyboard_key_Tab",
    L"keyboard_key_Space",
    L"keyboard_key_-", L"keyboard_key_=", L"keyboard_key_[", L"keyboard_key_]", L"keyboard_key_xiegang",
    L"keyboard_key_;", L"keyboard_key_'", L"keyboard_key_`", L"keyboard_key_<", L"keyboard_key_.",
    L"keyboard_key_/",
    L"keyboard_key_Caplk",
    L"keyboard_key_F1", L"keyboard_key_F2", L"keyboard_key_F3", L"keyboard_key_F4", L"keyboard_key_F5",
    L"keyboard_key_F6", L"keyboard_key_F7", L"keyboard_key_F8", L"keyboard_key_F9", L"keyboard_key_F10",
    L"keyboard_key_F11", L"keyboard_key_F12",
    L"keyboard_key_Print Scr", L"keyboard_key_Scroll Lock", L"keyboard_key_Pause",
    L"keyboard_key_Insert", L"keyboard_key_Home", L"keyboard_key_Page Up", L"keyboard_key_Delete",
    L"keyboard_key_End", L"keyboard_key_Page Down", L"keyboard_key_Right", L"keyboard_key_Left",
    L"keyboard_key_Down", L"keyboard_key_Up",
    L"keyboard_key_Num Lock", L"keyboard_key_Num /", L"keyboard_key_Num *", L"keyboard_key_Num -",
    L"keyboard_key_Num +", L"keyboard_key_Num Enter",
    L"keyboard_key_Num 1", L"keyboard_key_Num 2", L"keyboard_key_Num 3", L"keyboard_key_Num 4",
    L"keyboard_key_Num 5", L"keyboard_key_Num 6", L"keyboard_key_Num 7", L"keyboard_key_Num 8",
    L"keyboard_key_Num 9", L"keyboard_key_Num 0",
    L"keyboard_key_Decimal", L"keyboard_key_App",
    L"keyboard_key_K45", L"keyboard_key_K56", L"keyboard_key_K14", L"keyboard_key_K107", L"keyboard_key_K131",
    L"keyboard_key_K132", L"keyboard_key_K133", L"keyboard_key_K150", L"keyboard_key_K151",
    L"keyboard_key_K42",
    L"keyboard_key_Launch App2", L"keyboard_key_Browaer Home", L"keyboard_key_Media Play Pause",
    L"keyboard_key_Browser Search", L"keyboard_key_Launch Mail", L"keyboard_key_Volume Up",
    L"keyboard_key_Volume Mute", L"keyboard_key_Media Stop", L"keyboard_key_Volume Down",
    L"keyboard_key_Browser Favorites", L"keyboard_key_Browser ForWard", L"keyboard_key_Browser Back",
    L"keyboard_key_Media Prev Track", L"keyboard_key_Media Next Track", L"keyboard_key_Computer",
    L"keyboard_key_Browser Refresh", L"wed_stop", L"keyboard_key_Launch Media Select",
    L"keyboard_key_Power", L"keyboard_key_Sleep", L"keyboard_key_Wakeup",
    L"keyboard_key_M1", L"keyboard_key_M2", L"keyboard_key_M3", L"keyboard_key_M4", L"keyboard_key_M5",
    L"keyboard_key_FN", L"keyboard_key_GM",
});

const std::array<MouseEventRow, MouseEventTableCount> MouseEventTable = Table<MouseEventRow>({
    {0x201, kMouseKindButton, 0x01, 0x81, 0},  // left down
    {0x202, kMouseKindButton, 0x01, 0x01, 0},  // left up
    {0x204, kMouseKindButton, 0x02, 0x81, 0},  // right down
    {0x205, kMouseKindButton, 0x02, 0x01, 0},  // right up
    {0x207, kMouseKindButton, 0x04, 0x81, 0},  // middle down
    {0x208, kMouseKindButton, 0x04, 0x01, 0},  // middle up
    {0x20B, kMouseKindButton, 0x10, 0x81, 0},  // forward down
    {0x20C, kMouseKindButton, 0x10, 0x01, 0},  // forward up
    {0x20B, kMouseKindButton, 0x08, 0x81, 0},  // back down
    {0x20C, kMouseKindButton, 0x08, 0x01, 0},  // back up
    {4, kMouseKindMove, 0, 0x84, 0},           // move left
    {4, kMouseKindMove, 0, 0x04, 0},           // move right
    {5, kMouseKindMove, 0, 0x85, 0},           // move up
    {5, kMouseKindMove, 0, 0x05, 0},           // move down
    {0x20A, kMouseKindWheel, 0, 0x00, 0},      // wheel
});

const std::array<const wchar_t*, MouseNameIdCount> MouseNameIds = Table<const wchar_t*>({
    L"mouse_key_left", L"mouse_key_left", L"mouse_key_right", L"mouse_key_right", L"mouse_key_middle",
    L"mouse_key_middle", L"mouse_key_forward", L"mouse_key_forward", L"mouse_key_back", L"mouse_key_back",
    L"mouse_move_to_left_text", L"mouse_move_to_right_text", L"mouse_move_to_up_text",
    L"mouse_move_to_down_text", L"mouse_cursor_text", L"mouse_text",
});

const std::array<KeyFunctionRecord, MouseButtonTableCount> MouseButtonTable = Table<KeyFunctionRecord>({
    {0, KEY_TYPE_MOUSE_BUTTON, 0x01, 0, 0},  // left
    {1, KEY_TYPE_MOUSE_BUTTON, 0x04, 0, 0},  // middle
    {2, KEY_TYPE_MOUSE_BUTTON, 0x02, 0, 0},  // right
    {3, KEY_TYPE_MOUSE_BUTTON, 0x10, 0, 0},  // forward
    {4, KEY_TYPE_MOUSE_BUTTON, 0x08, 0, 0},  // back
});

const std::array<const wchar_t*, MouseButtonTableCount> MouseButtonNameIds = Table<const wchar_t*>({
    L"mouse_key_left", L"mouse_key_middle", L"mouse_key_right", L"mouse_key_forward", L"mouse_key_back",
});

namespace {

template <typename Table, typename Pred>
int FindRow(const Table& table, int first, int end, Pred pred) {
  for (int i = first; i < end && i < static_cast<int>(table.size()); ++i)
    if (pred(table[static_cast<std::size_t>(i)])) return i;
  return -1;
}

}  // namespace

int FindScanCodeRow(BYTE scan_code, bool extended) {
  const BYTE ext = extended ? 1 : 0;
  return FindRow(ScanCodeTable, 0, ScanCodeTableCount,
                 [&](const ScanCodeRow& r) { return r.scanCode == scan_code && r.extended == ext; });
}

int FindModifierRow(BYTE bit) {
  return FindRow(KeyCodeTable, KeyCodeFirstModifierRow, KeyCodeModifierRowCount, [&](const KeyCodeRow& r) {
    return r.kind == KEY_TYPE_KEYBOARD && r.p1 == bit && r.p2 == 0;
  });
}

int FindKeyUsageRow(BYTE usage) {
  return FindRow(KeyCodeTable, KeyCodeModifierRowCount, KeyCodeTableCount, [&](const KeyCodeRow& r) {
    return r.kind == KEY_TYPE_KEYBOARD && r.p1 == 0 && r.p2 == usage;
  });
}

int FindKeyCodeRow(BYTE kind, BYTE p1, BYTE p2) {
  return FindRow(KeyCodeTable, 0, KeyCodeTableCount,
                 [&](const KeyCodeRow& r) { return r.kind == kind && r.p1 == p1 && r.p2 == p2; });
}

int FindKeyCodeRowByParams(BYTE p1, BYTE p2) {
  return FindRow(KeyCodeTable, 0, KeyCodeTableCount, [&](const KeyCodeRow& r) { return r.p1 == p1 && r.p2 == p2; });
}

int FindKeyCodeRowByVk(WORD vk) {
  if (vk == kVkDeviceOnly || vk == kVkNone) return -1;
  return FindRow(KeyCodeTable, 0, KeyCodeTableCount, [&](const KeyCodeRow& r) { return r.vk == vk; });
}

int FindMouseMessageRow(WORD message) {
  return FindRow(MouseEventTable, 0, 6, [&](const MouseEventRow& r) { return r.code == message; });
}

int FindMouseButtonEventRow(BYTE button) {
  return FindRow(MouseEventTable, 0, MouseButtonEventRowCount, [&](const MouseEventRow& r) { return r.button == button; });
}

int FindMouseMoveRow(BYTE event_type_byte) {
  return FindRow(MouseEventTable, MouseMoveFirstRow, MouseMoveFirstRow + MouseMoveRowCount,
                 [&](const MouseEventRow& r) { return r.eventType == event_type_byte; });
}

const wchar_t* KeyNameIdOf(int row) {
  return row >= 0 && row < KeyCodeTableCount ? KeyNameIds[static_cast<std::size_t>(row)] : nullptr;
}

const wchar_t* MouseNameIdOf(int row) {
  return row >= 0 && row < MouseNameIdCount ? MouseNameIds[static_cast<std::size_t>(row)] : nullptr;
}
