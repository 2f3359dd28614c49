// The mouse page's input listeners: one per connection (cable, receiver).
// A listener runs on its own thread; what it hears reaches the page as the
// bar entry's sync timer, a flash under the LED lock, or a report queued
// for the UI thread behind the page's own timer.
#include "pages/base/DeviceOptionUI.h"
#include "pages/mouse/ZarvikMouseDevice.h"
#include "platform/base/DebugLog.h"

namespace {

constexpr const wchar_t* kSyncText = L"接收到自动添加设备的同步信息要求";

}  // namespace

CDeviceInputListener* CZarvikMouseDevice::ListenerOf(int type) {
  if (type == MOUSE_INPUT_CABLE) return m_cableListener.get();
  if (type == MOUSE_INPUT_RECEIVER) return m_receiverListener.get();
  return nullptr;
}

bool CZarvikMouseDevice::OpenInputInterface(const wchar_t* path, int type) {
  CDeviceInputListener* l = ListenerOf(type);
  return l && l->Open(path);
}

bool CZarvikMouseDevice::ReopenInputInterface(const wchar_t* path, int type) {
  CDeviceInputListener* l = ListenerOf(type);
  return l && l->Reopen(path);
}

bool CZarvikMouseDevice::IsInputInterfaceOpen(int type) {
  CDeviceInputListener* l = ListenerOf(type);
  return l && l->IsOpen();
}

void CZarvikMouseDevice::CloseInputInterface(int type) {
  if (CDeviceInputListener* l = ListenerOf(type)) l->Close();
}

void CZarvikMouseDevice::StartSyncThread(int type) {
  if (CDeviceInputListener* l = ListenerOf(type)) l->Start();
}

void CZarvikMouseDevice::StopSyncThread(int type) {
  if (CDeviceInputListener* l = ListenerOf(type)) l->Stop();
}

bool CZarvikMouseDevice::IsSyncThreadRunning(int type) {
  CDeviceInputListener* l = ListenerOf(type);
  return l && l->IsRunning();
}

// The listener thread.
void CZarvikMouseDevice::HandleInputCode(int type, USAGE code) {
  if (code < INPUT_SYNC_REQUEST) return;
  if (code == INPUT_SYNC_REQUEST) {
    DebugOutput(kSyncText);
    if (CDeviceOptionUI* entry = GetDeviceOptionUI()) entry->StartSyncTimer(CDeviceOptionUI::kSyncDelayMs);
    return;
  }
  if (code == INPUT_KEY_FLASH) {
    if (type == MOUSE_INPUT_CABLE) FlashReactive();
    return;
  }
  const USAGE kind = InputCodeKind(code);
  if (kind != INPUT_PROFILE && kind != INPUT_PROFILE_STAGE) return;
  {
    std::lock_guard<std::mutex> lock(m_reportMutex);
    m_reports.push_back(code);
  }
  // The manager hands a timer armed here to its own thread.
  if (m_pManager) m_pManager->SetTimer(this, kReportTimerId, 1);
}

void CZarvikMouseDevice::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_TIMER && event.wParam == kReportTimerId) {
    if (m_pManager) m_pManager->KillTimer(this, kReportTimerId);
    RunQueuedReports();
    return;
  }
  CZarvikUSBDevice::DoEvent(event);
}

void CZarvikMouseDevice::RunQueuedReports() {
  std::deque<USAGE> reports;
  {
    std::lock_guard<std::mutex> lock(m_reportMutex);
    reports.swap(m_reports);
  }
  for (USAGE code : reports) OnDeviceReport(code);
}

void CZarvikMouseDevice::OnDeviceReport(USAGE code) {
  if (!m_commandChannel.IsOpen()) return;
  const USAGE kind = InputCodeKind(code);
  if (kind != INPUT_PROFILE && kind != INPUT_PROFILE_STAGE) return;
  const int low = code & 0xFF;
  m_profileIndex = qova::mouse::ClampProfileIndex(low & 0x0F);
  m_deviceBlock[0] = static_cast<BYTE>(m_profileIndex);
  if (kind == INPUT_PROFILE_STAGE) {
    const int stage = std::min((low & 0xF0) >> 4, qova::mouse::kStageCount - 1);
    m_deviceBlock[12] = static_cast<BYTE>(stage);
    // The page shows the stage, and the next settings write keeps it.
    m_profile.SetActiveDpiStage(stage);
  }
  RefreshPage();
}
