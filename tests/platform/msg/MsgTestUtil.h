#pragma once
// A UI thread with its own message loop, for tests that need a window owned
// by another thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "platform/msg/MessageQueue.h"
#include "platform/msg/Window.h"

namespace qova::test {

class UiThread {
 public:
  UiThread() {
    std::promise<DWORD> started;
    auto f = started.get_future();
    thread_ = std::thread([&started, this] {
      EnsureMessageQueue();
      started.set_value(GetCurrentThreadId());
      exit_code_ = RunMessageLoop();
    });
    tid_ = f.get();
  }
  ~UiThread() { Quit(); }
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  DWORD tid() const { return tid_; }

  // Runs fn on the thread and returns its result (bounded: a hang fails).
  template <class Fn>
  auto Run(Fn fn) -> decltype(fn()) {
    using R = decltype(fn());
    auto p = std::make_shared<std::promise<R>>();
    auto f = p->get_future();
    bool posted = PostThreadTask(tid_, [p, fn]() mutable {
      if constexpr (std::is_void_v<R>) {
        fn();
        p->set_value();
      } else {
        p->set_value(fn());
      }
    });
    EXPECT_TRUE(posted);
    if (f.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "UI thread did not run the task";
      std::abort();
    }
    return f.get();
  }

  HWND CreateWindow(WindowDesc desc) {
    return Run([desc] { return CreateWindowHandle(desc); });
  }

  void Quit() {
    if (!thread_.joinable()) return;
    PostThreadTask(tid_, [] { PostQuitMessage(7); });
    thread_.join();
  }
  int exit_code() const { return exit_code_; }

 private:
  std::thread thread_;
  DWORD tid_ = 0;
  int exit_code_ = -1;
};

}  // namespace qova::test
