// The headset page against the virtual headset (settings block, status,
// LED frames, threads) and against a recording stand-in for the audio chip's
// library (microphone, monitoring, equaliser, voice effects, presets).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "LedPageBench.h"
#include "pages/headset/ZarvikHS6533Device.h"
#include "panels/MagicControlUI.h"
#include "panels/MsgWnd.h"
#include "panels/Voice6533ControlUI.h"
#include "platform/dui/render/Canvas.h"

using namespace ledtest;
using channeltest::Sent;
using qova::sim::Area;
using qova::sim::Fault;

namespace {

using HeadsetBench = LedPageBench<CZarvikHS6533Device>;

Request Req(BYTE command, int length, DWORD address) { return Request{command, length, address}; }

// --- a recording stand-in for the chip's library ---
namespace fakelib {

struct Call {
  std::string name;
  std::int32_t endpoint;  // type code of the identity
  int set;
  std::int32_t asInt;
  float asFloat;
  bool hasParam;
  std::int32_t channel;
};

struct State {
  std::vector<Call> calls;
  std::map<std::string, std::string> answers;  // reads that succeed, by name
  std::set<std::string> refusedWrites;
  std::vector<ConfLibDeviceId> lists[2];
  int initResult = 0;
};
State g;

std::string Ascii(const char16_t* s) {
  std::string out;
  for (; s && *s; ++s) out.push_back(static_cast<char>(*s));
  return out;
}

int Init() { return g.initResult; }
int Create() { return 0; }
int Count(int list, int* count) {
  *count = static_cast<int>(g.lists[list & 1].size());
  return 0;
}
int ById(int list, int index, ConfLibDeviceId* id) {
  if (index < 0 || index >= static_cast<int>(g.lists[list & 1].size())) return 1;
  *id = g.lists[list & 1][static_cast<std::size_t>(index)];
  return 0;
}
int Property(ConfLibDeviceId id, const char16_t* name, void** value, void** param, int set) {
  Call c{Ascii(name), id.words[1], set, 0, 0, param != nullptr, 0};
  if (param) std::memcpy(&c.channel, *param, 4);
  if (set) {
    std::memcpy(&c.asInt, *value, 4);
    std::memcpy(&c.asFloat, *value, 4);
    g.calls.push_back(c);
    return g.refusedWrites.count(c.name) ? 5 : 0;
  }
  g.calls.push_back(c);
  auto it = g.answers.find(c.name);
  if (it == g.answers.end()) return 3;
  // Fills the whole buffer with no terminator when the answer is that long.
  std::memset(*value, 0, CONFLIB_BUFFER_SIZE);
  std::memcpy(*value, it->second.data(), std::min<std::size_t>(it->second.size(), CONFLIB_BUFFER_SIZE));
  return 0;
}

ConfLibFunctionTable Table() {
  ConfLibFunctionTable t;
  t.ConfLibInit = &Init;
  t.CreateDeviceList = &Create;
  t.GetDeviceCount = &Count;
  t.GetDeviceById = &ById;
  t.PropertyControl = &Property;
  return t;
}

std::vector<Call> Writes() {
  std::vector<Call> out;
  for (const Call& c : g.calls)
    if (c.set) out.push_back(c);
  return out;
}

std::vector<std::string> WriteNames() {
  std::vector<std::string> out;
  for (const Call& c : Writes()) out.push_back(c.name);
  return out;
}

}  // namespace fakelib

// The stand-in installed, with one headset: a playback endpoint of type 1
// and a microphone, both answering their features and everything readable.
class FakeLibrary {
 public:
  FakeLibrary() {
    fakelib::g = {};
    fakelib::g.lists[0] = {ConfLibDeviceId{{0, 1, 5, 1}}};
    fakelib::g.lists[1] = {ConfLibDeviceId{{0, 2, 5, 1}}};
    for (const char* n : {"GetSupportFeature"}) fakelib::g.answers[n] = "131072,0,0,0,7,0,9";
    for (const char* n : {"VirtualSurroundEffectControl", "Enable_ENC_LFX", "VolumeControl", "Enable_EQ_GFX",
                          "EQ_Slider1", "EQ_Slider2", "EQ_Slider3", "EQ_Slider4", "EQ_Slider5", "EQ_Slider6",
                          "EQ_Slider7", "EQ_Slider8", "EQ_Slider9", "EQ_Slider10", "Enable_RFX_GFX",
                          "RFX_ENVIRONMENT", "RFX_ROOMSIZE", "AAVolumeControl", "GetAAMaxVol"})
      fakelib::g.answers[n] = "0";
    fakelib::g.answers["MuteControl"] = "0";
    fakelib::g.answers["VolumeScalarControl"] = "0.500000";
    fakelib::g.answers["AAMuteControl"] = "1";
    fakelib::g.answers["AAVolumeScalarControl"] = "0.250000";
    fakelib::g.answers["Enable_MAGICVOICE"] = "0";
    fakelib::g.answers["MagicVoice_Selection"] = "0";
    table_ = fakelib::Table();
    SetConfLibOverride(&table_);
    PlaybackAudioDevice() = {};
    MicrophoneAudioDevice() = {};
    SetMessageBoxScript([this](const MessageBoxRequest& r) {
      messages.push_back(r.text.ToUtf8());
      return 1;
    });
  }
  ~FakeLibrary() {
    SetMessageBoxScript(nullptr);
    SetConfLibOverride(nullptr);
    ConfLibFunctions() = {};
  }
  std::vector<std::string> messages;

