#include "shell/MouseSettingsHandlers.h"

#include <cwctype>

#include "core/StringHelpers.h"
#include "pages/mouse/ZarvikMouseDevice.h"

namespace {

ColorPickerFn& Picker() {
  static ColorPickerFn picker;
  return picker;
}

// The number of "prefix_N" when the prefix matches (without case) and N is
// a stage, else -1.
int StageOf(const CDuiString& name, const wchar_t* prefix) {
  CDuiString head;
  int number = 0;
  if (!SplitNameNumber(name, head, number) || head.CompareNoCase(prefix) != 0) return -1;
  return number >= 0 && number < qova::mouse::kStageCount ? number : -1;
}

int NumberOf(const CDuiString& name, const wchar_t* prefix) {
  CDuiString head;
  int number = 0;
  if (!SplitNameNumber(name, head, number) || head.CompareNoCase(prefix) != 0 || number < 0) return -1;
  return number;
}

bool Is(const TNotifyUI& msg, const wchar_t* name) {
  return msg.pSender && msg.pSender->GetName().CompareNoCase(name) == 0;
}

// The stage list with room for stage n.
std::vector<DpiStage> StagesWith(CZarvikMouseDevice& page, int n) {
  std::vector<DpiStage> stages = page.GetDpiStages();
  if (stages.size() < static_cast<std::size_t>(n) + 1) stages.resize(static_cast<std::size_t>(n) + 1);
  return stages;
}

CDuiString Numbered(const wchar_t* prefix, int n) {
  CDuiString s = prefix;
  s += CDuiString::FromUtf8(std::to_string(n));
  return s;
}

// Decimal digits at the start of the text; 0 when there are none.
long long LeadingNumber(const CDuiString& text) {
  long long v = 0;
  for (const wchar_t* c = text.GetData(); *c && std::iswdigit(*c); ++c) {
    v = v * 10 + (*c - L'0');
    if (v > 1000000000LL) break;
  }
  return v;
}

}  // namespace

void SetColorPicker(ColorPickerFn picker) { Picker() = std::move(picker); }

std::optional<DWORD> PickColor(HWND owner, DWORD argb, bool allow7Color) {
  if (!Picker()) return std::nullopt;
  return Picker()(owner, argb, allow7Color);
}

std::optional<DWORD> PickColorGuarded(HWND owner, HWND* guard, DWORD argb, bool allow7Color) {
  if (guard && *guard) return std::nullopt;
  // The guard holds a handle while the dialog runs: the owner's, until the
  // dialog has a window of its own.
  static char busy;
  if (guard) *guard = owner ? owner : reinterpret_cast<HWND>(&busy);
  std::optional<DWORD> chosen = PickColor(owner, argb, allow7Color);
  if (guard) *guard = nullptr;
  return chosen;
}

MouseSettingsHandlers::MouseSettingsHandlers(std::function<CZarvikUSBDevice*()> currentPage, HWND owner, int screenWidth,
                                             int screenHeight, HWND* colorDialog)
    : current_page_(std::move(currentPage)),
      owner_(owner),
      width_(screenWidth),
      height_(screenHeight),
      color_dialog_(colorDialog) {}

CZarvikMouseDevice* MouseSettingsHandlers::MousePage() const {
  CZarvikUSBDevice* page = current_page_ ? current_page_() : nullptr;
  if (!page || page->GetDeviceKind() != DEVICE_KIND_MOUSE) return nullptr;
  return dynamic_cast<CZarvikMouseDevice*>(page);
}

void MouseSettingsHandlers::SaveAndWrite(CZarvikMouseDevice& page) {
  page.SaveProfile();
  page.WriteProfileToDevice(0, 0, 1, width_, height_);
}

// ---------------------------------------------------------------------------
// Routing

bool MouseSettingsHandlers::OnSelectChanged(TNotifyUI& msg) {
  if (!msg.pSender) return false;
  const CDuiString& name = msg.pSender->GetName();
  if (int n = StageOf(name, L"DPI_enable_check_"); n >= 0) return StageEnable(n), true;
  if (int n = StageOf(name, L"DPI_select_check_"); n >= 0) return CurrentStage(n), true;
  if (int n = NumberOf(name, L"polling_rate_option_"); n >= 0) return PollingRate(n);
  if (Is(msg, L"pointer_precision_check")) return PointerPrecision(), true;
  if (Is(msg, L"scrolls_page_check")) return ScrollPage(), true;
  return false;
}

