// The power widget: what each power report shows.
#include <gtest/gtest.h>

#include "core/DeviceCatalogue.h"
#include "core/MpDevicePowerReport.h"

namespace {

using Show = PowerDisplay::Show;

PowerReport Report(BYTE battery, BYTE state, BYTE wireless, BYTE phone = 0) {
  const BYTE bytes[PowerReport::kSize] = {battery, state, 0, wireless, 0, phone};
  return PowerReport::FromBytes(bytes, sizeof bytes);
}

const wchar_t* Or(const wchar_t* s) { return s ? s : L"<keep>"; }

}  // namespace

TEST(PowerReportRules, TableOfReports) {
  struct Case {
    const char* what;
    int kind;
    PowerReport report;
    int percent, bar;
    Show logo, barShown;
    const wchar_t* status;
    const wchar_t* phoneTip;
  };
  const wchar_t* kPowered = L"file='power/powered.png'";
  const wchar_t* kCharging = L"file='power/powering.png'";
  const wchar_t* kBattery = L"file='power/power.png'";
  const Case cases[] = {
      {"full keyboard by cable", DEVICE_KIND_KEYBOARD, Report(100, 0, 0), 100, 0, Show::kHide, Show::kShow, kPowered,
       nullptr},
      {"empty mouse on battery", DEVICE_KIND_MOUSE, Report(0, 2, 0), 0, 100, Show::kHide, Show::kShow, kBattery,
       nullptr},
      {"keyboard charging through the receiver", DEVICE_KIND_KEYBOARD, Report(40, 1, 1), 40, 60, Show::kShow,
       Show::kHide, kCharging, nullptr},
      {"mouse charging by cable", DEVICE_KIND_MOUSE, Report(85, 1, 0), 85, 15, Show::kHide, Show::kShow, kCharging,
       nullptr},
      {"headset never touches the logo", DEVICE_KIND_HEADSET, Report(50, 2, 1), 50, 50, Show::kKeep, Show::kShow,
       kBattery, nullptr},
      {"unknown charge state keeps picture and bar", DEVICE_KIND_MOUSE, Report(70, 3, 1), 70, 30, Show::kShow,
       Show::kKeep, nullptr, nullptr},
      {"battery above 100 shows as 100", DEVICE_KIND_MOUSE, Report(180, 2, 1), 100, 0, Show::kShow, Show::kShow,
       kBattery, nullptr},
      {"battery 255 shows as 100", DEVICE_KIND_KEYBOARD, Report(255, 0, 0), 100, 0, Show::kHide, Show::kShow,
       kPowered, nullptr},
      {"pad with an iPhone", DEVICE_KIND_MOUSEPAD, Report(0, 0, 0, 1), 0, 100, Show::kKeep, Show::kShow, kPowered,
       L"Phone_type_iphone"},
      {"pad with a Samsung", DEVICE_KIND_MOUSEPAD, Report(0, 0, 0, 2), 0, 100, Show::kKeep, Show::kShow, kPowered,
       L"Phone_type_samsung"},
      {"pad with another phone", DEVICE_KIND_MOUSEPAD, Report(0, 0, 1, 3), 0, 100, Show::kKeep, Show::kShow,
       kPowered, L"Phone_type_other"},
      {"pad without a phone", DEVICE_KIND_MOUSEPAD, Report(0, 0, 0, 9), 0, 100, Show::kKeep, Show::kShow, kPowered,
       L"Phone_type_no_device"},
      {"headset phone byte is ignored", DEVICE_KIND_HEADSET, Report(10, 0, 0, 1), 10, 90, Show::kKeep, Show::kShow,
       kPowered, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PowerDisplay d = DescribePowerReport(c.report, c.kind);
    EXPECT_EQ(d.percent, c.percent);
    EXPECT_EQ(d.barValue, c.bar);
    EXPECT_EQ(d.wirelessLogo, c.logo);
    EXPECT_EQ(d.bar, c.barShown);
    EXPECT_STREQ(Or(d.statusImage), Or(c.status));
    EXPECT_STREQ(Or(d.phoneTip), Or(c.phoneTip));
    if (c.phoneTip) {
      EXPECT_EQ(std::wstring(d.phoneImage), std::wstring(L"file='power/") + c.phoneTip + L".png'");
    } else {
      EXPECT_EQ(d.phoneImage, nullptr);
    }
  }
}

TEST(PowerReportRules, ShortAndLongReports) {
  const BYTE full[8] = {77, 2, 9, 1, 5, 3, 0xEE, 0xEE};
  PowerReport r = PowerReport::FromBytes(full, sizeof full);  // the rest of a longer read is not looked at
  EXPECT_EQ(r.battery, 77);
  EXPECT_EQ(r.phoneType, 3);
  r = PowerReport::FromBytes(full, 2);  // the rest reads as 0
  EXPECT_EQ(r.battery, 77);
  EXPECT_EQ(r.chargeState, 2);
  EXPECT_EQ(r.wireless, 0);
  EXPECT_EQ(r.phoneType, 0);
  r = PowerReport::FromBytes(nullptr, 6);
  EXPECT_EQ(r.battery, 0);
}
