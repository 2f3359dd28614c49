// The main window's own controls through the router: the light-control
// switch heard by another program, the music colour sliders and the audio
// capture window, the desktop's device settings, the key-name edit box and
// the input hook, the close button with and without a tray host, and a
// tray click that brings a minimised window back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "MainWndFixture.h"
#include "support/ScratchDir.h"
#include "support/TrayHost.h"

namespace {

using qova::test::MainWndFixture;
using qova::test::ProgramRun;
using qova::test::ScopedEnv;
using qova::test::ScratchDir;

// Serves the window until `done` holds (or 10 s pass).
template <class F>
bool ServeUntil(F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    qova::WaitForQueue(-1, 10);
    CPaintManagerUI::PumpMessages();
  }
  return true;
}

class ControlsTest : public MainWndFixture {
 protected:
  ProgramRun Listen(const std::vector<std::string>& args, const std::string& file) {
    std::vector<std::string> all{"listen"};
    all.insert(all.end(), args.begin(), args.end());
    return ProgramRun(qova::test::MsgPeerPath(), {}, scratch_ / file, all);
  }
  ScratchDir scratch_;
};

TEST_F(ControlsTest, TheLightControlSwitchTellsOtherProgramsEachChange) {
  ProgramRun peer = Listen({"--title", "LightListener", "--register", "{4695579F-999A-41d4-9FAF-EFFCE93EBF16}",
                            "--count", "2", "--timeout-ms", "10000"},
                           "peer");
  ASSERT_TRUE(peer.WaitForOutput("ready", 10000)) << peer.Output();
  CControlUI* status = Find(L"control_light_status");
  Send(L"click", status);
  EXPECT_EQ(wnd_.GetLightControlFlag(), 0);
  EXPECT_EQ(status->GetText(), CDuiString(L"不控制灯光"));
  Send(L"click", status);
  EXPECT_EQ(wnd_.GetLightControlFlag(), 1);
  EXPECT_EQ(status->GetText(), CDuiString(L"控制灯光"));
  EXPECT_EQ(peer.Wait(10000), 0) << peer.Output();
  const std::string out = peer.Output();
  const auto first = out.find("message {4695579F-999A-41d4-9FAF-EFFCE93EBF16} 1 0");
  const auto second = out.find("message {4695579F-999A-41d4-9FAF-EFFCE93EBF16} 1 1");
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_LT(first, second);
}

TEST_F(ControlsTest, AColourSliderTellsTheCaptureWindowWhenThereIsOneAndAlwaysItsLabel) {
  auto* slider = static_cast<CSliderUI*>(Find(L"G_light_slider")->GetInterface(DUI_CTR_SLIDER));
  ASSERT_NE(slider, nullptr);
  // No capture window: the label alone.
  slider->SetValue(64);
  Send(L"valuechanged", slider);
  EXPECT_EQ(Find(L"G_light_label")->GetText(), CDuiString(L"G 64"));

  // A peer that poses as the capture window, started after this program.
  ProgramRun peer = Listen({"--title", "QOVA T318 Pro DeviceAUDIORECORD", "--class", "QOVA T318 Pro DeviceAudioRecord",
                            "--register", "{4695579F-999A-41d4-9FAF-EFFCE93EBE19}", "--count", "1", "--timeout-ms",
                            "10000"},
                           "capture");
  ASSERT_TRUE(peer.WaitForOutput("ready", 10000)) << peer.Output();
  slider->SetValue(128);
  Send(L"valuechanged", slider);
  EXPECT_EQ(Find(L"G_light_label")->GetText(), CDuiString(L"G 128"));
  EXPECT_EQ(peer.Wait(10000), 0) << peer.Output();
  EXPECT_NE(peer.Output().find("message {4695579F-999A-41d4-9FAF-EFFCE93EBE19} 7 128"), std::string::npos)
      << peer.Output();
}

