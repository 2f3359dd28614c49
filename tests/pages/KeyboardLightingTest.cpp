// The keyboard page's lighting passes on an injected clock (which step runs
// when), the music beat across frames, and, against the virtual keyboard,
// key presses lighting their keys and the frames of modes 29 and 30.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "KeyboardPageBench.h"
#include "core/LightTables.h"
#include "panels/DeviceKeyButton.h"
#include "platform/base/Tick.h"
#include "platform/base/Utf.h"
#include "platform/dui/render/Canvas.h"

using namespace kbtest;
using qova::sim::Area;
using qova::sim::Fault;
using qova::sim::VirtualDevices;

namespace {

// A page without layout that counts the steps the light thread runs.
class CountingKeyboard : public CZarvikKeyboardDevice {
 public:
  void StepMode1() override { ++steps; }
  void StepMode16() override { ++steps; }
  void StepMode18() override { ++steps; }
  void StepMode30() override { ++steps; }
  void StepMusicMode() override { ++steps; }
  void SetLightImage(int mode, int speed) {
    m_lightImage.mode = static_cast<BYTE>(mode);
    m_lightImage.speed = static_cast<BYTE>(speed);
    PublishLightImage();
  }
  int steps = 0;
};

class LightPasses : public ::testing::Test {
 protected:
  void SetUp() override {
    page.SetLedCount(170);
    ASSERT_TRUE(channeltest::Attach(page.GetCommandChannel(), "keyboard"));
    last = GetTickCount();
  }
  // `passes` passes, the clock one system tick on before each when `tick`.
  int Run(int mode, int speed, int passes, bool tick = true) {
    page.SetLightImage(mode, speed);
    page.steps = 0;
    count = 0;
    for (int i = 0; i < passes; ++i) {
      if (tick) clock->AdvanceUs(qova::kTickUs);
      page.RunLightPass(last, count);
    }
    return page.steps;
  }

  qova::ScopedManualClock clock;
  channeltest::VirtualBench bench{{"keyboard"}};
  CountingKeyboard page;
  DWORD last = 0;
  int count = 0;
};

}  // namespace

TEST_F(LightPasses, ThresholdsBySpeedAndRow) {
  struct Case {
    int mode, speed, passes, steps;
    bool tick;
  };
  const Case cases[] = {
      {1, 0, 20, 4, true},    // every 5th count
      {1, 4, 20, 20, true},   // every count
      {16, 0, 20, 5, true},   // every 4th count at any speed
      {16, 4, 20, 5, true},
      {18, 2, 20, 5, true},
      {30, 0, 20, 20, true},  // every count
      {30, 0, 20, 0, false},  // ... and none without one
      {30, 1, 20, 20, false}, // every pass, counted or not
      {30, 4, 20, 20, false},
      {29, 0, 20, 10, true},  // every 2nd count at any speed
      {29, 4, 20, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " speed " << c.speed << " tick " << c.tick);
    EXPECT_EQ(Run(c.mode, c.speed, c.passes, c.tick), c.steps);
  }
}

TEST_F(LightPasses, LightListAndAreaLightsOnEveryPass) {
  qova::light::LightEngine& engine = page.GetLightEngine();
  std::vector<LightListEntry> areas(170);
  areas[3].inUse = 1;
  areas[3].mode = 1;  // static
  areas[3].brightness = 4;
  areas[3].red = 7;
  areas[3].green = 8;
  areas[3].blue = 9;
  engine.SetAreaRecords(areas);
  for (int mode : {0, 20, 31}) {
    SCOPED_TRACE(mode);
    page.SetLedColor(5, LedColor{1, 2, 3, 4});
    page.SetLedColor(3, LedColor{1, 2, 3, 4});
    Run(mode, 0, 1, false);
    EXPECT_EQ(page.GetLedColor(5), LedColor{}) << "an empty light list turns the keys off";
    const LedColor area = page.GetLedColor(3);
    EXPECT_EQ((std::array<int, 3>{area.red, area.green, area.blue}), (std::array<int, 3>{7, 8, 9}));
  }
}

TEST_F(LightPasses, HeldOrSynchronisedNothingMoves) {
  page.GetCommandChannel().SetLightSyncHold(1);
  EXPECT_EQ(Run(1, 4, 10), 0);
  page.GetCommandChannel().SetLightSyncHold(0);
  page.SetLightSynced(1);
  EXPECT_EQ(Run(1, 4, 10), 0);
  page.SetLightSynced(0);
  EXPECT_EQ(Run(1, 4, 10), 10);
  // A closed channel skips the pass too.
  page.GetCommandChannel().SetOpen(false);
  EXPECT_EQ(Run(1, 4, 10), 0);
}

