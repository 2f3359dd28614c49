// The keyboard page built from its layout: binding, the connect timer by
// cable and receiver, the profile and its effect set-up, the lists, the
// function tabs, and a picture of the page.
#include <gtest/gtest.h>

#include <cstdlib>

#include "KeyboardPageBench.h"
#include "core/StringHelpers.h"
#include "panels/KeySetControl.h"
#include "panels/LightControlUI.h"
#include "platform/dui/render/Canvas.h"

using namespace kbtest;
using qova::sim::Area;

TEST(KeyboardPage, LayoutBindsEveryKeyAndPanel) {
  KeyboardBench b({});
  b.Build();
  EXPECT_EQ(b.errors, "");
  CZarvikKeyboardDevice& page = b.page();
  EXPECT_STREQ(page.GetClass(), L"ZarvikKeyboardDevice");
  ASSERT_NE(page.GetSelectPanel(), nullptr);
  EXPECT_EQ(page.GetSelectPanel()->GetName(), L"keyboard_device_key_light");
  for (int i = 0; i < 126; ++i) {
    CControlUI* key = page.GetKeyButton(i);
    ASSERT_NE(key, nullptr) << i;
    EXPECT_EQ(key->GetName(), CDuiString(L"key_") + std::to_wstring(i).c_str());
    EXPECT_EQ(page.GetLightButton(i), key) << "key_" << i << " with light_" << i << " binds both";
  }
  EXPECT_EQ(page.GetKeyButton(126), nullptr);
  EXPECT_NE(page.GetProfileItem(), nullptr);
  EXPECT_NE(page.GetLightControl(), nullptr);
  EXPECT_NE(page.GetMacroControl(), nullptr);
  EXPECT_NE(page.GetKeySetControl(), nullptr);
  for (const wchar_t* name : {L"frame_interval_time_edit", L"key_shake_slider", L"key_shake_edit", L"text_test",
                              L"device_function_switch", L"device_key_function_switch"})
    EXPECT_NE(page.FindSubControl(name), nullptr) << CDuiString(name).ToUtf8();
  EXPECT_FALSE(page.FindSubControl(L"text_test")->IsVisible());
  EXPECT_EQ(static_cast<CSliderUI*>(page.FindSubControl(L"key_shake_slider"))->GetMaxValue(), 4);
  // The lists of the defaults folder: 31 modes, five area modes.
  ASSERT_EQ(page.GetModeNames().size(), 31u);
  EXPECT_EQ(page.GetModeNames()[19], L"kb_light_mode_19_text");
  EXPECT_EQ(page.GetModeValues()[29], 29);
  EXPECT_EQ(page.GetAreaNames().size(), 5u);
}

// The entry's connect timer runs the connection; over the receiver only
// once the link answers, and the main window hears of it.
TEST(KeyboardPage, ConnectTimerByCableAndReceiver) {
  for (const std::string dev : {"keyboard", "keyboard-receiver"}) {
    SCOPED_TRACE(dev);
    KeyboardBench b({dev});
    b.Build();
    ASSERT_TRUE(b.Attach(dev));
    b.entry().StartConnectTimer();
    auto linked = [&] {
      for (auto& m : b.host().deviceMessages)
        if (m.first == WM_DEVICE_LINK_STATE) return true;
      return false;
    };
    ASSERT_TRUE(b.PumpUntil(linked));
    std::vector<std::pair<UINT, WPARAM>> want;
    if (dev != "keyboard") want.emplace_back(WM_DEVICE_ENTRY_VISIBLE, 1);
    want.emplace_back(WM_DEVICE_LINK_STATE, 0xA8);
    EXPECT_EQ(b.host().deviceMessages, want);
    EXPECT_EQ(b.page().GetFreeFrameCount(), 0xA8 - 1) << "no screen index: capacity - 1";
    std::vector<BYTE> sent = Commands(dev);
    EXPECT_EQ(sent.front(), dev == "keyboard" ? CMD_BEGIN : CMD_LINK_QUERY);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[sent.size() - 2], CMD_WRITE_MEMORY);
    EXPECT_EQ(channeltest::CheckLog(), "");
  }
}

