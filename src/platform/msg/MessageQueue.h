#pragma once
// Per-thread message queues, the message loop, cross-thread sends, timers
// and "run this on the UI thread".
//
// Every thread that uses a queue call gets its queue on first use. A UI
// thread runs the loop:
//
//   MSG msg;
//   while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
//     TranslateMessage(&msg);
//     DispatchMessageW(&msg);
//   }
//   // msg.wParam is the exit code given to PostQuitMessage
//
// (qova::RunMessageLoop() is that loop.) Order of retrieval, as on Windows:
// messages sent from other threads are handled inside GetMessageW /
// PeekMessageW (they are never returned), then posted messages and posted
// tasks in order, then WM_QUIT once the posted messages are drained, then
// the ready external sources (below), then due timers (WM_TIMER is made at
// retrieval, so a killed timer never delivers and a timer armed twice fires
// once).
//
// SendMessageW to a window of the calling thread calls its handler directly;
// to a window of another thread it queues the call there and waits, and
// while it waits it handles messages sent to its own thread, so an owner
// that sends back to the waiting thread does not deadlock. To a window of
// another process it goes over the bus (Bus.h).
//
// The toolkit's display connection joins the wait as an external source:
//
//   qova::AddQueueSource(ConnectionNumber(display),
//                        [] { return XPending(display) > 0; },   // already buffered?
//                        [] { /* XNextEvent ... dispatch */ });
//
// GetMessageW then also wakes when the fd is readable (or events are already
// buffered) and calls the dispatch function on the UI thread. A loop of its
// own can wait with qova::WaitForQueue(fd, timeout) instead.
//
// Timers: periods are rounded up to the 15.625 ms system tick (and raised to
// USER_TIMER_MINIMUM first) and follow the injected clock (platform/base/
// Tick.h), so tests drive them with ScopedManualClock. SetTimer and KillTimer
// may be called from any thread; the timer belongs to the window's owner.
#include <functional>

#include "platform/msg/WinMsg.h"

namespace qova {

// The caller's queue, made on first use (a thread that only posts needs
// none, but may call this to be reachable by PostThreadMessageW).
void EnsureMessageQueue();

// The standard loop: GetMessage / Translate / Dispatch until WM_QUIT;
// returns the quit code.
int RunMessageLoop();
// Handles everything that is ready now (sent messages, posted messages,
// tasks, due timers, ready sources) without waiting; returns the number of
// messages dispatched. Stops at WM_QUIT, which stays queued.
int PumpMessages();
// When the calling thread's loop would next wake for its timers (injected
// clock, microseconds): 0 when one is due now, UINT64_MAX with none armed.
std::uint64_t NextTimerWakeUs();

// Runs `task` on the thread that owns `hwnd`, in order with the messages
// posted to it. Callable from any thread; false when the window is gone.
bool PostTask(HWND hwnd, std::function<void()> task);
// The same for a thread by id (false when it has no queue).
bool PostThreadTask(DWORD thread_id, std::function<void()> task);
// Runs `task` on the owner thread of `hwnd` and waits for it (directly on
// that thread). False when the window is gone or its thread ended first.
bool InvokeOnWindowThread(HWND hwnd, const std::function<void()>& task);

// An external event source of the calling thread's queue (see above).
// `pending` may be empty. Replaces a source with the same fd.
void AddQueueSource(int fd, std::function<bool()> pending, std::function<void()> dispatch);
void RemoveQueueSource(int fd);

// Waits until the caller's queue has input (sent or posted messages, tasks,
// quit, a due timer) or `fd` (>= 0) is readable, or the time-out passes.
// Returns WAIT_OBJECT_0 for queue input, WAIT_OBJECT_0 + 1 for the fd,
// WAIT_TIMEOUT. Sent messages that arrive meanwhile are handled.
DWORD WaitForQueue(int fd, DWORD timeout_ms);

// Waits until `fd` is readable or the time-out passes, handling only the
// messages sent to this thread meanwhile (posted ones stay queued): how a
// UI thread waits for a worker that may be sending to it. Returns
// WAIT_OBJECT_0 for the fd, WAIT_TIMEOUT.
DWORD WaitServingSends(int fd, DWORD timeout_ms);

// Posted messages waiting in a thread's queue (tests, diagnostics).
std::size_t PostedMessageCount(DWORD thread_id);

// Windows caps a queue at this many posted messages; PostMessageW fails
// beyond it.
inline constexpr std::size_t kMaxPostedMessages = 10000;

}  // namespace qova

DWORD GetCurrentThreadId();

// > 0 for a message, 0 for WM_QUIT, -1 for a bad window filter.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max);
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
BOOL WaitMessage();

// Queues a message for the window's owner thread. A null hwnd posts to the
// calling thread; HWND_BROADCAST posts to every top-level window of this
// process and of the bus. WM_COPYDATA cannot be posted (FALSE).
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD thread_id, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exit_code);
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Returns non-zero when the message was handled in time; *result (may be
// null) gets the handler's result. A time-out returns 0 (the message is
// withdrawn when it has not started; a handler already running finishes
// unobserved).
LRESULT SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout_ms,
                            ULONG_PTR* result);
// BSF_POSTMESSAGE posts; otherwise each window is sent the message with a
// time-out. Returns 1 when sent to every window, 0 on a failure of some.
long BroadcastSystemMessageW(DWORD flags, DWORD* recipients, UINT msg, WPARAM wParam, LPARAM lParam);

// A window timer: WM_TIMER(wParam = id, lParam = proc) on the owner thread.
// Re-arming an id restarts it. hwnd null: a thread timer of the calling
// thread with a fresh id (returned). Returns 0 on failure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
// A timer that may fire up to `tolerance_ms` late, so that it shares the
// thread's wake-up with a timer due meanwhile (it fires with any wake-up of
// its thread once due, and at the latest its due time plus the tolerance).
UINT_PTR SetCoalescableTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc, ULONG tolerance_ms);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

inline BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max) {
  return GetMessageW(msg, hwnd, filter_min, filter_max);
}
inline BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
  return PeekMessageW(msg, hwnd, filter_min, filter_max, remove);
}
inline LRESULT DispatchMessage(const MSG* msg) { return DispatchMessageW(msg); }
inline BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostMessageW(hwnd, msg, wParam, lParam);
}
inline BOOL PostThreadMessage(DWORD thread_id, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostThreadMessageW(thread_id, msg, wParam, lParam);
}
inline LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(hwnd, msg, wParam, lParam);
}
inline LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout_ms,
                                  ULONG_PTR* result) {
  return SendMessageTimeoutW(hwnd, msg, wParam, lParam, flags, timeout_ms, result);
}
