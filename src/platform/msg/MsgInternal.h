#pragma once
// Shared between the window registry, the queues and the bus; not for the
// rest of the program.
#include <poll.h>

#include <atomic>
#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/msg/Window.h"

namespace qova::msgdetail {

struct Queue;

struct WindowRecord {
  std::uintptr_t id = 0;
  DWORD tid = 0;                // owner thread (0 for a window of another process)
  std::weak_ptr<Queue> queue;   // the owner's queue
  std::wstring class_name;
  std::wstring title;
  HWND parent = nullptr;
  std::shared_ptr<WindowHandler> handler;
  LONG_PTR user_data = 0;
  bool bus_endpoint = false;
  bool destroying = false;
  std::string endpoint_id;  // this window's bus endpoint, when it has one
  std::string remote_id;    // a window of another process: its endpoint
  bool pinned = false;      // found by this program (FindWindowW): kept
  int peer_refs = 0;        // connections that named it as their sender
};

// Window classes and titles compare without regard to case, as on Windows.
inline bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
         });
}

inline HWND ToHwnd(std::uintptr_t id) { return reinterpret_cast<HWND>(id); }
inline std::uintptr_t FromHwnd(HWND h) { return reinterpret_cast<std::uintptr_t>(h); }

// --- window registry (Window.cpp); every call locks it briefly
std::shared_ptr<WindowRecord> FindRecord(HWND hwnd);
// Calls the window's handler (or DefWindowProcW) on the current thread.
LRESULT CallWindowHandler(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The class and title of a live local window; false when it is gone.
bool DescribeWindow(HWND hwnd, std::wstring* class_name, std::wstring* title);
// The handle standing for another process's endpoint (made on first use);
// kept for as long as the process runs.
HWND ProxyForEndpoint(const std::string& endpoint_id);
// The same for a sender id a peer named: it lives only while some
// connection holds it (ReleasePeerProxy), unless the program found that
// endpoint itself.
HWND AcquirePeerProxy(const std::string& endpoint_id);
void ReleasePeerProxy(HWND proxy);
// How many handles stand for other processes' endpoints (tests).
std::size_t ProxyCount();
// Forgets windows of a thread whose queue ends (no messages are sent).
void DropWindowsOfThread(DWORD tid);
// The window owning a local bus endpoint id, or null.
HWND WindowOfEndpoint(const std::string& endpoint_id);

// --- sent messages and tasks (MessageQueue.cpp)
struct SendRecord {
  enum State : int { kQueued, kRunning, kDone, kCancelled };
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::function<void()> task;  // set: run this instead of a message
  LRESULT result = 0;
  bool handled = false;  // false: the window or its thread was gone
  std::atomic<int> state{kQueued};
  std::shared_ptr<Queue> sender;  // woken when done (null for async sends)
  std::function<void(LRESULT result, bool handled)> on_done;  // async sends
};

// Queues `record` on the owner thread of its window (or on `target_tid` when
// the window is null). False when there is no such window or queue; the
// record is then not completed.
bool QueueSend(const std::shared_ptr<SendRecord>& record, DWORD target_tid = 0);

// The queue of a thread, or null when it has none.
std::shared_ptr<Queue> QueueOfThread(DWORD tid);

// Handles the messages sent to the calling thread now.
void ServeSentMessages();

// Removes the timers of a destroyed window from its owner's queue.
void DropTimersOf(HWND hwnd);

// Everything that may reach the calling thread while it waits: its queue's
// wake-up fd and its bus sockets.
void AppendIncomingPollFds(std::vector<pollfd>* fds);
// Handles what reached the calling thread (sent messages, bus frames) now,
// without waiting. `woken`: a poll of AppendIncomingPollFds's fds returned.
// `look_at_bus` false: the bus is served only where the last wait found it
// ready (no poll of its own).
void ServeIncoming(bool woken = false, bool look_at_bus = true);

// --- the bus (Bus.cpp)
namespace bus {
// Opens an endpoint for a top-level window of the calling thread, which then
// serves it; empty when the bus is unusable.
std::string OpenEndpoint(HWND hwnd, const std::wstring& class_name, const std::wstring& title);
void CloseEndpoint(const std::string& endpoint_id);
// The socket of one of this process's endpoints, or empty.
std::string SocketPathOf(const std::string& endpoint_id);
// The window's title changed (any thread).
void UpdateEndpoint(const std::string& endpoint_id, const std::wstring& class_name, const std::wstring& title);
// The calling thread's bus sockets, for its waits.
void AppendPollFds(std::vector<pollfd>* fds);
// What the last wait of the calling thread found ready among the fds
// AppendPollFds gave it (spares ServeReady a poll of its own).
void NoteReady(const pollfd* fds, std::size_t count);
// Accepts and handles what is ready on the calling thread's bus sockets;
// never waits. `look` false: only what the last wait found ready.
void ServeReady(bool look = true);
// A window of another process by class and/or title (empty = any).
HWND FindRemote(const std::wstring& class_name, const std::wstring& title);
bool IsRemoteAlive(const std::string& endpoint_id);
bool PostRemote(const std::string& endpoint_id, UINT msg, WPARAM wParam, LPARAM lParam);
// A send (or WM_COPYDATA) with a time-out; false when it was not answered.
bool SendRemote(const std::string& endpoint_id, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeout_ms,
                LRESULT* result);
// Every endpoint of the user except this process's own; returns false when
// some could not be reached.
bool BroadcastRemote(UINT msg, WPARAM wParam, LPARAM lParam, bool post, UINT timeout_ms);
}  // namespace bus

}  // namespace qova::msgdetail
