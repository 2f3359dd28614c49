// The headset's equaliser, microphone and voice-effect panels built from
// their real layouts: presets, bands, the named custom equalisers (also a
// round trip from a headset profile through the panel and back), and
// layouts without their controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelSkinHost.h"
#include "core/Hs6533Profiledata.h"
#include "core/StringHelpers.h"
#include "panels/MagicControlUI.h"
#include "panels/Voice6533ControlUI.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::PanelSkinHost;

constexpr const wchar_t* kVoiceLayout = L"XML/CustomControlXML/Voice6533Control.xml";
constexpr const wchar_t* kMagicLayout = L"XML/CustomControlXML/MagicControl.xml";

// '*' for a selected option of the family prefix + 1 .. count, 'o' otherwise.
template <class Host>
std::string Options(Host& host, const std::wstring& prefix, int count) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += host.Option((prefix + std::to_wstring(i)).c_str())->IsSelected() ? '*' : 'o';
  return s;
}

class VoicePanel : public ::testing::Test {
 protected:
  VoicePanel() : host_(kVoiceLayout, L"Voice6533ControlItem") {}
  CVoice6533ControlUI& panel() { return host_.panel(); }
  std::string Presets() { return Options(host_, L"6533_eq_option_", 13); }
  PanelSkinHost<CVoice6533ControlUI> host_;
};

TEST_F(VoicePanel, PresetsMarkExactlyTheOneAsked) {
  panel().SelectEqPreset(4);
  EXPECT_EQ(Presets(), "ooo*ooooooooo");
  EXPECT_EQ(panel().GetSelectedEqPreset(), 4);
  panel().SelectEqPreset(13);
  EXPECT_EQ(Presets(), "oooooooooooo*");
  for (int outside : {0, 14, -1}) {
    panel().SelectEqPreset(2);
    panel().SelectEqPreset(outside);
    EXPECT_EQ(Presets(), "ooooooooooooo") << outside;
    EXPECT_EQ(panel().GetSelectedEqPreset(), 0);
  }
  EXPECT_TRUE(host_.log().events.empty());
}

TEST_F(VoicePanel, BandsAndMicrophone) {
  for (int band = 0; band < 10; ++band) panel().SetEqBandValue(band, band - 5);
  for (int band = 0; band < 10; ++band) EXPECT_EQ(panel().GetEqBandValue(band), band - 5) << band;
  EXPECT_EQ(panel().GetEqBandValue(10), -1);
  EXPECT_EQ(panel().GetEqBandValue(-1), -1);
  panel().SetEqBandValue(0, 18);  // the loudest built-in preset band
  panel().SetEqBandValue(1, -13);
  EXPECT_EQ(panel().GetEqBandValue(0), 18);
  EXPECT_EQ(panel().GetEqBandValue(1), -13);

  panel().SelectMicInOption(true);
  panel().SelectMicMonitorOption(false);
  panel().SetMicInLevel(80);
  panel().SetMicMonitorLevel(35);
  EXPECT_TRUE(panel().IsMicInOptionSelected());
  EXPECT_FALSE(panel().IsMicMonitorOptionSelected());
  EXPECT_EQ(panel().GetMicInLevel(), 80);
  EXPECT_EQ(panel().GetMicMonitorLevel(), 35);
  panel().EnableCustomEqOptions(false);
  EXPECT_FALSE(host_.Find(L"custom_eq_option_layout")->IsEnabled());
  panel().EnableCustomEqOptions(true);
  EXPECT_TRUE(host_.Find(L"custom_eq_option_layout")->IsEnabled());
  EXPECT_TRUE(host_.log().events.empty());
}

