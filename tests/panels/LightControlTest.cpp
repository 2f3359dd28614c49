// The lighting panel built from its real layout: which groups each device
// kind and mode can use, the light record shown and read back, the mode
// rows, the colours and the music-light record, and a layout without its
// controls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "PanelSkinHost.h"
#include "panels/LightControlLayout.h"
#include "panels/LightControlUI.h"

namespace {

using qova::test::PanelSkinHost;

// The palette keeps hue, saturation and brightness at its own resolution, so
// a colour put in comes back within a few steps per channel.
::testing::AssertionResult NearColor(DWORD got, DWORD want) {
  for (int shift = 0; shift < 32; shift += 8) {
    int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(a - b) > 3) return ::testing::AssertionFailure() << std::hex << got << " is not near " << want;
  }
  return ::testing::AssertionSuccess();
}

constexpr const wchar_t* kLayout = L"XML/CustomControlXML/LightControl.xml";

class LightPanel : public ::testing::Test {
 protected:
  LightPanel() : host_(kLayout, L"LightControlItem") {}

  CLightControlUI& panel() { return host_.panel(); }

  // 31 mode rows, as a keyboard page gives them.
  void FillModes(int count = 31) {
    LightModeList list;
    for (int i = 0; i < count; ++i) {
      list.names.push_back(L"light_speed_text");
      list.visible.push_back(1);
    }
    panel().SetModeList(list);
  }

  // 'E'/'D' for the eight groups, then 'v'/'-' for the shown state of the
  // same-mode button, the speed group, the custom group, the second-mode
  // group and the music-style group, then the colour tab page and the text
  // key of the left direction option.
  std::string State() {
    std::string s;
    for (const wchar_t* n : {L"lighteffect_layout", L"deng_7color_check", L"deng_color_layout", L"colorpallet_layout",
                             L"deng_light_layout", L"deng_speed_layout", L"deng_fx_layout", L"light_color_layout"})
      s += host_.Find(n)->IsEnabled() ? 'E' : 'D';
    s += ' ';
    for (const wchar_t* n : {L"deng_same_mode", L"deng_speed_layout", L"lightcustom_layout",
                             L"light_combo_ZZCCmodeSelectLayout", L"light_combo_AudiomodeSelectLayout"})
      s += host_.Find(n)->GetVisibleOwn() ? 'v' : '-';
    auto* tab = host_.As<CTabLayoutUI>(L"light_color_tablayout", DUI_CTR_TABLAYOUT);
    s += " " + std::to_string(tab->GetCurSel()) + " " + host_.Find(L"deng_FXL_check")->GetTextRaw().ToUtf8();
    return s;
  }

  PanelSkinHost<CLightControlUI> host_;
};

// ---------------------------------------------------------------------------
// Mode tables

struct ModeCase {
  int kind;
  int mode;
  const char* state;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << "kind " << c.kind << " mode " << c.mode; }

class LightPanelModes : public LightPanel, public ::testing::WithParamInterface<ModeCase> {};

// The same-mode choice is offered throughout, so "v" marks the rows that
// show it. Groups a kind's table leaves alone keep the layout's state.
TEST_P(LightPanelModes, EnableAndShowTheirGroups) {
  const ModeCase& c = GetParam();
  panel().SetDeviceType(c.kind);
  panel().SetSameModeAvailable(true);
  panel().UpdateModeLayout(c.kind, c.mode);
  EXPECT_EQ(State(), c.state);
  EXPECT_TRUE(host_.log().events.empty());
}


