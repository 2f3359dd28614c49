#include "platform/base/Tick.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace qova {
namespace {

class SystemClock : public Clock {
 public:
  std::uint64_t NowUs() override {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

SystemClock g_system_clock;
std::atomic<Clock*> g_clock{&g_system_clock};

}  // namespace

Clock& GetClock() { return *g_clock.load(std::memory_order_acquire); }

void SetClock(Clock* clock) {
  g_clock.store(clock ? clock : &g_system_clock, std::memory_order_release);
}

std::uint64_t ManualClock::NowUs() {
  std::lock_guard<std::mutex> lock(mutex_);
  return now_us_;
}

void ManualClock::AdvanceUs(std::uint64_t us) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_us_ += us;
}

void ManualClock::SetUs(std::uint64_t us) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_us_ = us;
}

std::uint64_t RoundUpToTickUs(std::uint64_t ms) {
  std::uint64_t us = ms * 1000;
  return (us + kTickUs - 1) / kTickUs * kTickUs;
}

std::uint64_t DeadlineAfterMs(std::uint32_t ms) {
  if (ms == 0xFFFFFFFFu) return UINT64_MAX;
  return GetClock().NowUs() + RoundUpToTickUs(ms);
}

}  // namespace qova

std::uint64_t GetTickCount64() {
  std::uint64_t now = qova::GetClock().NowUs();
  return now / qova::kTickUs * qova::kTickUs / 1000;
}

std::uint32_t GetTickCount() { return static_cast<std::uint32_t>(GetTickCount64()); }

void Sleep(std::uint32_t ms) {
  qova::Clock& clock = qova::GetClock();
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::uint64_t deadline = qova::DeadlineAfterMs(ms);
  if (clock.IsManual()) {
    while (deadline != UINT64_MAX && clock.NowUs() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return;
  }
  if (deadline == UINT64_MAX) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::uint64_t now = clock.NowUs();
  if (deadline > now) std::this_thread::sleep_for(std::chrono::microseconds(deadline - now));
}
