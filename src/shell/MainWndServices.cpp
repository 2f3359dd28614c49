// Three small services of the main window: the service tool's device table,
// the autostart value, and a device entry shown or hidden as its link comes
// and goes. Also the note that a device is there but may not be opened.
#include <array>
#include <cstring>

#include "pages/base/DeviceOptionUI.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Registry.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"
#include "shell/MainWnd.h"

namespace {

constexpr const wchar_t* kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kRunValueName = L"Mirel 26";
constexpr const wchar_t* kExecutableName = L"Mirel 26";

}  // namespace

std::array<std::int32_t, CMainWnd::kWorkToolTableWords> CMainWnd::BuildWorkToolTable() {
  std::array<std::int32_t, kWorkToolTableWords> table{};
  table[0] = 2;
  table[1] = 3;
  table[2] = 0;
  table[3] = 2;
  table[4] = kDeviceOptionLayoutTableCount;
  for (int r = 0; r < kDeviceOptionLayoutTableCount; ++r) {
    table[5 + 3 * r] = DeviceOptionLayoutTable[r].vendorId;
    table[6 + 3 * r] = DeviceOptionLayoutTable[r].productId;
    table[7 + 3 * r] = DeviceOptionLayoutTable[r].modelId;
  }
  return table;
}

void CMainWnd::SendToWorkTool() {
  HWND tool = FindWindowW(nullptr, L"WorkTool");
  if (!tool) return;
  std::array<std::int32_t, kWorkToolTableWords> table = BuildWorkToolTable();
  // Little-endian on the wire, whatever this machine is.
  std::array<BYTE, kWorkToolTableWords * 4> bytes{};
  for (int i = 0; i < kWorkToolTableWords; ++i)
    for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<BYTE>(static_cast<std::uint32_t>(table[i]) >> (8 * b));
  COPYDATASTRUCT data;
  data.dwData = COPYDATA_WORKTOOL_TABLE;
  data.cbData = static_cast<DWORD>(bytes.size());
  data.lpData = bytes.data();
  ::SendMessageW(tool, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&data));
}

CDuiString CMainWnd::AutoStartCommand() {
  // Quoted: the name has a space, and an unquoted path would split there.
  return CDuiString(L"\"") + CPaintManagerUI::GetInstancePath() + kExecutableName + L"\"";
}

void CMainWnd::SetAutoStart(bool on) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  if (on) {
    const CDuiString command = AutoStartCommand();
    RegSetValueExW(key, kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.GetData()),
                   static_cast<DWORD>((command.GetLength() + 1) * sizeof(wchar_t)));
  } else {
    RegDeleteValueW(key, kRunValueName);
  }
  RegCloseKey(key);
}

void CMainWnd::OnDeviceLinkChanged(WPARAM wParam, LPARAM lParam) {
  const int index = static_cast<int>(wParam);
  if (lParam == 0) {
    HideDeviceEntry(index);
    DebugOutput(L"2.4gcesvdfherhue 1");
    return;
  }
  if (lParam != 1) return;
  CContainerUI* bar = DeviceBar();
  if (!bar) return;
  bool noneShown = true;
  for (int i = 0; i < bar->GetCount(); ++i)
    if (auto* e = dynamic_cast<CDeviceOptionUI*>(bar->GetItemAt(i)); e && e->IsShown()) noneShown = false;
  auto* entry = index >= 0 && index < bar->GetCount() ? dynamic_cast<CDeviceOptionUI*>(bar->GetItemAt(index)) : nullptr;
  if (entry && !entry->IsShown()) ShowDeviceEntry(index, true, noneShown);
}

void CMainWnd::OnDeviceNoAccess(bool denied) {
  m_bDeviceNoAccess = denied;
  if (CControlUI* hint = m_pm.FindControl(L"no_device_hint")) hint->SetText(denied ? L"device_no_access_text" : L"no_device_hint_text");
}
