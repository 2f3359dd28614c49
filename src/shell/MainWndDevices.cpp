// Device slots, pages and the device bar of the main window. The device
// bar "device_select_layout" holds one entry (CDeviceOptionUI) per page;
// the pages live in the tab layout "device_switch" (after its empty page
// 0, shown while no device is), their power widgets in "device_power_switch".
//
// A page, its entry and its widget are built once per kind and kept while
// the window lives: a device that comes back finds its page again.
#include <algorithm>

#include "core/HidDeviceRecord.h"
#include "pages/base/DeviceOptionUI.h"
#include "pages/base/MpDevicePowerUI.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "panels/LightControlUI.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Registry.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"
#include "platform/hid/HidBackend.h"
#include "platform/msg/StoppableSend.h"
#include "shell/DeviceGrabThread.h"
#include "shell/DeviceSlots.h"
#include "shell/MainWnd.h"

using namespace qova::shell;

namespace {

// Rows of the layout tables, one per page kind.
enum PageRow : int { kMouseRow = 0, kKeyboardRow = 1, kMousePadRow = 2, kHeadsetRow = 3 };

CDeviceOptionUI* EntryAt(CContainerUI* bar, int i) {
  return bar ? dynamic_cast<CDeviceOptionUI*>(bar->GetItemAt(i)) : nullptr;
}

bool IsCableModel(int model) { return model == DEVICE_KIND_KEYBOARD || model == DEVICE_KIND_MOUSE; }
bool IsKeyboardOrMouse(int row) { return row == kMouseRow || row == kKeyboardRow; }

// Layout files are written with either separator.
CDuiString SkinPath(const CDuiString& file) {
  std::wstring s(file.GetData());
  std::replace(s.begin(), s.end(), L'\\', L'/');
  return CDuiString(s);
}

// The page row of a model id, or -1.
int PageRowOfModel(int model) {
  switch (model) {
    case DEVICE_KIND_KEYBOARD:
    case DEVICE_KIND_KEYBOARD_RECEIVER: return kKeyboardRow;
    case DEVICE_KIND_MOUSE:
    case DEVICE_KIND_MOUSE_RECEIVER: return kMouseRow;
    case DEVICE_KIND_MOUSEPAD: return kMousePadRow;
    case DEVICE_KIND_HEADSET: return kHeadsetRow;
    default: return -1;
  }
}

const wchar_t* const kKindTexts[] = {L"mouse", L"keyboard", L"mouse pad", L"headset"};

// The discovery thread's reports, to the window through its handle.
class WindowSink : public DeviceDiscoverySink {
 public:
  bool DeviceArrived(int slot, qova::Event& stop) override {
    return qova::SendMessageUnlessStopped(MainWindowHandle, WM_DEVICE_ARRIVED, slot, 0, stop);
  }
  bool DeviceRemoved(int slot, qova::Event& stop) override {
    return qova::SendMessageUnlessStopped(MainWindowHandle, WM_DEVICE_REMOVED, slot, 0, stop);
  }
  void FirstPassDone() override { PostMessageW(MainWindowHandle, WM_ACTIVATE_INSTANCE, 0, 0); }
  void AccessDenied(bool denied) override { PostMessageW(MainWindowHandle, WM_DEVICE_NO_ACCESS, denied ? 1 : 0, 0); }
};

}  // namespace

CContainerUI* CMainWnd::DeviceBar() { return static_cast<CContainerUI*>(m_pm.FindControl(L"device_select_layout")); }

std::vector<CZarvikUSBDevice*>* CMainWnd::PagesOfRow(int row) {
  switch (row) {
    case kMouseRow: return &m_mousePages;
    case kKeyboardRow: return &m_keyboardPages;
    case kMousePadRow: return &m_mousePadPages;
    case kHeadsetRow: return &m_headsetPages;
    default: return nullptr;
  }
}

// --- slots (the discovery thread's bookkeeping) ---

