#pragma once
// How the key assignment panel shows a key function and builds one back from
// its controls, apart from the controls themselves: showing gives the values
// to put into the controls, building takes the values read from them.
#include <optional>

#include "core/KeyFunctionRecord.h"
#include "platform/base/UIString.h"

// Rows of the direction combos of the swing and wheel pages.
inline constexpr int kKeyDirectionFirst = 0;
inline constexpr int kKeyDirectionSecond = 1;
// Row of "keyset_macro_over_combo" that repeats the macro a number of times.
inline constexpr int kMacroRunModeCycle = 4;
// "key_ComBox_check_" n: 0 none, 1..4 LCtrl, LShift, LAlt, LWin.
inline constexpr int kComboCheckCount = 5;
inline constexpr int kOnScreenKeyCount = 126;

// What showing a code puts into the controls; an empty member leaves its
// control as it is. Rows are -1 for "no row".
struct KeySetShow {
  int page = -1;  // KeyFunctionTab; -1 hides "keyset_layout"
  std::optional<int> mouseKeyRow, dpiRow, mediaRow, systemRow, comboKeyRow, gunRow;
  std::optional<int> macroRow, runModeRow;
  std::optional<bool> cycleVisible;
  std::optional<int> cycleCount;
  std::optional<int> swingDirRow, swingCount, swingDelay, swingSpeed;
  std::optional<int> wheelDirRow, wheelCount, wheelDelay, wheelSpeed;
  std::optional<int> fireInterval, fireCount;
  std::optional<int> onScreenKey;              // -1 deselects every on-screen key
  std::optional<int> comboCheck;               // -1 leaves all five unticked
  std::optional<CDuiString> keyboardTextKey;   // language key; empty empties the edit
};

// `record` shown for a key whose default is `default_record`, with
// `macro_count` macros and `gun_count` guns in their combos.
KeySetShow DecodeKeyFunction(const KeyFunctionRecord& record, const KeyFunctionRecord& default_record, int macro_count,
                             int gun_count);

// The controls' values that a build reads. Rows are -1 when none is chosen;
// numbers are the edits' leading decimals.
struct KeySetChoices {
  int functionId = -1;  // user data of the function combo's row; -1 no row chosen
  int mouseKeyRow = -1, dpiRow = -1, mediaRow = -1, systemRow = -1, comboKeyRow = -1, gunRow = -1;
  int macroRow = -1, macroCount = 0, runModeRow = -1, cycleCount = 0;
  int swingDirRow = -1, swingCount = 0, swingDelay = 0, swingSpeed = 0;
  int wheelDirRow = -1, wheelCount = 0, wheelDelay = 0, wheelSpeed = 0;
  int fireInterval = 0, fireCount = 0;
  int comboCheck = -1;
  bool keyboardTextEmpty = true;
  int onScreenKey = -1;  // the selected on-screen key, -1 none
};

enum class KeyBuildMode {
  kCapturedKey,  // mouse page: page 6 from the captured key and the modifier check
  kOnScreenKey,  // keyboard page: page 6 from the selected on-screen key
};

// The record that replaces `replaced` (the normal record, or the Fn-layer
// record for the keyboard's Fn layer). A page whose choice is missing gives
// `replaced` unchanged; no function row gives the default record.
KeyFunctionRecord BuildKeyFunction(const KeySetChoices& choices, const KeyFunctionRecord& replaced,
                                   const KeyFunctionRecord& default_record, KeyBuildMode mode);

// The modifier check for p1 of a keyboard function: 0 for none, 1..4 for a
// single Ctrl, Shift, Alt or Win bit (left or right, as the key capture ticks
// them), -1 for anything else.
int ComboCheckForModifier(BYTE p1);
