// The mouse page's own controls: the key list and tips, the DPI stages, the
// report rate, pointer, scroll and double-click settings.
#include <cwchar>
#include <cwctype>

#include "pages/mouse/ZarvikMouseDevice.h"
#include "panels/DeviceKeyButton.h"
#include "panels/KeyTables.h"
#include "panels/MacroKeyTables.h"
#include "platform/dui/UIlib.h"

using namespace qova::mouse;

namespace {

constexpr const wchar_t* kOffText = L"关闭";
constexpr int kRowHeight = 25;
constexpr int kNameWidth = 200;
constexpr int kValueWidth = 180;
constexpr DWORD kNameColour = 0xFFFFFFFF;
constexpr DWORD kValueColour = 0xFF0099FF;
constexpr UINT kEndEllipsis = 0x8000;
constexpr const wchar_t* kSliderBack = L"Control/SliderBar_BK1.png";
constexpr const wchar_t* kActiveThumb = L"Control/SliderBar1_Thumb.png";
constexpr const wchar_t* kThumb = L"Control/SliderBar2_Thumb.png";
constexpr int kPollingOptions = 5;

CDuiString Numbered(const wchar_t* prefix, int n) {
  CDuiString s = prefix;
  s += CDuiString::FromUtf8(std::to_string(n));
  return s;
}

const wchar_t* NameOf(std::span<const KeyFunctionRecord> table, const wchar_t* const* names, int row) {
  return row >= 0 && static_cast<std::size_t>(row) < table.size() ? names[row] : nullptr;
}

}  // namespace

std::optional<CDuiString> MouseKeyFunctionText(const KeyFunctionRecord& normal, const std::vector<CDuiString>& macroNames,
                                              const std::function<CDuiString(const wchar_t*)>& translate) {
  const auto& T = translate;
  const BYTE t = normal.type, p1 = normal.p1, p2 = normal.p2;
  auto named = [&](const wchar_t* key) -> std::optional<CDuiString> {
    if (!key) return std::nullopt;
    return T(key);
  };
  switch (t) {
    case KEY_TYPE_MOUSE_BUTTON:
      return named(NameOf(MouseKeyTable, MouseKeyNameIds, FindTypedKeyTableRow(MouseKeyTable, t, p1)));
    case KEY_TYPE_MOUSE_SWING:
      return T(p2 & 0x80 ? L"mouse_key_right_Swing" : L"mouse_key_left_Swing");
    case KEY_TYPE_WHEEL:
      return T(p2 & 0x80 ? L"mouse_key_down_Swing" : L"mouse_key_up_Swing");
    case KEY_TYPE_DPI:
      return named(NameOf(DpiKeyTable, DpiKeyNameIds, FindTypedKeyTableRow(DpiKeyTable, t, p1)));
    case KEY_TYPE_FIRE:
      return T(L"mouse_key_fire_key");
    case KEY_TYPE_DPI_SHIFT:
      return named(NameOf(KeyTipFunctionTable, KeyTipFunctionNameIds, FindTypedKeyTableRow(KeyTipFunctionTable, t)));
    case KEY_TYPE_DEFAULT:
    case KEY_TYPE_KEYBOARD: {
      const int exact = FindKeyCodeRowByParams(p1, p2);
      if (exact >= 0) return named(KeyNameIdOf(exact));
      if (p1 == 0 && p2 == 0) return T(L"close_text");
      CDuiString text;
      for (int i = 0; i < KeyCodeTableCount; ++i) {
        const KeyCodeRow& row = KeyCodeTable[static_cast<std::size_t>(i)];
        if (row.kind != t || (row.p1 != p1 && row.p2 != p2)) continue;
        if (!text.IsEmpty()) text += L"+";
        text += T(KeyNameIds[static_cast<std::size_t>(i)]);
      }
      if (text.IsEmpty()) return std::nullopt;
      return text;
    }
    case KEY_TYPE_CUSTOM:
      return named(NameOf(CustomFunctionTable, CustomFunctionNameIds, FindTypedKeyTableRow(CustomFunctionTable, t, p1, p2)));
    case KEY_TYPE_SHOW_WINDOW:
      return named(NameOf(KeyTipFunctionTable, KeyTipFunctionNameIds, FindTypedKeyTableRow(KeyTipFunctionTable, t, p1, p2)));
    case KEY_TYPE_MEDIA:
      return named(NameOf(MediaKeyTable, MediaKeyNameIds, FindTypedKeyTableRow(MediaKeyTable, t, p1, p2)));
    case KEY_TYPE_SYSTEM:
      return named(NameOf(SystemKeyTable, SystemKeyNameIds, FindTypedKeyTableRow(SystemKeyTable, t, p1, p2)));
    case KEY_TYPE_MACRO:
    case KEY_TYPE_MACRO_CYCLE:
      if (p1 < macroNames.size()) return macroNames[p1];
      return std::nullopt;
    case KEY_TYPE_GUN:
      if (p1 < GunCount) return T(GunNameIds[p1]);
      return std::nullopt;
    case KEY_TYPE_SPECIAL: {
      const int tip = FindTypedKeyTableRow(KeyTipFunctionTable, t, p1);
      if (tip >= 0) return T(KeyTipFunctionNameIds[tip]);
      return named(KeyNameIdOf(FindKeyCodeRow(t, p1, p2)));
    }
    case 0x15:
    case 0x21:
    case 0x50:
    case 0x60:
    case KEY_TYPE_COMBO_PAGE:
    case 0xC0:
      return std::nullopt;
    default:
      return CDuiString(kOffText);
  }
}