 private:
  ConfLibFunctionTable table_;
};

}  // namespace

// ---------------------------------------------------------------------------
// The command channel side

TEST(HeadsetWire, BlockReadAndWriteAndStatus) {
  FakeLibrary lib;
  HeadsetBench b("headset", kHeadsetRow);
  ASSERT_TRUE(b.Attach());
  b.fw().Poke(Area::kSettings, 0, {2});
  b.fw().Poke(Area::kSettings, 100, {0, 4, 3, 1, 0x5A, 1, 1, 2, 3});
  b.ClearLog();
  b.page().SyncCurrentProfile();
  EXPECT_EQ(Merged("headset"), (std::vector<Request>{Req(CMD_READ_MEMORY, 1, 0), Req(CMD_READ_MEMORY, 49, 100)}));
  EXPECT_EQ(b.SentToMain(WM_DEVICE_PROFILE_CHANGED), std::vector<WPARAM>{2});
  const CZarvikLedDevice::SettingsBlock block = b.page().GetSettingsBlock();
  EXPECT_EQ(block[1], 4) << "the shipped codes are the rows";
  EXPECT_EQ(block[3], 3) << "speed 4 - 1";

  // Twice alike: the mode value and 4 - speed are made on a copy.
  const Bytes want = {2, 4, 3, 1, 0x5A, 1, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int round = 0; round < 2; ++round) {
    b.ClearLog();
    EXPECT_EQ(b.page().WriteProfileToDevice(0, 0, 0, 0, 0), 1);
    EXPECT_EQ(Merged("headset"), (std::vector<Request>{Req(CMD_BEGIN, 0, 0), Req(CMD_WRITE_MEMORY, 21, 0), Req(CMD_END, 0, 0)}));
    EXPECT_EQ(DataOf("headset", CMD_WRITE_MEMORY, 21), want) << round;
  }

  // The status record goes to the power widget and its byte 4 to the main window.
  b.fw().Poke(Area::kStatus, 0, {80, 1, 0, 0, 0x2C, 0});
  auto* power = new CMpDevicePowerUI;
  b.page().GetSelectPanel()->Add(power);
  b.page().SetPowerWidget(power);
  b.ClearLog();
  b.page().PollDeviceStatus();
  EXPECT_EQ(Merged("headset"), (std::vector<Request>{Req(CMD_READ_STATUS, 6, 0)}));
  EXPECT_EQ(b.SentToMain(WM_DEVICE_STATUS), std::vector<WPARAM>{0x2C});
  EXPECT_EQ(channeltest::CheckLog(), "");
}

TEST(HeadsetWire, ARefusedBlockReadKeepsTheBlock) {
  FakeLibrary lib;
  HeadsetBench b("headset", kHeadsetRow);
  ASSERT_TRUE(b.Attach());
  CZarvikLedDevice::SettingsBlock before{};
  before[1] = LED_MODE_BREATHING;
  before[6] = 99;
  b.page().SetSettingsBlock(before);
  b.dev().Faults().Add(Fault::Status(0xFE, 1, 1));
  int profile = -1;
  EXPECT_EQ(b.page().ReadProfileBlock(&profile), 0);
  EXPECT_EQ(b.page().GetSettingsBlock(), before);
  // A write after it sends what the page had, not zeros.
  b.ClearLog();
  b.page().WriteProfileToDevice(0, 0, 0, 0, 0);
  EXPECT_EQ(DataOf("headset", CMD_WRITE_MEMORY, 7), (Bytes{0, 2, 0, 4, 0, 0, 99}));
}

