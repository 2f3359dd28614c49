#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "MsgTestUtil.h"
#include "platform/base/Tick.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/RegisteredMessage.h"
#include "platform/msg/Window.h"

namespace qova {
namespace {

using test::UiThread;

constexpr UINT WM_TEST_A = WM_USER + 1;
constexpr UINT WM_TEST_B = WM_USER + 2;
constexpr UINT WM_TEST_SEND_BACK = WM_USER + 3;

// A window on the calling thread that records what it receives.
struct Recorder {
  std::vector<std::pair<UINT, WPARAM>> seen;
  HWND hwnd = nullptr;
  explicit Recorder(std::wstring title = L"", HWND parent = nullptr) {
    hwnd = CreateWindowHandle({.class_name = L"Recorder", .title = std::move(title), .parent = parent,
                               .handler = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                 if (m != WM_SETTEXT) seen.emplace_back(m, w);
                                 return m == WM_CLOSE ? DefWindowProcW(h, m, w, l) : 0;
                               },
                               .bus_endpoint = false});
  }
  ~Recorder() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
};

TEST(SendMessage, CrossThreadRunsOnOwnerAndReturnsResult) {
  UiThread ui;
  std::atomic<DWORD> handler_tid{0};
  HWND w = ui.CreateWindow({.handler = [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_TEST_A) return 0;
    handler_tid = GetCurrentThreadId();
    return static_cast<LRESULT>(wp * 1000 + lp);
  }});
  ASSERT_TRUE(IsWindow(w));
  EXPECT_EQ(SendMessageW(w, WM_TEST_A, 12, 34), 12034);
  EXPECT_EQ(handler_tid.load(), ui.tid());
  ULONG_PTR r = 0;
  EXPECT_EQ(SendMessageTimeoutW(w, WM_TEST_A, 5, 6, SMTO_BLOCK, 5000, &r), 1);
  EXPECT_EQ(r, 5006u);
  ui.Run([w] { DestroyWindow(w); });
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(SendMessageW(w, WM_TEST_A, 1, 1), 0);
  EXPECT_EQ(SendMessageTimeoutW(w, WM_TEST_A, 1, 1, 0, 1000, &r), 0);
}

TEST(SendMessage, OwnerSendingBackToTheWaitingThreadDoesNotDeadlock) {
  // The main window's handler sends to a window of the worker that is
  // blocked in SendMessage to it; the worker handles that while it waits.
  UiThread main_ui;
  HWND worker_window = nullptr;
  HWND main_window = main_ui.CreateWindow({.handler = [&](HWND, UINT m, WPARAM wp, LPARAM) -> LRESULT {
    if (m != WM_TEST_A) return 0;
    LRESULT back = SendMessageW(worker_window, WM_TEST_SEND_BACK, wp, 0);
    return back + 1;
  }});
  std::atomic<DWORD> back_tid{0};
  LRESULT result = 0;
  std::thread worker([&] {
    worker_window = CreateWindowHandle({.handler = [&](HWND, UINT m, WPARAM wp, LPARAM) -> LRESULT {
      if (m != WM_TEST_SEND_BACK) return 0;
      back_tid = GetCurrentThreadId();
      // And once more the other way while both wait.
      return static_cast<LRESULT>(wp * 10) + SendMessageW(main_window, WM_TEST_B, 0, 0);
    }});
    result = SendMessageW(main_window, WM_TEST_A, 4, 0);
    back_tid = back_tid == GetCurrentThreadId() ? 1 : 0;
    DestroyWindow(worker_window);
  });
  worker.join();
  EXPECT_EQ(result, 41);
  EXPECT_EQ(back_tid.load(), 1u);
}

TEST(SendMessage, TimeoutWithdrawsAMessageThatDidNotStart) {
  // The owner is busy (not pumping) for the whole time-out.
  std::atomic<int> handled{0};
  std::atomic<bool> release{false};
  std::promise<HWND> made;
  std::thread owner([&] {
    HWND w = CreateWindowHandle({.handler = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
      if (m == WM_TEST_A) ++handled;
      return 0;
    }});
    made.set_value(w);
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    PumpMessages();
    DestroyWindow(w);
  });
  HWND w = made.get_future().get();
  ULONG_PTR r = 99;
  EXPECT_EQ(SendMessageTimeoutW(w, WM_TEST_A, 0, 0, SMTO_NORMAL, 50, &r), 0);
  EXPECT_EQ(r, 0u);
  release = true;
  owner.join();
  EXPECT_EQ(handled.load(), 0);
}

