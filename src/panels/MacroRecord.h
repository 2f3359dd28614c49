#pragma once
// Recording keys and mouse buttons into macro actions: the records the hooks
// hand over, the time modes and placements, and the conversion of one hooked
// event into an action.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/base/WinTypes.h"
#include "platform/msg/WinMsg.h"  // the hooked window messages

// The low-level keyboard hook's record: scan code at byte 4, flags at byte 8
// (bit 0 the extended-key flag).
struct MacroKeyHookRecord {
  DWORD vkCode = 0;
  DWORD scanCode = 0;
  DWORD flags = 0;
  DWORD time = 0;
  std::uintptr_t extraInfo = 0;
};
static_assert(offsetof(MacroKeyHookRecord, scanCode) == 4);
static_assert(offsetof(MacroKeyHookRecord, flags) == 8);

// The hook library's mouse record: the cursor in screen coordinates at bytes
// 0 and 4, and at byte 20 the word whose high 16 bits carry the X-button
// number (1 back, 2 forward).
struct MacroMouseHookRecord {
  LONG x = 0;
  LONG y = 0;
  DWORD reserved[3] = {0, 0, 0};
  DWORD mouseData = 0;
};
static_assert(offsetof(MacroMouseHookRecord, mouseData) == 20);
static_assert(sizeof(MacroMouseHookRecord) == 24);

// How a recording times its rows.
enum RecordTimeMode {
  RECORD_TIME_REAL = 1,   // the time between events
  RECORD_TIME_FIXED = 2,  // the fixed delay of the editor
  RECORD_TIME_NONE = 3,   // no delay
};

// The hook modes that choose where recorded rows go.
enum MacroHookMode {
  MACRO_HOOK_APPEND = 4,
  MACRO_HOOK_INSERT_BEFORE = 8,
  MACRO_HOOK_INSERT_AFTER = 16,
  MACRO_HOOK_REPLACE = 32,
};

enum class MacroPlacement { kAppend, kInsertBefore, kInsertAfter, kReplace };
inline constexpr int kMacroPlacementCount = 4;

// Auto-repeat filters: the last key-down, the last mouse message let through.
struct KeyRepeatFilter {
  DWORD scanCode = 0;
  DWORD extended = 0;
};
struct MouseRepeatFilter {
  DWORD message = 0;
};

// One hooked event as a macro action.
struct RecordedAction {
  bool down = false;
  int type = 0;      // MacroEventType
  int button = 0;
  const wchar_t* nameId = nullptr;
  bool mouse = false;
};

// A key-down (0x100, 0x104) or key-up (anything else) of the key in the
// record: nothing for an auto-repeat of the last key-down or a key outside the
// scan code table.
std::optional<RecordedAction> KeyHookToAction(UINT message, const MacroKeyHookRecord& record, KeyRepeatFilter& filter);
// A button message (0x201..0x208, 0x20B, 0x20C): nothing for other messages,
// an X button other than 1 or 2, or the same message as the last one let
// through.
std::optional<RecordedAction> MouseHookToAction(UINT message, const MacroMouseHookRecord& record,
                                                MouseRepeatFilter& filter);
