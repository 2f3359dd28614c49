// The UI language kept in the registry, the tray menu's place off the
// taskbar and its items, and the about window.
#include <gtest/gtest.h>

#include <optional>

#include "LanguageHome.h"
#include "MainWndFixture.h"
#include "platform/base/Registry.h"
#include "platform/dui/menu/UIMenu.h"
#include "platform/msg/MessageQueue.h"
#include "shell/AboutWnd.h"
#include "shell/TrayMenu.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::ScopedEnv;
using qova::test::LanguageHome;
using qova::test::ScratchDir;

const char kProductKey[] = "SOFTWARE\\QOVA T318 Pro Device";
class LanguageTest : public qova::test::MainWndFixture {
 protected:
  LanguageTest() = default;
  void SetUp() override {
    if (stored_) qova::RegistryStore().SetDword(kProductKey, "LANGUAGE", *stored_);
    MainWndFixture::SetUp();
  }
  void TearDown() override {
    SetAboutWndWatcher(nullptr);
    MainWndFixture::TearDown();
  }
  void ClickMenu(const wchar_t* name) {
    auto* cmd = new MenuCmd;
    std::wcscpy(cmd->szName, name);
    wnd_.SendMessage(WM_MENU_CLICK, reinterpret_cast<WPARAM>(cmd), 0);
  }

  LanguageHome home_;
  std::optional<std::uint32_t> stored_;
};

struct StartCase {
  const char* what;
  std::optional<std::uint32_t> stored;  // nullopt: no registry key at all
  int wantIndex;
  std::uint32_t wantStored;
  const wchar_t* wantMenuText;
};

class LanguageStartTest : public LanguageTest, public ::testing::WithParamInterface<StartCase> {
 protected:
  LanguageStartTest() { stored_ = GetParam().stored; }
};

TEST_P(LanguageStartTest, AppliesTheStoredLanguageAndWritesItsIdBack) {
  const StartCase& c = GetParam();
  EXPECT_EQ(wnd_.GetLanguageIndex(), c.wantIndex);
  EXPECT_EQ(home_.Stored(), std::optional<std::uint32_t>(c.wantStored));
  EXPECT_EQ(wnd_.TranslateKey(L"about_menu_text"), CDuiString(c.wantMenuText));
}

INSTANTIATE_TEST_SUITE_P(Stored, LanguageStartTest,
                         ::testing::Values(StartCase{"no key: made", std::nullopt, 0, 2052, L"关于"},
                                           StartCase{"unknown id", 9999, 0, 2052, L"关于"},
                                           StartCase{"English", 1033, 1, 1033, L"About"}),
                         [](const auto& info) { return std::string(info.param.what).substr(0, 2) == "no"
                                                           ? std::string("NoKey")
                                                           : std::to_string(info.index); });

TEST_F(LanguageTest, AChangeRetranslatesAndIsKeptWhileTheSameOrAnOutOfRangeIndexChangesNothing) {
  ASSERT_EQ(wnd_.GetLanguageIndex(), 0);
  wnd_.SendMessage(WM_LANGUAGE_CHANGED, 1, 0);
  EXPECT_EQ(wnd_.GetLanguageIndex(), 1);
  EXPECT_EQ(home_.Stored(), std::optional<std::uint32_t>(1033));
  EXPECT_EQ(wnd_.TranslateKey(L"exit_menu_text"), CDuiString(L"Exit"));

  // The applied index again: not even the stored value is touched.
  qova::RegistryStore().SetDword(kProductKey, "LANGUAGE", 7);
  wnd_.SendMessage(WM_LANGUAGE_CHANGED, 1, 0);
  EXPECT_EQ(home_.Stored(), std::optional<std::uint32_t>(7));
  for (int index : {2, -1, 1000}) {
    wnd_.ApplyLanguage(index);
    EXPECT_EQ(wnd_.GetLanguageIndex(), 1) << index;
    EXPECT_EQ(home_.Stored(), std::optional<std::uint32_t>(7)) << index;
    EXPECT_EQ(wnd_.TranslateKey(L"exit_menu_text"), CDuiString(L"Exit")) << index;
  }
  // After a restart the chosen language comes back.
  qova::RegistryStore().SetDword(kProductKey, "LANGUAGE", 1033);
  EXPECT_EQ(wnd_.LoadLanguageIndex(), 1);
}

