// The input hook from the main window: key capture for the key-name box,
// a recording's hook, the key-edit state the bars follow, and the hook
// messages with their records.
#include "core/MainWindowMessages.h"
#include "panels/MacroKeyTables.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"
#include "shell/MainWnd.h"
#include "shell/MainWndPanels.h"

using namespace qova::shell;

void CMainWnd::OnHookControl(WPARAM on) {
  if (on == 1) m_deviceHook.InstallKeyHook(0, CDeviceHook::kModeSingleKey, m_hWnd, true, true);
  else if (on == 0) m_deviceHook.UnInstallKeyHook();
}

void CMainWnd::SetHookState(int hookMode, bool on) {
  if (on) m_deviceHook.InstallKeyHook(0, hookMode, m_hWnd, true, true);
  else m_deviceHook.UnInstallKeyHook();
  SetKeyEditState(true, !on);
}

void CMainWnd::SetKeyEditState(bool bars, bool idle) {
  CZarvikUSBDevice* page = GetCurrentDevice();
  if (bars) {
    if (CControlUI* bar = m_pm.FindControl(L"device_select_layout")) bar->SetEnabled(idle);
    if (CDeviceProfileUI* profiles = ProfileBarOf(page)) profiles->SetEnabled(idle);
  }
  if (CKeySetControlUI* keys = KeyPanelOf(page)) keys->EnableEditButtons(!idle);
  m_bKeyEditIdle = idle;
}

bool CMainWnd::OnHookMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  using Handler = void (CMainWnd::*)(WPARAM, LPARAM);
  struct Row {
    UINT message;
    Handler handler;
    bool mouse;
  };
  const Row rows[] = {
      {WM_HOOK_KEY_SINGLEKEY_MSG, &CMainWnd::OnHookSingleKey, false},
      {WM_HOOK_KEY_HITKEY_MSG, nullptr, false},
      {WM_HOOK_KEY_KBMACRO_MSG, &CMainWnd::OnHookKbMacro, false},
      {WM_HOOK_KEY_KBMACROLATER_MSG, &CMainWnd::OnHookKbMacroLater, false},
      {WM_HOOK_KEY_KBMACROPREVIOUS_MSG, &CMainWnd::OnHookKbMacroPrevious, false},
      {WM_HOOK_KEY_KBMACROSINGLE_MSG, &CMainWnd::OnHookKbMacroSingle, false},
      {WM_HOOK_KEY_MSMACRO_MSG, &CMainWnd::OnHookMsMacro, true},
      {WM_HOOK_KEY_MSMACROLATER_MSG, &CMainWnd::OnHookMsMacroLater, true},
      {WM_HOOK_KEY_MSMACROPREVIOUS_MSG, &CMainWnd::OnHookMsMacroPrevious, true},
      {WM_HOOK_KEY_MSMACROSINGLE_MSG, &CMainWnd::OnHookMsMacroSingle, true},
  };
  for (const Row& row : rows) {
    if (row.message != uMsg) continue;
    // Only the event the hook is delivering now carries a record.
    const bool fromHook = row.mouse ? CDeviceHook::MouseRecordOf(lParam) != nullptr
                                    : CDeviceHook::KeyRecordOf(lParam) != nullptr;
    if (!fromHook) {
      DebugOutputF("hook message %u without a hook event: dropped\n", uMsg);
      return true;
    }
    if (row.mouse && row.message == WM_HOOK_KEY_MSMACRO_MSG) DebugOutput(L"WM_HOOK_KEY_MSMACRO");
    if (row.handler) (this->*row.handler)(wParam, lParam);
    return true;
  }
  return false;
}

namespace {

CMacroControlUI* MacroPanel(CMainWnd& wnd) { return MacroPanelOf(wnd.GetCurrentDevice()); }

}  // namespace

