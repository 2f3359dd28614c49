// The macro editor panel built from its layout, without a window: the same
// scenarios on the plain editor and on the panel, then what only the panel
// has (the controls, the rows' make-up, notifications, the timer).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/StringHelpers.h"
#include "panels/MacroControl.h"
#include "panels/ProgramControls.h"
#include "platform/base/Tick.h"
#include "support/ScratchDir.h"
#include "MacroTestEditor.h"

using qova::test::MacroTestEditor;
using qova::test::Parse;
using qova::test::ScratchDir;

namespace {

const std::string kSkin = std::string(QOVA_SOURCE_DIR) + "/resources/skin";

// The panel with the editor's row and list makers in reach, to seed rows.
class TestPanel : public CMacroControlUI {
 public:
  using CMacroControlUI::AppendMacroRow;
  using CMacroControlUI::InsertActionRow;
};

// Records the notifications the panel's controls raise.
class NotifyLog : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == DUI_MSGTYPE_MOUSEENTER || msg.sType == DUI_MSGTYPE_MOUSELEAVE) return;
    log.push_back(msg.sType.ToUtf8() + ":" + (msg.pSender ? msg.pSender->GetName().ToUtf8() : ""));
  }
  std::vector<std::string> log;
};

// The panel as a page holds it: the layout built into CMacroControlUI, in a
// paint manager of its own with the skin's resources and English texts.
class PanelHarness {
 public:
  PanelHarness() {
    CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(kSkin));
    CResourceManager* res = CResourceManager::GetInstance();
    EXPECT_TRUE(res->LoadResource(L"res.xml"));
    EXPECT_TRUE(res->LoadLanguage(L"lan_en.xml"));
    panel_ = new TestPanel;
    panel_->SetName(L"MacroControlItem");
    CDialogBuilder builder;
    CControlUI* content = builder.Create(kMacroControlLayout, nullptr, nullptr, &pm_);
    errors_ = builder.GetLastErrorMessage().ToUtf8();
    EXPECT_NE(content, nullptr) << errors_;
    if (content) panel_->Add(content);
    pm_.SetClientSize(SIZE{780, 420});
    pm_.AttachDialog(panel_);
    pm_.AddNotifier(&notes_);
    pm_.UpdateLayout();
  }
  ~PanelHarness() {
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourcePath(L"");
  }

  TestPanel& ed() { return *panel_; }
  CPaintManagerUI& pm() { return pm_; }
  const std::string& BuildErrors() const { return errors_; }
  std::vector<std::string>& Notes() { return notes_.log; }
  template <class T = CControlUI>
  T* Find(const wchar_t* name) {
    return static_cast<T*>(panel_->FindSubControl(name));
  }
  CListUI* Actions() { return Find<CListUI>(L"macro_action_list"); }
  CListUI* Names() { return Find<CListUI>(L"macro_name_list"); }

  // --- What the user does ---
  void ClickAction(int i) { Actions()->SelectItem(i, false, true); }
  void ClickMacro(int i) { Names()->SelectItem(i, false, true); }
  void TypeDelay(int i, const CDuiString& text) { Actions()->GetItemAt(i)->FindControl(DelayEdit, nullptr, UIFIND_ALL)->SetText(text); }
  void TypeNewName(const CDuiString& text) { Find(L"macro_edit_macroname")->SetText(text); }
  void TypeFixedTime(const CDuiString& text) { Find(L"macro_fixed_time_edit")->SetText(text); }
  void TickFixedTime(bool on) { Find<COptionUI>(L"macro_check_time")->Selected(on, false); }
  void TypeDistance(MoveDirection d, const CDuiString& text) {
    static const wchar_t* const kNames[] = {L"mouse_x_left_edit", L"mouse_x_right_edit", L"mouse_y_up_edit",
                                            L"mouse_y_down_edit"};
    Find(kNames[static_cast<int>(d)])->SetText(text);
  }
  void SeedRows(const std::vector<Json::Value>& events) {
    for (const Json::Value& e : events)
      panel_->InsertActionRow(panel_->ActionRowCount(), DescribeMacroEvent(e), MacroDelayText(e), MacroEventToText(e));
  }
  void SeedRawRow(const CDuiString& data, const CDuiString& delay) {
    panel_->InsertActionRow(panel_->ActionRowCount(), ActionRowLook{}, delay, data);
  }
  void SeedMacro(const CDuiString& name, const CDuiString& id) { panel_->AppendMacroRow(name, id); }

  // --- What the user sees ---
  bool Unlocked() { return Find(L"macro_btn_starredio")->GetVisibleOwn() && !Find(L"macro_btn_stopredio")->GetVisibleOwn(); }
  bool EditingEnabled() { return Find(L"macro_action_layout")->IsEnabled(); }
  CDuiString FixedTimeShown() { return Find(L"macro_fixed_time_edit")->GetText(); }
  CDuiString NewNameShown() { return Find(L"macro_edit_macroname")->GetText(); }
  Json::Value Event(int i) { return MacroEventFromText(panel_->ActionRowData(i)).value_or(Json::Value()); }

 private:
  static CControlUI* DelayEdit(CControlUI* c, void*) { return c->GetName() == L"macro_delay" ? c : nullptr; }

  CPaintManagerUI pm_;
  TestPanel* panel_ = nullptr;  // owned by pm_
  NotifyLog notes_;
  std::string errors_;
};