TEST_F(LightPasses, SpectrumBeatsFireARippleOnTheThird) {
  AudioLightRecord audio;
  audio.audioMode = 2;
  page.SetAudioLightInfo(audio);
  page.SetLightImage(29, 0);
  CZarvikKeyboardDevice::ResetBeatAccumulator();
  std::vector<std::int32_t> loud(500, 2000);
  auto& planes = page.Effects().State().planes;
  page.SetAudioSpectrum(loud.data(), 500);
  page.SetAudioSpectrum(loud.data(), 500);
  EXPECT_EQ(CZarvikKeyboardDevice::GetBeatAccumulator(), 50);
  EXPECT_EQ(planes[0][10], 0);
  page.SetAudioSpectrum(loud.data(), 500);
  EXPECT_EQ(CZarvikKeyboardDevice::GetBeatAccumulator(), 0);
  EXPECT_EQ(planes[0][10], 1 << 2) << "the centre key 51 starts a ripple";
  EXPECT_EQ(page.Effects().State().spectrum[0], 0) << "taken by the beat";
  std::vector<std::int32_t> past(500, 2004);
  page.SetAudioSpectrum(past.data(), 500);
  EXPECT_EQ(CZarvikKeyboardDevice::GetBeatAccumulator(), 5);
  // Another style only stores the spectrum.
  audio.audioMode = 0;
  page.SetAudioLightInfo(audio);
  page.SetAudioSpectrum(loud.data(), 500);
  EXPECT_EQ(CZarvikKeyboardDevice::GetBeatAccumulator(), 5);
  EXPECT_EQ(page.Effects().State().spectrum[24], 2000);
  // A short buffer: the rest is silence.
  page.SetAudioSpectrum(loud.data(), 3);
  EXPECT_EQ(page.Effects().State().spectrum[3], 0);
  page.SetAudioSpectrum(nullptr, 25);
  EXPECT_EQ(page.Effects().State().spectrum[0], 0);
  CZarvikKeyboardDevice::ResetBeatAccumulator();
}

// ---------------------------------------------------------------------------
// Against the virtual keyboard

namespace {

void SetMode(CZarvikKeyboardDevice& page, int mode, int speed = 4, BYTE colorful = 1) {
  LightParams light = page.GetProfileData().GetLightInfo();
  light.mode = static_cast<BYTE>(mode);
  light.brightness = 4;
  light.speed = static_cast<BYTE>(speed);
  light.colorful = colorful;
  page.SetLightParams(light);
  page.ApplyProfile();
}

int SlotOf(CZarvikKeyboardDevice& page, int position) {
  auto it = page.KeySlotMap().find(position);
  return it == page.KeySlotMap().end() ? -1 : it->second;
}

// Connected, in `mode` with every key dark: the slot of the key at `position`.
void ArmKey(KeyboardBench& b, int position, int mode, int speed, std::uint8_t* slot) {
  ConnectWithInput(b, "keyboard");
  const int s = SlotOf(b.page(), position);
  ASSERT_GE(s, 0);
  *slot = static_cast<std::uint8_t>(s);
  SetMode(b.page(), mode, speed);
  ASSERT_TRUE(b.PumpUntil([&] { return b.page().GetLedColor(position).level == 0; }));
}

}  // namespace

TEST(KeyboardReactions, AKeyPressLightsItsKeyAndRipples) {
  KeyboardBench b({"keyboard"});
  const int key = 51;
  std::uint8_t slot = 0;
  ArmKey(b, key, 8, 4, &slot);
  CZarvikKeyboardDevice& page = b.page();
  Dev("keyboard").PressKey(slot);
  ASSERT_TRUE(b.PumpUntil([&] { return page.GetLedColor(key).level > 0; }));
  EXPECT_TRUE(b.PumpUntil([&] { return page.GetLedColor(30).level > 0; })) << "the ripple reaches the key above";
  // Mode 7 answers releases too; a slot without a key does nothing.
  SetMode(page, 7);
  ASSERT_TRUE(b.PumpUntil([&] { return page.GetLedColor(key).level == 0; }));
  Dev("keyboard").SendCode(0x6FF);
  Dev("keyboard").ReleaseKey(slot);
  EXPECT_TRUE(b.PumpUntil([&] { return page.GetLedColor(key).level > 0; }));
  page.StopLightThread();
}

