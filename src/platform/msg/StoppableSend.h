#pragma once
// SendMessageW for a worker that must stay stoppable while it waits for the
// UI thread: the wait also ends when the worker's stop event is set. A
// message the window's thread has not begun by then is withdrawn; one it is
// handling is waited for (that thread is busy with it, so it ends).
//
//   if (!qova::SendMessageUnlessStopped(MainWindowHandle, WM_DEVICE_ARRIVED, slot, 0, stop)) return;
//
// The caller's own queue is not served while it waits, so this is for
// threads that own no window. A window of the calling thread is called
// directly and one of another process goes over the bus as SendMessageW
// does.
#include "platform/base/Event.h"
#include "platform/msg/WinMsg.h"

namespace qova {

// True when the window handled the message (its result in *result); false
// when the window is gone or the stop came first.
bool SendMessageUnlessStopped(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, Event& stop,
                              LRESULT* result = nullptr);

}  // namespace qova
