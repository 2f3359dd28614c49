// The main window's messages: the dispatcher with its power gate, the tray
// click, the menu click, the link state, copy-data, re-layout for the
// monitor and the device-wide switches.
#include <algorithm>
#include <cstring>

#include "pages/base/DeviceOptionUI.h"
#include "core/MainWindowMessages.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Paths.h"
#include "platform/dui/UIlib.h"
#include "platform/dui/menu/UIMenu.h"
#include "platform/msg/MessageQueue.h"
#include "shell/DeviceGrabThread.h"
#include "shell/MainWnd.h"

namespace {

// Control texts of the light-control switch (language keys).
constexpr const wchar_t* kLightControlOnText = L"控制灯光";
constexpr const wchar_t* kLightControlOffText = L"不控制灯光";

}  // namespace

LRESULT CMainWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  m_deviceHook.UnInstallKeyHook();
  m_trayIcon.DeleteTrayIcon();
  bHandled = FALSE;
  PostQuitMessage(0);
  return 0;
}

LRESULT CMainWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // Steps that run whether or not the computer sleeps.
  if (uMsg == WM_ACTIVATE) {
    m_nActive = m_nActiveHover = (LOWORD(wParam) != 0) ? 1 : 0;
    SetWindowActive(m_nActiveHover);
  }
  if (uMsg == WM_MOUSELEAVE) {
    DebugOutput(L"鼠标移出");
    if (!m_nActive) {
      m_nActiveHover = 0;
      SetWindowActive(0);
    }
  }
  if (uMsg == WM_MOUSEHOVER) {
    DebugOutput(L"鼠标移入");
    if (!m_nActive) {
      m_nActiveHover = 1;
      SetWindowActive(1);
    }
  }
  if (uMsg == WM_ACTIVATE_INSTANCE) {
    DebugOutputF("软件标示 %u，%lx%lx\n", uMsg, static_cast<unsigned long>(wParam), static_cast<unsigned long>(lParam));
    ShowNoDeviceLayer(lParam != 0);
  }
  if (uMsg == WM_UPDATE_PROGRESS && m_hSetWnd) PostMessageW(m_hSetWnd, uMsg, wParam, lParam);
  if (uMsg == WM_LIGHT_CONTROL_REQUEST && wParam == 1) {
    CControlUI* status = m_pm.FindControl(L"control_light_status");
    if (lParam == 0) {
      m_nLightControl = 0;
      if (status) status->SetText(kLightControlOffText);
    } else if (lParam == 1) {
      m_nLightControl = 1;
      if (status) status->SetText(kLightControlOnText);
    }
    SetLightControl(m_nLightControl);
  }
  if (uMsg == WM_WORKTOOL_REQUEST) SendToWorkTool();
  if (uMsg == WM_DESTROY) {
    DebugOutput(L"退出测试");
    StopWorkerThreads();
    PostQuitMessage(0);
    bHandled = TRUE;
    return 0;
  }
  if (uMsg == WM_POWERBROADCAST) {
    if (wParam == PBT_APMRESUMEAUTOMATIC) {
      SystemAwake = 1;
      SetLightControl(m_nLightControl);
    } else if (wParam == PBT_APMSUSPEND) {
      SystemAwake = 0;
      SetLightControl(0);
    }
  }

  // Power gate: asleep, everything else is left to the toolkit. Device
  // arrival and removal pass: the discovery thread has already changed the
  // slot, and dropping them would leave the page out of step with it.
  if (!SystemAwake && uMsg != WM_DEVICE_ARRIVED && uMsg != WM_DEVICE_REMOVED) return 0;

  // Hook and game messages.
  if (OnHookMessage(uMsg, wParam, lParam)) {
    bHandled = FALSE;
    return 0;
  }
  if (uMsg == WM_GAME_START || uMsg == WM_GAME_END || uMsg == WM_GAME_KILL || uMsg == WM_GAME_DEATH) {
    OnGameEvent(wParam, lParam);
    bHandled = FALSE;
    return 0;
  }

  switch (uMsg) {
    case WM_TIMER:
      OnTimer(uMsg, wParam, lParam, bHandled);
      bHandled = FALSE;
      break;
    case WM_COPYDATA:
      OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      break;
    case WM_DISPLAYCHANGE:
      DebugOutput(L"显示器分辨率发生变化");
      m_nDisplayChanged = 1;
      OnDisplayChange(wParam, lParam);
      break;
    case WM_DPICHANGED: {
      m_pm.SetDPI(LOWORD(wParam));
      m_pm.ResetDPIAssets();
      if (const RECT* rc = reinterpret_cast<const RECT*>(lParam))
        SetWindowPos(m_hWnd, nullptr, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      CenterWindow();
      if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
      DebugOutput(L"界面 DPI 发生变化");
      break;
    }
    case WM_SCREEN_PAINT_FRAME: {
      // A cell outside the 160 x 96 screen is dropped before anything sees it.
      const unsigned row = HIWORD(static_cast<DWORD>(lParam));
      const unsigned column = LOWORD(static_cast<DWORD>(lParam));
      if (row >= 96 || column >= 160) break;
      if (CZarvikKeyboardDevice* page = CurrentKeyboardPage())
        page->PaintCurrentFrame(static_cast<int>(wParam), static_cast<int>(lParam));
      break;
    }
    case WM_SCREEN_STROKE_BEGIN:
      if (CZarvikKeyboardDevice* page = CurrentKeyboardPage()) page->EnableScreenUndo(true);
      break;
    case WM_SCREEN_STROKE_END:
      if (CZarvikKeyboardDevice* page = CurrentKeyboardPage()) page->SyncEditorToFrame();
      break;
    case WM_SCREEN_UPLOAD_START:
      OnScreenUploadStart();
      break;
    case WM_SCREEN_PREVIEW_OPEN:
      OnScreenPreviewOpen();
      break;
    case WM_TRAY_ICON:
      if (lParam == WM_LBUTTONUP) OnTrayClick();
      else if (lParam == WM_RBUTTONUP) SetTimer(m_hWnd, TIMER_TRAY_MENU, 10, nullptr);
      break;
    case WM_HOOK_CONTROL:
      OnHookControl(wParam);
      break;
    case WM_MENU_CLICK:
      OnMenuClick(wParam);
      bHandled = TRUE;
      return 0;
    case WM_DPI_NOTE:
      DebugOutput(L"界面 DPI 1发生变化");
      break;
    case WM_SHOW_SETTING_PROGRESS:
      SetControlVisible(L"setting_progress", true);
      break;
    case WM_DEVICE_ARRIVED:
      OnDeviceArrive(wParam, lParam);
      break;
    case WM_DEVICE_REMOVED:
      OnDeviceRemove(wParam, lParam);
      break;
    case WM_UPDATE_CHECKED:
      if (CControlUI* setbtn = m_pm.FindControl(L"setbtn")) setbtn->SetAttribute(L"foreimage", L"");
      break;
    case WM_DEVICE_LINK_STATE:
      OnLinkState(wParam);
      break;
    case WM_LANGUAGE_CHANGED:
      OnLanguageChanged(static_cast<int>(wParam));
      break;
    case WM_OPEN_SETTINGS:
      OpenSetWnd(true);
      break;
    case WM_DEVICE_ENTRY_VISIBLE:
      OnDeviceLinkChanged(wParam, lParam);
      break;
    case WM_DEVICE_NO_ACCESS:
      OnDeviceNoAccess(wParam != 0);
      break;
    default:
      break;
  }
  bHandled = FALSE;
  return 0;
}

