#pragma once
#include <chrono>

namespace qova {

template <class Pred>
bool WaitUntilDeadline(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                       std::uint64_t deadline_us, Pred pred) {
  Clock& clock = GetClock();
  while (!pred()) {
    if (deadline_us == UINT64_MAX) {
      if (clock.IsManual()) {
        cv.wait_for(lock, std::chrono::milliseconds(1));
      } else {
        cv.wait(lock);
      }
      continue;
    }
    std::uint64_t now = clock.NowUs();
    if (now >= deadline_us) return pred();
    if (clock.IsManual()) {
      // A manual clock does not wake anyone: look again shortly.
      cv.wait_for(lock, std::chrono::milliseconds(1));
    } else {
      cv.wait_for(lock, std::chrono::microseconds(deadline_us - now));
    }
  }
  return true;
}

}  // namespace qova
