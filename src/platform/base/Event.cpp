#include "platform/base/Event.h"

#include <algorithm>

#include "platform/base/Tick.h"

namespace qova {

// A multi-event wait registers one of these with every event it waits on;
// Set() pokes it so the waiter re-checks all of its events.
struct Event::Waiter {
  std::mutex mutex;
  std::condition_variable cv;
  std::uint64_t pokes = 0;
};

Event::Event(bool manual_reset, bool initially_set) : manual_reset_(manual_reset), set_(initially_set) {}

Event::~Event() = default;

void Event::Set() {
  std::vector<Waiter*> to_poke;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
    to_poke = waiters_;
    if (manual_reset_) cv_.notify_all(); else cv_.notify_one();
    // Poke under our lock so a waiter cannot unregister and vanish meanwhile.
    for (Waiter* w : to_poke) {
      std::lock_guard<std::mutex> wl(w->mutex);
      ++w->pokes;
      w->cv.notify_all();
    }
  }
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = false;
}

bool Event::IsSet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return set_;
}

bool Event::TryConsumeLocked() {
  if (!set_) return false;
  if (!manual_reset_) set_ = false;
  return true;
}

DWORD Event::Wait(DWORD timeout_ms) {
  std::uint64_t deadline = DeadlineAfterMs(timeout_ms);
  std::unique_lock<std::mutex> lock(mutex_);
  bool ok = WaitUntilDeadline(lock, cv_, deadline, [&] { return set_; });
  if (!ok) return WAIT_TIMEOUT;
  TryConsumeLocked();
  return WAIT_OBJECT_0;
}

void Event::AddWaiter(Waiter* w) {
  std::lock_guard<std::mutex> lock(mutex_);
  waiters_.push_back(w);
}

void Event::RemoveWaiter(Waiter* w) {
  std::lock_guard<std::mutex> lock(mutex_);
  waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), w), waiters_.end());
}

DWORD WaitForEvents(Event* const* events, std::size_t count, bool wait_all, DWORD timeout_ms) {
  if (count == 0 || events == nullptr) return WAIT_FAILED;
  if (count == 1) return events[0]->Wait(timeout_ms);
  std::uint64_t deadline = DeadlineAfterMs(timeout_ms);
  Event::Waiter waiter;
  for (std::size_t i = 0; i < count; ++i) events[i]->AddWaiter(&waiter);

  auto check = [&]() -> DWORD {
    if (!wait_all) {
      for (std::size_t i = 0; i < count; ++i) {
        std::lock_guard<std::mutex> lock(events[i]->mutex_);
        if (events[i]->TryConsumeLocked()) return WAIT_OBJECT_0 + static_cast<DWORD>(i);
      }
      return WAIT_TIMEOUT;
    }
    // All: take every lock (in address order) and consume only if all are set.
    std::vector<Event*> order(events, events + count);
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    std::vector<std::unique_lock<std::mutex>> locks;
    for (Event* e : order) locks.emplace_back(e->mutex_);
    for (Event* e : order)
      if (!e->set_) return WAIT_TIMEOUT;
    for (Event* e : order) e->TryConsumeLocked();
    return WAIT_OBJECT_0;
  };

  DWORD result = WAIT_TIMEOUT;
  {
    std::unique_lock<std::mutex> lock(waiter.mutex);
    std::uint64_t seen = ~waiter.pokes;
    WaitUntilDeadline(lock, waiter.cv, deadline, [&] {
      if (seen == waiter.pokes) return false;
      seen = waiter.pokes;
      lock.unlock();
      result = check();
      lock.lock();
      return result != WAIT_TIMEOUT;
    });
  }
  for (std::size_t i = 0; i < count; ++i) events[i]->RemoveWaiter(&waiter);
  return result;
}

}  // namespace qova
