#pragma once
// The main window with the real skin and the virtual keyboard alone (cable
// or receiver), arrived the way the program sees it: the window's own
// keyboard page attached by the discovery thread and current, in scratch
// data and config folders; the traffic log empty after the arrival.
#include <gtest/gtest.h>

#include <json/json.h>

#include <functional>
#include <sstream>
#include <string>

#include "ShellTestSupport.h"
#include "core/MainWindowMessages.h"
#include "core/channel/ChannelTestUtil.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "platform/dui/UIlib.h"
#include "platform/hid/HidBackend.h"
#include "platform/hid/VirtualHid.h"
#include "platform/msg/MessageQueue.h"
#include "shell/Application.h"
#include "shell/MainWnd.h"
#include "sim/VirtualDevices.h"
#include "support/ScratchDir.h"

namespace qova::test {

class KeyboardWindowFixture : public ::testing::Test {
 protected:
  explicit KeyboardWindowFixture(std::string device = "keyboard") : device_(std::move(device)) {}

  void SetUp() override {
    // Only the virtual devices: a real one on this machine stays out of it.
    qova::hid::SetDefaultHidBackend(&qova::hid::GlobalVirtualHidBackend());
    qova::shell::RegisterControlClasses();
    ASSERT_NE(wnd_.Create(nullptr, L"Keyboard window test", 0x96CA0000, 0, 0, 0, 800, 572), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return wnd_.IsInitialised(); }));
    ASSERT_EQ(wnd_.KeyboardPages().size(), 1u);
    page_ = dynamic_cast<CZarvikKeyboardDevice*>(wnd_.KeyboardPages()[0]);
    ASSERT_NE(page_, nullptr);
    ASSERT_TRUE(qova::sim::VirtualDevices::Instance().Plug(device_));
    // Current, then connected: the entry's connect timer loads the profile.
    ASSERT_TRUE(PumpUntil([&] {
      return wnd_.GetCurrentDevice() == page_ && page_->GetCommandChannel().IsOpen() && !page_->GetProfileName().IsEmpty();
    }));
    // Whatever the arrival still sends (its reads) ends before the test's own.
    Settle();
  }
  void TearDown() override {
    if (wnd_.GetHWND()) DestroyWindow(wnd_.GetHWND());
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    qova::sim::VirtualDevices::Instance().UnplugAll();
    qova::hid::SetDefaultHidBackend(nullptr);
    MainWindowShowFlag = 0;
  }

  // Runs the window's messages until `done` holds; false after `ms`.
  bool PumpUntil(const std::function<bool()>& done, int ms = 5000) { return PumpWindowsUntil(done, ms, 5); }
  // Pumps for a while, then empties the traffic log.
  void Settle(int ms = 300) {
    PumpUntil([] { return false; }, ms);
    qova::sim::TrafficLog::Global().Clear();
  }

  CControlUI* Find(const wchar_t* name) { return wnd_.GetPaintManager().FindControl(name); }
  // A control of the keyboard page.
  template <class T = CControlUI>
  T* OnPage(const wchar_t* name, const wchar_t* iface = nullptr) {
    CControlUI* c = wnd_.GetPaintManager().FindSubControlByName(page_, name);
    EXPECT_NE(c, nullptr) << CDuiString(name).ToUtf8();
    if (!c || !iface) return static_cast<T*>(c);
    return static_cast<T*>(c->GetInterface(iface));
  }
  // Sends a notification the way the toolkit does.
  void Send(const wchar_t* type, CControlUI* sender) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    wnd_.Notify(msg);
  }
  // The keyboard's entry of the saved profile file.
  Json::Value SavedEntry() {
    const std::string path = page_->GetProfileName().ToUtf8();
    const std::string text = ScratchDir::Read(path);
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << path << ": " << errors;
    return root["Device"][0];
  }

  std::string device_;
  ScratchDir dir_;
  ScopedEnv data_{"XDG_DATA_HOME", dir_.path() + "/data"};
  ScopedEnv config_{"XDG_CONFIG_HOME", dir_.path() + "/config"};
  ScopedEnv app_{"QOVA_APP_DIR", std::string(QOVA_SOURCE_DIR) + "/resources"};
  channeltest::VirtualBench devices_{{}};
  ShellSkin skin_;
  CMainWnd wnd_;
  CZarvikKeyboardDevice* page_ = nullptr;
};

}  // namespace qova::test