TEST_F(VoicePanel, CustomEqualiserRows) {
  panel().AddCustomEqName(L"Night");
  panel().AddCustomEqName(L"ok_text");  // looks like a language key
  panel().AddCustomEqName(L"Bass");
  ASSERT_EQ(panel().GetCustomEqCount(), 3);
  EXPECT_EQ(panel().GetCustomEqName(1), CDuiString(L"ok_text")) << "shown as typed";
  EXPECT_EQ(host_.Combo(L"custom_eq_name_combo")->GetItemAt(1)->GetUserData(), CDuiString(L"ok_text"));
  EXPECT_EQ(host_.Combo(L"custom_eq_name_combo")->GetItemAt(1)->GetFixedHeight(), CVoice6533ControlUI::kRowHeight);
  EXPECT_EQ(panel().GetSelectedCustomEq(), -1);

  panel().SetCustomEqNameEditText(L"typed");
  panel().SelectCustomEq(2);
  EXPECT_EQ(panel().GetSelectedCustomEq(), 2);
  EXPECT_EQ(panel().GetCustomEqNameEditText(), CDuiString()) << "selecting clears the name field";
  panel().SetCustomEqNameEditText(L"typed");
  panel().SelectCustomEq(-1);
  EXPECT_EQ(panel().GetSelectedCustomEq(), -1);
  EXPECT_EQ(panel().GetCustomEqNameEditText(), CDuiString());
  panel().SelectCustomEq(7);
  EXPECT_EQ(panel().GetSelectedCustomEq(), -1);

  panel().RemoveCustomEq(0);
  EXPECT_EQ(panel().GetCustomEqCount(), 2);
  EXPECT_EQ(panel().GetCustomEqName(0), CDuiString(L"ok_text"));
  EXPECT_EQ(panel().GetCustomEqName(5), CDuiString());
  panel().RemoveCustomEq(5);
  EXPECT_EQ(panel().GetCustomEqCount(), 2);
  panel().ClearCustomEqList();
  EXPECT_EQ(panel().GetCustomEqCount(), 0);
  EXPECT_TRUE(host_.log().events.empty());
}

// A headset profile shown the way the headset page refreshes the panel,
// then read back the way saving a custom equaliser does: the presets, the
// custom names and their bands come back unchanged.
TEST_F(VoicePanel, ProfileEqualisersRoundTrip) {
  qova::test::ScratchDir dir;
  const std::string defaults = std::string(QOVA_SOURCE_DIR) + "/resources/DefaultData/HD.Json";
  CHs6533Profiledata data;
  data.SetDefaultProfilePath(CDuiString::FromUtf8(defaults));
  data.SetProfilePath(CDuiString::FromUtf8(dir / "profile.Json"));
  data.LoadDeviceEntry(CDuiString::FromUtf8(dir / "profile.Json"));
  const std::vector<CDuiString> names = {L"Night", L"Bass boost", L"Voice"};
  data.SetCustomEqNames(names);
  for (int c = 0; c < 3; ++c) {
    EqBandList bands;
    for (int b = 0; b < 10; ++b) bands.push_back((b - 5) * (c + 1));
    data.SetCustomEqHzValues(c, bands);
  }
  HeadsetSystemSetStages stages = data.GetSystemSetStages();
  stages.eqType = 13;
  stages.customEqSelectIndex = 1;
  data.SetSystemSetStages(stages);
  ASSERT_EQ(data.Save(), ProfileSaveResult::kSaved);

  // Presets: each built-in preset's bands pass through the sliders unchanged.
  for (int preset = 1; preset <= CHs6533Profiledata::kPresetCount; ++preset) {
    EqBandList bands = data.GetEqHzValues(preset);
    ASSERT_EQ(bands.size(), 10u);
    for (int b = 0; b < 10; ++b) panel().SetEqBandValue(b, bands[static_cast<std::size_t>(b)]);
    panel().SelectEqPreset(preset);
    EqBandList back;
    for (int b = 0; b < 10; ++b) back.push_back(panel().GetEqBandValue(b));
    EXPECT_EQ(back, bands) << "preset " << preset;
    EXPECT_EQ(panel().GetSelectedEqPreset(), preset);
  }

  // Custom equalisers: the page's refresh, then its save of each row.
  CHs6533Profiledata reread;
  reread.SetDefaultProfilePath(CDuiString::FromUtf8(defaults));
  reread.LoadDeviceEntry(CDuiString::FromUtf8(dir / "profile.Json"));
  HeadsetSystemSetStages s = reread.GetSystemSetStages();
  panel().SelectEqPreset(s.eqType);
  panel().ClearCustomEqList();
  for (const CDuiString& n : reread.GetCustomEqNames()) panel().AddCustomEqName(n);
  panel().SelectCustomEq(s.customEqSelectIndex);
  panel().EnableCustomEqOptions(s.eqType == 13);
  EXPECT_EQ(Presets(), "oooooooooooo*");
  EXPECT_EQ(panel().GetSelectedCustomEq(), 1);
  EXPECT_TRUE(host_.Find(L"custom_eq_option_layout")->IsEnabled());

  CHs6533Profiledata saved;
  saved.SetDefaultProfilePath(CDuiString::FromUtf8(defaults));
  saved.LoadDeviceEntry(CDuiString::FromUtf8(dir / "copy.Json"));
  std::vector<CDuiString> savedNames;
  for (int row = 0; row < panel().GetCustomEqCount(); ++row) {
    EqBandList bands = reread.GetCustomEqHzValues(row);
    for (int b = 0; b < 10; ++b) panel().SetEqBandValue(b, bands[static_cast<std::size_t>(b)]);
    EqBandList back;
    for (int b = 0; b < 10; ++b) back.push_back(panel().GetEqBandValue(b));
    saved.SetCustomEqHzValues(row, back);
    savedNames.push_back(panel().GetCustomEqName(row));
  }
  saved.SetCustomEqNames(savedNames);
  EXPECT_EQ(saved.GetCustomEqNames(), names);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(saved.GetCustomEqHzValues(c), data.GetCustomEqHzValues(c)) << c;
}

