#pragma once
// A main window on the offscreen backend, built from the real skin and
// through its first paint ("windowinit", the first raise), torn down with
// every message it left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ShellTestSupport.h"
#include "core/MainWindowMessages.h"
#include "platform/base/Tick.h"
#include "pages/base/DeviceOptionUI.h"
#include "pages/base/ZarvikUSBDevice.h"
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
  // Puts the page into the page tabs (selected) and gives it a new
  // device-bar entry, the only one shown; BindEntry makes it current.
  CDeviceOptionUI* AddPageWithEntry(CZarvikUSBDevice* page) {
    CPaintManagerUI& pm = wnd_.GetPaintManager();
    auto* pages = static_cast<CTabLayoutUI*>(Find(L"device_switch")->GetInterface(DUI_CTR_TABLAYOUT));
    pages->Add(page);
    pages->SelectItem(page);
    CDialogBuilder entryBuilder;
    auto* entry = dynamic_cast<CDeviceOptionUI*>(
        entryBuilder.Create(L"XML\\CustomControlXML\\DeviceOption.xml", nullptr, &wnd_, &pm));
    if (entry) AddOnlyEntry(entry);
    return entry;
  }
  static void BindEntry(CDeviceOptionUI* entry, CZarvikUSBDevice* page) {
    entry->SetDevice(page);
    entry->SetVisible(true);
    entry->SetSelected(true);
  }
  // Runs the message peer tool to its end while this thread serves the
  // window, sleeping in real time (a test's clock may stand still).
  int RunPeer(const std::vector<std::string>& args) {
    ProgramRun peer(MsgPeerPath(), {}, PeerOutputPath(), args);
    for (int i = 0; i < 1000; ++i) {
      const int rc = peer.Wait(0);
      CPaintManagerUI::PumpMessages();
      if (rc != -1) return rc;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  static std::string PeerOutputPath() {
    return ::testing::TempDir() + "qova-peer-" + std::to_string(::getpid()) + ".log";
  }
  // Installs a manual clock that stays until the window and its threads
  // are gone: a clock on the test's stack would die under their waits.
  qova::ManualClock& UseManualClock() {
    manualClock_.emplace();
    return **manualClock_;
  }
  // Sends a notification the way the toolkit does.
  void Send(const wchar_t* type, CControlUI* sender) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    wnd_.Notify(msg);
  }

  std::optional<qova::ScopedManualClock> manualClock_;  // outlives wnd_
  ShellSkin skin_;
  CMainWnd wnd_;
};

}  // namespace qova::test
