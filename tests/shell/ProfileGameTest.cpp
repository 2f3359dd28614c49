// The profile commands and game-event lighting of the main window, on a
// page of the device bar that records what the window asks of it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "MainWndFixture.h"
#include "pages/base/DeviceOptionUI.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "panels/DeviceProfileUI.h"
#include "panels/MsgWnd.h"
#include "platform/base/Tick.h"
#include "platform/dui/dialogs/FileDialog.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::MainWndFixture;
using qova::test::ProgramRun;
using qova::test::ScratchDir;

class RecordingPage : public CZarvikUSBDevice {
 public:
  RecordingPage() {
    for (int m = 0; m < 20; ++m) m_modeValues.push_back(m);
  }
  std::vector<std::string> calls;
  int macroResult = 0;
  int LoadProfile() override {
    calls.push_back("load");
    return 1;
  }
  void RefreshPage() override { calls.push_back("refresh"); }
  int WriteProfileToDevice(int, int, int, int, int) override {
    calls.push_back("write mode " + std::to_string(GetLightParams().mode));
    return 1;
  }
  int WriteMacro(std::vector<int>) override {
    calls.push_back("macros");
    return macroResult;
  }
  int WriteCurrentKeyAssignments(int) override {
    calls.push_back("keys");
    return 1;
  }
  void SaveProfile() override {}
  int ApplyProfile() override { return 1; }
};

class ProfileGameTest : public MainWndFixture {
 protected:
  void SetUp() override {
    MainWndFixture::SetUp();
    CPaintManagerUI& pm = wnd_.GetPaintManager();
    page_ = new RecordingPage;
    bar_ = new CDeviceProfileUI;
    CDialogBuilder barBuilder;
    ASSERT_NE(barBuilder.Create(L"XML/CustomControlXML/DeviceProfile.xml", nullptr, nullptr, &pm, bar_), nullptr);
    page_->Add(bar_);
    page_->SetProfileBar(bar_);
    bar_->SetProfileFolder(CDuiString::FromUtf8(scratch_.path() + "/"), CDuiString());
    bar_->LoadProfileList();
    CDeviceOptionUI* entry = AddPageWithEntry(page_);
    ASSERT_NE(entry, nullptr);
    BindEntry(entry, page_);
    ASSERT_EQ(wnd_.GetCurrentDevice(), page_);
    SetMessageBoxScript([this](const MessageBoxRequest& r) {
      boxes_.push_back(r.text.ToUtf8());
      return 1;
    });
  }
  void TearDown() override {
    SetMessageBoxScript(nullptr);
    qova::dui::SetFileDialogScript(nullptr);
    MainWndFixture::TearDown();
  }
  // The file dialogs answer with `path`, or are cancelled when it is empty.
  void Answer(const std::string& path) {
    qova::dui::SetFileDialogScript([path](const qova::dui::FileDialogRequest&) {
      qova::dui::FileDialogAnswer a;
      a.cancelled = path.empty();
      a.path = path;
      return a;
    });
  }
  void Pump(int rounds = 3) {
    for (int i = 0; i < rounds; ++i) CPaintManagerUI::PumpMessages();
  }
  void SetMode(int mode) {
    LightParams p = page_->GetLightParams();
    p.mode = static_cast<BYTE>(mode);
    page_->SetLightParams(p);
  }
  void PostGame(const char* name, int w, int l) {
    ASSERT_EQ(RunPeer({"post", "--title", "QOVA T318 Pro Device", "--message", name, "--wparam", std::to_string(w),
                       "--lparam", std::to_string(l)}),
              0);
    Pump();
  }

  ScratchDir scratch_;
  RecordingPage* page_ = nullptr;
  CDeviceProfileUI* bar_ = nullptr;
  std::vector<std::string> boxes_;
};

TEST_F(ProfileGameTest, RenamingRefusesANameInUseInAnyCaseAndABlankName) {
  ASSERT_EQ(bar_->AddProfile(), CDeviceProfileUI::kDone);
  bar_->SelectProfile(0);
  ASSERT_EQ(bar_->RenameProfile(L"Work"), CDeviceProfileUI::kDone);
  bar_->SelectProfile(1);
  struct Case {
    const wchar_t* name;
    std::vector<std::string> boxes;
  };
  for (const Case& c : {Case{L"WORK", {"message_text_5"}}, Case{L"   ", {"message_text_25"}}, Case{L"", {}},
                        Case{L"Play", {}}}) {
    boxes_.clear();
    bar_->SetNameEditText(c.name);
    CControlUI btn;
    btn.SetName(L"device_profile_edit_save_btn");
    Send(L"click", &btn);
    EXPECT_EQ(boxes_, c.boxes);
  }
}