CDuiString CZarvikMouseDevice::Translate(const wchar_t* key) {
  if (!m_pTextTest) m_pTextTest = Find(L"text_test");
  if (!m_pTextTest) return key;
  m_pTextTest->SetText(key);
  return m_pTextTest->GetText();
}

void CZarvikMouseDevice::RefreshKeyInfoList() {
  CListUI* list = Cached<CListUI>(m_pKeyInfoList, L"device_setkeyinfo_list", DUI_CTR_LIST);
  if (list) list->RemoveAll();
  const std::vector<KeyAssignmentEntry> keys = m_keyList;
  const auto T = [this](const wchar_t* key) { return Translate(key); };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (std::optional<CDuiString> text = MouseKeyFunctionText(keys[i].normal, m_macroNames, T))
      SetKeyInfoRow(static_cast<int>(i), *text);
  }
  UpdateLogoTip();
  if (list) {
    list->SetVisible(true);
    list->Invalidate();
  }
}

void CZarvikMouseDevice::SetKeyInfoRow(int n, const CDuiString& text) {
  CControlUI* button = GetKeyButton(n);
  if (!button || n >= kKeyCount) return;
  button->SetUserToolTitle(Translate(MouseKeyNameList[static_cast<std::size_t>(n)]));
  button->SetUserToolText(text);
  CListUI* list = Cached<CListUI>(m_pKeyInfoList, L"device_setkeyinfo_list", DUI_CTR_LIST);
  if (!list) return;
  while (list->GetCount() < n + 1) {
    auto* row = new CListContainerElementUI;
    row->SetFixedHeight(kRowHeight);
    auto* name = new CLabelUI;
    name->SetFixedWidth(kNameWidth);
    name->SetTextColor(kNameColour);
    auto* value = new CLabelUI;
    value->SetFixedWidth(kValueWidth);
    value->SetTextColor(kValueColour);
    value->SetTextStyle(value->GetTextStyle() | kEndEllipsis);
    row->Add(name);
    row->Add(value);
    row->SetVisible(false);
    row->SetEnabled(false);
    list->Add(row);
  }
  auto* row = static_cast<CContainerUI*>(list->GetItemAt(n)->GetInterface(DUI_CTR_CONTAINER));
  if (!row || row->GetCount() < 2) return;
  row->GetItemAt(0)->SetText(button->GetUserToolTitle());
  row->GetItemAt(1)->SetText(button->GetUserToolText());
  auto* key = dynamic_cast<CDeviceKeyButtonUI*>(button);
  row->SetVisible(key ? key->GetStateFlag() != 0 : button->IsVisible());
}

void CZarvikMouseDevice::UpdateLogoTip() {
  if (!m_pLogoButton) return;
  m_pLogoButton->SetUserToolTitle(L"Logo");
  CDuiString text = Translate(L"Light_Set");
  text += L"\n";
  text += Translate(L"Overall_Light_Set");
  const int m = GetLightParams().mode;
  if (m >= kModeValueRows) {
    if (static_cast<std::size_t>(m - kModeValueRows) < m_customLightNames.size())
      text += m_customLightNames[static_cast<std::size_t>(m - kModeValueRows)];
  } else if (static_cast<std::size_t>(m) < m_modeNames.size()) {
    text += Translate(m_modeNames[static_cast<std::size_t>(m)].GetData());
  }
  m_pLogoButton->SetUserToolText(text);
}

void CZarvikMouseDevice::SelectDpiStage(int stage) {
  m_profile.SetActiveDpiStage(stage);
  for (int i = 0; i < kStageCount; ++i)
    if (auto* c = FindAs<COptionUI>(Numbered(L"DPI_select_check_", i), DUI_CTR_OPTION)) c->Selected(i == stage, false);
}

DWORD CZarvikMouseDevice::GetDpiStageColor(int stage) {
  CControlUI* c = FindNumbered(L"DPI_color_option_", stage);
  return c ? c->GetBkColor() : 0;
}

void CZarvikMouseDevice::SetDpiStageColor(int stage, DWORD argb) {
  if (CControlUI* c = FindNumbered(L"DPI_color_option_", stage)) c->SetBkColor(argb);
}