TEST(SendMessage, PendingSendEndsWhenTheOwnerThreadEnds) {
  std::promise<HWND> made;
  std::atomic<bool> go{false};
  std::thread owner([&] {
    made.set_value(CreateWindowHandle({.handler = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 5; }}));
    while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Ends without pumping: the window and its queue go with the thread.
  });
  HWND w = made.get_future().get();
  std::thread sender([&] { EXPECT_EQ(SendMessageW(w, WM_TEST_A, 0, 0), 0); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  go = true;
  owner.join();
  sender.join();
  EXPECT_FALSE(IsWindow(w));
}

TEST(MessageLoop, PostedMessagesAndTasksKeepOrderThenQuit) {
  std::vector<std::string> order;
  HWND w = CreateWindowHandle({.handler = [&](HWND, UINT m, WPARAM wp, LPARAM) -> LRESULT {
    if (m == WM_TEST_A) order.push_back("msg" + std::to_string(wp));
    return 0;
  }});
  std::thread poster([&] {
    PostMessageW(w, WM_TEST_A, 1, 0);
    PostTask(w, [&] { order.push_back("task"); });
    PostMessageW(w, WM_TEST_A, 2, 0);
  });
  poster.join();
  PostQuitMessage(3);
  PostMessageW(w, WM_TEST_A, 4, 0);  // before the quit: posted messages drain first
  EXPECT_EQ(RunMessageLoop(), 3);
  EXPECT_EQ(order, (std::vector<std::string>{"msg1", "task", "msg2", "msg4"}));
  EXPECT_EQ(PostMessageW(w, WM_COPYDATA, 0, 0), FALSE);
  DestroyWindow(w);
  EXPECT_EQ(PostMessageW(w, WM_TEST_A, 0, 0), FALSE);
  EXPECT_EQ(PostTask(w, [] {}), false);
}

TEST(MessageLoop, FiltersAndThreadMessages) {
  Recorder a, b;
  PostMessageW(a.hwnd, WM_TEST_A, 1, 0);
  PostMessageW(b.hwnd, WM_TEST_B, 2, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_TEST_B, 3, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, b.hwnd, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 2u);
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_TEST_B, WM_TEST_B, PM_REMOVE));
  EXPECT_EQ(m.hwnd, b.hwnd);
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a.hwnd);
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  // A message whose window died in the queue is dropped.
  Recorder* c = new Recorder();
  HWND ch = c->hwnd;
  PostMessageW(ch, WM_TEST_A, 9, 0);
  delete c;
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(GetMessageW(&m, ch, 0, 0), -1);
  EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0u, WM_TEST_A, 0, 0));
}

TEST(MessageLoop, QueueRefusesPostsBeyondItsLimit) {
  Recorder a;
  std::size_t ok = 0;
  for (std::size_t i = 0; i < kMaxPostedMessages + 5; ++i) ok += PostMessageW(a.hwnd, WM_TEST_A, i, 0) ? 1 : 0;
  EXPECT_EQ(ok, kMaxPostedMessages);
  EXPECT_EQ(PumpMessages(), static_cast<int>(kMaxPostedMessages));
}

TEST(Timers, FireInOrderOnTheTickWithTheInjectedClock) {
  ScopedManualClock clock;
  Recorder a;
  // Periods round up to the 15.625 ms tick after USER_TIMER_MINIMUM.
  SetTimer(a.hwnd, 1, 100, nullptr);  // 109.375 ms
  SetTimer(a.hwnd, 2, 1, nullptr);    // 10 -> 15.625 ms
  SetTimer(a.hwnd, 3, 50, nullptr);   // 62.5 ms
  clock->AdvanceUs(15624);
  EXPECT_EQ(PumpMessages(), 0);
  clock->AdvanceUs(1);
  EXPECT_EQ(PumpMessages(), 1);
  clock->AdvanceUs(200'000);
  EXPECT_EQ(PumpMessages(), 3);  // each due timer once, earliest due first
  std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_TIMER, 2}, {WM_TIMER, 2}, {WM_TIMER, 3}, {WM_TIMER, 1}};
  EXPECT_EQ(a.seen, expected);
  KillTimer(a.hwnd, 1);
  KillTimer(a.hwnd, 2);
  KillTimer(a.hwnd, 3);
  clock->AdvanceMs(1000);
  EXPECT_EQ(PumpMessages(), 0);
}

