#include "shell/WorkerSlots.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/base/DebugLog.h"
#include "platform/msg/MessageQueue.h"

namespace qova::shell {

// Each thread says it has ended on an eventfd of its own, so the UI thread
// can wait for it in the same poll that serves sent messages. The fd is
// shared with the thread, which may outlive the slot.
struct WorkerSlots::Slot {
  struct DoneFd {
    int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ~DoneFd() {
      if (fd >= 0) ::close(fd);
    }
  };
  WorkerThread thread;
  std::shared_ptr<DoneFd> done;
};

WorkerSlots::WorkerSlots() {
  for (auto& s : slots_) s = std::make_unique<Slot>();
}

WorkerSlots::~WorkerSlots() { StopAll(); }

bool WorkerSlots::Start(int slot, Body body, std::string name) {
  if (slot < 0 || slot >= kSlotCount || !body) return false;
  Slot& s = *slots_[slot];
  if (s.thread.Running()) return false;
  auto done = std::make_shared<Slot::DoneFd>();
  if (done->fd < 0) return false;
  bool started = s.thread.Start(
      [done, body = std::move(body)](Event& stop) {
        body(stop);
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(done->fd, &one, sizeof one);
      },
      std::move(name));
  if (started) s.done = std::move(done);
  return started;
}

bool WorkerSlots::Running(int slot) const {
  return slot >= 0 && slot < kSlotCount && slots_[slot]->thread.Running();
}

Event& WorkerSlots::StopEvent(int slot) {
  if (slot < 0 || slot >= kSlotCount) slot = 0;
  return slots_[slot]->thread.StopEvent();
}

int WorkerSlots::StopAll(DWORD timeout_ms) {
  for (auto& s : slots_) s->thread.StopEvent().Set();
  int late = 0;
  for (int i = 0; i < kSlotCount; ++i) {
    Slot& s = *slots_[i];
    DWORD r = WAIT_TIMEOUT;
    if (s.thread.Running() && s.done) {
      r = WaitServingSends(s.done->fd, timeout_ms);
      DebugOutput(r == WAIT_OBJECT_0 ? L"所有对象处于激发状态\n" : L"所有对象处于非激发状态，超时\n");
    }
    // Joins an ended thread; hands a late one to the reaper (logged there).
    // A body that has returned is still leaving its thread: that is not late.
    if (!s.thread.Stop(r == WAIT_OBJECT_0 ? timeout_ms : 0)) ++late;
    s.done.reset();
  }
  return late;
}

}  // namespace qova::shell