template <class H>
void Key(H& h, int hook_mode, UINT message, BYTE scan, bool extended = false) {
  MacroKeyHookRecord r;
  r.scanCode = scan;
  r.flags = extended ? 1 : 0;
  h.ed().OnHookKey(hook_mode, message, &r);
}

template <class H>
void Mouse(H& h, int hook_mode, UINT message, LONG x = 0, LONG y = 0) {
  MacroMouseHookRecord r;
  r.x = x;
  r.y = y;
  h.ed().OnHookMouse(hook_mode, message, &r);
}

// A mouse event a little inside `at`, given in the window at `window`.
void Mouse(CMacroEditor& ed, const RECT& window, const RECT& at, UINT message) {
  MacroMouseHookRecord r;
  r.x = window.left + at.left + 2;
  r.y = window.top + at.top + 2;
  ed.OnHookMouse(MACRO_HOOK_APPEND, message, &r);
}

// "down 10/6 d=0 keyboard_key_C", with the delay edit's text.
template <class H>
std::vector<std::string> Rows(H& h) {
  std::vector<std::string> out;
  for (int i = 0; i < h.ed().ActionRowCount(); ++i) {
    const Json::Value e = h.Event(i);
    out.push_back(std::string(IsMacroEventDown(e) ? "down " : "up ") + std::to_string(MacroEventInt(e, "Type")) +
                  "/" + std::to_string(MacroEventInt(e, "Button")) + " d=" + h.ed().ActionRowDelay(i).ToUtf8() + " " +
                  h.ed().ActionRowLabels(i).nameText.ToUtf8());
  }
  return out;
}

template <class H>
void SeedNumbered(H& h, int n) {
  for (int i = 0; i < n; ++i) h.SeedRows({MakeMacroEvent(i % 2 == 0, 0x04 + i, MACRO_EVENT_KEY, 10 * i)});
}

template <class H>
std::vector<int> Buttons(H& h) {
  std::vector<int> out;
  for (int i = 0; i < h.ed().ActionRowCount(); ++i) out.push_back(MacroEventInt(h.Event(i), "Button"));
  return out;
}

}  // namespace

template <class H>
class MacroViews : public ::testing::Test {
 protected:
  H h;
};
using Views = ::testing::Types<MacroTestEditor, PanelHarness>;
TYPED_TEST_SUITE(MacroViews, Views);

