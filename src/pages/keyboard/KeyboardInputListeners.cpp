// The keyboard's input interfaces (type 1 by cable, 9 through the receiver)
// and what their reports ask for: a sync, a profile reset and sync, or a
// profile the keyboard switched to by itself.
#include "pages/common/DeviceInputListener.h"
#include "pages/base/DeviceOptionUI.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIManager.h"

namespace {

constexpr UINT kSyncDelayMs = 50;

}  // namespace

CDeviceInputListener* CZarvikKeyboardDevice::ListenerOf(int type) {
  if (type != kInputCable && type != kInputReceiver) return nullptr;
  std::unique_ptr<CDeviceInputListener>& slot = type == kInputCable ? m_cableListener : m_receiverListener;
  if (!slot) {
    slot = std::make_unique<CDeviceInputListener>(GetInputChannel(), type == kInputReceiver,
                                            type == kInputCable ? "keyboard listener" : "keyboard receiver listener");
    slot->SetHandler([this](USAGE code) { OnInputCode(code); });
  }
  return slot.get();
}

bool CZarvikKeyboardDevice::OpenInputInterface(const wchar_t* path, int type) {
  CDeviceInputListener* listener = ListenerOf(type);
  // Open stops a listener an earlier open left running before it opens.
  return listener && path && listener->Open(path);
}

bool CZarvikKeyboardDevice::ReopenInputInterface(const wchar_t* path, int type) {
  CDeviceInputListener* listener = ListenerOf(type);
  return listener && path && listener->Reopen(path);
}

void CZarvikKeyboardDevice::CloseInputInterface(int type) {
  CDeviceInputListener* listener = ListenerOf(type);
  if (listener && listener->IsOpen()) listener->Close();
}

bool CZarvikKeyboardDevice::IsInputInterfaceOpen(int type) {
  CDeviceInputListener* listener = ListenerOf(type);
  return listener && listener->IsOpen();
}

void CZarvikKeyboardDevice::StartSyncThread(int type) {
  if (CDeviceInputListener* listener = ListenerOf(type)) listener->Start();
}

void CZarvikKeyboardDevice::StopSyncThread(int type) {
  std::unique_ptr<CDeviceInputListener>& slot = type == kInputCable ? m_cableListener : m_receiverListener;
  if ((type == kInputCable || type == kInputReceiver) && slot) slot->Stop();
}

// The listener thread.
void CZarvikKeyboardDevice::OnInputCode(USAGE code) {
  DebugOutput(L"接收到自动添加设备的同步信息要求  TEST");
  if (code < INPUT_SYNC_REQUEST) return;
  if (code == INPUT_SYNC_REQUEST || code == INPUT_SYNC_REQUEST_MARKED) {
    if (code == INPUT_SYNC_REQUEST_MARKED) RequestProfileReload();
    DebugOutput(L"接收到自动添加设备的同步信息要求");
    if (CDeviceOptionUI* entry = GetDeviceOptionUI()) entry->StartSyncTimer(kSyncDelayMs);
    return;
  }
  OnDeviceReport(code);
}

void CZarvikKeyboardDevice::OnDeviceReport(USAGE code) {
  if (!GetCommandChannel().IsOpen()) return;
  const USAGE kind = InputCodeKind(code);
  const BYTE high = static_cast<BYTE>(code >> 8);
  const BYTE low = static_cast<BYTE>(code & 0xFF);
  if (kind == INPUT_KEY_PRESS || kind == INPUT_KEY_RELEASE) {
    OnKeyPressed(low, kind == INPUT_KEY_PRESS ? 1 : 2);
    return;
  }
  if (code & INPUT_PROFILE_SWITCHED) {
    // The profile in the high byte; a state byte of kind 2 in the low one.
    m_nProfileIndex = static_cast<BYTE>(high & 0x0F);
    if (((high & 0x70) >> 4) == 2 && !(low & 0x80))
      m_nReportedState.store(static_cast<int>(low & 0x7F) | kReportedStateSet);
  } else if (kind == INPUT_PROFILE || kind == INPUT_PROFILE_STAGE) {
    m_nProfileIndex = static_cast<BYTE>(low & 0x0F);
    if (kind == INPUT_PROFILE_STAGE) m_nReportedState.store(static_cast<int>(low >> 4) | kReportedStateSet);
  } else {
    return;
  }
  // The page's controls belong to the UI thread: the refresh goes there.
  if (m_pManager) m_pManager->SetTimer(this, kReportRefreshTimer, 1);
}

void CZarvikKeyboardDevice::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_TIMER && event.wParam == kReportRefreshTimer) {
    if (m_pManager) m_pManager->KillTimer(this, kReportRefreshTimer);
    const int state = m_nReportedState.exchange(0);
    if (state & kReportedStateSet)
      m_settings[qova::keyboard::KeyboardSettingsBlock::kStateByte] = static_cast<BYTE>(state & 0xFF);
    RefreshPage();
    return;
  }
  CZarvikUSBDevice::DoEvent(event);
}
