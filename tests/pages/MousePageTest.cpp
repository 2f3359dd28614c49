// The mouse page end to end on the virtual mouse: faults on the wire, the
// key block with its macro numbering, macros and shooting data, the input
// listeners, the lighting steps and preview, and the page's controls.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "MouseTestBench.h"
#include "core/LightTables.h"
#include "panels/DeviceKeyButton.h"

using namespace mousetest;
using channeltest::Fw;
using qova::light::LedColor;
using qova::sim::Area;
using qova::sim::Fault;

namespace {

std::string MacroConfig(int count) {
  std::string s = "{\"MacroInfo\":[";
  for (int i = 0; i < count; ++i) {
    if (i) s += ",";
    s += "{\"MacroName\":\"macro " + std::to_string(i) + "\",\"Guid\":\"2024_01_01_00_00_00_00" + std::to_string(i) + "\"}";
  }
  return s + "]}";
}

std::string MacroFile(int events) {
  std::string s = "{\"Events\":[";
  for (int i = 0; i < events; ++i) {
    if (i) s += ",";
    s += "{\"Action\":\"" + std::string(i % 2 ? "up" : "down") + "\",\"Button\":4,\"Type\":1,\"Delay\":" +
         std::to_string(10 + i) + "}";
  }
  return s + "]}";
}

std::string MacroFileName(int i) { return "2024_01_01_00_00_00_00" + std::to_string(i) + ".mac"; }

KeyAssignmentEntry Entry(BYTE type, BYTE p1, BYTE p2, const KeyFunctionRecord& defaults) {
  KeyAssignmentEntry e;
  e.normal = KeyFunctionRecord::Make(type, p1, p2);
  e.defaults = defaults;
  return e;
}

// Runs the UI thread's queue until `done` holds or two seconds pass.
template <class F>
bool PumpUntil(F done) {
  for (int i = 0; i < 400; ++i) {
    devicetest::Pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace

TEST(MouseFaults, RefusedBlockWriteReportsItsStatusAndStillEnds) {
  MouseBench bench("mouse");
  bench.Connect();
  const Bytes before = Fw("mouse").Peek(Area::kSettings, 0, 128);
  const std::string profile = qova::test::ScratchDir::Read(bench.page().GetProfileName().ToUtf8());
  channeltest::Dev("mouse").Faults().Add(Fault::Status(0xFF).OnCommand(CMD_WRITE_MEMORY));
  bench.ClearLog();
  EXPECT_EQ(bench.page().WriteProfileToDevice(0, 0, 1, 1920, 1080), TRANSFER_STATUS_FF);
  const std::vector<Request> sent = Requests("mouse");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().command, CMD_END);
  EXPECT_EQ(Fw("mouse").Peek(Area::kSettings, 0, 128), before);
  EXPECT_EQ(qova::test::ScratchDir::Read(bench.page().GetProfileName().ToUtf8()), profile);
  EXPECT_EQ(Fw("mouse").SessionDepth(), 0);
}

TEST(MouseFaults, SilentKeyReadEndsTheSequenceAndKeepsTheKeyBlock) {
  MouseBench bench("mouse");
  bench.Connect();
  const std::map<int, int> before = bench.page().GetFunctionRowMap();
  ASSERT_FALSE(before.empty());
  channeltest::Dev("mouse").Faults().Add(Fault::Silence().OnCommand(CMD_READ_KEYS));
  bench.ClearLog();
  bench.page().ReadDeviceState();
  const std::vector<Request> sent = Requests("mouse");
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent.front().command, CMD_BEGIN);
  EXPECT_EQ(sent.back().command, CMD_END);
  EXPECT_EQ(bench.page().GetFunctionRowMap(), before);
  EXPECT_EQ(Fw("mouse").SessionDepth(), 0);
}

TEST(MouseFaults, MouseGoneHalfwayThroughAMacroFails) {
  MouseBench bench("mouse");
  bench.Connect();
  bench.WriteUserFile("macro.config", MacroConfig(1));
  bench.WriteUserFile(MacroFileName(0), MacroFile(40));  // 16 + 6 + 160 bytes: four chunks
  channeltest::Dev("mouse").Faults().Add(Fault::Unplug(1).OnCommand(CMD_WRITE_MACRO));
  EXPECT_EQ(bench.page().WriteMacro({0}), -1);
}

TEST(MouseKeys, MacrosAreNumberedByFirstUseAndMissingOnesFallBack) {
  for (const char* device : {"mouse", "mouse-receiver"}) {
    MouseBench bench(device);
    bench.Connect();
    bench.WriteUserFile("macro.config", MacroConfig(6));
    std::vector<KeyAssignmentEntry> keys = bench.page().GetKeyAssignments();
    ASSERT_EQ(keys.size(), 11u);
    keys[0] = Entry(KEY_TYPE_MACRO, 5, 1, keys[0].defaults);        // left: macro 5
    keys[1] = Entry(KEY_TYPE_MACRO_CYCLE, 2, 3, keys[1].defaults);  // right: macro 2
    keys[2] = Entry(KEY_TYPE_MACRO, 6, 0, keys[2].defaults);        // middle: no such macro
    keys[4] = Entry(KEY_TYPE_MACRO, 5, 0, keys[4].defaults);        // back: macro 5 again
    bench.page().SetKeyAssignments(keys);
    EXPECT_EQ(bench.page().GetAssignedMacros(), (std::vector<int>{5, 2})) << device;
    bench.ClearLog();
    EXPECT_EQ(bench.page().WriteCurrentKeyAssignments(0), 1) << device;
    // Positions: left 0, right 1, middle 2, back 3 (the virtual mouse's slot order).
    const Bytes block = Fw(device).Peek(Area::kKeyAssign, 0, 27);
    const Bytes want = {0x70, 0, 1, 0x71, 1, 3, 0x10, 0x04, 0, 0x70, 0, 0, 0x10, 0x10, 0,
                        0x13, 1, 0, 0x13, 2, 0, 0x13, 3, 0, 0x14, 120, 2};
    EXPECT_EQ(block, want) << device;
    const std::vector<Request> sent = Requests(device);
    std::vector<BYTE> commands;
    for (const Request& r : sent) commands.push_back(r.command);
    const std::vector<BYTE> wantCommands =
        std::string(device) == "mouse"
            ? std::vector<BYTE>{CMD_READ_INFO, CMD_BEGIN, CMD_WRITE_KEYS, CMD_END}
            : std::vector<BYTE>{CMD_LINK_QUERY, CMD_READ_INFO, CMD_READ_INFO, CMD_LINK_QUERY, CMD_BEGIN,
                                CMD_LINK_QUERY, CMD_WRITE_KEYS, CMD_WRITE_KEYS, CMD_LINK_QUERY, CMD_END};
    EXPECT_EQ(commands, wantCommands) << device;
    // The page's own list keeps what the user chose.
    EXPECT_EQ(bench.page().GetKeyAssignments()[2].normal.p1, 6) << device;
  }
}

TEST(MouseMacros, ImagesGoOutWholeOrAreRefusedWithHowMuchTooLarge) {
  MouseBench bench("mouse-receiver");
  bench.Connect();
  bench.WriteUserFile("macro.config", MacroConfig(2));
  bench.WriteUserFile(MacroFileName(0), MacroFile(10));
  bench.WriteUserFile(MacroFileName(1), MacroFile(20));
  // One unit of macro memory: 16 + 12 + 120 = 148 bytes is 20 too many.
  Fw("mouse-receiver").Poke(Area::kInfo, 6, {1});
  bench.ClearLog();
  EXPECT_EQ(bench.page().WriteMacro({0, 1}), 6);
  EXPECT_EQ(Requests("mouse-receiver"), (std::vector<Request>{Link(), R(CMD_READ_INFO, 24, 0), R(CMD_READ_INFO, 18, 24)}));
  // Room for it: written whole, in the receiver's chunks.
  Fw("mouse-receiver").Poke(Area::kInfo, 6, {16});
  bench.ClearLog();
  EXPECT_EQ(bench.page().WriteMacro({1, 0}), 0);
  const Bytes image = WrittenData("mouse-receiver", CMD_WRITE_MACRO);
  ASSERT_EQ(image.size(), 148u);
  EXPECT_EQ(image[4], 2);       // two records
  EXPECT_EQ(image[20], 20);     // the first holds macro 1's twenty events
  EXPECT_EQ(image[20 + 4 + 80], 10);
  EXPECT_EQ(Fw("mouse-receiver").Peek(Area::kMacro, 0, 148), image);
  EXPECT_EQ(channeltest::CheckLog(), "");
}

TEST(MouseMacros, ShootingDataOfFourEmptyGunsIsFortyBytesInCableChunks) {
  for (const char* device : {"mouse", "mouse-receiver"}) {
    MouseBench bench(device);
    bench.Connect();
    for (int g = 0; g < 4; ++g) bench.WriteUserFile("ShootData_" + std::to_string(g) + ".Shoot", "{\"Events\":[]}");
    bench.ClearLog();
    EXPECT_EQ(bench.page().WriteShootData(), 1) << device;
    std::vector<Request> shoot;
    for (const Request& r : Requests(device))
      if (r.command == CMD_WRITE_SHOOT) shoot.push_back(r);
    EXPECT_EQ(shoot, std::vector<Request>{R(CMD_WRITE_SHOOT, 40, 0)}) << device;
    EXPECT_EQ(WrittenData(device, CMD_WRITE_SHOOT).size(), 40u);
    // 56-byte chunks over the receiver too: 22 guns' worth of events need two.
    bench.WriteUserFile("ShootData_0.Shoot", MacroFile(10));
    bench.ClearLog();
    EXPECT_EQ(bench.page().WriteShootData(), 1) << device;
    shoot.clear();
    for (const Request& r : Requests(device))
      if (r.command == CMD_WRITE_SHOOT) shoot.push_back(r);
    EXPECT_EQ(shoot, (std::vector<Request>{R(CMD_WRITE_SHOOT, 56, 0), R(CMD_WRITE_SHOOT, 24, 56)})) << device;
  }
}

TEST(MouseListener, ProfileAndStageReportsShowOnTheUiThread) {
  MouseBench bench("mouse");
  bench.Connect();
  const std::wstring path = qova::Utf8ToWideString(qova::sim::VirtualDevices::Instance().InputPath("mouse"));
  bench.page().OpenInputInterface(path.c_str(), MOUSE_INPUT_CABLE);
  ASSERT_TRUE(bench.page().IsSyncThreadRunning(MOUSE_INPUT_CABLE));
  channeltest::Dev("mouse").SendCode(0x1123);
  // The listener only queues it: nothing changes until the UI thread runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(bench.page().GetProfileIndex(), 0);
  ASSERT_TRUE(PumpUntil([&] { return bench.page().GetProfileIndex() == 3; }));
  EXPECT_EQ(bench.page().GetDeviceProfileBlock()[12], 2);
  auto* select = bench.Find<COptionUI>("DPI_select_check_2", DUI_CTR_OPTION);
  ASSERT_NE(select, nullptr);
  EXPECT_TRUE(select->IsSelected());
  // The next settings write keeps the stage the mouse reported.
  bench.ClearLog();
  bench.page().WriteProfileToDevice(0, 0, 1, 1920, 1080);
  EXPECT_EQ(WrittenData("mouse", CMD_WRITE_MEMORY).at(12), 2);
  // A profile report alone leaves the stage.
  channeltest::Dev("mouse").SendCode(0x1001);
  ASSERT_TRUE(PumpUntil([&] { return bench.page().GetProfileIndex() == 1; }));
  EXPECT_EQ(bench.page().GetDeviceProfileBlock()[12], 2);
  bench.page().CloseInputInterface(MOUSE_INPUT_CABLE);
  EXPECT_FALSE(bench.page().IsSyncThreadRunning(MOUSE_INPUT_CABLE));
}

TEST(MouseListener, KeyFlashLightsEveryLedInModeSixByCableOnly) {
  MouseBench bench("mouse");
  ASSERT_TRUE(qova::sim::VirtualDevices::Instance().Plug("mouse-receiver"));
  bench.Connect();
  LightParams p = bench.page().GetLightParams();
  p.mode = 6;
  bench.page().SetLightParams(p);
  auto& set = qova::sim::VirtualDevices::Instance();
  const std::wstring cable = qova::Utf8ToWideString(set.InputPath("mouse"));
  const std::wstring receiver = qova::Utf8ToWideString(set.InputPath("mouse-receiver"));
  bench.page().OpenInputInterface(cable.c_str(), MOUSE_INPUT_CABLE);
  bench.page().OpenInputInterface(receiver.c_str(), MOUSE_INPUT_RECEIVER);
  auto fadeOf = [&](int led) {
    qova::CriticalSectionLock lock(bench.page().GetLightEngine().LedLock());
    return bench.page().GetLightEngine().fade[static_cast<std::size_t>(led)];
  };
  set.Get("mouse-receiver").SendKeyFlash();
  // A sync request behind it shows when the flash has been read.
  set.Get("mouse-receiver").SendSyncRequest();
  ASSERT_TRUE(PumpUntil([&] { return bench.entry().GetManager()->HasTimer(&bench.entry(), TIMER_DEVICE_SYNC); }));
  EXPECT_EQ(fadeOf(0), 0);
  set.Get("mouse").SendKeyFlash();
  ASSERT_TRUE(PumpUntil([&] { return fadeOf(14) == 255; }));
  for (int led = 0; led < 15; ++led) EXPECT_EQ(fadeOf(led), 255) << led;
  // Stepping lets them fall by 15 a step.
  bench.page().StepFlaggedLeds();  // rising at full: now falling
  bench.page().StepFlaggedLeds();
  EXPECT_EQ(fadeOf(3), 240);
  // In another mode a flash changes nothing.
  p.mode = 3;
  bench.page().SetLightParams(p);
  {
    qova::CriticalSectionLock lock(bench.page().GetLightEngine().LedLock());
    bench.page().GetLightEngine().fade.fill(0);
  }
  bench.page().FlashReactive();
  EXPECT_EQ(fadeOf(0), 0);
  bench.page().CloseInputInterface(MOUSE_INPUT_CABLE);
  bench.page().CloseInputInterface(MOUSE_INPUT_RECEIVER);
}

TEST(MouseListener, AListenerBlockedInItsReadStopsAtOnce) {
  MouseBench bench("mouse");
  const std::wstring path = qova::Utf8ToWideString(qova::sim::VirtualDevices::Instance().InputPath("mouse"));
  bench.page().OpenInputInterface(path.c_str(), MOUSE_INPUT_CABLE);
  // An open on a path that does not open still leaves one listener, and a
  // close stops it too.
  bench.page().OpenInputInterface(L"hid#nowhere", MOUSE_INPUT_RECEIVER);
  EXPECT_TRUE(bench.page().IsSyncThreadRunning(MOUSE_INPUT_RECEIVER));
  bench.page().CloseInputInterface(MOUSE_INPUT_RECEIVER);
  EXPECT_FALSE(bench.page().IsSyncThreadRunning(MOUSE_INPUT_RECEIVER));
  const auto start = std::chrono::steady_clock::now();
  bench.page().StopSyncThread(MOUSE_INPUT_CABLE);
  EXPECT_FALSE(bench.page().IsSyncThreadRunning(MOUSE_INPUT_CABLE));
  EXPECT_EQ(qova::WorkerThread::LateThreadCount(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(CDeviceInputListener::kStopTimeoutMs));
}

TEST(MouseLighting, ZoneWaveSpreadsTheWheelSevenPositionsAZone) {
  MouseBench bench("");
  LightParams p;
  p.mode = 0;
  p.brightness = 4;
  p.colorful = 1;
  p.direction = 1;
  bench.page().SetLightParams(p);
  bench.page().GetLightEngine().counter = 189;
  bench.page().RunLightStep(0);
  EXPECT_EQ(bench.page().GetLightEngine().counter, 190);
  const int wheel[7] = {191, 6, 13, 20, 27, 34, 41};
  for (int z = 0; z < 7; ++z) {
    const auto c = qova::light::kColorWheelTable[static_cast<std::size_t>(wheel[z])];
    for (int led : qova::mouse::MouseZoneTable[static_cast<std::size_t>(z)]) {
      if (led < 0) continue;
      EXPECT_EQ(bench.page().GetLedColor(led), (LedColor{c.r, c.g, c.b, 255})) << "zone " << z << " LED " << led;
    }
  }
}

TEST(MouseLighting, PreviewButtonsShowTheLedColours) {
  MouseBench bench("mouse");
  bench.page().SetPreviewLed(2);
  bench.page().SetLedColor(0, LedColor{255, 0, 0, 255});
  bench.page().SetLedColor(2, LedColor{0, 0, 200, 128});
  bench.page().SetLedColor(13, LedColor{0, 255, 0, 255});
  bench.page().ShowOptionPage(1);  // the lighting view is visible
  bench.pm().UpdateLayout();
  bench.page().SendLightFrame();
  auto* zone0 = dynamic_cast<CDeviceKeyButtonUI*>(bench.pm().FindSubControlByName(&bench.page(), L"light_0_0"));
  auto* logo = dynamic_cast<CDeviceKeyButtonUI*>(bench.pm().FindSubControlByName(&bench.page(), L"mouse_logo_button"));
  ASSERT_NE(zone0, nullptr);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(zone0->GetOverlayArgb(), 0xFFFF0000u);
  EXPECT_EQ(zone0->GetOverlayValue(), 255);
  // The layout lists LED 13 second; its button still shows LED 13.
  auto* zone13 = dynamic_cast<CDeviceKeyButtonUI*>(bench.pm().FindSubControlByName(&bench.page(), L"light_0_13"));
  ASSERT_NE(zone13, nullptr);
  EXPECT_EQ(zone13->GetOverlayArgb(), 0xFF00FF00u);
  EXPECT_EQ(logo->GetOverlayColor(), qova::light::PackOverlayColor(0, 0, 200));
  EXPECT_EQ(logo->GetOverlayValue(), 128);
}

TEST(MouseControls, StagesShowAndTheLastOneCannotBeSwitchedOff) {
  MouseBench bench("mouse");
  bench.Connect();
  // The default profile: five stages, stage 1 active.
  auto* edit = bench.Find<CEditUI>("DPI_edit_0", DUI_CTR_EDIT);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetText().ToUtf8(), std::to_string(50 + 50 * bench.page().GetDpiStages()[0].DpiX()));
  for (int s = 0; s < 4; ++s) bench.page().SetDpiStageEnabled(s, 0);
  auto* last = bench.Find<COptionUI>("DPI_enable_check_4", DUI_CTR_OPTION);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->IsSelected());
  EXPECT_FALSE(last->IsEnabled());
  EXPECT_FALSE(bench.Find<CControlUI>("DPI_layout_0", DUI_CTR_CONTROL)->IsEnabled());
  struct Case {
    int option, selected;
  };
  for (const Case c : {Case{2, 2}, Case{7, 0}, Case{-1, 0}, Case{4, 4}}) {
    bench.page().SetPollingRateOption(c.option);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(bench.Find<COptionUI>("polling_rate_option_" + std::to_string(i), DUI_CTR_OPTION)->IsSelected(), i == c.selected)
          << c.option << " " << i;
  }
  bench.page().ShowOptionPage(7);
  auto* tab = bench.Find<CTabLayoutUI>("mouse_device_seting_layout", DUI_CTR_TABLAYOUT);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->GetCurSel(), 0);
  EXPECT_TRUE(bench.Find<COptionUI>("mouse_device_seting_option_0", DUI_CTR_OPTION)->IsSelected());
}

