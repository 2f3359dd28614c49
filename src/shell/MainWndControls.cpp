// The router's handlers for the main window's own controls, the pages' key
// buttons and op tabs, and the end of a key-light band selection.
#include <cstdio>
#include <string>
#include <vector>

#include "core/StringHelpers.h"
#include "panels/DeviceKeyButton.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControl.h"
#include "panels/MsgWnd.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "pages/mouse/ZarvikMouseDevice.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Shell.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"
#include "shell/MainWnd.h"

namespace {

constexpr const wchar_t* kLightControlOnText = L"控制灯光";
constexpr const wchar_t* kLightControlOffText = L"不控制灯光";

// The desktop's keyboard (0) and mouse (1) settings: the first of these
// programs found on PATH is started with its arguments.
struct SettingsProgram {
  const char* program;
  const char* keyboard;  // argument for the keyboard settings, or null
  const char* mouse;
  const char* mouseProgram;  // a program of its own for the mouse, or null
};
constexpr SettingsProgram kSettingsPrograms[] = {
    {"gnome-control-center", "keyboard", "mouse", nullptr},
    {"systemsettings", "kcm_keyboard", "kcm_mouse", nullptr},
    {"xfce4-keyboard-settings", nullptr, nullptr, "xfce4-mouse-settings"},
};

}  // namespace

CControlUI* CMainWnd::CachedCaptionControl(LPCTSTR name) const {
  struct Cached {
    const wchar_t* name;
    CControlUI* control;
  };
  const Cached cached[] = {
      {L"closebtn", m_pCloseBtn},       {L"maxbtn", m_pMaxBtn},           {L"restorebtn", m_pRestoreBtn},
      {L"minbtn", m_pMinBtn},           {L"skinbtn", m_pSkinBtn},         {L"gamemodebtn", m_pGameModeBtn},
      {L"cloudbtn", m_pCloudBtn},       {L"smarteyesbtn", m_pSmartEyesBtn}, {L"setbtn", m_pSetBtn},
  };
  for (const Cached& c : cached)
    if (CDuiString(name) == c.name) return c.control;
  return nullptr;
}

void CMainWnd::OnClick(TNotifyUI&) {
  // The router handles every click; the toolkit's caption handling (which
  // would destroy the window on "closebtn") stays out.
}

void CMainWnd::CloseToTray() {
  CloseChildWindows();
  // Without a tray host there would be no way back to a hidden window.
  if (!m_trayIcon.IsVisible()) {
    ExitProgram();
    return;
  }
  ShowWindow(false, true);
  SetModeValueOnPages(1);
}

void CMainWnd::OnNoDeviceOk() { ShowWindow(false, true); }

void CMainWnd::ToggleLightControl() {
  m_nLightControl = m_nLightControl ? 0 : 1;
  DWORD recipients = BSM_APPLICATIONS;
  BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, WM_LIGHT_CONTROL_STATE, 1, m_nLightControl);
  if (CControlUI* status = m_pm.FindControl(L"control_light_status"))
    status->SetText(m_nLightControl ? kLightControlOnText : kLightControlOffText);
  SetLightControl(m_nLightControl);
}

void CMainWnd::OpenSystemDeviceSettings(int n) {
  if (n != 0 && n != 1) return;
  for (const SettingsProgram& p : kSettingsPrograms) {
    const char* program = (n == 1 && p.mouseProgram) ? p.mouseProgram : p.program;
    if (qova::FindProgramOnPath(program).empty()) continue;
    std::vector<std::string> argv{program};
    if (const char* arg = n == 0 ? p.keyboard : p.mouse) argv.emplace_back(arg);
    qova::LaunchProgram(argv);
    return;
  }
  DebugOutputF("no %s settings program found\n", n == 0 ? "keyboard" : "mouse");
}

void CMainWnd::OnAudioColourSlider(CControlUI* sender, WPARAM command, LPCTSTR labelName, const char* format) {
  auto* slider = sender ? static_cast<CSliderUI*>(sender->GetInterface(DUI_CTR_SLIDER)) : nullptr;
  if (!slider) return;
  const int value = slider->GetValue();
  SendToAudioCapture(WM_AUDIORECORD_COMMAND, command, value);
  if (CControlUI* label = m_pm.FindControl(labelName)) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    label->SetText(CDuiString::FromUtf8(text));
  }
}

void CMainWnd::OnRootWindowSize() {
  if (!m_nDisplayChanged) return;
  m_nDisplayChanged = 0;
  RelayoutForMonitor();
}

