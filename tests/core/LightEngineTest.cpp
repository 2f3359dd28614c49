#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "core/LightEngine.h"
#include "platform/base/Event.h"
#include "platform/base/Tick.h"

using namespace qova::light;

namespace {
LightListEntry Area(BYTE mode, BYTE brightness, BYTE speed, BYTE colorful, BYTE r, BYTE g, BYTE b) {
  LightListEntry e;
  e.mode = mode;
  e.brightness = brightness;
  e.speed = speed;
  e.colorful = colorful;
  e.red = r;
  e.green = g;
  e.blue = b;
  e.inUse = 1;
  return e;
}
LightListStep Step(const LightParams& p, std::int32_t time) {
  LightListStep s;
  s.mode = p.mode;
  s.brightness = p.brightness;
  s.speed = p.speed;
  s.direction = p.direction;
  s.colorful = p.colorful;
  s.red = p.red;
  s.green = p.green;
  s.blue = p.blue;
  s.time = time;
  return s;
}
}  // namespace

TEST(LightTables, ShapesOfTheTables) {
  EXPECT_EQ(kColorWheelTable[0], (Rgb{255, 1, 0}));
  EXPECT_EQ(kColorWheelTable[31], (Rgb{255, 255, 0}));
  EXPECT_EQ(kColorWheelTable[32], (Rgb{248, 255, 0}));
  EXPECT_EQ(kColorWheelTable[63], (Rgb{0, 255, 0}));
  EXPECT_EQ(kColorWheelTable[191], (Rgb{255, 0, 0}));
  for (int i = 192; i < 256; ++i) EXPECT_EQ(kColorWheelTable[i], kColorWheelTable[i - 192]) << i;
  for (int k = 0; k < 64; ++k) EXPECT_EQ(kBreathingCurve[64 + k], kBreathingCurve[63 - k]);
  EXPECT_EQ(kBreathingCurve96[0], 22);
  EXPECT_EQ(kBreathingCurve96[47], 255);
  EXPECT_EQ(kBreathingCurve96[48], 255);
  EXPECT_EQ(kBreathingCurve96[95], 22);
  EXPECT_EQ(EffectSpeed(14, 4), 7);
  // Levels from files are clamped, never read past the table.
  EXPECT_EQ(Brightness(9), 255);
  EXPECT_EQ(Brightness(-1), 0);
  EXPECT_EQ(EffectSpeed(200, 77), 7);
}

TEST(LightTables, StepWrappedTable) {
  struct Case { int dir, limit, value, step, want; };
  const Case cases[] = {{1, 128, 127, 1, 0}, {0, 128, 0, 1, 127}, {1, 192, 190, 16, 0},
                        {0, 192, 5, 16, 176}, {1, 192, 10, 1, 11}, {0, 96, 2, 3, 93}};
  for (const Case& c : cases)
    EXPECT_EQ(qova::light::StepWrapped(c.dir, c.limit, static_cast<std::uint8_t>(c.value), c.step), c.want)
        << c.dir << " " << c.limit << " " << c.value << " " << c.step;
}

TEST(LightTables, OverlayPackingRoundTrips) {
  EXPECT_EQ(PackOverlayColor(255, 0, 0), 0x0000FFu);  // red
  EXPECT_EQ(PackOverlayColor(0, 255, 0), 0xFF0000u);  // green
  EXPECT_EQ(PackOverlayColor(0, 0, 255), 0x00FF00u);  // blue
  EXPECT_EQ(UnpackOverlayColor(PackOverlayColor(12, 34, 56)), (Rgb{12, 34, 56}));
}

class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    e.SetLedCount(4);
    e.SetParams(LightParams{0, 4, 4, 1, 0, 10, 20, 30});
  }
  qova::ScopedManualClock clock{0};
  LightEngine e;
};

TEST_F(Engine, BreathingWithAFixedColourKeepsTheColour) {
  for (int i = 0; i < 300; ++i) {
    e.StepBreathingWheel();
    LedColor c = e.GetLedColor(3);
    ASSERT_EQ(c.red, 10);
    ASSERT_EQ(c.level, kBreathingCurve[e.counter] * 255 >> 8);
  }
}

