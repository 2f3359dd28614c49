// The colour dialog: the red / green / blue edits, collected colours kept
// across openings, its results, and the opener behind PickColor.
#include <gtest/gtest.h>

#include <filesystem>

#include "MainWndFixture.h"
#include "platform/msg/MessageQueue.h"
#include "shell/ColorSelectWnd.h"
#include "shell/MouseSettingsHandlers.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::ScopedEnv;
using qova::test::ScratchDir;

class ColorDialogTest : public qova::test::MainWndFixture {
 protected:
  void TearDown() override {
    SetColorDialogWatcher(nullptr);
    MainWndFixture::TearDown();
  }
  // Opens the dialog through PickColor; `act` runs inside its modal loop.
  std::optional<DWORD> Pick(DWORD start, std::function<void(CColorSelectWnd&)> act) {
    SetColorDialogWatcher([act](CColorSelectWnd& dlg) {
      qova::PostTask(dlg.GetHWND(), [&dlg, act] { act(dlg); });
    });
    return PickColor(wnd_.GetHWND(), start, false);
  }
  static CControlUI* Find(CColorSelectWnd& dlg, const wchar_t* name) {
    return dlg.GetPaintManager().FindControl(name);
  }
  static void Notify(CColorSelectWnd& dlg, const wchar_t* type, const wchar_t* name) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = Find(dlg, name);
    dlg.Notify(msg);
  }
  static void Select(CColorSelectWnd& dlg, const wchar_t* name) {
    auto* option = dynamic_cast<COptionUI*>(Find(dlg, name));
    ASSERT_NE(option, nullptr);
    option->Selected(true, false);
    Notify(dlg, L"selectchanged", name);
  }

  ScratchDir scratch_;
  ScopedEnv data_{"XDG_DATA_HOME", scratch_ / "data"};
};

TEST_F(ColorDialogTest, EditsAreClampedToAByteAndOkReturnsThePreviewColour) {
  struct Case {
    const wchar_t* r;
    const wchar_t* g;
    const wchar_t* b;
    const wchar_t* shownR;
    const wchar_t* shownG;
    const wchar_t* shownB;
    DWORD want;
  };
  const Case cases[] = {
      {L"300", L"16", L"32", L"255", L"16", L"32", 0xFFFF1020},
      {L"1", L"", L"3", L"1", L"0", L"3", 0xFF010003},
      {L"-5", L"7", L"999", L"0", L"7", L"255", 0xFF0007FF},
  };
  for (const Case& c : cases) {
    std::wstring shown[3];
    const std::optional<DWORD> got = Pick(0xFF123456, [&](CColorSelectWnd& dlg) {
      Find(dlg, L"color_edit_r")->SetText(c.r);
      Find(dlg, L"color_edit_g")->SetText(c.g);
      Find(dlg, L"color_edit_b")->SetText(c.b);
      Notify(dlg, L"killfocus", L"color_edit_g");
      shown[0] = Find(dlg, L"color_edit_r")->GetText().GetData();
      shown[1] = Find(dlg, L"color_edit_g")->GetText().GetData();
      shown[2] = Find(dlg, L"color_edit_b")->GetText().GetData();
      Notify(dlg, L"click", L"okbtn");
    });
    ASSERT_TRUE(got.has_value()) << CDuiString(c.r).ToUtf8();
    EXPECT_EQ(*got, c.want);
    EXPECT_EQ(shown[0], c.shownR);
    EXPECT_EQ(shown[1], c.shownG);
    EXPECT_EQ(shown[2], c.shownB);
  }
}

TEST_F(ColorDialogTest, ClosingKeepsTheCallersColourAndOnlyOneDialogRuns) {
  int seen = 0;
  const std::optional<DWORD> got = Pick(0xFF123456, [&](CColorSelectWnd& dlg) {
    EXPECT_EQ(wnd_.m_hColorWnd, dlg.GetHWND());
    EXPECT_EQ(Find(dlg, L"color_edit_r")->GetText(), CDuiString(L"18"));
    EXPECT_EQ(Find(dlg, L"color_show_btn")->GetBkColor(), 0xFF123456u);
    ++seen;
    Notify(dlg, L"click", L"closebtn");
  });
  EXPECT_EQ(seen, 1);
  EXPECT_FALSE(got.has_value());
  EXPECT_EQ(wnd_.m_hColorWnd, nullptr);
}

TEST_F(ColorDialogTest, ASlotFilledFromAPresetStaysForTheNextOpening) {
  DWORD preset = 0;
  Pick(0xFF000000, [&](CColorSelectWnd& dlg) {
    Select(dlg, L"collect_color_option_3");
    Select(dlg, L"color_option_2");
    preset = Find(dlg, L"color_option_2")->GetBkColor();
    Notify(dlg, L"click", L"closebtn");
  });
  ASSERT_NE(preset, 0u);
  CDuiString userData;
  DWORD kept = 0;
  Pick(0xFF000000, [&](CColorSelectWnd& dlg) {
    userData = Find(dlg, L"collect_color_option_3")->GetUserData();
    kept = Find(dlg, L"collect_color_option_3")->GetBkColor();
    Notify(dlg, L"click", L"closebtn");
  });
  EXPECT_EQ(userData, CDuiString(L"1"));
  EXPECT_EQ(kept, preset);
  // An empty slot chosen again shows nothing and changes nothing.
  Pick(0xFF000000, [&](CColorSelectWnd& dlg) {
    EXPECT_EQ(Find(dlg, L"collect_color_option_4")->GetUserData(), CDuiString(L""));
    Notify(dlg, L"click", L"closebtn");
  });
}

TEST_F(ColorDialogTest, AltF4EndsTheProgramInOrder) {
  const std::optional<DWORD> got =
      Pick(0xFF123456, [](CColorSelectWnd& dlg) { dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); });
  EXPECT_FALSE(got.has_value());
  EXPECT_NE(wnd_.GetHWND(), nullptr);  // the caller still runs with its window
  CPaintManagerUI::PumpMessages();
  EXPECT_EQ(wnd_.GetHWND(), nullptr);
}

}  // namespace

namespace {

TEST_F(ColorDialogTest, OkWithoutAPaletteAnswersTwoAndLeavesTheColour) {
  // The same layout without its palette.
  namespace fs = std::filesystem;
  ScratchDir skin;
  fs::copy(qova::test::kShellSkinDir, skin.path(), fs::copy_options::recursive);
  std::string layout = ScratchDir::Read(skin / "PalletDialog.xml");
  const std::size_t at = layout.find("<ColorPalette");
  ASSERT_NE(at, std::string::npos);
  layout.erase(at, layout.find("/>", at) + 2 - at);
  skin.Write("PalletDialog.xml", layout);
  const CDuiString shellSkin = CPaintManagerUI::GetResourcePath();
  CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(skin.path() + "/"));

  CColorSelectWnd dlg;
  ASSERT_NE(dlg.Create(wnd_.GetHWND(), L"PalletDialog", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 572), nullptr);
  dlg.SetColor(0xFF123456);
  qova::PostTask(dlg.GetHWND(), [&dlg] { Notify(dlg, L"click", L"okbtn"); });
  EXPECT_EQ(dlg.ShowModal(), 2u);
  EXPECT_EQ(dlg.GetColor(), 0xFF123456u);
  CPaintManagerUI::SetResourcePath(shellSkin);
}

}  // namespace