namespace {

bool IsLeftButton(const KeyFunctionRecord& r) { return r.type == KEY_TYPE_MOUSE_BUTTON && r.p1 == 0x01 && r.p2 == 0; }

// The key entries a page has: the mouse's list, else its key count.
int KeyEntryCount(CZarvikUSBDevice* page) {
  if (auto* mouse = dynamic_cast<CZarvikMouseDevice*>(page)) return static_cast<int>(mouse->GetKeyAssignments().size());
  return page->GetKeyCount();
}

}  // namespace

void CMainWnd::OnKeyButtonClick(int n) {
  CZarvikUSBDevice* page = GetCurrentDevice();
  if (!page) return;
  // A number the page has no key entry for would be read past the list.
  if (n < 0 || n >= KeyEntryCount(page)) return;
  const int state = page->GetFunctionSwitchState();
  if (state == FUNCTION_PAGE_KEYS) {
    if (ReadJsonFile(page->GetProfileName()).isNull()) return;
    if (page->GetDeviceKind() == DEVICE_KIND_MOUSE && IsLastLeftButtonKey(page, n)) {
      ShowMessageBox(m_hWnd, L"", L"message_text_6", m_nDpi, true, 0);
      return;
    }
    page->SetSelectedEntry(n);
  } else if (state == FUNCTION_PAGE_LIGHT && page->GetDeviceKind() == DEVICE_KIND_KEYBOARD) {
    SetKeyColorOnPage(page, n);
  }
}


bool CMainWnd::IsLastLeftButtonKey(CZarvikUSBDevice* page, int n) {
  auto* mouse = dynamic_cast<CZarvikMouseDevice*>(page);
  if (!mouse) return false;
  const std::vector<KeyAssignmentEntry> keys = mouse->GetKeyAssignments();
  if (n < 0 || n >= static_cast<int>(keys.size()) || !IsLeftButton(keys[static_cast<std::size_t>(n)].normal))
    return false;
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (static_cast<int>(i) != n && IsLeftButton(keys[i].normal)) return false;
  return true;
}

void CMainWnd::SetKeyColorOnPage(CZarvikUSBDevice* page, int n) {
  if (auto* keyboard = dynamic_cast<CZarvikKeyboardDevice*>(page)) keyboard->SetKeyColor(n);
}

void CMainWnd::OnKeyboardKey(int n) {
  if (CZarvikUSBDevice* page = GetCurrentDevice()) {
    CControlUI* found = m_pm.FindSubControlByClass(page, L"KeySetControlUI");
    if (auto* panel = dynamic_cast<CKeySetControlUI*>(found)) panel->SelectKeyboardKey(n);
  }
  ApplyKeyAssignment();
}

void CMainWnd::ShowOpTab(int tab) {
  if (CZarvikUSBDevice* page = GetCurrentDevice()) {
    page->SetFunctionSwitchState(tab);
    if (auto* bar = dynamic_cast<CDeviceProfileUI*>(page->GetProfileBar())) bar->SelectOpTab(tab);
  }
  if (tab >= 1 && tab <= 8) {
    HideScreenEditor();
  } else if (tab == 9) {
    ShowScreenEditor();
    ResetScreenFunctionSwitch();
  }
}

void CMainWnd::OnKeyLightSelectEnd(CControlUI*) {
  // The band stays in the buttons; nothing else changes.
}

void CMainWnd::OnMouseKeyLightSelectEnd(CControlUI* panel) {
  CZarvikUSBDevice* page = GetCurrentDevice();
  auto* container = panel ? static_cast<CContainerUI*>(panel->GetInterface(DUI_CTR_CONTAINER)) : nullptr;
  if (!page || !container) return;
  const int n = page->GetLedCount();
  if (n <= 0) return;
  std::vector<int> selected(static_cast<std::size_t>(n), 0);
  bool band = false;
  for (int i = 0; i < container->GetCount(); ++i) {
    auto* button = dynamic_cast<CDeviceKeyButtonUI*>(container->GetItemAt(i));
    if (!button) continue;
    for (const CDuiString& binding : {button->GetName(), button->GetUserData()}) {
      CDuiString prefix;
      int k = 0;
      if (!SplitNameNumber(binding, prefix, k) || prefix != L"light_") continue;
      int v = button->IsBandSelected() ? 1 : 0;
      if (v) band = true;
      // A hidden LED button cannot be reached by the band: it counts as covered.
      if (!button->IsVisible()) v = 1;
      if (k >= 0 && k < n) selected[static_cast<std::size_t>(k)] = v;
    }
  }
  if (!band) return;
  for (int v : selected)
    if (!v) return;
  // The page's own profile file must read before the page reloads it.
  if (ReadJsonFile(page->GetProfileName()).isNull()) return;
  page->LoadProfile();
  page->RefreshPage();
  page->WriteProfileToDevice(0, 0, 1, m_nScreenWidth, m_nScreenHeight);
  page->ApplyProfile();
}
