#pragma once
// Numbers typed into the panels' edit boxes.
#include <json/json.h>

#include "platform/base/UIString.h"

// The leading decimal number of a text, as _wtoi reads it: blanks, an optional
// sign, digits. 0 when there are no digits; saturates at the int range.
int LeadingDecimal(const wchar_t* text);
inline int LeadingDecimal(const CDuiString& text) { return LeadingDecimal(text.GetData()); }

// A JSON member read as an int: numbers (truncated and saturated), and the
// leading decimal number of a text; anything else is 0.
int JsonToInt(const Json::Value& value);
