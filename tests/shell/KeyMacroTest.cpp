// Keys and macros of the keyboard page in the main window, with the virtual
// keyboard and a scripted input hook: a captured key in the key-name box,
// a recording into the macro's file, and deleting a macro that keys of
// several profiles use.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "KeyboardPageFixture.h"
#include "core/BasicProfiledata.h"
#include "core/KeyboardProfiledata.h"
#include "core/StringHelpers.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControl.h"
#include "panels/MacroControl.h"
#include "panels/MacroFiles.h"
#include "panels/MsgWnd.h"
#include "platform/base/AtomicFile.h"
#include "platform/dui/dialogs/FileDialog.h"
#include "platform/hook/ScriptedHookSource.h"

namespace {

using namespace qova::dui;

using qova::hook::HookKeyEvent;
using qova::hook::ScriptedHookSource;

class KeyMacroTest : public qova::test::KeyboardPageFixture {
 protected:
  void SetUp() override {
    qova::hook::SetHookSourceFactory([this] {
      auto s = std::make_unique<ScriptedHookSource>();
      source_ = s.get();
      return s;
    });
    KeyboardPageFixture::SetUp();
    if (HasFatalFailure()) return;
    keys_ = page_->GetKeySetControl();
    macros_ = page_->GetMacroControl();
    bar_ = page_->GetProfileItem();
    ASSERT_NE(keys_, nullptr);
    ASSERT_NE(macros_, nullptr);
    ASSERT_NE(bar_, nullptr);
    SetMessageBoxScript([this](const MessageBoxRequest& r) {
      boxes_.push_back(r.text.ToUtf8());
      return answer_;
    });
  }
  void TearDown() override {
    SetMessageBoxScript(nullptr);
    qova::SetBeforeRenameHookForTests(nullptr);
    SetFileDialogScript(nullptr);
    KeyboardPageFixture::TearDown();
    qova::hook::SetHookSourceFactory(nullptr);
  }
  void Click(const wchar_t* name) {
    CControlUI c;
    c.SetName(name);
    Send(L"click", &c);
  }
  void Key(DWORD vk, DWORD scan, bool extended) { source_->InjectKey(HookKeyEvent{WM_KEYDOWN, vk, scan, extended, 0}); }
  void SelectMacro(int row) {
    auto* list = static_cast<CListUI*>(page_->FindSubControl(L"macro_name_list")->GetInterface(DUI_CTR_LIST));
    list->SelectItem(row, false, false);
  }
  KeyFunctionRecord Normal(int key) { return page_->GetKeyList()[static_cast<std::size_t>(key)].normal; }

