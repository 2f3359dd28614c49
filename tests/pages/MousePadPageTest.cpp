// The mouse pad page against the virtual pad: what goes on the wire when it
// connects, syncs and writes its settings block, what it keeps when the pad
// does not answer, how its picture binds, and its lighting.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LedPageBench.h"
#include "pages/mousepad/ZarvikMousePadDevice.h"
#include "panels/DeviceKeyButton.h"
#include "platform/dui/render/Canvas.h"

using namespace ledtest;
using channeltest::Sent;
using qova::light::kColorWheelTable;
using qova::sim::Area;
using qova::sim::Fault;

namespace {

using PadBench = LedPageBench<CZarvikMousePadDevice>;

// A mode list whose device codes differ from its rows.
const char* const kCodeList = R"({"DefaultLightName": [null, null, [
  {"LightName": "a", "visible": true, "value": 3},
  {"LightName": "b", "visible": true, "value": 5},
  {"LightName": "c", "visible": true, "value": 9}]]})";

Request Req(BYTE command, int length, DWORD address) { return Request{command, length, address}; }

std::vector<BYTE> CommandsOf(const std::vector<Request>& requests) {
  std::vector<BYTE> out;
  for (const Request& r : requests) out.push_back(r.command);
  return out;
}

}  // namespace

TEST(MousePadWire, ConnectReadsTheDeviceInformationInOneSessionAndNoBlock) {
  PadBench b("mousepad", kPadRow);
  ASSERT_TRUE(b.Attach());
  b.ClearLog();
  b.page().OnDeviceConnected();
  b.page().StopLightThread();
  EXPECT_EQ(Merged("mousepad"), (std::vector<Request>{Req(CMD_BEGIN, 0, 0), Req(CMD_READ_INFO, 42, 0), Req(CMD_END, 0, 0)}));
  // One report of 42 bytes: the pad gets cable-size chunks.
  EXPECT_EQ(channeltest::SentRequests("mousepad").size(), 3u);
  EXPECT_EQ(b.page().GetDeviceInfo()[0], 0x03);
  EXPECT_EQ(channeltest::CheckLog(), "");
}

TEST(MousePadWire, SyncReadsTheIndexThenThatProfilesBlock) {
  struct Case {
    BYTE profile;
    DWORD blockAddress;
  };
  for (const Case c : {Case{2, 100}, Case{0, 0}, Case{4, 200}}) {
    SCOPED_TRACE(int(c.profile));
    PadBench b("mousepad", kPadRow);
    ASSERT_TRUE(b.Attach());
    b.fw().Poke(Area::kSettings, 0, {c.profile});
    b.ClearLog();
    b.page().SyncCurrentProfile();
    EXPECT_EQ(Merged("mousepad"), (std::vector<Request>{Req(CMD_READ_MEMORY, 1, 0), Req(CMD_READ_MEMORY, 49, c.blockAddress)}));
    EXPECT_EQ(b.page().GetSettingsBlock()[0], c.profile);
    EXPECT_EQ(b.SentToMain(WM_DEVICE_PROFILE_CHANGED), std::vector<WPARAM>{c.profile});
  }
}

