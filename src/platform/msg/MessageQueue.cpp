#include "platform/msg/MessageQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_map>

#include "platform/base/DebugLog.h"
#include "platform/base/Tick.h"
#include "platform/msg/MsgInternal.h"

namespace qova::msgdetail {

struct QueueItem {
  MSG msg;
  std::function<void()> task;  // set: a posted task instead of a message
};

struct TimerEntry {
  HWND hwnd = nullptr;  // null: a thread timer
  UINT_PTR id = 0;
  std::uint64_t period_us = 0;
  std::uint64_t due_us = 0;
  TIMERPROC proc = nullptr;
  std::uint64_t seq = 0;  // arming order, for timers due at the same time
  std::uint64_t tolerance_us = 0;  // how late it may fire to share a wake-up
};

struct SourceEntry {
  int fd = -1;
  std::function<bool()> pending;
  std::function<void()> dispatch;
};

struct Queue {
  explicit Queue(DWORD thread_id) : tid(thread_id), wake_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Queue() {
    if (wake_fd >= 0) close(wake_fd);
  }
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;

  // The flag spares the system calls when nobody needs waking.
  void Wake() {
    if (wake_pending.exchange(true, std::memory_order_acq_rel)) return;
    std::uint64_t one = 1;
    ssize_t n = write(wake_fd, &one, sizeof one);
    (void)n;  // a full counter is still a wake-up
  }
  // `woken`: a poll saw the fd readable, so it is read whatever the flag
  // says (a wake-up written after an earlier Drain cleared it).
  void Drain(bool woken = false) {
    if (!wake_pending.exchange(false, std::memory_order_acq_rel) && !woken) return;
    std::uint64_t v;
    ssize_t n = read(wake_fd, &v, sizeof v);
    (void)n;
  }

