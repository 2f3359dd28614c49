// Device slots, pages and the device bar of the main window. The device
// bar "device_select_layout" holds one entry (CDeviceOptionUI) per page;
// the pages live in the tab layout "device_switch".
#include "pages/base/DeviceOptionUI.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "platform/dui/UIlib.h"
#include "shell/MainWnd.h"

namespace {

CDeviceOptionUI* EntryAt(CContainerUI* bar, int i) {
  CControlUI* c = bar->GetItemAt(i);
  return dynamic_cast<CDeviceOptionUI*>(c);
}

}  // namespace

void CMainWnd::CreateDevicePages() {}

void CMainWnd::DestroyDevicePages() {}

bool CMainWnd::FindFirstShownEntry(int& first, int& count) {
  count = 0;
  auto* bar = static_cast<CContainerUI*>(m_pm.FindControl(L"device_select_layout"));
  if (!bar) return false;
  bool found = false;
  for (int i = 0; i < bar->GetCount(); ++i) {
    CDeviceOptionUI* entry = EntryAt(bar, i);
    if (!entry || !entry->IsVisible()) continue;
    if (!found) first = i;
    found = true;
    ++count;
  }
  return count > 0;
}

CZarvikUSBDevice* CMainWnd::GetCurrentDevice() {
  auto* bar = static_cast<CContainerUI*>(m_pm.FindControl(L"device_select_layout"));
  if (!bar) return nullptr;
  for (int i = 0; i < bar->GetCount(); ++i) {
    CDeviceOptionUI* entry = EntryAt(bar, i);
    if (entry && entry->IsVisible() && entry->IsSelected()) return entry->GetDevice();
  }
  return nullptr;
}

void CMainWnd::OnDeviceArrive(WPARAM, LPARAM) {}

void CMainWnd::OnDeviceRemove(WPARAM, LPARAM) {}

void CMainWnd::OnDeviceLinkChanged(WPARAM, LPARAM) {}

bool CMainWnd::StartDeviceDiscovery() { return false; }

int CMainWnd::ReadKeyboardLinkByte() {
  for (CZarvikUSBDevice* page : m_keyboardPages) {
    if (!page->GetCommandChannel().IsOpen()) continue;
    BYTE info[CZarvikUSBDevice::kDeviceInfoSize] = {};
    if (page->GetCommandChannel().ReadDeviceInfo(info) != 1) return -1;
    return info[35];
  }
  return -1;
}
