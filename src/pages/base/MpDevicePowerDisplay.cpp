#include "pages/base/MpDevicePowerDisplay.h"

#include <algorithm>

#include "core/DeviceCatalogue.h"

PowerDisplay DescribePowerReport(const PowerReport& report, int kind) {
  PowerDisplay d;
  // Firmware has been seen to report more than 100 while charging; the
  // widget shows a full battery then, never 101% or a bar below empty.
  d.percent = std::min<int>(report.battery, 100);
  d.barValue = 100 - d.percent;

  if (kind == DEVICE_KIND_KEYBOARD || kind == DEVICE_KIND_MOUSE)
    d.wirelessLogo = report.wireless ? PowerDisplay::Show::kShow : PowerDisplay::Show::kHide;

  switch (report.chargeState) {
    case POWER_STATE_POWERED:
      d.bar = PowerDisplay::Show::kShow;
      d.statusImage = L"file='power/powered.png'";
      break;
    case POWER_STATE_CHARGING:
      // No bar while it charges through its receiver.
      d.bar = report.wireless ? PowerDisplay::Show::kHide : PowerDisplay::Show::kShow;
      d.statusImage = L"file='power/powering.png'";
      break;
    case POWER_STATE_ON_BATTERY:
      d.bar = PowerDisplay::Show::kShow;
      d.statusImage = L"file='power/power.png'";
      break;
    default:
      break;
  }

  if (kind == DEVICE_KIND_MOUSEPAD) {
    switch (report.phoneType) {
      case POWER_PHONE_IPHONE:
        d.phoneTip = L"Phone_type_iphone";
        d.phoneImage = L"file='power/Phone_type_iphone.png'";
        break;
      case POWER_PHONE_SAMSUNG:
        d.phoneTip = L"Phone_type_samsung";
        d.phoneImage = L"file='power/Phone_type_samsung.png'";
        break;
      case POWER_PHONE_OTHER:
        d.phoneTip = L"Phone_type_other";
        d.phoneImage = L"file='power/Phone_type_other.png'";
        break;
      default:
        d.phoneTip = L"Phone_type_no_device";
        d.phoneImage = L"file='power/Phone_type_no_device.png'";
        break;
    }
  }
  return d;
}
