// The power widget: what each power report shows.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/DeviceCatalogue.h"
#include "pages/base/MpDevicePowerDisplay.h"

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

// ---------------------------------------------------------------------------
// The widget built from the skin's layout.

#include "pages/base/MpDevicePowerUI.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "platform/dui/UIlib.h"

namespace {

class PowerWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDeviceCoreControls();
    CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(std::string(QOVA_SOURCE_DIR) + "/resources/skin"));
  }
  void TearDown() override { CPaintManagerUI::SetResourcePath(L""); }

  CMpDevicePowerUI* Build(const wchar_t* xml = L"XML\\CustomControlXML\\MpDevicePower.xml") {
    CDialogBuilder builder;
    auto* w = static_cast<CMpDevicePowerUI*>(builder.Create(xml, nullptr, nullptr, &pm_));
    EXPECT_NE(w, nullptr) << builder.GetLastErrorMessage().ToUtf8();
    if (w) pm_.AttachDialog(w);
    return w;
  }
  CControlUI* C(const wchar_t* name) { return pm_.FindControl(name); }
  void Show(CMpDevicePowerUI* w, std::initializer_list<BYTE> bytes) {
    std::vector<BYTE> v(bytes);
    w->UpdatePowerInfo(v.data(), v.size());
  }

  CPaintManagerUI pm_;
};

}  // namespace

TEST_F(PowerWidget, ShowsATableOfReports) {
  struct Case {
    const char* what;
    int kind;
    std::vector<BYTE> report;
    const wchar_t* text;
    int bar;
    bool logo, barShown;
    const wchar_t* status;
  };
  const Case cases[] = {
      {"full", 1, {100, 0, 0, 0, 0, 0}, L"100%", 0, false, true, L"file='power/powered.png'"},
      {"empty", 2, {0, 2, 0, 0, 0, 0}, L"0%", 100, false, true, L"file='power/power.png'"},
      {"charging keyboard through the receiver", 1, {55, 1, 0, 1, 0, 0}, L"55%", 45, true, false,
       L"file='power/powering.png'"},
      {"a report above 100", 2, {130, 2, 0, 1, 0, 0}, L"100%", 0, true, true, L"file='power/power.png'"},
      {"unknown state keeps the picture", 2, {42, 7, 0, 1, 0, 0}, L"42%", 58, true, true, L"file='power/power.png'"},
  };
  CMpDevicePowerUI* w = Build();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->SetDeviceKind(c.kind, 0);
    w->UpdatePowerInfo(c.report.data(), c.report.size());
    EXPECT_EQ(C(L"device_power_value")->GetTextRaw(), CDuiString(c.text));
    EXPECT_EQ(static_cast<CProgressUI*>(C(L"device_Power_progress"))->GetValue(), c.bar);
    EXPECT_EQ(C(L"device_wuxian_logo")->IsVisible(), c.logo);
    EXPECT_EQ(C(L"device_Power_progress")->IsVisible(), c.barShown);
    EXPECT_EQ(CDuiString(C(L"device_power_status")->GetBkImage()), CDuiString(c.status));
  }
}

TEST_F(PowerWidget, HeadsetLeavesLogoAndPhoneAloneAndThePadShowsItsPhone) {
  CMpDevicePowerUI* w = Build();
  ASSERT_NE(w, nullptr);
  w->SetDeviceKind(7, 0);
  C(L"device_wuxian_logo")->SetVisible(true);
  Show(w, {80, 2, 0, 0, 0, 1});
  EXPECT_TRUE(C(L"device_wuxian_logo")->IsVisible());
  EXPECT_TRUE(CDuiString(C(L"device_phone_type")->GetBkImage()).IsEmpty());
  w->SetDeviceKind(3, 0);
  Show(w, {80, 0, 0, 0, 0, 2});
  EXPECT_EQ(C(L"device_phone_type")->GetToolTip(), CDuiString(L"Phone_type_samsung"));
  EXPECT_EQ(CDuiString(C(L"device_phone_type")->GetBkImage()), CDuiString(L"file='power/Phone_type_samsung.png'"));
  Show(w, {80, 0});  // a short report: no phone
  EXPECT_EQ(C(L"device_phone_type")->GetToolTip(), CDuiString(L"Phone_type_no_device"));
}

TEST_F(PowerWidget, ALayoutMissingAControlChangesNothing) {
  for (const wchar_t* missing : {L"device_power_value", L"device_wuxian_logo", L"device_Power_progress",
                                 L"device_power_status", L"device_phone_type"}) {
    SCOPED_TRACE(CDuiString(missing).ToUtf8());
    std::wstring xml = L"<CMpDevicePowerUI><HorizontalLayout name='device_power_Layout'>";
    for (const wchar_t* name : {L"device_power_value", L"device_wuxian_logo", L"device_power_status",
                                L"device_phone_type"})
      if (std::wstring(name) != missing) xml += std::wstring(L"<Label name='") + name + L"'/>";
    if (std::wstring(missing) != L"device_Power_progress") xml += L"<Progress name='device_Power_progress' value='7'/>";
    xml += L"</HorizontalLayout></CMpDevicePowerUI>";
    CPaintManagerUI pm;
    CDialogBuilder builder;
    auto* w = static_cast<CMpDevicePowerUI*>(builder.Create(CDuiString(xml), nullptr, nullptr, &pm));
    ASSERT_NE(w, nullptr);
    pm.AttachDialog(w);
    w->SetDeviceKind(1, 0);
    const BYTE report[6] = {90, 1, 0, 1, 0, 0};
    w->UpdatePowerInfo(report, 6);
    if (CControlUI* v = pm.FindControl(L"device_power_value")) {
      EXPECT_TRUE(v->GetTextRaw().IsEmpty());
    }
    if (CControlUI* p = pm.FindControl(L"device_Power_progress")) {
      EXPECT_EQ(static_cast<CProgressUI*>(p)->GetValue(), 7);
      EXPECT_TRUE(p->IsVisible());
    }
    if (CControlUI* s = pm.FindControl(L"device_power_status")) {
      EXPECT_TRUE(CDuiString(s->GetBkImage()).IsEmpty());
    }
  }
}

TEST_F(PowerWidget, EveryPictureItNamesIsInTheSkin) {
  const std::string skin = std::string(QOVA_SOURCE_DIR) + "/resources/skin/";
  for (BYTE state = 0; state < 3; ++state) {
    for (BYTE phone = 0; phone < 5; ++phone) {
      const PowerDisplay d = DescribePowerReport(PowerReport{50, state, 0, 0, 0, phone}, DEVICE_KIND_MOUSEPAD);
      for (const wchar_t* image : {d.statusImage, d.phoneImage}) {
        std::string file = CDuiString(image).ToUtf8();
        file = file.substr(6, file.size() - 7);  // file='...'
        EXPECT_TRUE(std::filesystem::exists(skin + file)) << file;
      }
    }
  }
}