TEST(MouseControls, KeyListRowsAndTipsFollowTheAssignments) {
  MouseBench bench("mouse");
  bench.Connect();
  bench.WriteUserFile("macro.config", MacroConfig(2));
  std::vector<KeyAssignmentEntry> keys = bench.page().GetKeyAssignments();
  keys[1] = Entry(KEY_TYPE_KEYBOARD, 0x01, 0x06, keys[1].defaults);
  keys[3] = Entry(KEY_TYPE_MACRO, 1, 0, keys[3].defaults);
  keys[4] = Entry(KEY_TYPE_MACRO, 3, 0, keys[4].defaults);  // no such macro: the row keeps its old text
  bench.page().SetKeyAssignments(keys);
  bench.page().RefreshPage();
  auto* list = bench.Find<CListUI>("device_setkeyinfo_list", DUI_CTR_LIST);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 11);
  auto rowText = [&](int row, int label) {
    auto* r = static_cast<CContainerUI*>(list->GetItemAt(row)->GetInterface(DUI_CTR_CONTAINER));
    return r->GetItemAt(label)->GetText().ToUtf8();
  };
  EXPECT_EQ(rowText(1, 0), "Right Button");
  EXPECT_EQ(rowText(1, 1), CDuiString(bench.page().Translate(L"keyboard_key_LCtrl") + L"+" +
                                      bench.page().Translate(L"keyboard_key_C")).ToUtf8());
  EXPECT_EQ(rowText(3, 1), "macro 1");
  EXPECT_EQ(rowText(4, 1), "");
  // Dropping the missing macro gives the key its default function back.
  bench.page().RefreshMacroAssignments();
  EXPECT_EQ(bench.page().GetKeyAssignments()[4].normal, bench.page().GetKeyAssignments()[4].defaults);
  EXPECT_EQ(bench.page().GetKeyAssignments()[3].normal.type, KEY_TYPE_MACRO);
  EXPECT_EQ(rowText(4, 1), bench.page().Translate(L"mouse_key_back").ToUtf8());
}

TEST(MouseLighting, TheLightThreadStepsTheModeWhileTheChannelIsOpen) {
  MouseBench bench("mouse");
  LightParams p;
  p.mode = 3;  // static colour
  p.brightness = 4;
  p.speed = 4;
  p.red = 200;
  bench.page().SetLightParams(p);
  bench.page().StartLightThread();
  ASSERT_TRUE(bench.page().IsLightThreadRunning());
  ASSERT_TRUE(PumpUntil([&] { return bench.page().GetLedColor(14) == LedColor{200, 0, 0, 255}; }));
  // A restart replaces the thread; a stop ends it at once.
  bench.page().StartLightThread();
  EXPECT_TRUE(bench.page().IsLightThreadRunning());
  bench.page().StopLightThread();
  EXPECT_FALSE(bench.page().IsLightThreadRunning());
  EXPECT_EQ(qova::WorkerThread::LateThreadCount(), 0);
  // With the channel closed nothing is stepped.
  bench.page().GetCommandChannel().SetOpen(false);
  bench.page().SetLedColor(14, LedColor{});
  bench.page().StartLightThread();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(bench.page().GetLedColor(14), LedColor{});
  bench.page().StopLightThread();
}