TEST_F(ProfileGameTest, OnlyAProfileFileIsImportedAndACancelledExportWritesNothing) {
  const int profiles = bar_->GetProfileCount();
  // No "profileUUID": nothing added and nothing said.
  Answer(scratch_.Write("in/half.json", "{\"profilename\": \"x\"}"));
  wnd_.OnImportProfile();
  EXPECT_EQ(bar_->GetProfileCount(), profiles);
  EXPECT_TRUE(boxes_.empty());
  // The user names a file, then cancels.
  const std::string out = scratch_ / "out.json";
  qova::dui::SetFileDialogScript([out](const qova::dui::FileDialogRequest&) {
    qova::dui::FileDialogAnswer a;
    a.path = out;
    return a;
  });
  wnd_.OnExportProfile();
  EXPECT_FALSE(std::filesystem::exists(out));
  Answer(out);
  wnd_.OnExportProfile();
  EXPECT_TRUE(std::filesystem::exists(out));
}

TEST_F(ProfileGameTest, TheMacroWriteDecidesWhetherTheKeysFollowASwitch) {
  struct Case {
    int result;
    std::vector<std::string> calls;
    std::size_t boxes;
  };
  const Case cases[] = {
      {0, {"load", "refresh", "write mode 0", "macros", "keys"}, 0},
      {-1, {"load", "refresh", "write mode 0", "macros", "keys"}, 1},
      {3, {"load", "refresh", "write mode 0", "macros"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    page_->calls.clear();
    boxes_.clear();
    page_->macroResult = c.result;
    wnd_.OnProfileSelected();
    EXPECT_EQ(page_->calls, c.calls);
    ASSERT_EQ(boxes_.size(), c.boxes);
    if (c.result == -1) {
      EXPECT_EQ(boxes_[0], "message_text_7");
    }
    if (c.result == 3) {
      // The translation with the number in place of its "%d".
      EXPECT_NE(boxes_[0].find('3'), std::string::npos);
      EXPECT_EQ(boxes_[0].find("%d"), std::string::npos);
    }
  }
}

TEST_F(ProfileGameTest, TheMacroFailureTextIsNoFormatOnlyItsFirstNumberIsFilledIn) {
  CResourceManager::GetInstance()->LoadLanguage(
      L"<Language><Text id=\"message_text_16\" value=\"%s %n: %d of %d\"/></Language>");
  page_->macroResult = 3;
  wnd_.OnProfileSelected();
  CResourceManager::GetInstance()->LoadLanguage(L"lan_cn.xml");
  EXPECT_EQ(boxes_, (std::vector<std::string>{"%s %n: 3 of %d"}));
}

TEST_F(ProfileGameTest, QuickPicksSwitchOnceAfterTheLast) {
  qova::ManualClock& clock = UseManualClock();
  CControlUI combo;
  combo.SetName(L"device_profile_combo");
  for (int i = 0; i < 3; ++i) {
    Send(L"itemselect", &combo);
    clock.AdvanceMs(150);
    Pump();
  }
  EXPECT_TRUE(page_->calls.empty());
  clock.AdvanceMs(450);
  Pump();
  EXPECT_EQ(std::count(page_->calls.begin(), page_->calls.end(), "load"), 1);
}

TEST_F(ProfileGameTest, AGameSetsItsModeUntilFiveSecondsAfterItsLastEvent) {
  qova::ManualClock& clock = UseManualClock();
  SetMode(3);
  PostGame("Game_Death", 0, 5);
  EXPECT_EQ(page_->GetLightParams().mode, 5);
  EXPECT_EQ(page_->GetLightParams().oldMode, 3);
  // A second event 3 s later: its mode, and the return mode stays.
  clock.AdvanceMs(3000);
  PostGame("Game_Start", 0, 7);
  EXPECT_EQ(page_->GetLightParams().oldMode, 3);
  clock.AdvanceMs(3000);
  Pump();
  EXPECT_EQ(page_->GetLightParams().mode, 7);
  clock.AdvanceMs(2100);
  Pump();
  EXPECT_EQ(page_->GetLightParams().mode, 3);
  EXPECT_EQ(page_->calls.back(), "write mode 3");
}

TEST_F(ProfileGameTest, OnlyAModeThePageListsChangesTheLightingAndOnlyAChangedPageIsRestored) {
  qova::ManualClock& clock = UseManualClock();
  for (int mode : {0, 25}) {
    SCOPED_TRACE(mode);
    SetMode(mode);
    wnd_.OnGameEvent(0, 4);
    EXPECT_EQ(page_->GetLightParams().oldMode, 1);
    clock.AdvanceMs(5100);
    Pump();
  }
  SetMode(2);
  page_->calls.clear();
  PostGame("Game_Kill", 0, 200);  // no such mode
  PostGame("Game_Kill", 3, 4);    // no such kind of event
  clock.AdvanceMs(5100);
  Pump();
  EXPECT_TRUE(page_->calls.empty());
  EXPECT_EQ(page_->GetLightParams().mode, 2);
  // Asleep, a game's message is not taken at all.
  SystemAwake = 0;
  PostGame("Game_Start", 0, 6);
  SystemAwake = 1;
  EXPECT_EQ(page_->GetLightParams().mode, 2);
  EXPECT_TRUE(page_->calls.empty());
}

}  // namespace
