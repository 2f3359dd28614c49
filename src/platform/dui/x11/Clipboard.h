#pragma once
// The clipboard of edits: the X11 CLIPBOARD selection when there is a
// display (other programs paste what we copy, and we paste theirs), the
// process's own otherwise.
#include "platform/base/UIString.h"

namespace qova::dui {

void SetClipboardText(const CDuiString& text);
CDuiString GetClipboardText();

}  // namespace qova::dui
