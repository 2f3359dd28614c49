#include "panels/LightControlUI.h"

#include <algorithm>
#include <cwchar>

#include "panels/LightControlLayout.h"
#include "platform/base/DebugLog.h"

namespace {

constexpr DWORD ColorOf(BYTE r, BYTE g, BYTE b) {
  return 0xFF000000u | static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | b;
}

CDuiString Decimal(int v) {
  CDuiString s;
  s.Format(L"%d", v);
  return s;
}

// A stored row that the combo does not have clears the selection instead of
// landing on some other row.
void SelectRow(CComboUI* combo, int row) {
  if (!combo) return;
  if (row < 0 || row >= combo->GetCount()) row = -1;
  combo->SelectItem(row, false, false);
}

constexpr const wchar_t* kEditNames[3] = {L"deng_edit_R", L"deng_edit_G", L"deng_edit_B"};
constexpr const wchar_t* kAudioEditNames[3] = {L"deng_audioedit_R", L"deng_audioedit_G", L"deng_audioedit_B"};

}  // namespace

CControlUI* CreateLightControl() { return new CLightControlUI; }

CLightControlUI::CLightControlUI() = default;

void* CLightControlUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && std::wcscmp(pstrName, kAudioLightPanelInterface) == 0) return static_cast<IAudioLightPanel*>(this);
  return CHorizontalLayoutUI::GetInterface(pstrName);
}
CLightControlUI::~CLightControlUI() = default;

// --- Controls ---

CComboUI* CLightControlUI::ModeCombo() { return m_lookup.Cached(this, m_pModeCombo, L"light_combo_modeSelect"); }
CSliderUI* CLightControlUI::BrightnessSlider() { return m_lookup.Cached(this, m_pBrightness, L"deng_light_slider"); }
CSliderUI* CLightControlUI::SpeedSlider() { return m_lookup.Cached(this, m_pSpeed, L"deng_speed_slider"); }
COptionUI* CLightControlUI::SevenColorCheck() { return m_lookup.Cached(this, m_pSevenColor, L"deng_7color_check"); }
CButtonUI* CLightControlUI::ColorButton() { return m_lookup.Cached(this, m_pColorButton, L"deng_colordp_btn"); }
CColorPaletteUI* CLightControlUI::Palette() { return m_lookup.Cached(this, m_pPalette, L"deng_Color_Pallet"); }
CEditUI* CLightControlUI::ColorEdit(int i) { return m_lookup.Cached(this, m_pEdits[i], kEditNames[i]); }
CButtonUI* CLightControlUI::AudioColorButton() {
  return m_lookup.Cached(this, m_pAudioButton, L"deng_audiocolordp_btn");
}

// --- Modes and values ---

void CLightControlUI::SetModeList(LightModeList list) {
  CComboUI* combo = ModeCombo();
  if (!combo) return;
  combo->RemoveAll();
  if (list.visible.size() < list.names.size())
    DebugOutputF("CLightControlUI: %zu mode names but %zu visible flags; the rest are shown\n", list.names.size(),
                 list.visible.size());
  for (std::size_t i = 0; i < list.names.size(); ++i) {
    CControlUI* row = qova::panels::AddComboRow(combo, list.names[i], kModeRowHeight, true);
    row->SetVisible(i >= list.visible.size() || list.visible[i] != 0);
  }
  if (CSliderUI* s = BrightnessSlider()) s->SetMaxValue(list.maxBrightness);
  if (CSliderUI* s = SpeedSlider()) s->SetMaxValue(list.maxSpeed);
}