  const DWORD tid;
  const int wake_fd;
  std::atomic<bool> wake_pending{false};
  std::mutex mutex;
  std::deque<QueueItem> posted;
  std::deque<std::shared_ptr<SendRecord>> sent;
  std::vector<TimerEntry> timers;
  std::uint64_t timer_seq = 0;
  UINT_PTR next_thread_timer = 1;
  bool quit = false;
  int quit_code = 0;
  bool dead = false;
  std::vector<std::shared_ptr<SourceEntry>> sources;  // owner thread only
  // What the last wait's poll found (owner thread only): the sources whose
  // fds were ready, and when it returned.
  std::vector<int> ready_sources;
  std::chrono::steady_clock::time_point polled_at{};
};

// How long the last poll's findings stand in for a new look at the
// sources and the bus, so a burst of messages (the timers of one tick)
// costs one poll, not three system calls a message.
constexpr auto kPollFindingsLast = std::chrono::milliseconds(2);

namespace {

constexpr auto kReplySpin = std::chrono::microseconds(30);

struct QueueTable {
  std::mutex mutex;
  std::unordered_map<DWORD, std::weak_ptr<Queue>> queues;
  static QueueTable& Get() {
    static QueueTable* t = new QueueTable();  // outlives every thread's queue
    return *t;
  }
};

void Complete(const std::shared_ptr<SendRecord>& r, LRESULT result, bool handled) {
  r->result = result;
  r->handled = handled;
  auto on_done = std::move(r->on_done);
  r->state.store(SendRecord::kDone, std::memory_order_release);
  if (r->sender) r->sender->Wake();
  if (on_done) on_done(result, handled);
}

void ShutdownQueue(const std::shared_ptr<Queue>& q) {
  DropWindowsOfThread(q->tid);
  std::deque<std::shared_ptr<SendRecord>> sent;
  {
    std::lock_guard<std::mutex> lock(q->mutex);
    q->dead = true;
    sent.swap(q->sent);
    q->posted.clear();
    q->timers.clear();
  }
  {
    QueueTable& t = QueueTable::Get();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.queues.find(q->tid);
    if (it != t.queues.end() && it->second.lock() == q) t.queues.erase(it);
  }
  // Whoever waits on a message to this thread gets 0 now.
  for (auto& r : sent) {
    int expected = SendRecord::kQueued;
    if (r->state.compare_exchange_strong(expected, SendRecord::kRunning)) Complete(r, 0, false);
  }
}

struct QueueHolder {
  std::shared_ptr<Queue> queue;
  ~QueueHolder() {
    if (queue) ShutdownQueue(queue);
  }
};

thread_local QueueHolder t_holder;

Queue& CurrentQueue() {
  if (!t_holder.queue) {
    auto q = std::make_shared<Queue>(GetCurrentThreadId());
    QueueTable& t = QueueTable::Get();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.queues[q->tid] = q;
    t_holder.queue = q;
  }
  return *t_holder.queue;
}

std::shared_ptr<Queue> CurrentQueuePtr() {
  CurrentQueue();
  return t_holder.queue;
}

// Poll time-out for a wait until `until_us` on the program clock. A manual
// clock does not wake anyone, so such waits look again every millisecond.
int PollTimeoutMs(std::uint64_t until_us) {
  if (until_us == UINT64_MAX) return -1;
  Clock& clock = GetClock();
  std::uint64_t now = clock.NowUs();
  if (now >= until_us) return 0;
  if (clock.IsManual()) return 1;
  std::uint64_t ms = (until_us - now + 999) / 1000;
  return static_cast<int>(std::min<std::uint64_t>(ms, 60'000));
}

bool Matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
  if (filter && m.hwnd != filter) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

bool RangeHas(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

bool IsLiveLocalOf(HWND hwnd, DWORD tid) {
  auto rec = FindRecord(hwnd);
  return rec && rec->remote_id.empty() && rec->tid == tid;
}

// How RunReadySources finds a ready source: by asking each (`pending`,
// for what a library read ahead) and polling the fds; by asking only (the
// wait's own poll looks at the fds); or from the last wait's findings.
enum class Look { kFull, kPendingOnly, kFindings };

// Runs the sources that are ready; true when any ran.
bool RunReadySources(Queue& q, Look look = Look::kFull) {
  std::vector<int> found;
  found.swap(q.ready_sources);
  if (q.sources.empty()) return false;
  auto sources = q.sources;  // a dispatch may add or remove sources
  bool ran = false;
  if (look == Look::kFindings) {
    for (auto& s : sources) {
      if (std::find(found.begin(), found.end(), s->fd) == found.end()) continue;
      s->dispatch();
      ran = true;
    }
    return ran;
  }
  for (auto& s : sources) {
    if (s->pending && s->pending()) {
      s->dispatch();
      ran = true;
    }
  }
  if (ran || look == Look::kPendingOnly) return ran;
  std::vector<pollfd> fds;
  for (auto& s : sources) fds.push_back({s->fd, POLLIN, 0});
  if (poll(fds.data(), fds.size(), 0) <= 0) return false;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
      sources[i]->dispatch();
      ran = true;
    }
  }
  return ran;
}

// Blocks until the queue is woken, a source or `extra_fd` is readable, or
// `until_us` passes. Returns true when extra_fd is readable.
bool BlockOnQueue(Queue& q, std::uint64_t until_us, int extra_fd) {
  std::vector<pollfd> fds;
  fds.push_back({q.wake_fd, POLLIN, 0});
  for (auto& s : q.sources) fds.push_back({s->fd, POLLIN, 0});
  std::size_t bus_first = fds.size();
  bus::AppendPollFds(&fds);
  std::size_t bus_end = fds.size();
  if (extra_fd >= 0) fds.push_back({extra_fd, POLLIN, 0});
  int n = poll(fds.data(), fds.size(), PollTimeoutMs(until_us));
  q.polled_at = std::chrono::steady_clock::now();
  q.ready_sources.clear();
  for (std::size_t i = 1; n > 0 && i < bus_first; ++i)
    if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) q.ready_sources.push_back(fds[i].fd);
  if (n > 0 && fds[0].revents) q.Drain(true);
  if (n > 0) bus::NoteReady(fds.data() + bus_first, bus_end - bus_first);
  return n > 0 && extra_fd >= 0 && (fds.back().revents & (POLLIN | POLLHUP | POLLERR));
}

std::uint64_t TimerPeriodUs(UINT ms) { return RoundUpToTickUs(std::max<UINT>(ms, USER_TIMER_MINIMUM)); }

// Finds the next due timer for the filter; fills *next_due with the earliest
// future due time otherwise.
TimerEntry* DueTimer(Queue& q, HWND filter, UINT lo, UINT hi, std::uint64_t now, std::uint64_t* next_due) {
  *next_due = UINT64_MAX;
  if (!RangeHas(WM_TIMER, lo, hi)) return nullptr;
  TimerEntry* best = nullptr;
  for (auto& t : q.timers) {
    if (filter && t.hwnd != filter) continue;
    if (t.due_us <= now) {
      if (!best || t.due_us < best->due_us || (t.due_us == best->due_us && t.seq < best->seq)) best = &t;
    } else {
      // A timer that may be late waits for one due meanwhile.
      *next_due = std::min(*next_due, t.due_us + t.tolerance_us);
    }
  }
  return best;
}

enum class Got { kNone, kMessage, kQuit };

// The heart of GetMessageW / PeekMessageW.
Got Retrieve(MSG* out, HWND filter, UINT lo, UINT hi, bool remove, bool wait) {
  Queue& q = CurrentQueue();
  for (;;) {
    // Right after a wait, its poll tells what is ready among the sources and
    // the bus; only later are they looked at again.
    const bool fresh = std::chrono::steady_clock::now() - q.polled_at < kPollFindingsLast;
    ServeIncoming(false, !fresh);
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(q.mutex);
      for (auto it = q.posted.begin(); it != q.posted.end();) {
        if (it->task) {
          task = std::move(it->task);
          q.posted.erase(it);
          break;
        }
        if (!Matches(it->msg, filter, lo, hi)) {
          ++it;
          continue;
        }
        if (it->msg.hwnd && !IsLiveLocalOf(it->msg.hwnd, q.tid)) {
          it = q.posted.erase(it);  // its window is gone
          continue;
        }
        *out = it->msg;
        if (remove) q.posted.erase(it);
        return Got::kMessage;
      }
      if (!task && q.quit && RangeHas(WM_QUIT, lo, hi)) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0, GetTickCount()};
        if (remove) q.quit = false;
        return Got::kQuit;
      }
    }
    if (task) {
      task();
      continue;
    }
    if (RunReadySources(q, fresh ? Look::kFindings : Look::kFull)) continue;
    std::uint64_t next_due;
    {
      std::lock_guard<std::mutex> lock(q.mutex);
      std::uint64_t now = GetClock().NowUs();
      if (TimerEntry* t = DueTimer(q, filter, lo, hi, now, &next_due)) {
        *out = MSG{t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc), GetTickCount()};
        if (remove) t->due_us = now + t->period_us;
        return Got::kMessage;
      }
    }
    if (!wait) return Got::kNone;
    // What a handler read ahead of us (a display connection's queue) is not
    // seen by the poll.
    if (fresh && RunReadySources(q, Look::kPendingOnly)) continue;
    BlockOnQueue(q, next_due, -1);
  }
}

