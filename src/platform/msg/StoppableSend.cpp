#include "platform/msg/StoppableSend.h"

#include "platform/msg/MessageQueue.h"
#include "platform/msg/MsgInternal.h"
#include "platform/msg/Window.h"

namespace qova {

bool SendMessageUnlessStopped(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, Event& stop, LRESULT* result) {
  using msgdetail::SendRecord;
  if (stop.IsSet() || !IsWindow(hwnd)) return false;
  if (!IsLocalWindow(hwnd) || GetWindowThread(hwnd) == GetCurrentThreadId()) {
    LRESULT r = SendMessageW(hwnd, msg, wParam, lParam);
    if (result) *result = r;
    return true;
  }
  auto done = std::make_shared<Event>(true, false);
  auto record = std::make_shared<SendRecord>();
  record->hwnd = hwnd;
  record->msg = msg;
  record->wParam = wParam;
  record->lParam = lParam;
  record->on_done = [done](LRESULT, bool) { done->Set(); };
  if (!msgdetail::QueueSend(record)) return false;
  Event* events[] = {done.get(), &stop};
  if (WaitForEvents(events, 2, false, INFINITE) != WAIT_OBJECT_0) {
    int expected = SendRecord::kQueued;
    if (record->state.compare_exchange_strong(expected, SendRecord::kCancelled)) return false;
    done->Wait(INFINITE);  // begun: the window's thread is in the handler now
  }
  if (!record->handled) return false;
  if (result) *result = record->result;
  return true;
}

}  // namespace qova