TEST(HeadsetWire, TheFrameGoesAsTwelveShortReports) {
  FakeLibrary lib;
  HeadsetBench b("headset", kHeadsetRow);
  ASSERT_TRUE(b.Attach());
  CZarvikHS6533Device& page = b.page();
  for (int i = 0; i < 13; ++i) page.SetLedColor(i, LedColor{static_cast<BYTE>(10 * i), 128, 255, 255});
  page.SetLedColor(6, LedColor{255, 255, 255, 255});
  page.SetLedColor(12, LedColor{255, 255, 255, 128});
  b.ClearLog();
  page.SendLightFrame();
  std::vector<qova::sim::TrafficEntry> reports;
  for (const auto& e : Sent("headset"))
    if (e.bytes.size() == 17) reports.push_back(e);
  ASSERT_EQ(reports.size(), 12u);
  const BYTE order[12][2] = {{0x22, 0xAA}, {0x22, 0xAD}, {0x44, 0xAA}, {0x44, 0xAD}, {0x22, 0xAB}, {0x22, 0xAE},
                             {0x44, 0xAB}, {0x44, 0xAE}, {0x22, 0xAC}, {0x22, 0xAF}, {0x44, 0xAC}, {0x44, 0xAF}};
  for (int r = 0; r < 12; ++r) {
    EXPECT_EQ(reports[r].At(0), 0xFF) << r;
    EXPECT_EQ(reports[r].At(1), order[r][0]) << r;
    EXPECT_EQ(reports[r].At(2), order[r][1]) << r;
    EXPECT_EQ(reports[r].At(3), 0) << r;
  }
  // Red of LEDs 0-6, then 7-12: 255 at level 255 is held to 247, 128 at 255 is 127.
  EXPECT_EQ(Bytes(reports[0].bytes.begin() + 4, reports[0].bytes.begin() + 11), (Bytes{0, 9, 19, 29, 39, 49, 247}));
  EXPECT_EQ(Bytes(reports[1].bytes.begin() + 4, reports[1].bytes.begin() + 10), (Bytes{69, 79, 89, 99, 109, 127}));
  EXPECT_EQ(reports[1].At(10), 247) << "the shared buffer still holds LED 6";
  EXPECT_EQ(reports[4].At(4), 127) << "green 128 at full level";
  EXPECT_EQ(reports[9].At(9), 127) << "blue 255 at level 128";
  EXPECT_EQ(b.fw().HeadsetLeds(0x44)[6][2], 247);
  EXPECT_TRUE(std::all_of(reports.begin(), reports.end(), [](const auto& e) {
    return std::all_of(e.bytes.begin() + 11, e.bytes.end(), [](BYTE v) { return v == 0; });
  }));
  // The LED buttons show the colours themselves.
  auto* led6 = dynamic_cast<ILightOverlayTarget*>(page.GetLightButton(6));
  ASSERT_NE(led6, nullptr);
}

TEST(HeadsetLighting, WaveSpreadsTheWheelSixteenPositionsPerLed) {
  FakeLibrary lib;
  HeadsetBench b("headset", kHeadsetRow);
  CZarvikHS6533Device& page = b.page();
  LightParams light;
  light.brightness = 4;
  light.direction = 1;
  light.colorful = 1;
  page.SetLightParams(light);
  page.GetLightEngine().counter = 100;
  page.StepColourWheelWave();
  const std::uint8_t full = qova::light::Brightness(4);
  for (int i : {0, 1, 12}) {
    const qova::light::Rgb c = qova::light::kColorWheelTable[static_cast<std::size_t>((101 + 1 + 16 * i) % 192)];
    EXPECT_EQ(page.GetLedColor(i), (LedColor{c.r, c.g, c.b, full})) << i;
  }
  light.colorful = 0;
  light.blue = 200;
  page.SetLightParams(light);
  page.GetLightEngine().counter = 90;
  page.StepColourWheelWave();  // the curve moves by 3
  EXPECT_EQ(page.GetLightEngine().counter, 93);
  for (int i : {0, 1, 5})
    EXPECT_EQ(page.GetLedColor(i).level,
              static_cast<std::uint8_t>((full * qova::light::kBreathingCurve96[(93 + 10 * i) % 96]) >> 8))
        << i;
}