bool PostToQueue(const std::shared_ptr<Queue>& q, QueueItem item) {
  {
    std::lock_guard<std::mutex> lock(q->mutex);
    if (q->dead) return false;
    if (q->posted.size() >= kMaxPostedMessages) {
      DebugOutputF("msg: queue of thread %u is full, message %#x dropped\n", q->tid, item.msg.message);
      return false;
    }
    q->posted.push_back(std::move(item));
  }
  q->Wake();
  return true;
}

std::shared_ptr<Queue> OwnerQueue(HWND hwnd) {
  auto rec = FindRecord(hwnd);
  if (!rec || !rec->remote_id.empty()) return nullptr;
  return rec->queue.lock();
}

// Waits for a record sent to another thread, handling messages sent to this
// thread meanwhile. False on time-out (the record is withdrawn when it has
// not started).
bool WaitForRecord(const std::shared_ptr<SendRecord>& r, std::uint64_t deadline_us) {
  Queue& me = CurrentQueue();
  // Most handlers answer within microseconds: look for the answer a little
  // before going to sleep on it.
  auto spin_end = std::chrono::steady_clock::now() + kReplySpin;
  while (std::chrono::steady_clock::now() < spin_end) {
    if (r->state.load(std::memory_order_acquire) == SendRecord::kDone) return true;
    std::this_thread::yield();
  }
  for (;;) {
    ServeIncoming();
    if (r->state.load(std::memory_order_acquire) == SendRecord::kDone) return true;
    if (deadline_us != UINT64_MAX && GetClock().NowUs() >= deadline_us) {
      int expected = SendRecord::kQueued;
      r->state.compare_exchange_strong(expected, SendRecord::kCancelled);
      return r->state.load(std::memory_order_acquire) == SendRecord::kDone;
    }
    BlockOnQueue(me, deadline_us, -1);
  }
}