void CZarvikMouseDevice::SetDpiStageEnabled(int stage, int enable) {
  CControlUI* layout = FindNumbered(L"DPI_layout_", stage);
  if (!layout) return;
  layout->SetEnabled(enable != 0);
  auto* check = FindAs<COptionUI>(Numbered(L"DPI_enable_check_", stage), DUI_CTR_OPTION);
  if (!check) return;
  check->Selected(enable != 0, false);
  if (enable) return;
  COptionUI* last = nullptr;
  int selected = 0;
  for (int i = 0; i < kStageCount; ++i) {
    auto* c = FindAs<COptionUI>(Numbered(L"DPI_enable_check_", i), DUI_CTR_OPTION);
    if (c && c->IsSelected()) {
      ++selected;
      last = c;
    }
  }
  // The last stage in the cycle cannot be switched off.
  if (selected == 1 && last) last->SetEnabled(false);
}

bool CZarvikMouseDevice::IsDpiStageEnabled(int stage) {
  auto* c = FindAs<COptionUI>(Numbered(L"DPI_enable_check_", stage), DUI_CTR_OPTION);
  return c && c->IsSelected();
}

void CZarvikMouseDevice::SetDpiValue(int stage, int p) {
  auto* slider = FindAs<CSliderUI>(Numbered(L"DPI_slider_", stage), DUI_CTR_SLIDER);
  auto* edit = FindAs<CEditUI>(Numbered(L"DPI_edit_", stage), DUI_CTR_EDIT);
  if (!slider || !edit) return;
  slider->SetValue(p);
  const bool active = stage == m_profile.GetCachedDpiStage();
  slider->SetForeImage(kSliderBack);
  const wchar_t* thumb = active ? kActiveThumb : kThumb;
  slider->SetThumbImage(thumb);
  slider->SetThumbHotImage(thumb);
  slider->SetThumbPushedImage(thumb);
  if (auto* enable = FindAs<COptionUI>(Numbered(L"DPI_enable_check_", stage), DUI_CTR_OPTION)) enable->SetEnabled(!active);
  if (auto* select = FindAs<COptionUI>(Numbered(L"DPI_select_check_", stage), DUI_CTR_OPTION)) select->Selected(active, false);
  edit->SetText(CDuiString::FromUtf8(std::to_string(SliderToDpi(m_info, p))));
}

int CZarvikMouseDevice::GetDpiSliderValue(int stage) {
  auto* slider = FindAs<CSliderUI>(Numbered(L"DPI_slider_", stage), DUI_CTR_SLIDER);
  return slider ? slider->GetValue() : 0;
}

int CZarvikMouseDevice::GetDpiEditValue(int stage) {
  auto* edit = FindAs<CEditUI>(Numbered(L"DPI_edit_", stage), DUI_CTR_EDIT);
  if (!edit) return 0;
  const CDuiString text = edit->GetText();
  long long v = 0;
  for (const wchar_t* c = text.GetData(); *c && std::iswdigit(*c); ++c) {
    v = v * 10 + (*c - L'0');
    if (v > 1000000) break;  // far beyond any DPI; stops the number growing
  }
  return DpiToSlider(m_info, static_cast<int>(v));
}

void CZarvikMouseDevice::SetPollingRateOption(int option) {
  if (option < 0 || option >= kPollingOptions) option = 0;
  for (int i = 0; i < kPollingOptions; ++i)
    if (auto* c = FindAs<COptionUI>(Numbered(L"polling_rate_option_", i), DUI_CTR_OPTION)) c->Selected(i == option, false);
}

int CZarvikMouseDevice::GetPointerSpeed() {
  auto* s = Cached<CSliderUI>(m_pPointerSpeed, L"pointer_speed_slider", DUI_CTR_SLIDER);
  return s ? s->GetValue() : 0;
}

bool CZarvikMouseDevice::GetPointerPrecision() {
  auto* c = Cached<COptionUI>(m_pPointerPrecision, L"pointer_precision_check", DUI_CTR_OPTION);
  return c && c->IsSelected();
}

void CZarvikMouseDevice::SetScrollSettings(int page, int lines) {
  auto* check = Cached<COptionUI>(m_pScrollPage, L"scrolls_page_check", DUI_CTR_OPTION);
  auto* slider = Cached<CSliderUI>(m_pScrollSpeed, L"scroll_speed_slider", DUI_CTR_SLIDER);
  if (!check || !slider) return;
  check->Selected(page != 0, false);
  slider->SetValue(lines);
}

bool CZarvikMouseDevice::GetScrollPage() {
  auto* c = Cached<COptionUI>(m_pScrollPage, L"scrolls_page_check", DUI_CTR_OPTION);
  return c && c->IsSelected();
}

int CZarvikMouseDevice::GetScrollSpeed() {
  auto* s = Cached<CSliderUI>(m_pScrollSpeed, L"scroll_speed_slider", DUI_CTR_SLIDER);
  return s ? s->GetValue() : 0;
}

int CZarvikMouseDevice::GetDoubleClickSpeed() {
  auto* s = Cached<CSliderUI>(m_pDoubleClick, L"double_click_slider", DUI_CTR_SLIDER);
  return s ? s->GetValue() : 0;
}

int CZarvikMouseDevice::GetDoubleClickMax() {
  auto* s = Cached<CSliderUI>(m_pDoubleClick, L"double_click_slider", DUI_CTR_SLIDER);
  return s ? s->GetMaxValue() : 0;
}