TYPED_TEST(MacroViews, RecordsCtrlCAndLocksTheEditorMeanwhile) {
  auto& h = this->h;
  qova::ScopedManualClock clock;
  h.ed().StartRecord(RECORD_TIME_REAL, MACRO_HOOK_APPEND);
  EXPECT_FALSE(h.Unlocked());
  Key(h, MACRO_HOOK_APPEND, WM_KEYDOWN, 0x1D);
  clock->AdvanceMs(125);
  Key(h, MACRO_HOOK_APPEND, WM_KEYDOWN, 0x2E);
  Key(h, MACRO_HOOK_APPEND, WM_KEYDOWN, 0x2E);  // auto-repeat
  clock->AdvanceMs(250);
  Key(h, MACRO_HOOK_APPEND, WM_KEYUP, 0x2E);
  clock->AdvanceMs(375);
  Key(h, MACRO_HOOK_APPEND, WM_KEYUP, 0x1D);
  h.ed().StopRecord();
  EXPECT_TRUE(h.Unlocked());
  EXPECT_EQ(Rows(h), (std::vector<std::string>{"down 9/1 d=125 keyboard_key_LCtrl", "down 10/6 d=250 keyboard_key_C",
                                                "up 10/6 d=375 keyboard_key_C", "up 9/1 d=0 keyboard_key_LCtrl"}));
  EXPECT_EQ(h.ed().SelectedActionRow(), 3);
  EXPECT_EQ(h.ed().ActionRowLabels(0).nameStyle, kMacroLabelKeyboardStyle);
  EXPECT_EQ(h.ed().ActionRowLabels(0).actionStyle, kMacroLabelDownStyle);
}

TYPED_TEST(MacroViews, InsertsBeforeAndAfterAndReplaces) {
  auto& h = this->h;
  SeedNumbered(h, 3);  // A B C
  h.ClickAction(1);
  h.ed().StartRecord(RECORD_TIME_NONE, MACRO_HOOK_INSERT_BEFORE);
  Key(h, MACRO_HOOK_INSERT_BEFORE, WM_KEYDOWN, 0x13);  // R
  Key(h, MACRO_HOOK_INSERT_BEFORE, WM_KEYUP, 0x13);
  h.ed().StopRecord();
  EXPECT_EQ(Buttons(h), (std::vector<int>{0x04, 0x15, 0x15, 0x05, 0x06}));
  EXPECT_EQ(h.ed().SelectedActionRow(), 3);
  h.ed().StartRecord(RECORD_TIME_NONE, MACRO_HOOK_INSERT_AFTER);
  Mouse(h, MACRO_HOOK_INSERT_AFTER, WM_RBUTTONDOWN);
  h.ed().StopRecord();
  EXPECT_EQ(Buttons(h), (std::vector<int>{0x04, 0x15, 0x15, 0x05, 0x02, 0x06}));
  EXPECT_EQ(h.ed().SelectedActionRow(), 4);
  h.ClickAction(5);
  h.ed().StartRecord(RECORD_TIME_NONE, MACRO_HOOK_REPLACE);
  Mouse(h, MACRO_HOOK_REPLACE, WM_MBUTTONUP);
  h.ed().StopRecord();
  EXPECT_EQ(Rows(h).back(), "down 1/4 d=20 mouse_key_middle");  // the row's action and delay stay
  EXPECT_EQ(h.ed().ActionRowLabels(5).nameStyle, kMacroLabelMouseStyle);
}

TYPED_TEST(MacroViews, MovesAndDeletes) {
  auto& h = this->h;
  SeedNumbered(h, 12);
  h.ClickAction(8);
  h.ed().MoveActionUp();
  EXPECT_EQ(h.ed().SelectedActionRow(), 7);
  EXPECT_EQ(Buttons(h)[7], 0x04 + 8);
  EXPECT_EQ(h.ed().ActionRowDelay(7), L"80");
  h.ed().MoveActionToTop();
  EXPECT_EQ(Buttons(h)[0], 0x04 + 8);
  h.ed().MoveActionToBottom();
  EXPECT_EQ(Buttons(h)[11], 0x04 + 8);
  EXPECT_EQ(h.ed().SelectedActionRow(), 11);
  h.ed().MoveActionDown();  // already last
  EXPECT_EQ(Buttons(h)[11], 0x04 + 8);
  h.ed().DeleteSelectedAction();
  EXPECT_EQ(h.ed().ActionRowCount(), 11);
  EXPECT_EQ(h.ed().SelectedActionRow(), -1);
  h.ed().DeleteAllActions();
  EXPECT_EQ(h.ed().ActionRowCount(), 0);
}