// The ripple of a key press in mode 8 as the buttons show it: a picture of
// the page while it spreads.
TEST(KeyboardReactions, RippleOnTheButtons) {
  KeyboardBench b({"keyboard"});
  const int key = 51;
  std::uint8_t slot = 0;
  ArmKey(b, key, 8, 0, &slot);
  CZarvikKeyboardDevice& page = b.page();
  Dev("keyboard").PressKey(slot);
  // Two rows out: the ripple has left the key.
  ASSERT_TRUE(b.PumpUntil([&] { return page.GetLedColor(8).level > 0 || page.GetLedColor(92).level > 0; }));
  page.StopLightThread();
  page.SendLightFrame();
  b.pm().UpdateLayout();
  CCanvas canvas(800, 572);
  canvas.Clear(0xFF000000);
  b.pm().GetRoot()->Paint(&canvas, RECT{0, 0, 800, 572});
  if (const char* dir = std::getenv("QOVA_SCREENSHOT_DIR")) canvas.WritePng(std::string(dir) + "/keyboard_ripple.png");
  // A lit key and a dark one far from it (the space bar row's left end).
  auto pixel = [&](int position) {
    const RECT r = page.GetKeyButton(position)->GetPos();
    return canvas.GetPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2) & 0xFFFFFF;
  };
  int lit = -1;
  for (int p : {8, 92, 30, 72, 50, 52})
    if (page.GetLedColor(p).level > 0) lit = p;
  ASSERT_GE(lit, 0);
  EXPECT_EQ(page.GetLedColor(105).level, 0);
  EXPECT_NE(pixel(lit), pixel(105));
}

// A profile code with bit 15: profile in the high byte, a state of kind 2
// in the low byte.
TEST(KeyboardReactions, SwitchedProfileCodes) {
  KeyboardBench b({"keyboard"});
  ConnectWithInput(b, "keyboard");
  CZarvikKeyboardDevice& page = b.page();
  Dev("keyboard").SendCode(0xA305);
  ASSERT_TRUE(b.PumpUntil([&] { return page.GetSettingsImage()[17] == 0x05; }));
  EXPECT_EQ(page.GetProfileIndex(), 3);
  Dev("keyboard").SendCode(0x9404);  // kind 1: the profile alone
  Dev("keyboard").SendCode(0xA286);  // bit 7 set: the profile alone
  ASSERT_TRUE(b.PumpUntil([&] { return page.GetProfileIndex() == 2; }));
  EXPECT_EQ(page.GetSettingsImage()[17], 0x05);
  page.StopLightThread();
}

TEST(KeyboardFrames, MusicAndPcColourFramesByCableAndReceiver) {
  for (const std::string dev : {"keyboard", "keyboard-receiver"}) {
    SCOPED_TRACE(dev);
    KeyboardBench b({dev});
    b.Build();
    ASSERT_TRUE(b.Attach(dev));
    CZarvikKeyboardDevice& page = b.page();
    page.ReadKeyTables();
    SetMode(page, 30);
    page.GetLightEngine().SetLedColor(0, LedColor{200, 100, 50, 128});
    page.KeyLedMap()[1] = 200;  // an LED number past the keyboard's
    page.GetLightEngine().SetLedColor(1, LedColor{255, 255, 255, 255});
    qova::sim::TrafficLog::Global().Clear();
    page.SendLightFrame();
    const auto frames = devicetest::LightFrames(dev);
    ASSERT_FALSE(frames.empty());
    int bytes = 0;
    for (const auto& f : frames) bytes += f.At(4);
    EXPECT_EQ(bytes, std::min(page.GetDeviceInfo()[qova::keyboard::kInfoKeyCount] * 3, 512));
    const int n = page.KeyLedMap()[0];
    const Bytes sent = Fw(dev.c_str()).Peek(Area::kLightFrame, 0, 510);
    EXPECT_EQ(sent[static_cast<std::size_t>(3 * n)], (200 * 128) >> 8);
    EXPECT_EQ(sent[static_cast<std::size_t>(3 * n + 1)], (100 * 128) >> 8);
    EXPECT_EQ(sent[static_cast<std::size_t>(3 * n + 2)], (50 * 128) >> 8);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 254), 0) << "LED 200 is never written";
    // Mode 6: the keyboard makes its frames itself.
    SetMode(page, 6);
    qova::sim::TrafficLog::Global().Clear();
    page.SendLightFrame();
    EXPECT_TRUE(devicetest::LightFrames(dev).empty());
  }
}