void CMainWnd::OnCopyData(const COPYDATASTRUCT* data) {
  if (!data || data->cbData == 0 || !data->lpData) return;
  // A payload longer than its buffer is cut to the buffer.
  if (data->dwData == COPYDATA_AUDIO_SPECTRUM) {
    std::size_t n = std::min<std::size_t>(data->cbData, sizeof m_spectrum);
    std::memcpy(m_spectrum.data(), data->lpData, n);
    OnAudioSpectrum();
  } else if (data->dwData == COPYDATA_AUDIO_LEVELS) {
    std::size_t n = std::min<std::size_t>(data->cbData, sizeof m_levels);
    std::memcpy(m_levels.data(), data->lpData, n);
    OnAudioLevels();
  }
}

void CMainWnd::OnTrayClick() {
  int first = 0, count = 0;
  SetControlVisible(L"No_device_Link", !FindFirstShownEntry(first, count));
  const bool visible = IsWindowVisible(m_hWnd) && !IsIconic(m_hWnd);
  CloseChildWindows();
  if (visible) {
    ::ShowWindow(m_hWnd, SW_HIDE);
    SetModeValueOnPages(1);
  } else {
    ::ShowWindow(m_hWnd, SW_SHOW);
    RelayoutForMonitor();
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    RaiseWindow();
    InvalidateRect(m_hWnd, nullptr, TRUE);
    SetModeValueOnPages(0);
    if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    m_pm.NeedUpdate();
  }
  SendMessage(WM_DEVICE_LINK_STATE, 0, 0);
}

