// The main window's input hook with a scripted source: which message each
// mode sends for a key and a mouse button, the keyboard held exactly while
// a hook is installed and let go on every way out, and the key table the
// desktop's events are read with.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "MainWndFixture.h"
#include "core/MainWindowMessages.h"
#include "panels/MacroKeyTables.h"
#include "platform/hook/EvdevKeys.h"
#include "platform/hook/ScriptedHookSource.h"
#include "platform/msg/Window.h"
#include "shell/DeviceHook.h"
#include "support/FocusedXClient.h"
#include "support/Xvfb.h"

namespace {

using qova::hook::HookKeyEvent;
using qova::hook::HookMouseEvent;
using qova::hook::ScriptedHookSource;

// Every source the code under test makes is a scripted one; `last` is the
// newest.
class ScriptedSources {
 public:
  ScriptedSources() {
    qova::hook::SetHookSourceFactory([this] {
      auto s = std::make_unique<ScriptedHookSource>();
      last = s.get();
      return s;
    });
  }
  ~ScriptedSources() { qova::hook::SetHookSourceFactory(nullptr); }
  ScriptedHookSource* last = nullptr;
};

struct Seen {
  UINT message;
  WPARAM wParam;
  DWORD scanOrX;
  DWORD flagsOrData;
  bool operator==(const Seen&) const = default;
};

// A plain window that keeps what the hook sends it, records included.
class HookTarget {
 public:
  HookTarget() {
    qova::WindowDesc desc;
    desc.parent = HWND_MESSAGE;
    desc.handler = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (const MacroKeyHookRecord* k = CDeviceHook::KeyRecordOf(l)) seen.push_back({m, w, k->scanCode, k->flags});
      else if (const MacroMouseHookRecord* r = CDeviceHook::MouseRecordOf(l)) seen.push_back({m, w, DWORD(r->x), r->mouseData});
      return DefWindowProcW(h, m, w, l);
    };
    hwnd = qova::CreateWindowHandle(desc);
  }
  ~HookTarget() { DestroyWindow(hwnd); }
  HWND hwnd = nullptr;
  std::vector<Seen> seen;
};