TEST_F(ControlsTest, TheDeviceSettingsButtonsStartTheFirstSettingsProgramOnPath) {
  struct Case {
    std::vector<const char*> programs;  // stand-ins on PATH
    int n;
    const char* want;  // the recorded command line, "" for none
  };
  const Case cases[] = {
      {{"gnome-control-center", "systemsettings"}, 0, "gnome-control-center keyboard"},
      {{"gnome-control-center"}, 1, "gnome-control-center mouse"},
      {{"systemsettings", "xfce4-keyboard-settings"}, 1, "systemsettings kcm_mouse"},
      {{"xfce4-keyboard-settings", "xfce4-mouse-settings"}, 0, "xfce4-keyboard-settings"},
      {{"xfce4-keyboard-settings", "xfce4-mouse-settings"}, 1, "xfce4-mouse-settings"},
      {{"gnome-control-center"}, 2, ""},
      {{}, 0, ""},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(i) + ": " + std::to_string(c.n));
    const std::string bin = scratch_ / ("bin" + std::to_string(i++));
    const std::string log = bin + ".log";
    std::filesystem::create_directories(bin);
    for (const char* p : c.programs) {
      const std::string path = bin + "/" + p;
      std::ofstream(path) << "#!/bin/sh\necho \"" << p << "${1:+ }$*\" >> '" << log << "'\n";
      std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    ScopedEnv path("PATH", bin);
    CControlUI button;
    button.SetName((L"windowdeviceset_" + std::to_wstring(c.n)).c_str());
    Send(L"click", &button);
    if (*c.want) {
      for (int t = 0; t < 500 && !std::filesystem::exists(log); ++t) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_EQ(ScratchDir::Read(log), std::string(c.want) + "\n");
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_FALSE(std::filesystem::exists(log));
    }
  }
}

TEST_F(ControlsTest, TheKeyNameEditHoldsTheHookWhileItHasTheFocus) {
  std::vector<WPARAM> hook;
  qova::WindowHandler previous = qova::SetWindowHandler(wnd_, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_HOOK_CONTROL) hook.push_back(w);
    return previous(h, m, w, l);
  });
  CControlUI edit;
  edit.SetName(L"keyset_keyboard_text_edit");
  Send(L"setfocus", &edit);
  Send(L"killfocus", &edit);
  CControlUI other;
  other.SetName(L"some_edit");
  Send(L"setfocus", &other);
  Send(L"killfocus", &other);
  qova::SetWindowHandler(wnd_, previous);
  EXPECT_EQ(hook, (std::vector<WPARAM>{1, 0}));
}

TEST_F(ControlsTest, WithoutATrayHostTheCloseButtonEndsTheProgram) {
  ASSERT_FALSE(wnd_.TrayIcon().IsVisible());
  Send(L"click", Find(L"closebtn"));
  MSG msg;
  bool quit = false;
  for (int i = 0; i < 100 && !quit; ++i)
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message == WM_QUIT) quit = true;
      else DispatchMessageW(&msg);
  EXPECT_TRUE(quit);
  EXPECT_FALSE(IsWindow(wnd_.GetHWND()));
}

TEST(TrayHost, TheCloseButtonHidesIntoTheTrayAndATrayClickBringsTheWindowBack) {
  qova::test::PrivateBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
  ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.address());
  qova::test::FakeWatcher watcher(bus.address());
  ASSERT_TRUE(watcher.ok());
  qova::test::ShellSkin skin;
  qova::shell::RegisterControlClasses();
  {
    CMainWnd wnd;
    ASSERT_NE(wnd.Create(nullptr, kInstanceName, 0x96CA0000, 0, 0, 0, 800, 572), nullptr);
    ASSERT_TRUE(ServeUntil([&] { return wnd.TrayIcon().IsVisible() && qova::test::SurfaceShown(wnd); }));

    TNotifyUI close;
    close.sType = L"click";
    close.pSender = wnd.GetPaintManager().FindControl(L"closebtn");
    wnd.Notify(close);
    EXPECT_TRUE(IsWindow(wnd.GetHWND()));
    EXPECT_FALSE(qova::test::SurfaceShown(wnd));

    // The host's click on the icon arrives as the tray message.
    struct Case {
      int show;
      bool shownAfter;
    };
    for (const Case& c : {Case{SW_HIDE, true}, Case{SW_MINIMIZE, true}, Case{SW_SHOW, false}}) {
      SCOPED_TRACE(c.show);
      ShowWindow(wnd, c.show);
      PostMessageW(wnd, WM_TRAY_ICON, kMainIconResource, WM_LBUTTONUP);
      CPaintManagerUI::PumpMessages();
      EXPECT_EQ(qova::test::SurfaceShown(wnd), c.shownAfter);
    }
    DestroyWindow(wnd.GetHWND());
  }
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  MainWindowShowFlag = 0;
}

}  // namespace