void CMainWnd::OnMenuClick(WPARAM wParam) {
  auto* cmd = reinterpret_cast<MenuCmd*>(wParam);
  if (!cmd) return;
  CDuiString name = cmd->szName;
  CMenuWnd::FreeMenuCmd(cmd);
  if (name == L"exit") ExitProgram();
  else OnMenuCommand(name);
}

void CMainWnd::OnLinkState(WPARAM wParam) {
  int value = static_cast<int>(wParam);
  CZarvikUSBDevice* page = GetCurrentDevice();
  if (page && page->GetDeviceKind() == DEVICE_KIND_KEYBOARD) value = page->GetDeviceInfo()[35];
  const bool linked = page && page->GetCommandChannel().IsOpen() && value == kDeviceLinkedByte;
  SetControlVisible(L"No_device_Link", !linked);
  ShowChildWindows(linked);
}

void CMainWnd::ShowChildWindows(bool show) {
  for (CWindowWnd* child : m_childWindows)
    if (child && child->GetHWND()) ::ShowWindow(child->GetHWND(), show ? SW_SHOW : SW_HIDE);
}

void CMainWnd::SetControlVisible(LPCTSTR name, bool visible) {
  if (CControlUI* c = m_pm.FindControl(name)) c->SetVisible(visible);
}

void CMainWnd::SetModeValueOnPages(int value) {
  for (CZarvikUSBDevice* page : m_mousePages) page->SetModeValue(value);
  for (CZarvikUSBDevice* page : m_keyboardPages) page->SetModeValue(value);
}

void CMainWnd::OnDisplayChange(WPARAM, LPARAM) { RelayoutForMonitor(); }

void CMainWnd::RelayoutForMonitor() {
  const bool visible = IsWindowVisible(m_hWnd) && !IsIconic(m_hWnd);
  if (!visible) SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  RECT screen = GetWindowBackend()->ScreenRect();
  const int width = screen.right - screen.left;
  const int height = screen.bottom - screen.top;
  m_nDpi = (width > 1500 && height > 960) ? 144 : 96;
  CPaintManagerUI::SetAllDPI(96);
  SetWindowPos(m_hWnd, nullptr, 0, 0, 1000, 640, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  CPaintManagerUI::SetAllDPI(m_nDpi);
  CenterWindow();
  ::ShowWindow(m_hWnd, visible ? SW_SHOW : SW_HIDE);
}

void CMainWnd::SetLightControl(int on) {
  for (CZarvikUSBDevice* page : m_mousePages) page->SetLightStreaming(on);
  for (CZarvikUSBDevice* page : m_mousePadPages) page->SetLightStreaming(on);
  for (CZarvikUSBDevice* page : m_keyboardPages) page->SetLightStreaming(on);
}

void CMainWnd::SetWindowActive(int on) {
  for (CZarvikUSBDevice* page : m_mousePages) page->SetPreviewRefresh(on);
  for (CZarvikUSBDevice* page : m_mousePadPages) page->SetPreviewRefresh(on);
  for (CZarvikUSBDevice* page : m_keyboardPages) page->SetPreviewRefresh(on);
}

void CMainWnd::CloseChildWindows() {
  for (HWND wnd : {m_hSetWnd, m_hAboutWnd, m_hColorWnd, m_hMusicWnd})
    if (wnd) SendMessageW(wnd, WM_CLOSE, 0, 0);
}

CDuiString CMainWnd::GetDefaultDataPath() {
  return CPaintManagerUI::GetInstancePath() + L"DefaultData/";
}

CDuiString CMainWnd::GetUserDataPath() {
  std::string dir = qova::JoinPath(qova::LocalAppDataDir(), "QOVA T318 Pro Device");
  qova::EnsureDirectory(dir);
  return CDuiString::FromUtf8(dir + "/");
}

CDuiString CMainWnd::TranslateKey(const CDuiString& key) {
  CControlUI* label = m_pm.FindControl(L"str_test");
  if (!label) return CResourceManager::GetInstance()->TranslateText(key);
  label->SetText(key);
  return label->GetText();
}