TYPED_TEST(MacroViews, HandInsertionAndTheFixedDelay) {
  auto& h = this->h;
  SeedNumbered(h, 4);
  h.ClickAction(3);
  h.TypeDistance(MoveDirection::kLeft, L"300");
  h.ed().InsertMouseMoveX(true);
  h.ed().InsertLeftDown();
  EXPECT_EQ(Rows(h)[4], "down 4/44 d=50 mouse_move_to_left_text");
  EXPECT_EQ(Rows(h)[5], "down 1/1 d=50 mouse_key_left");
  EXPECT_EQ(h.ed().ActionRowLabels(4).actionText, L"44");
  EXPECT_EQ(h.ed().SelectedActionRow(), 5);
  h.TypeFixedTime(L"70000");
  h.ed().StartRecord(RECORD_TIME_FIXED, MACRO_HOOK_APPEND);
  h.ed().StopRecord();
  EXPECT_EQ(h.FixedTimeShown(), L"65535");
  h.TickFixedTime(true);
  EXPECT_TRUE(h.ed().IsFixedTimeChecked());
  h.ed().InsertBackUp();
  EXPECT_EQ(Rows(h)[6], "up 1/8 d=65535 mouse_key_back");
}

TYPED_TEST(MacroViews, MacroListInAFolder) {
  auto& h = this->h;
  ScratchDir dir;
  dir.Write("macro.config", R"({"MacroInfo":[{"MacroName":"macro_1","Guid":"2024_01_01_00_00_00_001"},
                                             {"MacroName":"Fire","Guid":"2024_01_01_00_00_00_002"}]})");
  dir.Write("2024_01_01_00_00_00_002.mac", R"({"Events":[{"Action":"down","Button":4,"Type":10,"Delay":"30"}]})");
  h.ed().SetMacroFolder(CDuiString::FromUtf8(dir.path()));
  h.ed().LoadMacroList();
  EXPECT_EQ(h.ed().MacroRowCount(), 2);
  EXPECT_FALSE(h.EditingEnabled());
  h.ClickMacro(1);
  h.ed().LoadSelectedMacro();
  EXPECT_TRUE(h.EditingEnabled());
  EXPECT_EQ(Rows(h), std::vector<std::string>{"down 10/4 d=30 keyboard_key_A"});
  h.TypeDelay(0, L"");
  h.ed().SaveMacro();
  EXPECT_EQ(h.ed().ActionRowDelay(0), L"0");
  EXPECT_EQ(Parse(ScratchDir::Read(dir / "2024_01_01_00_00_00_002.mac"))["Events"][0]["Delay"], Json::Value("0"));

  EXPECT_EQ(h.ed().AddMacro(), L"macro_2");
  EXPECT_EQ(h.ed().GetSelectedMacroIndex(), 2);
  h.TypeNewName(L"FIRE");
  int index = -1;
  EXPECT_EQ(h.ed().RenameSelectedMacro(index), L"");
  EXPECT_EQ(index, 2);
  h.TypeNewName(L"Jump");
  EXPECT_EQ(h.ed().RenameSelectedMacro(index), L"Jump");
  EXPECT_EQ(h.NewNameShown(), L"");
  EXPECT_EQ(h.ed().MacroRowName(2), L"Jump");

  h.ClickMacro(1);
  EXPECT_EQ(h.ed().DeleteSelectedMacro(), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "2024_01_01_00_00_00_002.mac"));
  EXPECT_EQ(h.ed().MacroRowCount(), 2);
  EXPECT_EQ(h.ed().MacroRowName(1), L"Jump");
  EXPECT_EQ(h.ed().ActionRowCount(), 0);
  const Json::Value doc = Parse(ScratchDir::Read(dir / "macro.config"));
  ASSERT_EQ(doc["MacroInfo"].size(), 2u);
  EXPECT_EQ(doc["MacroInfo"][1]["MacroName"].asString(), "Jump");
  h.ed().DeleteSelectedMacro();
  h.ed().DeleteSelectedMacro();
  EXPECT_FALSE(h.EditingEnabled());
}