TEST(DeviceHook, EachModeSendsItsMessageForKeysAndMouseButtons) {
  ScriptedSources sources;
  struct Case {
    int mode;
    UINT key;    // 0: none
    UINT mouse;  // 0: none
  };
  const Case cases[] = {
      {1, WM_HOOK_KEY_SINGLEKEY_MSG, 0},
      {2, WM_HOOK_KEY_HITKEY_MSG, 0},
      {4, WM_HOOK_KEY_KBMACRO_MSG, WM_HOOK_KEY_MSMACRO_MSG},
      {8, WM_HOOK_KEY_KBMACROPREVIOUS_MSG, WM_HOOK_KEY_MSMACROPREVIOUS_MSG},
      {16, WM_HOOK_KEY_KBMACROLATER_MSG, WM_HOOK_KEY_MSMACROLATER_MSG},
      {32, WM_HOOK_KEY_KBMACROSINGLE_MSG, WM_HOOK_KEY_MSMACROSINGLE_MSG},
      {256, WM_HOOK_MOU_SINGLEKEY_MSG, 0},
      {512, WM_HOOK_MOU_HITKEY_MSG, 0},
      {1024, WM_HOOK_MOU_KBMACRO_MSG, 0},
      {7, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    HookTarget target;
    CDeviceHook hook;
    ASSERT_EQ(hook.InstallKeyHook(0, c.mode, target.hwnd, true, true), 1);
    EXPECT_TRUE(hook.HoldsKeyboard());
    // Right Ctrl (extended) down, then the back button up at (7, 9).
    sources.last->InjectKey(HookKeyEvent{WM_KEYDOWN, 0xA3, 0x1D, true, 5});
    sources.last->InjectMouse(HookMouseEvent{WM_XBUTTONUP, 1, 7, 9, 6});
    std::vector<Seen> want;
    if (c.key) want.push_back({c.key, WM_KEYDOWN, 0x1D, 0x01});
    if (c.mouse) want.push_back({c.mouse, WM_XBUTTONUP, 7, 1u << 16});
    EXPECT_EQ(target.seen, want);
  }
}

TEST(DeviceHook, ANewModeReplacesTheHookAndUninstallingNothingAnswersZero) {
  ScriptedSources sources;
  HookTarget target;
  CDeviceHook hook;
  EXPECT_EQ(hook.UnInstallKeyHook(), 0);
  ASSERT_EQ(hook.InstallKeyHook(0, 4, target.hwnd, true, true), 1);
  ASSERT_EQ(hook.InstallKeyHook(0, 8, target.hwnd, true, true), 1);
  // One source, installed twice, one hook at a time.
  EXPECT_EQ(sources.last->Installs(), 2);
  EXPECT_EQ(sources.last->Log(), (std::vector<std::string>{"install keys mouse", "grab", "ungrab", "uninstall",
                                                           "install keys mouse", "grab"}));
  sources.last->TapKey(0x41, 0x1E, false);
  EXPECT_EQ(target.seen, (std::vector<Seen>{{WM_HOOK_KEY_KBMACROPREVIOUS_MSG, WM_KEYDOWN, 0x1E, 0},
                                            {WM_HOOK_KEY_KBMACROPREVIOUS_MSG, WM_KEYUP, 0x1E, 0x80}}));
  EXPECT_EQ(hook.UnInstallKeyHook(), 1);
  EXPECT_EQ(hook.UnInstallKeyHook(), 0);
  EXPECT_FALSE(hook.HoldsKeyboard());
  // A failed install leaves nothing installed and the old mode stored.
  sources.last->FailNextInstall();
  EXPECT_EQ(hook.InstallKeyHook(0, 16, target.hwnd, true, true), 0);
  EXPECT_EQ(hook.GetMode(), 8);
  EXPECT_FALSE(hook.IsInstalled());
}

TEST(DeviceHook, ARecordIsReadableOnlyForTheEventBeingDelivered) {
  MacroKeyHookRecord forged;
  MacroMouseHookRecord forgedMouse;
  EXPECT_EQ(CDeviceHook::KeyRecordOf(reinterpret_cast<LPARAM>(&forged)), nullptr);
  EXPECT_EQ(CDeviceHook::MouseRecordOf(reinterpret_cast<LPARAM>(&forgedMouse)), nullptr);
  EXPECT_EQ(CDeviceHook::KeyRecordOf(0), nullptr);
}

// Every key of the macro editor's table arrives from the desktop as that
// row: its scan code, extended flag and virtual key.
TEST(DeviceHook, EveryScanCodeRowHasTheDesktopKeyThatReportsIt) {
  ASSERT_EQ(qova::hook::kEvdevKeyCount, ScanCodeTableCount);
  for (int r = 0; r < ScanCodeTableCount; ++r) {
    SCOPED_TRACE(r);
    const ScanCodeRow& row = ScanCodeTable[static_cast<std::size_t>(r)];
    const qova::hook::EvdevKeyRow& key = qova::hook::kEvdevKeys[static_cast<std::size_t>(r)];
    const auto translated = qova::hook::TranslateEvdevKey(key.evdev);
    ASSERT_TRUE(translated.has_value());
    EXPECT_EQ(translated->scanCode, row.scanCode);
    EXPECT_EQ(translated->extended, row.extended != 0);
    // The numeric pad's Enter is Return on the extended half.
    EXPECT_EQ(translated->vk, row.vk == kVkNumpadEnter ? 0x0D : row.vk);
    EXPECT_EQ(FindScanCodeRow(translated->scanCode, translated->extended), r);
  }
  EXPECT_FALSE(qova::hook::TranslateEvdevKey(113).has_value());  // mute: no key of the table
}

// Mode 4 on a private X server: one recording message per key press and
// release, none of the keys for the program that has the focus, and the
// keys back once the hook is gone. Skipped without Xvfb or xdotool.
TEST(DeviceHookOnX11, ARecordingGetsEveryKeyAndOtherProgramsNone) {
  qova::test::Xvfb server;
  if (server.name().empty()) GTEST_SKIP() << "no Xvfb";
  if (!qova::test::HaveXdotool()) GTEST_SKIP() << "no xdotool";
  const char* old = std::getenv("DISPLAY");
  const std::string saved = old ? old : "";
  setenv("DISPLAY", server.name().c_str(), 1);
  qova::test::FocusedXClient client(server.name());
  ASSERT_TRUE(client.ok());
  {
    HookTarget target;
    CDeviceHook hook;
    ASSERT_EQ(hook.InstallKeyHook(0, 4, target.hwnd, true, true), 1);
    ASSERT_TRUE(qova::test::TypeKeys(server.name(), "a b"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (target.seen.size() < 4 && std::chrono::steady_clock::now() < end) {
      qova::WaitForQueue(-1, 20);
      qova::PumpMessages();
    }
    EXPECT_EQ(target.seen, (std::vector<Seen>{{WM_HOOK_KEY_KBMACRO_MSG, WM_KEYDOWN, 0x1E, 0},
                                              {WM_HOOK_KEY_KBMACRO_MSG, WM_KEYUP, 0x1E, 0x80},
                                              {WM_HOOK_KEY_KBMACRO_MSG, WM_KEYDOWN, 0x30, 0},
                                              {WM_HOOK_KEY_KBMACRO_MSG, WM_KEYUP, 0x30, 0x80}}));
    EXPECT_EQ(client.KeyPresses(100), 0);
    EXPECT_EQ(hook.UnInstallKeyHook(), 1);
  }
  ASSERT_TRUE(qova::test::TypeKeys(server.name(), "a"));
  EXPECT_EQ(client.KeyPresses(100), 1);
  if (saved.empty()) unsetenv("DISPLAY");
  else setenv("DISPLAY", saved.c_str(), 1);
}

class MainWndHookTest : public qova::test::MainWndFixture {
 protected:
  void SetUp() override { MainWndFixture::SetUp(); }
  bool Held() { return sources_.last && sources_.last->HoldsKeyboard(); }
  ScriptedSources sources_;
};

TEST_F(MainWndHookTest, TheKeyboardIsHeldExactlyWhileAHookIsInstalled) {
  CControlUI keyName;
  keyName.SetName(L"keyset_keyboard_text_edit");
  struct Exit {
    const char* name;
    std::function<void()> install;
    std::function<void()> leave;
  };
  const Exit exits[] = {
      {"hook control 0", [&] { wnd_.SendMessage(WM_HOOK_CONTROL, 1, 0); },
       [&] { wnd_.SendMessage(WM_HOOK_CONTROL, 0, 0); }},
      {"key-name box loses the focus", [&] { Send(L"setfocus", &keyName); }, [&] { Send(L"killfocus", &keyName); }},
      {"recording stopped", [&] { wnd_.StartMacroRecord(1, 4); }, [&] { wnd_.StopMacroRecord(); }},
      {"failed re-install", [&] { wnd_.StartMacroRecord(1, 4); },
       [&] {
         sources_.last->FailNextInstall();
         wnd_.SetHookState(8, true);
       }},
  };
  for (const Exit& e : exits) {
    SCOPED_TRACE(e.name);
    e.install();
    EXPECT_TRUE(Held());
    e.leave();
    EXPECT_FALSE(Held());
  }
  // The bars follow a recording's hook.
  wnd_.StartMacroRecord(1, 4);
  EXPECT_FALSE(Find(L"device_select_layout")->IsEnabled());
  wnd_.StopMacroRecord();
  EXPECT_TRUE(Find(L"device_select_layout")->IsEnabled());
  // The program's end lets go before the window goes.
  wnd_.SendMessage(WM_HOOK_CONTROL, 1, 0);
  ASSERT_TRUE(Held());
  wnd_.ExitProgram();
  EXPECT_FALSE(Held());
}

// A hidden current entry ends a recording (saved) and a capture, also
// while a key edit is pending.
TEST_F(MainWndHookTest, HidingTheCurrentEntryEndsTheRecording) {
  auto* page = new CZarvikUSBDevice;
  CDeviceOptionUI* entry = AddPageWithEntry(page);
  ASSERT_NE(entry, nullptr);
  BindEntry(entry, page);
  ASSERT_EQ(wnd_.GetCurrentDevice(), page);
  auto* bar = static_cast<CContainerUI*>(Find(L"device_select_layout"));
  wnd_.StartMacroRecord(1, 4);
  wnd_.SetKeyEditState(false, false);
  ASSERT_TRUE(Held());
  wnd_.HideDeviceEntry(bar->GetItemIndex(entry));
  EXPECT_FALSE(Held());
  EXPECT_FALSE(wnd_.IsMacroRecording());
  EXPECT_TRUE(bar->IsEnabled());
}

TEST_F(MainWndHookTest, TheWindowsEndLetsGoOfTheKeyboard) {
  wnd_.SendMessage(WM_HOOK_CONTROL, 1, 0);
  ASSERT_TRUE(Held());
  DestroyWindow(wnd_.GetHWND());
  EXPECT_FALSE(Held());
}

TEST_F(MainWndHookTest, HookMessagesWithoutAHookEventAreDropped) {
  std::vector<UINT> handled;
  // A forged record posted from inside the process reaches no handler: the
  // capture would have applied a key assignment (edit state pending).
  MacroKeyHookRecord forged{0x41, 0x1E, 0, 0, 0};
  wnd_.SendMessage(WM_HOOK_CONTROL, 1, 0);
  ASSERT_TRUE(wnd_.IsKeyEditIdle());
  wnd_.SendMessage(WM_HOOK_KEY_SINGLEKEY_MSG, WM_KEYDOWN, reinterpret_cast<LPARAM>(&forged));
  EXPECT_TRUE(wnd_.IsKeyEditIdle());
  // The hook's own event does.
  sources_.last->InjectKey(HookKeyEvent{WM_KEYDOWN, 0x41, 0x1E, false, 0});
  EXPECT_FALSE(wnd_.IsKeyEditIdle());
}

}  // namespace
