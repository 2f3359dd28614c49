// Skins: the observer and its receivers, the chooser's choices on the main
// window's root and in main.ini, the choice shown again at the next start,
// and the chooser closing on a press outside it.
#include <gtest/gtest.h>

#include "MainWndFixture.h"
#include "core/StringHelpers.h"
#include "platform/dui/dialogs/FileDialog.h"
#include "shell/SkinFrame.h"
#include "shell/SkinObserver.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::ScopedEnv;
using qova::test::ScratchDir;
using qova::dui::FileDialogAnswer;
using qova::dui::FileDialogRequest;
using qova::dui::SetFileDialogScript;

struct CountingReceiver : SkinChangedReceiver {
  explicit CountingReceiver(std::vector<int>* log, int id) : log_(log), id_(id) {}
  BOOL Receive(SkinChangedParam) override {
    log_->push_back(id_);
    return TRUE;
  }
  std::vector<int>* log_;
  int id_;
};

TEST(SkinObserver, BroadcastsInOrderAndForgetsReceiversThatGo) {
  SkinChangedObserver observer;
  std::vector<int> log;
  observer.AddReceiver(nullptr);
  {
    CountingReceiver a(&log, 1), b(&log, 2);
    observer.AddReceiver(&a);
    observer.AddReceiver(&b);
    EXPECT_EQ(observer.Broadcast({}), 0);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    observer.RemoveReceiver(&a);
    observer.Broadcast({});
    EXPECT_EQ(log, (std::vector<int>{1, 2, 2}));
  }
  // Both have gone: nothing is called.
  EXPECT_EQ(observer.ReceiverCount(), 0);
  observer.Broadcast({});
  EXPECT_EQ(log.size(), 3u);
}

// The user folder, with main.ini written before the window starts.
struct SkinHome {
  explicit SkinHome(const std::string& ini = {}) {
    if (!ini.empty()) scratch.Write("data/QOVA T318 Pro Device/main.ini", ini);
  }
  ScratchDir scratch;
  ScopedEnv data{"XDG_DATA_HOME", scratch / "data"};
};

class SkinChooserTest : public qova::test::MainWndFixture {
 protected:
  void TearDown() override {
    SetFileDialogScript(nullptr);
    MainWndFixture::TearDown();
  }
  CControlUI* Root() { return Find(L"root"); }
  std::string Ini() { return ScratchDir::Read(SkinIniFile().ToUtf8()); }
  static void Click(CSkinFrame& frame, CControlUI* sender) {
    TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = sender;
    frame.Notify(msg);
  }
  SkinHome home_;
};