TEST_F(Engine, ColourfulBreathingMovesSixteenPositionsPerBreath) {
  LightParams p = e.GetParams();
  p.colorful = 1;
  e.SetParams(p);
  std::vector<int> wheels;
  for (int i = 0; i < 128 * 14; ++i) {
    e.StepBreathingWheel();
    if (e.counter == 0) wheels.push_back(e.wheel);
  }
  std::vector<int> want = {16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 0, 16};
  EXPECT_EQ(wheels, want);
}

TEST_F(Engine, FourColourCycleRecoversAWheelPositionFromAnotherMode) {
  e.wheel = 176;  // left by the colour wheel
  e.StepFourColorCycle();
  LedColor c = e.GetLedColor(0);
  EXPECT_EQ((Rgb{c.red, c.green, c.blue}), kFourColorTable[0]);
}

TEST_F(Engine, BlinkPeriodsFollowTheSpeedAcrossATickWrap) {
  struct Case { int speed; std::uint32_t period; };
  for (const Case& c : {Case{4, 1400}, Case{0, 5600}}) {
    LightEngine b;
    b.SetLedCount(1);
    LightParams p;
    p.speed = static_cast<std::uint8_t>(c.speed);
    p.red = 200;
    b.SetParams(p);
    // Start just before the 32-bit tick count wraps.
    clock->SetUs((0x100000000ull - 700) * 1000);
    b.blink_last = GetTickCount();
    b.StepBlink();
    EXPECT_EQ(b.blink_on, 0);
    clock->AdvanceUs((c.period - 20) * 1000ull);
    b.StepBlink();
    EXPECT_EQ(b.blink_on, 0) << c.speed;
    clock->AdvanceUs(40 * 1000ull);  // past the period, across the wrap
    b.StepBlink();
    EXPECT_EQ(b.blink_on, 1) << c.speed;
    EXPECT_EQ(b.GetLedColor(0).red, 200);
    EXPECT_EQ(b.counter, 16);
  }
}

TEST_F(Engine, LedAccessRefusesIndexesOutOfRange) {
  e.SetLedColor(-1, LedColor{1, 2, 3, 4});
  e.SetLedColor(4, LedColor{1, 2, 3, 4});
  EXPECT_EQ(e.GetLedColor(-1), LedColor{});
  EXPECT_EQ(e.GetLedColor(4), LedColor{});
  e.SetLedCount(1000);
  EXPECT_EQ(e.LedCount(), kMaxLeds);
}

TEST_F(Engine, FrameBytesAreComponentTimesLevel) {
  e.SetLedColor(1, LedColor{255, 128, 0, 128});
  std::uint8_t frame[kFrameBytes];
  std::vector<std::pair<int, std::uint32_t>> overlays;
  int n = e.BuildFrame(frame, [&](int i, std::uint32_t c, std::uint8_t) { overlays.push_back({i, c}); });
  EXPECT_EQ(n, 12);
  EXPECT_EQ(frame[3], 127);
  EXPECT_EQ(frame[4], 64);
  EXPECT_EQ(frame[5], 0);
  EXPECT_EQ(frame[12], 0);
  ASSERT_EQ(overlays.size(), 4u);
  EXPECT_EQ(overlays[1].second, PackOverlayColor(255, 128, 0));
}

TEST_F(Engine, FullFrameFitsItsBuffer) {
  e.SetLedCount(kMaxLeds);
  for (int i = 0; i < kMaxLeds; ++i) e.SetLedColor(i, LedColor{255, 255, 255, 255});
  std::uint8_t frame[kFrameBytes];
  EXPECT_EQ(e.BuildFrame(frame, nullptr), 510);
  EXPECT_EQ(frame[509], 254);
  EXPECT_EQ(frame[510], 0);
}