// ---------------------------------------------------------------------------
// Threads


TEST(HeadsetThreads, AClosedChannelIdlesAHundredMillisecondsAtATime) {
  qova::ScopedManualClock clock;
  FakeLibrary lib;
  HeadsetBench b("headset", kHeadsetRow);
  CZarvikHS6533Device& page = b.page();
  // An area light of LED 0 shows on the first pass that runs.
  LightListEntry red;
  red.mode = 1;
  red.brightness = 4;
  red.red = 255;
  red.inUse = 1;
  page.GetLightEngine().SetAreaRecords({red});
  page.StartLightThread();
  // Past its first 1 ms wait, whenever the thread began it, and into its
  // 100 ms one: that ends 7 ticks after it began, 8 ticks from here at most.
  for (int t = 0; t < 2; ++t) {
    clock->AdvanceUs(qova::kTickUs);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(b.Attach());
  for (int t = 0; t < 5; ++t) {
    clock->AdvanceUs(qova::kTickUs);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(page.GetLedColor(0).red, 0) << "no pass while it waits out its 100 ms";
  EXPECT_TRUE(PumpUntil([&] {
    clock->AdvanceUs(qova::kTickUs);
    return page.GetLedColor(0).red == 255;
  }));
  page.StopLightThread();
}

TEST(HeadsetThreads, TheHoldStopsTheCountAndTheListModesRunUngated) {
  FakeLibrary lib;
  HeadsetBench b("headset", kHeadsetRow);
  CZarvikHS6533Device& page = b.page();
  using Pass = CZarvikLedDevice::LightPass;
  ASSERT_TRUE(b.Attach());
  CZarvikLedDevice::SettingsBlock block{};
  block[1] = LED_MODE_STATIC;
  block[3] = 0;  // speed 0: every 28th pass
  page.SetSettingsBlock(block);
  for (int i = 0; i < 27; ++i) ASSERT_EQ(page.RunLightPass(), Pass::kCounted) << i;
  page.GetCommandChannel().SetLightSyncHold(1);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(page.RunLightPass(), Pass::kHeld);
  page.GetCommandChannel().SetLightSyncHold(0);
  EXPECT_EQ(page.RunLightPass(), Pass::kStepped) << "the held passes did not count";
  for (BYTE mode : {BYTE{5}, BYTE{9}, BYTE{255}}) {
    block[1] = mode;
    page.SetSettingsBlock(block);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(page.RunLightPass(), Pass::kPlayedList) << int(mode);
  }
}

TEST(HeadsetThreads, OnlyTheSyncRequestArmsTheTimerAndAStopEndsABlockedRead) {
  FakeLibrary lib;
  HeadsetBench b("headset", kHeadsetRow);
  CZarvikHS6533Device& page = b.page();
  ASSERT_TRUE(b.Attach());
  // The headset's one collection carries commands and codes alike.
  page.OpenInputInterface(qova::Utf8ToWideString(qova::sim::VirtualDevices::Instance().InputPath("headset")).c_str(), DEVICE_KIND_HEADSET);
  ASSERT_TRUE(page.IsInputInterfaceOpen(DEVICE_KIND_HEADSET));
  b.dev().SendTick();
  page.PollDeviceStatus();  // its answer reaches the listener too
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  devicetest::Pump();
  EXPECT_FALSE(b.pm().HasTimer(&b.entry(), TIMER_DEVICE_SYNC));
  b.dev().SendSyncRequest();
  EXPECT_TRUE(PumpUntil([&] { return b.pm().HasTimer(&b.entry(), TIMER_DEVICE_SYNC); }));
  const std::uint32_t before = GetTickCount();
  page.CloseInputInterface(DEVICE_KIND_HEADSET);
  EXPECT_LT(GetTickCount() - before, 200u);
  EXPECT_FALSE(page.IsListenerRunning());
  EXPECT_EQ(qova::WorkerThread::LateThreadCount(), 0);
}

// ---------------------------------------------------------------------------
// Audio through the library

namespace {

// A connected headset page on the stand-in; the calls of start-up forgotten.
struct AudioPage {
  AudioPage() : b("headset", kHeadsetRow) {
    voice = dynamic_cast<CVoice6533ControlUI*>(b.page().FindSubControl(L"Voice6533ControlItem"));
    magic = dynamic_cast<CMagicControlUI*>(b.page().FindSubControl(L"MagicControlItem"));
    b.page().LoadProfile();
    b.page().RefreshPage();
    fakelib::g.calls.clear();
  }
  FakeLibrary lib;
  HeadsetBench b;
  CVoice6533ControlUI* voice = nullptr;
  CMagicControlUI* magic = nullptr;
  CZarvikHS6533Device& page() { return b.page(); }
};

}  // namespace

TEST(HeadsetAudio, StartUpScansRestoresOnlyWhatItCannotReadAndReadsTheState) {
  FakeLibrary lib;
  fakelib::g.lists[0] = {ConfLibDeviceId{{0, 4, 5, 1}}, ConfLibDeviceId{{1, 12, 5, 1}}, ConfLibDeviceId{{2, 1, 5, 0}}};
  fakelib::g.answers.erase("RFX_ROOMSIZE");
  fakelib::g.answers.erase("EQ_Slider3");
  fakelib::g.answers["VolumeScalarControl"] = "0.999";
  HeadsetBench b("headset", kHeadsetRow);  // InitPage runs the start-up
  EXPECT_EQ(PlaybackAudioDevice().id.words[1], 12) << "type 12 before 4; 1 without its flag does not count";
  EXPECT_EQ(MicrophoneAudioDevice().id.words[1], 2);
  EXPECT_EQ(MicrophoneAudioDevice().features, 0x20000);
  EXPECT_EQ(MicrophoneAudioDevice().field4, 7);
  EXPECT_EQ(MicrophoneAudioDevice().field6, 9);
  EXPECT_EQ(fakelib::WriteNames(), (std::vector<std::string>{"EQ_Slider3", "RFX_ROOMSIZE"}));
  EXPECT_EQ(b.page().GetSystemStages().micInValue, 99);
  EXPECT_EQ(b.page().GetSystemStages().micInSelect, 1);
  EXPECT_EQ(b.page().GetSystemStages().micMonitorSelect, 0);
  EXPECT_EQ(b.page().GetSystemStages().micMonitorValue, 25);
  EXPECT_TRUE(lib.messages.empty());
}

TEST(HeadsetAudio, TheLibrarysFailuresAreShown) {
  struct Case {
    const char* name;
    int initResult;
    const char* features;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"an empty field", 0, "1,,2,3,4,5,6", {"UpdateAPOAvailable failed!", "UpdateAPOAvailable failed!"}},
      {"init refused", 7, "131072,0,0,0,0,0,0", {"ConfLibInit called failed!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLibrary lib;
    fakelib::g.initResult = c.initResult;
    fakelib::g.answers["GetSupportFeature"] = c.features;
    HeadsetBench b("headset", kHeadsetRow);
    EXPECT_EQ(lib.messages, c.messages);
  }
}

TEST(HeadsetAudio, ControlsWriteTheirPropertiesAndTheProfile) {
  struct Write {
    std::string name;
    std::int32_t endpoint;
    std::int32_t asInt;
    float asFloat;
    bool hasParam;
    std::int32_t channel;
  };
  auto writes = [] {
    std::vector<Write> out;
    for (const fakelib::Call& c : fakelib::Writes())
      out.push_back({c.name, c.endpoint, c.asInt, c.asFloat, c.hasParam, c.channel});
    return out;
  };
  {
    SCOPED_TRACE("level 37 is 0.37 on the master channel");
    AudioPage a;
    a.voice->SetMicInLevel(37);
    a.page().ApplyMicInLevel();
    const auto w = writes();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].name, "VolumeScalarControl");
    EXPECT_EQ(w[0].endpoint, 2);
    EXPECT_FLOAT_EQ(w[0].asFloat, 0.37f);
    EXPECT_TRUE(w[0].hasParam);
    EXPECT_EQ(w[0].channel, -1);
    EXPECT_EQ(a.page().GetSystemStages().micInValue, 37);
    EXPECT_EQ(a.page().HeadsetProfile().GetSystemSetStages().micInValue, 37);
  }
  {
    SCOPED_TRACE("monitoring on channel 0");
    AudioPage a;
    a.voice->SetMicMonitorLevel(60);
    a.page().ApplyMicMonitorLevel();
    const auto w = writes();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].name, "AAVolumeScalarControl");
    EXPECT_EQ(w[0].channel, 0);
  }
  {
    SCOPED_TRACE("two toggles write 1 then 0");
    AudioPage a;
    const auto start = a.page().GetSystemStages().micInSelect;
    a.page().ToggleMicIn();
    EXPECT_FALSE(a.voice->IsMicInOptionSelected());
    a.page().ToggleMicIn();
    const auto w = writes();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].name, "MuteControl");
    EXPECT_EQ(w[0].asInt, 1);
    EXPECT_FALSE(w[0].hasParam);
    EXPECT_EQ(w[1].asInt, 0);
    EXPECT_EQ(a.page().GetSystemStages().micInSelect, start);
    EXPECT_TRUE(a.voice->IsMicInOptionSelected());
  }
  {
    SCOPED_TRACE("a refused toggle puts the option back");
    AudioPage a;
    fakelib::g.refusedWrites.insert("AAMuteControl");
    const bool shown = a.voice->IsMicMonitorOptionSelected();
    const auto stages = a.page().GetSystemStages();
    a.page().ToggleMicMonitor();
    EXPECT_EQ(a.voice->IsMicMonitorOptionSelected(), shown);
    EXPECT_EQ(a.page().GetSystemStages(), stages);
    a.page().ToggleMicMonitor();  // still the same direction: the state was not flipped
    EXPECT_EQ(writes()[0].asInt, writes()[1].asInt);
  }
  {
    SCOPED_TRACE("preset 5: the switch, ten zero bands, the profile");
    AudioPage a;
    a.page().ApplyEqMode(5);
    std::vector<std::string> names = {"Enable_EQ_GFX"};
    for (int i = 1; i <= 10; ++i) names.push_back("EQ_Slider" + std::to_string(i));
    EXPECT_EQ(fakelib::WriteNames(), names);
    EXPECT_EQ(writes()[0].asInt, 1);
    for (std::size_t i = 1; i < writes().size(); ++i) EXPECT_EQ(writes()[i].asInt, 0);
    EXPECT_EQ(a.page().HeadsetProfile().GetEqHzValues(5), EqBandList(10, 0));
    EXPECT_EQ(a.page().GetSystemStages().eqType, 5);
    EXPECT_EQ(a.voice->GetSelectedEqPreset(), 5);
  }
  {
    SCOPED_TRACE("presets 0 and 14 change nothing");
    AudioPage a;
    const auto stages = a.page().GetSystemStages();
    a.page().ApplyEqMode(0);
    a.page().ApplyEqMode(14);
    EXPECT_TRUE(fakelib::g.calls.empty());
    EXPECT_EQ(a.page().GetSystemStages(), stages);
  }
  {
    SCOPED_TRACE("a band moved in preset 4 makes the equaliser the user's own");
    AudioPage a;
    a.page().ApplyEqMode(4);
    fakelib::g.calls.clear();
    a.voice->SetEqBandValue(2, 6);
    a.page().SetEqBand(2);
    const auto w = writes();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].name, "EQ_Slider3");
    EXPECT_EQ(w[0].asInt, 6);
    EXPECT_EQ(a.page().GetSystemStages().eqType, 13);
    EXPECT_EQ(a.voice->GetSelectedEqPreset(), 13);
    EXPECT_EQ(a.voice->GetSelectedCustomEq(), -1);
    a.page().SetEqBand(10);
    EXPECT_EQ(writes().size(), 1u) << "band 10 is not one";
  }
  {
    SCOPED_TRACE("effect 3 is selection 2");
    AudioPage a;
    a.page().SetMagicVoiceSelection(3);
    const auto w = writes();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].name, "MagicVoice_Selection");
    EXPECT_EQ(w[0].asInt, 2);
    EXPECT_EQ(a.page().GetSystemStages().magicType, 3);
  }
  {
    SCOPED_TRACE("voice effects on turn the echo off; off writes the switch alone");
    AudioPage a;
    a.magic->SetMagicEnable(true);
    a.page().SetMagicVoice();
    EXPECT_EQ(fakelib::WriteNames(), (std::vector<std::string>{"Enable_MAGICVOICE", "Enable_MICECHO"}));
    EXPECT_EQ(writes()[0].asInt, 1);
    EXPECT_EQ(writes()[1].asInt, 0);
    fakelib::g.calls.clear();
    a.magic->SetMagicEnable(false);
    a.page().SetMagicVoice();
    EXPECT_EQ(fakelib::WriteNames(), (std::vector<std::string>{"Enable_MAGICVOICE"}));
    EXPECT_EQ(writes()[0].asInt, 0);
    EXPECT_EQ(a.page().HeadsetProfile().GetSystemSetStages().magicEnable, 0);
  }
}

