#pragma once
// The keyboard's members of a profile entry: system settings, screen frame
// interval, Fn-layer flag and the custom per-key colour groups.
#include <vector>

#include "core/BasicProfiledata.h"

class CKeyboardProfiledata : public CBasicProfiledata {
 public:
  // Bounds on indexes and counts that come from files or the lighting panel,
  // so a bad value cannot grow the entry without limit.
  static constexpr int kMaxCustomLightGroups = 16;
  static constexpr int kMaxCustomLightColors = 512;

  // "SystemStages", as eight 16-bit settings or four 32-bit values.
  KeyboardSystemStages GetKeyboardSystemStages();
  void SetKeyboardSystemStages(const KeyboardSystemStages& stages);
  void SetKeyboardSystemStages(DWORD v0, DWORD v1, DWORD v2, DWORD v3) {
    SetKeyboardSystemStages(KeyboardSystemStages::FromValues(v0, v1, v2, v3));
  }

  // "FrameIntervalTime", 0 when missing.
  int GetFrameIntervalTime();
  void SetFrameIntervalTime(int interval);

  // "FnKeysetFlag": 0 or 1 (0 when missing); set when the flag's low byte is
  // not zero.
  int GetFnKeysetFlag();
  void SetFnKeysetFlag(int flag);

  // "CustomLightMode"."LightColorInfo"[group]: count colours. Reading creates
  // the missing elements as black with alpha 0, so a later Save writes them.
  // A group outside 0..kMaxCustomLightGroups-1 reads black and writes nothing.
  std::vector<CustomLightColor> GetCustomLightColors(int group, int count);
  void SetCustomLightColors(const std::vector<CustomLightColor>& colors, int group);

  // "CustomLightMode"."CustomLightModeGroupIndex"; 0 when missing or out of range.
  int GetCustomLightModeGroupIndex();
  void SetCustomLightModeGroupIndex(int index);

 private:
  KeyboardSystemStages system_stages_;
  std::vector<CustomLightColor> custom_colors_;
  int custom_group_ = 0;
};
