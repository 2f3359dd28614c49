#pragma once
// The key function tables of the key assignment panel, the keyboard's key
// position tables, and the packing of the swing and wheel parameters. The rows
// are what the devices receive: keep them byte for byte.
#include <array>
#include <cstddef>
#include <span>

#include "core/KeyFunctionRecord.h"

// Page of the key assignment panel; also the user data (decimal text) of the
// rows of its function combo.
enum KeyFunctionTab : int {
  KEY_TAB_NONE = -1,
  KEY_TAB_DEFAULT = 0,
  KEY_TAB_MOUSE_BUTTON = 1,
  KEY_TAB_MOUSE_SWING = 2,
  KEY_TAB_WHEEL = 3,
  KEY_TAB_DPI = 4,
  KEY_TAB_FIRE = 5,
  KEY_TAB_KEYBOARD = 6,
  KEY_TAB_MEDIA = 7,
  KEY_TAB_SYSTEM = 8,
  KEY_TAB_MACRO = 9,
  KEY_TAB_GUN = 10,
  KEY_TAB_COMBO = 11,
};
inline constexpr int KeyFunctionTabCount = 12;

// The page a function type is shown on (a keyboard code that is a shortcut of
// ComboKeyTable moves on to the combo page; the caller checks that).
constexpr int KeyFunctionTabOfType(BYTE type) {
  switch (type) {
    case KEY_TYPE_DEFAULT: return KEY_TAB_DEFAULT;
    case KEY_TYPE_MOUSE_BUTTON: return KEY_TAB_MOUSE_BUTTON;
    case KEY_TYPE_MOUSE_SWING: return KEY_TAB_MOUSE_SWING;
    case KEY_TYPE_WHEEL: return KEY_TAB_WHEEL;
    case KEY_TYPE_DPI: return KEY_TAB_DPI;
    case KEY_TYPE_FIRE: return KEY_TAB_FIRE;
    case KEY_TYPE_KEYBOARD: return KEY_TAB_KEYBOARD;
    case KEY_TYPE_MEDIA: return KEY_TAB_MEDIA;
    case KEY_TYPE_SYSTEM: return KEY_TAB_SYSTEM;
    case KEY_TYPE_MACRO:
    case KEY_TYPE_MACRO_CYCLE: return KEY_TAB_MACRO;
    case KEY_TYPE_GUN: return KEY_TAB_GUN;
    case KEY_TYPE_COMBO_PAGE: return KEY_TAB_COMBO;
    default: return KEY_TAB_NONE;
  }
}

// Swing and wheel parameters. p1 holds delay and speed, four bits each. The
// swing marks the second direction with bit 7 over the count; the wheel stores
// the negated count (0x80 - count, with bit 7 set).
constexpr BYTE PackDelaySpeed(int delay, int speed) {
  return static_cast<BYTE>((delay & 0x0F) << 4 | (speed & 0x0F));
}
constexpr int DelayOf(BYTE p1) { return p1 >> 4; }
constexpr int SpeedOf(BYTE p1) { return p1 & 0x0F; }

constexpr BYTE PackSwingCount(int count, bool second_direction) {
  return second_direction ? static_cast<BYTE>((count | 0x80) & 0xFF) : static_cast<BYTE>(count & 0x7F);
}
constexpr int SwingCountOf(BYTE p2) { return p2 & 0x7F; }
constexpr BYTE PackWheelCount(int count, bool second_direction) {
  return second_direction ? static_cast<BYTE>(((0x80 - count) | 0x80) & 0xFF) : static_cast<BYTE>(count & 0x7F);
}
constexpr int WheelCountOf(BYTE p2) { return (p2 & 0x80) ? 0x80 - (p2 & 0x7F) : p2; }
constexpr bool IsSecondDirection(BYTE p2) { return (p2 & 0x80) != 0; }