INSTANTIATE_TEST_SUITE_P(
    Tables, LightPanelModes,
    ::testing::Values(
        // Keyboard.
        ModeCase{1, 1, "EEEEEEEE -v--- 0 light_set_right_to_left_text"},
        ModeCase{1, 3, "EEEEEEEE -v--- 0 light_set_clockwise_text"},
        ModeCase{1, 4, "EDDDEEDD vv--- 0 light_set_right_to_left_text"},
        ModeCase{1, 6, "EEEEEDDE vv--- 0 light_set_right_to_left_text"},
        ModeCase{1, 12, "EEEEEEEE -v--- 0 light_set_down_to_up_text"},
        ModeCase{1, 17, "EDDDEEDD ---v- 0 light_set_right_to_left_text"},
        ModeCase{1, 18, "EDDDEDED -v--- 0 light_set_outside_to_inside_text"},
        ModeCase{1, 19, "EDEEEDDE --v-- 0 light_set_right_to_left_text"},
        ModeCase{1, 21, "EEEEEEEE -v--- 0 light_set_up_to_down_text"},
        ModeCase{1, 23, "EEEEEEDE vv--- 0 light_set_right_to_left_text"},
        ModeCase{1, 26, "EDDDEEDD -v--- 0 light_set_right_to_left_text"},
        ModeCase{1, 28, "EDDDDDDE vv--- 0 light_set_right_to_left_text"},
        ModeCase{1, 29, "EEEEEDEE ----v 1 light_set_right_to_left_text"},
        ModeCase{1, 30, "EDDDEDDD -v--- 0 light_set_right_to_left_text"},
        ModeCase{1, 0, "EDDDDDDE -v--- 0 light_set_right_to_left_text"},
        ModeCase{1, 20, "EDDDDDDE -v--- 0 light_set_right_to_left_text"},
        ModeCase{1, 31, "EDDDDDDE -v--- 0 light_set_right_to_left_text"},
        ModeCase{1, -1, "EDDDDDDE -v--- 0 light_set_right_to_left_text"},
        // Mouse: the keyboard's own groups stay as the layout has them.
        ModeCase{2, 0, "EEEEEEEE -v--- 0 light_set_right_to_left_text"},
        ModeCase{2, 1, "EDDDEEDE vv--- 0 light_set_right_to_left_text"},
        ModeCase{2, 3, "EDEEEDDE vv--- 0 light_set_right_to_left_text"},
        ModeCase{2, 6, "EEEEEEDE vv--- 0 light_set_right_to_left_text"},
        ModeCase{2, 8, "EDDDEEDE -v--- 0 light_set_right_to_left_text"},
        ModeCase{2, 9, "EDDDDDDE vv--- 0 light_set_right_to_left_text"},
        ModeCase{2, 10, "EDDDDDDE -v--- 0 light_set_right_to_left_text"},
        // Mouse pad and headset.
        ModeCase{3, 0, "EEEEEEEE -v--- 0 light_set_right_to_left_text"},
        ModeCase{3, 4, "EEEEEEDE vv--- 0 light_set_right_to_left_text"},
        ModeCase{7, 5, "EDDDDDDE -v--- 0 light_set_right_to_left_text"},
        ModeCase{7, 8, "EDDDDDDE vv--- 0 light_set_right_to_left_text"},
        ModeCase{4, 3, "EDEEEDDE vv--- 0 light_set_right_to_left_text"},
        ModeCase{7, -1, "EDDDDDDE -v--- 0 light_set_right_to_left_text"},
        // Kind 5 leaves the direction and the same-mode button alone.
        ModeCase{5, 1, "EDEEEDEE -v--- 0 light_set_right_to_left_text"},
        ModeCase{5, 4, "EDDDEEEE -v--- 0 light_set_right_to_left_text"},
        ModeCase{5, 9, "EDDDDDEE -v--- 0 light_set_right_to_left_text"}));

TEST_F(LightPanel, UnknownKindsChangeNothing) {
  panel().SetSameModeAvailable(true);
  panel().UpdateModeLayout(1, 4);
  const std::string before = State();
  for (int kind : {0, 6, 9, 100}) {
    panel().UpdateModeLayout(kind, 1);
    EXPECT_EQ(State(), before) << kind;
  }
}

TEST_F(LightPanel, SameModeFollowsAvailabilityAndMode) {
  panel().SetDeviceType(1);
  FillModes();
  panel().SelectMode(1);
  panel().SetSameModeAvailable(true);
  EXPECT_FALSE(host_.Find(L"deng_same_mode")->GetVisibleOwn());
  panel().SelectMode(4);
  EXPECT_TRUE(host_.Find(L"deng_same_mode")->GetVisibleOwn());
  panel().SetSameModeAvailable(false);
  EXPECT_FALSE(host_.Find(L"deng_same_mode")->GetVisibleOwn());
  panel().SetSameModeAvailable(true);
  EXPECT_TRUE(host_.Find(L"deng_same_mode")->GetVisibleOwn());
  EXPECT_TRUE(host_.log().events.empty());
}

