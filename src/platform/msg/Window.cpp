#include "platform/msg/Window.h"

#include <unistd.h>

#include <algorithm>
#include <map>

#include "platform/base/DebugLog.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/MsgInternal.h"

namespace qova {
namespace msgdetail {
namespace {

// Handles are numbers from here up, in steps of 2: far from HWND_BROADCAST
// and never a real address.
constexpr std::uintptr_t kFirstHandle = 0x10010;

struct Registry {
  std::mutex mutex;
  std::map<std::uintptr_t, std::shared_ptr<WindowRecord>> windows;  // ordered = creation order
  std::map<std::string, std::uintptr_t> proxies;                    // remote endpoint -> handle
  std::map<std::string, std::uintptr_t> endpoints;                  // local endpoint -> handle
  std::uintptr_t next = kFirstHandle;

  static Registry& Get() {
    static Registry* r = new Registry();  // used from static initialisers and thread exits
    return *r;
  }
};

void RemoveRecord(const std::shared_ptr<WindowRecord>& rec) {
  std::string endpoint;
  {
    Registry& r = Registry::Get();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.windows.erase(rec->id);
    if (!rec->endpoint_id.empty()) r.endpoints.erase(rec->endpoint_id);
    endpoint = rec->endpoint_id;
  }
  if (!endpoint.empty()) bus::CloseEndpoint(endpoint);
}

}  // namespace

std::shared_ptr<WindowRecord> FindRecord(HWND hwnd) {
  Registry& r = Registry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.windows.find(FromHwnd(hwnd));
  return it == r.windows.end() ? nullptr : it->second;
}

LRESULT CallWindowHandler(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<WindowHandler> handler;
  {
    Registry& r = Registry::Get();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.windows.find(FromHwnd(hwnd));
    if (it == r.windows.end() || !it->second->remote_id.empty()) return 0;
    handler = it->second->handler;
  }
  // The handler is held by a shared_ptr, so replacing it from inside itself
  // does not pull it out from under the running call.
  if (handler && *handler) return (*handler)(hwnd, msg, wParam, lParam);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool DescribeWindow(HWND hwnd, std::wstring* class_name, std::wstring* title) {
  Registry& r = Registry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.windows.find(FromHwnd(hwnd));
  if (it == r.windows.end() || !it->second->remote_id.empty()) return false;
  *class_name = it->second->class_name;
  *title = it->second->title;
  return true;
}

namespace {
std::shared_ptr<WindowRecord> ProxyLocked(Registry& r, const std::string& endpoint_id) {
  auto it = r.proxies.find(endpoint_id);
  if (it != r.proxies.end()) {
    auto w = r.windows.find(it->second);
    if (w != r.windows.end()) return w->second;
  }
  auto rec = std::make_shared<WindowRecord>();
  rec->id = r.next;
  r.next += 2;
  rec->remote_id = endpoint_id;
  r.windows[rec->id] = rec;
  r.proxies[endpoint_id] = rec->id;
  return rec;
}
}  // namespace

HWND ProxyForEndpoint(const std::string& endpoint_id) {
  Registry& r = Registry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto rec = ProxyLocked(r, endpoint_id);
  rec->pinned = true;
  return ToHwnd(rec->id);
}

HWND AcquirePeerProxy(const std::string& endpoint_id) {
  Registry& r = Registry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto rec = ProxyLocked(r, endpoint_id);
  ++rec->peer_refs;
  return ToHwnd(rec->id);
}

void ReleasePeerProxy(HWND proxy) {
  Registry& r = Registry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.windows.find(FromHwnd(proxy));
  if (it == r.windows.end() || it->second->remote_id.empty()) return;
  WindowRecord& rec = *it->second;
  if (--rec.peer_refs > 0 || rec.pinned) return;
  r.proxies.erase(rec.remote_id);
  r.windows.erase(it);
}

std::size_t ProxyCount() {
  Registry& r = Registry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.proxies.size();
}

HWND WindowOfEndpoint(const std::string& endpoint_id) {
  Registry& r = Registry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.endpoints.find(endpoint_id);
  return it == r.endpoints.end() ? nullptr : ToHwnd(it->second);
}

void DropWindowsOfThread(DWORD tid) {
  std::vector<std::shared_ptr<WindowRecord>> dropped;
  {
    Registry& r = Registry::Get();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (auto& [id, rec] : r.windows)
      if (rec->tid == tid && rec->remote_id.empty()) dropped.push_back(rec);
  }
  for (auto& rec : dropped) {
    DebugOutputF("msg: window %#lx outlived its thread %u\n", static_cast<unsigned long>(rec->id), tid);
    RemoveRecord(rec);
  }
}

}  // namespace msgdetail

using namespace msgdetail;

HWND CreateWindowHandle(const WindowDesc& desc) {
  EnsureMessageQueue();
  auto rec = std::make_shared<WindowRecord>();
  rec->tid = GetCurrentThreadId();
  rec->class_name = desc.class_name;
  rec->title = desc.title;
  rec->parent = desc.parent;
  rec->handler = std::make_shared<WindowHandler>(desc.handler);
  const bool message_only = desc.parent == HWND_MESSAGE;
  rec->bus_endpoint = desc.bus_endpoint && !desc.parent && (!desc.class_name.empty() || !desc.title.empty());
  rec->queue = QueueOfThread(rec->tid);
  {
    Registry& r = Registry::Get();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (desc.parent && !message_only) {
      auto it = r.windows.find(FromHwnd(desc.parent));
      if (it == r.windows.end() || !it->second->remote_id.empty()) return nullptr;
    }
    rec->id = r.next;
    r.next += 2;
    r.windows[rec->id] = rec;
  }
  HWND hwnd = ToHwnd(rec->id);
  if (rec->bus_endpoint) {
    std::string endpoint = bus::OpenEndpoint(hwnd, rec->class_name, rec->title);
    if (!endpoint.empty()) {
      Registry& r = Registry::Get();
      std::lock_guard<std::mutex> lock(r.mutex);
      rec->endpoint_id = endpoint;
      r.endpoints[endpoint] = rec->id;
    }
  }
  return hwnd;
}

WindowHandler SetWindowHandler(HWND hwnd, WindowHandler handler) {
  Registry& r = Registry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.windows.find(FromHwnd(hwnd));
  if (it == r.windows.end() || !it->second->remote_id.empty()) return {};
  WindowHandler old = it->second->handler ? *it->second->handler : WindowHandler{};
  it->second->handler = std::make_shared<WindowHandler>(std::move(handler));
  return old;
}

DWORD GetWindowThread(HWND hwnd) {
  auto rec = FindRecord(hwnd);
  return rec && rec->remote_id.empty() ? rec->tid : 0;
}

bool IsLocalWindow(HWND hwnd) {
  auto rec = FindRecord(hwnd);
  return rec && rec->remote_id.empty();
}

std::vector<HWND> LocalTopLevelWindows() {
  std::vector<HWND> out;
  Registry& r = Registry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto& [id, rec] : r.windows)
    if (rec->remote_id.empty() && !rec->parent && !rec->destroying) out.push_back(ToHwnd(id));
  return out;
}

std::string RemoteEndpointOf(HWND hwnd) {
  auto rec = FindRecord(hwnd);
  return rec ? rec->remote_id : std::string();
}

}  // namespace qova