TEST(KeyboardPage, FreeFramesLeaveTheOtherSetsFrames) {
  KeyboardBench b({"keyboard"});
  b.Build();
  ASSERT_TRUE(b.Attach("keyboard"));
  b.dir().Write("QOVA T318 Pro Device/keyboard/ScreenFrame2.json", "{\"Frame\": [{}, {}, {}]}");
  b.page().OnDeviceConnected();
  EXPECT_EQ(b.page().GetFreeFrameCount(), 0xA8 - 3);
  b.page().SetScreenSet(1);  // its other set has no index
  b.page().OnDeviceConnected();
  EXPECT_EQ(b.page().GetFreeFrameCount(), 0xA8 - 1);
}

// A change of mode runs the set-up; the same mode again does not, except
// the custom colour mode, which reloads its colours each time.
TEST(KeyboardPage, ApplyingAProfileRunsTheSetUpOnAChange) {
  KeyboardBench b({});
  b.Build();
  CZarvikKeyboardDevice& page = b.page();
  page.LoadProfile();
  struct Case {
    int mode;
    BYTE wantHue0;
  };
  const Case steps[] = {{1, 77}, {5, 33}, {5, 77}, {19, 33}, {19, 33}, {24, 0}, {24, 0}, {6, 33}};
  for (const Case& c : steps) {
    SCOPED_TRACE(c.mode);
    page.SetHue(0, 77);
    LightParams light = page.GetProfileData().GetLightInfo();
    light.mode = static_cast<BYTE>(c.mode);
    page.GetProfileData().SetLightInfo(light);
    page.ApplyProfile();
    EXPECT_EQ(page.GetHue(0), c.wantHue0);
    EXPECT_EQ(page.GetLightImage().mode, c.mode);
    EXPECT_EQ(page.GetLightParams().mode, c.mode);
    if (c.wantHue0 == 33) {
      EXPECT_EQ(page.GetHue(2), 99);
      EXPECT_EQ(page.GetHue(5), 6) << "198 - 192";
    }
  }
}

// The settings block read, through the page: the profile follows it.
TEST(KeyboardPage, SettingsReadGoesIntoTheProfile) {
  KeyboardBench b({"keyboard"});
  b.Build();
  ASSERT_TRUE(b.Attach("keyboard"));
  CZarvikKeyboardDevice& page = b.page();
  page.LoadProfile();
  Fw("keyboard").Poke(Area::kSettings, 1, {7, 3, 1, 1, 0, 11, 22, 33});
  Fw("keyboard").Poke(Area::kSettings, 18, {2, 1, 1, 1});
  Fw("keyboard").Poke(Area::kSettings, 43, {0x2C, 0x01, 3});
  BYTE profile = 9;
  ASSERT_EQ(page.ReadConfigBlock(&profile, 10), TRANSFER_OK);
  EXPECT_EQ(profile, 0);
  const LightParams light = page.GetProfileData().GetLightInfo();
  EXPECT_EQ(light.mode, 7);
  EXPECT_EQ(light.brightness, 3);
  EXPECT_EQ(light.speed, 3);
  EXPECT_EQ(light.direction, 1);
  EXPECT_EQ(light.red, 11);
  EXPECT_EQ(light.deviceMode, 2);
  const KeyboardSystemStages stages = page.GetProfileData().GetKeyboardSystemStages();
  EXPECT_EQ(stages.wFlag, 1);
  EXPECT_EQ(stages.key6Flag, 1);
  EXPECT_EQ(stages.winFlag, 1);
  EXPECT_EQ(stages.keyShake, 3);
  EXPECT_EQ(page.GetProfileData().GetFrameIntervalTime(), 300);
  // Saved: a fresh load reads the same.
  Json::Value saved = ReadJsonFile(page.GetProfileName());
  EXPECT_EQ(saved["Device"][0]["FrameIntervalTime"].asInt(), 300);
  // The keyboard reporting a PC-driven mode leaves the page's mode.
  Fw("keyboard").Poke(Area::kSettings, 1, {0xFE});
  ASSERT_EQ(page.ReadConfigBlock(&profile, 10), TRANSFER_OK);
  EXPECT_EQ(page.GetLightParams().mode, 7);
  EXPECT_EQ(page.GetLightImage().mode, 7);
}