TYPED_TEST(MacroViews, SavingLeavesOutRowsWithoutAnEvent) {
  auto& h = this->h;
  ScratchDir dir;
  h.ed().SetMacroFolder(CDuiString::FromUtf8(dir.path()));
  h.SeedMacro(L"m", L"2024_01_01_00_00_00_001");
  h.ClickMacro(0);
  h.SeedRows({MakeMacroEvent(true, 4, MACRO_EVENT_KEY, 5)});
  h.SeedRawRow(L"", L"7");
  h.SeedRows({MakeMacroEvent(false, 4, MACRO_EVENT_KEY, 6)});
  h.ed().SaveMacro();
  const Json::Value doc = Parse(ScratchDir::Read(dir / "2024_01_01_00_00_00_001.mac"));
  ASSERT_EQ(doc["Events"].size(), 2u);
  EXPECT_EQ(doc["Events"][1], MakeMacroEvent(false, 4, MACRO_EVENT_KEY, 6));
}

// --- The panel alone ---

TEST(MacroControl, LayoutHoldsEveryControlTheEditorAndTheShellUse) {
  PanelHarness h;
  EXPECT_EQ(h.BuildErrors(), "");
  struct Named {
    const wchar_t* name;
    const wchar_t* iface;
  };
  const Named named[] = {
      {L"macro_name_list", L"ListEx"},        {L"macro_action_list", DUI_CTR_LIST},
      {L"macro_edit_macroname", DUI_CTR_EDIT}, {L"macro_fixed_time_edit", DUI_CTR_EDIT},
      {L"mouse_x_left_edit", DUI_CTR_EDIT},    {L"mouse_x_right_edit", DUI_CTR_EDIT},
      {L"mouse_y_up_edit", DUI_CTR_EDIT},      {L"mouse_y_down_edit", DUI_CTR_EDIT},
      {L"macro_check_time", DUI_CTR_OPTION},   {L"macro_tab_macroaction_edit", DUI_CTR_OPTION},
      {L"macro_tab_macrodelay_edit", DUI_CTR_OPTION},
      {L"macro_name_tab", DUI_CTR_CONTAINER},  {L"macro_action_layout", DUI_CTR_CONTAINER},
      {L"mouse_move_layout", DUI_CTR_CONTAINER},
  };
  for (const Named& n : named) {
    CControlUI* c = h.Find(n.name);
    ASSERT_NE(c, nullptr) << CDuiString(n.name).ToUtf8();
    EXPECT_NE(c->GetInterface(n.iface), nullptr) << CDuiString(n.name).ToUtf8();
  }
  for (const wchar_t* button :
       {L"macro_btn_name_add", L"macro_btn_name_sub", L"macro_btn_name_edit", L"macro_btn_import", L"macro_btn_export",
        L"macro_btn_save", L"macro_btn_cancel", L"macro_btn_starredio", L"macro_btn_stopredio", L"macro_btn_up",
        L"macro_btn_down", L"macro_btn_uptop", L"macro_btn_downbottom", L"macro_btn_delete", L"macro_btn_deleteall",
        L"macro_inset_moveleftkey_btn", L"macro_inset_moverightkey_btn", L"macro_inset_moveupkey_btn",
        L"macro_inset_movedownkey_btn"}) {
    CControlUI* c = h.Find(button);
    ASSERT_NE(c, nullptr) << CDuiString(button).ToUtf8();
    EXPECT_NE(c->GetInterface(DUI_CTR_BUTTON), nullptr) << CDuiString(button).ToUtf8();
    EXPECT_FALSE(c->GetText().IsEmpty()) << CDuiString(button).ToUtf8();
  }
  // Nothing to edit before a macro is loaded; recording starts unlocked.
  EXPECT_FALSE(h.Find(L"macro_btn_export")->IsEnabled());
  EXPECT_TRUE(h.Unlocked());
  // Every text of the layout is translated.
  for (const wchar_t* name : {L"macro_btn_starredio", L"macro_btn_name_add", L"macro_check_time"})
    EXPECT_TRUE(CResourceManager::GetInstance()->HasText(h.Find(name)->GetTextRaw())) << CDuiString(name).ToUtf8();
}