using namespace qova;
using namespace qova::msgdetail;

BOOL IsWindow(HWND hwnd) {
  auto rec = FindRecord(hwnd);
  if (!rec) return FALSE;
  if (!rec->remote_id.empty()) return bus::IsRemoteAlive(rec->remote_id) ? TRUE : FALSE;
  return TRUE;
}

BOOL DestroyWindow(HWND hwnd) {
  auto rec = FindRecord(hwnd);
  if (!rec || !rec->remote_id.empty()) return FALSE;
  if (rec->tid != GetCurrentThreadId()) {
    BOOL ok = FALSE;
    if (!InvokeOnWindowThread(hwnd, [&] { ok = DestroyWindow(hwnd); })) return FALSE;
    return ok;
  }
  {
    Registry& r = Registry::Get();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (rec->destroying) return FALSE;
    rec->destroying = true;
  }
  CallWindowHandler(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    Registry& r = Registry::Get();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (auto& [id, child] : r.windows)
      if (child->parent == hwnd) children.push_back(ToHwnd(id));
  }
  for (HWND child : children) DestroyWindow(child);
  CallWindowHandler(hwnd, WM_NCDESTROY, 0, 0);
  DropTimersOf(hwnd);
  RemoveRecord(rec);
  return TRUE;
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETTEXT:
      return TRUE;  // SetWindowTextW stored the text already
    default:
      return 0;
  }
}