// A profile file that does not parse is kept aside and the page says so.
TEST(KeyboardPage, BrokenProfileIsKeptAsideAndReported) {
  KeyboardBench b({});
  b.Build();
  b.page().LoadProfile();
  const std::string path = b.page().GetProfileName().ToUtf8();
  b.dir().Write(path.substr(b.dir().path().size() + 1), "{ not json");
  b.page().LoadProfile();
  EXPECT_EQ(b.page().GetLastProfileLoadState(), ProfileLoadState::kRecovered);
  EXPECT_FALSE(b.page().GetProfileData().LastSetAsideCopy().IsEmpty());
  EXPECT_EQ(qova::test::ScratchDir::Read(b.page().GetProfileData().LastSetAsideCopy().ToUtf8()), "{ not json");
}

// Macros deleted: normal-layer keys of a macro that is gone get their
// default; Fn-layer macros stay.
TEST(KeyboardPage, MacroRebindingAfterDeletion) {
  KeyboardBench b({});
  b.Build();
  CZarvikKeyboardDevice& page = b.page();
  page.LoadProfile();
  b.dir().Write("QOVA T318 Pro Device/keyboard/macro.config", "{\"MacroInfo\": [{\"MacroName\": \"a\", \"Guid\": \"x\"}]}");
  std::vector<KeyAssignmentEntry> list = page.GetKeyList();
  ASSERT_GE(list.size(), 4u);
  list[1].normal = KeyFunctionRecord::Make(KEY_TYPE_MACRO, 0, 0);
  list[2].normal = KeyFunctionRecord::Make(KEY_TYPE_MACRO_CYCLE, 3, 2);
  list[3].fnLayer = KeyFunctionRecord::Make(KEY_TYPE_MACRO, 3, 0);
  page.SetKeyList(list);
  page.RefreshMacroAssignments();
  const std::vector<KeyAssignmentEntry> after = page.GetKeyList();
  EXPECT_EQ(after[1].normal, list[1].normal) << "macro 0 still exists";
  EXPECT_EQ(after[2].normal, list[2].defaults);
  EXPECT_EQ(after[3].fnLayer, list[3].fnLayer);
  EXPECT_EQ(page.GetProfileData().GetKeyAssignments()[2].normal, list[2].defaults);
}

TEST(KeyboardPage, FunctionStatesEnableTheKeys) {
  KeyboardBench b({});
  b.Build();
  CZarvikKeyboardDevice& page = b.page();
  page.SetFunctionSwitchState(2);
  EXPECT_FALSE(page.GetKeyButton(110)->IsEnabled()) << "the Fn key, even with the Fn flag clear";
  EXPECT_TRUE(page.GetKeyButton(0)->IsEnabled());
  page.SetFunctionSwitchState(1);
  EXPECT_TRUE(page.GetKeyButton(110)->IsEnabled());
  auto* tabs = static_cast<CTabLayoutUI*>(page.FindSubControl(L"device_function_switch"));
  page.SetFunctionSwitchState(FUNCTION_PAGE_SCREEN);
  EXPECT_EQ(tabs->GetCurSel(), 4);
  page.SetFunctionSwitchState(FUNCTION_PAGE_SYSTEM);
  EXPECT_EQ(tabs->GetCurSel(), 3);
}

// A picture of the page as the lighting page shows it, after a connection.
TEST(KeyboardPage, Picture) {
  KeyboardBench b({"keyboard"});
  b.Build();
  ASSERT_TRUE(b.Attach("keyboard"));
  b.page().OnDeviceConnected();
  for (int i = 0; i < 126; ++i)
    b.page().SetLedColor(i, LedColor{static_cast<BYTE>(i * 2), static_cast<BYTE>(255 - i * 2), 128, 255});
  b.page().SendLightFrame();
  b.pm().UpdateLayout();
  CCanvas canvas(800, 572);
  canvas.Clear(0xFF000000);
  b.pm().GetRoot()->Paint(&canvas, RECT{0, 0, 800, 572});
  if (const char* dir = std::getenv("QOVA_SCREENSHOT_DIR")) canvas.WritePng(std::string(dir) + "/keyboard_page.png");
  const RECT key = b.page().GetKeyButton(60)->GetPos();
  ASSERT_GT(key.right, key.left);
  ASSERT_LT(key.bottom, 572);
  EXPECT_NE(canvas.GetPixel(key.left + 3, key.top + 3) & 0xFFFFFF, 0u);
}
