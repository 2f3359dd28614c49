#include "shell/MainWnd.h"


#include "core/MainWindowMessages.h"
#include "pages/PageControls.h"
#include "panels/AudioRecord.h"
#include "panels/CircleProgress.h"
#include "panels/ComboEditContainerElement.h"
#include "panels/DeviceKeyButton.h"
#include "panels/DeviceProfileUI.h"
#include "panels/HandImgButton.h"
#include "panels/KeySetControl.h"
#include "panels/LightControlUI.h"
#include "panels/MagicControlUI.h"
#include "panels/RedioMacroButton.h"
#include "panels/SelectPanel.h"
#include "panels/ShootControl.h"
#include "panels/Voice6533ControlUI.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"
#include "platform/dui/menu/UIMenu.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/RegisteredMessage.h"

HWND MainWindowHandle = nullptr;
int MainWindowShowFlag = 0;
std::uint8_t SystemAwake = 1;

DUI_BEGIN_MESSAGE_MAP(CMainPage, CNotifyPump)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMCLICK, OnItemClick)
DUI_END_MESSAGE_MAP()

DUI_BEGIN_MESSAGE_MAP(CMainWnd, WindowImplBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMACTIVATE, OnItemActivate)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SETFOCUS, OnControlFocus)
DUI_END_MESSAGE_MAP()

namespace {

// The window's icon: a picture of the skin.
constexpr const wchar_t* kMainIconPicture = L"common/app_icon.png";

// The builder callback's tags, compared without regard to case: a class to
// create, or a layout file whose root is the control.
struct CreateRow {
  const wchar_t* tag;
  CControlUI* (*create)();
  const wchar_t* file;
};

CControlUI* PageControl(std::wstring_view tag) { return CreatePageControl(tag); }

const CreateRow kCreateRows[] = {
    {L"CircleProgress", &CCircleProgressUI::CreateControl, nullptr},
    {L"SelectPanel", &CSelectPanelUI::CreateControl, nullptr},
    {L"DeviceKeyButton", &CDeviceKeyButtonUI::CreateControl, nullptr},
    {L"HandImgButton", &CHandImgButtonUI::CreateControl, nullptr},
    {L"AudioRecord", &CAudioRecordUI::CreateControl, nullptr},
    {L"HandImgSelectButton", &CHandImgSelectButtonUI::CreateControl, nullptr},
    {L"RedioMacroButton", &CRedioMacroButtonUI::CreateControl, nullptr},
    {L"ComboEditContainerElement", &CreateComboEditContainerElement, nullptr},
    // The four device pages: rows of the page table (pages/PageControls).
    {L"ZarvikMousePadDevice", nullptr, nullptr},
    {L"ZarvikHS6533Device", nullptr, nullptr},
    {L"ZarvikMouseDevice", nullptr, nullptr},
    {L"ZarvikKeyboardDevice", nullptr, nullptr},
    {L"DeviceProfile", &CreateDeviceProfile, nullptr},
    {L"LightControl", &CreateLightControl, nullptr},
    {L"MagicControl", &CreateMagicControl, nullptr},
    {L"Voice6533Control", &CreateVoice6533Control, nullptr},
    {L"KeySetControl", &CKeySetControlUI::CreateKeySetControl, nullptr},
    {L"ShootControl", &CShootControlUI::CreateShootControl, nullptr},
    {L"DeviceProfileUI", nullptr, L"XML/CustomControlXML/DeviceProfile.xml"},
    {L"LightSetControlUI", nullptr, L"XML/CustomControlXML/LightControl.xml"},
    {L"Voice6533SetControlUI", nullptr, L"XML/CustomControlXML/Voice6533Control.xml"},
    {L"MagicSetControlUI", nullptr, L"XML/CustomControlXML/MagicControl.xml"},
    {L"KeySetControlUI", nullptr, L"XML/CustomControlXML/KeySetControl.xml"},
    {L"MacroSetControlUI", nullptr, L"XML/CustomControlXML/MacroControl.xml"},
    {L"ShootKeySetControlUI", nullptr, L"XML/CustomControlXML/ShootControl.xml"},
    {L"VirtualSetControlUI", nullptr, L"XML/CustomControlXML/VirtualSet.xml"},
};

}  // namespace

CMainWnd::CMainWnd() {
  m_mainPage.m_pPaintManager = &m_pm;
  AddVirtualWnd(L"mainpage", &m_mainPage);
}

CMainWnd::~CMainWnd() {
  // Normally stopped at WM_DESTROY; the light-sync thread reads members.
  m_workers.StopAll(1000);
  CMenuWnd::DestroyMenu();
  delete m_pTrayMenu;
  delete m_pMacroActionMenu;
  RemoveVirtualWnd(L"mainpage");
  DestroyDevicePages();
  if (MainWindowHandle && !IsWindow(MainWindowHandle)) MainWindowHandle = nullptr;
}

CControlUI* CMainWnd::CreateControl(LPCTSTR pstrClass) {
  if (!pstrClass) return nullptr;
  const CDuiString tag(pstrClass);
  for (const CreateRow& row : kCreateRows) {
    if (tag.CompareNoCase(row.tag) != 0) continue;
    if (row.create) return row.create();
    if (row.file) {
      CDialogBuilder builder;
      return builder.Create(row.file, nullptr, nullptr, &m_pm, nullptr);
    }
    return PageControl(row.tag);
  }
  return nullptr;
}

LPCTSTR CMainWnd::QueryControlText(LPCTSTR, LPCTSTR) { return nullptr; }

