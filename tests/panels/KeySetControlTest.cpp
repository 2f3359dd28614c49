// The key assignment panel built from its real layout, offscreen: codes
// shown on the right page and row, records built from choices made by
// control name, for the mouse's and the keyboard's views.
#include <gtest/gtest.h>

#include <string>

#include "KeyPanelTestSkin.h"
#include "panels/KeySetControl.h"
#include "panels/KeyTables.h"

namespace {

using keys_test::PanelSkinTest;

KeyFunctionRecord R(BYTE type, BYTE p1, BYTE p2, WORD index = 3) { return KeyFunctionRecord{index, type, p1, p2, 0}; }

std::string Hex(const KeyFunctionRecord& r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "[%02X %02X %02X]", r.type, r.p1, r.p2);
  return buf;
}

const KeyFunctionRecord kLeft = R(0x10, 0x01, 0x00);

class KeySetPanelTest : public PanelSkinTest {
 protected:
  void SetUp() override {
    PanelSkinTest::SetUp();
    ASSERT_NE(BuildPage(L"<VerticalLayout><KeySetControl name='KeySetControlItem'><KeySetControlUI/></KeySetControl>"
                        L"</VerticalLayout>"),
              nullptr);
    panel_ = static_cast<CKeySetControlUI*>(pm_.FindControl(CKeySetControlUI::kInstanceName));
    ASSERT_NE(panel_, nullptr);
    panel_->BindControls();
  }
  void SetUpAs(int kind, std::vector<CDuiString> macros = {L"macro_1", L"macro_2"}) {
    panel_->SetDeviceType(kind);
    panel_->ShowKeyLayout(false);
    panel_->SetMacroList(macros);
  }
  template <typename T>
  T* Find(const std::wstring& name, const wchar_t* iface) {
    CControlUI* c = pm_.FindSubControlByName(panel_, name.c_str());
    EXPECT_NE(c, nullptr) << CDuiString(name).ToUtf8();
    return c ? static_cast<T*>(c->GetInterface(iface)) : nullptr;
  }
  CComboUI* Combo(const wchar_t* name) { return Find<CComboUI>(name, DUI_CTR_COMBO); }
  int Row(const wchar_t* name) {
    CComboUI* c = Combo(name);
    return c ? c->GetCurSel() : -99;
  }
  bool Visible(const wchar_t* name) {
    CControlUI* c = pm_.FindSubControlByName(panel_, name);
    return c && c->IsVisible();
  }
  int Page() {
    auto* tab = Find<CTabLayoutUI>(L"function_switch_tablayout", DUI_CTR_TABLAYOUT);
    return tab ? tab->GetCurSel() : -99;
  }
  // What a user does: pick the function (the main window then shows its
  // page), then the choices on the page.
  void Choose(int function_id) {
    panel_->ShowKeyLayout(true);
    ASSERT_TRUE(Combo(L"keyset_function_combo")->SelectItem(panel_->FindFunctionRow(function_id), false, false));
    panel_->SelectFunctionTab(function_id);
  }
  void Pick(const wchar_t* combo, int row) { ASSERT_TRUE(Combo(combo)->SelectItem(row, false, false)) << row; }
  void Type(const wchar_t* edit, const wchar_t* text) { Find<CEditUI>(edit, DUI_CTR_EDIT)->SetText(text); }
  CDuiString EditText(const wchar_t* edit) { return Find<CEditUI>(edit, DUI_CTR_EDIT)->GetText(); }
  COptionUI* Option(const std::wstring& name) { return Find<COptionUI>(name, DUI_CTR_OPTION); }

  CKeySetControlUI* panel_ = nullptr;
};