HWND FindWindowW(LPCWSTR class_name, LPCWSTR title) {
  std::wstring cls = class_name ? class_name : L"";
  std::wstring ttl = title ? title : L"";
  {
    Registry& r = Registry::Get();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (auto& [id, rec] : r.windows) {
      if (!rec->remote_id.empty() || rec->parent || rec->destroying) continue;
      if (!cls.empty() && !EqualNoCase(cls, rec->class_name)) continue;
      if (!ttl.empty() && !EqualNoCase(ttl, rec->title)) continue;
      return ToHwnd(id);
    }
  }
  return bus::FindRemote(cls, ttl);
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  std::string endpoint;
  std::wstring cls, title = text ? text : L"";
  {
    Registry& r = Registry::Get();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.windows.find(FromHwnd(hwnd));
    if (it == r.windows.end() || !it->second->remote_id.empty()) return FALSE;
    it->second->title = title;
    endpoint = it->second->endpoint_id;
    cls = it->second->class_name;
  }
  if (!endpoint.empty()) bus::UpdateEndpoint(endpoint, cls, title);
  // The toolkit hears of it (its real window's title) through WM_SETTEXT.
  SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L""));
  return TRUE;
}

namespace {
int CopyOut(const std::wstring& s, wchar_t* buffer, int max_count) {
  if (!buffer || max_count <= 0) return 0;
  int n = std::min<int>(static_cast<int>(s.size()), max_count - 1);
  std::copy(s.begin(), s.begin() + n, buffer);
  buffer[n] = L'\0';
  return n;
}
}  // namespace

int GetWindowTextW(HWND hwnd, wchar_t* buffer, int max_count) {
  std::wstring cls, title;
  if (!DescribeWindow(hwnd, &cls, &title)) return CopyOut(L"", buffer, max_count);
  return CopyOut(title, buffer, max_count);
}

int GetClassNameW(HWND hwnd, wchar_t* buffer, int max_count) {
  std::wstring cls, title;
  if (!DescribeWindow(hwnd, &cls, &title)) return CopyOut(L"", buffer, max_count);
  return CopyOut(cls, buffer, max_count);
}

HWND GetParent(HWND hwnd) {
  auto rec = FindRecord(hwnd);
  return rec ? rec->parent : nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id) {
  auto rec = FindRecord(hwnd);
  bool local = rec && rec->remote_id.empty();
  if (process_id) *process_id = local ? static_cast<DWORD>(getpid()) : 0;
  return local ? rec->tid : 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  if (index != GWLP_USERDATA) return 0;
  Registry& r = Registry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.windows.find(FromHwnd(hwnd));
  if (it == r.windows.end()) return 0;
  LONG_PTR old = it->second->user_data;
  it->second->user_data = value;
  return old;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  if (index != GWLP_USERDATA) return 0;
  Registry& r = Registry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.windows.find(FromHwnd(hwnd));
  return it == r.windows.end() ? 0 : it->second->user_data;
}