void CMainWnd::InitWindow() {
  DebugOutput(L"InitWindow");
  CResourceManager* res = CResourceManager::GetInstance();
  res->SetTextQueryInterface(this);
  res->LoadLanguage(L"lan_cn.xml");
  m_pCloseBtn = m_pm.FindControl(L"closebtn");
  m_pMaxBtn = m_pm.FindControl(L"maxbtn");
  m_pRestoreBtn = m_pm.FindControl(L"restorebtn");
  m_pMinBtn = m_pm.FindControl(L"minbtn");
  m_pSkinBtn = m_pm.FindControl(L"skinbtn");
  m_pGameModeBtn = m_pm.FindControl(L"gamemodebtn");
  m_pCloudBtn = m_pm.FindControl(L"cloudbtn");
  m_pSmartEyesBtn = m_pm.FindControl(L"smarteyesbtn");
  m_pSetBtn = m_pm.FindControl(L"setbtn");
  m_pScreenProgress = m_pm.FindControl(L"screen_progress");
  m_pScreenProgressValue = m_pm.FindControl(L"screen_progress_value");
  MainWindowHandle = m_hWnd;
  MainWindowShowFlag = 1;
  CTrayIcon::RegisterIconResource(kMainIconResource, kMainIconPicture);
  SetIcon(kMainIconResource);
  m_trayIcon.CreateTrayIcon(m_hWnd, kMainIconResource, kInstanceName, 0);
  GetSkinObserver()->AddReceiver(this);
  ApplySavedSkin();
}

void CMainWnd::OnWindowInit() {
  if (m_bInitialised) return;
  m_bInitialised = true;
  // What other processes may send: the hook's messages carry pointers into
  // this process and never come from outside; of the numbered messages only
  // those nothing here sends.
  for (const wchar_t* name : kHookMessageNames)
    qova::SetMessageAcceptedFromOtherProcesses(RegisterWindowMessageW(name), false);
  for (UINT msg : kOutsideNumberedMessages) qova::SetMessageAcceptedFromOtherProcesses(msg, true);

  DWORD recipients = BSM_APPLICATIONS;
  BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, WM_LIGHT_CONTROL_STATE, 1, 1);

  ApplyLanguage(LoadLanguageIndex());
  InstallColorPicker();
  for (const DeviceIdentity& row : DeviceIdentityTable) m_deviceSlots.push_back(row);
  CreateDevicePages();
  StartLightSync();
  LoadAudioFile();
  m_nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  m_nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  ShowWindow(false);

  // Without a discovery thread nobody posts the first raise: do it here.
  if (!StartDeviceDiscovery()) PostMessage(WM_ACTIVATE_INSTANCE, 0, 0);
  SetTimer(m_hWnd, TIMER_INITIAL_LAYOUT, 100, nullptr);
}

void CMainWnd::StopWorkerThreads() {
  ::ShowWindow(m_hWnd, SW_HIDE);
  m_workers.StopAll(1000);
  NotifyAudioRecord();
}

LRESULT CMainWnd::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  switch (wParam) {
    case TIMER_INITIAL_LAYOUT:
      KillTimer(m_hWnd, wParam);
      RelayoutForMonitor();
      InvalidateRect(m_hWnd, nullptr, TRUE);
      break;
    case TIMER_TRAY_MENU:
      KillTimer(m_hWnd, wParam);
      ShowTrayMenu();
      break;
    case TIMER_PROFILE_SWITCH:
      KillTimer(m_hWnd, wParam);
      OnProfileSelected();
      break;
    case TIMER_GAME_LIGHT_RESTORE:
      KillTimer(m_hWnd, wParam);
      RestoreGameLight();
      break;
    case TIMER_UPLOAD_PROGRESS:
      OnUploadProgressTimer();
      break;
    case TIMER_UPLOAD_DONE:
      OnUploadDoneTimer();
      break;
    default:
      OnReceiverLinkTimer(wParam);  // the receiver link queries (MainWndConnections.cpp)
      break;
  }
  bHandled = FALSE;
  return 0;
}

void CMainWnd::ShowNoDeviceLayer(bool secondInstance) {
  int first = 0, count = 0;
  if (FindFirstShownEntry(first, count)) {
    SetControlVisible(L"No_device_Link", false);
    // The first keyboard with an open channel says whether it is linked;
    // without one the layer stays as it is.
    int link = ReadKeyboardLinkByte();
    if (link == kDeviceLinkedByte) {
      ShowChildWindows(true);
    } else if (link >= 0) {
      SetControlVisible(L"No_device_Link", true);
      ShowChildWindows(false);
    }
  } else {
    SetControlVisible(L"No_device_Link", true);
  }
  SetModeValueOnPages(0);
  SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  // A second instance was started by the user, who wants to see the
  // window: it comes forward even after the last device went.
  if (MainWindowShowFlag || secondInstance) RaiseWindow();
  else ::ShowWindow(m_hWnd, SW_HIDE);
}

void CMainWnd::RaiseWindow() {
  SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(m_hWnd);
}

void CMainWnd::ExitProgram() {
  if (m_bExiting || !m_hWnd) return;
  m_bExiting = true;
  m_deviceHook.UnInstallKeyHook();
  CloseChildWindows();
  // The listed windows belong to their pages (the screen editor), which
  // destroy them: here they are only hidden.
  for (CWindowWnd* child : m_childWindows)
    if (child && child->GetHWND()) ::ShowWindow(child->GetHWND(), SW_HIDE);
  m_childWindows.clear();
  Close(0);
}

LRESULT CMainWnd::OnGetMinMaxInfo(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = TRUE;
  return 0;
}

LRESULT CMainWnd::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT CMainWnd::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT CMainWnd::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}