// A message to a local window of another thread; false when not handled.

bool SendCrossThread(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, std::uint64_t deadline_us,
                     LRESULT* result) {
  auto r = std::make_shared<SendRecord>();
  r->hwnd = hwnd;
  r->msg = msg;
  r->wParam = wParam;
  r->lParam = lParam;
  r->sender = CurrentQueuePtr();
  if (!QueueSend(r)) return false;
  if (!WaitForRecord(r, deadline_us) || !r->handled) return false;
  if (result) *result = r->result;
  return true;
}

// Sends to one window wherever it lives; false when not handled in time.
bool SendAny(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeout_ms, LRESULT* result) {
  auto rec = FindRecord(hwnd);
  if (!rec) return false;
  if (!rec->remote_id.empty()) return bus::SendRemote(rec->remote_id, msg, wParam, lParam, timeout_ms, result);
  if (rec->tid == GetCurrentThreadId()) {
    LRESULT r = CallWindowHandler(hwnd, msg, wParam, lParam);
    if (result) *result = r;
    return true;
  }
  return SendCrossThread(hwnd, msg, wParam, lParam, DeadlineAfterMs(timeout_ms), result);
}

// A cross-process send without a time-out of its own still ends: a peer
// that hangs must not hang this program.
constexpr UINT kRemoteSendLimitMs = 5000;
constexpr UINT kBroadcastSendTimeoutMs = 1000;

}  // namespace

std::shared_ptr<Queue> QueueOfThread(DWORD tid) {
  QueueTable& t = QueueTable::Get();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.queues.find(tid);
  return it == t.queues.end() ? nullptr : it->second.lock();
}

void AppendIncomingPollFds(std::vector<pollfd>* fds) {
  fds->push_back({CurrentQueue().wake_fd, POLLIN, 0});
  bus::AppendPollFds(fds);
}

void ServeIncoming(bool woken, bool look_at_bus) {
  CurrentQueue().Drain(woken);
  ServeSentMessages();
  bus::ServeReady(look_at_bus);
}

void ServeSentMessages() {
  Queue& q = CurrentQueue();
  for (;;) {
    std::shared_ptr<SendRecord> r;
    {
      std::lock_guard<std::mutex> lock(q.mutex);
      if (q.sent.empty()) return;
      r = std::move(q.sent.front());
      q.sent.pop_front();
    }
    int expected = SendRecord::kQueued;
    if (!r->state.compare_exchange_strong(expected, SendRecord::kRunning)) continue;  // withdrawn
    if (r->task) {
      r->task();
      Complete(r, 0, true);
    } else if (IsLiveLocalOf(r->hwnd, q.tid)) {
      Complete(r, CallWindowHandler(r->hwnd, r->msg, r->wParam, r->lParam), true);
    } else {
      Complete(r, 0, false);
    }
  }
}