void CLightControlUI::SetLightInfo(LightParams light) {
  // Levels come from profile files; keep them inside the sliders' ranges
  // (0-4 without a slider) before anything takes them as an index.
  auto clampTo = [](CSliderUI* slider, int v, const char* what) {
    int lo = slider ? slider->GetMinValue() : 0, hi = slider ? slider->GetMaxValue() : 4;
    int c = std::clamp(v, lo, std::max(lo, hi));
    if (c != v) DebugOutputF("CLightControlUI: %s %d taken as %d\n", what, v, c);
    return c;
  };
  SelectMode(light.mode);
  SetBrightness(clampTo(BrightnessSlider(), light.brightness, "brightness"));
  SetSpeed(clampTo(SpeedSlider(), light.speed, "speed"));
  SetRedText(Decimal(light.red));
  SetGreenText(Decimal(light.green));
  SetBlueText(Decimal(light.blue));
  DWORD color = ColorOf(light.red, light.green, light.blue);
  SetPaletteColor(color);
  SetSevenColor(light.colorful != 0);
  SelectSecondMode(light.deviceMode);
  SetDirection(light.direction != 0);
  UpdateModeLayout(m_nDeviceKind, light.mode);
}

void CLightControlUI::SelectMode(int row) {
  CComboUI* combo = ModeCombo();
  if (!combo) return;
  SelectRow(combo, row);
  UpdateModeLayout(m_nDeviceKind, row);
}

int CLightControlUI::GetMode() { return ComboRow(ModeCombo()); }

void CLightControlUI::SelectCustomMode(int row) {
  SelectRow(m_lookup.Cached(this, m_pCustomCombo, L"light_combo_custommodeSelect"), row);
}
int CLightControlUI::GetCustomMode() {
  return ComboRow(m_lookup.Cached(this, m_pCustomCombo, L"light_combo_custommodeSelect"));
}
void CLightControlUI::SelectSecondMode(int row) {
  SelectRow(m_lookup.Cached(this, m_pSecondCombo, L"light_combo_ZZCCmodeSelect"), row);
}
int CLightControlUI::GetSecondMode() {
  return ComboRow(m_lookup.Cached(this, m_pSecondCombo, L"light_combo_ZZCCmodeSelect"));
}

void CLightControlUI::SetBrightness(int value) {
  if (CSliderUI* s = BrightnessSlider()) s->SetValue(value);
}
int CLightControlUI::GetBrightness() {
  CSliderUI* s = BrightnessSlider();
  return s ? s->GetValue() : 0;
}
void CLightControlUI::SetSpeed(int value) {
  if (CSliderUI* s = SpeedSlider()) s->SetValue(value);
}
int CLightControlUI::GetSpeed() {
  CSliderUI* s = SpeedSlider();
  return s ? s->GetValue() : 0;
}

void CLightControlUI::SetRedText(const CDuiString& text) {
  if (CEditUI* e = ColorEdit(0)) e->SetText(text);
}
void CLightControlUI::SetGreenText(const CDuiString& text) {
  if (CEditUI* e = ColorEdit(1)) e->SetText(text);
}
void CLightControlUI::SetBlueText(const CDuiString& text) {
  if (CEditUI* e = ColorEdit(2)) e->SetText(text);
}
CDuiString CLightControlUI::GetRedText() {
  CEditUI* e = ColorEdit(0);
  return e ? e->GetText() : CDuiString();
}
CDuiString CLightControlUI::GetGreenText() {
  CEditUI* e = ColorEdit(1);
  return e ? e->GetText() : CDuiString();
}
CDuiString CLightControlUI::GetBlueText() {
  CEditUI* e = ColorEdit(2);
  return e ? e->GetText() : CDuiString();
}

// --- Colours ---

void CLightControlUI::SetPaletteColor(DWORD color) {
  if (CColorPaletteUI* p = Palette()) p->SetSelectColor(color);
  SetColorButtonColor(color);
}

DWORD CLightControlUI::GetPaletteColor() {
  CColorPaletteUI* p = Palette();
  return p ? p->GetSelectColor() : kNoPaletteColor;
}

DWORD CLightControlUI::GetPresetColor(int n) {
  CControlUI* button = m_lookup.Find<CControlUI>(this, qova::panels::NumberedName(L"color_option_", n));
  return button ? button->GetBkColor() : 0;
}

void CLightControlUI::SetColorButtonColor(DWORD color) {
  if (CButtonUI* b = ColorButton()) b->SetBkColor(color);
}

