#pragma once
// The main window's worker threads: 20 numbered slots, each a thread with
// its own stop event. Stopping signals every slot first, then waits for
// each up to its time-out while the calling UI thread keeps answering the
// messages workers send it (a worker blocked in SendMessage to the window
// can finish). A worker that is still running then is logged and joined
// later in the background; none is ever killed.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Thread.h"

namespace qova::shell {

// The slots the program uses.
enum MainThreadSlot : int {
  MAIN_THREAD_DEVICE_GRAB = 0,
  MAIN_THREAD_LIGHT_SYNC = 8,
  MAIN_THREAD_SCREEN_PROGRESS = 18,
  MAIN_THREAD_SCREEN_UPLOAD = 19,
};

class WorkerSlots {
 public:
  static constexpr int kSlotCount = 20;
  using Body = std::function<void(Event& stop)>;

  WorkerSlots();
  ~WorkerSlots();  // stops whatever still runs
  WorkerSlots(const WorkerSlots&) = delete;
  WorkerSlots& operator=(const WorkerSlots&) = delete;

  // Starts a thread in a slot; false for a bad slot or one whose thread
  // still runs. A slot whose earlier thread has ended is reused.
  bool Start(int slot, Body body, std::string name = {});
  bool Running(int slot) const;
  // The slot's stop event (its thread's, or a quiet one while it has none).
  Event& StopEvent(int slot);

  // Stop events of every slot first, then a wait of up to timeout_ms per
  // running slot, serving sent messages. Returns the number of late
  // threads (handed to the background reaper).
  int StopAll(DWORD timeout_ms = 1000);

 private:
  struct Slot;
  std::array<std::unique_ptr<Slot>, kSlotCount> slots_;
};

}  // namespace qova::shell