TEST_F(KeySetPanelTest, LayoutHoldsEveryControlAndTableRows) {
  for (const wchar_t* name :
       {L"keyset_layout", L"keyset_function_combo", L"key_butt_keydefalut", L"key_butt_keysave", L"key_butt_keycancel",
        L"key_butt_prosave", L"function_switch_tablayout", L"keyset_mousekey_combo", L"keyset_mouseswing_combo",
        L"keyset_mouseswing_num_edit", L"keyset_mouseswing_delay_edit", L"keyset_mouseswing_speed_edit",
        L"keyset_mousewheel_combo", L"keyset_mousewheel_num_edit", L"keyset_mousewheel_delay_edit",
        L"keyset_mousewheel_speed_edit", L"keyset_mousedpi_combo", L"keyset_mousefire_interval_edit",
        L"keyset_mousefire_num_edit", L"keyset_keyboard_text_edit", L"keyset_media_combo", L"keyset_system_combo",
        L"keyset_macro_combo", L"keyset_macro_over_combo", L"keyset_macro_cycle_layout", L"keyset_macro_cycle_edit",
        L"keyset_gunkey_combo", L"keyset_combokey_combo", L"text_test"})
    EXPECT_NE(pm_.FindSubControlByName(panel_, name), nullptr) << CDuiString(name).ToUtf8();
  for (int i = 0; i < 5; ++i) EXPECT_NE(Option(L"key_ComBox_check_" + std::to_wstring(i)), nullptr);
  for (int i = 0; i < 126; ++i) EXPECT_NE(Option(L"keyboard_key_" + std::to_wstring(i)), nullptr);

  const struct {
    const wchar_t* combo;
    int rows;
    const wchar_t* first;  // English text of row 0
  } combos[] = {
      {L"keyset_function_combo", 12, L"Default"}, {L"keyset_mousekey_combo", 5, L"Left Button"},
      {L"keyset_mouseswing_combo", 2, L"Swing Left"}, {L"keyset_mousewheel_combo", 2, L"Wheel Up"},
      {L"keyset_mousedpi_combo", 3, L"DPI +"},      {L"keyset_media_combo", 18, L"Media Player"},
      {L"keyset_system_combo", 3, L"Power Off"},    {L"keyset_macro_over_combo", 5, L"Play once"},
      {L"keyset_gunkey_combo", 4, L"Gun 1"},        {L"keyset_combokey_combo", 11, L"Ctrl+O Open"},
  };
  for (const auto& c : combos) {
    ASSERT_EQ(Combo(c.combo)->GetCount(), c.rows) << CDuiString(c.combo).ToUtf8();
    EXPECT_EQ(Combo(c.combo)->GetItemAt(0)->GetText(), c.first) << CDuiString(c.combo).ToUtf8();
  }
  for (int row = 0; row < 12; ++row) EXPECT_EQ(panel_->GetFunctionRowId(row), row);
  EXPECT_EQ(panel_->GetFunctionRowId(12), -1);
  EXPECT_EQ(Combo(L"keyset_macro_combo")->GetCount(), 0);
}

TEST_F(KeySetPanelTest, ShowsEachCodeOnItsPage) {
  SetUpAs(CKeySetControlUI::kDeviceMouse);
  struct Case {
    const char* what;
    KeyFunctionRecord record;
    int page;                // -1: keyset_layout hidden
    const wchar_t* combo;    // nullptr: none checked
    int row;
  };
  const Case cases[] = {
      {"default", kLeft, 0, nullptr, 0},
      {"middle button", R(0x10, 0x04, 0), 1, L"keyset_mousekey_combo", 1},
      {"swing", R(0x11, 0x43, 0x85), 2, L"keyset_mouseswing_combo", 1},
      {"wheel", R(0x12, 0x43, 0xFD), 3, L"keyset_mousewheel_combo", 1},
      {"DPI loop", R(0x13, 3, 0), 4, L"keyset_mousedpi_combo", 2},
      {"fire", R(0x14, 9, 4), 5, nullptr, 0},
      {"key", R(0x20, 0x02, 0x04), 6, nullptr, 0},
      {"mail", R(0x30, 0x8A, 0x01), 7, L"keyset_media_combo", 17},
      {"sleep", R(0x40, 0x02, 0), 8, L"keyset_system_combo", 1},
      {"macro 1 mode 2", R(0x70, 1, 2), 9, L"keyset_macro_combo", 1},
      {"gun 3", R(0x72, 3, 0), 10, L"keyset_gunkey_combo", 3},
      {"RCtrl+C", R(0x20, 0x10, 0x06), 11, L"keyset_combokey_combo", 4},
      {"Fn key", R(0xA0, 0x01, 0), -1, nullptr, 0},
      {"M2", R(0xD0, 0xA2, 2), -1, nullptr, 0},
  };
  for (const Case& c : cases) {
    panel_->SetKeyValues(KeyAssignmentEntry{R(0x55, 1, 1), c.record, kLeft});
    EXPECT_EQ(Visible(L"keyset_layout"), c.page >= 0) << c.what;
    if (c.page >= 0) {
      EXPECT_EQ(Page(), c.page) << c.what;
      EXPECT_EQ(panel_->GetFunctionRowId(panel_->GetFunctionIndex()), c.page) << c.what;
    }
    if (c.combo) {
      EXPECT_EQ(Row(c.combo), c.row) << c.what;
    }
  }
  // Showing never looks like a user's choice to the main window.
  EXPECT_TRUE(recorder_.log.empty()) << recorder_.log.front();
  // The Fn-layer record of the mouse entry is not taken.
  EXPECT_EQ(panel_->GetKeyValues().fnLayer, KeyFunctionRecord{});
}

