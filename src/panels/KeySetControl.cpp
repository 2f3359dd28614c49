#include "panels/KeySetControl.h"

#include "panels/KeyNumberText.h"
#include "panels/KeyPanelControls.h"
#include "panels/KeyTables.h"
#include "platform/dui/UIButton.h"
#include "platform/dui/UIEdit.h"
#include "platform/dui/UILabel.h"
#include "platform/dui/UIList.h"
#include "platform/dui/UIManager.h"

namespace {

const wchar_t* const kComboNames[] = {
    L"keyset_function_combo", L"keyset_mousekey_combo", L"keyset_mouseswing_combo", L"keyset_mousewheel_combo",
    L"keyset_mousedpi_combo", L"keyset_media_combo",    L"keyset_system_combo",     L"keyset_macro_combo",
    L"keyset_macro_over_combo", L"keyset_gunkey_combo", L"keyset_combokey_combo",
};
const wchar_t* const kEditNames[] = {
    L"keyset_mouseswing_num_edit",   L"keyset_mouseswing_delay_edit", L"keyset_mouseswing_speed_edit",
    L"keyset_mousewheel_num_edit",   L"keyset_mousewheel_delay_edit", L"keyset_mousewheel_speed_edit",
    L"keyset_mousefire_interval_edit", L"keyset_mousefire_num_edit",  L"keyset_keyboard_text_edit",
    L"keyset_macro_cycle_edit",
};
constexpr const wchar_t* kComboCheckPrefix = L"key_ComBox_check_";
constexpr const wchar_t* kOnScreenKeyPrefix = L"keyboard_key_";
constexpr int kMacroRowHeight = 30;

}  // namespace

CKeySetControlUI::~CKeySetControlUI() = default;

CControlUI* CKeySetControlUI::CreateKeySetControl() { return new CKeySetControlUI; }

CControlUI* CKeySetControlUI::FindInside(const wchar_t* name) const {
  return const_cast<CKeySetControlUI*>(this)->FindSubControl(name);
}

void CKeySetControlUI::BindControls() {
  m_pKeyLayout = FindInside(L"keyset_layout");
  for (std::size_t i = 0; i < std::size(kComboNames); ++i) m_pCombos[i] = FindSubControlAs<CComboUI>(this, kComboNames[i], DUI_CTR_COMBO);
  for (std::size_t i = 0; i < std::size(kEditNames); ++i) m_pEdits[i] = FindSubControlAs<CEditUI>(this, kEditNames[i], DUI_CTR_EDIT);
  m_pDefaultBtn = FindSubControlAs<CButtonUI>(this, L"key_butt_keydefalut", DUI_CTR_BUTTON);
  m_pSaveBtn = FindSubControlAs<CButtonUI>(this, L"key_butt_keysave", DUI_CTR_BUTTON);
  m_pCancelBtn = FindSubControlAs<CButtonUI>(this, L"key_butt_keycancel", DUI_CTR_BUTTON);
  m_pProSaveBtn = FindSubControlAs<CButtonUI>(this, L"key_butt_prosave", DUI_CTR_BUTTON);
  m_pTabLayout = FindSubControlAs<CTabLayoutUI>(this, L"function_switch_tablayout", DUI_CTR_TABLAYOUT);
  m_pCycleLayout = FindInside(L"keyset_macro_cycle_layout");
}

CComboUI* CKeySetControlUI::Combo(KeySetCombo combo) const { return m_pCombos[static_cast<int>(combo)]; }
CEditUI* CKeySetControlUI::Edit(KeySetEdit edit) const { return m_pEdits[static_cast<int>(edit)]; }

void CKeySetControlUI::SetDeviceType(int kind) {
  m_deviceKind = kind;
  // Only the keyboard builds from the on-screen keys; the mouse takes the
  // captured key, so it does not show a keyboard it would ignore.
  if (CControlUI* keys = FindInside(L"keyset_keyboard_keys")) keys->SetVisible(kind == kDeviceKeyboard);
  CComboUI* combo = Combo(KeySetCombo::kFunction);
  if (kind != kDeviceKeyboard || !combo) return;
  for (int id : {static_cast<int>(KEY_TAB_DPI), static_cast<int>(KEY_TAB_GUN)}) {
    const int row = FindFunctionRow(id);
    if (row >= 0) combo->GetItemAt(row)->SetVisible(false);
  }
}

