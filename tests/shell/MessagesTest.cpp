// The main window's messages: what other processes may send it, the power
// gate, its timers, copy-data, the light requests, the layout for the
// monitor, "exit" and the stop of its workers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "MainWndFixture.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "platform/base/Tick.h"
#include "platform/dui/menu/UIMenu.h"
#include "platform/msg/Power.h"
#include "support/ScratchDir.h"

namespace {

namespace off = dui::offscreen;
using qova::test::MainWndFixture;
using qova::test::ProgramRun;
using qova::test::ScratchDir;

class MessagesTest : public MainWndFixture {
 protected:
  void SetUp() override {
    MainWndFixture::SetUp();
    // Everything the window's handler gets, before the window handles it.
    previous_ = qova::SetWindowHandler(wnd_, [this](HWND h, UINT m, WPARAM w, LPARAM l) {
      MSG rec;
      rec.message = m;
      rec.wParam = w;
      rec.lParam = l;
      seen_.push_back(rec);
      return previous_(h, m, w, l);
    });
  }
  void TearDown() override {
    if (IsWindow(wnd_)) qova::SetWindowHandler(wnd_, previous_);
    MainWndFixture::TearDown();
  }
  bool Seen(UINT msg, WPARAM w, LPARAM l) const {
    for (const MSG& m : seen_)
      if (m.message == msg && m.wParam == w && m.lParam == l) return true;
    return false;
  }
  ScratchDir scratch_;
  qova::WindowHandler previous_;
  std::vector<MSG> seen_;
};

TEST_F(MessagesTest, OtherProcessesReachTheWindowOnlyWithWhatTheyMaySend) {
  struct Case {
    const char* message;
    bool taken;
  };
  const Case cases[] = {
      {"WM_HOOK_KEY_SINGLEKEY_MSG", false},  // carries a pointer into this process
      {"UWM_MOUSEMOVE_USER_MSG", false},
      {"QOVA T318 Pro Device", true},        // a second instance
      {"{4695579F-999A-41d4-9FAF-EFFCE93EBF17}", true},  // light request
      {"Game_Start", true},
      {"1011", true},                        // sent by nothing of this program
      {"3072", true},
      {"3090", false},                       // the discovery thread's, never from outside
      {"1054", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    seen_.clear();
    RunPeer({"send", "--title", "QOVA T318 Pro Device", "--message", c.message, "--wparam", "1", "--lparam", "2",
             "--timeout-ms", "2000"});
    UINT id = std::isdigit(static_cast<unsigned char>(c.message[0]))
                  ? static_cast<UINT>(std::atoi(c.message))
                  : RegisterWindowMessageW(CDuiString::FromUtf8(c.message).GetData());
    EXPECT_EQ(Seen(id, 1, 2), c.taken);
  }
}

TEST_F(MessagesTest, AsleepTheWindowAnswersOnlyWhatThePowerGateLetsThrough) {
  auto* page = new CZarvikUSBDevice;  // stands for a connected keyboard
  wnd_.m_keyboardPages.push_back(page);
  std::int32_t spectrum[500];
  for (int i = 0; i < 500; ++i) spectrum[i] = i + 1;
  COPYDATASTRUCT cds{COPYDATA_AUDIO_SPECTRUM, sizeof spectrum, spectrum};

  struct State {
    bool progressShown;
    int displayChanged;
    int firstSpectrum;
    int lightFlag;
    int pageStreams;
  };
  auto state = [&] {
    return State{Find(L"setting_progress")->IsVisible(), wnd_.m_nDisplayChanged, wnd_.m_spectrum[0],
                 wnd_.GetLightControlFlag(), page->IsLightStreaming()};
  };
  auto deliver = [&] {
    SendMessageW(wnd_, WM_SHOW_SETTING_PROGRESS, 0, 0);
    SendMessageW(wnd_, WM_DISPLAYCHANGE, 0, 0);
    SendMessageW(wnd_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    SendMessageW(wnd_, WM_LIGHT_CONTROL_REQUEST, 1, 0);
  };

  qova::DeliverPowerBroadcast(PBT_APMSUSPEND);
  EXPECT_EQ(SystemAwake, 0);
  EXPECT_EQ(page->IsLightStreaming(), 0);  // the lighting is let go
  deliver();
  State asleep = state();
  EXPECT_FALSE(asleep.progressShown);
  EXPECT_EQ(asleep.displayChanged, 0);
  EXPECT_EQ(asleep.firstSpectrum, 0);
  EXPECT_EQ(asleep.lightFlag, 0);  // the light request still counts
  // A second start still brings the window forward.
  ShowWindow(wnd_, SW_MINIMIZE);
  SendMessageW(wnd_, WM_ACTIVATE_INSTANCE, 0, 1);
  EXPECT_TRUE(qova::test::SurfaceShown(wnd_));

  // Awake again, with the flag the request left (0): the lighting stays let go.
  qova::DeliverPowerBroadcast(PBT_APMRESUMEAUTOMATIC);
  EXPECT_EQ(SystemAwake, 1);
  EXPECT_EQ(page->IsLightStreaming(), 0);
  SendMessageW(wnd_, WM_LIGHT_CONTROL_REQUEST, 1, 1);
  deliver();
  State awake = state();
  EXPECT_TRUE(awake.progressShown);
  EXPECT_EQ(awake.displayChanged, 1);
  EXPECT_EQ(awake.firstSpectrum, 1);
  wnd_.m_keyboardPages.clear();
  delete page;
}

TEST_F(MessagesTest, LightRequestsTakeOrReleaseTheLightingOnlyWithWparamOne) {
  auto* page = new CZarvikUSBDevice;
  wnd_.m_mousePages.push_back(page);
  struct Case {
    WPARAM w;
    LPARAM l;
    int flag;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, 1, "控制灯光"},  // another wParam: nothing
      {1, 0, 0, "不控制灯光"},
      {1, 2, 0, "不控制灯光"},  // no flag change, but the pages hear the flag
      {1, 1, 1, "控制灯光"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "," + std::to_string(c.l));
    page->SetLightStreaming(7);
    SendMessageW(wnd_, WM_LIGHT_CONTROL_REQUEST, c.w, c.l);
    EXPECT_EQ(wnd_.GetLightControlFlag(), c.flag);
    // Language keys: the text is the key; the label shows its translation.
    EXPECT_EQ(Find(L"control_light_status")->GetText(), CDuiString::FromUtf8(c.text));
    EXPECT_EQ(page->IsLightStreaming(), c.w == 1 ? c.flag : 7);
  }
  wnd_.m_mousePages.clear();
  delete page;
}

TEST_F(MessagesTest, TimersArmedTwiceFireOnce) {
  qova::ManualClock& clock = UseManualClock();
  for (UINT_PTR id : {TIMER_UPLOAD_PROGRESS, TIMER_UPLOAD_DONE, TIMER_INITIAL_LAYOUT, TIMER_TRAY_MENU,
                      TIMER_PROFILE_SWITCH, TIMER_GAME_LIGHT_RESTORE}) {
    SCOPED_TRACE(id);
    seen_.clear();
    SetTimer(wnd_, id, 10, nullptr);
    SetTimer(wnd_, id, 10, nullptr);
    for (int i = 0; i < 3; ++i) {
      clock.AdvanceMs(6000);
      CPaintManagerUI::PumpMessages();
    }
    int fired = 0;
    for (const MSG& m : seen_) fired += m.message == WM_TIMER && m.wParam == id;
    EXPECT_EQ(fired, 1);
  }
}

TEST_F(MessagesTest, CopyDataIsCutToItsBufferAndOtherKindsAreIgnored) {
  std::vector<std::int32_t> payload(1000);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::int32_t>(i + 1);
  struct Case {
    ULONG_PTR kind;
    DWORD bytes;
    int spectrumFilled;  // values of the spectrum taken from this payload
    int levelsFilled;
  };
  const Case cases[] = {
      {COPYDATA_AUDIO_SPECTRUM, 0, 0, 0},    {COPYDATA_AUDIO_SPECTRUM, 24, 6, 0},
      {COPYDATA_AUDIO_SPECTRUM, 2000, 500, 0}, {COPYDATA_AUDIO_SPECTRUM, 4000, 500, 0},
      {COPYDATA_AUDIO_LEVELS, 24, 0, 6},     {COPYDATA_AUDIO_LEVELS, 4000, 0, 6},
      {3, 2000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.bytes));
    wnd_.m_spectrum.fill(-1);
    wnd_.m_levels.fill(-1);
    COPYDATASTRUCT cds{c.kind, c.bytes, payload.data()};
    SendMessageW(wnd_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    int s = 0, l = 0;
    for (std::size_t i = 0; i < wnd_.m_spectrum.size(); ++i) s += wnd_.m_spectrum[i] == static_cast<int>(i + 1);
    for (std::size_t i = 0; i < wnd_.m_levels.size(); ++i) l += wnd_.m_levels[i] == static_cast<int>(i + 1);
    EXPECT_EQ(s, c.spectrumFilled);
    EXPECT_EQ(l, c.levelsFilled);
  }
}

TEST_F(MessagesTest, TheWindowIsLaidOutForTheSizeOfItsMonitor) {
  struct Case {
    int cx, cy;
    int dpi;
    int width, height;
  };
  // Wider than 1500 and taller than 960: 144 DPI, the 1000 x 640 window scaled.
  for (const Case& c : {Case{1920, 1080, 144, 1500, 960}, Case{1600, 900, 96, 1000, 640},
                        Case{1500, 1000, 96, 1000, 640}, Case{2560, 1440, 144, 1500, 960}}) {
    SCOPED_TRACE(std::to_string(c.cx) + "x" + std::to_string(c.cy));
    off::SetScreenSize(c.cx, c.cy);
    SendMessageW(wnd_, WM_DISPLAYCHANGE, 0, 0);
    EXPECT_EQ(wnd_.GetDpi(), c.dpi);
    RECT rc{};
    GetWindowRect(wnd_, &rc);
    EXPECT_EQ(rc.right - rc.left, c.width);
    EXPECT_EQ(rc.bottom - rc.top, c.height);
    EXPECT_EQ(rc.left, (c.cx - c.width) / 2);
    EXPECT_TRUE(qova::test::SurfaceShown(wnd_));
  }
  off::SetScreenSize(1920, 1080);
  CPaintManagerUI::SetAllDPI(96);
}

// A window that counts the closes it is sent.
class CountingWnd : public CWindowWnd {
 public:
  int* closes = nullptr;
  bool* deleted = nullptr;
  ~CountingWnd() override {
    if (deleted) *deleted = true;
  }

 protected:
  LPCTSTR GetWindowClassName() const override { return L"CountingWnd"; }
  LRESULT HandleMessage(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_CLOSE && closes) ++*closes;
    return CWindowWnd::HandleMessage(m, w, l);
  }
};

TEST_F(MessagesTest, ExitClosesTheSecondaryAndChildWindowsThenTheWindow) {
  int settingsCloses = 0;
  CountingWnd settings;
  settings.closes = &settingsCloses;
  ASSERT_NE(settings.Create(nullptr, L"settings", WS_POPUP, 0), nullptr);
  wnd_.m_hSetWnd = settings.GetHWND();
  // A listed child belongs to its page (the screen editor): the exit hides
  // it and leaves it to its owner, which destroys it once.
  bool childDeleted = false;
  auto child = std::make_unique<CountingWnd>();
  child->deleted = &childDeleted;
  ASSERT_NE(child->Create(wnd_, L"child", WS_POPUP | WS_VISIBLE, 0), nullptr);
  const HWND childHwnd = child->GetHWND();
  wnd_.ChildWindows().push_back(child.get());

  auto* cmd = new MenuCmd;
  std::wcscpy(cmd->szName, L"exit");
  PostMessageW(wnd_, WM_MENU_CLICK, reinterpret_cast<WPARAM>(cmd), 0);
  MSG msg;
  bool quit = false;
  for (int i = 0; i < 100 && !quit; ++i) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) quit = true;
      else DispatchMessageW(&msg);
    }
  }
  EXPECT_TRUE(quit);
  EXPECT_EQ(settingsCloses, 1);
  EXPECT_FALSE(childDeleted);
  EXPECT_TRUE(wnd_.ChildWindows().empty());
  EXPECT_FALSE(IsWindowVisible(childHwnd));
  if (IsWindow(childHwnd)) DestroyWindow(childHwnd);
  child.reset();
  EXPECT_TRUE(childDeleted);
  EXPECT_FALSE(IsWindow(wnd_.GetHWND()));
  EXPECT_EQ(wnd_.GetHWND(), nullptr);
}

