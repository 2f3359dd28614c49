// Toolkit windows on the offscreen backend: creation from a layout, the
// first paint's "windowinit", input by position, control timers on the
// injected clock (also armed from a worker), modal loops and the system
// commands.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/base/Tick.h"
#include "platform/dui/UIOffscreen.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"

namespace {

namespace off = dui::offscreen;

const wchar_t* kLayout =
    L"<Window size='800,572' caption='0,0,0,40'>"
    L"<VerticalLayout name='root'>"
    L"<HorizontalLayout name='caption' height='40'><Control/>"
    L"<Button name='maxbtn' width='40'/><Button name='restorebtn' width='40' visible='false'/>"
    L"<Button name='closebtn' width='40'/></HorizontalLayout>"
    L"<HorizontalLayout height='40'><Button name='go' width='100'/><Edit name='box' width='200'/>"
    L"<Custom name='made' width='50'/></HorizontalLayout>"
    L"<Control/></VerticalLayout></Window>";

class CTestWnd : public WindowImplBase {
 public:
  std::vector<std::string> log;
  int inits = 0;
  bool finalSeen = false;
  bool* deletedFlag = nullptr;
  ~CTestWnd() override {
    if (deletedFlag) *deletedFlag = true;
  }

  void Notify(TNotifyUI& msg) override {
    if (msg.sType != DUI_MSGTYPE_MOUSEENTER && msg.sType != DUI_MSGTYPE_MOUSELEAVE)
      log.push_back(msg.sType.ToUtf8() + ":" + (msg.pSender ? msg.pSender->GetName().ToUtf8() : ""));
    WindowImplBase::Notify(msg);
  }
  CPaintManagerUI& pm() { return m_pm; }

 protected:
  LPCTSTR GetWindowClassName() const override { return L"TestWnd"; }
  CDuiString GetSkinFile() override { return kLayout; }
  void InitWindow() override { ++inits; }
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    return CDuiString(pstrClass) == L"Custom" ? new CLabelUI : nullptr;
  }
  void OnFinalMessage(HWND hWnd) override {
    WindowImplBase::OnFinalMessage(hWnd);
    finalSeen = true;
  }
};

bool Has(const std::vector<std::string>& log, const std::string& entry) {
  return std::find(log.begin(), log.end(), entry) != log.end();
}

TEST(DuiWindow, CreatesFromItsLayoutAndInitialisesOnFirstPaint) {
  CTestWnd wnd;
  ASSERT_NE(wnd.Create(nullptr, L"Test window", WS_POPUP | WS_VISIBLE, 0, 0, 0, 300, 200), nullptr);
  EXPECT_EQ(wnd.inits, 1);
  EXPECT_STREQ(wnd.pm().FindControl(L"made")->GetClass(), L"LabelUI");  // through CreateControl
  // The layout's size wins; the manager lays out at it.
  RECT rc{};
  GetWindowRect(wnd, &rc);
  EXPECT_EQ(rc.right - rc.left, 800);
  EXPECT_EQ(rc.bottom - rc.top, 572);
  EXPECT_FALSE(Has(wnd.log, "windowinit:root"));
  CPaintManagerUI::PumpMessages();
  EXPECT_TRUE(Has(wnd.log, "windowinit:root"));
  off::SurfaceState state;
  ASSERT_TRUE(off::GetSurfaceState(wnd, &state));
  EXPECT_TRUE(state.shown);
  EXPECT_EQ(state.title, CDuiString(L"Test window"));
  EXPECT_GE(state.paints, 1);
  EXPECT_EQ(wnd.pm().FindControl(L"root")->GetPos().bottom, 572);

  wnd.CenterWindow();  // the offscreen work area is 1920 x 1040
  GetWindowRect(wnd, &rc);
  EXPECT_EQ(rc.left, 560);
  EXPECT_EQ(rc.top, 234);

  // Hidden windows are not painted.
  int paints = state.paints;
  ShowWindow(wnd, SW_HIDE);
  InvalidateRect(wnd, nullptr, TRUE);
  CPaintManagerUI::PumpMessages();
  off::GetSurfaceState(wnd, &state);
  EXPECT_FALSE(state.shown);
  EXPECT_EQ(state.paints, paints);
  DestroyWindow(wnd);
  EXPECT_TRUE(wnd.finalSeen);
}