TEST(MousePadWire, ModeCodesAndSpeedTranslateBothWays) {
  // device byte 1 and 3 as read, the page's row and speed, what a write sends.
  struct Case {
    const char* name;
    BYTE deviceMode, deviceSpeed;
    BYTE pageMode, pageSpeed;
    BYTE sentMode, sentSpeed;
  };
  const Case cases[] = {
      {"code 9 is row 2", 9, 1, 2, 3, 9, 1},
      {"code 3 is row 0", 3, 0, 0, 4, 3, 0},
      {"speed 4 on the pad is 0 here", 5, 4, 1, 0, 5, 4},
      {"a code the list lacks passes unchanged", 7, 2, 7, 2, 7, 2},
      {"a speed above 4 is taken as 4", 3, 200, 0, 0, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadBench b("mousepad", kPadRow);
    b.WriteDefault("default_light.json", kCodeList);
    b.page().LoadLightAndMacroLists();
    ASSERT_TRUE(b.Attach());
    b.fw().Poke(Area::kSettings, 0, {0, c.deviceMode, 9, c.deviceSpeed, 0x44, 1, 10, 20, 30});
    int profile = -1;
    ASSERT_EQ(b.page().ReadProfileBlock(&profile), 1);
    EXPECT_EQ(profile, 0);
    CZarvikLedDevice::SettingsBlock block = b.page().GetSettingsBlock();
    EXPECT_EQ(block[1], c.pageMode);
    EXPECT_EQ(block[2], 4) << "brightness is held to 0-4";
    EXPECT_EQ(block[3], c.pageSpeed);

    b.ClearLog();
    EXPECT_EQ(b.page().WriteProfileToDevice(0, 0, 0, 0, 0), 1);
    EXPECT_EQ(Merged("mousepad"),
              (std::vector<Request>{Req(CMD_BEGIN, 0, 0), Req(CMD_WRITE_MEMORY, 21, 0), Req(CMD_END, 0, 0)}));
    const Bytes want = {0, c.sentMode, 4, c.sentSpeed, 0x44, 1, 10, 20, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DataOf("mousepad", CMD_WRITE_MEMORY, 21), want);
    // The translation is made on a copy: the page keeps its row and speed,
    // and a second write sends the same.
    EXPECT_EQ(b.page().GetSettingsBlock(), block);
    b.ClearLog();
    b.page().WriteProfileToDevice(0, 0, 0, 0, 0);
    EXPECT_EQ(DataOf("mousepad", CMD_WRITE_MEMORY, 21), want);
    EXPECT_EQ(channeltest::CheckLog(), "");
  }
}

TEST(MousePadWire, AppliedProfileGoesOutAsTheBlock) {
  PadBench b("mousepad", kPadRow);
  ASSERT_TRUE(b.Attach());
  LightParams light;
  light.mode = LED_MODE_STATIC;
  light.brightness = 3;
  light.speed = 1;
  light.colorful = 0;
  light.red = 200;
  light.green = 100;
  light.blue = 50;
  b.page().SetLightParams(light);
  b.page().ApplyProfile();
  b.ClearLog();
  b.page().WriteProfileToDevice(0, 0, 0, 0, 0);
  // Default mode codes are the rows themselves.
  EXPECT_EQ(DataOf("mousepad", CMD_WRITE_MEMORY, 9), (Bytes{0, 3, 3, 3, 0, 0, 200, 100, 50}));
}

TEST(MousePadFaults, AnUnansweredSyncKeepsTheBlockAndSendsNothing) {
  struct Case {
    const char* name;
    Fault fault;
    bool unplug;
  };
  const Case cases[] = {
      {"index read silent", Fault::Silence(), false},
      {"block read silent", Fault::Silence(1, 1), false},
      {"block read refused", Fault::Status(0xFE, 1, 1), false},
      {"pad gone", Fault{}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadBench b("mousepad", kPadRow);
    ASSERT_TRUE(b.Attach());
    b.fw().Poke(Area::kSettings, 0, {2});
    b.fw().Poke(Area::kSettings, 100, {0, 4, 4, 0, 0, 1, 255, 255, 255});
    CZarvikLedDevice::SettingsBlock before{};
    before[1] = LED_MODE_STATIC;
    before[6] = 7;
    b.page().SetSettingsBlock(before);
    if (c.unplug)
      qova::sim::VirtualDevices::Instance().Unplug("mousepad");
    else
      b.dev().Faults().Add(c.fault);
    int profile = -1;
    EXPECT_EQ(b.page().ReadProfileBlock(&profile), 0);
    EXPECT_EQ(profile, 0);
    EXPECT_EQ(b.page().GetSettingsBlock(), before);
    if (!c.unplug) b.dev().Faults().Add(c.fault);
    b.page().SyncCurrentProfile();
    EXPECT_EQ(b.page().GetSettingsBlock(), before);
    EXPECT_TRUE(b.SentToMain(WM_DEVICE_PROFILE_CHANGED).empty());
  }
}

TEST(MousePadFaults, AClosedChannelReadsNothingAndKeepsTheBlock) {
  PadBench b("mousepad", kPadRow);
  CZarvikLedDevice::SettingsBlock before{};
  before[0] = 3;
  before[1] = LED_MODE_BLINK;
  b.page().SetSettingsBlock(before);
  b.page().GetCommandChannel().SetLightSyncHold(1);
  int profile = -1;
  EXPECT_EQ(b.page().ReadProfileBlock(&profile), 0);
  EXPECT_EQ(profile, 3);
  EXPECT_EQ(b.page().GetSettingsBlock(), before);
  EXPECT_EQ(b.page().GetCommandChannel().GetLightSyncHold(), 0) << "the read gives the lighting back";
  EXPECT_TRUE(Sent("mousepad").empty());
}

TEST(MousePadFaults, AWriteTheStatusRefusesReportsItAndStillEnds) {
  struct Case {
    BYTE status;
    int result;
  };
  for (const Case c : {Case{0xFF, TRANSFER_STATUS_FF}, Case{0xFE, TRANSFER_STATUS_FE}}) {
    PadBench b("mousepad", kPadRow);
    ASSERT_TRUE(b.Attach());
    b.dev().Faults().Add(Fault::Status(c.status).OnCommand(CMD_WRITE_MEMORY));
    b.ClearLog();
    EXPECT_EQ(b.page().WriteProfileToDevice(0, 0, 0, 0, 0), c.result);
    EXPECT_EQ(CommandsOf(Merged("mousepad")), (std::vector<BYTE>{CMD_BEGIN, CMD_WRITE_MEMORY, CMD_END}));
  }
  // Closed: nothing goes out and the write says so.
  PadBench b("mousepad", kPadRow);
  EXPECT_EQ(b.page().WriteProfileToDevice(0, 0, 0, 0, 0), TRANSFER_NO_ANSWER);
  EXPECT_TRUE(Sent("mousepad").empty());
}

TEST(MousePadBinding, NamesAndUserDataBindKeysAndLeds) {
  PadBench b("mousepad", kPadRow, 4);
  const std::string xml =
      "<ZarvikMousePadDevice><Container name='mousepad_device_key_light'>"
      "<DeviceKeyButton name='key_3' userdata='light_1'/>"
      "<DeviceKeyButton name='light_4'/>"
      "<DeviceKeyButton name='KEY_0'/>"
      "<DeviceKeyButton name='key_9' userdata='light_99'/>"
      "<Button name='light_2'/>"
      "</Container></ZarvikMousePadDevice>";
  PageCallback callback;
  CPaintManagerUI pm;
  CDialogBuilder builder;
  auto* page = dynamic_cast<CZarvikMousePadDevice*>(builder.Create(CDuiString::FromUtf8(xml), nullptr, &callback, &pm));
  ASSERT_NE(page, nullptr);
  pm.AttachDialog(page);
  page->SetDeviceTableName(L"XML/DeviceXml/mousepaddevice.xml");
  page->SetKeyCount(4);
  page->SetLedCount(15);
  page->InitPage();
  CControlUI* both = page->FindSubControl(L"key_3");
  EXPECT_EQ(page->GetKeyButton(3), both);
  EXPECT_EQ(page->GetLightButton(1), both);
  EXPECT_EQ(page->GetLightButton(4), page->FindSubControl(L"light_4"));
  EXPECT_EQ(page->GetKeyButton(0), page->FindSubControl(L"KEY_0")) << "the prefix in any case";
  EXPECT_EQ(page->GetLightButton(2), nullptr) << "only key buttons bind";
  for (int i : {0, 2, 3, 5, 14}) EXPECT_EQ(page->GetLightButton(i), nullptr) << i;
  auto* shown = static_cast<CDeviceKeyButtonUI*>(both);
  EXPECT_TRUE(shown->IsLightOverlayOn());
  EXPECT_EQ(shown->GetOverlayColor(), 0xFFFFFFu);
  EXPECT_EQ(shown->GetOverlayValue(), 255);
  EXPECT_EQ(page->GetSelectPanel(), page->FindSubControl(L"mousepad_device_key_light"));
}

TEST(MousePadBinding, AnEmptyTableNameBindsNothing) {
  PadBench b("mousepad", kPadRow, 4);
  CZarvikMousePadDevice& page = b.page();
  page.SetDeviceTableName(L"");
  page.InitPage();
  EXPECT_EQ(page.GetKeyCount(), 0);
  EXPECT_EQ(page.GetLedCount(), 0);
  EXPECT_EQ(page.GetLightButton(0), nullptr);
}

TEST(MousePadBinding, TheRealLayoutBindsFifteenLedsAndThePanels) {
  PadBench b("mousepad", kPadRow);
  for (int i = 0; i < 15; ++i) EXPECT_NE(b.page().GetLightButton(i), nullptr) << i;
  EXPECT_EQ(b.page().GetKeyButton(0), nullptr) << "the catalogue gives the pad no keys";
  ASSERT_NE(b.page().GetLightPanel(), nullptr);
  ASSERT_NE(b.page().GetProfileBar(), nullptr);
  auto* combo = static_cast<CComboUI*>(b.page().FindSubControl(L"light_combo_modeSelect"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCount(), 9) << "nine modes from the shipped list";
  EXPECT_FALSE(b.page().GetProfileFileName().IsEmpty()) << "the profile bar named the profile";
  b.page().SetFunctionSwitchState(FUNCTION_PAGE_LIGHT);
}

TEST(MousePadLighting, WaveMovesSevenWheelPositionsFromLedToLed) {
  PadBench b("mousepad", kPadRow);
  CZarvikMousePadDevice& page = b.page();
  LightParams light;
  light.mode = LED_MODE_WAVE;
  light.brightness = 4;
  light.direction = 1;
  light.colorful = 1;
  page.SetLightParams(light);
  page.GetLightEngine().counter = 189;
  page.StepColourWheelWave();
  EXPECT_EQ(page.GetLightEngine().counter, 190);
  const std::uint8_t full = qova::light::Brightness(4);
  auto wheelAt = [&](int pos) {
    const qova::light::Rgb c = kColorWheelTable[static_cast<std::size_t>(pos)];
    return LedColor{c.r, c.g, c.b, full};
  };
  EXPECT_EQ(page.GetLedColor(0), wheelAt(191));
  EXPECT_EQ(page.GetLedColor(1), wheelAt(6));
  EXPECT_EQ(page.GetLedColor(14), wheelAt((191 + 14 * 7) % 192));

  // Without the colourful flag the fixed colour breathes along the LEDs.
  light.colorful = 0;
  light.red = 255;
  page.SetLightParams(light);
  page.GetLightEngine().counter = 10;
  page.StepColourWheelWave();
  const auto level = [&](int v) { return static_cast<std::uint8_t>((full * qova::light::kBreathingCurve96[v]) >> 8); };
  EXPECT_EQ(page.GetLedColor(0).level, level(12));
  EXPECT_EQ(page.GetLedColor(1).level, level(19));
  EXPECT_EQ(page.GetLedColor(13).level, level((12 + 13 * 7) % 96));
}

TEST(MousePadLighting, BothMarqueesRunTheMarkedPositionAround) {
  struct Case {
    const char* name;
    int mode;
    BYTE direction;
    // The brightest LEDs after each move of the mark.
    std::vector<std::vector<int>> lit;
  };
  const Case cases[] = {
      {"every LED, upward", LED_MODE_MARQUEE, 1, {{0}, {1}, {2}, {3}}},
      {"LED pairs", LED_MODE_PAIR_MARQUEE, 0, {{1, 14}, {2, 13}, {3, 12}, {4, 11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadBench b("mousepad", kPadRow);
    CZarvikMousePadDevice& page = b.page();
    LightParams light;
    light.mode = static_cast<BYTE>(c.mode);
    light.brightness = 4;
    light.direction = c.direction;
    light.red = 255;
    page.SetLightParams(light);
    EXPECT_EQ(page.GetLightEngine().marquee[0], 1) << "a new page has position 0 marked";
    for (std::size_t move = 0; move < c.lit.size(); ++move) {
      // The mark moves every second step after the first two.
      for (int s = 0; s < (move == 0 ? 3 : 2); ++s) {
        if (c.mode == LED_MODE_MARQUEE)
          page.StepMarquee23();
        else
          page.StepMarquee8();
      }
      // The freshly flashed unit is the brightest; the ones before it fade.
      std::uint8_t top = 0;
      for (int i = 0; i < 15; ++i) top = std::max(top, page.GetLedColor(i).level);
      std::vector<int> full;
      for (int i = 0; i < 15; ++i)
        if (top > 0 && page.GetLedColor(i).level == top) full.push_back(i);
      EXPECT_EQ(full, c.lit[move]) << "move " << move;
    }
  }
}

TEST(MousePadLighting, AProfileWithAnotherModeMarksTheMarqueeAgain) {
  PadBench b("mousepad", kPadRow);
  CZarvikMousePadDevice& page = b.page();
  auto& marquee = page.GetLightEngine().marquee;
  marquee.fill(0);
  marquee[5] = 1;
  page.ApplyProfile();  // the shipped profile: mode 0, as the page already has
  EXPECT_EQ(marquee[5], 1);
  EXPECT_EQ(marquee[0], 0);
  LightParams light = page.GetLightParams();
  light.mode = LED_MODE_MARQUEE;
  page.Profile().SetLightInfo(light);
  page.ApplyProfile();
  EXPECT_EQ(marquee[0], 1);
  EXPECT_EQ(std::count(marquee.begin(), marquee.end(), 1), 1);
}

TEST(MousePadLighting, ThePassRunsTheBlocksModeAtItsSpeed) {
  PadBench b("mousepad", kPadRow);
  CZarvikMousePadDevice& page = b.page();
  using Pass = CZarvikLedDevice::LightPass;
  EXPECT_EQ(page.RunLightPass(), Pass::kChannelClosed) << "closed: no step";
  EXPECT_EQ(page.GetLedColor(0), LedColor{});
  ASSERT_TRUE(b.Attach());

  LightParams light;
  light.brightness = 4;
  light.red = 10;
  light.green = 20;
  light.blue = 30;
  page.SetLightParams(light);
  CZarvikLedDevice::SettingsBlock block{};
  block[1] = LED_MODE_STATIC;
  block[3] = 4;  // speed 4: a step every 7 passes
  page.SetSettingsBlock(block);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(page.RunLightPass(), Pass::kCounted) << i;
  EXPECT_EQ(page.GetLedColor(3), LedColor{});
  EXPECT_EQ(page.RunLightPass(), Pass::kStepped);
  EXPECT_EQ(page.GetLedColor(3), (LedColor{10, 20, 30, qova::light::Brightness(4)}));

  page.GetCommandChannel().SetLightSyncHold(1);
  EXPECT_EQ(page.RunLightPass(), Pass::kHeld);
  page.GetCommandChannel().SetLightSyncHold(0);

  // Mode 5, and modes the thread does not know, play the custom steps on
  // every pass.
  LightListStep step;
  step.mode = 1;  // static
  step.brightness = 4;
  step.speed = 4;  // a step every 7 passes
  step.red = 0;
  step.green = 200;
  step.blue = 0;
  step.time = 1000;
  for (BYTE mode : {BYTE{LED_MODE_LIGHT_LIST}, BYTE{9}, BYTE{200}}) {
    page.GetLightEngine().SetLightSteps({step});
    block[1] = mode;
    page.SetSettingsBlock(block);
    page.SetLedColor(0, LedColor{});
    Pass last = Pass::kCounted;
    for (int i = 0; i < 10 && page.GetLedColor(0).green == 0; ++i) last = page.RunLightPass();
    EXPECT_EQ(last, Pass::kPlayedList) << int(mode);
    EXPECT_EQ(page.GetLedColor(0).green, 200) << int(mode);
  }
}

TEST(MousePadLighting, TheThreadLightsTheLedsAndStopsAtOnce) {
  PadBench b("mousepad", kPadRow);
  CZarvikMousePadDevice& page = b.page();
  ASSERT_TRUE(b.Attach());
  LightParams light;
  light.brightness = 4;
  light.red = 1;
  page.SetLightParams(light);
  CZarvikLedDevice::SettingsBlock block{};
  block[1] = LED_MODE_STATIC;
  block[3] = 4;
  page.SetSettingsBlock(block);
  page.StartLightThread();
  page.StartLightThread();  // a second start replaces the first thread
  EXPECT_TRUE(page.IsLightThreadRunning());
  for (int i = 0; i < 400 && page.GetLedColor(0).red == 0; ++i) Sleep(10);
  EXPECT_EQ(page.GetLedColor(0).red, 1);
  const std::uint32_t before = GetTickCount();
  page.StopLightThread();
  EXPECT_FALSE(page.IsLightThreadRunning());
  EXPECT_LT(GetTickCount() - before, 200u);
  EXPECT_EQ(qova::WorkerThread::LateThreadCount(), 0);
}

namespace {

std::wstring InputPathOf(const std::string& device) {
  return qova::Utf8ToWideString(qova::sim::VirtualDevices::Instance().InputPath(device));
}

}  // namespace

TEST(MousePadListener, ASyncRequestReReadsTheBlockHalfASecondLater) {
  qova::ScopedManualClock clock;
  PadBench b("mousepad", kPadRow);
  ASSERT_TRUE(b.Attach());
  b.page().OpenInputInterface(InputPathOf("mousepad").c_str(), DEVICE_KIND_MOUSEPAD);
  ASSERT_TRUE(b.page().IsInputInterfaceOpen(DEVICE_KIND_MOUSEPAD));
  b.fw().Poke(Area::kSettings, 0, {1});
  b.ClearLog();
  b.dev().SendSyncRequest();
  ASSERT_TRUE(PumpUntil([&] { return b.pm().HasTimer(&b.entry(), TIMER_DEVICE_SYNC); }));
  devicetest::AdvanceTicks(*clock, devicetest::TicksFor(500) - 1);
  EXPECT_TRUE(Merged("mousepad").empty());
  devicetest::AdvanceTicks(*clock, 1);
  EXPECT_EQ(Merged("mousepad"), (std::vector<Request>{Req(CMD_READ_MEMORY, 1, 0), Req(CMD_READ_MEMORY, 49, 50)}));
  EXPECT_EQ(b.SentToMain(WM_DEVICE_PROFILE_CHANGED), std::vector<WPARAM>{1});
  b.page().CloseInputInterface(DEVICE_KIND_MOUSEPAD);
}

TEST(MousePadListener, OnlyTheSyncRequestArmsTheTimer) {
  PadBench b("mousepad", kPadRow);
  for (USAGE code : {USAGE{0}, USAGE{0x402}, USAGE{0x403}, USAGE{0x404}, USAGE{0x1003}, USAGE{0x1105}}) {
    b.page().OnInputCode(code);
    EXPECT_FALSE(b.pm().HasTimer(&b.entry(), TIMER_DEVICE_SYNC)) << std::hex << code;
  }
  b.page().OnInputCode(INPUT_SYNC_REQUEST);
  EXPECT_TRUE(b.pm().HasTimer(&b.entry(), TIMER_DEVICE_SYNC));
}

TEST(MousePadListener, OpenCloseAndStopLeaveOneListenerOrNone) {
  PadBench b("mousepad", kPadRow);
  CZarvikMousePadDevice& page = b.page();
  const std::wstring path = InputPathOf("mousepad");

  // A second open of an open interface changes nothing.
  page.OpenInputInterface(path.c_str(), DEVICE_KIND_MOUSEPAD);
  auto handle = page.GetInputChannel().CableRecord().Handle();
  ASSERT_NE(handle, nullptr);
  page.OpenInputInterface(path.c_str(), DEVICE_KIND_MOUSEPAD);
  EXPECT_EQ(page.GetInputChannel().CableRecord().Handle(), handle);
  EXPECT_TRUE(page.IsListenerRunning());
  handle.reset();

  // Blocked in its read with nothing coming: the close ends it at once.
  const std::uint32_t before = GetTickCount();
  page.CloseInputInterface(DEVICE_KIND_MOUSEPAD);
  EXPECT_LT(GetTickCount() - before, 200u);
  EXPECT_FALSE(page.IsListenerRunning());
  EXPECT_FALSE(page.IsInputInterfaceOpen(DEVICE_KIND_MOUSEPAD));

  // A failed open leaves an idle listener; a close ends it although the
  // interface never opened, and an open after it replaces it.
  page.OpenInputInterface(L"hid#vid_320f&pid_1004&mi_01&col03#gone", DEVICE_KIND_MOUSEPAD);
  EXPECT_FALSE(page.IsInputInterfaceOpen(DEVICE_KIND_MOUSEPAD));
  EXPECT_TRUE(page.IsListenerRunning());
  page.CloseInputInterface(DEVICE_KIND_MOUSEPAD);
  EXPECT_FALSE(page.IsListenerRunning());
  page.OpenInputInterface(L"hid#vid_320f&pid_1004&mi_01&col03#gone", DEVICE_KIND_MOUSEPAD);
  page.OpenInputInterface(path.c_str(), DEVICE_KIND_MOUSEPAD);
  EXPECT_TRUE(page.IsInputInterfaceOpen(DEVICE_KIND_MOUSEPAD));
  EXPECT_TRUE(page.IsListenerRunning());
  page.CloseInputInterface(DEVICE_KIND_MOUSEPAD);
  EXPECT_EQ(qova::WorkerThread::LateThreadCount(), 0);
}

TEST(MousePadPicture, TheFramePaintsEachLedOverItsButton) {
  PadBench b("mousepad", kPadRow);
  CZarvikMousePadDevice& page = b.page();
  for (int i = 0; i < 15; ++i) page.SetLedColor(i, LedColor{255, 0, 0, 255});
  page.SetLedColor(7, LedColor{0, 0, 255, 255});
  page.SendLightFrame();  // the channel is closed: only the buttons change
  EXPECT_TRUE(Sent("mousepad").empty());
  b.pm().UpdateLayout();
  CCanvas canvas(800, 700);
  canvas.Clear(0xFF000000);
  page.Paint(&canvas, RECT{0, 0, 800, 700});
  if (const char* dir = std::getenv("QOVA_SCREENSHOT_DIR")) canvas.WritePng(std::string(dir) + "/mousepad_page.png");
  auto centre = [&](int led) {
    const RECT r = page.GetLightButton(led)->GetPos();
    return canvas.GetPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2) & 0xFFFFFF;
  };
  EXPECT_EQ(centre(0), 0xFF0000u);
  EXPECT_EQ(centre(7), 0x0000FFu);
}