void CLightControlUI::SetSevenColor(bool on) {
  if (COptionUI* o = SevenColorCheck()) o->Selected(on, false);
}
bool CLightControlUI::IsSevenColor() {
  COptionUI* o = SevenColorCheck();
  return o && o->IsSelected();
}

void CLightControlUI::SetDirection(bool left) {
  COptionUI* l = m_lookup.Cached(this, m_pFxLeft, L"deng_FXL_check");
  COptionUI* r = m_lookup.Cached(this, m_pFxRight, L"deng_FXR_check");
  if (!l || !r) return;
  l->Selected(left, false);
  r->Selected(!left, false);
}

// --- Layout ---

void CLightControlUI::SetSameModeAvailable(bool available) {
  m_bSameMode = available ? 1 : 0;
  UpdateModeLayout(m_nDeviceKind, GetMode());
}

void CLightControlUI::ShowSameMode(bool asked) {
  if (CControlUI* c = m_lookup.Cached(this, m_pSameMode, L"deng_same_mode")) c->SetVisible(m_bSameMode != 0 && asked);
}

void CLightControlUI::UpdateModeLayout(int kind, int mode) {
  std::optional<LightModeLayout> layout = LightModeLayoutFor(kind, mode);
  if (!layout) return;
  auto enable = [this](const wchar_t* name, bool on) {
    if (CControlUI* c = m_lookup.Find<CControlUI>(this, name)) c->SetEnabled(on);
  };
  auto show = [this](const wchar_t* name, bool on) {
    if (CControlUI* c = m_lookup.Find<CControlUI>(this, name)) c->SetVisible(on);
  };
  enable(L"lighteffect_layout", layout->effect);
  enable(L"deng_7color_check", layout->sevenColor);
  enable(L"deng_color_layout", layout->color);
  enable(L"colorpallet_layout", layout->palette);
  enable(L"deng_light_layout", layout->light);
  enable(L"deng_speed_layout", layout->speed);
  if (layout->TouchesFx()) {
    enable(L"deng_fx_layout", layout->fx);
    ShowSameMode(layout->sameMode);
  }
  if (!layout->IsKeyboard()) return;
  show(L"deng_speed_layout", layout->speedShown);
  show(L"lightcustom_layout", layout->customShown);
  show(L"light_combo_ZZCCmodeSelectLayout", layout->secondModeShown);
  show(L"light_combo_AudiomodeSelectLayout", layout->audioModeShown);
  enable(L"light_color_layout", layout->lightColor);
  if (COptionUI* l = m_lookup.Cached(this, m_pFxLeft, L"deng_FXL_check")) l->SetText(layout->fxLeftText);
  if (COptionUI* r = m_lookup.Cached(this, m_pFxRight, L"deng_FXR_check")) r->SetText(layout->fxRightText);
  if (CTabLayoutUI* tab = m_lookup.Find<CTabLayoutUI>(this, L"light_color_tablayout"))
    tab->SelectItem(layout->colorTabPage, false);
}

// --- Music light ---

void CLightControlUI::SetAudioLightInfo(DWORD modeAndBackground, DWORD foregroundAndFlag, DWORD colorTypeFlag) {
  SetAudioLightInfo(AudioLightRecord::FromValues(modeAndBackground, foregroundAndFlag, colorTypeFlag));
}

void CLightControlUI::ShowAudioColor(BYTE r, BYTE g, BYTE b) {
  const BYTE rgb[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) {
    if (CEditUI* e = m_lookup.Cached(this, m_pAudioEdits[i], kAudioEditNames[i])) e->SetText(Decimal(rgb[i]));
  }
  DWORD color = ColorOf(r, g, b);
  if (CColorPaletteUI* p = m_lookup.Find<CColorPaletteUI>(this, L"deng_audioColor_Pallet")) p->SetSelectColor(color);
  if (CButtonUI* swatch = AudioColorButton()) swatch->SetBkColor(color);
}

