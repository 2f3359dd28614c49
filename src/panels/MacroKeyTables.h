#pragma once
// The macro editor's key and mouse tables: names for keys and mouse actions,
// and the rows that turn hooked keys and buttons into macro events. Every
// search runs in table order; the first matching row wins.
#include <array>
#include <cstddef>

#include "core/KeyFunctionRecord.h"

// VK values that stand for more than a Windows virtual-key code.
inline constexpr WORD kVkNumpadEnter = 0x101;  // the numeric-pad Enter
inline constexpr WORD kVkNone = 0xFF;          // a key without a virtual-key code
inline constexpr WORD kVkDeviceOnly = 0;       // a row only the devices know

// One key: virtual-key code, then kind, p1, p2, p3 laid out like bytes 2..5 of
// a KeyFunctionRecord.
struct KeyCodeRow {
  WORD vk;
  BYTE kind;
  BYTE p1;
  BYTE p2;
  BYTE p3;
  constexpr KeyFunctionRecord ToRecord(WORD index = 0) const { return KeyFunctionRecord{index, kind, p1, p2, p3}; }
};
static_assert(sizeof(KeyCodeRow) == 6);

// Row r pairs with row r of KeyCodeTable: the set-1 make code the low-level
// keyboard hook reports, and its extended flag.
struct ScanCodeRow {
  WORD vk;
  BYTE scanCode;
  BYTE extended;
};
static_assert(sizeof(ScanCodeRow) == 4);

inline constexpr int KeyCodeTableCount = 142;
inline constexpr int ScanCodeTableCount = 113;
// Rows 0..7 are the modifiers (p1 the bit), 8..113 the other keyboard keys
// (p2 the HID usage).
inline constexpr int KeyCodeFirstModifierRow = 0;
inline constexpr int KeyCodeModifierRowCount = 8;
inline constexpr int KeyCodeKeyboardRowEnd = 114;

extern const std::array<KeyCodeRow, KeyCodeTableCount> KeyCodeTable;
extern const std::array<ScanCodeRow, ScanCodeTableCount> ScanCodeTable;
// Language keys parallel to KeyCodeTable.
extern const std::array<const wchar_t*, KeyCodeTableCount> KeyNameIds;

// Mouse events: code (the button's window message, or the event type 4/5 of
// a move row), kind (0x10 button, 0x15 move, 0x12 wheel), button bit, event
// type byte (bit 7 "down", bits 0..6 the event's Type), a zero byte.
struct MouseEventRow {
  WORD code;
  BYTE kind;
  BYTE button;
  BYTE eventType;
  BYTE zero;
  constexpr bool IsDown() const { return (eventType & 0x80) != 0; }
  constexpr int Type() const { return eventType & 0x7F; }
};
static_assert(sizeof(MouseEventRow) == 6);

inline constexpr BYTE kMouseKindButton = 0x10;
inline constexpr BYTE kMouseKindMove = 0x15;
inline constexpr BYTE kMouseKindWheel = 0x12;

inline constexpr int MouseEventTableCount = 15;
inline constexpr int MouseButtonEventRowCount = 10;  // rows 0..9
inline constexpr int MouseMoveFirstRow = 10;         // rows 10..13
inline constexpr int MouseMoveRowCount = 4;
extern const std::array<MouseEventRow, MouseEventTableCount> MouseEventTable;
// 15 names parallel to MouseEventTable, then "mouse_text".
inline constexpr int MouseNameIdCount = 16;
extern const std::array<const wchar_t*, MouseNameIdCount> MouseNameIds;

// The five buttons as key function records: left, middle, right, forward, back.
inline constexpr int MouseButtonTableCount = 5;
extern const std::array<KeyFunctionRecord, MouseButtonTableCount> MouseButtonTable;
extern const std::array<const wchar_t*, MouseButtonTableCount> MouseButtonNameIds;

// --- Lookups (-1 when nothing matches) ---

// Rows 0..112 of ScanCodeTable: the row whose scan code and extended flag
// equal the hooked key's.
int FindScanCodeRow(BYTE scan_code, bool extended);
// The modifier row (0..7) whose p1 is `bit`.
int FindModifierRow(BYTE bit);
// The keyboard-key row from row 8 on whose kind is 0x20, p1 0 and p2 `usage`.
int FindKeyUsageRow(BYTE usage);
// The first row whose kind, p1 and p2 equal the code's.
int FindKeyCodeRow(BYTE kind, BYTE p1, BYTE p2);
// The first row whose p1 and p2 equal the code's, kind not compared.
int FindKeyCodeRowByParams(BYTE p1, BYTE p2);
// The first row with the virtual-key code (rows with VK 0 or 0xFF never match).
int FindKeyCodeRowByVk(WORD vk);

// Rows 0..5 (left, right, middle): the row of a button's window message.
int FindMouseMessageRow(WORD message);
// Rows 0..9: the first button row with that button bit.
int FindMouseButtonEventRow(BYTE button);
// Rows 10..13: the move row whose event type byte equals `event_type_byte`.
int FindMouseMoveRow(BYTE event_type_byte);

// The language key of a row, or nullptr outside the table.
const wchar_t* KeyNameIdOf(int row);
const wchar_t* MouseNameIdOf(int row);