bool CMainWnd::AreAllSlotsConnected() { return qova::shell::AreAllSlotsConnected(m_deviceSlots); }
bool CMainWnd::IsWantedInterface(const DeviceIdentity& candidate) {
  return qova::shell::IsWantedInterface(m_deviceSlots, candidate);
}
bool CMainWnd::ClaimDeviceSlot(const DeviceIdentity& candidate, int& index) {
  return qova::shell::ClaimDeviceSlot(m_deviceSlots, candidate, &index);
}
int CMainWnd::FindIdentityRow(WORD vid, WORD pid, WORD model, WORD subKind) {
  return qova::shell::FindIdentityRow(vid, pid, model, subKind);
}
int CMainWnd::FindOptionLayoutRow(int vid, int pid, int model, int variant) {
  return qova::shell::FindOptionLayoutRow(vid, pid, model, variant);
}
bool CMainWnd::IsLinkedPartnerConnected(int slot) { return qova::shell::IsLinkedPartnerConnected(m_deviceSlots, slot); }

bool CMainWnd::StartDeviceDiscovery() {
  return m_workers.Start(
      MAIN_THREAD_DEVICE_GRAB, [this](qova::Event& stop) { DeviceGrabThread(stop); }, "device grab");
}

void CMainWnd::DeviceGrabThread(qova::Event& stop) {
  WindowSink sink;
  DeviceGrabLoop loop(m_deviceSlots, sink, qova::hid::DefaultHidBackend());
  loop.Run(stop);
}

// --- pages at start and at the end ---

void CMainWnd::CreateDevicePages() {
  for (int r = kMouseRow; r <= kKeyboardRow; ++r) {
    const DeviceOptionLayoutRow& row = DeviceOptionLayoutTable[r];
    const int slot = FindIdentityRow(static_cast<WORD>(row.vendorId), static_cast<WORD>(row.productId),
                                     static_cast<WORD>(row.modelId), static_cast<WORD>(row.role));
    if (slot < 0) continue;
    BuildDevicePage(PageRowOfModel(row.modelId), slot, row.role);
  }
}

void CMainWnd::DestroyDevicePages() {
  // The pages are controls of the layout; the toolkit frees them with it.
}

// --- arrival and removal ---

void CMainWnd::OnDeviceArrive(WPARAM wParam, LPARAM) {
  const int slot = static_cast<int>(wParam);
  if (slot < 0 || slot >= static_cast<int>(m_deviceSlots.size())) return;
  const DeviceIdentity s = m_deviceSlots[slot];
  const int vendorSlot = FindIdentityRow(s.vendorId, s.productId, s.modelId, DEVICE_ROLE_COMMAND);
  const int row = PageRowOfModel(s.modelId);
  if (row >= 0) {
    DebugOutputF("设备插入: %ls, slot %d\n", kKindTexts[row], slot);
    if (!HasDeviceEntry(slot)) BuildDevicePage(row, vendorSlot, 0);
    AttachDevice(row, slot);
  }
  ShowNoDeviceLayer(false);
}

void CMainWnd::OnDeviceRemove(WPARAM wParam, LPARAM) {
  const int slot = static_cast<int>(wParam);
  if (slot < 0 || slot >= static_cast<int>(m_deviceSlots.size())) return;
  const int row = PageRowOfModel(m_deviceSlots[slot].modelId);
  if (row < 0) return;
  DebugOutputF("设备拔出: %ls, slot %d\n", kKindTexts[row], slot);
  DetachDevice(row, slot);
}

bool CMainWnd::HasDeviceEntry(int slot) {
  const DeviceIdentity id = CanonicalIdentity(m_deviceSlots, slot);
  CContainerUI* bar = DeviceBar();
  if (!bar) return false;
  for (int i = 0; i < bar->GetCount(); ++i) {
    CDeviceOptionUI* entry = EntryAt(bar, i);
    if (entry && entry->GetDevice() && IsSameDeviceIdentity(entry->GetDevice()->GetDeviceIdentity(), id)) return true;
  }
  return false;
}