TEST_F(KeySetPanelTest, ShowsTheValuesOfACode) {
  SetUpAs(CKeySetControlUI::kDeviceMouse, {L"only"});
  panel_->SetKeyValues(KeyAssignmentEntry{{}, R(0x11, 0x43, 0x85), kLeft});
  EXPECT_EQ(EditText(L"keyset_mouseswing_num_edit"), L"5");
  EXPECT_EQ(EditText(L"keyset_mouseswing_delay_edit"), L"4");
  EXPECT_EQ(EditText(L"keyset_mouseswing_speed_edit"), L"3");
  panel_->SetKeyValues(KeyAssignmentEntry{{}, R(0x12, 0x10, 0x80), kLeft});
  EXPECT_EQ(EditText(L"keyset_mousewheel_num_edit"), L"128");
  EXPECT_EQ(Row(L"keyset_mousewheel_combo"), 1);
  panel_->SetKeyValues(KeyAssignmentEntry{{}, R(0x14, 200, 7), kLeft});
  EXPECT_EQ(EditText(L"keyset_mousefire_interval_edit"), L"200");
  EXPECT_EQ(EditText(L"keyset_mousefire_num_edit"), L"7");
  // A captured key shows its name and modifier.
  panel_->SetKeyValues(KeyAssignmentEntry{{}, R(0x20, 0x04, 0x2C), kLeft});
  EXPECT_EQ(EditText(L"keyset_keyboard_text_edit"), L"Space");
  EXPECT_EQ(panel_->GetComboCheck(), 3);
  // Cycle macro with one macro listed.
  panel_->SetKeyValues(KeyAssignmentEntry{{}, R(0x71, 0, 10), kLeft});
  EXPECT_EQ(Row(L"keyset_macro_combo"), 0);
  EXPECT_EQ(Row(L"keyset_macro_over_combo"), 4);
  EXPECT_TRUE(Visible(L"keyset_macro_cycle_layout"));
  EXPECT_EQ(EditText(L"keyset_macro_cycle_edit"), L"10");
  // A macro index past the list shows no macro and no run mode.
  panel_->SetKeyValues(KeyAssignmentEntry{{}, R(0x70, 1, 1), kLeft});
  EXPECT_EQ(Row(L"keyset_macro_combo"), -1);
  EXPECT_EQ(Row(L"keyset_macro_over_combo"), -1);
  EXPECT_FALSE(Visible(L"keyset_macro_cycle_layout"));
  // The default record always shows page 0.
  panel_->SetKeyValues(KeyAssignmentEntry{{}, R(0x30, 0xCD, 0), R(0x30, 0xE2, 0)});
  EXPECT_EQ(Page(), 7);
  panel_->ShowDefaultKeyValue();
  EXPECT_EQ(Page(), 0);
  panel_->ShowNormalKeyValue();
  EXPECT_EQ(Page(), 7);
}