TEST_F(Engine, FadeDecaySequences) {
  auto run = [&](int rule, int from) {
    std::vector<int> seq;
    e.fade[0] = static_cast<std::uint8_t>(from);
    while (e.fade[0] != 0 && seq.size() < 300) {
      e.DecayLedFade(0, rule);
      seq.push_back(e.fade[0]);
    }
    return seq;
  };
  std::vector<int> r0 = run(0, 255);
  EXPECT_EQ(r0.size(), 20u);
  EXPECT_EQ(std::vector<int>(r0.begin(), r0.begin() + 8), (std::vector<int>{215, 175, 135, 95, 65, 35, 20, 12}));
  std::vector<int> r29 = run(29, 255);
  EXPECT_EQ(std::vector<int>(r29.begin(), r29.begin() + 12),
            (std::vector<int>{210, 165, 120, 85, 60, 50, 40, 30, 25, 20, 15, 14}));
  EXPECT_EQ(run(29, 20).front(), 15);
  EXPECT_EQ(run(7, 40).front(), 30);
  e.DecayLedFade(170, 0);  // out of range: ignored
}

TEST_F(Engine, MarqueeRotatesBothWays) {
  e.marquee[0] = 1;
  e.RotateMarquee(1);
  EXPECT_EQ(e.marquee[1], 1);
  EXPECT_EQ(e.marquee[0], 0);
  e.marquee.fill(0);
  e.marquee[0] = 1;
  e.RotateMarquee(0);
  EXPECT_EQ(e.marquee[22], 1);
  e.marquee.fill(0);
  e.marquee[7] = 1;
  e.RotateMarqueeSpan(8, 1);
  EXPECT_EQ(e.marquee[0], 1);
  e.marquee[3] = 1;
  e.FlashMarkedLeds();
  EXPECT_EQ(e.fade[0], 255);
  EXPECT_EQ(e.fade[3], 255);
  EXPECT_EQ(e.fade[1], 0);
}

TEST_F(Engine, LightListPlaysStepsByTheirTimes) {
  const std::vector<LightListStep> steps = {Step(LightParams{1, 4, 4, 0, 0, 255, 0, 0}, 100),
                                            Step(LightParams{1, 4, 4, 0, 0, 0, 0, 255}, 0)};
  e.SetLightSteps(steps);
  for (int i = 0; i < 7; ++i) e.PlayLightList();  // 7 passes reach speed 4's threshold
  EXPECT_EQ(e.GetLedColor(0).red, 255);
  EXPECT_EQ(e.LightStepIndex(), 0);
  clock->AdvanceMs(110);
  e.PlayLightList();
  EXPECT_EQ(e.LightStepIndex(), 1);
  for (int i = 0; i < 7; ++i) e.PlayLightList();
  EXPECT_EQ(e.GetLedColor(0).blue, 255);
  clock->AdvanceMs(16);  // "Time" 0 ends at the first pass after it started
  e.PlayLightList();
  EXPECT_EQ(e.LightStepIndex(), 0);  // wrapped to the first step
  clock->AdvanceMs(110);
  e.PlayLightList();
  EXPECT_EQ(e.LightStepIndex(), 1);
  e.SetLightSteps(steps);  // new steps start from the first
  EXPECT_EQ(e.LightStepIndex(), 0);
  e.SetLightSteps({});
  e.PlayLightList();
  EXPECT_EQ(e.GetLedColor(0), LedColor{});
}

// Each engine owns its steps, playback and area state: two pages' effects
// never move each other.
TEST_F(Engine, TwoEnginesKeepTheirOwnLightingState) {
  LightEngine other;
  other.SetLedCount(4);
  e.SetLightSteps({Step(LightParams{1, 4, 4, 0, 0, 255, 0, 0}, 0), Step(LightParams{1, 4, 4, 0, 0, 0, 0, 255}, 0)});
  other.SetLightSteps({Step(LightParams{1, 4, 4, 0, 0, 0, 255, 0}, 1000)});
  e.SetAreaRecords({Area(3, 4, 4, 0, 0, 0, 0)});
  other.SetAreaRecords({Area(3, 4, 0, 0, 0, 0, 0)});
  e.ApplyAreaCycle(true);
  other.ApplyAreaCycle(true);
  for (int i = 0; i < 8; ++i) {
    clock->AdvanceMs(16);
    e.PlayLightList();
    e.ApplyAreaLights();
  }
  EXPECT_EQ(other.LightStepIndex(), 0);
  EXPECT_EQ(other.PlaybackState().pass_counter, 0);
  EXPECT_EQ(other.AreaState().leds[0].cycle_count, 0);
  EXPECT_EQ(other.AreaState().leds[0].cycle_threshold, 28);
  EXPECT_EQ(e.AreaState().leds[0].cycle_wheel, 1);
  EXPECT_EQ(other.GetLedColor(0), LedColor{});
  other.PlayLightList();
  EXPECT_EQ(other.PlaybackState().pass_counter, 1);
}

