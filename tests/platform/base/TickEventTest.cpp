#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/base/Event.h"
#include "platform/base/Thread.h"
#include "platform/base/Tick.h"

using namespace qova;

TEST(Tick, CountAdvancesInWholeTicks) {
  ScopedManualClock clock(0);
  struct Case { std::uint64_t us; std::uint32_t ms; };
  const Case cases[] = {{0, 0}, {15624, 0}, {15625, 15}, {31250, 31}, {46875, 46}, {1'000'000, 1000}};
  for (const Case& c : cases) {
    clock->SetUs(c.us);
    EXPECT_EQ(GetTickCount(), c.ms) << c.us;
  }
}

TEST(Tick, PeriodsRoundUpToTheTick) {
  struct Case { std::uint64_t ms; std::uint64_t us; };
  const Case cases[] = {{0, 0}, {1, 15625}, {15, 15625}, {16, 31250}, {100, 109375}, {1000, 1000000}};
  for (const Case& c : cases) EXPECT_EQ(RoundUpToTickUs(c.ms), c.us) << c.ms;
}

TEST(Tick, SleepWaitsForTheInjectedClock) {
  ScopedManualClock clock;
  std::atomic<bool> woke{false};
  std::atomic<std::uint64_t> started{0}, woke_at{0};
  std::thread t([&] {
    started = clock->NowUs();
    Sleep(1);  // one whole tick
    woke_at = clock->NowUs();
    woke = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(woke);
  clock->AdvanceUs(15000);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(woke);
  // A sleeper that started late (a loaded machine) takes its deadline
  // later: keep moving the clock until it wakes instead of hanging.
  for (int i = 0; i < 1000 && !woke; ++i) {
    clock->AdvanceUs(625);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  t.join();
  EXPECT_TRUE(woke);
  EXPECT_GE(woke_at - started, 15625u);
}

TEST(Event, ManualAndAutoReset) {
  Event manual(true, false), autoe(false, false);
  EXPECT_EQ(manual.Wait(0), WAIT_TIMEOUT);
  manual.Set();
  EXPECT_EQ(manual.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(manual.Wait(0), WAIT_OBJECT_0);
  autoe.Set();
  EXPECT_EQ(autoe.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(autoe.Wait(0), WAIT_TIMEOUT);
}

TEST(Event, WaitAnyReturnsTheIndexOfTheSetEvent) {
  Event a(true), b(false), c(true);
  Event* list[] = {&a, &b, &c};
  EXPECT_EQ(WaitForEvents(list, 3, false, 0), WAIT_TIMEOUT);
  std::thread t([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    b.Set();
  });
  EXPECT_EQ(WaitForEvents(list, 3, false, 2000), WAIT_OBJECT_0 + 1);
  t.join();
  EXPECT_FALSE(b.IsSet());  // auto-reset, consumed by the wait
  EXPECT_EQ(WaitForEvents(list, 3, false, 0), WAIT_TIMEOUT);
}

TEST(Event, WaitAllNeedsEveryEvent) {
  Event a(true), b(true);
  Event* list[] = {&a, &b};
  a.Set();
  EXPECT_EQ(WaitForEvents(list, 2, true, 0), WAIT_TIMEOUT);
  b.Set();
  EXPECT_EQ(WaitForEvents(list, 2, true, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForEvents(list, 0, false, 0), WAIT_FAILED);
}

TEST(Event, TimedWaitTimesOutOnTheInjectedClock) {
  ScopedManualClock clock;
  Event e(true);
  std::atomic<DWORD> result{12345};
  std::thread t([&] { result = e.Wait(100); });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(result, 12345u);
  clock->AdvanceMs(110);  // 100 ms is 7 ticks = 109.375 ms
  // A waiter that started late takes its deadline later: move on until it
  // gives up instead of hanging.
  for (int i = 0; i < 1000 && result == 12345u; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (result == 12345u) clock->AdvanceMs(10);
  }
  t.join();
  EXPECT_EQ(result, WAIT_TIMEOUT);
}

TEST(WorkerThread, StopsAnAbortableWaitWithinItsTimeout) {
  WorkerThread worker;
  std::atomic<int> passes{0};
  ASSERT_TRUE(worker.Start([&](Event& stop) {
    while (stop.Wait(1) == WAIT_TIMEOUT) ++passes;
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(worker.Running());
  EXPECT_TRUE(worker.Stop(1000));
  EXPECT_FALSE(worker.Running());
  EXPECT_GT(passes.load(), 0);
}

TEST(WorkerThread, AbortHookWakesBlockingIo) {
  WorkerThread worker;
  auto io = std::make_shared<Event>(true);  // stands for a blocking read
  worker.SetAbortHook([io] { io->Set(); });
  worker.Start([io](Event&) { io->Wait(INFINITE); });
  EXPECT_TRUE(worker.Stop(1000));
}

TEST(WorkerThread, LateThreadIsReportedAndJoinedLaterNotKilled) {
  auto release = std::make_shared<Event>(true);
  auto finished = std::make_shared<std::atomic<bool>>(false);
  {
    WorkerThread worker;
    worker.Start([release, finished](Event&) {
      release->Wait(INFINITE);  // ignores its stop event
      *finished = true;
    });
    EXPECT_FALSE(worker.Stop(20));
    EXPECT_GE(WorkerThread::LateThreadCount(), 1);
  }  // the worker object goes; its thread keeps its own state
  EXPECT_FALSE(*finished);
  release->Set();
  WorkerThread::JoinLateThreads();
  EXPECT_TRUE(*finished);
  EXPECT_EQ(WorkerThread::LateThreadCount(), 0);
}

TEST(WorkerThread, ReaperSleepsWhileALateThreadRunsAndJoinsItWhenItEnds) {
  auto release = std::make_shared<Event>(true);
  auto finished = std::make_shared<std::atomic<bool>>(false);
  WorkerThread worker;
  worker.Start([release, finished](Event&) {
    release->Wait(INFINITE);
    *finished = true;
  });
  ASSERT_FALSE(worker.Stop(10));
  // Settle: the reaper looks at the thread it was handed, then sleeps.
  unsigned long before = WorkerThread::ReaperWakeups();
  for (int i = 0; i < 40; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const unsigned long now = WorkerThread::ReaperWakeups();
    if (now == before) break;
    before = now;
  }
  // Idle with a late thread: not one wake-up (a polling reaper makes one per period).
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(WorkerThread::ReaperWakeups(), before);
  EXPECT_EQ(WorkerThread::LateThreadCount(), 1);
  EXPECT_FALSE(*finished);
  // The thread ends: the reaper wakes for it and joins it.
  release->Set();
  WorkerThread::JoinLateThreads();
  EXPECT_TRUE(*finished);
  EXPECT_EQ(WorkerThread::LateThreadCount(), 0);
  EXPECT_GE(WorkerThread::ReaperWakeups(), before + 1);
  EXPECT_LE(WorkerThread::ReaperWakeups(), before + 2);
}
