#include "pages/base/DeviceOptionUI.h"

#include <algorithm>

#include "core/DeviceCatalogue.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Tick.h"
#include "platform/dui/UIManager.h"
#include "platform/msg/MessageQueue.h"

namespace {

constexpr const wchar_t* kDeviceSelectName = L"device_select";
constexpr const wchar_t* kSynchroSelectName = L"synchro_device_select";
constexpr const wchar_t* kNameLabelName = L"device_select_name";
constexpr const wchar_t* kIconFolder = L"common/device_ico/";

struct KindIcon {
  const wchar_t* prefix;
  const wchar_t* toolTip;
};

// The icon prefix and tool tip of a kind; null for a mouse pad of a
// sub-kind it does not know (it keeps its icons).
const KindIcon* IconFor(int kind, int subKind) {
  static const KindIcon kKeyboard{L"kb", L"kb_device_name_text"};
  static const KindIcon kMouse{L"ms", L"ms_device_name_text"};
  static const KindIcon kHardPad{L"hard_mp", L"hard_mp_device_name_text"};
  static const KindIcon kSoftPad{L"soft_mp", L"soft_mp_device_name_text"};
  static const KindIcon kHeadset{L"hd", L"hd_device_name_text"};
  static const KindIcon kHub{L"hub", L"hub_device_name_text"};
  static const KindIcon kUnknown{L"unknow", L"unknow_device_name_text"};
  constexpr int kOtherHeadsetKind = 4;
  constexpr int kHubKind = 5;
  switch (kind) {
    case DEVICE_KIND_KEYBOARD: return &kKeyboard;
    case DEVICE_KIND_MOUSE: return &kMouse;
    case DEVICE_KIND_MOUSEPAD: return subKind == 0 ? &kHardPad : subKind == 1 ? &kSoftPad : nullptr;
    case kOtherHeadsetKind:
    case DEVICE_KIND_HEADSET: return &kHeadset;
    case kHubKind: return &kHub;
    default: return &kUnknown;
  }
}

CDuiString IconFile(const wchar_t* prefix, const wchar_t* state) {
  return CDuiString(kIconFolder) + prefix + L"_device_" + state + L".png";
}

}  // namespace

void CDeviceOptionUI::SetIconFiles(const wchar_t* prefix) {
  m_sSynchroSelectedImage = IconFile(prefix, L"synchro_selected");
  m_sSynchroNormalImage = IconFile(prefix, L"synchro_normal");
  m_sSelectedImage = IconFile(prefix, L"selected");
  m_sNormalImage = IconFile(prefix, L"normal");
}

CDeviceOptionUI::CDeviceOptionUI() { SetIconFiles(IconFor(0, 0)->prefix); }

CDeviceOptionUI::~CDeviceOptionUI() {
  // The page is the main window's; only the links between us go, so it
  // never calls back into an entry that is gone.
  if (m_pDevice && m_pDevice->GetDeviceOptionUI() == this) m_pDevice->SetDeviceOptionUI(nullptr);
  m_pDevice = nullptr;
}

CControlUI* CDeviceOptionUI::CreateControl() { return new CDeviceOptionUI; }

LPCTSTR CDeviceOptionUI::GetClass() const { return L"DeviceOption"; }

void* CDeviceOptionUI::GetInterface(LPCTSTR pstrName) { return CHorizontalLayoutUI::GetInterface(pstrName); }

bool CDeviceOptionUI::Activate() {
  if (!CHorizontalLayoutUI::Activate()) return false;
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
  return true;
}

void CDeviceOptionUI::SetVisible(bool bVisible) {
  m_nShown = bVisible ? 1 : 0;
  CHorizontalLayoutUI::SetVisible(bVisible);
}

void CDeviceOptionUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_TIMER && IsOwnTimer(static_cast<UINT>(event.wParam))) {
    // Ours alone: no "timer" notification for the main window to look at.
    OnTimer(static_cast<UINT>(event.wParam));
    return;
  }
  CHorizontalLayoutUI::DoEvent(event);
}

// ---------------------------------------------------------------------------
// The entry's own controls

