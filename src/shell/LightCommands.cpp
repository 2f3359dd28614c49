// The lighting panel's commands: each change on the current page's panel
// goes into the page's light record, its profile and the device; a change
// made by hand takes the page out of the synchronised lighting. And
// "deng_same_mode": the current page's effect on every connected device.
#include <cstdio>

#include "core/DeviceCatalogue.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "panels/KeyNumberText.h"
#include "panels/LightControlUI.h"
#include "platform/base/DebugLog.h"
#include "shell/LightSync.h"
#include "shell/MainWnd.h"

namespace {

CLightControlUI* PanelOf(CZarvikUSBDevice* page) {
  return page ? dynamic_cast<CLightControlUI*>(page->GetLightPanel()) : nullptr;
}

CZarvikKeyboardDevice* AsKeyboard(CZarvikUSBDevice* page) {
  if (!page) return nullptr;
  const int kind = page->GetDeviceKind();
  if (kind != DEVICE_KIND_KEYBOARD && kind != DEVICE_KIND_KEYBOARD_RECEIVER) return nullptr;
  return dynamic_cast<CZarvikKeyboardDevice*>(page);
}

// Whether the panel has the control: a missing one makes the getters answer
// sentinels (-1, 0, 0xFF000000) that must not reach the record.
bool HasControl(CLightControlUI* panel, const wchar_t* name) {
  CPaintManagerUI* pm = panel ? panel->GetManager() : nullptr;
  if (pm && pm->FindSubControlByName(panel, name)) return true;
  DebugOutputF("light panel: no control %ls\n", name);
  return false;
}

CDuiString Decimal(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return CDuiString::FromUtf8(text);
}

DWORD ArgbOf(const LightParams& p) {
  return 0xFF000000u | (static_cast<DWORD>(p.red) << 16) | (static_cast<DWORD>(p.green) << 8) | p.blue;
}

void SetColorOf(LightParams& p, DWORD argb) {
  p.red = static_cast<BYTE>((argb >> 16) & 0xFF);
  p.green = static_cast<BYTE>((argb >> 8) & 0xFF);
  p.blue = static_cast<BYTE>(argb & 0xFF);
  p.colorful = 0;
}

void ShowColorTexts(CLightControlUI& panel, const LightParams& p) {
  panel.SetRedText(Decimal(p.red));
  panel.SetGreenText(Decimal(p.green));
  panel.SetBlueText(Decimal(p.blue));
}

// The page's own effect for each shared effect, by kind: keyboard, mouse,
// mouse pad, headset.
constexpr int kSameModeKinds = 4;
constexpr BYTE kSameModeTable[qova::shell::kSharedEffectCount][kSameModeKinds] = {
    {5, 2, 2, 2},     // colour wheel
    {6, 3, 3, 3},     // static colour
    {23, 4, 4, 4},    // blink
    {4, 1, 1, 1},     // breathing
    {28, 9, 8, 8},    // lights off
};

int SameModeColumn(int kind) {
  switch (kind) {
    case DEVICE_KIND_KEYBOARD:
    case DEVICE_KIND_KEYBOARD_RECEIVER: return 0;
    case DEVICE_KIND_MOUSE:
    case DEVICE_KIND_MOUSE_RECEIVER: return 1;
    case DEVICE_KIND_MOUSEPAD: return 2;
    case DEVICE_KIND_HEADSET: return 3;
    default: return -1;
  }
}

int SharedEffectOf(int kind, int mode) {
  const int column = SameModeColumn(kind);
  if (column < 0) return qova::shell::kSharedEffectNone;
  for (int e = 0; e < qova::shell::kSharedEffectCount; ++e)
    if (kSameModeTable[e][column] == mode) return e;
  return qova::shell::kSharedEffectNone;
}

// Store, save, apply; the write follows on its own, as the panel may
// change in between.
void StoreSaveApply(CZarvikUSBDevice& page, const LightParams& p) {
  page.SetLightParams(p);
  page.SaveProfile();
  page.ApplyProfile();
}

// One byte of the record set from the panel: store, save, apply, write.
void ChangeLightByte(CMainWnd& wnd, CZarvikUSBDevice& page, BYTE LightParams::*field, int value) {
  LightParams p = page.GetLightParams();
  p.*field = static_cast<BYTE>(value);
  StoreSaveApply(page, p);
  page.WriteProfileToDevice(0, 0, 1, wnd.ScreenWidth(), wnd.ScreenHeight());
}

}  // namespace