bool CMainWnd::BuildMousePage(int slot, int variant) { return BuildDevicePage(kMouseRow, slot, variant); }
bool CMainWnd::BuildKeyboardPage(int slot, int variant) { return BuildDevicePage(kKeyboardRow, slot, variant); }
bool CMainWnd::BuildMousePadPage(int slot, int variant) { return BuildDevicePage(kMousePadRow, slot, variant); }
bool CMainWnd::BuildHeadsetPage(int slot, int variant) { return BuildDevicePage(kHeadsetRow, slot, variant); }

bool CMainWnd::BuildDevicePage(int kindRow, int slot, int variant) {
  std::vector<CZarvikUSBDevice*>* pages = PagesOfRow(kindRow);
  if (!pages || slot < 0 || slot >= static_cast<int>(m_deviceSlots.size())) return false;
  const DeviceIdentity& s = m_deviceSlots[slot];
  int vid = s.vendorId, pid = s.productId, model = s.modelId;
  if (kindRow == kMouseRow && model == DEVICE_KIND_MOUSE_RECEIVER) {
    model = DEVICE_KIND_MOUSE;
    if (s.linked && s.linkedSlot < m_deviceSlots.size()) {
      vid = m_deviceSlots[s.linkedSlot].vendorId;
      pid = m_deviceSlots[s.linkedSlot].productId;
    }
  }
  const int r = FindOptionLayoutRow(vid, pid, model, variant);
  if (r < 0 || r >= kDevicePageLayoutTableCount) return false;
  const DeviceOptionLayoutRow& option = DeviceOptionLayoutTable[r];
  const DevicePageLayoutRow& layout = DevicePageLayoutTable[r];
  auto* powerSwitch = static_cast<CContainerUI*>(m_pm.FindControl(option.powerSwitchName));
  auto* tabs = static_cast<CContainerUI*>(m_pm.FindControl(L"device_switch"));
  CContainerUI* bar = DeviceBar();
  if (!powerSwitch || !tabs || !bar) return false;

  CDialogBuilder widgetBuilder, entryBuilder, pageBuilder;
  CControlUI* widgetRoot = widgetBuilder.Create(L"XML/CustomControlXML/MpDevicePower.xml", nullptr, this, &m_pm, nullptr);
  CControlUI* entryRoot = entryBuilder.Create(SkinPath(option.optionLayout), nullptr, this, &m_pm, nullptr);
  CControlUI* pageRoot = pageBuilder.Create(SkinPath(layout.pageLayout), nullptr, this, &m_pm, nullptr);
  auto* widget = dynamic_cast<CMpDevicePowerUI*>(widgetRoot);
  auto* entry = dynamic_cast<CDeviceOptionUI*>(entryRoot);
  auto* page = dynamic_cast<CZarvikUSBDevice*>(pageRoot);
  if (!widget || !entry || !page) {
    delete widgetRoot;
    delete entryRoot;
    delete pageRoot;
    return false;
  }

  powerSwitch->Add(widget);
  widget->SetDeviceKind(model, variant);
  m_powerWidgets.push_back(widget);

  page->SetManager(&m_pm, nullptr, false);
  page->SetDeviceTableName(layout.pageLayout);
  page->SetMainHwnd(m_hWnd);
  page->SetKeyCount(layout.keyCount);
  page->SetLedCount(layout.ledCount);
  page->SetDeviceTableIndex(r);
  page->SetModeSwitchFlag(layout.modeSwitch);
  if (kindRow == kMouseRow) page->SetPreviewLed(layout.previewLed);
  page->SetProfileFileName(m_sProfileName);
  page->SetDeviceFolderName(option.kindName);
  page->SetPowerWidget(widget);
  page->SetDeviceIdentity(s);
  page->SetLightListIndex(option.lightListIndex);
  page->SetConfigFileName(layout.lightConfigName);
  page->InitPage();

  tabs->Add(page);
  AddPageToList(*pages, page);

  bar->Add(entry);
  entry->ShowSynchroOption(false);
  entry->SetGroup(option.tabHeaderName);
  entry->BindTab(L"device_switch", tabs->GetCount() - 1);
  entry->SetDeviceName(option.powerSwitchName, powerSwitch->GetCount() - 1);
  entry->SetKind(option.modelId, option.role);
  entry->SetVisible(false);
  entry->SetNameText(option.kindName);
  entry->SetDevice(page);
  entry->SetDevicePage(page->GetSelectPanel());
  return true;
}

