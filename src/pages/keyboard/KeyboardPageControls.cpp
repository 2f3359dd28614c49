// The keyboard page's settings controls: polling rate, the three key locks,
// repeat rate and delay with the test box, debounce, quick start and the Fn
// layer. Setters select options without a notification.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <cwchar>

#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "panels/KeyTables.h"
#include "platform/dui/UIlib.h"

namespace {

constexpr int kFourOptions = 4;
constexpr int kRepeatDelayStepMs = 250;
constexpr int kKeyShakeStepMs = 3;
constexpr int kFnKeyPosition = 110;

int FourOptionIndex(int index) { return index < 0 || index >= kFourOptions ? 0 : index; }

}  // namespace

CControlUI* CZarvikKeyboardDevice::Cached(CControlUI*& cache, const wchar_t* name) {
  if (!cache) cache = FindSubControl(name);
  return cache;
}

COptionUI* CZarvikKeyboardDevice::OptionNamed(CControlUI*& cache, const wchar_t* name) {
  CControlUI* c = Cached(cache, name);
  return c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
}

void CZarvikKeyboardDevice::SelectOneOfFour(const wchar_t* prefix, int index) {
  for (int n = 0; n < kFourOptions; ++n) {
    wchar_t name[64];
    std::swprintf(name, 64, L"%ls%d", prefix, n);
    CControlUI* c = FindSubControl(name);
    if (auto* option = c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr)
      option->Selected(n == index, false);
  }
}

void CZarvikKeyboardDevice::SetPollingRateOption(int index) {
  SelectOneOfFour(L"polling_rate_option_", FourOptionIndex(index));
}

void CZarvikKeyboardDevice::SetOption(CControlUI*& cache, const wchar_t* name, bool on) {
  if (COptionUI* option = OptionNamed(cache, name)) option->Selected(on, false);
}

bool CZarvikKeyboardDevice::IsOption(CControlUI*& cache, const wchar_t* name) {
  COptionUI* option = OptionNamed(cache, name);
  return option && option->IsSelected();
}

void CZarvikKeyboardDevice::SetWinLockOption(bool on) { SetOption(m_controls.winLock, L"winlockflag_option", on); }
bool CZarvikKeyboardDevice::IsWinLockOption() { return IsOption(m_controls.winLock, L"winlockflag_option"); }
void CZarvikKeyboardDevice::SetWFlagOption(bool on) { SetOption(m_controls.wFlag, L"wflag_option", on); }
bool CZarvikKeyboardDevice::IsWFlagOption() { return IsOption(m_controls.wFlag, L"wflag_option"); }
void CZarvikKeyboardDevice::Set6FlagOption(bool on) { SetOption(m_controls.key6Flag, L"6flag_option", on); }
bool CZarvikKeyboardDevice::Is6FlagOption() { return IsOption(m_controls.key6Flag, L"6flag_option"); }
void CZarvikKeyboardDevice::SetQuickStartOption(bool on) { SetOption(m_controls.quickStart, L"Quick_Start", on); }
bool CZarvikKeyboardDevice::IsQuickStartOption() { return IsOption(m_controls.quickStart, L"Quick_Start"); }

void CZarvikKeyboardDevice::SetRepeatRate(int rate) {
  CControlUI* c = Cached(m_controls.repeatRate, L"repeat_rate_slider");
  if (auto* slider = c ? static_cast<CSliderUI*>(c->GetInterface(DUI_CTR_SLIDER)) : nullptr) slider->SetValue(rate);
}

int CZarvikKeyboardDevice::GetRepeatRate() {
  CControlUI* c = Cached(m_controls.repeatRate, L"repeat_rate_slider");
  auto* slider = c ? static_cast<CSliderUI*>(c->GetInterface(DUI_CTR_SLIDER)) : nullptr;
  return slider ? slider->GetValue() : 0;
}

void CZarvikKeyboardDevice::SetRepeatDelayOption(int index) {
  index = FourOptionIndex(index);
  SelectOneOfFour(L"repeat_delay_check_", index);
  UpdateRepeatDelayLabel(index);
}

void CZarvikKeyboardDevice::UpdateRepeatDelayLabel(int index) {
  index = FourOptionIndex(index);
  CControlUI* label = Cached(m_controls.repeatDelayLabel, L"repeat_delay_time_label1");
  if (!label) return;
  wchar_t ms[32];
  std::swprintf(ms, 32, L"%dms", (index + 1) * kRepeatDelayStepMs);
  label->SetText(Translate(L"Repeat_Delay_Time") + ms);
}