void CKeySetControlUI::SetMacroList(const std::vector<CDuiString>& names) {
  CComboUI* combo = Combo(KeySetCombo::kMacro);
  if (!combo) return;
  for (const CDuiString& name : names) AddMacroItem(name);
  combo->SelectItem(-1, false, false);
}

void CKeySetControlUI::AddMacroItem(const CDuiString& name) {
  CComboUI* combo = Combo(KeySetCombo::kMacro);
  if (!combo) return;
  auto* row = new CListLabelElementUI;
  row->SetFixedHeight(kMacroRowHeight);
  // Macro names are the user's own, never language keys.
  row->SetResourceText(false);
  row->SetText(name);
  combo->Add(row);
}

void CKeySetControlUI::RemoveMacroItem(int row) {
  CComboUI* combo = Combo(KeySetCombo::kMacro);
  if (!combo || row < 0 || row >= combo->GetCount()) return;
  combo->RemoveAt(row);
}

void CKeySetControlUI::RenameMacroItem(int row, const CDuiString& name) {
  CComboUI* combo = Combo(KeySetCombo::kMacro);
  if (!combo || row < 0 || name.IsEmpty() || row >= combo->GetCount()) return;
  combo->GetItemAt(row)->SetText(name);
  combo->Invalidate();
}

int CKeySetControlUI::GetMacroCount() const {
  CComboUI* combo = Combo(KeySetCombo::kMacro);
  return combo ? combo->GetCount() : 0;
}

void CKeySetControlUI::SetKeyValues(const KeyAssignmentEntry& entry) {
  m_entry.normal = entry.normal;
  m_entry.defaults = entry.defaults;
  ShowKeyValue(m_entry.normal);
}

void CKeySetControlUI::SetKeyValuesEx(const KeyAssignmentEntry& entry, bool fnLayer) {
  m_entry = entry;
  ShowKeyValue(fnLayer ? m_entry.fnLayer : m_entry.normal);
}

void CKeySetControlUI::ShowNormalKeyValue() { ShowKeyValue(m_entry.normal); }
void CKeySetControlUI::ShowDefaultKeyValue() { ShowKeyValue(m_entry.defaults); }

void CKeySetControlUI::ShowKeyValue(const KeyFunctionRecord& record) {
  CComboUI* gun = Combo(KeySetCombo::kGun);
  ApplyShow(DecodeKeyFunction(record, m_entry.defaults, GetMacroCount(), gun ? gun->GetCount() : 0));
}

void CKeySetControlUI::ApplyShow(const KeySetShow& s) {
  // The page goes up first: the toolkit selects only rows that are shown.
  const int row = s.page < 0 ? -1 : FindFunctionRow(s.page);
  ShowKeyLayout(row >= 0);
  if (row >= 0) {
    if (CComboUI* function = Combo(KeySetCombo::kFunction)) function->SelectItem(row, false, false);
    SelectFunctionTab(s.page);
  }

  auto combo = [this](KeySetCombo c, const std::optional<int>& r) {
    if (r) SelectComboRow(c, *r);
  };
  auto edit = [this](KeySetEdit e, const std::optional<int>& v) {
    if (v) SetEditText(e, NumberText(*v));
  };
  combo(KeySetCombo::kMouseKey, s.mouseKeyRow);
  combo(KeySetCombo::kDpi, s.dpiRow);
  combo(KeySetCombo::kMedia, s.mediaRow);
  combo(KeySetCombo::kSystem, s.systemRow);
  combo(KeySetCombo::kComboKey, s.comboKeyRow);
  combo(KeySetCombo::kGun, s.gunRow);
  combo(KeySetCombo::kMacro, s.macroRow);
  combo(KeySetCombo::kRunMode, s.runModeRow);
  combo(KeySetCombo::kSwingDirection, s.swingDirRow);
  combo(KeySetCombo::kWheelDirection, s.wheelDirRow);
  edit(KeySetEdit::kSwingCount, s.swingCount);
  edit(KeySetEdit::kSwingDelay, s.swingDelay);
  edit(KeySetEdit::kSwingSpeed, s.swingSpeed);
  edit(KeySetEdit::kWheelCount, s.wheelCount);
  edit(KeySetEdit::kWheelDelay, s.wheelDelay);
  edit(KeySetEdit::kWheelSpeed, s.wheelSpeed);
  edit(KeySetEdit::kFireInterval, s.fireInterval);
  edit(KeySetEdit::kFireCount, s.fireCount);
  edit(KeySetEdit::kCycleCount, s.cycleCount);
  if (s.cycleVisible) ShowMacroCycle(*s.cycleVisible);
  if (s.onScreenKey) SelectKeyboardKey(*s.onScreenKey);
  if (s.comboCheck) SelectComboCheck(*s.comboCheck);
  if (s.keyboardTextKey) SetKeyboardText(*s.keyboardTextKey);
}