TEST(MacroControl, TheFactoryMakesThePanel) {
  RegisterProgramControls();
  CControlUI* c = CControlFactory::GetInstance()->CreateControl(L"CMacroControlUI");
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->GetInterface(L"MacroControl"), nullptr);
  delete c;
}

TEST(MacroControl, ActionRowsAreMadeAsTheListExpects) {
  PanelHarness h;
  h.SeedRows({MakeMacroEvent(true, 25, MACRO_EVENT_MOVE_X, 70000), MakeMacroEvent(false, 0x20, MACRO_EVENT_MODIFIER, 12)});
  auto* row = static_cast<CListContainerElementUI*>(h.Actions()->GetItemAt(0));
  ASSERT_NE(row->GetInterface(DUI_CTR_LISTCONTAINERELEMENT), nullptr);
  EXPECT_EQ(row->GetName(), L"macro_action");
  EXPECT_EQ(row->GetFixedHeight(), 30);
  EXPECT_EQ(row->GetChildVAlign(), DT_VCENTER);
  ASSERT_EQ(row->GetCount(), 3);
  auto* name = static_cast<CLabelUI*>(row->GetItemAt(0));
  auto* action = static_cast<CLabelUI*>(row->GetItemAt(1));
  auto* edit = static_cast<CEditUI*>(row->GetItemAt(2));
  EXPECT_EQ(name->GetText(), CResourceManager::GetInstance()->TranslateText(L"mouse_move_to_left_text"));
  EXPECT_EQ(action->GetText(), L"25");
  EXPECT_EQ(edit->GetName(), L"macro_delay");
  EXPECT_EQ(edit->GetText(), L"65535");
  EXPECT_EQ(edit->GetMaxChar(), 6u);
  EXPECT_TRUE(edit->IsNumberOnly());
  EXPECT_EQ(edit->GetMinValue(), 0);
  EXPECT_EQ(edit->GetMaxValue(), 65535);
  EXPECT_EQ(edit->GetFixedHeight(), 25);
  EXPECT_EQ(edit->GetBkColor(), 0xFF444444u);
  // The styles of the skin: a release shows its text, keys and moves their colours.
  auto* release = static_cast<CLabelUI*>(static_cast<CContainerUI*>(h.Actions()->GetItemAt(1))->GetItemAt(1));
  EXPECT_EQ(release->GetText(), L"Release");
  EXPECT_EQ(static_cast<CLabelUI*>(static_cast<CContainerUI*>(h.Actions()->GetItemAt(1))->GetItemAt(0))->GetTextColor(),
            0xFFE6E8ECu);
  EXPECT_EQ(name->GetTextColor(), 0xFF7AB8FFu);
  // The stored event is the styled text of the event object.
  EXPECT_EQ(row->GetUserData(), MacroEventToText(MakeMacroEvent(true, 25, MACRO_EVENT_MOVE_X, 70000)));
}

TEST(MacroControl, ReplacingAMoveDropsItsDistance) {
  PanelHarness h;
  h.SeedRows({MakeMacroEvent(true, 25, MACRO_EVENT_MOVE_X, 10)});
  h.ClickAction(0);
  h.ed().StartRecord(RECORD_TIME_NONE, MACRO_HOOK_REPLACE);
  Key(h, MACRO_HOOK_REPLACE, WM_KEYDOWN, 0x1E);
  auto* action = static_cast<CLabelUI*>(static_cast<CContainerUI*>(h.Actions()->GetItemAt(0))->GetItemAt(1));
  EXPECT_EQ(action->GetText(), L"Press");
  EXPECT_EQ(h.ed().ActionRowLabels(0), DescribeAction(L"keyboard_key_A", false, true));
}