COptionUI* CDeviceOptionUI::DeviceSelect() {
  if (!m_pDeviceSelect) {
    CControlUI* c = FindSubControl(kDeviceSelectName);
    m_pDeviceSelect = c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
  }
  return m_pDeviceSelect;
}

COptionUI* CDeviceOptionUI::SynchroSelect() {
  if (!m_pSynchroSelect) {
    CControlUI* c = FindSubControl(kSynchroSelectName);
    m_pSynchroSelect = c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
  }
  return m_pSynchroSelect;
}

CControlUI* CDeviceOptionUI::NameLabel() {
  if (!m_pNameLabel) m_pNameLabel = FindSubControl(kNameLabelName);
  return m_pNameLabel;
}

void CDeviceOptionUI::SetKind(int kind, int subKind) {
  m_nKind = kind;
  m_nSubKind = subKind;
  const KindIcon* icon = IconFor(kind, subKind);
  if (!icon) return;
  SetIconFiles(icon->prefix);
  if (COptionUI* option = DeviceSelect()) {
    option->SetNormalImage(m_sNormalImage);
    option->SetSelectedImage(m_sSelectedImage);
    option->SetDisabledImage(m_sNormalImage);
    option->SetToolTip(icon->toolTip);
  }
}

void CDeviceOptionUI::ApplySelectImages() {
  COptionUI* option = DeviceSelect();
  if (!option) return;
  COptionUI* synchro = SynchroSelect();
  const bool marked = synchro && synchro->IsSelected();
  option->SetNormalImage(marked ? m_sSynchroNormalImage : m_sNormalImage);
  option->SetSelectedImage(marked ? m_sSynchroSelectedImage : m_sSelectedImage);
}

void CDeviceOptionUI::ShowSynchroOption(bool show) {
  if (COptionUI* synchro = SynchroSelect()) synchro->SetVisible(show);
  ApplySelectImages();
}

void CDeviceOptionUI::SetSynchroSelected(bool on) {
  if (COptionUI* synchro = SynchroSelect()) synchro->Selected(on);
  ApplySelectImages();
}

bool CDeviceOptionUI::IsSynchroSelected() {
  COptionUI* synchro = SynchroSelect();
  return synchro && synchro->IsSelected();
}

void CDeviceOptionUI::SetSelected(bool on) {
  if (COptionUI* option = DeviceSelect()) option->Selected(on);
  RequestLightFrame();
}

bool CDeviceOptionUI::IsSelected() {
  COptionUI* option = DeviceSelect();
  return option && option->IsSelected();
}

void CDeviceOptionUI::BindTab(LPCTSTR tabLayoutName, int index) {
  if (COptionUI* option = DeviceSelect()) {
    option->SetBindTabLayoutName(tabLayoutName);
    option->SetBindTabLayoutIndex(index);
  }
}

int CDeviceOptionUI::GetBindTabIndex() {
  COptionUI* option = DeviceSelect();
  return option ? option->GetBindTabLayoutIndex() : -1;
}

CDuiString CDeviceOptionUI::GetBindTabName() {
  COptionUI* option = DeviceSelect();
  return option ? CDuiString(option->GetBindTabLayoutName()) : CDuiString();
}

void CDeviceOptionUI::SetGroup(LPCTSTR group) {
  if (COptionUI* option = DeviceSelect()) option->SetGroup(group);
}

void CDeviceOptionUI::SetDeviceName(LPCTSTR powerSwitchName, int index) {
  if (powerSwitchName && *powerSwitchName) m_sPowerSwitchName = powerSwitchName;
  if (index >= 0) m_nPowerIndex = index;
}

void CDeviceOptionUI::SetNameText(LPCTSTR text) {
  if (CControlUI* label = NameLabel()) label->SetText(text);
}

void CDeviceOptionUI::SetDevice(CZarvikUSBDevice* page) {
  m_pDevice = page;
  if (page) page->SetDeviceOptionUI(this);
}

// ---------------------------------------------------------------------------
// Timers