TEST_F(LightPanel, MusicModeTurnsTheColourTabAndBack) {
  panel().SetDeviceType(1);
  FillModes();
  auto* tab = host_.As<CTabLayoutUI>(L"light_color_tablayout", DUI_CTR_TABLAYOUT);
  panel().SelectMode(29);
  EXPECT_EQ(tab->GetCurSel(), 1);
  panel().SelectMode(5);
  EXPECT_EQ(tab->GetCurSel(), 0);
  EXPECT_EQ(host_.Find(L"deng_FXL_check")->GetTextRaw(), CDuiString(kFxRightToLeftText));
}

// ---------------------------------------------------------------------------
// Values

TEST_F(LightPanel, ModeListFillsRowsAndSliderRanges) {
  LightModeList list;
  list.names = {L"light_speed_text", L"light_brightness_text", L"no_such_key"};
  list.visible = {1, 0, 1};
  list.maxBrightness = 4;
  list.maxSpeed = 3;
  panel().SetModeList(list);
  CComboUI* combo = host_.Combo(L"light_combo_modeSelect");
  ASSERT_EQ(combo->GetCount(), 3);
  EXPECT_EQ(combo->GetItemAt(0)->GetText(), CDuiString(L"Speed")) << "names are language keys";
  EXPECT_EQ(combo->GetItemAt(0)->GetUserData(), CDuiString(L"light_speed_text"));
  EXPECT_FALSE(combo->GetItemAt(1)->GetVisibleOwn());
  EXPECT_EQ(combo->GetItemAt(2)->GetText(), CDuiString(L"no_such_key"));
  EXPECT_EQ(combo->GetItemAt(0)->GetFixedHeight(), CLightControlUI::kModeRowHeight);
  EXPECT_EQ(host_.Slider(L"deng_light_slider")->GetMaxValue(), 4);
  EXPECT_EQ(host_.Slider(L"deng_speed_slider")->GetMaxValue(), 3);
  panel().SelectMode(2);
  EXPECT_EQ(panel().GetMode(), 2);
  panel().SetModeList(LightModeList{{}, {}, 2, 2});
  EXPECT_EQ(combo->GetCount(), 0);
  EXPECT_EQ(panel().GetMode(), -1);
  EXPECT_EQ(host_.Slider(L"deng_speed_slider")->GetMaxValue(), 2);
}

TEST_F(LightPanel, ShowsARecordAndHandsItBack) {
  panel().SetDeviceType(1);
  FillModes();
  LightParams light;
  light.mode = 5;
  light.brightness = 3;
  light.speed = 1;
  light.direction = 1;
  light.colorful = 1;
  light.red = 10, light.green = 20, light.blue = 250;
  light.deviceMode = 2;
  panel().SetLightInfo(light);
  EXPECT_EQ(panel().GetMode(), 5);
  EXPECT_EQ(panel().GetBrightness(), 3);
  EXPECT_EQ(panel().GetSpeed(), 1);
  EXPECT_EQ(panel().GetRedText(), CDuiString(L"10"));
  EXPECT_EQ(panel().GetGreenText(), CDuiString(L"20"));
  EXPECT_EQ(panel().GetBlueText(), CDuiString(L"250"));
  EXPECT_TRUE(NearColor(panel().GetPaletteColor(), 0xFF0A14FAu));
  EXPECT_EQ(host_.Find(L"deng_colordp_btn")->GetBkColor(), 0xFF0A14FAu);
  EXPECT_TRUE(panel().IsSevenColor());
  EXPECT_EQ(panel().GetSecondMode(), 2);
  EXPECT_TRUE(host_.Option(L"deng_FXL_check")->IsSelected());
  EXPECT_FALSE(host_.Option(L"deng_FXR_check")->IsSelected());
  EXPECT_EQ(State(), "EEEEEEDE -v--- 0 light_set_right_to_left_text");
  light.direction = 0;
  panel().SetLightInfo(light);
  EXPECT_FALSE(host_.Option(L"deng_FXL_check")->IsSelected());
  EXPECT_TRUE(host_.Option(L"deng_FXR_check")->IsSelected());
  EXPECT_TRUE(host_.log().events.empty()) << "setters raise no notification: " << host_.log().events.front();
}

