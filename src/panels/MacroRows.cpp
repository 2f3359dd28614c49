#include "panels/MacroRows.h"

#include <string>

#include "panels/MacroFiles.h"
#include "panels/MacroKeyTables.h"

namespace {

const wchar_t* UpDownStyle(bool down) { return down ? kMacroLabelDownStyle : kMacroLabelUpStyle; }

// Table lookups take bytes; a larger value names nothing.
bool IsByte(int v) { return v >= 0 && v <= 0xFF; }

CDuiString NameOrEmpty(const wchar_t* id) { return id ? CDuiString(id) : CDuiString(); }

}  // namespace

CDuiString DecimalText(long long value) { return CDuiString::FromUtf8(std::to_string(value)); }

ActionRowLook DescribeMacroEvent(const Json::Value& event) {
  const int button = MacroEventInt(event, "Button");
  const int type = MacroEventInt(event, "Type");
  const bool down = IsMacroEventDown(event);
  ActionRowLook look;
  look.actionStyle = UpDownStyle(down);
  switch (type) {
    case MACRO_EVENT_KEY:
      look.nameStyle = kMacroLabelKeyboardStyle;
      if (IsByte(button)) look.nameText = NameOrEmpty(KeyNameIdOf(FindKeyUsageRow(static_cast<BYTE>(button))));
      break;
    case MACRO_EVENT_MODIFIER:
      look.nameStyle = kMacroLabelKeyboardStyle;
      if (IsByte(button)) look.nameText = NameOrEmpty(KeyNameIdOf(FindModifierRow(static_cast<BYTE>(button))));
      break;
    case MACRO_EVENT_MOUSE_BUTTON:
      look.nameStyle = kMacroLabelMouseStyle;
      if (IsByte(button)) look.nameText = NameOrEmpty(MouseNameIdOf(FindMouseButtonEventRow(static_cast<BYTE>(button))));
      break;
    case MACRO_EVENT_MOVE_X:
    case MACRO_EVENT_MOVE_Y:
      look.nameStyle = kMacroLabelMouseStyle;
      look.nameText = NameOrEmpty(MouseNameIdOf(FindMouseMoveRow(static_cast<BYTE>(type | (down ? 0x80 : 0)))));
      look.actionStyle = kMacroLabelTextStyle;
      look.actionText = DecimalText(button);
      break;
    case MACRO_EVENT_MOUSE_2:
    case MACRO_EVENT_MOUSE_3:
      look.nameStyle = kMacroLabelMouseStyle;
      look.actionStyle = kMacroLabelTextStyle;
      break;
    default:
      break;
  }
  return look;
}

ActionRowLook DescribeAction(const wchar_t* name_id, bool mouse, bool down) {
  ActionRowLook look;
  look.nameText = NameOrEmpty(name_id);
  look.nameStyle = mouse ? kMacroLabelMouseStyle : kMacroLabelKeyboardStyle;
  look.actionStyle = UpDownStyle(down);
  return look;
}

CDuiString MacroDelayText(const Json::Value& event) { return DecimalText(ClampMacroDelay(MacroEventDelay(event))); }