bool QueueSend(const std::shared_ptr<SendRecord>& record, DWORD target_tid) {
  std::shared_ptr<Queue> q = record->hwnd ? OwnerQueue(record->hwnd) : QueueOfThread(target_tid);
  if (!q) return false;
  {
    std::lock_guard<std::mutex> lock(q->mutex);
    if (q->dead) return false;
    q->sent.push_back(record);
  }
  q->Wake();
  return true;
}

void DropTimersOf(HWND hwnd) {
  auto q = OwnerQueue(hwnd);
  if (!q) return;
  std::lock_guard<std::mutex> lock(q->mutex);
  std::erase_if(q->timers, [&](const TimerEntry& t) { return t.hwnd == hwnd; });
}

}  // namespace qova::msgdetail

namespace qova {

using namespace msgdetail;

void EnsureMessageQueue() { CurrentQueue(); }

int RunMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

std::uint64_t NextTimerWakeUs() {
  Queue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  std::uint64_t next = UINT64_MAX;
  if (DueTimer(q, nullptr, 0, 0, GetClock().NowUs(), &next)) return 0;
  return next;
}

int PumpMessages() {
  int count = 0;
  MSG msg;
  for (;;) {
    Got got = Retrieve(&msg, nullptr, 0, 0, true, false);
    if (got == Got::kNone) return count;
    if (got == Got::kQuit) {
      // Leave it for the loop that owns the thread.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return count;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    ++count;
  }
}

bool PostTask(HWND hwnd, std::function<void()> task) {
  auto q = OwnerQueue(hwnd);
  if (!q || !task) return false;
  return PostToQueue(q, QueueItem{MSG{}, std::move(task)});
}

bool PostThreadTask(DWORD thread_id, std::function<void()> task) {
  auto q = QueueOfThread(thread_id);
  if (!q || !task) return false;
  return PostToQueue(q, QueueItem{MSG{}, std::move(task)});
}

bool InvokeOnWindowThread(HWND hwnd, const std::function<void()>& task) {
  auto rec = FindRecord(hwnd);
  if (!rec || !rec->remote_id.empty() || !task) return false;
  if (rec->tid == GetCurrentThreadId()) {
    task();
    return true;
  }
  auto r = std::make_shared<SendRecord>();
  r->hwnd = hwnd;
  r->task = task;
  r->sender = CurrentQueuePtr();
  if (!QueueSend(r)) return false;
  return WaitForRecord(r, UINT64_MAX) && r->handled;
}

void AddQueueSource(int fd, std::function<bool()> pending, std::function<void()> dispatch) {
  Queue& q = CurrentQueue();
  RemoveQueueSource(fd);
  auto s = std::make_shared<SourceEntry>();
  s->fd = fd;
  s->pending = std::move(pending);
  s->dispatch = std::move(dispatch);
  q.sources.push_back(std::move(s));
}

void RemoveQueueSource(int fd) {
  Queue& q = CurrentQueue();
  std::erase_if(q.sources, [&](const std::shared_ptr<SourceEntry>& s) { return s->fd == fd; });
}

DWORD WaitForQueue(int fd, DWORD timeout_ms) {
  Queue& q = CurrentQueue();
  std::uint64_t deadline = DeadlineAfterMs(timeout_ms);
  for (;;) {
    ServeIncoming();
    std::uint64_t next_due;
    {
      std::lock_guard<std::mutex> lock(q.mutex);
      if (!q.posted.empty() || q.quit) return WAIT_OBJECT_0;
      if (DueTimer(q, nullptr, 0, 0, GetClock().NowUs(), &next_due)) return WAIT_OBJECT_0;
    }
    for (auto& s : q.sources)
      if (s->pending && s->pending()) return WAIT_OBJECT_0;
    if (fd >= 0) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 0) > 0) return WAIT_OBJECT_0 + 1;
    }
    if (deadline != UINT64_MAX && GetClock().NowUs() >= deadline) return WAIT_TIMEOUT;
    if (BlockOnQueue(q, std::min(deadline, next_due), fd)) return WAIT_OBJECT_0 + 1;
  }
}