void CKeySetControlUI::ShowKeyLayout(bool visible) {
  if (m_pKeyLayout) m_pKeyLayout->SetVisible(visible);
}

void CKeySetControlUI::StoreKeyValue(const KeyFunctionRecord& record, bool fnLayer) {
  (fnLayer ? m_entry.fnLayer : m_entry.normal) = record;
}

KeySetChoices CKeySetControlUI::ReadChoices() const {
  KeySetChoices c;
  const int function_row = GetFunctionIndex();
  if (function_row >= 0) {
    // Empty user data reads as 0, the default page.
    const int id = GetFunctionRowId(function_row);
    c.functionId = id < 0 ? 0 : id;
  }
  c.mouseKeyRow = GetComboRow(KeySetCombo::kMouseKey);
  c.dpiRow = GetComboRow(KeySetCombo::kDpi);
  c.mediaRow = GetComboRow(KeySetCombo::kMedia);
  c.systemRow = GetComboRow(KeySetCombo::kSystem);
  c.comboKeyRow = GetComboRow(KeySetCombo::kComboKey);
  c.gunRow = GetComboRow(KeySetCombo::kGun);
  c.macroRow = GetComboRow(KeySetCombo::kMacro);
  c.macroCount = GetMacroCount();
  c.runModeRow = GetComboRow(KeySetCombo::kRunMode);
  c.swingDirRow = GetComboRow(KeySetCombo::kSwingDirection);
  c.wheelDirRow = GetComboRow(KeySetCombo::kWheelDirection);
  auto number = [this](KeySetEdit e) { return LeadingDecimal(GetEditText(e)); };
  c.cycleCount = number(KeySetEdit::kCycleCount);
  c.swingCount = number(KeySetEdit::kSwingCount);
  c.swingDelay = number(KeySetEdit::kSwingDelay);
  c.swingSpeed = number(KeySetEdit::kSwingSpeed);
  c.wheelCount = number(KeySetEdit::kWheelCount);
  c.wheelDelay = number(KeySetEdit::kWheelDelay);
  c.wheelSpeed = number(KeySetEdit::kWheelSpeed);
  c.fireInterval = number(KeySetEdit::kFireInterval);
  c.fireCount = number(KeySetEdit::kFireCount);
  c.comboCheck = GetComboCheck();
  c.keyboardTextEmpty = GetEditText(KeySetEdit::kKeyboardText).IsEmpty();
  c.onScreenKey = SelectedOnScreenKey();
  return c;
}

KeyFunctionRecord CKeySetControlUI::Build(const KeyFunctionRecord& replaced, KeyBuildMode mode) const {
  return BuildKeyFunction(ReadChoices(), replaced, m_entry.defaults, mode);
}

KeyAssignmentEntry CKeySetControlUI::BuildKeyValue() {
  m_entry.normal = Build(m_entry.normal, KeyBuildMode::kCapturedKey);
  return m_entry;
}

KeyAssignmentEntry CKeySetControlUI::BuildKeyValueInto(bool fnLayer) {
  KeyFunctionRecord& target = fnLayer ? m_entry.fnLayer : m_entry.normal;
  target = Build(target, KeyBuildMode::kOnScreenKey);
  return m_entry;
}

int CKeySetControlUI::GetFunctionIndex() const { return GetComboRow(KeySetCombo::kFunction); }