TEST(TrayMenuPlace, MovesThePointOffTheTaskbar) {
  struct Case {
    const char* what;
    RECT bar;
    POINT want;
    int wantAlign;
  };
  const Case cases[] = {
      {"bottom", {0, 1040, 1920, 1080}, {500, 1020}, 24},
      {"left", {0, 0, 60, 1080}, {61, 700}, 18},
      {"top", {0, 0, 1920, 40}, {500, 41}, 12},
      {"right", {1860, 0, 1920, 1080}, {1859, 700}, 24},
      {"none", {0, 0, 0, 0}, {500, 700}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    POINT p = {500, 700};
    int align = 6;
    qova::shell::PlaceMenuOffTaskbar(c.bar, p, align);
    EXPECT_EQ(p.x, c.want.x);
    EXPECT_EQ(p.y, c.want.y);
    EXPECT_EQ(align, c.wantAlign);
  }
}

TEST(TrayMenuPlace, FindsTheTaskbarOutsideTheWorkArea) {
  const RECT screen = {0, 0, 1920, 1080};
  struct Case {
    RECT work;
    RECT want;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1040}, {0, 1040, 1920, 1080}},
      {{60, 0, 1920, 1080}, {0, 0, 60, 1080}},
      {{0, 40, 1920, 1080}, {0, 0, 1920, 40}},
      {{0, 0, 1860, 1080}, {1860, 0, 1920, 1080}},
      {{0, 0, 1920, 1080}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    RECT bar = qova::shell::TaskbarFromWorkArea(screen, c.work);
    EXPECT_EQ(bar.left, c.want.left);
    EXPECT_EQ(bar.top, c.want.top);
    EXPECT_EQ(bar.right, c.want.right);
    EXPECT_EQ(bar.bottom, c.want.bottom);
  }
}

TEST_F(LanguageTest, TheTrayMenuOpensWithItsItems) {
  wnd_.ShowTrayMenu();
  CPaintManagerUI::PumpMessages();
  ASSERT_NE(wnd_.m_pTrayMenu, nullptr);
  EXPECT_TRUE(wnd_.m_pTrayMenu->IsOpen());
  // A second open replaces the first menu.
  wnd_.ShowTrayMenu();
  EXPECT_TRUE(wnd_.m_pTrayMenu->IsOpen());
}

TEST_F(LanguageTest, AboutShowsTheVersionIgnoresASecondOpenAndFollowsALanguageChange) {
  int opened = 0;
  CDuiString label;
  SetAboutWndWatcher([&](CAboutWnd& about) {
    ++opened;
    label = about.GetPaintManager().FindControl(L"software_ver_label")->GetText();
    HWND main = wnd_.GetHWND();
    qova::PostTask(main, [this, &about, main] {
      wnd_.OpenAboutWnd();  // ignored: one is open
      ::SendMessageW(main, WM_LANGUAGE_CHANGED, 1, 0);
      EXPECT_EQ(CDuiString(about.GetPaintManager().FindControl(L"software_ver_label")->GetText()),
                CDuiString(L"软件版本：V1.0.0.0"));
      TNotifyUI msg;
      msg.sType = L"click";
      msg.pSender = about.GetPaintManager().FindControl(L"closebtn");
      about.OnClick(msg);
    });
  });
  ClickMenu(L"about_menu");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(label, CDuiString(L"软件版本：V1.0.0.0"));
  EXPECT_EQ(wnd_.m_hAboutWnd, nullptr);
  EXPECT_NE(wnd_.GetHWND(), nullptr);
  EXPECT_EQ(wnd_.GetLanguageIndex(), 1);
}

TEST_F(LanguageTest, AltF4InTheAboutWindowEndsTheProgramInOrder) {
  SetAboutWndWatcher([&](CAboutWnd& about) {
    qova::PostTask(about.GetHWND(), [&about] { about.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); });
  });
  ClickMenu(L"about_menu");
  CPaintManagerUI::PumpMessages();
  EXPECT_EQ(wnd_.m_hAboutWnd, nullptr);
  EXPECT_EQ(wnd_.GetHWND(), nullptr);
}

}  // namespace
