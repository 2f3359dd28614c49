// Cable and receiver: moving a keyboard's or mouse's command channel to
// the interface that is there, and handing the consumer collections (the
// input reports) to the page of their device.
#include "pages/base/DeviceOptionUI.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"
#include "shell/DeviceSlots.h"
#include "shell/MainWnd.h"

using namespace qova::shell;

namespace {

// Vendor id, product id and model id: how an input interface finds its page.
bool SameDevice(const DeviceIdentity& first, const DeviceIdentity& second) {
  return first.vendorId == second.vendorId && first.productId == second.productId && first.modelId == second.modelId;
}

}  // namespace

void CMainWnd::SwitchConnection(int slotIndex) {
  if (slotIndex < 0 || slotIndex >= static_cast<int>(m_deviceSlots.size())) return;
  const DeviceIdentity cable = m_deviceSlots[slotIndex];
  if (!cable.linked || cable.linkedSlot >= m_deviceSlots.size()) return;
  const DeviceIdentity other = m_deviceSlots[cable.linkedSlot];
  CContainerUI* bar = DeviceBar();
  CZarvikUSBDevice* page = nullptr;
  for (int i = 0; bar && i < bar->GetCount() && !page; ++i) {
    auto* entry = dynamic_cast<CDeviceOptionUI*>(bar->GetItemAt(i));
    CZarvikUSBDevice* p = entry ? entry->GetDevice() : nullptr;
    if (p && (IsSameDeviceIdentity(p->GetDeviceIdentity(), cable) || IsSameDeviceIdentity(p->GetDeviceIdentity(), other)))
      page = p;
  }
  if (!page) return;
  HidTransportChannel& channel = page->GetCommandChannel();
  const bool toCable = channel.IsReceiverMode();
  const DeviceIdentity& target = toCable ? cable : other;
  bool opened = false;
  {
    qova::CriticalSectionLock lock(channel.IoLock());
    channel.SetOpen(false);
    HidDeviceRecord& record = toCable ? channel.CableRecord() : channel.ReceiverRecord();
    record.Close();
    opened = record.Open(target.path.GetData(), TRUE, TRUE, TRUE, FALSE) != FALSE;
  }
  if (!opened) {
    DebugOutputF("切换连接失败: slot %d\n", slotIndex);
    return;
  }
  channel.SetOpen(true);
  WakeLightSync();
  CDeviceOptionUI* entry = page->GetDeviceOptionUI();
  const int tableIndex = page->GetDeviceTableIndex();
  if (!toCable) {
    channel.SetConnectionType(2);
    // The link queries run from a timer, so the window keeps answering.
    if (page->GetModeSwitchFlag()) {
      StartReceiverLinkQueries(page);
    } else if (entry) {
      entry->StartLinkCheckTimer(kReceiverLinkCheckMs);
    }
    return;
  }
  StopReceiverLinkQueries(page);
  channel.SetConnectionType(1);
  if (entry) {
    entry->StartConnectTimer();
    ::SendMessageW(m_hWnd, WM_DEVICE_ENTRY_VISIBLE, static_cast<WPARAM>(tableIndex), 1);
  }
  if (page->GetModeSwitchFlag()) page->PollDeviceStatus();
}

// Timer ids: one per layout row, so a keyboard and a mouse can both wait.
UINT_PTR CMainWnd::ReceiverLinkTimerId(const CZarvikUSBDevice* page) const {
  const int row = page->GetDeviceTableIndex();
  return row >= 0 && row < kDeviceOptionLayoutTableCount ? TIMER_RECEIVER_LINK_QUERY + row : 0;
}

void CMainWnd::StartReceiverLinkQueries(CZarvikUSBDevice* page) {
  const UINT_PTR id = ReceiverLinkTimerId(page);
  if (!id) return;
  m_receiverLinkTries[id - TIMER_RECEIVER_LINK_QUERY] = 0;
  // The first query at once, as before; the others 50 ms apart.
  OnReceiverLinkTimer(id);
}

void CMainWnd::StopReceiverLinkQueries(CZarvikUSBDevice* page) {
  if (const UINT_PTR id = ReceiverLinkTimerId(page)) KillTimer(m_hWnd, id);
}

bool CMainWnd::OnReceiverLinkTimer(UINT_PTR id) {
  if (id < TIMER_RECEIVER_LINK_QUERY || id >= TIMER_RECEIVER_LINK_QUERY + kDeviceOptionLayoutTableCount) return false;
  KillTimer(m_hWnd, id);
  const int row = static_cast<int>(id - TIMER_RECEIVER_LINK_QUERY);
  CZarvikUSBDevice* page = nullptr;
  for (auto* list : {&m_mousePages, &m_keyboardPages})
    for (CZarvikUSBDevice* p : *list)
      if (p->GetDeviceTableIndex() == row) page = p;
  if (!page) return true;
  HidTransportChannel& channel = page->GetCommandChannel();
  if (!channel.IsOpen() || !channel.IsReceiverMode()) return true;  // moved meanwhile
  int& tries = m_receiverLinkTries[row];
  ++tries;
  if (!channel.IsWirelessLinkUp() && tries < kReceiverLinkQueries) {
    DebugOutput(L"获取2.4G模式失败\n");
    SetTimer(m_hWnd, id, kReceiverLinkQueryMs, nullptr);
    return true;
  }
  DebugOutput(L"获取2\n");
  page->PollDeviceStatus();
  if (CDeviceOptionUI* entry = page->GetDeviceOptionUI()) entry->StartLinkCheckTimer(kReceiverLinkCheckMs);
  return true;
}

CZarvikUSBDevice* CMainWnd::FindInputPage(int slotIndex, int model) {
  std::vector<CZarvikUSBDevice*>* pages = nullptr;
  switch (model) {
    case DEVICE_KIND_KEYBOARD:
    case DEVICE_KIND_KEYBOARD_RECEIVER: pages = &m_keyboardPages; break;
    case DEVICE_KIND_MOUSE:
    case DEVICE_KIND_MOUSE_RECEIVER: pages = &m_mousePages; break;
    case DEVICE_KIND_MOUSEPAD: pages = &m_mousePadPages; break;
    case DEVICE_KIND_HEADSET: pages = &m_headsetPages; break;
    default: return nullptr;
  }
  // A receiver's consumer slot has its own ids; its cable partner has the page's.
  const DeviceIdentity& slot = m_deviceSlots[slotIndex];
  const DeviceIdentity& match = IsReceiverModel(model) && slot.linked && slot.linkedSlot < m_deviceSlots.size()
                                    ? m_deviceSlots[slot.linkedSlot]
                                    : slot;
  for (CZarvikUSBDevice* page : *pages)
    if (SameDevice(page->GetDeviceIdentity(), match)) return page;
  return nullptr;
}

void CMainWnd::AttachInputInterface(int slotIndex, int model) {
  if (slotIndex < 0 || slotIndex >= static_cast<int>(m_deviceSlots.size())) return;
  CZarvikUSBDevice* page = FindInputPage(slotIndex, model);
  if (page && !page->IsInputInterfaceOpen(model)) page->OpenInputInterface(m_deviceSlots[slotIndex].path.GetData(), model);
}

void CMainWnd::DetachInputInterface(int slotIndex, int model) {
  if (slotIndex < 0 || slotIndex >= static_cast<int>(m_deviceSlots.size())) return;
  CZarvikUSBDevice* page = FindInputPage(slotIndex, model);
  if (page && page->IsInputInterfaceOpen(model)) page->CloseInputInterface(model);
}