TEST(HeadsetAudio, WithoutTheLibraryLevelsAndSwitchesStoreNothing) {
  ConfLibFunctions() = {};
  SetConfLibOverride(nullptr);
  qova::test::ScratchDir empty;
  HeadsetBench b("headset", kHeadsetRow);  // its runtime folder has no SDK
  EXPECT_EQ(ConfLibFunctions().PropertyControl, nullptr);
  auto* voice = dynamic_cast<CVoice6533ControlUI*>(b.page().FindSubControl(L"Voice6533ControlItem"));
  ASSERT_NE(voice, nullptr);
  const auto stages = b.page().GetSystemStages();
  voice->SetMicInLevel(70);
  b.page().ApplyMicInLevel();
  b.page().ToggleMicIn();
  EXPECT_EQ(b.page().GetSystemStages(), stages);
}

TEST(HeadsetAudio, AnAnswerWithoutATerminatorIsReadWithinTheBuffer) {
  AudioPage a;
  fakelib::g.answers["MuteControl"] = std::string(CONFLIB_BUFFER_SIZE, '1');
  fakelib::g.answers["VolumeScalarControl"] = "0." + std::string(CONFLIB_BUFFER_SIZE, '5');
  const auto before = a.page().GetSystemStages();
  a.page().ReadAudioState();
  // 1023 digits of 1 do not fit an int: the mute state stays; the scalar reads.
  EXPECT_EQ(a.page().GetSystemStages().micInSelect, before.micInSelect);
  EXPECT_EQ(a.page().GetSystemStages().micInValue, 55);
}