TEST(Timers, OneShotRearmingAndArmingTwiceBeforeItFires) {
  ScopedManualClock clock;
  int fired = 0;
  HWND w = CreateWindowHandle({.handler = [&](HWND h, UINT m, WPARAM id, LPARAM) -> LRESULT {
    if (m != WM_TIMER) return 0;
    KillTimer(h, id);  // fire once per arming, as the main window does
    ++fired;
    if (fired == 1) SetTimer(h, id, 400, nullptr);
    return 0;
  }});
  SetTimer(w, 1055, 400, nullptr);
  clock->AdvanceMs(200);
  SetTimer(w, 1055, 400, nullptr);  // armed again: restarts, one firing
  clock->AdvanceMs(300);
  EXPECT_EQ(PumpMessages(), 0);
  clock->AdvanceMs(200);
  EXPECT_EQ(PumpMessages(), 1);
  EXPECT_EQ(fired, 1);
  clock->AdvanceMs(410);
  EXPECT_EQ(PumpMessages(), 1);  // the re-armed one
  clock->AdvanceMs(5000);
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_EQ(fired, 2);
  EXPECT_FALSE(KillTimer(w, 1055));
  DestroyWindow(w);
  EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0u);
}

int g_proc_calls = 0;
void CountingProc(HWND, UINT, UINT_PTR, DWORD) { ++g_proc_calls; }
void OtherProc(HWND, UINT, UINT_PTR, DWORD) { g_proc_calls += 100; }

TEST(Timers, ThreadTimersProceduresAndTimersArmedFromAWorker) {
  ScopedManualClock clock;
  g_proc_calls = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 10, CountingProc);
  ASSERT_NE(id, 0u);
  EXPECT_NE(SetTimer(nullptr, 0, 10, CountingProc), id);  // a fresh id each time
  KillTimer(nullptr, id + 1);
  clock->AdvanceMs(16);
  EXPECT_EQ(PumpMessages(), 1);
  EXPECT_EQ(g_proc_calls, 1);
  // A posted WM_TIMER naming a procedure nobody armed is not called.
  PostThreadMessageW(GetCurrentThreadId(), WM_TIMER, id, reinterpret_cast<LPARAM>(&OtherProc));
  PumpMessages();
  EXPECT_EQ(g_proc_calls, 1);
  KillTimer(nullptr, id);

  Recorder a;
  std::thread worker([&] { SetTimer(a.hwnd, 1009, 10, nullptr); });
  worker.join();
  clock->AdvanceMs(16);
  EXPECT_EQ(PumpMessages(), 1);
  ASSERT_EQ(a.seen.size(), 1u);
  EXPECT_EQ(a.seen[0], (std::pair<UINT, WPARAM>{WM_TIMER, 1009}));
  KillTimer(a.hwnd, 1009);
}