void CLightControlUI::SetAudioLightInfo(const AudioLightRecord& record) {
  m_audio = record;
  CComboUI* combo = m_lookup.Cached(this, m_pAudioCombo, L"light_combo_audiomodeSelect");
  if (!combo) return;
  SelectRow(combo, m_audio.audioMode);
  if (!AudioColorButton()) return;
  COptionUI* seven = m_lookup.Cached(this, m_pAudioSevenColor, L"deng_7audiocolor_check");
  COptionUI* bk = m_lookup.Cached(this, m_pAudioBk, L"audio_BkColor_check");
  COptionUI* fg = m_lookup.Cached(this, m_pAudioFg, L"audio_FgColor_check");
  bool foreground = m_audio.colorType != 0;
  if (bk) bk->Selected(!foreground, false);
  if (fg) fg->Selected(foreground, false);
  if (seven) {
    // The seven-colour flag is the foreground's; editing the background
    // leaves it as it is, greyed.
    seven->SetEnabled(foreground);
    if (foreground) seven->Selected(m_audio.sevenColor != 0, false);
  }
  if (foreground) ShowAudioColor(m_audio.fgRed, m_audio.fgGreen, m_audio.fgBlue);
  else ShowAudioColor(m_audio.bkRed, m_audio.bkGreen, m_audio.bkBlue);
  bool colours = m_audio.audioMode != 3;
  for (const wchar_t* name : {L"light_audiocolor_layout", L"audiocolorpallet_layout"}) {
    if (CControlUI* c = m_lookup.Find<CControlUI>(this, name)) c->SetEnabled(colours);
  }
}

AudioLightRecord CLightControlUI::GetAudioLightInfo(bool takeSwatch) {
  CComboUI* combo = m_lookup.Cached(this, m_pAudioCombo, L"light_combo_audiomodeSelect");
  CButtonUI* swatch = AudioColorButton();
  COptionUI* seven = m_lookup.Cached(this, m_pAudioSevenColor, L"deng_7audiocolor_check");
  COptionUI* bk = m_lookup.Cached(this, m_pAudioBk, L"audio_BkColor_check");
  COptionUI* fg = m_lookup.Cached(this, m_pAudioFg, L"audio_FgColor_check");
  if (!combo || !swatch || !seven || !bk || !fg) return m_audio;

  if (combo->GetCurSel() >= 0) m_audio.audioMode = static_cast<BYTE>(combo->GetCurSel());
  m_audio.sevenColor = seven->IsSelected() ? 1 : 0;
  // While an option switch is under way both may read as selected: the type
  // then flips away from the stored one.
  BYTE type = 1;
  if (bk->IsSelected()) type = (m_audio.colorType == 0 && fg->IsSelected()) ? 1 : 0;
  m_audio.colorType = type;
  if (takeSwatch) {
    DWORD c = swatch->GetBkColor();
    BYTE r = static_cast<BYTE>(c >> 16), g = static_cast<BYTE>(c >> 8), b = static_cast<BYTE>(c);
    if (type == 1) {
      m_audio.fgRed = r, m_audio.fgGreen = g, m_audio.fgBlue = b;
    } else {
      m_audio.bkRed = r, m_audio.bkGreen = g, m_audio.bkBlue = b;
    }
  }
  return m_audio;
}

DWORD CLightControlUI::GetLightAudioColor(int n) {
  CDuiString name = qova::panels::NumberedName(L"audiocolor_option_", n);
  DebugOutput((name + L"\n").GetData());
  DebugOutput(L"GetLightAudioColor\n");
  CControlUI* button = m_lookup.Find<CControlUI>(this, name);
  return button ? button->GetBkColor() : 0;
}

DWORD CLightControlUI::GetAudioPaletteColor() {
  CColorPaletteUI* p = m_lookup.Find<CColorPaletteUI>(this, L"deng_audioColor_Pallet");
  return p ? p->GetSelectColor() : kNoPaletteColor;
}

CDuiString CLightControlUI::GetAudioRgb(int component) {
  CEditUI* edits[3];
  for (int i = 0; i < 3; ++i) {
    edits[i] = m_lookup.Cached(this, m_pAudioEdits[i], kAudioEditNames[i]);
    if (!edits[i]) return CDuiString();
  }
  if (component < 0 || component > 2) return CDuiString();
  return edits[component]->GetText();
}