CZarvikUSBDevice* CMainWnd::FindPage(int kindRow, const DeviceIdentity& identity) {
  std::vector<CZarvikUSBDevice*>* pages = PagesOfRow(kindRow);
  if (!pages) return nullptr;
  for (CZarvikUSBDevice* page : *pages)
    if (IsSameDeviceIdentity(page->GetDeviceIdentity(), identity)) return page;
  return nullptr;
}

void CMainWnd::AttachMouse(int slot) { AttachDevice(kMouseRow, slot); }
void CMainWnd::AttachKeyboard(int slot) { AttachDevice(kKeyboardRow, slot); }
void CMainWnd::AttachMousePad(int slot) { AttachDevice(kMousePadRow, slot); }
void CMainWnd::AttachHeadset(int slot) { AttachDevice(kHeadsetRow, slot); }
void CMainWnd::DetachMouse(int slot) { DetachDevice(kMouseRow, slot); }
void CMainWnd::DetachKeyboard(int slot) { DetachDevice(kKeyboardRow, slot); }
void CMainWnd::DetachMousePad(int slot) { DetachDevice(kMousePadRow, slot); }
void CMainWnd::DetachHeadset(int slot) { DetachDevice(kHeadsetRow, slot); }

// The slot a page of this slot's device is known by: a linked receiver's
// cable partner, else the slot itself.
int CMainWnd::IdentitySlot(int slot) {
  const DeviceIdentity& s = m_deviceSlots[slot];
  if (IsReceiverModel(s.modelId) && s.linked && s.linkedSlot < m_deviceSlots.size()) return s.linkedSlot;
  return slot;
}

void CMainWnd::AttachDevice(int kindRow, int slotIndex) {
  if (slotIndex < 0 || slotIndex >= static_cast<int>(m_deviceSlots.size())) return;
  const DeviceIdentity slot = m_deviceSlots[slotIndex];
  if (slot.role == DEVICE_ROLE_INPUT) {
    AttachInputInterface(slotIndex, slot.modelId);
    return;
  }
  if (slot.role != DEVICE_ROLE_COMMAND) return;
  if (IsKeyboardOrMouse(kindRow) && IsLinkedPartnerConnected(slotIndex)) {
    // Reached already through its other interface; the cable wins.
    if (IsCableModel(slot.modelId)) SwitchConnection(slotIndex);
    return;
  }
  const bool receiver = IsReceiverModel(slot.modelId);
  CZarvikUSBDevice* page = FindPage(kindRow, m_deviceSlots[IdentitySlot(slotIndex)]);
  if (!page) return;
  HidTransportChannel& channel = page->GetCommandChannel();
  if (channel.IsOpen()) return;
  {
    qova::CriticalSectionLock lock(channel.IoLock());
    HidDeviceRecord& record = receiver ? channel.ReceiverRecord() : channel.CableRecord();
    if (record.Open(slot.path.GetData(), TRUE, TRUE, TRUE, FALSE)) {
      channel.SetOpen(true);
      if (IsKeyboardOrMouse(kindRow)) channel.SetConnectionType(receiver ? 2 : 1);
      page->SetDeviceIdentity(m_deviceSlots[IdentitySlot(slotIndex)]);
      WakeLightSync();  // a synchronised page may be back
    } else {
      DebugOutputF("设备打开失败: slot %d\n", slotIndex);
    }
  }
  CContainerUI* bar = DeviceBar();
  CDeviceOptionUI* entry = page->GetDeviceOptionUI();
  const int index = bar && entry ? bar->GetItemIndex(entry) : -1;
  if (index < 0) return;
  int first = 0, count = 0;
  const bool anyShown = FindFirstShownEntry(first, count);
  // A receiver's entry waits for its link check (WM_DEVICE_ENTRY_VISIBLE).
  if (!receiver) ShowDeviceEntry(index, true, !anyShown);
  entry->StartConnectTimer();
}