TEST_F(KeySetPanelTest, ACodeThatIsNoRowClearsTheShownChoice) {
  SetUpAs(CKeySetControlUI::kDeviceMouse);
  const struct {
    KeyFunctionRecord known, unknown;
    const wchar_t* combo;
  } cases[] = {
      {R(0x30, 0xE9, 0), R(0x30, 0x01, 0x01), L"keyset_media_combo"},
      {R(0x10, 0x02, 0), R(0x10, 0x40, 0), L"keyset_mousekey_combo"},
      {R(0x40, 0x01, 0), R(0x40, 0x08, 0), L"keyset_system_combo"},
      {R(0x13, 1, 0), R(0x13, 7, 0), L"keyset_mousedpi_combo"},
      {R(0x72, 1, 0), R(0x72, 9, 0), L"keyset_gunkey_combo"},
  };
  for (const auto& c : cases) {
    panel_->SetKeyValues(KeyAssignmentEntry{{}, c.known, kLeft});
    ASSERT_GE(Row(c.combo), 0) << Hex(c.known);
    panel_->SetKeyValues(KeyAssignmentEntry{{}, c.unknown, kLeft});
    EXPECT_EQ(Row(c.combo), -1) << Hex(c.unknown);
    // Saving what is shown keeps the key's function.
    EXPECT_TRUE(panel_->BuildKeyValue().normal.KeyValueEquals(c.unknown) ||
                c.unknown.type == 0x72)  // a gun key without a gun row builds gun 255
        << Hex(c.unknown) << " became " << Hex(panel_->GetKeyValues().normal);
  }
}

TEST_F(KeySetPanelTest, MouseBuildsFromChoicesByName) {
  SetUpAs(CKeySetControlUI::kDeviceMouse);
  panel_->SetKeyValues(KeyAssignmentEntry{{}, R(0x30, 0xCD, 0, 4), R(0x10, 0x02, 0, 4)});
  struct Case {
    const char* what;
    std::function<void()> choose;
    std::string want;
  };
  const Case cases[] = {
      {"forward", [&] { Choose(1); Pick(L"keyset_mousekey_combo", 3); }, "[10 10 00]"},
      {"swing", [&] { Choose(2); Pick(L"keyset_mouseswing_combo", 1); Type(L"keyset_mouseswing_num_edit", L"5");
                      Type(L"keyset_mouseswing_delay_edit", L"20"); Type(L"keyset_mouseswing_speed_edit", L"3"); },
       "[11 43 85]"},
      {"wheel", [&] { Choose(3); Pick(L"keyset_mousewheel_combo", 1); Type(L"keyset_mousewheel_num_edit", L"3");
                      Type(L"keyset_mousewheel_delay_edit", L""); Type(L"keyset_mousewheel_speed_edit", L"x"); },
       "[12 00 FD]"},
      {"DPI", [&] { Choose(4); Pick(L"keyset_mousedpi_combo", 0); }, "[13 01 00]"},
      {"fire", [&] { Choose(5); Type(L"keyset_mousefire_interval_edit", L"12ms"); Type(L"keyset_mousefire_num_edit", L"300"); },
       "[14 0C 2C]"},
      {"media", [&] { Choose(7); Pick(L"keyset_media_combo", 8); }, "[30 23 02]"},
      {"system", [&] { Choose(8); Pick(L"keyset_system_combo", 2); }, "[40 04 00]"},
      {"macro", [&] { Choose(9); Pick(L"keyset_macro_combo", 1); Pick(L"keyset_macro_over_combo", 3); }, "[70 01 03]"},
      {"macro cycle", [&] { Choose(9); Pick(L"keyset_macro_combo", 0); Pick(L"keyset_macro_over_combo", 4);
                            Type(L"keyset_macro_cycle_edit", L"25"); }, "[71 00 19]"},
      {"gun", [&] { Choose(10); Pick(L"keyset_gunkey_combo", 2); }, "[72 02 00]"},
      {"shortcut", [&] { Choose(11); Pick(L"keyset_combokey_combo", 8); }, "[20 10 04]"},
      {"default", [&] { Choose(0); }, "[10 02 00]"},
  };
  for (const Case& c : cases) {
    c.choose();
    const KeyAssignmentEntry e = panel_->BuildKeyValue();
    EXPECT_EQ(Hex(e.normal), c.want) << c.what;
    EXPECT_EQ(e.normal.index, 4) << c.what;
    EXPECT_EQ(e.defaults, R(0x10, 0x02, 0, 4)) << c.what;
  }
}