  ScriptedHookSource* source_ = nullptr;
  CKeySetControlUI* keys_ = nullptr;
  CMacroControlUI* macros_ = nullptr;
  CDeviceProfileUI* bar_ = nullptr;
  std::vector<std::string> boxes_;
  int answer_ = 1;
};

TEST_F(KeyMacroTest, AKeyPressedInTheKeyNameBoxIsAssigned) {
  page_->SetFunctionSwitchState(FUNCTION_PAGE_KEYS);
  Click(L"key_12");
  const int entry = page_->GetSelectedEntry();
  ASSERT_GE(entry, 0);
  keys_->SelectFunctionTab(6);
  CControlUI box;
  box.SetName(L"keyset_keyboard_text_edit");
  Send(L"setfocus", &box);
  ASSERT_TRUE(source_->HoldsKeyboard());

  // Right Alt ticks the Alt box like Left Alt.
  Key(0xA5, 0x38, true);
  EXPECT_EQ(keys_->GetComboCheck(), 3);
  // "A" with no box ticked: box 0, no modifier. (The keyboard page takes
  // the key itself from its on-screen keyboard.)
  keys_->SelectComboCheck(-1);
  Key(0x41, 0x1E, false);
  EXPECT_EQ(keys_->GetComboCheck(), 0);
  EXPECT_EQ(Normal(entry).type, KEY_TYPE_KEYBOARD);
  EXPECT_EQ(Normal(entry).p1, 0);
  EXPECT_FALSE(wnd_.IsKeyEditIdle());
  // With the Ctrl box ticked the box stays: the key takes the modifier
  // the panel builds.
  keys_->SelectComboCheck(1);
  Key(0x42, 0x30, false);
  EXPECT_EQ(keys_->GetComboCheck(), 1);
  // A consumer key (mute) and a key of no table change nothing.
  const KeyFunctionRecord before = Normal(entry);
  Key(0xAD, 0x20, true);
  Key(0xFF, 0x6F, false);
  EXPECT_EQ(Normal(entry).ToBytes(), before.ToBytes());

  Send(L"killfocus", &box);
  EXPECT_FALSE(source_->HoldsKeyboard());
}

TEST_F(KeyMacroTest, ARecordingLocksTheBarsAndLandsInTheMacrosFile) {
  page_->SetFunctionSwitchState(FUNCTION_PAGE_MACRO);
  Click(L"macro_btn_name_add");
  ASSERT_EQ(macros_->MacroRowCount(), 1);
  SelectMacro(0);
  Click(L"macro_btn_starredio");
  EXPECT_TRUE(source_->HoldsKeyboard());
  EXPECT_FALSE(Find(L"device_select_layout")->IsEnabled());
  EXPECT_FALSE(bar_->IsEnabled());
  source_->TapKey(0x41, 0x1E, false);
  source_->TapKey(0x42, 0x30, false);
  // Another program's hook message adds nothing.
  RunPeer({"post", "--title", "QOVA T318 Pro Device", "--message", "WM_HOOK_KEY_KBMACRO_MSG", "--wparam", "256",
           "--lparam", "4096"});
  EXPECT_EQ(macros_->ActionRowCount(), 4);
  Click(L"macro_btn_stopredio");
  EXPECT_FALSE(source_->HoldsKeyboard());
  EXPECT_TRUE(Find(L"device_select_layout")->IsEnabled());
  EXPECT_TRUE(bar_->IsEnabled());

  const CDuiString path = MacroFilePath(macros_->GetMacroFolder(), macros_->MacroRowId(0));
  const Json::Value file = ReadJsonFile(path);
  ASSERT_TRUE(file.isObject()) << path.ToUtf8();
  std::string events;
  for (const Json::Value& member : file) {
    if (!member.isArray()) continue;
    for (const Json::Value& e : member) events += (IsMacroEventDown(e) ? "down " : "up ");
  }
  EXPECT_EQ(events, "down up down up ");
}

// A game's event puts its mode into the keyboard's settings on the wire;
// the restore puts the mode from before it back.
TEST_F(KeyMacroTest, AGameEventsModeReachesTheKeyboard) {
  LightParams light = page_->GetLightParams();
  light.mode = 3;
  page_->SetLightParams(light);
  auto modesWritten = [] {
    std::vector<int> modes;
    for (const auto& e : ::channeltest::Sent("keyboard"))
      if (e.At(3) == CMD_WRITE_MEMORY && e.At(8) == 0) modes.push_back(e.At(9));
    return modes;
  };
  qova::sim::TrafficLog::Global().Clear();
  wnd_.OnGameEvent(0, 5);
  EXPECT_EQ(page_->GetLightParams().oldMode, 3);
  EXPECT_EQ(modesWritten(), (std::vector<int>{5}));
  wnd_.RestoreGameLight();
  EXPECT_EQ(modesWritten(), (std::vector<int>{5, 3}));
  EXPECT_EQ(page_->GetLightParams().mode, 3);
}

TEST_F(KeyMacroTest, TheFnLayerAndTheDebounceSliderGoIntoTheProfile) {
  ASSERT_EQ(page_->GetFnKeysetFlag(), 0);
  CControlUI fn;
  fn.SetName(L"keyset_fn");
  Send(L"selectchanged", &fn);
  EXPECT_EQ(page_->GetFnKeysetFlag(), 1);
  EXPECT_EQ(page_->GetProfileData().GetFnKeysetFlag(), 1);
  Send(L"selectchanged", &fn);
  EXPECT_EQ(page_->GetFnKeysetFlag(), 0);

  auto* slider = static_cast<CSliderUI*>(page_->FindSubControl(L"key_shake_slider")->GetInterface(DUI_CTR_SLIDER));
  slider->SetValue(3);
  qova::sim::TrafficLog::Global().Clear();
  Send(L"valuechanged", slider);
  EXPECT_EQ(page_->GetKeyboardSystemStages().keyShake, 3);
  EXPECT_FALSE(::channeltest::Sent("keyboard").empty());
}

TEST_F(KeyMacroTest, MouseAndHeadsetCommandsDoNothingOnTheKeyboardPage) {
  qova::sim::TrafficLog::Global().Clear();
  for (const wchar_t* name : {L"shootdate_save_btn", L"shootdate_reset_btn", L"bullet_selected_next",
                              L"hs_EQ_btn_save", L"hs_EQ_btn_delete"})
    Click(name);
  CControlUI band;
  band.SetName(L"6533_eq_hz_slider_3");
  Send(L"valuechanged", &band);
  EXPECT_TRUE(::channeltest::Sent("keyboard").empty());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(KeyMacroTest, MenuItemsInsertMouseButtonsInAnyLetterCase) {
  page_->SetFunctionSwitchState(FUNCTION_PAGE_MACRO);
  Click(L"macro_btn_name_add");
  SelectMacro(0);
  wnd_.OnMenuCommand(L"LEFT_CLICK");
  wnd_.OnMenuCommand(L"Back_Down");
  wnd_.OnMenuCommand(L"no_such_item");
  EXPECT_EQ(macros_->ActionRowCount(), 3);
  // Saved with the insert: the file holds the three rows.
  const Json::Value file = ReadJsonFile(MacroFilePath(macros_->GetMacroFolder(), macros_->MacroRowId(0)));
  EXPECT_EQ(file["Events"].size(), 3u);
}

TEST_F(KeyMacroTest, AMacroGoesOutAndComesBackThroughTheFileDialogs) {
  page_->SetFunctionSwitchState(FUNCTION_PAGE_MACRO);
  Click(L"macro_btn_name_add");
  SelectMacro(0);
  wnd_.OnMenuCommand(L"right_click");
  std::vector<FileDialogRequest> asked;
  const std::string exported = dir_ / "out.mac";
  SetFileDialogScript([&](const FileDialogRequest& r) {
    asked.push_back(r);
    FileDialogAnswer a;
    a.cancelled = false;
    a.path = exported;
    return a;
  });
  // Saving names a file that does not exist yet.
  Click(L"macro_btn_export");
  ASSERT_TRUE(std::filesystem::exists(exported));
  Click(L"macro_btn_import");
  EXPECT_EQ(macros_->MacroRowCount(), 2);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, FileDialogKind::Save);
  EXPECT_EQ(asked[0].flags & OFN_FILEMUSTEXIST, 0u);
  EXPECT_NE(asked[1].flags & OFN_FILEMUSTEXIST, 0u);
  ASSERT_FALSE(asked[1].filters.empty());
  EXPECT_EQ(asked[1].filters[0].patterns, (std::vector<CDuiString>{L"*.mac"}));
}

TEST_F(KeyMacroTest, AProfileThatCannotBeReadIsReportedOnASwitch) {
  const std::string path = page_->GetProfileData().GetProfilePath().ToUtf8();
  ASSERT_TRUE(qova::WriteFileAtomic(path, "{ not a profile"));
  wnd_.OnProfileSelected();
  EXPECT_EQ(boxes_, (std::vector<std::string>{"profile_corrupt_text"}));
}

TEST_F(KeyMacroTest, AResetProfileTakesTheMusicLightingDefaultsToo) {
  const CDuiString user = wnd_.GetUserDataPath() + L"AudioFile.json";
  ASSERT_TRUE(qova::WriteFileAtomic(user.ToUtf8(), "{\"Device\": {}}"));
  Click(L"device_reset_btn");
  EXPECT_EQ(boxes_, (std::vector<std::string>{"message_text_22"}));
  EXPECT_EQ(ReadJsonFile(user), ReadJsonFile(wnd_.GetDefaultDataPath() + L"AudioFile.json"));
  EXPECT_TRUE(wnd_.IsKeyEditIdle());
}

TEST_F(KeyMacroTest, ADeletedProfileIsLeftAtOnce) {
  wnd_.OnAddProfile();
  bar_->SelectProfile(1);
  wnd_.OnProfileSelected();
  const CDuiString deleted = page_->GetProfileData().GetProfilePath();
  ASSERT_TRUE(std::filesystem::exists(deleted.ToUtf8()));
  Click(L"device_sub_btn");
  EXPECT_EQ(page_->GetProfileFileName(), bar_->GetCurrentProfileId());
  page_->SaveProfile();
  EXPECT_FALSE(std::filesystem::exists(deleted.ToUtf8()));
}

class MacroDeleteTest : public KeyMacroTest {
 protected:
  void SetUp() override {
    KeyMacroTest::SetUp();
    if (HasFatalFailure()) return;
    page_->SetFunctionSwitchState(FUNCTION_PAGE_MACRO);
    for (int i = 0; i < 5; ++i) Click(L"macro_btn_name_add");
    ASSERT_EQ(macros_->MacroRowCount(), 5);
    wnd_.OnAddProfile();
    wnd_.OnAddProfile();
    ASSERT_EQ(bar_->GetProfileCount(), 3);
    // Keys 0-3 of every profile run macros 1, 2, 3 and 4 (4 as a cycle).
    for (int p = 0; p < 3; ++p) {
      if (p == bar_->GetSelectedIndex()) continue;
      CKeyboardProfiledata data;
      data.SetDeviceIndex(page_->GetProfileData().GetDeviceIndex());
      data.LoadDefaultEntry(bar_->GetProfilePath(p));
      data.SetDefaultKeyAssignments(WithMacros(data.GetDefaultKeyAssignments()));
      ASSERT_EQ(data.SaveDefault(bar_->GetProfilePath(p)), ProfileSaveResult::kSaved);
    }
    page_->SetKeyList(WithMacros(page_->GetKeyList()));
    page_->SaveProfile();
    SelectMacro(2);
  }
  static std::vector<KeyAssignmentEntry> WithMacros(std::vector<KeyAssignmentEntry> list) {
    const BYTE types[] = {KEY_TYPE_MACRO, KEY_TYPE_MACRO, KEY_TYPE_MACRO, KEY_TYPE_MACRO_CYCLE};
    for (int k = 0; k < 4; ++k) list[k].normal = {list[k].normal.index, types[k], BYTE(k + 1), 0, 0};
    return list;
  }
  std::vector<std::string> Files() {
    std::vector<std::string> out;
    for (int p = 0; p < 3; ++p) out.push_back(*qova::ReadWholeFile(bar_->GetProfilePath(p).ToUtf8()));
    return out;
  }
  // Macro indexes of keys 0-3 in profile p (-1: the key's default).
  std::vector<int> Macros(int p) {
    CKeyboardProfiledata data;
    data.SetDeviceIndex(page_->GetProfileData().GetDeviceIndex());
    data.LoadDefaultEntry(bar_->GetProfilePath(p));
    std::vector<int> out;
    const auto list = data.GetDefaultKeyAssignments();
    for (int k = 0; k < 4; ++k) {
      const KeyFunctionRecord& r = list[k].normal;
      out.push_back(r.type == KEY_TYPE_MACRO || r.type == KEY_TYPE_MACRO_CYCLE ? r.p1 : -1);
    }
    return out;
  }
};

TEST_F(MacroDeleteTest, KeysOfEveryProfileFollowTheDeletedMacro) {
  Click(L"macro_btn_name_sub");
  EXPECT_EQ(boxes_, (std::vector<std::string>{"message_text_4", "message_text_2"}));
  EXPECT_EQ(macros_->MacroRowCount(), 4);
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(Macros(p), (std::vector<int>{1, -1, 2, 3}));
  }
}

TEST_F(MacroDeleteTest, ACancelOrAFailedWriteChangesNoFile) {
  const std::vector<std::string> before = Files();
  answer_ = 0;
  Click(L"macro_btn_name_sub");
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(macros_->MacroRowCount(), 5);

  // The second profile file cannot be written: the first is put back.
  answer_ = 1;
  static int renames;
  renames = 0;
  qova::SetBeforeRenameHookForTests([](const std::string& tmp) {
    if (++renames == 2) std::filesystem::remove(tmp);
  });
  boxes_.clear();
  Click(L"macro_btn_name_sub");
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(macros_->MacroRowCount(), 5);
  EXPECT_EQ(Normal(1).p1, 2);
}

}  // namespace