TEST(VoicePanelWithoutControls, AnswersDefaults) {
  PanelSkinHost<CVoice6533ControlUI> host(L"<HorizontalLayout/>", L"Voice6533ControlItem");
  CVoice6533ControlUI& p = host.panel();
  p.SelectEqPreset(3);
  p.SetEqBandValue(0, 4);
  p.AddCustomEqName(L"x");
  p.SelectCustomEq(0);
  p.RemoveCustomEq(0);
  p.ClearCustomEqList();
  p.EnableCustomEqOptions(false);
  EXPECT_EQ(p.GetEqBandValue(0), -1);
  EXPECT_EQ(p.GetMicInLevel(), -1);
  EXPECT_EQ(p.GetMicMonitorLevel(), -1);
  EXPECT_EQ(p.GetSelectedCustomEq(), -1);
  EXPECT_EQ(p.GetCustomEqCount(), 0);
  EXPECT_EQ(p.GetCustomEqName(0), CDuiString());
  EXPECT_EQ(p.GetCustomEqNameEditText(), CDuiString());
  EXPECT_EQ(p.GetSelectedEqPreset(), 0);
}

// ---------------------------------------------------------------------------
// Voice effects

TEST(MagicPanel, EnableAndEffects) {
  PanelSkinHost<CMagicControlUI> host(kMagicLayout, L"MagicControlItem");
  CMagicControlUI& p = host.panel();
  EXPECT_FALSE(host.Find(L"magic_option_layout")->IsEnabled()) << "greyed until switched on";
  p.SetMagicEnable(true);
  EXPECT_TRUE(p.IsMagicEnabled());
  EXPECT_TRUE(host.Find(L"magic_option_layout")->IsEnabled());
  p.SelectMagicType(3);
  EXPECT_EQ(Options(host, L"magic_option_", 4), "oo*o");
  EXPECT_EQ(p.GetMagicType(), 3);
  p.SelectMagicType(5);
  EXPECT_EQ(Options(host, L"magic_option_", 4), "oooo");
  p.SelectMagicType(1);
  p.SetMagicEnable(false);
  EXPECT_FALSE(p.IsMagicEnabled());
  EXPECT_FALSE(host.Find(L"magic_option_layout")->IsEnabled());
  EXPECT_EQ(p.GetMagicType(), 1) << "switching off keeps the choice";
  EXPECT_TRUE(host.log().events.empty());
}

TEST(MagicPanel, WithoutTheSwitchTheOptionsStayAsTheyAre) {
  PanelSkinHost<CMagicControlUI> host(
      L"<HorizontalLayout><HorizontalLayout name='magic_option_layout'><Option name='magic_option_2'/>"
      L"</HorizontalLayout></HorizontalLayout>",
      L"MagicControlItem");
  CMagicControlUI& p = host.panel();
  p.SetMagicEnable(false);
  EXPECT_TRUE(host.Find(L"magic_option_layout")->IsEnabled());
  EXPECT_FALSE(p.IsMagicEnabled());
  p.SelectMagicType(2);  // the three missing options are skipped
  EXPECT_TRUE(host.Option(L"magic_option_2")->IsSelected());
  EXPECT_EQ(p.GetMagicType(), 2);
}

}  // namespace