TEST_F(KeySetPanelTest, MouseCapturedKeyAndModifier) {
  SetUpAs(CKeySetControlUI::kDeviceMouse);
  EXPECT_FALSE(pm_.FindSubControlByName(panel_, L"keyset_keyboard_keys")->GetVisibleOwn());
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(Combo(L"keyset_function_combo")->GetItemAt(i)->GetVisibleOwn()) << i;
  Choose(6);
  // The main window's capture: tick, build for the modifier, name, store.
  panel_->SelectComboCheck(2);
  panel_->SetKeyboardText(L"keyboard_key_A");
  EXPECT_EQ(EditText(L"keyset_keyboard_text_edit"), L"A");
  panel_->SetNormalKeyValue(R(0x20, 0x00, 0x04));
  EXPECT_EQ(Hex(panel_->BuildKeyValue().normal), "[20 02 04]");
  panel_->SetKeyboardText(L"");
  EXPECT_EQ(Hex(panel_->BuildKeyValue().normal), "[20 02 00]");
  panel_->SelectComboCheck(-1);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Option(L"key_ComBox_check_" + std::to_wstring(i))->IsSelected());
  EXPECT_EQ(panel_->GetComboCheck(), -1);
  panel_->SelectComboCheck(4);
  EXPECT_EQ(panel_->GetComboCheck(), 4);
}

TEST_F(KeySetPanelTest, KeyboardHidesMouseRowsAndBuildsBothLayers) {
  SetUpAs(CKeySetControlUI::kDeviceKeyboard);
  CComboUI* function = Combo(L"keyset_function_combo");
  for (int row = 0; row < 12; ++row)
    EXPECT_EQ(function->GetItemAt(row)->GetVisibleOwn(), row != 4 && row != 10) << row;
  // The hidden rows keep their ids.
  EXPECT_EQ(panel_->FindFunctionRow(4), 4);
  EXPECT_TRUE(pm_.FindSubControlByName(panel_, L"keyset_keyboard_keys")->GetVisibleOwn());

  const KeyAssignmentEntry entry{R(0x30, 0xE2, 0, 9), R(0x20, 0, 0x29, 9), R(0x20, 0, 0x29, 9)};
  panel_->SetKeyValuesEx(entry, true);
  EXPECT_EQ(Page(), 7);  // the Fn-layer record is shown
  panel_->SetKeyValuesEx(entry, false);
  EXPECT_EQ(Page(), 0);  // the normal record equals the default

  Choose(6);
  panel_->SelectKeyboardKey(58);
  KeyAssignmentEntry built = panel_->BuildKeyValueInto(true);
  EXPECT_EQ(Hex(built.fnLayer), "[20 00 04]");
  EXPECT_EQ(built.normal, entry.normal);
  panel_->SelectKeyboardKey(96);
  EXPECT_EQ(Hex(panel_->BuildKeyValueInto(false).normal), "[A0 01 00]");
  // No on-screen key chosen: the record stays instead of becoming Esc.
  panel_->SelectKeyboardKey(200);
  for (int i = 0; i < 126; ++i) ASSERT_FALSE(Option(L"keyboard_key_" + std::to_wstring(i))->IsSelected()) << i;
  EXPECT_EQ(panel_->GetSelectedKeyboardKey(), 0);
  EXPECT_EQ(Hex(panel_->BuildKeyValueInto(true).fnLayer), "[20 00 04]");

  // Showing a key selects its on-screen key.
  panel_->SetKeyValuesEx(KeyAssignmentEntry{R(0x20, 0x01, 0), entry.normal, entry.defaults}, true);
  EXPECT_TRUE(Option(L"keyboard_key_91")->IsSelected());
  EXPECT_EQ(panel_->GetSelectedKeyboardKey(), 91);
}

TEST_F(KeySetPanelTest, FnLayerMacroWithoutAChoiceKeepsTheFnRecord) {
  SetUpAs(CKeySetControlUI::kDeviceKeyboard, {});
  const KeyAssignmentEntry entry{R(0x30, 0xE2, 0), R(0x20, 0, 0x04), R(0x20, 0, 0x04)};
  panel_->SetKeyValuesEx(entry, true);
  Choose(9);
  const KeyAssignmentEntry built = panel_->BuildKeyValueInto(true);
  EXPECT_EQ(built.fnLayer, entry.fnLayer);
  EXPECT_EQ(built.normal, entry.normal);
  // Store replaces the chosen layer only.
  panel_->StoreKeyValue(R(0x10, 0x04, 0), true);
  EXPECT_EQ(Hex(panel_->GetKeyValues().fnLayer), "[10 04 00]");
  EXPECT_EQ(panel_->GetKeyValues().normal, entry.normal);
  panel_->StoreKeyValue(R(0x10, 0x08, 0), false);
  EXPECT_EQ(Hex(panel_->GetKeyValues().normal), "[10 08 00]");
}

