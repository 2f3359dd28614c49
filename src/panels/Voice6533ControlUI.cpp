#include "panels/Voice6533ControlUI.h"

using qova::panels::NumberedName;

namespace {
constexpr const wchar_t* kEqOptionPrefix = L"6533_eq_option_";
constexpr const wchar_t* kEqBandPrefix = L"6533_eq_hz_slider_";
}  // namespace

CControlUI* CreateVoice6533Control() { return new CVoice6533ControlUI; }

CVoice6533ControlUI::CVoice6533ControlUI() = default;
CVoice6533ControlUI::~CVoice6533ControlUI() = default;

CComboUI* CVoice6533ControlUI::NameCombo() { return m_lookup.Cached(this, m_pNameCombo, L"custom_eq_name_combo"); }
CEditUI* CVoice6533ControlUI::NameEdit() { return m_lookup.Cached(this, m_pNameEdit, L"custom_eq_name_edit"); }

// --- Equaliser ---

void CVoice6533ControlUI::SelectEqPreset(int n) {
  qova::panels::SelectNumberedOption(m_lookup, this, kEqOptionPrefix, kEqPresetCount, n);
}

int CVoice6533ControlUI::GetSelectedEqPreset() {
  return qova::panels::SelectedNumberedOption(m_lookup, this, kEqOptionPrefix, kEqPresetCount);
}

void CVoice6533ControlUI::EnableCustomEqOptions(bool enable) {
  if (CControlUI* layout = m_lookup.Find<CControlUI>(this, L"custom_eq_option_layout")) layout->SetEnabled(enable);
}

void CVoice6533ControlUI::SetEqBandValue(int band, int value) {
  if (CSliderUI* s = m_lookup.Find<CSliderUI>(this, NumberedName(kEqBandPrefix, band))) s->SetValue(value);
}

int CVoice6533ControlUI::GetEqBandValue(int band) {
  CSliderUI* s = m_lookup.Find<CSliderUI>(this, NumberedName(kEqBandPrefix, band));
  return s ? s->GetValue() : -1;
}

// --- Microphone ---

void CVoice6533ControlUI::SelectMicInOption(bool on) {
  if (COptionUI* o = Option(m_pMicIn, L"6533_MicIn_option")) o->Selected(on, false);
}
void CVoice6533ControlUI::SelectMicMonitorOption(bool on) {
  if (COptionUI* o = Option(m_pMicMonitor, L"6533_MicMoniter_option")) o->Selected(on, false);
}
bool CVoice6533ControlUI::IsMicInOptionSelected() {
  COptionUI* o = Option(m_pMicIn, L"6533_MicIn_option");
  return o && o->IsSelected();
}
bool CVoice6533ControlUI::IsMicMonitorOptionSelected() {
  COptionUI* o = Option(m_pMicMonitor, L"6533_MicMoniter_option");
  return o && o->IsSelected();
}
void CVoice6533ControlUI::SetMicInLevel(int level) {
  if (CSliderUI* s = Slider(m_pMicInLevel, L"6533_MicIn_slider")) s->SetValue(level);
}
void CVoice6533ControlUI::SetMicMonitorLevel(int level) {
  if (CSliderUI* s = Slider(m_pMicMonitorLevel, L"6533_MicMoniter_slider")) s->SetValue(level);
}
int CVoice6533ControlUI::GetMicInLevel() {
  CSliderUI* s = Slider(m_pMicInLevel, L"6533_MicIn_slider");
  return s ? s->GetValue() : -1;
}
int CVoice6533ControlUI::GetMicMonitorLevel() {
  CSliderUI* s = Slider(m_pMicMonitorLevel, L"6533_MicMoniter_slider");
  return s ? s->GetValue() : -1;
}

// --- Custom equalisers ---

void CVoice6533ControlUI::SetCustomEqNameEditText(const CDuiString& text) {
  if (CEditUI* e = NameEdit()) e->SetText(text);
}

CDuiString CVoice6533ControlUI::GetCustomEqNameEditText() {
  CEditUI* e = NameEdit();
  return e ? e->GetText() : CDuiString();
}

void CVoice6533ControlUI::AddCustomEqName(const CDuiString& name) {
  // The user's name, even when it looks like a key.
  if (CComboUI* combo = NameCombo()) qova::panels::AddComboRow(combo, name, kRowHeight, false);
}

int CVoice6533ControlUI::GetSelectedCustomEq() {
  CComboUI* combo = NameCombo();
  return combo ? combo->GetCurSel() : -1;
}

int CVoice6533ControlUI::GetCustomEqCount() {
  CComboUI* combo = NameCombo();
  return combo ? combo->GetCount() : 0;
}

void CVoice6533ControlUI::SelectCustomEq(int row) {
  if (CComboUI* combo = NameCombo()) combo->SelectItem(row >= 0 && row < combo->GetCount() ? row : -1, false, false);
  SetCustomEqNameEditText(CDuiString());
}

void CVoice6533ControlUI::RemoveCustomEq(int row) {
  CComboUI* combo = NameCombo();
  if (combo && row >= 0 && row < combo->GetCount()) combo->RemoveAt(row);
}

void CVoice6533ControlUI::ClearCustomEqList() {
  if (CComboUI* combo = NameCombo()) combo->RemoveAll();
}

CDuiString CVoice6533ControlUI::GetCustomEqName(int row) {
  CComboUI* combo = NameCombo();
  if (!combo || row < 0 || row >= combo->GetCount()) return CDuiString();
  return combo->GetItemAt(row)->GetText();
}