TEST_F(LightPanel, LevelsAndRowsFromFilesAreBroughtIntoRange) {
  panel().SetDeviceType(2);
  FillModes(10);
  LightParams light;
  light.mode = 40;
  light.brightness = 200;
  light.speed = 9;
  light.deviceMode = 77;
  panel().SetLightInfo(light);
  EXPECT_EQ(panel().GetBrightness(), 4);
  EXPECT_EQ(panel().GetSpeed(), 4);
  EXPECT_EQ(panel().GetMode(), -1) << "no row for mode 40";
  EXPECT_EQ(panel().GetSecondMode(), -1);
  // The custom group's combo sits in a hidden group and still keeps its row.
  ASSERT_FALSE(host_.Find(L"lightcustom_layout")->GetVisibleOwn());
  panel().SelectCustomMode(2);
  EXPECT_EQ(panel().GetCustomMode(), 2);
  panel().SelectCustomMode(-1);
  EXPECT_EQ(panel().GetCustomMode(), -1);
}

TEST_F(LightPanel, PresetColoursByNumber) {
  EXPECT_EQ(panel().GetPresetColor(1), 0xFFFF0000u);
  EXPECT_EQ(panel().GetPresetColor(8), 0xFFFFFFFFu);
  EXPECT_EQ(panel().GetPresetColor(12), 0u);
  EXPECT_EQ(panel().GetLightAudioColor(6), 0xFF0000FFu);
  EXPECT_EQ(panel().GetLightAudioColor(0), 0u);
}

// ---------------------------------------------------------------------------
// Music light

AudioLightRecord Audio(BYTE mode, DWORD bk, DWORD fg, bool seven, BYTE type) {
  AudioLightRecord r;
  r.audioMode = mode;
  r.bkRed = static_cast<BYTE>(bk >> 16), r.bkGreen = static_cast<BYTE>(bk >> 8), r.bkBlue = static_cast<BYTE>(bk);
  r.fgRed = static_cast<BYTE>(fg >> 16), r.fgGreen = static_cast<BYTE>(fg >> 8), r.fgBlue = static_cast<BYTE>(fg);
  r.sevenColor = seven ? 1 : 0;
  r.colorType = type;
  return r;
}

TEST_F(LightPanel, MusicColoursShowTheTripleBeingEdited) {
  auto values = Audio(2, 0x102030, 0xA0B0C0, true, 1).ToValues();
  panel().SetAudioLightInfo(values[0], values[1], values[2]);
  EXPECT_EQ(host_.Combo(L"light_combo_audiomodeSelect")->GetCurSel(), 2);
  COptionUI* seven = host_.Option(L"deng_7audiocolor_check");
  EXPECT_TRUE(seven->IsEnabled());
  EXPECT_TRUE(seven->IsSelected());
  EXPECT_TRUE(host_.Option(L"audio_FgColor_check")->IsSelected());
  EXPECT_FALSE(host_.Option(L"audio_BkColor_check")->IsSelected());
  EXPECT_EQ(panel().GetAudioRgb(0), CDuiString(L"160"));
  EXPECT_EQ(panel().GetAudioRgb(2), CDuiString(L"192"));
  EXPECT_EQ(panel().GetAudioRgb(3), CDuiString());
  EXPECT_TRUE(NearColor(panel().GetAudioPaletteColor(), 0xFFA0B0C0u));
  EXPECT_EQ(host_.Find(L"deng_audiocolordp_btn")->GetBkColor(), 0xFFA0B0C0u);

  // Editing the background greys the seven-colour flag but keeps it.
  panel().SetAudioLightInfo(Audio(3, 0x102030, 0xA0B0C0, false, 0));
  EXPECT_FALSE(seven->IsEnabled());
  EXPECT_TRUE(seven->IsSelected());
  EXPECT_TRUE(host_.Option(L"audio_BkColor_check")->IsSelected());
  EXPECT_EQ(panel().GetAudioRgb(1), CDuiString(L"32"));
  EXPECT_FALSE(host_.Find(L"light_audiocolor_layout")->IsEnabled()) << "mode 3 has no colours";
  EXPECT_FALSE(host_.Find(L"audiocolorpallet_layout")->IsEnabled());
  panel().SetAudioLightInfo(Audio(1, 0, 0, false, 0));
  EXPECT_TRUE(host_.Find(L"light_audiocolor_layout")->IsEnabled());
  EXPECT_TRUE(host_.log().events.empty());
}