void CZarvikKeyboardDevice::ClearRepeatTestBox() {
  if (CControlUI* box = Cached(m_controls.repeatTest, L"repeat_input_richedit")) box->SetText(L"");
}

void CZarvikKeyboardDevice::UpdateRepeatTestTip() {
  CControlUI* c = Cached(m_controls.repeatTest, L"repeat_input_richedit");
  if (auto* edit = c ? static_cast<CEditUI*>(c->GetInterface(DUI_CTR_EDIT)) : nullptr)
    edit->SetTipValue(Translate(L"Repeat_input_text"));
}

void CZarvikKeyboardDevice::SetKeyShake(int value) {
  if (!m_pKeyShakeSlider) m_pKeyShakeSlider = dynamic_cast<CSliderUI*>(FindSubControl(L"key_shake_slider"));
  if (!m_pKeyShakeSlider) return;
  m_pKeyShakeSlider->SetValue(value);
  UpdateKeyShakeText(value);
  if (!m_pKeyShakeEdit) m_pKeyShakeEdit = dynamic_cast<CEditUI*>(FindSubControl(L"key_shake_edit"));
  if (m_pKeyShakeEdit) m_pKeyShakeEdit->SetText(std::to_wstring(value).c_str());
}

void CZarvikKeyboardDevice::UpdateKeyShakeText(int value) {
  if (CControlUI* text = Cached(m_controls.keyShakeText, L"key_shake_text")) {
    wchar_t t[32];
    std::swprintf(t, 32, L"%d%ls", (value + 1) * kKeyShakeStepMs, L" ms");
    text->SetText(t);
  }
}

int CZarvikKeyboardDevice::GetKeyShakeSlider() {
  if (!m_pKeyShakeSlider) m_pKeyShakeSlider = dynamic_cast<CSliderUI*>(FindSubControl(L"key_shake_slider"));
  return m_pKeyShakeSlider ? m_pKeyShakeSlider->GetValue() : 0;
}

int CZarvikKeyboardDevice::GetKeyShakeEdit() {
  if (!m_pKeyShakeEdit) m_pKeyShakeEdit = dynamic_cast<CEditUI*>(FindSubControl(L"key_shake_edit"));
  if (!m_pKeyShakeEdit) return 0;
  const CDuiString text = m_pKeyShakeEdit->GetText();
  const long value = std::wcstol(text.GetData(), nullptr, 10);
  // The keyboard takes one byte: anything past the slider's range is its end.
  return static_cast<int>(std::clamp<long>(value, 0, m_nKeyShakeMax));
}

void CZarvikKeyboardDevice::SetFrameInterval(int interval) {
  // The device keeps the interval in two bytes.
  interval = std::clamp(interval, 0, kFrameIntervalMaximum);
  m_nFrameInterval = interval;
  // A refresh gives the profile's own value back: nothing to save then.
  if (m_profile && m_profile->GetFrameIntervalTime() != interval) {
    m_profile->SetFrameIntervalTime(interval);
    SaveProfile();
  }
  if (!m_pFrameIntervalEdit) m_pFrameIntervalEdit = dynamic_cast<CEditUI*>(FindSubControl(L"frame_interval_time_edit"));
  if (m_pFrameIntervalEdit) m_pFrameIntervalEdit->SetText(std::to_wstring(interval).c_str());
}

void CZarvikKeyboardDevice::ShowFnLayout(int show) {
  if (CControlUI* layout = Cached(m_controls.fnLayout, L"Keyset_Fn_Layout")) layout->SetVisible(show != 0);
}

void CZarvikKeyboardDevice::UpdateFnOption() { SetOption(m_controls.fnOption, L"keyset_fn", m_nFnKeysetFlag != 0); }

void CZarvikKeyboardDevice::EnableKeysForLayer() {
  if (GetFunctionSwitchState() != FUNCTION_PAGE_KEYS) {
    for (CControlUI* button : m_keyButtons)
      if (button) button->SetEnabled(true);
    return;
  }
  if (m_nFnKeysetFlag) {
    for (const KeyboardPositionCode& code : FnKeyTable)
      if (CControlUI* button = GetKeyButton(FindKeyboardPosition(code.type, code.modifier, code.code)))
        button->SetEnabled(false);
    return;
  }
  for (std::size_t i = 0; i < m_keyButtons.size(); ++i)
    if (m_keyButtons[i]) m_keyButtons[i]->SetEnabled(static_cast<int>(i) != kFnKeyPosition);
}


std::string WideToMultiByteString(const wchar_t* text, unsigned) {
  // Every code page is UTF-8 here; the text ends at its first NUL.
  return text ? CDuiString(text).ToUtf8() : std::string();
}