TEST_F(KeySetPanelTest, MacroRowsFollowTheEditor) {
  SetUpAs(CKeySetControlUI::kDeviceMouse, {L"jump", L"reload"});
  CComboUI* macros = Combo(L"keyset_macro_combo");
  ASSERT_EQ(panel_->GetMacroCount(), 2);
  EXPECT_EQ(macros->GetCurSel(), -1);
  panel_->AddMacroItem(L"ok_text");  // a macro name is never translated
  EXPECT_EQ(macros->GetItemAt(2)->GetText(), L"ok_text");
  EXPECT_EQ(macros->GetItemAt(2)->GetFixedHeight(), 30);
  panel_->RenameMacroItem(0, L"hop");
  panel_->RenameMacroItem(1, L"");
  panel_->RenameMacroItem(-1, L"x");
  EXPECT_EQ(macros->GetItemAt(0)->GetText(), L"hop");
  EXPECT_EQ(macros->GetItemAt(1)->GetText(), L"reload");
  panel_->RemoveMacroItem(-1);
  panel_->RemoveMacroItem(7);
  EXPECT_EQ(panel_->GetMacroCount(), 3);
  panel_->RemoveMacroItem(0);
  EXPECT_EQ(panel_->GetMacroCount(), 2);
  EXPECT_EQ(macros->GetItemAt(0)->GetText(), L"reload");
}

TEST_F(KeySetPanelTest, SmallOperations) {
  SetUpAs(CKeySetControlUI::kDeviceMouse);
  panel_->EnableEditButtons(false);
  for (const wchar_t* b : {L"key_butt_keydefalut", L"key_butt_keysave", L"key_butt_keycancel", L"key_butt_prosave"})
    EXPECT_FALSE(pm_.FindSubControlByName(panel_, b)->IsEnabled()) << CDuiString(b).ToUtf8();
  panel_->EnableEditButtons(true);
  EXPECT_TRUE(pm_.FindSubControlByName(panel_, L"key_butt_prosave")->IsEnabled());

  panel_->ShowMacroCycle(true);
  EXPECT_TRUE(pm_.FindSubControlByName(panel_, L"keyset_macro_cycle_layout")->GetVisibleOwn());
  panel_->ShowMacroCycle(false);
  EXPECT_FALSE(pm_.FindSubControlByName(panel_, L"keyset_macro_cycle_layout")->GetVisibleOwn());
  panel_->ShowKeyLayout(true);
  EXPECT_TRUE(Visible(L"keyset_layout"));
  panel_->ShowKeyLayout(false);
  EXPECT_FALSE(Visible(L"keyset_layout"));
  EXPECT_EQ(panel_->FindFunctionRow(42), -1);
  // With no function row chosen a build gives the default record.
  panel_->SetKeyValues(KeyAssignmentEntry{{}, R(0x30, 0xCD, 0), kLeft});
  Combo(L"keyset_function_combo")->SelectItem(-1, false, false);
  EXPECT_EQ(Hex(panel_->BuildKeyValue().normal), Hex(kLeft));
  EXPECT_TRUE(recorder_.log.empty()) << recorder_.log.front();
}

TEST(KeySetPanelUnbound, OperationsWithoutControlsDoNothing) {
  CKeySetControlUI panel;
  panel.BindControls();
  panel.SetDeviceType(CKeySetControlUI::kDeviceKeyboard);
  panel.SetMacroList({L"a"});
  panel.AddMacroItem(L"b");
  panel.RemoveMacroItem(0);
  panel.EnableEditButtons(false);
  panel.SetKeyValues(KeyAssignmentEntry{{}, R(0x30, 0xCD, 0), kLeft});
  panel.SelectComboCheck(2);
  panel.SelectKeyboardKey(3);
  EXPECT_EQ(panel.GetMacroCount(), 0);
  EXPECT_EQ(panel.GetFunctionIndex(), -1);
  EXPECT_EQ(panel.GetComboCheck(), -1);
  EXPECT_EQ(panel.GetSelectedKeyboardKey(), 0);
  EXPECT_EQ(Hex(panel.BuildKeyValue().normal), Hex(kLeft));  // no function row: the default
}

}  // namespace
