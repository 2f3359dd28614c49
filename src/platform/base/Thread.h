#pragma once
// Worker threads with a stop event. No thread is ever killed: stopping one
// sets its stop event, runs its abort hook (to wake blocking I/O), waits up to
// the time-out, and a thread that is still running then is logged and joined
// later in the background. Whatever a thread uses must therefore be owned by
// the thread's function (shared_ptr captures), never freed under it.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/base/Event.h"

namespace qova {

class WorkerThread {
 public:
  using Body = std::function<void(Event& stop)>;

  WorkerThread() = default;
  ~WorkerThread();  // stops with a 1000 ms time-out
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Starts the thread; false when one is already running.
  bool Start(Body body, std::string name = {});
  // Called (on the stopping thread) after the stop event is set, to abort
  // blocking I/O the worker may sit in.
  void SetAbortHook(std::function<void()> hook) { abort_hook_ = std::move(hook); }

  // Signals stop, aborts, waits up to timeout_ms. True when the thread ended
  // in time (and was joined); false when it was late, was logged and handed
  // to the background reaper.
  bool Stop(DWORD timeout_ms = 1000);

  bool Running() const;
  // The stop event (shared with the thread), e.g. for waits on several events.
  Event& StopEvent() { return state_ ? state_->stop : idle_stop_; }
  // Waits up to timeout_ms for the thread to end by itself.
  bool WaitDone(DWORD timeout_ms);

  // Threads handed to the reaper that have not ended yet.
  static int LateThreadCount();
  // Blocks until every late thread has ended (tests, program exit).
  static void JoinLateThreads();
  // Times the reaper woke up (to join a late thread or look at a new one).
  static unsigned long ReaperWakeups();

 private:
  struct State {
    Event stop{true, false};
    Event done{true, false};
    std::atomic<bool> late{false};  // handed to the reaper
    std::string name;
  };
  std::shared_ptr<State> state_;
  std::thread thread_;
  std::function<void()> abort_hook_;
  Event idle_stop_{true, false};
};

}  // namespace qova
