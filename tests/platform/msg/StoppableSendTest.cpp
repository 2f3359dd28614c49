#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/msg/MessageQueue.h"
#include "platform/msg/StoppableSend.h"
#include "platform/msg/Window.h"

namespace qova {
namespace {

constexpr UINT WM_STOPPABLE_TEST = WM_USER + 77;

// How the window's owner thread behaves while a worker sends to it.
enum class Owner { kPumps, kBusy, kHandlerRunsOnStop };

struct Case {
  const char* name;
  Owner owner;
  bool stop_first;  // the stop event is set before the send
  bool handled;     // what the send answers
  int handler_runs;
};

TEST(StoppableSend, EndsWhenStoppedWithdrawingWhatDidNotStart) {
  const Case cases[] = {
      {"pumping owner answers", Owner::kPumps, false, true, 1},
      {"stop set first: nothing is sent", Owner::kPumps, true, false, 0},
      {"busy owner: the stop withdraws the message", Owner::kBusy, false, false, 0},
      {"stop while the handler runs: its answer is awaited", Owner::kHandlerRunsOnStop, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Event stop(true, false);
    std::atomic<int> runs{0};
    std::atomic<bool> release{false};
    std::atomic<bool> in_handler{false};
    std::promise<HWND> made;
    std::thread owner([&] {
      HWND w = CreateWindowHandle({.handler = [&](HWND, UINT m, WPARAM wp, LPARAM) -> LRESULT {
        if (m != WM_STOPPABLE_TEST) return 0;
        ++runs;
        in_handler = true;
        if (c.owner == Owner::kHandlerRunsOnStop) stop.Wait(INFINITE);
        return static_cast<LRESULT>(wp) + 1;
      }});
      made.set_value(w);
      if (c.owner == Owner::kBusy) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      } else {
        while (!release) {
          PumpMessages();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
      PumpMessages();  // a withdrawn message must not run now
      DestroyWindow(w);
    });
    HWND w = made.get_future().get();
    if (c.stop_first) stop.Set();
    std::thread stopper([&] {
      if (c.owner == Owner::kBusy) std::this_thread::sleep_for(std::chrono::milliseconds(30));
      if (c.owner == Owner::kHandlerRunsOnStop)
        while (!in_handler) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (c.owner != Owner::kPumps) stop.Set();
    });
    LRESULT result = 0;
    const auto start = std::chrono::steady_clock::now();
    const bool handled = SendMessageUnlessStopped(w, WM_STOPPABLE_TEST, 41, 0, stop, &result);
    const auto took = std::chrono::steady_clock::now() - start;
    stopper.join();
    release = true;
    owner.join();
    EXPECT_EQ(handled, c.handled);
    if (c.handled) {
      EXPECT_EQ(result, 42);
    }
    EXPECT_EQ(runs.load(), c.handler_runs);
    EXPECT_LT(took, std::chrono::seconds(5));
  }
}

TEST(StoppableSend, AGoneWindowIsNotHandled) {
  Event stop(true, false);
  HWND w = nullptr;
  std::thread owner([&] { w = CreateWindowHandle({}); });
  owner.join();  // the window went with its thread
  EXPECT_FALSE(SendMessageUnlessStopped(w, WM_STOPPABLE_TEST, 0, 0, stop));
}

}  // namespace
}  // namespace qova
