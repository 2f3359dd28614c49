// The lighting panel's commands in the main window with the four virtual
// devices: what each control puts into the settings block the device gets,
// and "deng_same_mode" with the light-sync thread behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "core/LightTables.h"
#include "core/channel/ChannelTestUtil.h"
#include "pages/base/DeviceOptionUI.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "panels/DeviceKeyButton.h"
#include "panels/LightControlUI.h"
#include "platform/dui/UIlib.h"
#include "platform/hid/VirtualHid.h"
#include "platform/msg/MessageQueue.h"
#include "shell/Application.h"
#include "shell/LightSync.h"
#include "shell/MainWnd.h"
#include "sim/TrafficLog.h"
#include "sim/WireProtocol.h"
#include "support/ScratchDir.h"

namespace {

using Bytes = std::vector<BYTE>;
using qova::sim::TrafficLog;
namespace wire = qova::sim::wire;

const std::string kAppDir = std::string(QOVA_SOURCE_DIR) + "/resources";
const char* const kDevices[] = {"keyboard", "mouse", "mousepad", "headset"};

// The settings writes a device got: the data of the memory writes between
// each begin and end, one block per write.
std::vector<Bytes> SettingsWrites(const std::string& device) {
  std::vector<Bytes> writes;
  bool open = false;
  for (const auto& e : channeltest::Sent(device)) {
    const BYTE cmd = e.At(wire::kOffCommand);
    if (cmd == wire::kBegin) {
      open = true;
      writes.emplace_back();
    } else if (cmd == wire::kEnd) {
      open = false;
    } else if (open && cmd == wire::kWriteMemory) {
      const int length = e.At(wire::kOffLength);
      for (int i = 0; i < length; ++i) writes.back().push_back(e.At(wire::kOffData + static_cast<std::size_t>(i)));
    }
  }
  return writes;
}

// The first LED of each light frame the device got, as sent.
std::vector<Bytes> FirstLedOfFrames(const std::string& device) {
  std::vector<Bytes> leds;
  for (const auto& e : channeltest::Sent(device)) {
    if (e.At(wire::kOffCommand) != wire::kLightFrame || e.At(wire::kOffAddrLow) || e.At(wire::kOffAddrHigh)) continue;
    leds.push_back({e.At(wire::kOffData), e.At(wire::kOffData + 1), e.At(wire::kOffData + 2)});
  }
  return leds;
}

class LightCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qova::hid::SetDefaultHidBackend(&qova::hid::GlobalVirtualHidBackend());
    qova::shell::RegisterControlClasses();
    ASSERT_NE(wnd_.Create(nullptr, L"LightCommands test", 0x96CA0000, 0, 0, 0, 800, 572), nullptr);
    ASSERT_TRUE(PumpUntil([&] {
      for (const auto* list : {&wnd_.KeyboardPages(), &wnd_.MousePages(), &wnd_.MousePadPages(), &wnd_.HeadsetPages()})
        if (list->empty() || !(*list)[0]->GetCommandChannel().IsOpen()) return false;
      return true;
    }));
    // The entries' connect timers read each device.
    Pump(900);
    TrafficLog::Global().Clear();
  }
  void TearDown() override {
    if (wnd_.GetHWND()) DestroyWindow(wnd_.GetHWND());
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    qova::hid::SetDefaultHidBackend(nullptr);
    MainWindowShowFlag = 0;
  }
  bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      CPaintManagerUI::PumpMessages();
      if (done()) return true;
      qova::WaitForQueue(-1, 10);
    }
    CPaintManagerUI::PumpMessages();
    return done();
  }
  void Pump(int ms) { PumpUntil([] { return false; }, ms); }

  CZarvikUSBDevice* Keyboard() { return wnd_.KeyboardPages()[0]; }
  CZarvikUSBDevice* Mouse() { return wnd_.MousePages()[0]; }
  CZarvikUSBDevice* Pad() { return wnd_.MousePadPages()[0]; }
  CZarvikUSBDevice* Headset() { return wnd_.HeadsetPages()[0]; }
  std::vector<CZarvikUSBDevice*> All() { return {Keyboard(), Mouse(), Pad(), Headset()}; }

  void MakeCurrent(CZarvikUSBDevice* page) {
    auto* bar = static_cast<CContainerUI*>(wnd_.GetPaintManager().FindControl(L"device_select_layout"));
    wnd_.ShowDeviceEntry(bar->GetItemIndex(page->GetDeviceOptionUI()), true, true);
    ASSERT_EQ(wnd_.GetCurrentDevice(), page);
  }
  CControlUI* Control(CZarvikUSBDevice* page, const wchar_t* name) {
    CControlUI* c = wnd_.GetPaintManager().FindSubControlByName(page, name);
    EXPECT_NE(c, nullptr) << CDuiString(name).ToUtf8();
    return c;
  }
  CLightControlUI* Panel(CZarvikUSBDevice* page) { return dynamic_cast<CLightControlUI*>(page->GetLightPanel()); }
  void Send(const wchar_t* type, CControlUI* sender) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    wnd_.Notify(msg);
  }
  int WritesOn(const std::string& device) { return static_cast<int>(SettingsWrites(device).size()); }

  qova::test::ScratchDir dir_;
  qova::test::ScopedEnv data_{"XDG_DATA_HOME", dir_.path()};
  qova::test::ScopedEnv app_{"QOVA_APP_DIR", kAppDir};
  qova::test::ShellSkin skin_;
  channeltest::VirtualBench devices_{{"keyboard", "mouse", "mousepad", "headset"}};
  CMainWnd wnd_;
};

