#pragma once
// A main window on the offscreen backend, built from the real skin and
// through its first paint ("windowinit", the first raise), torn down with
// every message it left.
#include <gtest/gtest.h>

#include <chrono>

#include "ShellTestSupport.h"
#include "core/MainWindowMessages.h"
#include "platform/dui/UIOffscreen.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"
#include "shell/Application.h"
#include "shell/MainWnd.h"

namespace qova::test {

inline bool SurfaceShown(HWND hwnd) {
  ::dui::offscreen::SurfaceState s;
  return ::dui::offscreen::GetSurfaceState(hwnd, &s) && s.shown && !s.minimized;
}

class MainWndFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    qova::shell::RegisterControlClasses();
    ASSERT_NE(wnd_.Create(nullptr, kInstanceName, 0x96CA0000, 0, 0, 0, 800, 572), nullptr);
    CPaintManagerUI::PumpMessages();  // first paint: "windowinit"
    // The first raise follows the discovery thread's first pass.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!SurfaceShown(wnd_) && std::chrono::steady_clock::now() < end) {
      qova::WaitForQueue(-1, 20);
      CPaintManagerUI::PumpMessages();
    }
  }
  void TearDown() override {
    if (wnd_.GetHWND()) DestroyWindow(wnd_.GetHWND());
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    MainWindowShowFlag = 0;
    SystemAwake = 1;
  }
  CControlUI* Find(const wchar_t* name) { return wnd_.GetPaintManager().FindControl(name); }
  // Adds a test page's entry to the device bar as the only one shown: the
  // window's own start-up pages keep theirs, hidden.
  void AddOnlyEntry(CControlUI* entry) {
    auto* bar = static_cast<CContainerUI*>(Find(L"device_select_layout"));
    for (int i = 0; i < bar->GetCount(); ++i) bar->GetItemAt(i)->SetVisible(false);
    bar->Add(entry);
  }
  // Sends a notification the way the toolkit does.
  void Send(const wchar_t* type, CControlUI* sender) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    wnd_.Notify(msg);
  }

  ShellSkin skin_;
  CMainWnd wnd_;
};

}  // namespace qova::test
