#pragma once
// The headset's members of a profile entry: audio settings, the band values
// of the built-in equaliser presets, and the named custom equalisers.
#include <vector>

#include "core/BasicProfiledata.h"

class CHs6533Profiledata : public CBasicProfiledata {
 public:
  static constexpr int kPresetCount = 12;
  static constexpr int kCustomEqType = 13;
  // Custom equalisers the user may keep; indexes beyond read as zero bands
  // and are never written.
  static constexpr int kMaxCustomEq = 20;

  // The "EQHzValueInfo" slot of an equaliser choice: 1-12 their own, 13 (the
  // custom choice) none (0), anything else preset 1.
  static int EqPresetSlot(int preset);

  HeadsetSystemSetStages GetSystemSetStages();
  void SetSystemSetStages(const HeadsetSystemSetStages& stages);

  // Ten bands of a preset; empty for the custom choice. Reading creates zero
  // bands for a preset the entry lacks.
  EqBandList GetEqHzValues(int preset);
  void SetEqHzValues(int preset, const EqBandList& bands);

  // Ten bands of custom equaliser `index` (0..kMaxCustomEq-1).
  EqBandList GetCustomEqHzValues(int index);
  void SetCustomEqHzValues(int index, const EqBandList& bands);

  // "CustomEQNameInfo": one name per custom equaliser (UTF-8 in the file).
  std::vector<CDuiString> GetCustomEqNames();
  void SetCustomEqNames(const std::vector<CDuiString>& names);

 private:
  HeadsetSystemSetStages system_stages_;
};