TEST_F(LightCommandsTest, EachControlPutsItsByteIntoOneSettingsWrite) {
  CZarvikUSBDevice* mouse = Mouse();
  MakeCurrent(mouse);
  CLightControlUI* panel = Panel(mouse);
  ASSERT_NE(panel, nullptr);
  auto slider = [&](const wchar_t* name, int v) {
    static_cast<CSliderUI*>(Control(mouse, name)->GetInterface(DUI_CTR_SLIDER))->SetValue(v);
    Send(L"valuechanged", Control(mouse, name));
  };
  auto option = [&](const wchar_t* name, bool on) {
    static_cast<COptionUI*>(Control(mouse, name)->GetInterface(DUI_CTR_OPTION))->Selected(on, false);
    Send(L"selectchanged", Control(mouse, name));
  };
  auto edit = [&](const wchar_t* name, const wchar_t* text) {
    Control(mouse, name)->SetText(text);
    Send(L"killfocus", Control(mouse, name));
  };
  // Mouse settings block: 2 brightness, 3 4 - speed, 4 direction, 5 seven
  // colours, 6-8 red, green, blue.
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::pair<int, int>> bytes;  // block offset, value
  };
  const Case cases[] = {
      {"brightness 2", [&] { slider(L"deng_light_slider", 2); }, {{2, 2}}},
      {"speed 1", [&] { slider(L"deng_speed_slider", 1); }, {{3, 3}}},
      {"direction left", [&] { option(L"deng_FXL_check", true); }, {{4, 1}}},
      {"direction right", [&] { option(L"deng_FXR_check", true); }, {{4, 0}}},
      {"seven colours", [&] { option(L"deng_7color_check", true); }, {{5, 1}}},
      {"palette", [&] {
         static_cast<CColorPaletteUI*>(Control(mouse, L"deng_Color_Pallet")->GetInterface(DUI_CTR_COLORPALETTE))
             ->SetSelectColor(0xFF102030);
         Send(L"colorchanged", Control(mouse, L"deng_Color_Pallet"));
       }, {{5, 0}, {6, 0x10}, {7, 0x20}, {8, 0x30}}},
      {"preset 2 (orange)", [&] { Send(L"click", Control(mouse, L"color_option_2")); }, {{6, 0xFF}, {7, 0x7F}, {8, 0}}},
      {"300 in red", [&] { edit(L"deng_edit_R", L"300"); }, {{6, 255}}},
      {"empty green", [&] { edit(L"deng_edit_G", L""); }, {{7, 0}}},
      {"12abc in blue", [&] { edit(L"deng_edit_B", L"12abc"); }, {{8, 12}}},
  };
  for (const Case& c : cases) {
    TrafficLog::Global().Clear();
    c.act();
    const std::vector<Bytes> writes = SettingsWrites("mouse");
    ASSERT_EQ(writes.size(), 1u) << c.what;
    for (auto [offset, value] : c.bytes) EXPECT_EQ(writes[0].at(offset), value) << c.what << " byte " << offset;
    for (const char* other : {"keyboard", "mousepad", "headset"}) EXPECT_EQ(WritesOn(other), 0) << c.what;
  }
  // What the boxes show after the edits and the palette.
  EXPECT_EQ(panel->GetRedText().ToUtf8(), "255");
  EXPECT_EQ(panel->GetGreenText().ToUtf8(), "0");
  EXPECT_EQ(panel->GetBlueText().ToUtf8(), "12abc");
  EXPECT_FALSE(panel->IsSevenColor());
  // The palette keeps its colour as hue and saturation: within one step.
  EXPECT_EQ(panel->GetPaletteColor() & 0xFFFFFF00u, 0xFFFF0000u);
  const LightParams p = mouse->GetLightParams();
  EXPECT_EQ((std::array<int, 5>{p.brightness, p.speed, p.direction, p.red, p.blue}),
            (std::array<int, 5>{2, 1, 0, 255, 12}));
}