namespace key_tables_detail {
struct Code {
  BYTE type, p1, p2;
};
template <std::size_t N>
constexpr std::array<KeyFunctionRecord, N> Rows(const Code (&codes)[N]) {
  std::array<KeyFunctionRecord, N> out{};
  for (std::size_t i = 0; i < N; ++i)
    out[i] = KeyFunctionRecord{static_cast<WORD>(i), codes[i].type, codes[i].p1, codes[i].p2, 0};
  return out;
}
}  // namespace key_tables_detail

// Rows of "keyset_mousekey_combo".
inline constexpr auto MouseKeyTable = key_tables_detail::Rows({
    {KEY_TYPE_MOUSE_BUTTON, 0x01, 0},  // left
    {KEY_TYPE_MOUSE_BUTTON, 0x04, 0},  // middle
    {KEY_TYPE_MOUSE_BUTTON, 0x02, 0},  // right
    {KEY_TYPE_MOUSE_BUTTON, 0x10, 0},  // forward
    {KEY_TYPE_MOUSE_BUTTON, 0x08, 0},  // back
});
inline constexpr int MouseKeyTableCount = 5;
inline constexpr const wchar_t* MouseKeyNameIds[MouseKeyTableCount] = {
    L"mouse_key_left", L"mouse_key_middle", L"mouse_key_right", L"mouse_key_forward", L"mouse_key_back"};

// Rows of "keyset_mousedpi_combo".
inline constexpr auto DpiKeyTable = key_tables_detail::Rows({
    {KEY_TYPE_DPI, 1, 0},
    {KEY_TYPE_DPI, 2, 0},
    {KEY_TYPE_DPI, 3, 0},
});
inline constexpr int DpiKeyTableCount = 3;
inline constexpr const wchar_t* DpiKeyNameIds[DpiKeyTableCount] = {
    L"mouse_key_DPI_add", L"mouse_key_DPI_sub", L"mouse_key_DPI_loop"};

// Rows of "keyset_system_combo".
inline constexpr auto SystemKeyTable = key_tables_detail::Rows({
    {KEY_TYPE_SYSTEM, 0x01, 0},
    {KEY_TYPE_SYSTEM, 0x02, 0},
    {KEY_TYPE_SYSTEM, 0x04, 0},
});
inline constexpr int SystemKeyTableCount = 3;
inline constexpr const wchar_t* SystemKeyNameIds[SystemKeyTableCount] = {
    L"system_power", L"system_sleep", L"system_wake_up"};

// Rows of "keyset_media_combo": HID consumer usages, low byte in p1.
inline constexpr auto MediaKeyTable = key_tables_detail::Rows({
    {KEY_TYPE_MEDIA, 0x83, 0x01},  // media player
    {KEY_TYPE_MEDIA, 0xCD, 0x00},  // play/pause
    {KEY_TYPE_MEDIA, 0xB7, 0x00},  // stop
    {KEY_TYPE_MEDIA, 0xB6, 0x00},  // previous track
    {KEY_TYPE_MEDIA, 0xB5, 0x00},  // next track
    {KEY_TYPE_MEDIA, 0xEA, 0x00},  // volume down
    {KEY_TYPE_MEDIA, 0xE9, 0x00},  // volume up
    {KEY_TYPE_MEDIA, 0xE2, 0x00},  // mute
    {KEY_TYPE_MEDIA, 0x23, 0x02},  // browser home
    {KEY_TYPE_MEDIA, 0x27, 0x02},  // refresh
    {KEY_TYPE_MEDIA, 0x26, 0x02},  // browser stop
    {KEY_TYPE_MEDIA, 0x24, 0x02},  // back
    {KEY_TYPE_MEDIA, 0x25, 0x02},  // forward
    {KEY_TYPE_MEDIA, 0x2A, 0x02},  // bookmarks
    {KEY_TYPE_MEDIA, 0x21, 0x02},  // search
    {KEY_TYPE_MEDIA, 0x94, 0x01},  // my computer
    {KEY_TYPE_MEDIA, 0x92, 0x01},  // calculator
    {KEY_TYPE_MEDIA, 0x8A, 0x01},  // mail
});
inline constexpr int MediaKeyTableCount = 18;
inline constexpr const wchar_t* MediaKeyNameIds[MediaKeyTableCount] = {
    L"media_text",    L"media_play",  L"media_stop",  L"media_prev",   L"media_next",  L"media_vol_sub",
    L"media_vol_add", L"media_mute",  L"web_text",    L"web_refresh",  L"wed_stop",    L"wed_back",
    L"wed_forward",   L"wed_favorite", L"web_search", L"media_mypc",   L"media_calc",  L"media_mail"};