void CMainWnd::OnLightModeSelect() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CLightControlUI* panel = PanelOf(page);
  const int mode = panel ? panel->GetMode() : -1;
  if (mode < 0) return;
  page->SetLightSynced(0);
  panel->SelectMode(mode);
  ChangeLightByte(*this, *page, &LightParams::mode, mode);
}

void CMainWnd::OnCustomLightModeSelect() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CZarvikKeyboardDevice* keyboard = AsKeyboard(page);
  CLightControlUI* panel = PanelOf(page);
  if (!keyboard || !panel) return;
  const int group = panel->GetCustomMode();
  if (group < 0) return;
  keyboard->SetCustomLightGroup(group);
  LightParams p = page->GetLightParams();
  p.customGroup = static_cast<BYTE>(group);
  page->SetLightParams(p);
  page->SaveProfile();
  page->WriteProfileToDevice(0, 0, 1, m_nScreenWidth, m_nScreenHeight);
  keyboard->LoadAndSendCustomLightColors();
}

void CMainWnd::OnLightBrightnessChanged() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CLightControlUI* panel = PanelOf(page);
  if (!panel || !HasControl(panel, L"deng_light_slider")) return;
  const int value = panel->GetBrightness();
  page->SetLightSynced(0);
  panel->SetBrightness(value);
  ChangeLightByte(*this, *page, &LightParams::brightness, value);
}

void CMainWnd::OnLightSpeedChanged() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CLightControlUI* panel = PanelOf(page);
  if (!panel || !HasControl(panel, L"deng_speed_slider")) return;
  const int value = panel->GetSpeed();
  page->SetLightSynced(0);
  panel->SetSpeed(value);
  ChangeLightByte(*this, *page, &LightParams::speed, value);
}

void CMainWnd::OnAreaLightModeSelect() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CLightControlUI* panel = AsKeyboard(page) ? PanelOf(page) : nullptr;
  const int mode = panel ? panel->GetSecondMode() : -1;
  if (mode < 0) return;
  panel->SelectSecondMode(mode);
  ChangeLightByte(*this, *page, &LightParams::deviceMode, mode);
}

void CMainWnd::OnLightDirectionCheck(int value) {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CLightControlUI* panel = PanelOf(page);
  if (!panel) return;
  panel->SetDirection(value != 0);
  page->SetLightSynced(0);
  ChangeLightByte(*this, *page, &LightParams::direction, value != 0 ? 1 : 0);
}

void CMainWnd::OnSevenColorCheck() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CLightControlUI* panel = PanelOf(page);
  if (!panel || !HasControl(panel, L"deng_7color_check")) return;
  const bool on = panel->IsSevenColor();
  page->SetLightSynced(0);
  panel->SetSevenColor(on);
  ChangeLightByte(*this, *page, &LightParams::colorful, on ? 1 : 0);
}

void CMainWnd::OnLightPaletteChanged() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CLightControlUI* panel = PanelOf(page);
  if (!panel || !HasControl(panel, L"deng_Color_Pallet")) return;
  const DWORD colour = panel->GetPaletteColor();
  LightParams p = page->GetLightParams();
  SetColorOf(p, colour);
  page->SetLightSynced(0);
  StoreSaveApply(*page, p);
  ShowColorTexts(*panel, p);
  panel->SetSevenColor(false);
  panel->SetColorButtonColor(colour);
  page->WriteProfileToDevice(0, 0, 1, m_nScreenWidth, m_nScreenHeight);
}

void CMainWnd::OnPresetColorClick(int n) {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CLightControlUI* panel = PanelOf(page);
  if (!panel || !HasControl(panel, (L"color_option_" + Decimal(n)).GetData())) return;
  const DWORD colour = panel->GetPresetColor(n);
  LightParams p = page->GetLightParams();
  SetColorOf(p, colour);
  StoreSaveApply(*page, p);
  ShowColorTexts(*panel, p);
  panel->SetSevenColor(false);
  panel->SetPaletteColor(colour);
  page->WriteProfileToDevice(0, 0, 1, m_nScreenWidth, m_nScreenHeight);
}