TEST_F(SkinChooserTest, PicturesColoursResetAndOwnPicture) {
  auto* frame = new CSkinFrame(wnd_.GetHWND(), Find(L"skinbtn"));
  const HWND popup = frame->GetHWND();
  ASSERT_NE(popup, nullptr);
  CPaintManagerUI& pm = frame->GetPaintManager();

  CControlUI* picture = pm.FindControl(L"skin_image_btn");
  ASSERT_NE(picture, nullptr);
  Click(*frame, picture);
  EXPECT_EQ(CDuiString(Root()->GetBkImage()), CDuiString(L"skin/skin_blue.png"));
  EXPECT_EQ(Root()->GetBkColor(), 0u);
  EXPECT_EQ(Ini(), "[SKINIMAGE]\r\nFLAGS=1\r\nIMAGE=skin/skin_blue.png\r\n");

  // A colour after it: the picture goes, main.ini stays.
  CControlUI* colour = pm.FindControl(L"skin_color_btn");
  Click(*frame, pm.FindControl(L"skin_color"));
  EXPECT_EQ(static_cast<CTabLayoutUI*>(pm.FindControl(L"skin_tab"))->GetCurSel(), 1);
  Click(*frame, colour);
  EXPECT_EQ(Root()->GetBkColor(), colour->GetBkColor());
  EXPECT_EQ(CDuiString(Root()->GetBkImage()), CDuiString());
  EXPECT_EQ(Ini(), "[SKINIMAGE]\r\nFLAGS=1\r\nIMAGE=skin/skin_blue.png\r\n");

  // An own picture: shown, not kept.
  const std::string own = home_.scratch.Write("own.png", "x");
  SetFileDialogScript([&](const FileDialogRequest&) {
    FileDialogAnswer answer;
    answer.cancelled = false;
    answer.path = own;
    return answer;
  });
  Click(*frame, pm.FindControl(L"skin_Custom"));
  EXPECT_EQ(CDuiString(Root()->GetBkImage()), CDuiString::FromUtf8(own));
  EXPECT_EQ(Ini(), "[SKINIMAGE]\r\nFLAGS=1\r\nIMAGE=skin/skin_blue.png\r\n");

  Click(*frame, pm.FindControl(L"skin_reset"));
  EXPECT_EQ(CDuiString(Root()->GetBkImage()), CDuiString(kDefaultSkinPicture));
  EXPECT_EQ(Ini(), "[SKINIMAGE]\r\nFLAGS=0\r\nIMAGE=common/background.png\r\n");

  // A press outside closes the pop-up, which goes with its window.
  ::SendMessageW(popup, WM_LBUTTONDOWN, 0, MAKELPARAM(-5, -5));
  CPaintManagerUI::PumpMessages();
  EXPECT_FALSE(::IsWindow(popup));

  // A press inside keeps it; losing the focus closes it.
  auto* again = new CSkinFrame(wnd_.GetHWND(), Find(L"skinbtn"));
  const HWND second = again->GetHWND();
  ::SendMessageW(second, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  ::SendMessageW(second, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  CPaintManagerUI::PumpMessages();
  EXPECT_TRUE(::IsWindow(second));
  ::SendMessageW(second, WM_KILLFOCUS, 0, 0);
  CPaintManagerUI::PumpMessages();
  EXPECT_FALSE(::IsWindow(second));
}

TEST_F(SkinChooserTest, OnlyAPictureInsideTheSkinFolderIsShownAgain) {
  struct Case {
    const char* ini;
    const wchar_t* want;  // root image afterwards
  };
  const Case cases[] = {
      {"[SKINIMAGE]\r\nFLAGS=1\r\nIMAGE=skin/skin_red.png\r\n", L"skin/skin_red.png"},
      {"[other]\nx=1\n[skinimage]\nflags = 1\nimage = skin\\skin_green.png\n", L"skin/skin_green.png"},
      {"[SKINIMAGE]\r\nFLAGS=0\r\nIMAGE=skin/skin_red.png\r\n", L""},
      {"[SKINIMAGE]\r\nFLAGS=1\r\nIMAGE=../skin/skin/skin_red.png\r\n", L""},
      {"[SKINIMAGE]\r\nFLAGS=1\r\nIMAGE=/etc/passwd\r\n", L""},
      {"[SKINIMAGE]\r\nFLAGS=1\r\nIMAGE=skin/missing.png\r\n", L""},
  };
  for (const Case& c : cases) {
    Root()->SetBkImage(L"");
    home_.scratch.Write("data/QOVA T318 Pro Device/main.ini", c.ini);
    wnd_.ApplySavedSkin();
    EXPECT_EQ(CDuiString(Root()->GetBkImage()), CDuiString(c.want)) << c.ini;
  }
  // A write keeps the other sections.
  home_.scratch.Write("data/QOVA T318 Pro Device/main.ini", cases[1].ini);
  WriteSkinChoice(L"1", L"skin/skin_blue.png");
  EXPECT_EQ(Ini(), "[other]\r\nx=1\r\n[skinimage]\r\nFLAGS=1\r\nIMAGE=skin/skin_blue.png\r\n");
}

class SkinRestartTest : public SkinChooserTest {
 protected:
  SkinRestartTest() = default;
  SkinHome home_{"[SKINIMAGE]\r\nFLAGS=1\r\nIMAGE=skin/skin_purple.png\r\n"};
};

TEST_F(SkinRestartTest, TheKeptPictureIsShownAtStart) {
  EXPECT_EQ(CDuiString(Root()->GetBkImage()), CDuiString(L"skin/skin_purple.png"));
}

}  // namespace