// The frame sets a key's overlay only when its colour changed, so what a
// key shows must survive the page being out of sight, another function
// page and the keys being bound again.
TEST(KeyboardFrames, KeysShowTheColoursAfterHidingSwitchingAndRebinding) {
  KeyboardBench b({"keyboard"});
  b.Build();
  ASSERT_TRUE(b.Attach("keyboard"));
  CZarvikKeyboardDevice& page = b.page();
  page.StopLightThread();
  auto* key = dynamic_cast<CDeviceKeyButtonUI*>(page.GetLightButton(51));
  ASSERT_NE(key, nullptr);
  auto shows = [&](const LedColor& c) {
    return key->GetOverlayColor() == qova::light::PackOverlayColor(c.red, c.green, c.blue) &&
           key->GetOverlayValue() == c.level;
  };
  const LedColor a{200, 10, 10, 255}, c{10, 200, 10, 128};
  page.GetLightEngine().SetLedColor(51, a);
  page.SendLightFrame();
  EXPECT_TRUE(shows(a));

  // Out of sight the key is left alone; back in sight it catches up.
  page.SetVisible(false);
  page.GetLightEngine().SetLedColor(51, c);
  page.SendLightFrame();
  EXPECT_TRUE(shows(a));
  page.SetVisible(true);
  page.SendLightFrame();
  EXPECT_TRUE(shows(c));

  // Another function page darkens the keys; the lighting page lights them.
  page.SetFunctionSwitchState(2);
  page.SendLightFrame();
  EXPECT_EQ(key->GetOverlayValue(), 0);
  page.SetFunctionSwitchState(FUNCTION_PAGE_LIGHT);
  page.SendLightFrame();
  EXPECT_TRUE(shows(c));

  // Bound again (white until the next frame): the same colours are set again.
  page.InitPage();
  EXPECT_FALSE(shows(c));
  page.SendLightFrame();
  EXPECT_TRUE(shows(c));
}

TEST(KeyboardFrames, ARefusedMusicFrameHoldsTheNext) {
  KeyboardBench b({"keyboard"});
  b.Build();
  ASSERT_TRUE(b.Attach("keyboard"));
  CZarvikKeyboardDevice& page = b.page();
  page.ReadKeyTables();
  SetMode(page, 29);
  Dev("keyboard").Faults().Add(Fault::Status(0xFF).OnCommand(CMD_LIGHT_FRAME));
  qova::sim::TrafficLog::Global().Clear();
  page.SendLightFrame();
  EXPECT_TRUE(page.IsFrameHeld());
  const std::size_t sent = devicetest::LightFrames("keyboard").size();
  page.SendLightFrame();
  EXPECT_EQ(devicetest::LightFrames("keyboard").size(), sent) << "held";
  EXPECT_TRUE(b.PumpUntil([&] { return !page.IsFrameHeld(); }, 1000));
  page.SendLightFrame();
  EXPECT_GT(devicetest::LightFrames("keyboard").size(), sent);
}

// The light thread stepping, the listener reacting to a stream of key
// events and the UI thread feeding spectra, switching modes and sending
// frames, all at once (run under the sanitizers too).
TEST(KeyboardLightingThreads, StepsKeyEventsAndSpectraAtOnce) {
  KeyboardBench b({"keyboard"});
  ConnectWithInput(b, "keyboard");
  CZarvikKeyboardDevice& page = b.page();
  AudioLightRecord audio;
  audio.audioMode = 2;
  page.SetAudioLightInfo(audio);
  std::vector<int> slots;
  for (int p : {51, 52, 30, 72, 0, 105})
    if (SlotOf(page, p) >= 0) slots.push_back(SlotOf(page, p));
  ASSERT_FALSE(slots.empty());
  std::atomic<bool> done{false};
  std::thread keys([&] {
    auto& device = Dev("keyboard");
    for (int i = 0; !done.load(); ++i) {
      const auto slot = static_cast<std::uint8_t>(slots[static_cast<std::size_t>(i) % slots.size()]);
      if (i % 2) device.ReleaseKey(slot); else device.PressKey(slot);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  std::vector<std::int32_t> spectrum(500, 1500);
  const std::int32_t levels[6] = {10, 20, 30, 40, 50, 60};
  const int modes[] = {8, 29, 25, 7, 9, 14, 30};
  for (int round = 0; round < 14; ++round) {
    SetMode(page, modes[round % 7]);
    for (int i = 0; i < 10; ++i) {
      page.SetAudioSpectrum(spectrum.data(), 500);
      page.SetAudioLevels(levels, 6);
      page.SendLightFrame();
      qova::PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  done.store(true);
  keys.join();
  page.StopLightThread();
  page.CloseInputInterface(CZarvikKeyboardDevice::kInputCable);
  EXPECT_FALSE(page.IsInputInterfaceOpen(CZarvikKeyboardDevice::kInputCable));
  EXPECT_EQ(qova::WorkerThread::LateThreadCount(), 0);
  CZarvikKeyboardDevice::ResetBeatAccumulator();
}
