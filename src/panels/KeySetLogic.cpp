#include "panels/KeySetLogic.h"

#include "panels/KeyTables.h"
#include "panels/MacroKeyTables.h"

namespace {

constexpr int kRunModeRows = 5;

// A table row for a code, or -1: a code that is no row clears the combo, so a
// later save cannot write the function that was shown before.
int RowOf(std::span<const KeyFunctionRecord> table, const KeyFunctionRecord& r) { return FindKeyTableRow(table, r); }

// The language key naming a keyboard usage; the usage itself when the key
// tables have no name for it, so the edit is never empty for a real key.
CDuiString KeyTextFor(BYTE usage) {
  if (usage == 0) return CDuiString();
  if (const wchar_t* id = KeyNameIdOf(FindKeyUsageRow(usage))) return CDuiString(id);
  CDuiString text;
  text.Format(L"0x%02X", usage);
  return text;
}

}  // namespace

int ComboCheckForModifier(BYTE p1) {
  switch (p1) {
    case 0: return 0;
    case KEY_MOD_LCTRL: case KEY_MOD_RCTRL: return 1;
    case KEY_MOD_LSHIFT: case KEY_MOD_RSHIFT: return 2;
    case KEY_MOD_LALT: case KEY_MOD_RALT: return 3;
    case KEY_MOD_LWIN: case KEY_MOD_RWIN: return 4;
    default: return -1;
  }
}

KeySetShow DecodeKeyFunction(const KeyFunctionRecord& r, const KeyFunctionRecord& default_record, int macro_count,
                             int gun_count) {
  KeySetShow s;
  const BYTE type = r.KeyValueEquals(default_record) ? static_cast<BYTE>(KEY_TYPE_DEFAULT) : r.type;
  switch (type) {
    case KEY_TYPE_DEFAULT:
      s.page = KEY_TAB_DEFAULT;
      break;
    case KEY_TYPE_MOUSE_BUTTON:
      s.page = KEY_TAB_MOUSE_BUTTON;
      s.mouseKeyRow = RowOf(MouseKeyTable, r);
      break;
    case KEY_TYPE_MOUSE_SWING:
      s.page = KEY_TAB_MOUSE_SWING;
      s.swingDelay = DelayOf(r.p1);
      s.swingSpeed = SpeedOf(r.p1);
      s.swingCount = SwingCountOf(r.p2);
      s.swingDirRow = IsSecondDirection(r.p2) ? kKeyDirectionSecond : kKeyDirectionFirst;
      break;
    case KEY_TYPE_WHEEL:
      s.page = KEY_TAB_WHEEL;
      s.wheelDelay = DelayOf(r.p1);
      s.wheelSpeed = SpeedOf(r.p1);
      s.wheelCount = WheelCountOf(r.p2);
      s.wheelDirRow = IsSecondDirection(r.p2) ? kKeyDirectionSecond : kKeyDirectionFirst;
      break;
    case KEY_TYPE_DPI:
      s.page = KEY_TAB_DPI;
      s.dpiRow = RowOf(DpiKeyTable, r);
      break;
    case KEY_TYPE_FIRE:
      s.page = KEY_TAB_FIRE;
      s.fireInterval = r.p1;
      s.fireCount = r.p2;
      break;
    case KEY_TYPE_KEYBOARD: {
      s.page = KEY_TAB_KEYBOARD;
      s.onScreenKey = RowOf(KeyboardKeyTable, r);
      // The captured-key view (mouse page) shows the key as well, so that a
      // save keeps it instead of building from what was shown before.
      s.comboCheck = ComboCheckForModifier(r.p1);
      s.keyboardTextKey = KeyTextFor(r.p2);
      const int combo = RowOf(ComboKeyTable, r);
      if (combo >= 0) {
        s.comboKeyRow = combo;
        s.page = KEY_TAB_COMBO;
      }
      break;
    }
    case KEY_TYPE_MEDIA:
      s.page = KEY_TAB_MEDIA;
      s.mediaRow = RowOf(MediaKeyTable, r);
      break;
    case KEY_TYPE_SYSTEM:
      s.page = KEY_TAB_SYSTEM;
      s.systemRow = RowOf(SystemKeyTable, r);
      break;
    case KEY_TYPE_MACRO:
      s.page = KEY_TAB_MACRO;
      if (r.p1 < macro_count) {
        s.macroRow = r.p1;
        s.runModeRow = r.p2 < kRunModeRows ? r.p2 : -1;
      } else {
        s.macroRow = -1;
        s.runModeRow = -1;
      }
      s.cycleVisible = false;
      break;
    case KEY_TYPE_MACRO_CYCLE:
      s.page = KEY_TAB_MACRO;
      s.macroRow = r.p1 < macro_count ? r.p1 : -1;
      s.cycleVisible = r.p1 < macro_count;
      s.cycleCount = r.p2;
      s.runModeRow = kMacroRunModeCycle;
      break;
    case KEY_TYPE_GUN:
      s.page = KEY_TAB_GUN;
      s.gunRow = r.p1 < gun_count ? r.p1 : -1;
      break;
    case KEY_TYPE_COMBO_PAGE:
      s.page = KEY_TAB_COMBO;
      s.comboKeyRow = -1;
      break;
    default:
      s.page = KEY_TAB_NONE;
      break;
  }
  return s;
}