TEST(DuiWindow, InputByPositionReachesControlsAndCaptionButtonsWork) {
  CTestWnd wnd;
  ASSERT_NE(wnd.Create(nullptr, L"Test", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 572), nullptr);
  CPaintManagerUI::PumpMessages();
  wnd.log.clear();

  off::Click(wnd, 50, 60);
  CPaintManagerUI::PumpMessages();
  EXPECT_TRUE(Has(wnd.log, "click:go"));

  off::Click(wnd, 150, 60);
  off::Type(wnd, L"hi");
  off::Key(wnd, 0x0D);
  CPaintManagerUI::PumpMessages();
  EXPECT_EQ(wnd.pm().FindControl(L"box")->GetText(), CDuiString(L"hi"));
  EXPECT_TRUE(Has(wnd.log, "return:box"));

  // Maximise through the caption button: the buttons swap, the layout
  // follows the new size.
  off::Click(wnd, 800 - 80 + 5, 10);
  CPaintManagerUI::PumpMessages();
  EXPECT_TRUE(IsZoomed(wnd));
  EXPECT_FALSE(wnd.pm().FindControl(L"maxbtn")->IsVisible());
  EXPECT_TRUE(wnd.pm().FindControl(L"restorebtn")->IsVisible());
  EXPECT_EQ(wnd.pm().FindControl(L"root")->GetPos().right, 1920);

  // "closebtn" closes the window.
  RECT close = wnd.pm().FindControl(L"closebtn")->GetPos();
  off::Click(wnd, close.left + 5, close.top + 5);
  CPaintManagerUI::PumpMessages();
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_TRUE(wnd.finalSeen);
}

TEST(DuiWindow, ControlTimerFiresOnTheInjectedClock) {
  qova::ScopedManualClock clock;
  CTestWnd wnd;
  ASSERT_NE(wnd.Create(nullptr, L"Timers", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 572), nullptr);
  CPaintManagerUI::PumpMessages();
  CControlUI* go = wnd.pm().FindControl(L"go");
  ASSERT_TRUE(wnd.pm().SetTimer(go, 7, 100));
  wnd.log.clear();
  CPaintManagerUI::PumpMessages();
  EXPECT_FALSE(Has(wnd.log, "timer:go"));
  clock->AdvanceMs(110);
  CPaintManagerUI::PumpMessages();
  ASSERT_TRUE(Has(wnd.log, "timer:go"));
  // It repeats until killed.
  wnd.log.clear();
  clock->AdvanceMs(110);
  CPaintManagerUI::PumpMessages();
  EXPECT_TRUE(Has(wnd.log, "timer:go"));
  EXPECT_TRUE(wnd.pm().KillTimer(go, 7));
  wnd.log.clear();
  clock->AdvanceMs(500);
  CPaintManagerUI::PumpMessages();
  EXPECT_FALSE(Has(wnd.log, "timer:go"));

  // Armed from a worker: handed to the window's thread.
  CControlUI* box = wnd.pm().FindControl(L"box");
  std::thread worker([&] { wnd.pm().SetTimer(box, 1002, 50); });
  worker.join();
  CPaintManagerUI::PumpMessages();
  EXPECT_TRUE(wnd.pm().HasTimer(box, 1002));
  clock->AdvanceMs(70);
  CPaintManagerUI::PumpMessages();
  EXPECT_TRUE(Has(wnd.log, "timer:box"));

  // A control that goes away takes its timers along.
  std::thread late([&] { wnd.pm().SetTimer(go, 8, 50); });
  late.join();
  static_cast<CContainerUI*>(go->GetParent())->Remove(go);
  wnd.log.clear();
  clock->AdvanceMs(100);
  CPaintManagerUI::PumpMessages();
  EXPECT_FALSE(Has(wnd.log, "timer:go"));
  DestroyWindow(wnd);
}

// A posted timer fires once at the window thread's next turn, however many
// threads posted it, without the clock moving; a control that goes away
// takes what was posted for it along.
TEST(DuiWindow, PostedTimerFiresOnceAtTheNextTurn) {
  qova::ScopedManualClock clock;
  CTestWnd wnd;
  ASSERT_NE(wnd.Create(nullptr, L"Posted", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 572), nullptr);
  CPaintManagerUI::PumpMessages();
  CControlUI* go = wnd.pm().FindControl(L"go");
  CControlUI* box = wnd.pm().FindControl(L"box");
  auto count = [&](const std::string& entry) { return std::count(wnd.log.begin(), wnd.log.end(), entry); };
  wnd.log.clear();
  std::vector<std::thread> posters;
  for (int i = 0; i < 4; ++i) posters.emplace_back([&] { wnd.pm().PostTimer(go, 9); });
  for (auto& t : posters) t.join();
  wnd.pm().PostTimer(box, 9);
  EXPECT_EQ(count("timer:go"), 0) << "not on the posting thread";
  CPaintManagerUI::PumpMessages();
  EXPECT_EQ(count("timer:go"), 1);
  EXPECT_EQ(count("timer:box"), 1);
  EXPECT_FALSE(wnd.pm().HasTimer(go, 9)) << "posted, never armed";
  CPaintManagerUI::PumpMessages();
  EXPECT_EQ(count("timer:go"), 1);

  std::thread late([&] { wnd.pm().PostTimer(go, 9); });
  late.join();
  static_cast<CContainerUI*>(go->GetParent())->Remove(go);
  wnd.log.clear();
  CPaintManagerUI::PumpMessages();
  EXPECT_EQ(count("timer:go"), 0);
  DestroyWindow(wnd);
}