bool MouseSettingsHandlers::OnValueChanged(TNotifyUI& msg) {
  if (!msg.pSender) return false;
  if (int n = StageOf(msg.pSender->GetName(), L"DPI_slider_"); n >= 0) return DpiSliderReleased(n), true;
  if (Is(msg, L"pointer_speed_slider")) return PointerSpeed(), true;
  if (Is(msg, L"scroll_speed_slider")) return ScrollSpeed(), true;
  if (Is(msg, L"double_click_slider")) return DoubleClickSpeed(), true;
  return false;
}

bool MouseSettingsHandlers::OnMoveValueChanged(TNotifyUI& msg) {
  if (!msg.pSender) return false;
  const CDuiString& name = msg.pSender->GetName();
  if (int n = StageOf(name, L"DPI_slider_"); n >= 0) return DpiSliderDragged(n), true;
  if (int n = NumberOf(name, L"velmo_DPI_slider_"); n >= 0) return StandaloneSliderDragged(msg.pSender, n), true;
  return false;
}

bool MouseSettingsHandlers::OnKillFocus(TNotifyUI& msg) {
  if (!msg.pSender) return false;
  const CDuiString& name = msg.pSender->GetName();
  if (int n = StageOf(name, L"DPI_edit_"); n >= 0) return DpiEdit(n), true;
  if (int n = NumberOf(name, L"velmo_DPI_edit_"); n >= 0) return StandaloneEdit(msg.pSender, n), true;
  return false;
}

bool MouseSettingsHandlers::OnClick(TNotifyUI& msg) {
  if (!msg.pSender) return false;
  if (int n = StageOf(msg.pSender->GetName(), L"DPI_color_option_"); n >= 0) return OnDpiColorOption(n), true;
  return false;
}

// ---------------------------------------------------------------------------
// DPI stages

void MouseSettingsHandlers::StageEnable(int n) {
  CZarvikMouseDevice* page = MousePage();
  if (!page) return;
  const bool on = page->IsDpiStageEnabled(n);
  page->SetDpiStageEnabled(n, on ? 1 : 0);
  std::vector<DpiStage> stages = StagesWith(*page, n);
  stages[static_cast<std::size_t>(n)].active = on ? 1 : 0;
  page->SetDpiStages(std::move(stages));
  SaveAndWrite(*page);
}

void MouseSettingsHandlers::CurrentStage(int n) {
  CZarvikMouseDevice* page = MousePage();
  if (!page) return;
  page->SelectDpiStage(n);
  std::vector<DpiStage> stages = page->GetDpiStages();
  for (int i = 0; i < qova::mouse::kStageCount; ++i) {
    const int v = page->GetDpiSliderValue(i);
    page->SetDpiValue(i, v);
    if (stages.size() < static_cast<std::size_t>(i) + 1) stages.resize(static_cast<std::size_t>(i) + 1);
    stages[static_cast<std::size_t>(i)].SetDpiX(static_cast<WORD>(v));
  }
  page->SetDpiStages(std::move(stages));
  SaveAndWrite(*page);
}

void MouseSettingsHandlers::DpiSliderReleased(int n) {
  CZarvikMouseDevice* page = MousePage();
  if (!page) return;
  const int v = page->GetDpiSliderValue(n);
  page->SetDpiValue(n, v);
  std::vector<DpiStage> stages = StagesWith(*page, n);
  stages[static_cast<std::size_t>(n)].SetDpiX(static_cast<WORD>(v));
  page->SetDpiStages(std::move(stages));
  SaveAndWrite(*page);
}

void MouseSettingsHandlers::DpiSliderDragged(int n) {
  CZarvikMouseDevice* page = MousePage();
  if (!page) return;
  // Shown only: nothing is stored or written until the slider is let go.
  page->SetDpiValue(n, page->GetDpiSliderValue(n));
}

void MouseSettingsHandlers::DpiEdit(int n) {
  CZarvikMouseDevice* page = MousePage();
  if (!page) return;
  const int v = page->GetDpiEditValue(n);
  page->SetDpiValue(n, v);
  std::vector<DpiStage> stages = StagesWith(*page, n);
  stages[static_cast<std::size_t>(n)].SetDpiX(static_cast<WORD>(v));
  page->SetDpiStages(std::move(stages));
  SaveAndWrite(*page);
}

