#pragma once
// The power report a device sends (6 bytes read with the status command at
// address 0).
#include <cstddef>

#include "platform/base/WinTypes.h"

struct PowerReport {
  BYTE battery = 0;      // 0 percentage, 0-100
  BYTE chargeState = 0;  // 1 PowerChargeState
  BYTE reserved2 = 0;    // 2
  BYTE wireless = 0;     // 3 non-zero while the device runs through its receiver
  BYTE reserved4 = 0;    // 4 the keyboard page hands it to the main window
  BYTE phoneType = 0;    // 5 mouse pad: PowerPhoneType

  static constexpr std::size_t kSize = 6;

  // The first kSize bytes of `report`; missing bytes read as 0.
  static PowerReport FromBytes(const BYTE* report, std::size_t length);
};
static_assert(sizeof(PowerReport) == PowerReport::kSize);

enum PowerChargeState : BYTE {
  POWER_STATE_POWERED = 0,
  POWER_STATE_CHARGING = 1,
  POWER_STATE_ON_BATTERY = 2,
};

enum PowerPhoneType : BYTE {
  POWER_PHONE_IPHONE = 1,
  POWER_PHONE_SAMSUNG = 2,
  POWER_PHONE_OTHER = 3,
};