// Rows of "keyset_combokey_combo": RCtrl shortcuts.
inline constexpr auto ComboKeyTable = key_tables_detail::Rows({
    {KEY_TYPE_KEYBOARD, KEY_MOD_RCTRL, 0x12},  // O
    {KEY_TYPE_KEYBOARD, KEY_MOD_RCTRL, 0x11},  // N
    {KEY_TYPE_KEYBOARD, KEY_MOD_RCTRL, 0x1D},  // Z
    {KEY_TYPE_KEYBOARD, KEY_MOD_RCTRL, 0x16},  // S
    {KEY_TYPE_KEYBOARD, KEY_MOD_RCTRL, 0x06},  // C
    {KEY_TYPE_KEYBOARD, KEY_MOD_RCTRL, 0x1B},  // X
    {KEY_TYPE_KEYBOARD, KEY_MOD_RCTRL, 0x19},  // V
    {KEY_TYPE_KEYBOARD, KEY_MOD_RCTRL, 0x09},  // F
    {KEY_TYPE_KEYBOARD, KEY_MOD_RCTRL, 0x04},  // A
    {KEY_TYPE_KEYBOARD, KEY_MOD_RCTRL, 0x2D},  // minus
    {KEY_TYPE_KEYBOARD, KEY_MOD_RCTRL, 0x2E},  // equals
});
inline constexpr int ComboKeyTableCount = 11;
inline constexpr const wchar_t* ComboKeyNameIds[ComboKeyTableCount] = {
    L"combo_key_open",   L"combo_key_new",  L"combo_key_undo",       L"combo_key_save",
    L"combo_key_copy",   L"combo_key_cut",  L"combo_key_paste",      L"combo_key_find",
    L"combo_key_select_all", L"combo_key_zoom_out", L"combo_key_zoom_in"};

// Rows of "keyset_gunkey_combo": the gun index is the row.
inline constexpr int GunCount = 4;
inline constexpr const wchar_t* GunNameIds[GunCount] = {L"gun_1_txt", L"gun_2_txt", L"gun_3_txt", L"gun_4_txt"};

// Names of the functions a key tip or a key list row describes beyond the
// panel's tables. Searched in row order: where two rows could match, the
// first one names the function.
inline constexpr auto KeyTipFunctionTable = key_tables_detail::Rows({
    {KEY_TYPE_MOUSE_BUTTON, 0x01, 0},
    {KEY_TYPE_MOUSE_BUTTON, 0x02, 0},
    {KEY_TYPE_MOUSE_BUTTON, 0x04, 0},
    {KEY_TYPE_MOUSE_BUTTON, 0x10, 0},
    {KEY_TYPE_MOUSE_BUTTON, 0x08, 0},
    {KEY_TYPE_FIRE, 0x50, 2},
    {KEY_TYPE_KEYBOARD, 0, 0},
    {KEY_TYPE_KEYBOARD, KEY_MOD_RWIN, 0},
    {KEY_TYPE_SPECIAL, 0x02, 0},
    {KEY_TYPE_SPECIAL, 0x00, 0},
    {KEY_TYPE_DPI, 3, 0},
    {KEY_TYPE_DPI, 1, 0},
    {KEY_TYPE_DPI, 2, 0},
    {KEY_TYPE_DPI_SHIFT, 0, 0},
    {KEY_TYPE_SHOW_WINDOW, 0, 0},
});
inline constexpr int KeyTipFunctionTableCount = 15;
inline constexpr const wchar_t* KeyTipFunctionNameIds[KeyTipFunctionTableCount] = {
    L"mouse_key_left",      L"mouse_key_middle",  L"mouse_key_right",  L"mouse_key_forward",
    L"mouse_key_back",      L"mouse_key_fire_key", L"mouse_key_shortcut_key", L"win_key_text",
    L"mouse_key_smart_key", L"close_text",        L"mouse_key_DPI_loop", L"mouse_key_DPI_add",
    L"mouse_key_DPI_sub",   L"mouse_key_DPI_shift", L"show_window"};