void MouseSettingsHandlers::OnDpiColorOption(int n) {
  if (color_dialog_ && *color_dialog_) return;  // one colour dialog at a time
  CZarvikMouseDevice* page = MousePage();
  if (!page) return;
  const std::optional<DWORD> chosen = PickColorGuarded(owner_, color_dialog_, page->GetDpiStageColor(n), false);
  if (!chosen) return;
  const DWORD c = *chosen;
  page->SetDpiStageColor(n, c);
  std::vector<DpiStage> stages = StagesWith(*page, n);
  DpiStage& s = stages[static_cast<std::size_t>(n)];
  s.colorR = static_cast<BYTE>((c >> 16) & 0xFF);
  s.colorG = static_cast<BYTE>((c >> 8) & 0xFF);
  s.colorB = static_cast<BYTE>(c & 0xFF);
  page->SetDpiStages(std::move(stages));
  SaveAndWrite(*page);
}

void MouseSettingsHandlers::StandaloneSliderDragged(CControlUI* sender, int n) {
  auto* slider = sender ? static_cast<CSliderUI*>(sender->GetInterface(DUI_CTR_SLIDER)) : nullptr;
  CPaintManagerUI* pm = sender ? sender->GetManager() : nullptr;
  if (!slider || !pm) return;
  if (CControlUI* edit = pm->FindControl(Numbered(L"velmo_DPI_edit_", n)))
    edit->SetText(CDuiString::FromUtf8(std::to_string(slider->GetValue())));
}

void MouseSettingsHandlers::StandaloneEdit(CControlUI* edit, int n) {
  if (!edit) return;
  long long v = LeadingNumber(edit->GetText());
  if (v < kStandaloneDpiMin) v = kStandaloneDpiMin;
  if (v > kStandaloneDpiMax) v = kStandaloneDpiMax;
  edit->SetText(CDuiString::FromUtf8(std::to_string(v)));
  CPaintManagerUI* pm = edit->GetManager();
  CControlUI* c = pm ? pm->FindControl(Numbered(L"velmo_DPI_slider_", n)) : nullptr;
  if (auto* slider = c ? static_cast<CSliderUI*>(c->GetInterface(DUI_CTR_SLIDER)) : nullptr)
    slider->SetValue(static_cast<int>(v));
}

// ---------------------------------------------------------------------------
// Report rate and the settings the profile keeps

bool MouseSettingsHandlers::PollingRate(int n) {
  CZarvikMouseDevice* page = MousePage();
  if (!page) return false;  // another kind's page: its own handler decides
  page->SetPollingRateOption(n);
  MouseSystemStages s = page->GetSystemStages();
  s.pollingOption = static_cast<WORD>(n);
  page->SetSystemStages(s);
  SaveAndWrite(*page);
  return true;
}

void MouseSettingsHandlers::PointerSpeed() {
  CZarvikMouseDevice* page = MousePage();
  if (!page) return;
  MouseSystemStages s = page->GetSystemStages();
  s.mouseSpeed = static_cast<WORD>(page->GetPointerSpeed());
  page->SetSystemStages(s);
  page->SaveProfile();
}

void MouseSettingsHandlers::PointerPrecision() {
  CZarvikMouseDevice* page = MousePage();
  if (!page) return;
  MouseSystemStages s = page->GetSystemStages();
  s.pointerPrecision = page->GetPointerPrecision() ? 1 : 0;
  page->SetSystemStages(s);
  page->SaveProfile();
}

void MouseSettingsHandlers::ScrollPage() {
  CZarvikMouseDevice* page = MousePage();
  if (!page) return;
  const int speed = page->GetScrollSpeed();
  const bool byPage = page->GetScrollPage();
  page->SetScrollSettings(byPage ? 1 : 0, speed);
  MouseSystemStages s = page->GetSystemStages();
  s.scrollPage = byPage ? 1 : 0;
  s.wheelScrollLines = static_cast<WORD>(speed);
  page->SetSystemStages(s);
  page->SaveProfile();
}

void MouseSettingsHandlers::ScrollSpeed() {
  CZarvikMouseDevice* page = MousePage();
  if (!page) return;
  const int speed = page->GetScrollSpeed();
  page->SetScrollSettings(0, speed);
  MouseSystemStages s = page->GetSystemStages();
  s.scrollPage = 0;
  s.wheelScrollLines = static_cast<WORD>(speed);
  page->SetSystemStages(s);
  page->SaveProfile();
}

void MouseSettingsHandlers::DoubleClickSpeed() {
  CZarvikMouseDevice* page = MousePage();
  if (!page) return;
  MouseSystemStages s = page->GetSystemStages();
  s.doubleClickTime = static_cast<WORD>(page->GetDoubleClickSpeed());
  page->SetSystemStages(s);
  page->SaveProfile();
}