namespace {

// The value of a colour box: leading decimal digits, above 255 shown and
// kept as 255, an empty box as 0.
int ColorBoxValue(CLightControlUI& panel, int component) {
  const CDuiString text = component == 0 ? panel.GetRedText() : component == 1 ? panel.GetGreenText() : panel.GetBlueText();
  auto show = [&](const wchar_t* t) {
    if (component == 0) panel.SetRedText(t);
    else if (component == 1) panel.SetGreenText(t);
    else panel.SetBlueText(t);
  };
  if (text.IsEmpty()) {
    show(L"0");
    return 0;
  }
  int value = LeadingDecimal(text);
  if (value > 255) {
    show(L"255");
    value = 255;
  }
  return value < 0 ? 0 : value;
}

const wchar_t* const kColorBoxes[3] = {L"deng_edit_R", L"deng_edit_G", L"deng_edit_B"};

}  // namespace

static void OnColorBox(CMainWnd& wnd, int component) {
  CZarvikUSBDevice* page = wnd.GetCurrentDevice();
  CLightControlUI* panel = PanelOf(page);
  if (!panel || !HasControl(panel, kColorBoxes[component])) return;
  const auto value = static_cast<BYTE>(ColorBoxValue(*panel, component));
  LightParams p = page->GetLightParams();
  (component == 0 ? p.red : component == 1 ? p.green : p.blue) = value;
  p.colorful = 0;
  page->SetLightSynced(0);
  StoreSaveApply(*page, p);
  panel->SetSevenColor(false);
  panel->SetPaletteColor(ArgbOf(p));
  page->WriteProfileToDevice(0, 0, 1, wnd.ScreenWidth(), wnd.ScreenHeight());
}

void CMainWnd::OnLightRedEdit() { OnColorBox(*this, 0); }
void CMainWnd::OnLightGreenEdit() { OnColorBox(*this, 1); }
void CMainWnd::OnLightBlueEdit() { OnColorBox(*this, 2); }

void CMainWnd::FillCustomKeyColors(int lit) {
  if (CZarvikKeyboardDevice* keyboard = AsKeyboard(GetCurrentDevice())) keyboard->FillCustomLightColors(lit != 0);
}

void CMainWnd::ApplySameLightMode() {
  CZarvikUSBDevice* current = GetCurrentDevice();
  if (!current) return;
  const LightParams source = current->GetLightParams();
  const int shared = SharedEffectOf(current->GetDeviceKind(), source.mode);
  if (shared == qova::shell::kSharedEffectNone) return;
  qova::shell::SyncLightRecord record;
  record.effect = static_cast<std::uint8_t>(shared);
  record.brightness = source.brightness;
  record.speed = source.speed;
  record.direction = source.direction;
  record.sevenColor = source.colorful;
  record.red = source.red;
  record.green = source.green;
  record.blue = source.blue;
  qova::shell::StoreSyncLightParams(record);

  std::vector<CZarvikUSBDevice*> pages;
  {
    qova::CriticalSectionLock lock(m_pageListLock);
    for (const auto* list : {&m_keyboardPages, &m_mousePages, &m_mousePadPages, &m_headsetPages})
      pages.insert(pages.end(), list->begin(), list->end());
  }
  for (CZarvikUSBDevice* page : pages) {
    if (!page->GetCommandChannel().IsOpen()) continue;
    const int column = SameModeColumn(page->GetDeviceKind());
    if (column < 0) continue;
    LightParams p = source;
    p.mode = kSameModeTable[shared][column];
    // The page's own bytes beyond the shared ones stay its own.
    const LightParams own = page->GetLightParams();
    std::copy(std::begin(own.pageBytes), std::end(own.pageBytes), std::begin(p.pageBytes));
    p.deviceMode = own.deviceMode;
    p.customGroup = own.customGroup;
    p.oldMode = own.oldMode;
    page->SetLightSynced(1);
    if (CLightControlUI* panel = PanelOf(page)) panel->SetLightInfo(p);
    StoreSaveApply(*page, p);
    page->WriteProfileToDevice(0, 0, 1, m_nScreenWidth, m_nScreenHeight);
  }
  WakeLightSync();
}
