#pragma once
// The system tick: the program's timings were tuned on a 15.625 ms (64 Hz)
// tick, so the tick count advances in those steps and sleeps, timed waits and
// timer periods are rounded up to it. The clock can be replaced in tests.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qova {

inline constexpr std::uint64_t kTickUs = 15625;  // one system tick

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic time in microseconds.
  virtual std::uint64_t NowUs() = 0;
  // A manual clock only moves when a test moves it; waits poll it.
  virtual bool IsManual() const { return false; }
};

// The clock every timed operation of the program reads.
Clock& GetClock();
// Installs a clock (tests); nullptr restores the system clock.
void SetClock(Clock* clock);

// A clock that moves only when told to.
class ManualClock : public Clock {
 public:
  explicit ManualClock(std::uint64_t start_us = 1'000'000) : now_us_(start_us) {}
  std::uint64_t NowUs() override;
  bool IsManual() const override { return true; }
  void AdvanceUs(std::uint64_t us);
  void AdvanceMs(std::uint64_t ms) { AdvanceUs(ms * 1000); }
  void SetUs(std::uint64_t us);

 private:
  std::mutex mutex_;
  std::uint64_t now_us_;
};

// Installs a manual clock for the lifetime of the object.
class ScopedManualClock {
 public:
  explicit ScopedManualClock(std::uint64_t start_us = 1'000'000) : clock_(start_us) { SetClock(&clock_); }
  ~ScopedManualClock() { SetClock(nullptr); }
  ManualClock& operator*() { return clock_; }
  ManualClock* operator->() { return &clock_; }

 private:
  ManualClock clock_;
};

// Milliseconds to whole ticks, rounded up (0 stays 0).
std::uint64_t RoundUpToTickUs(std::uint64_t ms);

// The deadline, in clock microseconds, of a wait of `ms` starting now;
// UINT64_MAX for an infinite wait (0xFFFFFFFF).
std::uint64_t DeadlineAfterMs(std::uint32_t ms);

// Waits on `cv` (with `lock` held) until `pred` holds or the clock passes
// `deadline_us`. Returns pred()'s last value.
template <class Pred>
bool WaitUntilDeadline(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                       std::uint64_t deadline_us, Pred pred);

}  // namespace qova

// The Windows-style calls the program uses.
std::uint32_t GetTickCount();
std::uint64_t GetTickCount64();
void Sleep(std::uint32_t ms);

#include "platform/base/Tick.inl"