DWORD WaitServingSends(int fd, DWORD timeout_ms) {
  Queue& q = CurrentQueue();
  std::uint64_t deadline = DeadlineAfterMs(timeout_ms);
  for (;;) {
    ServeIncoming();
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) return WAIT_OBJECT_0;
    if (deadline != UINT64_MAX && GetClock().NowUs() >= deadline) return WAIT_TIMEOUT;
    // The queue's wake-up, the bus and the fd; not the other sources (a
    // display connection with events waiting would keep waking us).
    std::vector<pollfd> fds;
    fds.push_back({q.wake_fd, POLLIN, 0});
    std::size_t bus_first = fds.size();
    bus::AppendPollFds(&fds);
    std::size_t bus_end = fds.size();
    fds.push_back({fd, POLLIN, 0});
    int n = poll(fds.data(), fds.size(), PollTimeoutMs(deadline));
    if (n > 0 && fds[0].revents) q.Drain(true);
    if (n > 0) bus::NoteReady(fds.data() + bus_first, bus_end - bus_first);
    if (n > 0 && (fds.back().revents & (POLLIN | POLLHUP | POLLERR))) return WAIT_OBJECT_0;
  }
}

std::size_t PostedMessageCount(DWORD thread_id) {
  auto q = QueueOfThread(thread_id);
  if (!q) return 0;
  std::lock_guard<std::mutex> lock(q->mutex);
  return q->posted.size();
}

}  // namespace qova

using namespace qova;
using namespace qova::msgdetail;

DWORD GetCurrentThreadId() {
  thread_local const DWORD tid = static_cast<DWORD>(gettid());
  return tid;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max) {
  if (!msg) return -1;
  if (hwnd && !IsLocalWindow(hwnd)) return -1;
  Got got = Retrieve(msg, hwnd, filter_min, filter_max, true, true);
  return got == Got::kQuit ? 0 : 1;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
  if (!msg) return FALSE;
  return Retrieve(msg, hwnd, filter_min, filter_max, (remove & PM_REMOVE) != 0, false) != Got::kNone;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a procedure this thread armed is called: a posted WM_TIMER with
    // a made-up lParam is not a jump target.
    TIMERPROC proc = nullptr;
    Queue& q = CurrentQueue();
    {
      std::lock_guard<std::mutex> lock(q.mutex);
      for (auto& t : q.timers)
        if (t.hwnd == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam)
          proc = t.proc;
    }
    if (proc) proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd || !IsLiveLocalOf(msg->hwnd, GetCurrentThreadId())) return 0;
  return CallWindowHandler(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage() {
  WaitForQueue(-1, INFINITE);
  return TRUE;
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) return FALSE;  // its data would not outlive the call
  MSG m{hwnd, msg, wParam, lParam, GetTickCount()};
  if (!hwnd) return PostToQueue(CurrentQueuePtr(), QueueItem{m, {}}) ? TRUE : FALSE;
  if (hwnd == HWND_BROADCAST) {
    for (HWND w : LocalTopLevelWindows()) PostMessageW(w, msg, wParam, lParam);
    bus::BroadcastRemote(msg, wParam, lParam, true, 0);
    return TRUE;
  }
  auto rec = FindRecord(hwnd);
  if (!rec) return FALSE;
  if (!rec->remote_id.empty()) return bus::PostRemote(rec->remote_id, msg, wParam, lParam) ? TRUE : FALSE;
  auto q = rec->queue.lock();
  if (!q) return FALSE;
  return PostToQueue(q, QueueItem{m, {}}) ? TRUE : FALSE;
}

BOOL PostThreadMessageW(DWORD thread_id, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) return FALSE;
  auto q = QueueOfThread(thread_id);
  if (!q) return FALSE;
  return PostToQueue(q, QueueItem{MSG{nullptr, msg, wParam, lParam, GetTickCount()}, {}}) ? TRUE : FALSE;
}

