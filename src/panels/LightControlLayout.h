#pragma once
// Which groups of the lighting panel a light mode can use, per device kind:
// the tables behind CLightControlUI::UpdateModeLayout, kept apart from the
// controls so they read as tables.
#include <optional>

enum class LightLayoutTable { kKeyboard, kMouse, kPad, kKind5 };

struct LightModeLayout {
  LightLayoutTable table = LightLayoutTable::kKeyboard;
  // Enabled groups.
  bool effect = true;      // "lighteffect_layout"
  bool sevenColor = false; // "deng_7color_check"
  bool color = false;      // "deng_color_layout"
  bool palette = false;    // "colorpallet_layout"
  bool light = false;      // "deng_light_layout"
  bool speed = false;      // "deng_speed_layout"
  bool fx = false;         // "deng_fx_layout" (not the kind-5 table's)
  bool lightColor = false; // "light_color_layout" (keyboard only)
  // "deng_same_mode" offered (not the kind-5 table's).
  bool sameMode = false;
  // Keyboard only.
  bool speedShown = true;
  bool customShown = false;       // "lightcustom_layout"
  bool secondModeShown = false;   // "light_combo_ZZCCmodeSelectLayout"
  bool audioModeShown = false;    // "light_combo_AudiomodeSelectLayout"
  int colorTabPage = 0;           // "light_color_tablayout"
  const wchar_t* fxLeftText = nullptr;   // "deng_FXL_check"
  const wchar_t* fxRightText = nullptr;  // "deng_FXR_check"

  bool TouchesFx() const { return table != LightLayoutTable::kKind5; }
  bool IsKeyboard() const { return table == LightLayoutTable::kKeyboard; }
};

inline constexpr const wchar_t* kFxRightToLeftText = L"light_set_right_to_left_text";
inline constexpr const wchar_t* kFxLeftToRightText = L"light_set_left_to_right_text";

// The layout of `mode` for a device kind: keyboard 1, mouse 2, mouse pad and
// headset 3, 4 and 7, kind 5; nothing for any other kind. A negative mode, or
// one past a table's rows, takes the table's last row.
std::optional<LightModeLayout> LightModeLayoutFor(int kind, int mode);
