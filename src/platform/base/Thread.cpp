#include "platform/base/Thread.h"

#include <condition_variable>
#include <list>
#include <mutex>

#include "platform/base/DebugLog.h"

namespace qova {
namespace {

// Joins threads that outlived their stop time-out, once they end.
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

  int Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(items_.size());
  }

  void JoinAll() {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [&] { return items_.empty(); });
  }

 private:
  struct Item {
    std::thread thread;
    std::shared_ptr<Event> owner;
    Event* done;
  };

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      for (auto it = items_.begin(); it != items_.end();) {
        if (it->done->IsSet()) {
          it->thread.join();
          it = items_.erase(it);
          cv_.notify_all();
        } else {
          ++it;
        }
      }
      cv_.wait_for(lock, std::chrono::milliseconds(20));
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::list<Item> items_;
  std::thread reaper_;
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
    body(state->stop);
    state->done.Set();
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
  std::shared_ptr<State> state = state_;
  Event* done = &state->done;
  LateReaper::Get().Adopt(std::move(thread_), std::shared_ptr<Event>(state, done), done);
  return false;
}

int WorkerThread::LateThreadCount() { return LateReaper::Get().Count(); }

void WorkerThread::JoinLateThreads() { LateReaper::Get().JoinAll(); }

}  // namespace qova