void CMainWnd::DetachDevice(int kindRow, int slotIndex) {
  if (slotIndex < 0 || slotIndex >= static_cast<int>(m_deviceSlots.size())) return;
  const DeviceIdentity slot = m_deviceSlots[slotIndex];
  if (slot.role == DEVICE_ROLE_INPUT) {
    DetachInputInterface(slotIndex, slot.modelId);
    return;
  }
  if (IsKeyboardOrMouse(kindRow)) {
    DebugOutputF("%ls 设备丢失\n", kKindTexts[kindRow]);
    if (IsLinkedPartnerConnected(slotIndex)) {
      if (IsCableModel(slot.modelId)) SwitchConnection(slotIndex);
      return;
    }
  }
  CZarvikUSBDevice* page = FindPage(kindRow, m_deviceSlots[IsKeyboardOrMouse(kindRow) ? IdentitySlot(slotIndex) : slotIndex]);
  if (!page) return;
  HidTransportChannel& channel = page->GetCommandChannel();
  {
    // The page's lighting and listener threads use the channel: close under its lock.
    qova::CriticalSectionLock lock(channel.IoLock());
    channel.SetOpen(false);
    channel.CableRecord().Close();
    if (IsKeyboardOrMouse(kindRow)) channel.ReceiverRecord().Close();
  }
  CDeviceOptionUI* entry = page->GetDeviceOptionUI();
  CContainerUI* bar = DeviceBar();
  if (entry && bar) HideDeviceEntry(bar->GetItemIndex(entry));
}

// --- the selector ---

void CMainWnd::ShowDeviceEntry(int i, bool visible, bool select) {
  CContainerUI* bar = DeviceBar();
  if (!bar) return;
  if (CDeviceOptionUI* entry = EntryAt(bar, i)) {
    entry->SetVisible(visible);
    if (select) {
      auto* tabs = static_cast<CTabLayoutUI*>(m_pm.FindControl(entry->GetBindTabName()));
      const int tab = entry->GetBindTabIndex();
      auto* power = static_cast<CTabLayoutUI*>(m_pm.FindControl(entry->GetDeviceName()));
      if (!tabs || tab < 0 || !power) return;
      tabs->SelectItem(tab);
      if (entry->GetDeviceIndex() < 0) {
        power->SetVisible(false);
      } else {
        power->SetVisible(true);
        power->SelectItem(entry->GetDeviceIndex());
      }
      entry->SetSelected(true);
    } else {
      entry->SetSelected(false);
    }
  }
  int shown = 0, synchro = 0;
  for (int k = 0; k < bar->GetCount(); ++k) {
    CDeviceOptionUI* e = EntryAt(bar, k);
    if (!e || !e->IsShown()) continue;
    ++shown;
    if (e->IsSynchroSelected()) ++synchro;
  }
  if (shown > 0) {
    SetControlVisible(L"No_device_Link", false);
    ShowChildWindows(true);
  } else {
    MainWindowShowFlag = 0;
    SetControlVisible(L"No_device_Link", true);
    if (auto* power = static_cast<CTabLayoutUI*>(m_pm.FindControl(L"device_power_switch"))) power->SelectItem(0);
    if (auto* tabs = static_cast<CTabLayoutUI*>(m_pm.FindControl(L"device_switch"))) tabs->SelectItem(0);
    ShowChildWindows(false);
  }
  SetSameModeAvailableForAll(shown >= 2);
  if (synchro < 2)
    for (int k = 0; k < bar->GetCount(); ++k)
      if (CDeviceOptionUI* e = EntryAt(bar, k)) e->SetSynchroSelected(false);
}