TEST(HeadsetPresets, SaveAndDeleteCustomEqualisers) {
  {
    SCOPED_TRACE("a name that differs only in case is refused; the 21st too");
    AudioPage a;
    a.voice->SetCustomEqNameEditText(L"Rock");
    EXPECT_EQ(a.page().SaveCustomEq(), 1);
    a.voice->SetCustomEqNameEditText(L"ROCK");
    EXPECT_EQ(a.page().SaveCustomEq(), 0);
    for (int i = 1; i < 20; ++i) {
      a.voice->SetCustomEqNameEditText(CDuiString(L"eq") + CDuiString(std::to_wstring(i).c_str()));
      ASSERT_EQ(a.page().SaveCustomEq(), 1) << i;
    }
    a.voice->SetCustomEqNameEditText(L"one more");
    EXPECT_EQ(a.page().SaveCustomEq(), -1);
    a.voice->SetCustomEqNameEditText(L"ROCK");
    EXPECT_EQ(a.page().SaveCustomEq(), -1) << "the count is checked first";
    EXPECT_EQ(a.page().HeadsetProfile().GetCustomEqNames().size(), 20u);
    EXPECT_TRUE(fakelib::Writes().empty()) << "saving writes nothing to the chip";
  }
  {
    SCOPED_TRACE("deleting the middle of three keeps the first and the third");
    AudioPage a;
    const EqBandList bands[3] = {EqBandList(10, 1), EqBandList(10, 2), EqBandList(10, 3)};
    const wchar_t* names[3] = {L"a", L"b", L"c"};
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 10; ++k) a.voice->SetEqBandValue(k, bands[i][static_cast<std::size_t>(k)]);
      a.voice->SetCustomEqNameEditText(names[i]);
      ASSERT_EQ(a.page().SaveCustomEq(), 1);
    }
    a.voice->SelectCustomEq(1);
    a.page().DeleteCustomEq();
    CHs6533Profiledata& p = a.page().HeadsetProfile();
    EXPECT_EQ(p.GetCustomEqNames(), (std::vector<CDuiString>{L"a", L"c"}));
    EXPECT_EQ(p.GetCustomEqHzValues(0), bands[0]);
    EXPECT_EQ(p.GetCustomEqHzValues(1), bands[2]);
    EXPECT_EQ(a.voice->GetCustomEqCount(), 2);
    EXPECT_EQ(a.voice->GetSelectedCustomEq(), 0);
    EXPECT_EQ(a.page().GetBandValues(), bands[0]);
  }
  {
    SCOPED_TRACE("deleting the only one returns to preset 1");
    AudioPage a;
    a.voice->SetCustomEqNameEditText(L"solo");
    ASSERT_EQ(a.page().SaveCustomEq(), 1);
    a.page().DeleteCustomEq();
    EXPECT_EQ(a.page().GetSystemStages().eqType, 1);
    EXPECT_EQ(a.voice->GetSelectedEqPreset(), 1);
    EXPECT_TRUE(a.page().HeadsetProfile().GetCustomEqNames().empty());
    // Saved: the file holds no custom name any more.
    CHs6533Profiledata reread;
    reread.SetProfilePath(a.page().GetProfileName());
    reread.LoadDeviceEntry(a.page().GetProfileName());
    EXPECT_TRUE(reread.GetCustomEqNames().empty());
    EXPECT_EQ(reread.GetSystemSetStages().eqType, 1);
  }
  {
    SCOPED_TRACE("saving over nothing selected");
    AudioPage a;
    a.voice->SetCustomEqNameEditText(L"");
    a.voice->SelectCustomEq(-1);
    EXPECT_EQ(a.page().SaveCustomEq(), -1);
  }
}

