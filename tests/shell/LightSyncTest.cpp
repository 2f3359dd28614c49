// The light-sync steps on an injected clock, and the thread on plain pages:
// it wakes only for a connected synchronised page, writes every synchronised
// page, stops at once and copes with lists that grow while it runs.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/LightTables.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "platform/base/Tick.h"
#include "shell/LightSync.h"
#include "shell/MainWnd.h"

namespace {

using qova::light::LedColor;
using qova::shell::LightSyncState;
using qova::shell::SyncLightRecord;

LedColor WheelAt(int index, std::uint8_t level) {
  const qova::light::Rgb c = qova::light::kColorWheelTable[static_cast<std::size_t>(index)];
  return {c.r, c.g, c.b, level};
}

TEST(LightSyncSteps, BreathingFollowsTheCurveBothWays) {
  LightSyncState s;
  const SyncLightRecord up{0, 4, 0, 1, 0, 10, 20, 30};
  for (int n = 1; n <= 300; ++n) {
    const LedColor c = s.StepBreathing(up);
    ASSERT_EQ(s.breathPhase, n % 128);
    ASSERT_EQ(c, (LedColor{10, 20, 30, static_cast<std::uint8_t>((255 * qova::light::kBreathingCurve[n % 128]) >> 8)}))
        << n;
  }
  LightSyncState down;
  const SyncLightRecord dim{0, 1, 0, 0, 0, 1, 2, 3};
  EXPECT_EQ(down.StepBreathing(dim).level, (80 * qova::light::kBreathingCurve[127]) >> 8);
  EXPECT_EQ(down.breathPhase, 127);
  down.StepBreathing(dim);
  EXPECT_EQ(down.breathPhase, 126);
}

TEST(LightSyncSteps, SevenColourBreathingMovesTheWheelAtPhasesZeroAndOne) {
  LightSyncState s;
  const SyncLightRecord p{0, 4, 0, 1, 1, 0, 0, 0};
  int moves = 0;
  std::uint8_t last = s.breathColor;
  for (int n = 0; n < 256; ++n) {
    const LedColor c = s.StepBreathing(p);
    if (s.breathColor != last) {
      ++moves;
      EXPECT_TRUE(s.breathPhase == 0 || s.breathPhase == 1) << int(s.breathPhase);
      EXPECT_EQ(s.breathColor, (last + 16) % 192);
      last = s.breathColor;
    }
    EXPECT_EQ(c, WheelAt(s.breathColor, c.level));
  }
  EXPECT_EQ(moves, 4);  // two a breath, 32 wheel positions
}

TEST(LightSyncSteps, BlinkAtSpeedZeroHoldsEachPhaseFiveAndAHalfSeconds) {
  LightSyncState s;
  const SyncLightRecord red{2, 4, 0, 0, 0, 200, 0, 0};
  const std::uint32_t t0 = 100000;
  EXPECT_EQ(s.StepBlink(red, t0), (LedColor{200, 0, 0, 255}));  // first toggle: on
  EXPECT_EQ(s.blinkColor, 14);
  EXPECT_EQ(s.StepBlink(red, t0 + 5599).level, 255);
  EXPECT_EQ(s.StepBlink(red, t0 + 5600), (LedColor{0, 0, 0, 0}));
  EXPECT_EQ(s.StepBlink(red, t0 + 11199), (LedColor{0, 0, 0, 0}));
  const SyncLightRecord wheel{2, 2, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(s.StepBlink(wheel, t0 + 11200), WheelAt(42, 135));
  // The colour index wraps to 0 at 192.
  s.blinkColor = 180;
  s.StepBlink(wheel, t0 + 20000);
  EXPECT_EQ(s.blinkColor, 0);
}

TEST(LightSyncSteps, CycleStaticAndOffAndOutOfRangeValues) {
  LightSyncState s;
  s.cycleIndex = 191;
  EXPECT_EQ(s.StepColorCycle({3, 3, 0, 0, 0, 0, 0, 0}), WheelAt(0, 195));
  EXPECT_EQ(s.StepColorCycle({3, 3, 0, 0, 0, 0, 0, 0}), WheelAt(1, 195));
  EXPECT_EQ(s.StepStatic({1, 9, 200, 0, 0, 1, 2, 3}), (LedColor{1, 2, 3, 255}));  // brightness 9 reads 4
  EXPECT_EQ(s.StepOff(), (LedColor{0, 0, 0, 0}));
  EXPECT_EQ(qova::shell::LightSyncStepTicks(0, 200), 0);
  EXPECT_EQ(qova::shell::LightSyncStepTicks(9, 0), 28);
  // Speed 200 blinks on every step.
  const SyncLightRecord fast{2, 4, 200, 0, 0, 5, 5, 5};
  EXPECT_EQ(s.StepBlink(fast, 7).level, 255);
  EXPECT_EQ(s.StepBlink(fast, 7).level, 0);
}

TEST(LightSyncSteps, PassesCountTicksAndRunTheDueEffectOnly) {
  LightSyncState s;
  std::uint32_t now = 5000;
  s.Start(now);
  const SyncLightRecord slow{3, 4, 0, 0, 0, 0, 0, 0};
  // Speed 0: a step every 28 ticks; a pass in the same millisecond counts none.
  int due = 0;
  for (int pass = 1; pass <= 28 * 3; ++pass) {
    EXPECT_EQ(s.DuePass(now, slow), qova::shell::kSharedEffectNone);  // same time: no tick
    now += 16;
    if (s.DuePass(now, slow) == 3) {
      ++due;
      EXPECT_EQ(pass % 28, 0) << pass;
    }
  }
  EXPECT_EQ(due, 3);
  // Speed 5 and up: every pass; effect 5 and up: never.
  EXPECT_EQ(s.DuePass(now += 16, {1, 0, 5, 0, 0, 0, 0, 0}), 1);
  EXPECT_EQ(s.DuePass(now += 16, {1, 0, 200, 0, 0, 0, 0, 0}), 1);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(s.DuePass(now += 16, {5, 0, 9, 0, 0, 0, 0, 0}), qova::shell::kSharedEffectNone);
}

TEST(LightSyncSteps, TheSharedRecordIsOneWord) {
  qova::shell::StoreSyncLightParams({4, 3, 2, 1, 1, 7, 8, 9});
  const SyncLightRecord r = qova::shell::LoadSyncLightParams();
  EXPECT_EQ((std::array<int, 8>{r.effect, r.brightness, r.speed, r.direction, r.sevenColor, r.red, r.green, r.blue}),
            (std::array<int, 8>{4, 3, 2, 1, 1, 7, 8, 9}));
}

// The thread on plain pages, without a window.
class LightSyncThreadTest : public ::testing::Test {
 protected:
  CZarvikUSBDevice* AddPage(std::vector<CZarvikUSBDevice*>& list, int leds, bool open, bool synced) {
    pages_.push_back(std::make_unique<CZarvikUSBDevice>());
    CZarvikUSBDevice* page = pages_.back().get();
    page->SetLedCount(leds);
    page->GetCommandChannel().SetOpen(open);
    page->SetLightSynced(synced ? 1 : 0);
    wnd_.AddPageToList(list, page);
    return page;
  }
  static bool WaitFor(const std::function<bool()>& done, int ms = 2000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      Sleep(5);
    }
    return done();
  }
  void TearDown() override {
    wnd_.Workers().StopAll(1000);
    wnd_.m_mousePages.clear();
    wnd_.m_keyboardPages.clear();
    wnd_.m_mousePadPages.clear();
    wnd_.m_headsetPages.clear();
  }
  std::vector<std::unique_ptr<CZarvikUSBDevice>> pages_;
  CMainWnd wnd_;
};

TEST_F(LightSyncThreadTest, IdleItWaitsWithoutWakingAndStopsAtOnce) {
  CZarvikUSBDevice* plain = AddPage(wnd_.m_mousePages, 4, true, false);
  // Synchronised but not connected: it is written but wakes nothing.
  CZarvikUSBDevice* away = AddPage(wnd_.m_headsetPages, 2, false, true);
  qova::shell::StoreSyncLightParams({1, 4, 5, 0, 0, 10, 20, 30});
  ASSERT_TRUE(wnd_.StartLightSync());
  Sleep(300);
  EXPECT_EQ(wnd_.LightSyncWakeups(), 0u);
  EXPECT_EQ(away->GetLedColor(0), (LedColor{}));
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(wnd_.Workers().StopAll(1000), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
  EXPECT_EQ(plain->GetLedColor(0), (LedColor{}));
}

TEST_F(LightSyncThreadTest, AConnectedSyncedPageWakesItAndEverySyncedPageIsWritten) {
  CZarvikUSBDevice* away = AddPage(wnd_.m_headsetPages, 2, false, true);
  CZarvikUSBDevice* plain = AddPage(wnd_.m_mousePadPages, 3, true, false);
  CZarvikUSBDevice* empty = AddPage(wnd_.m_mousePages, 0, true, true);
  qova::shell::StoreSyncLightParams({1, 4, 5, 0, 0, 10, 20, 30});
  ASSERT_TRUE(wnd_.StartLightSync());
  Sleep(50);
  CZarvikUSBDevice* keyboard = AddPage(wnd_.m_keyboardPages, 5, true, true);
  wnd_.WakeLightSync();
  const LedColor shown{10, 20, 30, 255};
  ASSERT_TRUE(WaitFor([&] { return keyboard->GetLedColor(4) == shown; }));
  EXPECT_TRUE(WaitFor([&] { return away->GetLedColor(1) == shown; }));
  EXPECT_EQ(plain->GetLedColor(0), (LedColor{}));
  EXPECT_EQ(empty->GetLedCount(), 0);
  // The last connected synchronised page leaves: the thread goes quiet.
  keyboard->SetLightSynced(0);
  empty->SetLightSynced(0);
  Sleep(100);
  const std::uint64_t quiet = wnd_.LightSyncWakeups();
  Sleep(300);
  EXPECT_LE(wnd_.LightSyncWakeups(), quiet + 1);
}

TEST_F(LightSyncThreadTest, ListsMayGrowWhileItRuns) {
  AddPage(wnd_.m_mousePages, 8, true, true);
  qova::shell::StoreSyncLightParams({3, 4, 9, 0, 0, 0, 0, 0});
  ASSERT_TRUE(wnd_.StartLightSync());
  std::vector<CZarvikUSBDevice*> added;
  for (int i = 0; i < 200; ++i) {
    added.push_back(AddPage(i % 2 ? wnd_.m_mousePadPages : wnd_.m_keyboardPages, 4, i % 3 == 0, true));
    if (i % 20 == 0) Sleep(2);
  }
  ASSERT_TRUE(WaitFor([&] { return added.back()->GetLedColor(3).level == 255; }));
  EXPECT_GT(wnd_.LightSyncWakeups(), 0u);
}

}  // namespace