void CDeviceOptionUI::ArmTimer(UINT id, UINT elapseMs, UINT toleranceMs) {
  // The paint manager hands a timer armed on another thread to its own
  // thread, so listener threads may call this.
  if (!m_pManager) {
    DebugOutputF("device entry: timer %u armed without a window", id);
    return;
  }
  m_pManager->SetTimer(this, id, elapseMs, toleranceMs);
}

void CDeviceOptionUI::StopTimer(UINT id) {
  if (m_pManager) m_pManager->KillTimer(this, id);
}

void CDeviceOptionUI::StartConnectTimer() { ArmTimer(TIMER_DEVICE_CONNECT, kConnectDelayMs); }

void CDeviceOptionUI::StartLinkCheckTimer(UINT periodMs) {
  if (m_pDevice && m_pDevice->GetCommandChannel().IsOpen()) ArmTimer(TIMER_DEVICE_LINK, periodMs);
}

void CDeviceOptionUI::StartSyncTimer(UINT delayMs) { ArmTimer(TIMER_DEVICE_SYNC, delayMs); }

void CDeviceOptionUI::RequestLightFrame() {
  if (m_pManager) m_pManager->PostTimer(this, TIMER_DEVICE_FRAME_REQUEST);
}

void CDeviceOptionUI::SendEntryVisible(int show) {
  SendMessageW(m_pDevice->GetMainHwnd(), WM_DEVICE_ENTRY_VISIBLE, static_cast<WPARAM>(m_pDevice->GetDeviceTableIndex()),
               static_cast<LPARAM>(show));
}

bool CDeviceOptionUI::IsOwnTimer(UINT id) {
  switch (id) {
    case TIMER_DEVICE_FRAME:
    case TIMER_DEVICE_CONNECT:
    case TIMER_DEVICE_SYNC:
    case TIMER_DEVICE_1003:
    case TIMER_DEVICE_1004:
    case TIMER_DEVICE_STATUS:
    case TIMER_DEVICE_LINK:
    case TIMER_DEVICE_FRAME_REQUEST:
      return true;
    default:
      return false;  // 1006 and the rest are not ours
  }
}

void CDeviceOptionUI::OnTimer(UINT id) {
  if (!IsOwnTimer(id)) return;
  // One-shots: each handler re-arms itself where it has to.
  StopTimer(id);
  if (!m_pDevice) return;
  switch (id) {
    case TIMER_DEVICE_FRAME: OnFrameTimer(true); break;
    case TIMER_DEVICE_FRAME_REQUEST:
      // Through the receiver the 50 ms timer alone sends.
      if (m_bFramesRunning && !m_pDevice->GetCommandChannel().IsReceiverMode()) OnFrameTimer(false);
      break;
    case TIMER_DEVICE_CONNECT: OnConnectTimer(); break;
    case TIMER_DEVICE_SYNC: m_pDevice->SyncCurrentProfile(); break;
    case TIMER_DEVICE_1003: m_pDevice->OnDeviceTimer1003(); break;
    case TIMER_DEVICE_1004: m_pDevice->OnDeviceTimer1004(); break;
    case TIMER_DEVICE_STATUS: OnStatusTimer(); break;
    case TIMER_DEVICE_LINK: OnLinkTimer(); break;
    default: break;
  }
}

void CDeviceOptionUI::OnFrameTimer(bool repeat) {
  HidTransportChannel& channel = m_pDevice->GetCommandChannel();
  const bool receiver = channel.IsReceiverMode();
  const bool preview = m_pPageControl && IsSelected();
  // Whether the page is shown counts too: its buttons then need the colours.
  const int shown = (preview ? 1 : 0) | (m_pPageControl && m_pPageControl->IsVisible() ? 2 : 0);
  const bool changed = m_pDevice->TakeLightFrameChange(shown);
  if (repeat || receiver || changed) {
    m_pDevice->SendLightFrame();
    if (preview && m_pDevice->IsPreviewRefresh()) m_pPageControl->Invalidate();
  }
  m_bFramesRunning = channel.IsOpen();
  if (!m_bFramesRunning || receiver) {
    m_pDevice->SetFrameTimerDue(0);
    if (m_bFramesRunning) ArmTimer(TIMER_DEVICE_FRAME, kReceiverFramePeriodMs);
    return;
  }
  bool follows = false;
  const UINT delay = NextFrameDelayMs((shown & 2) != 0, &follows);
  // The lighting thread asks for a frame when this timer, which should
  // follow its passes, does not fire soon after one.
  m_pDevice->SetFrameTimerDue(
      follows ? qova::GetClock().NowUs() + qova::RoundUpToTickUs(std::max<UINT>(delay, USER_TIMER_MINIMUM)) : 0);
  // A page out of sight only feeds its device, which may wait a little for
  // the UI thread's next wake-up; a shown page's buttons follow at once.
  ArmTimer(TIMER_DEVICE_FRAME, delay, shown & 2 ? 0 : kHiddenFrameToleranceMs);
}