void CMainWnd::HideDeviceEntry(int i) {
  CContainerUI* bar = DeviceBar();
  if (!bar || i < 0 || i >= bar->GetCount()) return;
  CDeviceOptionUI* entry = EntryAt(bar, i);
  if (!entry) return;
  int other = -1;
  const bool wasCurrent = entry->IsShown() && entry->IsSelected();
  if (wasCurrent) {
    CloseChildWindows();
    // Whatever the hook was doing for the page that goes ends here: a
    // capture, or a recording (which is saved), pending key edit or not.
    ::SendMessageW(m_hWnd, WM_HOOK_CONTROL, 0, 0);
    if (m_bMacroRecording) StopMacroRecord();
    if (m_bKeyEditIdle) SetKeyEditState(true, true);
    for (int k = 0; k < bar->GetCount(); ++k) {
      CDeviceOptionUI* e = EntryAt(bar, k);
      if (k != i && e && e->IsShown()) {
        other = k;
        break;
      }
    }
  }
  ShowDeviceEntry(i, false, false);
  if (wasCurrent && other >= 0) ShowDeviceEntry(other, true, true);
}

void CMainWnd::SelectPreviousEntry() {
  CContainerUI* bar = DeviceBar();
  if (!bar) return;
  int previous = -1;
  for (int k = 0; k < bar->GetCount(); ++k) {
    CDeviceOptionUI* e = EntryAt(bar, k);
    if (!e) continue;
    if (e->IsSelected()) break;
    if (e->IsVisible()) previous = k;
  }
  if (previous >= 0) ShowDeviceEntry(previous, true, true);
}

void CMainWnd::SelectNextEntry() {
  CContainerUI* bar = DeviceBar();
  if (!bar) return;
  bool passed = false;
  for (int k = 0; k < bar->GetCount(); ++k) {
    CDeviceOptionUI* e = EntryAt(bar, k);
    if (!e) continue;
    if (e->IsSelected()) {
      passed = true;
      continue;
    }
    if (passed && e->IsVisible()) {
      ShowDeviceEntry(k, true, true);
      return;
    }
  }
}

void CMainWnd::OnDeviceEntrySelected() {
  CContainerUI* bar = DeviceBar();
  if (!bar) return;
  for (int k = 0; k < bar->GetCount(); ++k) {
    CDeviceOptionUI* e = EntryAt(bar, k);
    if (!e || !e->IsSelected()) continue;
    m_nSelectedEntry = k;
    m_nSelectedKind = e->GetKind();
    m_nSelectedSubKind = e->GetSubKind();
    // Its page's buttons show the colours at once.
    if (CZarvikUSBDevice* page = e->GetDevice()) page->RequestLightFrame(true);
    if (auto* power = static_cast<CTabLayoutUI*>(m_pm.FindControl(L"device_power_switch"))) {
      if (e->GetDeviceIndex() < 0) {
        power->SetVisible(false);
      } else {
        power->SetVisible(true);
        power->SelectItem(e->GetDeviceIndex());
      }
    }
    return;
  }
}

bool CMainWnd::FindFirstShownEntry(int& first, int& count) {
  count = 0;
  CContainerUI* bar = DeviceBar();
  if (!bar) return false;
  int found = -1;
  for (int i = 0; i < bar->GetCount(); ++i) {
    CDeviceOptionUI* entry = EntryAt(bar, i);
    if (!entry || !entry->IsShown()) continue;
    if (found < 0) found = i;
    ++count;
  }
  if (count > 0) first = found;
  return count > 0;
}

void CMainWnd::SetSameModeAvailableForAll(bool on) {
  for (auto* list : {&m_keyboardPages, &m_mousePages, &m_mousePadPages, &m_headsetPages}) {
    for (CZarvikUSBDevice* page : *list) {
      if (auto* light = dynamic_cast<CLightControlUI*>(page->GetLightPanel())) light->SetSameModeAvailable(on);
      if (!on) page->SetLightSynced(0);
    }
  }
}

CZarvikUSBDevice* CMainWnd::GetCurrentDevice() {
  CContainerUI* bar = DeviceBar();
  if (!bar) return nullptr;
  for (int i = 0; i < bar->GetCount(); ++i) {
    CDeviceOptionUI* entry = EntryAt(bar, i);
    if (entry && entry->IsShown() && entry->IsSelected()) return entry->GetDevice();
  }
  return nullptr;
}