TEST_F(MessagesTest, StoppingServesAWorkerBlockedInSendMessageAndLeavesALateOneRunning) {
  constexpr UINT kWorkerMessage = WM_APP + 7;
  std::atomic<bool> sending{false};
  std::atomic<int> answered{0};
  // A slot of its own: the window's discovery thread holds its slot already.
  constexpr int kReportingSlot = 1;
  ASSERT_TRUE(wnd_.Workers().Start(kReportingSlot, [&, hwnd = wnd_.GetHWND()](qova::Event& stop) {
    // A discovery pass that reports to the window until it is told to stop.
    while (!stop.IsSet()) {
      sending = true;
      SendMessageW(hwnd, kWorkerMessage, 0, 0);
      ++answered;
      stop.Wait(5);
    }
    sending = true;
    SendMessageW(hwnd, kWorkerMessage, 1, 0);  // one more, after the stop
    ++answered;
  }));
  qova::Event release(true, false);
  std::atomic<bool> lateEnded{false};
  // A free slot: the window runs its discovery and light-sync threads.
  constexpr int kLateSlot = 12;
  wnd_.Workers().Start(kLateSlot, [&](qova::Event&) {
    release.Wait(INFINITE);  // deaf to its stop event
    lateEnded = true;
  });
  while (!sending) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  const auto start = std::chrono::steady_clock::now();
  DestroyWindow(wnd_.GetHWND());  // WM_DESTROY stops the workers
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(wnd_.Workers().Running(kReportingSlot));
  EXPECT_FALSE(wnd_.Workers().Running(qova::shell::MAIN_THREAD_DEVICE_GRAB));
  EXPECT_GE(answered.load(), 1);
  EXPECT_TRUE(Seen(kWorkerMessage, 1, 0));  // served while the window stopped it
  EXPECT_EQ(qova::WorkerThread::LateThreadCount(), 1);
  EXPECT_FALSE(lateEnded.load());
  // One late worker costs one time-out, not more.
  EXPECT_LT(took, std::chrono::milliseconds(1900));
  release.Set();
  qova::WorkerThread::JoinLateThreads();
  EXPECT_TRUE(lateEnded.load());
}

}  // namespace