void PostQuitMessage(int exit_code) {
  Queue& q = CurrentQueue();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    q.quit = true;
    q.quit_code = exit_code;
  }
  q.Wake();
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageW(0, &recipients, msg, wParam, lParam);
    return 0;
  }
  auto rec = FindRecord(hwnd);
  if (!rec) return 0;
  LRESULT result = 0;
  if (!rec->remote_id.empty()) {
    bus::SendRemote(rec->remote_id, msg, wParam, lParam, kRemoteSendLimitMs, &result);
    return result;
  }
  if (rec->tid == GetCurrentThreadId()) return CallWindowHandler(hwnd, msg, wParam, lParam);
  SendCrossThread(hwnd, msg, wParam, lParam, UINT64_MAX, &result);
  return result;
}

LRESULT SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeout_ms,
                            ULONG_PTR* result) {
  if (result) *result = 0;
  if (hwnd == HWND_BROADCAST) {
    DWORD recipients = BSM_APPLICATIONS;
    return BroadcastSystemMessageW(0, &recipients, msg, wParam, lParam) > 0 ? 1 : 0;
  }
  LRESULT r = 0;
  if (!SendAny(hwnd, msg, wParam, lParam, timeout_ms, &r)) return 0;
  if (result) *result = static_cast<ULONG_PTR>(r);
  return 1;
}

long BroadcastSystemMessageW(DWORD flags, DWORD*, UINT msg, WPARAM wParam, LPARAM lParam) {
  bool post = (flags & BSF_POSTMESSAGE) != 0;
  bool all_ok = true;
  if (!(flags & BSF_IGNORECURRENTTASK)) {
    for (HWND w : LocalTopLevelWindows()) {
      bool ok = post ? PostMessageW(w, msg, wParam, lParam) != FALSE
                     : SendAny(w, msg, wParam, lParam, kBroadcastSendTimeoutMs, nullptr);
      all_ok = all_ok && ok;
    }
  }
  if (!bus::BroadcastRemote(msg, wParam, lParam, post, kBroadcastSendTimeoutMs)) all_ok = false;
  return all_ok ? 1 : -1;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  return SetCoalescableTimer(hwnd, id, elapse_ms, proc, 0);
}

UINT_PTR SetCoalescableTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc, ULONG tolerance_ms) {
  std::shared_ptr<Queue> q = hwnd ? OwnerQueue(hwnd) : CurrentQueuePtr();
  const std::uint64_t tolerance = static_cast<std::uint64_t>(tolerance_ms) * 1000;
  if (!q) return 0;
  std::uint64_t period = TimerPeriodUs(elapse_ms);
  std::uint64_t now = GetClock().NowUs();
  {
    std::lock_guard<std::mutex> lock(q->mutex);
    if (q->dead) return 0;
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const TimerEntry& t) { return t.hwnd == hwnd && t.id == id; });
    if (!hwnd && (id == 0 || it == q->timers.end())) {
      // A thread timer gets a fresh id unless it re-arms one of its own.
      auto in_use = [&](UINT_PTR v) {
        return std::any_of(q->timers.begin(), q->timers.end(),
                           [&](const TimerEntry& t) { return !t.hwnd && t.id == v; });
      };
      do {
        id = q->next_thread_timer++;
      } while (id == 0 || in_use(id));
      it = q->timers.end();
    }
    if (it == q->timers.end()) {
      q->timers.push_back(TimerEntry{hwnd, id, period, now + period, proc, q->timer_seq++, tolerance});
    } else {
      it->period_us = period;
      it->due_us = now + period;
      it->proc = proc;
      it->seq = q->timer_seq++;
      it->tolerance_us = tolerance;
    }
  }
  // A waiting loop recomputes its time-out; the owner's own loop does so
  // anyway before it waits again.
  if (q->tid != GetCurrentThreadId()) q->Wake();
  return hwnd && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<Queue> q = hwnd ? OwnerQueue(hwnd) : CurrentQueuePtr();
  if (!q) return FALSE;
  std::lock_guard<std::mutex> lock(q->mutex);
  auto n = std::erase_if(q->timers, [&](const TimerEntry& t) { return t.hwnd == hwnd && t.id == id; });
  return n ? TRUE : FALSE;
}