// A coalescable timer waits for the wake-up of a timer due within its
// tolerance and fires with it; alone it fires at the end of its tolerance.
TEST(Timers, ACoalescableTimerSharesTheNextWakeUp) {
  ScopedManualClock clock;
  Recorder a;
  const std::uint64_t start = clock->NowUs();
  SetCoalescableTimer(a.hwnd, 1, 50, nullptr, 100);  // due 62.5 ms, at the latest 162.5 ms
  EXPECT_EQ(NextTimerWakeUs(), start + 162'500);
  SetTimer(a.hwnd, 2, 100, nullptr);  // due 109.375 ms
  EXPECT_EQ(NextTimerWakeUs(), start + 109'375);
  clock->AdvanceUs(62'500);
  EXPECT_EQ(NextTimerWakeUs(), 0u) << "due: it fires with any wake-up";
  clock->AdvanceUs(109'375 - 62'500);
  EXPECT_EQ(PumpMessages(), 2);
  std::vector<std::pair<UINT, WPARAM>> expected = {{WM_TIMER, 1}, {WM_TIMER, 2}};
  EXPECT_EQ(a.seen, expected);
  // Re-armed (by the firing) without a tolerance: a plain timer again.
  SetTimer(a.hwnd, 1, 50, nullptr);
  KillTimer(a.hwnd, 2);
  EXPECT_EQ(NextTimerWakeUs(), clock->NowUs() + 62'500);
  KillTimer(a.hwnd, 1);
  EXPECT_EQ(NextTimerWakeUs(), UINT64_MAX);
}

TEST(Timers, AWaitingLoopWakesForATimer) {
  // Real clock, generous bound: GetMessage must return the WM_TIMER.
  Recorder a;
  SetTimer(a.hwnd, 7, 20, nullptr);
  MSG m;
  ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 7u);
  KillTimer(a.hwnd, 7);
}

TEST(Tasks, InvokeOnWindowThreadWaitsAndPostTaskRuns) {
  UiThread ui;
  HWND w = ui.CreateWindow({});
  DWORD ran_on = 0;
  EXPECT_TRUE(InvokeOnWindowThread(w, [&] { ran_on = GetCurrentThreadId(); }));
  EXPECT_EQ(ran_on, ui.tid());
  std::promise<DWORD> p;
  EXPECT_TRUE(PostTask(w, [&] { p.set_value(GetCurrentThreadId()); }));
  auto f = p.get_future();
  ASSERT_EQ(f.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(f.get(), ui.tid());
  // DestroyWindow from another thread goes to the owner.
  EXPECT_TRUE(DestroyWindow(w));
  EXPECT_FALSE(InvokeOnWindowThread(w, [] {}));
  ui.Quit();
  EXPECT_EQ(ui.exit_code(), 7);
}

TEST(Sources, GetMessageWakesForTheExternalFd) {
  int efd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ASSERT_GE(efd, 0);
  int dispatched = 0;
  bool buffered = false;
  Recorder a;
  AddQueueSource(
      efd, [&] { return buffered; },
      [&] {
        std::uint64_t v;
        if (read(efd, &v, sizeof v) < 0) v = 0;
        buffered = false;
        ++dispatched;
        PostMessageW(a.hwnd, WM_TEST_A, dispatched, 0);
      });
  std::thread writer([efd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::uint64_t one = 1;
    EXPECT_EQ(write(efd, &one, sizeof one), 8);
  });
  MSG m;
  ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
  writer.join();
  EXPECT_EQ(m.message, WM_TEST_A);
  EXPECT_EQ(dispatched, 1);
  // Events already buffered by the toolkit count although the fd is quiet.
  buffered = true;
  ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
  EXPECT_EQ(dispatched, 2);
  RemoveQueueSource(efd);

  std::uint64_t one = 1;
  EXPECT_EQ(WaitForQueue(efd, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  ASSERT_EQ(write(efd, &one, sizeof one), 8);
  EXPECT_EQ(WaitForQueue(efd, 5000), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
  PostMessageW(a.hwnd, WM_TEST_B, 0, 0);
  EXPECT_EQ(WaitForQueue(-1, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
  PumpMessages();
  close(efd);
}

TEST(Windows, DestroyNotifiesChildrenAndForgetsTheHandle) {
  std::vector<std::string> log;
  auto logger = [&](const char* who) {
    return [&log, who](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_DESTROY) log.push_back(std::string(who) + ":destroy");
      if (m == WM_NCDESTROY) log.push_back(std::string(who) + ":ncdestroy");
      return DefWindowProcW(h, m, w, l);
    };
  };
  HWND parent = CreateWindowHandle({.class_name = L"P", .handler = logger("parent"), .bus_endpoint = false});
  HWND child = CreateWindowHandle({.parent = parent, .handler = logger("child")});
  ASSERT_TRUE(child);
  EXPECT_EQ(GetParent(child), parent);
  SetTimer(parent, 1, 10, nullptr);
  EXPECT_TRUE(SendMessageW(parent, WM_CLOSE, 0, 0) == 0);  // DefWindowProc: destroy
  EXPECT_EQ(log, (std::vector<std::string>{"parent:destroy", "child:destroy", "child:ncdestroy",
                                           "parent:ncdestroy"}));
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(DestroyWindow(parent));
  EXPECT_FALSE(KillTimer(parent, 1));
  EXPECT_EQ(CreateWindowHandle({.parent = parent}), nullptr);
}

TEST(Windows, FindByClassOrTitleAndText) {
  Recorder a(L"First Title");
  Recorder b(L"Second");
  EXPECT_EQ(FindWindowW(L"recorder", L"second"), b.hwnd);  // no regard to case
  EXPECT_EQ(FindWindowW(nullptr, L"FIRST TITLE"), a.hwnd);
  EXPECT_EQ(FindWindowW(L"Recorder", nullptr), a.hwnd);
  Recorder child(L"Child", a.hwnd);
  EXPECT_EQ(FindWindowW(nullptr, L"Child"), nullptr);  // top-level windows only
  Recorder message_only(L"Message Only", HWND_MESSAGE);
  ASSERT_TRUE(message_only.hwnd);
  EXPECT_EQ(FindWindowW(nullptr, L"Message Only"), nullptr);
  auto tops = LocalTopLevelWindows();
  EXPECT_EQ(std::count(tops.begin(), tops.end(), message_only.hwnd), 0);
  EXPECT_TRUE(SendMessageW(message_only.hwnd, WM_TEST_A, 0, 0) == 0);
  EXPECT_EQ(message_only.seen.size(), 1u);
  EXPECT_TRUE(SetWindowTextW(b.hwnd, L"Renamed"));
  wchar_t buf[8];
  EXPECT_EQ(GetWindowTextW(b.hwnd, buf, 8), 7);
  EXPECT_EQ(std::wstring(buf), L"Renamed");
  EXPECT_EQ(GetWindowTextW(b.hwnd, buf, 4), 3);
  EXPECT_EQ(std::wstring(buf), L"Ren");
  EXPECT_EQ(GetClassNameW(b.hwnd, buf, 8), 8 - 1);
  EXPECT_EQ(FindWindowW(nullptr, L"Second"), nullptr);
  SetWindowLongPtrW(a.hwnd, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrW(a.hwnd, GWLP_USERDATA), 1234);
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(a.hwnd, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, static_cast<DWORD>(getpid()));
}

TEST(RegisteredMessages, SameNameSameIdInRange) {
  UINT a = RegisterWindowMessageW(L"QOVA T318 Pro Device");
  UINT b = RegisterWindowMessageW(L"qova t318 pro device");
  EXPECT_EQ(a, b);
  EXPECT_GE(a, kFirstRegisteredMessage);
  EXPECT_LE(a, kLastRegisteredMessage);
  std::vector<UINT> ids;
  for (const wchar_t* n : {L"Game_Start", L"Game_End", L"Game_Kill", L"Game_Death",
                           L"{4695579F-999A-41d4-9FAF-EFFCE93EBF15}", L"{4695579F-999A-41d4-9FAF-EFFCE93EBE19}"}) {
    UINT id = RegisterWindowMessageW(n);
    EXPECT_GE(id, kFirstRegisteredMessage);
    EXPECT_EQ(FindRegisteredMessage(n), id);
    EXPECT_EQ(RegisteredMessageName(id), n);
    for (UINT other : ids) EXPECT_NE(other, id);
    ids.push_back(id);
  }
  EXPECT_EQ(RegisterWindowMessageW(L""), 0u);
  EXPECT_EQ(RegisterWindowMessageW(nullptr), 0u);
  EXPECT_EQ(FindRegisteredMessage(L"never registered here"), 0u);
  // Many names: all distinct and stable.
  std::vector<UINT> many;
  for (int i = 0; i < 500; ++i) many.push_back(RegisterWindowMessageW((L"name" + std::to_wstring(i)).c_str()));
  std::vector<UINT> sorted = many;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
  for (int i = 0; i < 500; ++i) EXPECT_EQ(RegisterWindowMessageW((L"name" + std::to_wstring(i)).c_str()), many[i]);
}

TEST(RegisteredMessages, WhatMayComeFromOtherProcesses) {
  UINT hook = RegisterWindowMessageW(L"Test_Hook_Pointer_Msg");
  UINT game = RegisterWindowMessageW(L"Test_Game_Msg");
  EXPECT_TRUE(IsMessageAcceptedFromOtherProcesses(game));
  SetMessageAcceptedFromOtherProcesses(hook, false);
  EXPECT_FALSE(IsMessageAcceptedFromOtherProcesses(hook));
  EXPECT_TRUE(IsMessageAcceptedFromOtherProcesses(WM_COPYDATA));
  EXPECT_FALSE(IsMessageAcceptedFromOtherProcesses(WM_QUIT));
  EXPECT_FALSE(IsMessageAcceptedFromOtherProcesses(WM_USER + 54));
  SetMessageAcceptedFromOtherProcesses(WM_USER + 54, true);
  EXPECT_TRUE(IsMessageAcceptedFromOtherProcesses(WM_USER + 54));
  SetMessageAcceptedFromOtherProcesses(WM_USER + 54, false);
  SetMessageAcceptedFromOtherProcesses(hook, true);
  EXPECT_TRUE(IsMessageAcceptedFromOtherProcesses(hook));
  EXPECT_FALSE(IsMessageAcceptedFromOtherProcesses(0xFFF0));  // an id nobody registered
}

}  // namespace
}  // namespace qova