TEST(HeadsetBinding, TheRealLayoutBindsThirteenLedsAndThePanels) {
  FakeLibrary lib;
  HeadsetBench b("headset", kHeadsetRow);
  CZarvikHS6533Device& page = b.page();
  for (int i = 0; i < 13; ++i) EXPECT_NE(page.GetLightButton(i), nullptr) << i;
  EXPECT_EQ(page.GetSelectPanel(), page.FindSubControl(L"hs6533_device_key_light"));
  EXPECT_NE(page.GetLightPanel(), nullptr);
  EXPECT_NE(page.GetProfileBar(), nullptr);
  auto* voice = dynamic_cast<CVoice6533ControlUI*>(page.FindSubControl(L"Voice6533ControlItem"));
  auto* magic = dynamic_cast<CMagicControlUI*>(page.FindSubControl(L"MagicControlItem"));
  ASSERT_NE(voice, nullptr);
  ASSERT_NE(magic, nullptr);
  EXPECT_EQ(voice->GetDeviceType(), DEVICE_KIND_HEADSET);
  EXPECT_EQ(magic->GetDeviceType(), DEVICE_KIND_HEADSET);
  EXPECT_NE(page.FindSubControl(L"text_test"), nullptr);
  EXPECT_NE(page.FindSubControl(L"6533_MicIn_slider"), nullptr);
  // The feature tabs: voice and voice effects are items 1 and 2.
  auto* tabs = static_cast<CTabLayoutUI*>(page.FindSubControl(L"device_key_function_switch"));
  ASSERT_NE(tabs, nullptr);
  page.SetFunctionSwitchState(FUNCTION_PAGE_VOICE);
  EXPECT_EQ(tabs->GetCurSel(), 1);
  page.SetFunctionSwitchState(FUNCTION_PAGE_MAGIC);
  EXPECT_EQ(tabs->GetCurSel(), 2);
  if (const char* dir = std::getenv("QOVA_SCREENSHOT_DIR")) {
    page.SetFunctionSwitchState(FUNCTION_PAGE_VOICE);
    b.pm().UpdateLayout();
    CCanvas canvas(800, 700);
    canvas.Clear(0xFF000000);
    page.Paint(&canvas, RECT{0, 0, 800, 700});
    canvas.WritePng(std::string(dir) + "/headset_page.png");
  }
  // The page table makes the page, in any letter case.
  std::unique_ptr<CControlUI> made(CreatePageControl(L"zarvikhs6533device"));
  EXPECT_NE(dynamic_cast<CZarvikHS6533Device*>(made.get()), nullptr);
  RegisterPageControls();
  std::unique_ptr<CControlUI> built(CControlFactory::GetInstance()->CreateControl(L"CZarvikHS6533Device"));
  EXPECT_NE(dynamic_cast<CZarvikHS6533Device*>(built.get()), nullptr);
}
