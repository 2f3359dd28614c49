// The keyboard page's settings controls in the main window with the virtual
// keyboard: what each control's notification stores in the saved profile and
// what reaches the wire (the settings block, or nothing), quick start's
// autostart entry, and the frame interval written even when unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "KeyboardWindowFixture.h"
#include "pages/base/DeviceOptionUI.h"
#include "pages/keyboard/KeyboardBlocks.h"
#include "platform/base/Autostart.h"

namespace {

using qova::keyboard::KeyboardSettingsBlock;
using qova::sim::Area;

class KeyboardSettingsTest : public qova::test::KeyboardWindowFixture {
 protected:
  std::vector<BYTE> Commands() {
    std::vector<BYTE> out;
    for (const auto& e : channeltest::Sent("keyboard")) out.push_back(e.At(3));
    return out;
  }
  std::vector<BYTE> SettingsOnDevice() { return channeltest::Fw("keyboard").Peek(Area::kSettings, 0, KeyboardSettingsBlock::kSize); }
  void Select(const wchar_t* name, bool on) { OnPage<COptionUI>(name, DUI_CTR_OPTION)->Selected(on, false); }
};

TEST_F(KeyboardSettingsTest, EachControlStoresItsFieldAndWritesWhereTheKeyboardUsesIt) {
  using B = KeyboardSettingsBlock;
  constexpr int kNoByte = -1;
  struct Case {
    const wchar_t* control;
    const wchar_t* event;
    std::function<void()> set;  // what the user did to the control
    const char* member;         // of "SystemStages"
    int value;
    int block;                  // settings byte that carries it, or kNoByte (profile only)
  };
  const Case cases[] = {
      {L"polling_rate_option_2", L"selectchanged", [&] { Select(L"polling_rate_option_2", true); }, "PollingRate", 2,
       B::kPollingRate},
      {L"repeat_delay_check_3", L"selectchanged", [&] { Select(L"repeat_delay_check_3", true); }, "RepeatDelay", 3,
       kNoByte},
      {L"repeat_rate_slider", L"valuechanged",
       [&] { OnPage<CSliderUI>(L"repeat_rate_slider", DUI_CTR_SLIDER)->SetValue(17); }, "Repeat", 17, kNoByte},
      {L"winlockflag_option", L"selectchanged", [&] { Select(L"winlockflag_option", true); }, "WinFlag", 1, B::kWinFlag},
      {L"wflag_option", L"selectchanged", [&] { Select(L"wflag_option", true); }, "WFlag", 1, B::kWFlag},
      {L"6flag_option", L"selectchanged", [&] { Select(L"6flag_option", true); }, "Key6Flag", 1, B::kKey6Flag},
      {L"winlockflag_option", L"selectchanged", [&] { Select(L"winlockflag_option", false); }, "WinFlag", 0,
       B::kWinFlag},
      {L"key_shake_edit", L"killfocus", [&] { OnPage(L"key_shake_edit")->SetText(L"3"); }, "KeyShake", 3, B::kKeyShake},
      // Past the slider's end: the end.
      {L"key_shake_edit", L"killfocus", [&] { OnPage(L"key_shake_edit")->SetText(L"70"); }, "KeyShake",
       CZarvikKeyboardDevice::kKeyShakeMaximum, B::kKeyShake},
      {L"Quick_Start", L"selectchanged", [&] { Select(L"Quick_Start", true); }, "QuickStart", 1, kNoByte},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CDuiString(c.control).ToUtf8() + " " + c.member + " " + std::to_string(c.value));
    Settle(50);
    c.set();
    Send(c.event, OnPage(c.control));
    EXPECT_EQ(SavedEntry()["SystemStages"][c.member].asInt(), c.value);
    if (c.block == kNoByte) {
      EXPECT_TRUE(Commands().empty());
    } else {
      EXPECT_EQ(Commands(), (std::vector<BYTE>{CMD_BEGIN, CMD_WRITE_MEMORY, CMD_END}));
      EXPECT_EQ(SettingsOnDevice()[static_cast<std::size_t>(c.block)], c.value);
    }
    EXPECT_EQ(channeltest::CheckLog(), "");
  }
  // Debounce: slider, edit and text agree with what was stored.
  EXPECT_EQ(page_->GetKeyShakeSlider(), CZarvikKeyboardDevice::kKeyShakeMaximum);
  EXPECT_EQ(OnPage(L"key_shake_edit")->GetText().ToUtf8(), std::to_string(CZarvikKeyboardDevice::kKeyShakeMaximum));
}

TEST_F(KeyboardSettingsTest, QuickStartAddsAndRemovesTheAutostartEntry) {
  const std::string file = qova::AutostartFilePath("Mirel 26");
  ASSERT_EQ(file.rfind(dir_.path(), 0), 0u) << file;  // the scratch config folder
  for (bool on : {true, false, true, false}) {
    SCOPED_TRACE(on);
    Select(L"Quick_Start", on);
    Send(L"selectchanged", OnPage(L"Quick_Start"));
    EXPECT_EQ(std::filesystem::exists(file), on);
    EXPECT_EQ(SavedEntry()["SystemStages"]["QuickStart"].asInt(), on ? 1 : 0);
  }
}

TEST_F(KeyboardSettingsTest, TheFrameIntervalIsWrittenEachTimeItsBoxLosesTheFocus) {
  struct Case {
    const wchar_t* text;
    int interval;  // in the profile and in bytes 43-44
  };
  // The same text twice: written again though nothing changed.
  const Case cases[] = {{L"250", 250}, {L"250", 250}, {L"30", 60}, {L"1000", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CDuiString(c.text).ToUtf8());
    Settle(50);
    OnPage(L"frame_interval_time_edit")->SetText(c.text);
    Send(L"killfocus", OnPage(L"frame_interval_time_edit"));
    EXPECT_EQ(Commands(), (std::vector<BYTE>{CMD_BEGIN, CMD_WRITE_MEMORY, CMD_END}));
    const std::vector<BYTE> block = SettingsOnDevice();
    EXPECT_EQ(block[KeyboardSettingsBlock::kFrameInterval] | (block[KeyboardSettingsBlock::kFrameInterval + 1] << 8),
              c.interval);
    EXPECT_EQ(SavedEntry()["FrameIntervalTime"].asInt(), c.interval);
  }
}

TEST_F(KeyboardSettingsTest, TheRepeatTestBoxEmptiesAndNothingActsWithoutAKeyboardPage) {
  CControlUI* box = OnPage(L"repeat_input_richedit");
  box->SetText(L"aaaa");
  Send(L"click", OnPage(L"reset_repeat_btn"));
  EXPECT_EQ(box->GetText().ToUtf8(), "");

  // The keyboard's entry goes: no current page, so the controls do nothing.
  const Json::Value before = SavedEntry();
  page_->GetDeviceOptionUI()->SetVisible(false);
  ASSERT_EQ(wnd_.GetCurrentDevice(), nullptr);
  box->SetText(L"aaaa");
  Send(L"click", OnPage(L"reset_repeat_btn"));
  EXPECT_EQ(box->GetText().ToUtf8(), "aaaa");
  Select(L"winlockflag_option", true);
  Send(L"selectchanged", OnPage(L"winlockflag_option"));
  Select(L"polling_rate_option_3", true);
  Send(L"selectchanged", OnPage(L"polling_rate_option_3"));
  Send(L"killfocus", OnPage(L"frame_interval_time_edit"));
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(SavedEntry(), before);
}

}  // namespace