// A control timer with a tolerance reaches the window's queue as one.
TEST(DuiWindow, ControlTimerWithAToleranceMayBeLate) {
  qova::ScopedManualClock clock;
  CTestWnd wnd;
  ASSERT_NE(wnd.Create(nullptr, L"Late", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 572), nullptr);
  CPaintManagerUI::PumpMessages();
  CControlUI* go = wnd.pm().FindControl(L"go");
  const std::uint64_t before = qova::NextTimerWakeUs();
  ASSERT_TRUE(wnd.pm().SetTimer(go, 12, 50, 100));
  EXPECT_EQ(qova::NextTimerWakeUs(), std::min<std::uint64_t>(before, clock->NowUs() + 162'500));
  wnd.log.clear();
  clock->AdvanceMs(170);
  CPaintManagerUI::PumpMessages();
  EXPECT_TRUE(Has(wnd.log, "timer:go"));
  DestroyWindow(wnd);
}

class CDialogWnd : public CTestWnd {
 protected:
  LPCTSTR GetWindowClassName() const override { return L"DialogWnd"; }
};

TEST(DuiWindow, ModalLoopAnswersTheCloseValueAndDisablesItsOwner) {
  CTestWnd owner;
  ASSERT_NE(owner.Create(nullptr, L"Owner", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 572), nullptr);
  CDialogWnd dialog;
  ASSERT_NE(dialog.Create(owner, L"Dialog", WS_POPUP, 0, 0, 0, 400, 300), nullptr);
  bool ownerEnabledDuring = true;
  qova::PostTask(dialog, [&] {
    ownerEnabledDuring = IsWindowEnabled(owner) != 0;
    // Input to the disabled owner is dropped.
    off::Click(owner, 50, 60);
    qova::PostTask(dialog, [&] { dialog.Close(IDCANCEL); });
  });
  owner.log.clear();
  EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
  EXPECT_FALSE(ownerEnabledDuring);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(Has(owner.log, "click:go"));
  EXPECT_FALSE(IsWindow(dialog));

  // A quit message during the modal loop ends it and stays for the outer loop.
  CDialogWnd second;
  ASSERT_NE(second.Create(owner, L"Second", WS_POPUP, 0, 0, 0, 400, 300), nullptr);
  qova::PostTask(second, [] { PostQuitMessage(3); });
  second.ShowModal();
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  DestroyWindow(second);
  DestroyWindow(owner);
}

TEST(DuiWindow, SystemCommandsMinimiseRestoreAndClose) {
  CTestWnd wnd;
  ASSERT_NE(wnd.Create(nullptr, L"Sys", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 572), nullptr);
  wnd.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(wnd));
  ShowWindow(wnd, SW_HIDE);
  // SC_RESTORE brings back a hidden or minimised window.
  wnd.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(wnd));
  EXPECT_TRUE(IsWindowVisible(wnd));
  off::CloseBox(wnd);
  CPaintManagerUI::PumpMessages();
  EXPECT_FALSE(IsWindow(wnd));
}

}  // namespace

namespace {

class CQueryWnd : public CTestWnd {
 public:
  LPCTSTR QueryControlText(LPCTSTR id, LPCTSTR) override { return CDuiString(id) == L"own" ? L"mine" : nullptr; }
};

TEST(DuiWindow, TextQueryOfAWindowEndsWithIt) {
  CResourceManager* res = CResourceManager::GetInstance();
  {
    CQueryWnd wnd;
    ASSERT_NE(wnd.Create(nullptr, L"Q", WS_POPUP, 0, 0, 0, 100, 100), nullptr);
    res->SetTextQueryInterface(&wnd);
    CLabelUI label;
    label.SetText(L"own");
    EXPECT_EQ(label.GetText(), CDuiString(L"mine"));
  }
  EXPECT_EQ(res->GetTextQueryInterface(), nullptr);
  CLabelUI label;
  label.SetText(L"own");
  EXPECT_EQ(label.GetText(), CDuiString(L"own"));
}

}  // namespace