int CKeySetControlUI::GetFunctionRowId(int row) const {
  CComboUI* combo = Combo(KeySetCombo::kFunction);
  if (!combo || row < 0 || row >= combo->GetCount()) return -1;
  const CDuiString& data = combo->GetItemAt(row)->GetUserData();
  return data.IsEmpty() ? -1 : LeadingDecimal(data);
}

int CKeySetControlUI::FindFunctionRow(int id) const {
  CComboUI* combo = Combo(KeySetCombo::kFunction);
  if (!combo) return -1;
  for (int row = 0; row < combo->GetCount(); ++row)
    if (GetFunctionRowId(row) == id && !combo->GetItemAt(row)->GetUserData().IsEmpty()) return row;
  return -1;
}

void CKeySetControlUI::SelectFunctionTab(int id) {
  if (m_pTabLayout) m_pTabLayout->SelectItem(id);
}

int CKeySetControlUI::GetMacroRunMode() const { return GetComboRow(KeySetCombo::kRunMode); }

void CKeySetControlUI::ShowMacroCycle(bool visible) {
  if (m_pCycleLayout) m_pCycleLayout->SetVisible(visible);
}

void CKeySetControlUI::SetKeyboardText(const CDuiString& languageKey) {
  CEditUI* edit = Edit(KeySetEdit::kKeyboardText);
  if (!edit) return;
  if (languageKey.IsEmpty()) {
    edit->SetText(L"");
    return;
  }
  CDuiString text = languageKey;
  if (CControlUI* label = FindInside(L"text_test")) {
    label->SetText(languageKey);
    text = label->GetText();
  }
  edit->SetText(text);
}

COptionUI* CKeySetControlUI::FindOption(const wchar_t* prefix, int n) const {
  return FindSubControlAs<COptionUI>(const_cast<CKeySetControlUI*>(this), NumberedName(prefix, n).GetData(), DUI_CTR_OPTION);
}

void CKeySetControlUI::SelectComboCheck(int n) {
  for (int i = 0; i < kComboCheckCount; ++i)
    if (COptionUI* o = FindOption(kComboCheckPrefix, i)) o->Selected(false, false);
  if (COptionUI* o = FindOption(kComboCheckPrefix, n)) o->Selected(true, false);
}

int CKeySetControlUI::GetComboCheck() const {
  for (int i = 0; i < kComboCheckCount; ++i)
    if (COptionUI* o = FindOption(kComboCheckPrefix, i); o && o->IsSelected()) return i;
  return -1;
}

void CKeySetControlUI::SelectKeyboardKey(int n) {
  for (int i = 0; i < kOnScreenKeyCount; ++i)
    if (COptionUI* o = FindOption(kOnScreenKeyPrefix, i)) o->Selected(i == n, false);
}

int CKeySetControlUI::SelectedOnScreenKey() const {
  for (int i = 0; i < kOnScreenKeyCount; ++i)
    if (COptionUI* o = FindOption(kOnScreenKeyPrefix, i); o && o->IsSelected()) return i;
  return -1;
}

int CKeySetControlUI::GetSelectedKeyboardKey() const {
  const int n = SelectedOnScreenKey();
  return n < 0 ? 0 : n;
}

void CKeySetControlUI::EnableEditButtons(bool enabled) {
  for (CButtonUI* b : {m_pDefaultBtn, m_pSaveBtn, m_pCancelBtn, m_pProSaveBtn})
    if (b) b->SetEnabled(enabled);
}

void CKeySetControlUI::SelectComboRow(KeySetCombo combo, int row) {
  CComboUI* c = Combo(combo);
  if (!c) return;
  if (row < 0 || row >= c->GetCount()) row = -1;
  c->SelectItem(row, false, false);
}

int CKeySetControlUI::GetComboRow(KeySetCombo combo) const {
  CComboUI* c = Combo(combo);
  return c ? c->GetCurSel() : -1;
}

void CKeySetControlUI::SetEditText(KeySetEdit edit, const CDuiString& text) {
  if (CEditUI* e = Edit(edit)) e->SetText(text);
}

CDuiString CKeySetControlUI::GetEditText(KeySetEdit edit) const {
  CEditUI* e = Edit(edit);
  return e ? e->GetText() : CDuiString();
}