TEST_F(LightPanel, ReadingBackTakesTheSwatchIntoTheEditedTriple) {
  panel().SetAudioLightInfo(Audio(4, 0x010203, 0x040506, false, 1));
  host_.Find(L"deng_audiocolordp_btn")->SetBkColor(0xFF112233);
  AudioLightRecord got = panel().GetAudioLightInfo(true);
  EXPECT_EQ(got, Audio(4, 0x010203, 0x112233, false, 1));
  EXPECT_EQ(panel().GetAudioLightInfo(false), got);

  panel().SetAudioLightInfo(Audio(4, 0x010203, 0x040506, false, 0));
  host_.Find(L"deng_audiocolordp_btn")->SetBkColor(0xFF445566);
  EXPECT_EQ(panel().GetAudioLightInfo(true), Audio(4, 0x445566, 0x040506, false, 0));
}

TEST_F(LightPanel, ColourTypeFollowsTheOptions) {
  struct Case {
    BYTE stored;
    bool bk, fg;
    BYTE want;
  };
  // Both selected happens while the user switches: the type leaves the stored one.
  for (const Case& c : {Case{0, true, false, 0}, Case{0, false, true, 1}, Case{0, true, true, 1}, Case{1, true, true, 0},
                        Case{1, false, false, 1}}) {
    panel().SetAudioLightInfo(Audio(0, 0, 0, false, c.stored));
    host_.Option(L"audio_BkColor_check")->Selected(c.bk, false);
    host_.Option(L"audio_FgColor_check")->Selected(c.fg, false);
    EXPECT_EQ(panel().GetAudioLightInfo(false).colorType, c.want)
        << int(c.stored) << " " << c.bk << " " << c.fg;
  }
}

// ---------------------------------------------------------------------------
// A layout without the controls

TEST(LightPanelWithoutControls, AnswersDefaultsAndNeverThrows) {
  PanelSkinHost<CLightControlUI> host(L"<HorizontalLayout/>", L"LightControlItem");
  CLightControlUI& p = host.panel();
  p.SetDeviceType(1);
  p.SetModeList(LightModeList{{L"a"}, {1}, 4, 4});
  LightParams light;
  light.mode = 3;
  p.SetLightInfo(light);
  p.SetSameModeAvailable(true);
  p.UpdateModeLayout(1, 29);
  EXPECT_EQ(p.GetMode(), -1);
  EXPECT_EQ(p.GetCustomMode(), -1);
  EXPECT_EQ(p.GetSecondMode(), -1);
  EXPECT_EQ(p.GetBrightness(), 0);
  EXPECT_EQ(p.GetSpeed(), 0);
  EXPECT_EQ(p.GetRedText(), CDuiString());
  EXPECT_EQ(p.GetPaletteColor(), 0xFF000000u);
  EXPECT_EQ(p.GetAudioPaletteColor(), 0xFF000000u);
  EXPECT_EQ(p.GetPresetColor(1), 0u);
  EXPECT_FALSE(p.IsSevenColor());
  AudioLightRecord audio = Audio(2, 0x010203, 0x040506, true, 1);
  EXPECT_NO_THROW(p.SetAudioLightInfo(audio));
  EXPECT_NO_THROW(EXPECT_EQ(p.GetAudioLightInfo(true), audio));
  EXPECT_NO_THROW(EXPECT_EQ(p.GetAudioRgb(0), CDuiString()));
}

}  // namespace