TEST_F(LightCommandsTest, AMissingControlStoresNoSentinelAndWritesNothing) {
  CZarvikUSBDevice* mouse = Mouse();
  MakeCurrent(mouse);
  const LightParams before = mouse->GetLightParams();
  // The panel without its palette and brightness slider (renamed away).
  Control(mouse, L"deng_Color_Pallet")->SetName(L"gone_palette");
  Control(mouse, L"deng_light_slider")->SetName(L"gone_slider");
  wnd_.OnLightPaletteChanged();
  wnd_.OnLightBrightnessChanged();
  wnd_.OnPresetColorClick(99);
  EXPECT_EQ(WritesOn("mouse"), 0);
  EXPECT_EQ(mouse->GetLightParams(), before);
  // No current page: nothing anywhere.
  for (CZarvikUSBDevice* page : All()) page->GetDeviceOptionUI()->SetVisible(false);
  ASSERT_EQ(wnd_.GetCurrentDevice(), nullptr);
  wnd_.ApplySameLightMode();
  wnd_.OnLightSpeedChanged();
  for (const char* d : kDevices) EXPECT_EQ(WritesOn(d), 0) << d;
}

TEST_F(LightCommandsTest, SameModeGivesEveryDeviceItsEffectAndTheSyncStepsTheWheel) {
  CZarvikUSBDevice* keyboard = Keyboard();
  MakeCurrent(keyboard);
  LightParams p = keyboard->GetLightParams();
  p.mode = 4;  // breathing
  p.brightness = 4;
  p.speed = 5;
  keyboard->SetLightParams(p);
  TrafficLog::Global().Clear();

  Send(L"click", Control(keyboard, L"deng_same_mode"));
  for (const char* d : kDevices) EXPECT_EQ(WritesOn(d), 1) << d;
  EXPECT_EQ(keyboard->GetLightParams().mode, 4);
  for (CZarvikUSBDevice* page : {Mouse(), Pad(), Headset()}) EXPECT_EQ(page->GetLightParams().mode, 1);
  for (CZarvikUSBDevice* page : All()) EXPECT_EQ(page->IsLightSynced(), 1);
  const qova::shell::SyncLightRecord shared = qova::shell::LoadSyncLightParams();
  EXPECT_EQ(shared.effect, 3);  // a synchronised breathing cycles the wheel
  EXPECT_EQ(shared.speed, 5);
  EXPECT_EQ(Panel(Mouse())->GetMode(), 1);

  // The sync thread steps one colour; the mouse's frames carry it.
  TrafficLog::Global().Clear();
  Pump(600);
  std::set<Bytes> seen;
  for (const Bytes& led : FirstLedOfFrames("mouse")) seen.insert(led);
  EXPECT_GE(seen.size(), 5u) << "the colour steps";
  std::set<Bytes> wheel;
  for (int i = 0; i < qova::light::kWheelTurn; ++i) {
    const qova::light::Rgb c = qova::light::kColorWheelTable[static_cast<std::size_t>(i)];
    wheel.insert({qova::light::Scale(c.r, 255), qova::light::Scale(c.g, 255), qova::light::Scale(c.b, 255)});
  }
  for (const Bytes& led : seen) EXPECT_TRUE(wheel.count(led)) << int(led[0]) << " " << int(led[1]) << " " << int(led[2]);
  // Every synchronised page holds the same colour.
  for (CZarvikUSBDevice* page : {Pad(), Headset(), Keyboard()}) {
    const LedColor a = Mouse()->GetLedColor(0), b = page->GetLedColor(0);
    EXPECT_TRUE(a.level == b.level && a.red == b.red) << page->GetDeviceKind();
  }

  // A later brightness change on the mouse ends only the mouse's sync.
  MakeCurrent(Mouse());
  static_cast<CSliderUI*>(Control(Mouse(), L"deng_light_slider")->GetInterface(DUI_CTR_SLIDER))->SetValue(1);
  Send(L"valuechanged", Control(Mouse(), L"deng_light_slider"));
  EXPECT_EQ(Mouse()->IsLightSynced(), 0);
  for (CZarvikUSBDevice* page : {Keyboard(), Pad(), Headset()}) EXPECT_EQ(page->IsLightSynced(), 1);
}

