#include "platform/base/Thread.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>

#include <pthread.h>

#include "platform/base/DebugLog.h"

namespace qova {
namespace {

// Joins threads that outlived their stop time-out, once they end. It sleeps
// until a late thread is handed over or one of them ends (the thread tells
// it on its way out), so a process with a stuck worker stays idle.
class LateReaper {
 public:
  static LateReaper& Get() {
    static LateReaper* reaper = new LateReaper();  // lives until exit
    return *reaper;
  }

  void Adopt(std::thread t, std::shared_ptr<Event> done_owner, Event* done) {
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back(Item{std::move(t), std::move(done_owner), done});
    if (!reaper_.joinable()) reaper_ = std::thread([this] { Run(); });
    cv_.notify_all();
  }

  // A late thread has set its done event.
  void Ended() {
    std::lock_guard<std::mutex> lock(mutex_);
    cv_.notify_all();
  }

  int Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(items_.size()) + joining_;
  }

  void JoinAll() {
    std::unique_lock<std::mutex> lock(mutex_);
    joined_.wait(lock, [&] { return items_.empty() && joining_ == 0; });
  }

  unsigned long Wakeups() const { return wakeups_.load(); }

 private:
  struct Item {
    std::thread thread;
    std::shared_ptr<Event> owner;
    Event* done;
  };

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      std::list<Item> ended;
      for (auto it = items_.begin(); it != items_.end();) {
        auto next = std::next(it);
        if (it->done->IsSet()) ended.splice(ended.end(), items_, it);
        it = next;
      }
      if (!ended.empty()) {
        // Joined without the lock: an ending thread takes it to say so.
        joining_ += static_cast<int>(ended.size());
        lock.unlock();
        for (Item& item : ended) item.thread.join();
        ended.clear();
        lock.lock();
        joining_ = 0;
        joined_.notify_all();
        continue;
      }
      cv_.wait(lock);
      ++wakeups_;
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;      // the reaper's: something to look at
  std::condition_variable joined_;  // JoinAll's: a thread was joined
  std::list<Item> items_;
  std::thread reaper_;
  int joining_ = 0;
  std::atomic<unsigned long> wakeups_{0};
};

}  // namespace

WorkerThread::~WorkerThread() {
  if (thread_.joinable()) Stop(1000);
}

bool WorkerThread::Start(Body body, std::string name) {
  if (thread_.joinable()) {
    if (!state_->done.IsSet()) return false;
    thread_.join();
  }
  state_ = std::make_shared<State>();
  state_->name = std::move(name);
  std::shared_ptr<State> state = state_;
  thread_ = std::thread([state, body = std::move(body)] {
    // The name shows in /proc/<pid>/task/*/comm (15 bytes at most), so a
    // busy thread can be told from the others.
    if (!state->name.empty()) ::pthread_setname_np(::pthread_self(), state->name.substr(0, 15).c_str());
    body(state->stop);
    state->done.Set();
    // Stop() sets `late` before it hands the thread over; the reaper looks
    // at every thread it is handed, so a thread that missed the flag is seen.
    if (state->late.load()) LateReaper::Get().Ended();
  });
  return true;
}

bool WorkerThread::Running() const { return thread_.joinable() && !state_->done.IsSet(); }

bool WorkerThread::WaitDone(DWORD timeout_ms) {
  if (!thread_.joinable()) return true;
  return state_->done.Wait(timeout_ms) == WAIT_OBJECT_0;
}

bool WorkerThread::Stop(DWORD timeout_ms) {
  if (!thread_.joinable()) return true;
  state_->stop.Set();
  if (abort_hook_) abort_hook_();
  if (state_->done.Wait(timeout_ms) == WAIT_OBJECT_0) {
    thread_.join();
    return true;
  }
  DebugOutput(L"线程退出：：对象处于非激发状态，超时\n");
  state_->late.store(true);
  std::shared_ptr<State> state = state_;
  Event* done = &state->done;
  LateReaper::Get().Adopt(std::move(thread_), std::shared_ptr<Event>(state, done), done);
  return false;
}

int WorkerThread::LateThreadCount() { return LateReaper::Get().Count(); }

void WorkerThread::JoinLateThreads() { LateReaper::Get().JoinAll(); }

unsigned long WorkerThread::ReaperWakeups() { return LateReaper::Get().Wakeups(); }

}  // namespace qova