TEST_F(Engine, WheelWaveWithoutColourUsesTheCurveFromThePhase) {
  LightParams p{4, 4, 0, 0, 0, 100, 100, 100};
  e.FillWheelWave(p, 185);
  EXPECT_EQ(e.GetLedColor(0).level, kBreathingCurve96[6] * 255 >> 8);
  EXPECT_EQ(e.GetLedColor(1).level, kBreathingCurve96[18] * 255 >> 8);
  EXPECT_EQ(e.GetLedColor(2).level, kBreathingCurve96[30] * 255 >> 8);
}

TEST_F(Engine, AreaModesOnASmallLedSet) {
  AreaLightState& st = e.AreaState();
  const std::vector<LightListEntry> entries = {
      Area(0, 4, 0, 0, 1, 2, 3),     // breathing
      Area(1, 2, 0, 0, 50, 60, 70),  // static
      Area(2, 4, 4, 1, 0, 0, 0),     // blink, colorful
      Area(4, 4, 0, 0, 9, 9, 9),     // off
  };
  e.SetAreaRecords(entries);
  for (int i = 0; i < 4; ++i) e.SetLedColor(i, LedColor{7, 7, 7, 7});
  e.ApplyAreaWheel(true);
  e.ApplyAreaBlink(true);
  e.ApplyAreaCycle(true);
  EXPECT_EQ(st.leds[2].blink_period, 1400u);
  clock->SetUs(2'000'000'000ull);
  e.ApplyAreaLights();
  EXPECT_EQ(e.GetLedColor(0).level, kBreathingCurve[4] * 255 >> 8);  // phase + 4
  EXPECT_EQ(e.GetLedColor(1), (LedColor{50, 60, 70, 135}));
  LedColor blink = e.GetLedColor(2);
  EXPECT_EQ((Rgb{blink.red, blink.green, blink.blue}), kColorWheelTable[14]);
  EXPECT_EQ(e.GetLedColor(3), LedColor{});
  // One breath of speed 0 takes 32 passes.
  for (int i = 1; i < 32; ++i) e.ApplyAreaWheel(false);
  EXPECT_EQ(st.leds[0].breath_phase, 0);
  EXPECT_EQ(st.leds[0].breath_wheel, 1);
  // After the end of the wheel the position alternates 191, 192.
  st.leds[0].breath_wheel = 192;
  std::vector<int> wheels;
  for (int b = 0; b < 3; ++b) {
    for (int i = 0; i < 32; ++i) e.ApplyAreaWheel(false);
    wheels.push_back(st.leds[0].breath_wheel);
  }
  EXPECT_EQ(wheels, (std::vector<int>{191, 192, 191}));
}

TEST_F(Engine, UnusedAreaEntryKeepsTheEffectColour) {
  const std::vector<LightListEntry> entries(1);  // not in use: mode 0, skipped
  e.SetAreaRecords(entries);
  e.SetLedColor(0, LedColor{1, 2, 3, 4});
  e.ApplyAreaLights();
  EXPECT_EQ(e.GetLedColor(0), (LedColor{1, 2, 3, 4}));
}

TEST_F(Engine, AreaCycleStepsTheWheelAtItsThreshold) {
  AreaLightState& st = e.AreaState();
  const std::vector<LightListEntry> entries = {Area(3, 4, 4, 0, 0, 0, 0), Area(3, 1, 0, 0, 0, 0, 0)};
  e.SetAreaRecords(entries);
  e.ApplyAreaCycle(true);
  EXPECT_EQ(st.leds[0].cycle_threshold, 7);   // row 2, speed 4
  EXPECT_EQ(st.leds[1].cycle_threshold, 28);  // speed 0
  for (int pass = 1; pass <= 14; ++pass) {
    e.ApplyAreaCycle(false);
    EXPECT_EQ(st.leds[0].cycle_wheel, pass / 7) << pass;
  }
  const LedColor c = e.GetLedColor(0);
  EXPECT_EQ((Rgb{c.red, c.green, c.blue}), kColorWheelTable[2]);
  EXPECT_EQ(c.level, 255);
  EXPECT_EQ(e.GetLedColor(1).level, 80);
  // The wheel turns over at 192.
  st.leds[0].cycle_wheel = 191;
  st.leds[0].cycle_count = 6;
  e.ApplyAreaCycle(false);
  EXPECT_EQ(st.leds[0].cycle_wheel, 0);
}

TEST_F(Engine, FourColourBlinkWalksTheFourColours) {
  LightParams p = e.GetParams();
  p.speed = 4;  // 1400 ms
  e.SetParams(p);
  e.counter = 0;
  e.blink_on = 0;
  e.blink_last = GetTickCount();
  std::vector<Rgb> shown;
  for (int toggle = 0; toggle < 8; ++toggle) {
    clock->AdvanceMs(1410);  // one period, whatever the tick rounding
    e.StepFourColorBlink();
    const LedColor c = e.GetLedColor(2);
    if (e.blink_on) shown.push_back(Rgb{c.red, c.green, c.blue});
    else EXPECT_EQ(c, LedColor{});
  }
  EXPECT_EQ(shown, (std::vector<Rgb>{kFourColorTable[1], kFourColorTable[3], kFourColorTable[1], kFourColorTable[3]}));
}

// What a lighting thread sleeps on: the ticks asked for, a change of the
// engine's inputs, or its stop event.
TEST_F(Engine, SleepTicksEndsOnItsTicksAChangeOrTheStop) {
  qova::Event stop(true, false);
  // Every setter of what the steps read wakes the sleeper at once; a wake
  // is used up by one sleep.
  const std::function<void()> changes[] = {
      [&] { e.SetParams(LightParams{}); },
      [&] { e.SetAreaRecords({Area(1, 4, 0, 0, 1, 2, 3)}); },
      [&] { e.SetLightSteps({}); },
      [&] { e.NotifyChanged(); },
  };
  for (const auto& change : changes) {
    change();
    EXPECT_EQ(e.SleepTicks(stop, 1000), 0);
  }
  // Time-out: as many ticks as asked, counted on the program's clock.
  std::atomic<bool> done{false};
  std::thread mover([&] {
    while (!done) {
      clock->AdvanceUs(qova::kTickUs / 4);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  EXPECT_EQ(e.SleepTicks(stop, 3), 3);
  EXPECT_EQ(e.SleepTicks(stop, 0), 1);  // at least one
  done = true;
  mover.join();
  clock->AdvanceUs(2 * qova::kTickUs);
  e.NotifyChanged();
  EXPECT_EQ(e.SleepTicks(stop, 1000), 0);  // the ticks count from the sleep's start
  stop.Set();
  EXPECT_EQ(e.SleepTicks(stop, 1000), -1);
}

TEST_F(Engine, AreaLightsAnimateOnlyWithMovingRecords) {
  struct Case {
    BYTE mode;
    BYTE inUse;
    bool moves;
  };
  for (const Case& c : {Case{0, 1, true}, Case{0, 0, false}, Case{1, 1, false}, Case{2, 1, true}, Case{2, 0, true},
                        Case{3, 1, true}, Case{3, 0, false}, Case{4, 1, false}}) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << "/" << int(c.inUse));
    LightListEntry r = Area(c.mode, 4, 0, 0, 1, 2, 3);
    r.inUse = c.inUse;
    e.SetAreaRecords({LightListEntry{}, r});
    EXPECT_EQ(e.AreaLightsAnimate(), c.moves);
  }
  e.SetAreaRecords({});
  EXPECT_FALSE(e.AreaLightsAnimate());
}