// Office shortcuts the devices run themselves: p2 picks the shortcut.
inline constexpr auto CustomFunctionTable = key_tables_detail::Rows({
    {KEY_TYPE_CUSTOM, 0, 0},
    {KEY_TYPE_CUSTOM, 0, 1},
    {KEY_TYPE_CUSTOM, 0, 2},
    {KEY_TYPE_CUSTOM, 0, 3},
    {KEY_TYPE_CUSTOM, 0, 4},
    {KEY_TYPE_CUSTOM, 0, 5},
    {KEY_TYPE_CUSTOM, 0, 6},
    {KEY_TYPE_CUSTOM, 0, 7},
    {KEY_TYPE_CUSTOM, 0, 8},
});
inline constexpr int CustomFunctionTableCount = 9;
inline constexpr const wchar_t* CustomFunctionNameIds[CustomFunctionTableCount] = {
    L"custem_cut", L"custem_copy", L"custem_paste", L"custem_undo", L"custem_select_all",
    L"custem_find", L"custem_new", L"custem_save", L"custem_open"};

// The 126 on-screen keys "keyboard_key_<row>" of the panel's keyboard picture.
extern const std::array<KeyFunctionRecord, 126> KeyboardKeyTable;
inline constexpr int KeyboardKeyTableCount = 126;

// The first row, in table order, whose p1 and p2 equal the code's; the type is
// not compared (the caller chose the table by the type). -1 when none.
int FindKeyTableRow(std::span<const KeyFunctionRecord> table, BYTE p1, BYTE p2);
inline int FindKeyTableRow(std::span<const KeyFunctionRecord> table, const KeyFunctionRecord& code) {
  return FindKeyTableRow(table, code.p1, code.p2);
}

// The table row `row` as a record, or nullptr outside the table.
const KeyFunctionRecord* KeyTableRow(std::span<const KeyFunctionRecord> table, int row);

// The first row, in table order, of `type` whose p1 and p2 equal the given
// ones; -1 for p1 or p2 matches any value. -1 when none.
int FindTypedKeyTableRow(std::span<const KeyFunctionRecord> table, BYTE type, int p1 = -1, int p2 = -1);

// A keyboard key position's function code, as three 32-bit values.
struct KeyboardPositionCode {
  int type;
  int modifier;
  int code;
  constexpr bool Matches(int t, int m, int c) const { return type == t && modifier == m && code == c; }
  constexpr bool Matches(const KeyFunctionRecord& r) const { return Matches(r.type, r.p1, r.p2); }
};
static_assert(sizeof(KeyboardPositionCode) == 12);

// Key position 0..169 of the keyboard page -> the function of the key there.
extern const std::array<KeyboardPositionCode, 170> KeyboardLedKeyTable;
inline constexpr int KeyboardLedKeyTableCount = 170;
// The keys the keyboard page treats specially on the Fn layer.
extern const std::array<KeyboardPositionCode, 34> FnKeyTable;
inline constexpr int FnKeyTableCount = 34;

// The first key position whose code equals (type, modifier, code), or -1.
int FindKeyboardPosition(int type, int modifier, int code);
