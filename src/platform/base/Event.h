#pragma once
// Manual- and auto-reset events and waits on one or several of them, with the
// Windows result codes (WAIT_OBJECT_0 + index, WAIT_TIMEOUT).
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/WinTypes.h"

namespace qova {

class Event {
 public:
  explicit Event(bool manual_reset = true, bool initially_set = false);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;
  // WAIT_OBJECT_0 or WAIT_TIMEOUT; an auto-reset event is consumed.
  DWORD Wait(DWORD timeout_ms);

 private:
  friend DWORD WaitForEvents(Event* const* events, std::size_t count, bool wait_all, DWORD timeout_ms);
  struct Waiter;
  bool TryConsumeLocked();
  void AddWaiter(Waiter* w);
  void RemoveWaiter(Waiter* w);

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool manual_reset_;
  bool set_;
  std::vector<Waiter*> waiters_;
};

// Waits for any (or all) of `count` events. Returns WAIT_OBJECT_0 + index of
// the first set event (WAIT_OBJECT_0 when all are set), WAIT_TIMEOUT, or
// WAIT_FAILED for an empty list.
DWORD WaitForEvents(Event* const* events, std::size_t count, bool wait_all, DWORD timeout_ms);

}  // namespace qova

// Windows-style spellings used by the program's code.
inline DWORD WaitForSingleObject(qova::Event& e, DWORD timeout_ms) { return e.Wait(timeout_ms); }
inline DWORD WaitForMultipleObjects(DWORD count, qova::Event* const* events, BOOL wait_all, DWORD timeout_ms) {
  return qova::WaitForEvents(events, count, wait_all != 0, timeout_ms);
}
inline void SetEvent(qova::Event& e) { e.Set(); }
inline void ResetEvent(qova::Event& e) { e.Reset(); }