TEST_F(LightCommandsTest, AnEffectWithoutASharedOneChangesNothing) {
  CZarvikUSBDevice* keyboard = Keyboard();
  MakeCurrent(keyboard);
  LightParams p = keyboard->GetLightParams();
  p.mode = 10;
  keyboard->SetLightParams(p);
  qova::shell::StoreSyncLightParams({2, 1, 1, 0, 0, 9, 9, 9});
  TrafficLog::Global().Clear();
  wnd_.ApplySameLightMode();
  for (const char* d : kDevices) EXPECT_EQ(WritesOn(d), 0) << d;
  for (CZarvikUSBDevice* page : All()) EXPECT_EQ(page->IsLightSynced(), 0);
  EXPECT_EQ(qova::shell::LoadSyncLightParams().effect, 2);
  EXPECT_EQ(qova::shell::LoadSyncLightParams().red, 9);
}

TEST_F(LightCommandsTest, TheMusicColoursAreStoredWithoutADeviceWrite) {
  CZarvikUSBDevice* mouse = Mouse();
  MakeCurrent(mouse);
  auto option = [&](const wchar_t* name, bool on) {
    static_cast<COptionUI*>(Control(mouse, name)->GetInterface(DUI_CTR_OPTION))->Selected(on, false);
    Send(L"selectchanged", Control(mouse, name));
  };
  option(L"deng_7audiocolor_check", true);
  option(L"audio_FgColor_check", false);
  option(L"audio_BkColor_check", true);
  // Background: a preset sets bytes 1-3 and leaves the seven-colour flag.
  Send(L"click", Control(mouse, L"audiocolor_option_4"));
  AudioLightRecord r = mouse->GetAudioLightInfo(0);
  EXPECT_EQ((std::array<int, 4>{r.bkRed, r.bkGreen, r.bkBlue, r.sevenColor}), (std::array<int, 4>{0, 255, 0, 1}));
  // Foreground: bytes 4-6, and the flag goes.
  option(L"audio_BkColor_check", false);
  option(L"audio_FgColor_check", true);
  Send(L"click", Control(mouse, L"audiocolor_option_6"));
  r = mouse->GetAudioLightInfo(0);
  EXPECT_EQ((std::array<int, 4>{r.fgRed, r.fgGreen, r.fgBlue, r.sevenColor}), (std::array<int, 4>{0, 0, 255, 0}));
  EXPECT_EQ(r.bkGreen, 255);
  Control(mouse, L"deng_audioedit_R")->SetText(L"300");
  Send(L"killfocus", Control(mouse, L"deng_audioedit_R"));
  EXPECT_EQ(mouse->GetAudioLightInfo(0).fgRed, 255);
  Control(mouse, L"deng_audioedit_G")->SetText(L"");
  Send(L"killfocus", Control(mouse, L"deng_audioedit_G"));
  EXPECT_EQ(mouse->GetAudioLightInfo(0).fgGreen, 0);
  Send(L"click", Control(mouse, L"Close_bkColor_btn"));
  r = mouse->GetAudioLightInfo(0);
  EXPECT_EQ((std::array<int, 3>{r.bkRed, r.bkGreen, r.bkBlue}), (std::array<int, 3>{0, 0, 0}));
  for (const char* d : kDevices) EXPECT_EQ(WritesOn(d), 0) << d;
}

TEST_F(LightCommandsTest, ABandOverEveryMouseLedReloadsAndWritesTheMousePage) {
  CZarvikUSBDevice* mouse = Mouse();
  MakeCurrent(mouse);
  mouse->SaveProfile();  // the reload needs the page's file
  static_cast<CTabLayoutUI*>(Control(mouse, L"mouse_device_seting_layout")->GetInterface(DUI_CTR_TABLAYOUT))->SelectItem(1);
  auto* panel = static_cast<CContainerUI*>(Control(mouse, L"mouse_device_key_light")->GetInterface(DUI_CTR_CONTAINER));
  ASSERT_NE(panel, nullptr);
  std::vector<CDeviceKeyButtonUI*> leds;
  for (int i = 0; i < panel->GetCount(); ++i)
    if (auto* b = dynamic_cast<CDeviceKeyButtonUI*>(panel->GetItemAt(i)); b && b->GetUserData().Left(6) == L"light_")
      leds.push_back(b);
  ASSERT_EQ(static_cast<int>(leds.size()), mouse->GetLedCount());
  // One shown LED left out: nothing (a hidden one counts as covered).
  auto shown = std::find_if(leds.begin(), leds.end(), [](CDeviceKeyButtonUI* b) { return b->IsVisible(); });
  ASSERT_NE(shown, leds.end());
  std::swap(*shown, leds[0]);
  for (std::size_t i = 1; i < leds.size(); ++i) leds[i]->SetBandSelected(1);
  TrafficLog::Global().Clear();
  Send(L"click_select_end", panel);
  EXPECT_EQ(WritesOn("mouse"), 0);
  leds[0]->SetBandSelected(1);
  Send(L"click_select_end", panel);
  EXPECT_EQ(WritesOn("mouse"), 1);
}

}  // namespace