TEST(MacroControl, MacroNamesAreShownAsTyped) {
  PanelHarness h;
  h.SeedMacro(L"save_text", L"2024_01_01_00_00_00_001");  // also a language key
  auto* row = static_cast<CListTextElementUI*>(h.Names()->GetItemAt(0));
  EXPECT_EQ(row->GetText(0), L"save_text");
  EXPECT_EQ(row->GetFixedHeight(), 30);
  EXPECT_EQ(row->GetUserData(), L"2024_01_01_00_00_00_001");
}

// Values the editor puts into its lists raise no notifications: the router
// would load a macro on "itemselect" and open the row menu on "itemactivate".
TEST(MacroControl, CodeDrivenSelectionsStayQuiet) {
  PanelHarness h;
  ScratchDir dir;
  h.ed().SetMacroFolder(CDuiString::FromUtf8(dir.path()));
  h.SeedRows({MakeMacroEvent(true, 4, MACRO_EVENT_KEY, 0), MakeMacroEvent(true, 5, MACRO_EVENT_KEY, 0)});
  // Each editor operation on its own, after whatever the user did before it.
  // (Taking the focus, as the rows of insertions do, is no selection.)
  auto quiet = [&h](const char* what, const std::function<void()>& op) {
    h.Notes().clear();
    op();
    std::vector<std::string> selections;
    for (const std::string& n : h.Notes())
      if (n.rfind("setfocus:", 0) != 0 && n.rfind("killfocus:", 0) != 0) selections.push_back(n);
    EXPECT_EQ(selections, std::vector<std::string>{}) << what;
  };
  quiet("add", [&] { h.ed().AddMacro(); });
  quiet("record", [&] {
    h.ed().StartRecord(RECORD_TIME_NONE, MACRO_HOOK_APPEND);
    Key(h, MACRO_HOOK_APPEND, WM_KEYDOWN, 0x1E);
  });
  h.ClickAction(1);
  quiet("insert before", [&] { Key(h, MACRO_HOOK_INSERT_BEFORE, WM_KEYDOWN, 0x1E); });
  quiet("insert after", [&] { Key(h, MACRO_HOOK_INSERT_AFTER, WM_KEYDOWN, 0x1E); });
  quiet("stop", [&] { h.ed().StopRecord(); });
  h.ClickAction(0);
  quiet("hand insertion", [&] { h.ed().InsertLeftDown(); });
  quiet("move", [&] { h.ed().MoveActionDown(); });
  quiet("delete", [&] { h.ed().DeleteSelectedMacro(); });
}

TEST(MacroControl, LockingSwitchesInputAndButtons) {
  PanelHarness h;
  h.ed().SetEditorUnlocked(false);
  EXPECT_FALSE(h.Find(L"macro_name_tab")->IsMouseEnabled());
  EXPECT_FALSE(h.Find<CContainerUI>(L"macro_name_tab")->IsMouseChildEnabled());
  EXPECT_FALSE(h.Actions()->IsMouseEnabled());
  EXPECT_FALSE(h.Actions()->IsMouseChildEnabled());
  EXPECT_FALSE(h.Find(L"macro_tab_macroaction_edit")->IsEnabled());
  EXPECT_FALSE(h.Find(L"macro_tab_macrodelay_edit")->IsEnabled());
  EXPECT_FALSE(h.Find(L"macro_btn_starredio")->GetVisibleOwn());
  EXPECT_TRUE(h.Find(L"macro_btn_stopredio")->GetVisibleOwn());
  h.ed().SetEditorUnlocked(true);
  EXPECT_TRUE(h.Find(L"macro_name_tab")->IsMouseEnabled());
  EXPECT_TRUE(h.Actions()->IsMouseChildEnabled());
  EXPECT_TRUE(h.Find(L"macro_tab_macrodelay_edit")->IsEnabled());
  EXPECT_TRUE(h.Find(L"macro_btn_starredio")->GetVisibleOwn());
  EXPECT_FALSE(h.Find(L"macro_btn_stopredio")->GetVisibleOwn());
}

