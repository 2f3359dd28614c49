#pragma once
// Window handles and the registry of live windows.
//
// A window here is a handle, the thread that owns it, a class name, a title,
// a parent and the handler its messages go to. The toolkit pairs each with
// its real (X11 or offscreen) window; this layer only routes messages.
//
//   HWND hwnd = qova::CreateWindowHandle({.class_name = L"MyClass",
//                                         .title = L"My title",
//                                         .handler = [this](HWND h, UINT m, WPARAM w, LPARAM l) {
//                                           return HandleMessage(h, m, w, l);
//                                         }});
//   ...
//   DestroyWindow(hwnd);   // WM_DESTROY, children, WM_NCDESTROY, then gone
//
// CreateWindowHandle sends nothing: the toolkit sends WM_CREATE itself once
// its window exists. The handler always runs on the owner thread (the thread
// that created the handle): messages from other threads are marshalled (see
// MessageQueue.h). An unhandled message should go to DefWindowProcW, which
// turns WM_CLOSE into DestroyWindow.
//
// A top-level window (no parent) with a class name or title also gets an
// endpoint on the cross-process bus, so other programs of the user can find
// it with FindWindowW and send it registered messages and WM_COPYDATA (see
// Bus.h). FindWindowW looks in this process first, then on the bus; a window
// found in another process comes back as a handle that the same calls
// (PostMessageW, SendMessageW, SendMessageTimeoutW, IsWindow) work on.
#include <functional>
#include <string>
#include <vector>

#include "platform/msg/WinMsg.h"

namespace qova {

// The handler of a window's messages.
using WindowHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

struct WindowDesc {
  std::wstring class_name{};
  std::wstring title{};
  // null: a top-level window; HWND_MESSAGE: a message-only window (never
  // found, never broadcast to, no bus endpoint).
  HWND parent = nullptr;
  WindowHandler handler{};  // may be empty: every message then goes to DefWindowProcW
  // Whether a top-level window with a class or title is reachable from other
  // processes (menus, tool tips and other popups pass false).
  bool bus_endpoint = true;
};

// Creates a window owned by the calling thread. Returns null only when the
// parent is not a live window of this process.
HWND CreateWindowHandle(const WindowDesc& desc);

// Replaces the handler (subclassing); returns the previous one.
WindowHandler SetWindowHandler(HWND hwnd, WindowHandler handler);

// The thread that owns a window of this process (0 for none or a window of
// another process).
DWORD GetWindowThread(HWND hwnd);

// Whether a handle names a window of this process (false for a window
// found in another process).
bool IsLocalWindow(HWND hwnd);

// The live top-level windows of this process, in creation order.
std::vector<HWND> LocalTopLevelWindows();

// A window of another process: its bus endpoint id, or empty.
std::string RemoteEndpointOf(HWND hwnd);

}  // namespace qova

// Windows-style calls.
BOOL IsWindow(HWND hwnd);
// Must be called on the owner thread; from another thread it is marshalled
// there (and waits). Returns FALSE for a dead handle or a window of another
// process.
BOOL DestroyWindow(HWND hwnd);
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Top-level windows only, by class and/or title (a null or empty string
// matches any); this process first, then the bus.
HWND FindWindowW(LPCWSTR class_name, LPCWSTR title);
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
// Copies up to max_count - 1 characters and a terminating zero; returns the
// characters copied.
int GetWindowTextW(HWND hwnd, wchar_t* buffer, int max_count);
int GetClassNameW(HWND hwnd, wchar_t* buffer, int max_count);
HWND GetParent(HWND hwnd);
// The owner thread; *process_id gets this process's id for a local window.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id);

// One pointer-sized value per window for the toolkit's own use.
inline constexpr int GWLP_USERDATA = -21;
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);

inline HWND FindWindow(LPCWSTR class_name, LPCWSTR title) { return FindWindowW(class_name, title); }
inline LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}