// --- teardown (not used while the window runs) ---

void CMainWnd::DestroyMousePage(int slot, int) { DestroyDevicePage(kMouseRow, slot); }
void CMainWnd::DestroyKeyboardPage(int slot, int) { DestroyDevicePage(kKeyboardRow, slot); }
void CMainWnd::DestroyMousePadPage(int slot, int) { DestroyDevicePage(kMousePadRow, slot); }
void CMainWnd::DestroyHeadsetPage(int slot, int) { DestroyDevicePage(kHeadsetRow, slot); }

void CMainWnd::DestroyDevicePage(int kindRow, int slot) {
  if (slot < 0 || slot >= static_cast<int>(m_deviceSlots.size())) return;
  CZarvikUSBDevice* page = FindPage(kindRow, m_deviceSlots[slot]);
  if (!page) return;
  CDeviceOptionUI* entry = page->GetDeviceOptionUI();
  const int widget = entry ? entry->GetDeviceIndex() : -1;
  const int tab = entry ? entry->GetBindTabIndex() : -1;
  CContainerUI* bar = DeviceBar();
  const int index = entry && bar ? bar->GetItemIndex(entry) : -1;
  {
    HidTransportChannel& channel = page->GetCommandChannel();
    qova::CriticalSectionLock lock(channel.IoLock());
    channel.SetOpen(false);
    channel.CableRecord().Close();
  }
  (void)tab;
  RemoveDeviceEntry(widget, index);
  std::vector<CZarvikUSBDevice*>* pages = PagesOfRow(kindRow);
  qova::CriticalSectionLock lock(m_pageListLock);
  std::erase(*pages, page);
}

void CMainWnd::RemoveDeviceEntry(int widget, int index) {
  CContainerUI* bar = DeviceBar();
  auto* power = static_cast<CContainerUI*>(m_pm.FindControl(L"device_power_switch"));
  auto* tabs = static_cast<CContainerUI*>(m_pm.FindControl(L"device_switch"));
  if (!bar || !power || !tabs) return;
  const int entries = bar->GetCount();
  CDeviceOptionUI* gone = (index >= 0 && index < entries) ? EntryAt(bar, index) : nullptr;
  const int goneTab = gone ? gone->GetBindTabIndex() : -1;
  if (gone) {
    HideDeviceEntry(index);
    for (int k = 0; k < entries; ++k) {
      CDeviceOptionUI* e = EntryAt(bar, k);
      if (!e) continue;
      if (e->GetDeviceIndex() > widget && e->GetDeviceIndex() < power->GetCount())
        e->SetDeviceName(e->GetDeviceName().GetData(), e->GetDeviceIndex() - 1);
      // The pages sit after the empty page 0, so they are compared by tab index.
      if (e->GetBindTabIndex() > goneTab && e->GetBindTabIndex() < tabs->GetCount())
        e->BindTab(e->GetBindTabName().GetData(), e->GetBindTabIndex() - 1);
    }
  }
  if (widget >= 0 && widget < power->GetCount()) {
    CControlUI* w = power->GetItemAt(widget);
    std::erase(m_powerWidgets, static_cast<CMpDevicePowerUI*>(dynamic_cast<CMpDevicePowerUI*>(w)));
    power->RemoveAt(widget);
  }
  if (gone) {
    if (goneTab >= 0 && goneTab < tabs->GetCount()) tabs->RemoveAt(goneTab);
    bar->Remove(gone);
  }
}

int CMainWnd::ReadKeyboardLinkByte() {
  for (CZarvikUSBDevice* page : m_keyboardPages) {
    if (!page->GetCommandChannel().IsOpen()) continue;
    BYTE info[CZarvikUSBDevice::kDeviceInfoSize] = {};
    if (page->GetCommandChannel().ReadDeviceInfo(info) != 1) return -1;
    return info[35];
  }
  return -1;
}