TEST(MacroControl, ScrollTimerIsOneShot) {
  PanelHarness h;
  h.ed().StartRecord(RECORD_TIME_NONE, MACRO_HOOK_APPEND);
  Key(h, MACRO_HOOK_APPEND, WM_KEYDOWN, 0x1E);
  EXPECT_TRUE(h.pm().HasTimer(&h.ed(), TIMER_MACRO_SCROLL));
  TEventUI timer;
  timer.Type = UIEVENT_TIMER;
  timer.pSender = &h.ed();
  timer.wParam = TIMER_MACRO_SCROLL;
  h.ed().DoEvent(timer);
  EXPECT_FALSE(h.pm().HasTimer(&h.ed(), TIMER_MACRO_SCROLL));
  h.ed().InsertLeftDown();  // hand insertion arms nothing
  EXPECT_FALSE(h.pm().HasTimer(&h.ed(), TIMER_MACRO_SCROLL));
}

// The panel as a page window holds it: the main window's builder makes
// "MacroSetControlUI" from the panel's layout.
class CPageWnd : public WindowImplBase {
 public:
  CMacroControlUI* Panel() { return static_cast<CMacroControlUI*>(m_pm.FindControl(L"MacroControlItem")); }
  CPaintManagerUI& pm() { return m_pm; }

 protected:
  LPCTSTR GetWindowClassName() const override { return L"MacroPageWnd"; }
  CDuiString GetSkinFile() override {
    return L"<Window size='800,440'><VerticalLayout name='root'>"
           L"<CMacroControlUI name='MacroControlItem'><MacroSetControlUI/></CMacroControlUI></VerticalLayout></Window>";
  }
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    if (CDuiString(pstrClass) != L"MacroSetControlUI") return nullptr;
    CDialogBuilder builder;
    return builder.Create(kMacroControlLayout, nullptr, this, &m_pm);
  }
};

TEST(MacroControl, InAWindow) {
  qova::ScopedManualClock clock;
  CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(kSkin));
  ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
  RegisterProgramControls();
  CPageWnd wnd;
  ASSERT_NE(wnd.Create(nullptr, L"Macros", WS_POPUP | WS_VISIBLE, 0, 1000, 200, 800, 440), nullptr);
  CPaintManagerUI::PumpMessages();
  CMacroControlUI* panel = wnd.Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->FindSubControl(L"macro_action_list"), nullptr);

  // A left click on the stop button ends the recording and is no part of it;
  // the same place relative to the screen's corner is any other click.
  panel->StartRecord(RECORD_TIME_NONE, MACRO_HOOK_APPEND);
  CPaintManagerUI::PumpMessages();
  const RECT stop = panel->FindSubControl(L"macro_btn_stopredio")->GetPos();
  ASSERT_LT(stop.left, stop.right);
  RECT window{};
  ASSERT_TRUE(GetWindowRect(wnd, &window));
  Mouse(*panel, window, stop, WM_LBUTTONDOWN);
  Mouse(*panel, window, stop, WM_LBUTTONUP);
  EXPECT_EQ(panel->ActionRowCount(), 0);
  Mouse(*panel, RECT{}, stop, WM_LBUTTONDOWN);
  EXPECT_EQ(panel->ActionRowCount(), 1);
  Mouse(*panel, window, stop, WM_RBUTTONDOWN);
  EXPECT_EQ(panel->ActionRowCount(), 2);

  // The scroll timer fires once, 50 ms after the row.
  EXPECT_TRUE(wnd.pm().HasTimer(panel, TIMER_MACRO_SCROLL));
  clock->AdvanceMs(100);
  CPaintManagerUI::PumpMessages();
  EXPECT_FALSE(wnd.pm().HasTimer(panel, TIMER_MACRO_SCROLL));
  panel->StopRecord();
  DestroyWindow(wnd);
  CPaintManagerUI::PumpMessages();
  CResourceManager::GetInstance()->Release();
  CPaintManagerUI::SetResourcePath(L"");
}