KeyFunctionRecord BuildKeyFunction(const KeySetChoices& c, const KeyFunctionRecord& replaced,
                                   const KeyFunctionRecord& default_record, KeyBuildMode mode) {
  KeyFunctionRecord out = replaced;
  auto set = [&out](int type, int p1, int p2) {
    out.type = static_cast<BYTE>(type);
    out.p1 = static_cast<BYTE>(p1 & 0xFF);
    out.p2 = static_cast<BYTE>(p2 & 0xFF);
  };
  // A table page without a chosen row keeps the record being replaced.
  auto from_table = [&](std::span<const KeyFunctionRecord> table, int row) {
    if (const KeyFunctionRecord* r = KeyTableRow(table, row)) set(r->type, r->p1, r->p2);
  };
  switch (c.functionId) {
    case KEY_TAB_MOUSE_BUTTON:
      from_table(MouseKeyTable, c.mouseKeyRow);
      break;
    case KEY_TAB_MOUSE_SWING: {
      const int count = c.swingCount & 0xFF;
      int p2 = out.p2;
      if (c.swingDirRow == kKeyDirectionSecond) p2 = PackSwingCount(count, true);
      else if (c.swingDirRow == kKeyDirectionFirst) p2 = PackSwingCount(count, false);
      set(KEY_TYPE_MOUSE_SWING, PackDelaySpeed(c.swingDelay & 0xFF, c.swingSpeed & 0xFF), p2);
      break;
    }
    case KEY_TAB_WHEEL: {
      const int count = c.wheelCount & 0xFF;
      int p2 = out.p2;
      if (c.wheelDirRow == kKeyDirectionSecond) p2 = PackWheelCount(count, true);
      else if (c.wheelDirRow == kKeyDirectionFirst) p2 = PackWheelCount(count, false);
      set(KEY_TYPE_WHEEL, PackDelaySpeed(c.wheelDelay & 0xFF, c.wheelSpeed & 0xFF), p2);
      break;
    }
    case KEY_TAB_DPI:
      from_table(DpiKeyTable, c.dpiRow);
      break;
    case KEY_TAB_FIRE:
      set(KEY_TYPE_FIRE, c.fireInterval, c.fireCount);
      break;
    case KEY_TAB_KEYBOARD:
      if (mode == KeyBuildMode::kCapturedKey) {
        const int p1 = c.comboCheck <= 0 || c.comboCheck >= kComboCheckCount ? 0 : 1 << (c.comboCheck - 1);
        set(KEY_TYPE_KEYBOARD, p1, c.keyboardTextEmpty ? 0 : out.p2);
      } else {
        // No on-screen key chosen: the record stays, rather than becoming Esc.
        from_table(KeyboardKeyTable, c.onScreenKey);
      }
      break;
    case KEY_TAB_MEDIA:
      from_table(MediaKeyTable, c.mediaRow);
      break;
    case KEY_TAB_SYSTEM:
      from_table(SystemKeyTable, c.systemRow);
      break;
    case KEY_TAB_COMBO:
      from_table(ComboKeyTable, c.comboKeyRow);
      break;
    case KEY_TAB_MACRO:
      // No macro chosen: the record being replaced stays (for the Fn layer
      // that is the Fn-layer record, not a copy of the normal one).
      if (c.macroRow != -1 && c.macroCount != 0) {
        if (c.runModeRow == kMacroRunModeCycle) set(KEY_TYPE_MACRO_CYCLE, c.macroRow, c.cycleCount);
        else set(KEY_TYPE_MACRO, c.macroRow, c.runModeRow == -1 ? 255 : c.runModeRow);
      }
      break;
    case KEY_TAB_GUN:
      set(KEY_TYPE_GUN, c.gunRow == -1 ? 255 : c.gunRow, 0);
      break;
    default:  // the default page, no function row, or an unknown id
      out = default_record;
      break;
  }
  return out;
}
