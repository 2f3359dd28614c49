#include "panels/MacroRecord.h"

#include "panels/MacroFiles.h"
#include "panels/MacroKeyTables.h"

namespace {

constexpr WORD kXButtonBack = 1;
constexpr WORD kXButtonForward = 2;
// The forward and back rows of the mouse event table, down before up.
constexpr int kForwardDownRow = 6;
constexpr int kBackDownRow = 8;

}  // namespace

std::optional<RecordedAction> KeyHookToAction(UINT message, const MacroKeyHookRecord& record, KeyRepeatFilter& filter) {
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const DWORD scan = record.scanCode;
  const DWORD extended = record.flags & 1;
  const bool same = scan == filter.scanCode && extended == filter.extended;
  if (down) {
    if (same) return std::nullopt;  // auto-repeat of the held key
    filter = {scan, extended};
  } else if (same) {
    filter = {};
  }
  if (scan > 0xFF) return std::nullopt;
  const int row = FindScanCodeRow(static_cast<BYTE>(scan), extended != 0);
  if (row < 0) return std::nullopt;
  const KeyCodeRow& key = KeyCodeTable[static_cast<std::size_t>(row)];
  RecordedAction action;
  action.down = down;
  if (key.p2 != 0) {
    action.type = MACRO_EVENT_KEY;
    action.button = key.p2;
  } else {
    action.type = MACRO_EVENT_MODIFIER;
    action.button = key.p1;
  }
  action.nameId = KeyNameIdOf(row);
  return action;
}

std::optional<RecordedAction> MouseHookToAction(UINT message, const MacroMouseHookRecord& record,
                                                MouseRepeatFilter& filter) {
  int row = message <= 0xFFFF ? FindMouseMessageRow(static_cast<WORD>(message)) : -1;
  if (row < 0) {
    if (message != WM_XBUTTONDOWN && message != WM_XBUTTONUP) return std::nullopt;
    const WORD number = HIWORD(record.mouseData);
    if (number == kXButtonForward) row = kForwardDownRow;
    else if (number == kXButtonBack) row = kBackDownRow;
    else return std::nullopt;
    if (message == WM_XBUTTONUP) ++row;
  }
  const MouseEventRow& event = MouseEventTable[static_cast<std::size_t>(row)];
  if (message == filter.message) return std::nullopt;
  filter.message = message;
  RecordedAction action;
  action.down = event.IsDown();
  action.type = event.Type();
  action.button = event.button;
  action.nameId = MouseNameIdOf(row);
  action.mouse = true;
  return action;
}
