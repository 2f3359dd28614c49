#pragma once
// What an action row of the macro editor shows for an event: the name label
// (a language key and a style), the action label and the delay text.
#include <json/json.h>

#include "platform/base/UIString.h"

// The label styles the macro layout defines.
inline constexpr const wchar_t* kMacroLabelDownStyle = L"macro_label_down_style";
inline constexpr const wchar_t* kMacroLabelUpStyle = L"macro_label_up_style";
inline constexpr const wchar_t* kMacroLabelKeyboardStyle = L"macro_label_keyboard_style";
inline constexpr const wchar_t* kMacroLabelMouseStyle = L"macro_label_mouse_style";
inline constexpr const wchar_t* kMacroLabelTextStyle = L"macro_label_text_style";

struct ActionRowLook {
  CDuiString nameText;     // a language key, or empty
  CDuiString nameStyle;    // empty: no style
  CDuiString actionText;   // the distance of a move, else empty
  CDuiString actionStyle;
  friend bool operator==(const ActionRowLook&, const ActionRowLook&) = default;
};

// The labels of a row built from an event, by its "Type": keys and modifiers
// by the key tables, mouse buttons and moves by the mouse table.
ActionRowLook DescribeMacroEvent(const Json::Value& event);

// The look of a recorded or hand-inserted action: the name id in the keyboard
// or mouse style, the action label by press or release.
ActionRowLook DescribeAction(const wchar_t* name_id, bool mouse, bool down);

// The delay edit's text for an event: "Delay" clamped to 0..65535.
CDuiString MacroDelayText(const Json::Value& event);
CDuiString DecimalText(long long value);