void CMainWnd::OnHookKbMacro(WPARAM w, LPARAM l) {
  if (auto* m = MacroPanel(*this)) m->OnHookKeyAppend(static_cast<UINT>(w), CDeviceHook::KeyRecordOf(l));
}
void CMainWnd::OnHookKbMacroPrevious(WPARAM w, LPARAM l) {
  if (auto* m = MacroPanel(*this)) m->OnHookKeyInsertBefore(static_cast<UINT>(w), CDeviceHook::KeyRecordOf(l));
}
void CMainWnd::OnHookKbMacroLater(WPARAM w, LPARAM l) {
  if (auto* m = MacroPanel(*this)) m->OnHookKeyInsertAfter(static_cast<UINT>(w), CDeviceHook::KeyRecordOf(l));
}
void CMainWnd::OnHookKbMacroSingle(WPARAM w, LPARAM l) {
  if (auto* m = MacroPanel(*this)) m->OnHookKeyReplace(static_cast<UINT>(w), CDeviceHook::KeyRecordOf(l));
}
void CMainWnd::OnHookMsMacro(WPARAM w, LPARAM l) {
  if (auto* m = MacroPanel(*this)) m->OnHookMouseAppend(static_cast<UINT>(w), CDeviceHook::MouseRecordOf(l));
}
void CMainWnd::OnHookMsMacroPrevious(WPARAM w, LPARAM l) {
  if (auto* m = MacroPanel(*this)) m->OnHookMouseInsertBefore(static_cast<UINT>(w), CDeviceHook::MouseRecordOf(l));
}
void CMainWnd::OnHookMsMacroLater(WPARAM w, LPARAM l) {
  if (auto* m = MacroPanel(*this)) m->OnHookMouseInsertAfter(static_cast<UINT>(w), CDeviceHook::MouseRecordOf(l));
}
void CMainWnd::OnHookMsMacroSingle(WPARAM w, LPARAM l) {
  if (auto* m = MacroPanel(*this)) m->OnHookMouseReplace(static_cast<UINT>(w), CDeviceHook::MouseRecordOf(l));
}

void CMainWnd::OnHookSingleKey(WPARAM, LPARAM lParam) {
  const MacroKeyHookRecord* record = CDeviceHook::KeyRecordOf(lParam);
  if (!record) return;
  const int r = FindScanCodeRow(static_cast<BYTE>(record->scanCode), (record->flags & 1) != 0);
  if (r < 0) return;
  const KeyCodeRow& row = KeyCodeTable[static_cast<std::size_t>(r)];
  if (row.kind != KEY_TYPE_KEYBOARD) return;
  const bool modifier = r < KeyCodeModifierRowCount;
  KeyFunctionRecord capture{0, KEY_TYPE_KEYBOARD, modifier ? row.p1 : BYTE{0}, modifier ? BYTE{0} : row.p2, 0};
  const CDuiString nameId = KeyNameIdOf(r);

  CZarvikUSBDevice* page = GetCurrentDevice();
  auto* keyboard = AsKeyboard(page);
  auto* mouse = AsMouse(page);
  CKeySetControlUI* panel = KeyPanelOf(page);
  if (panel) {
    const bool fn = keyboard && keyboard->GetFnKeysetFlag() != 0;
    auto build = [&] {
      const KeyAssignmentEntry entry = keyboard ? panel->BuildKeyValueInto(fn) : panel->BuildKeyValue();
      return fn ? entry.fnLayer : entry.normal;
    };
    if (!modifier) {
      if (panel->GetComboCheck() == -1) panel->SelectComboCheck(0);
      else capture.p1 = build().p1;
      panel->SetKeyboardText(nameId);
    } else {
      panel->SelectComboCheck((r + 1) % 5 + (r + 1) / 5);
      build();
      panel->SetKeyboardText(L"");
    }
    if (keyboard) panel->StoreKeyValue(capture, fn);
    else if (mouse) panel->SetNormalKeyValue(capture);
  }
  ApplyKeyAssignment();
}
