#pragma once
// What the power widget shows for a device's power report.
#include "core/MpDevicePowerReport.h"

// What one report changes on the widget. kKeep leaves a control as it is.
struct PowerDisplay {
  enum class Show { kKeep, kShow, kHide };

  int percent = 0;   // battery shown, at most 100
  int barValue = 0;  // the bar fills from the other end: 100 - percent
  Show wirelessLogo = Show::kKeep;
  Show bar = Show::kKeep;
  const wchar_t* statusImage = nullptr;  // background of "device_power_status"; null: keep
  const wchar_t* phoneTip = nullptr;     // language key of "device_phone_type"; null: keep
  const wchar_t* phoneImage = nullptr;   // its background; null: keep
};

// The widget's rules for `kind` (1 keyboard, 2 mouse, 3 mouse pad, 7 headset).
PowerDisplay DescribePowerReport(const PowerReport& report, int kind);