UINT CDeviceOptionUI::NextFrameDelayMs(bool shown, bool* follows) {
  // Just after the page's lighting thread has run its next pass; without
  // one (stopped, closed, following the synchronised lighting, which asks
  // for its frames) the unchanged frame is repeated. So it is while the
  // frames neither reach the device nor repaint the page (out of sight,
  // or the window neither active nor under the pointer): a refresh turned
  // on asks for a frame.
  *follows = false;
  if (m_pDevice->IsLightSynced()) return kFrameRepeatMs;
  if (!m_pDevice->FramesReachDevice() && !(shown && m_pDevice->IsPreviewRefresh())) return kFrameRepeatMs;
  // Following the passes from here, even when no pass is due now (the
  // thread then asks).
  *follows = true;
  const std::uint64_t due = m_pDevice->GetLightEngine().NextPassUs();
  const std::uint64_t now = qova::GetClock().NowUs();
  if (due == 0 || due + kStalePassUs < now) return kFrameRepeatMs;
  const std::uint64_t wait = due > now ? (due - now) / 1000 : 0;
  return static_cast<UINT>(std::min<std::uint64_t>(wait + kAfterPassMs, kFrameRepeatMs));
}

void CDeviceOptionUI::OnConnectTimer() {
  HidTransportChannel& channel = m_pDevice->GetCommandChannel();
  if (channel.IsReceiverMode() && channel.IsOpen()) {
    if (!m_pDevice->IsLinkUp()) {
      // The receiver cannot reach the device: no entry until it can.
      if (IsShown()) {
        SetVisible(false);
        SendEntryVisible(0);
      }
      ArmTimer(TIMER_DEVICE_CONNECT, kConnectRetryMs);
      return;
    }
    SendEntryVisible(1);
  }
  m_pDevice->OnDeviceConnected();
  m_bFramesRunning = true;
  ArmTimer(TIMER_DEVICE_FRAME, kFramePeriodMs);
  if (m_pDevice->GetModeSwitchFlag() && channel.IsOpen()) ArmTimer(TIMER_DEVICE_STATUS, kFirstStatusMs);
  if (channel.IsReceiverMode()) StartLinkCheckTimer(kFirstLinkCheckMs);
}

void CDeviceOptionUI::OnStatusTimer() {
  m_pDevice->PollDeviceStatus();
  if (m_pDevice->GetModeSwitchFlag()) ArmTimer(TIMER_DEVICE_STATUS, kStatusPeriodMs);
}

void CDeviceOptionUI::OnLinkTimer() {
  HidTransportChannel& channel = m_pDevice->GetCommandChannel();
  if (channel.IsReceiverMode()) {
    if (m_pDevice->IsLinkUp()) {
      if (!IsShown()) {
        SendEntryVisible(1);
        // Back in reach: read its state at once instead of at the next poll.
        if (m_pDevice->GetModeSwitchFlag()) m_pDevice->PollDeviceStatus();
        DebugOutput(L"2.4gcesvdfherhue  12312423 123342341");
      }
    } else if (IsShown()) {
      SendEntryVisible(0);
      DebugOutput(L"2.4gcesvdfherhue");
    }
    StartLinkCheckTimer(kLinkCheckMs);
  } else if (channel.IsOpen()) {
    DebugOutput(L"2.4gcesvdfherhue  12312423");
  }
}
