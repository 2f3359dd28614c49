#include "shell/DeviceHook.h"

#include "core/MainWindowMessages.h"
#include "platform/base/DebugLog.h"
#include "platform/msg/MessageQueue.h"

namespace {

// The records being delivered now (UI thread only; null between events).
const MacroKeyHookRecord* g_keyInFlight = nullptr;
const MacroMouseHookRecord* g_mouseInFlight = nullptr;

// The flags of a key record.
constexpr DWORD kRecordExtended = 0x01;
constexpr DWORD kRecordAltDown = 0x20;
constexpr DWORD kRecordUp = 0x80;

}  // namespace

CDeviceHook::~CDeviceHook() { UnInstallKeyHook(); }

UINT CDeviceHook::KeyMessageOfMode(int mode) {
  switch (mode) {
    case 1: return WM_HOOK_KEY_SINGLEKEY_MSG;
    case 2: return WM_HOOK_KEY_HITKEY_MSG;
    case 4: return WM_HOOK_KEY_KBMACRO_MSG;
    case 8: return WM_HOOK_KEY_KBMACROPREVIOUS_MSG;
    case 16: return WM_HOOK_KEY_KBMACROLATER_MSG;
    case 32: return WM_HOOK_KEY_KBMACROSINGLE_MSG;
    case 256: return WM_HOOK_MOU_SINGLEKEY_MSG;
    case 512: return WM_HOOK_MOU_HITKEY_MSG;
    case 1024: return WM_HOOK_MOU_KBMACRO_MSG;
    default: return 0;
  }
}

UINT CDeviceHook::MouseMessageOfMode(int mode) {
  switch (mode) {
    case 4: return WM_HOOK_KEY_MSMACRO_MSG;
    case 8: return WM_HOOK_KEY_MSMACROPREVIOUS_MSG;
    case 16: return WM_HOOK_KEY_MSMACROLATER_MSG;
    case 32: return WM_HOOK_KEY_MSMACROSINGLE_MSG;
    default: return 0;
  }
}

const MacroKeyHookRecord* CDeviceHook::KeyRecordOf(LPARAM lParam) {
  return g_keyInFlight && lParam == reinterpret_cast<LPARAM>(g_keyInFlight) ? g_keyInFlight : nullptr;
}

const MacroMouseHookRecord* CDeviceHook::MouseRecordOf(LPARAM lParam) {
  return g_mouseInFlight && lParam == reinterpret_cast<LPARAM>(g_mouseInFlight) ? g_mouseInFlight : nullptr;
}

int CDeviceHook::InstallKeyHook(int value, int mode, HWND window, bool useKeyboardHook, bool useHookLibrary) {
  if (m_source) m_source->Uninstall();
  if (useKeyboardHook || useHookLibrary) {
    if (!m_source) m_source = qova::hook::CreateHookSource();
    qova::hook::HookSinks sinks;
    if (useKeyboardHook) sinks.key = [this](const qova::hook::HookKeyEvent& e) { OnKey(e); };
    if (useHookLibrary) sinks.mouse = [this](const qova::hook::HookMouseEvent& e) { OnMouse(e); };
    if (!m_source->Install(std::move(sinks), useKeyboardHook)) {
      DebugOutputF("input hook: mode %d not installed\n", mode);
      return 0;
    }
  }
  m_nValue = value;
  m_hTarget = window;
  m_nMode = mode;
  return 1;
}

int CDeviceHook::UnInstallKeyHook() { return m_source && m_source->Uninstall() ? 1 : 0; }

void CDeviceHook::OnKey(const qova::hook::HookKeyEvent& event) {
  const UINT message = KeyMessageOfMode(m_nMode);
  if (!message || !m_hTarget) return;
  MacroKeyHookRecord record;
  record.vkCode = event.vkCode;
  record.scanCode = event.scanCode;
  record.flags = (event.extended ? kRecordExtended : 0) |
                 (event.message == WM_SYSKEYDOWN || event.message == WM_SYSKEYUP ? kRecordAltDown : 0) |
                 (event.message == WM_KEYUP || event.message == WM_SYSKEYUP ? kRecordUp : 0);
  record.time = event.time;
  const MacroKeyHookRecord* outer = g_keyInFlight;
  g_keyInFlight = &record;
  ::SendMessageW(m_hTarget, message, event.message, reinterpret_cast<LPARAM>(&record));
  g_keyInFlight = outer;
}

void CDeviceHook::OnMouse(const qova::hook::HookMouseEvent& event) {
  const UINT message = MouseMessageOfMode(m_nMode);
  if (!message || !m_hTarget) return;
  MacroMouseHookRecord record;
  record.x = event.x;
  record.y = event.y;
  record.reserved[1] = event.time;
  record.mouseData = static_cast<DWORD>(event.xButton) << 16;
  const MacroMouseHookRecord* outer = g_mouseInFlight;
  g_mouseInFlight = &record;
  ::SendMessageW(m_hTarget, message, event.message, reinterpret_cast<LPARAM>(&record));
  g_mouseInFlight = outer;
}
