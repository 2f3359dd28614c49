// The key panel's and the macro panel's commands of the keyboard and mouse
// pages: assignments, the Fn layer, debounce, recording, the macro list
// and its rows, and the write of keys and macros to the device.
#include <string>

#include "core/KeyFunctionRecord.h"
#include "panels/MsgWnd.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"
#include "platform/dui/dialogs/FileDialog.h"
#include "shell/MainWnd.h"
#include "shell/MainWndPanels.h"

using namespace qova::shell;

namespace {

constexpr const wchar_t* kMacroFilter = L"Macro Files(*.mac)\0*.mac;\0";

// A key function record that runs macro `index`.
bool IsMacroRecord(const KeyFunctionRecord& r, int index) {
  return (r.type == KEY_TYPE_MACRO || r.type == KEY_TYPE_MACRO_CYCLE) && r.p1 == index;
}

// The list with macro d gone: its records fall back to the key's default,
// later macros move down by one. True when anything changed.
bool FixKeyListForDeletedMacro(std::vector<KeyAssignmentEntry>& list, int d, bool fnLayer) {
  bool changed = false;
  auto fix = [&](KeyFunctionRecord& r, const KeyFunctionRecord& fallback) {
    if (r.type != KEY_TYPE_MACRO && r.type != KEY_TYPE_MACRO_CYCLE) return;
    if (r.p1 == d) {
      r = fallback;
      changed = true;
    } else if (r.p1 > d) {
      --r.p1;
      changed = true;
    }
  };
  for (KeyAssignmentEntry& e : list) {
    fix(e.normal, e.defaults);
    if (fnLayer) fix(e.fnLayer, e.defaults);
  }
  return changed;
}

bool RefersToMacro(const std::vector<KeyAssignmentEntry>& list, int d, bool fnLayer) {
  for (const KeyAssignmentEntry& e : list)
    if (IsMacroRecord(e.normal, d) || (fnLayer && IsMacroRecord(e.fnLayer, d))) return true;
  return false;
}

}  // namespace

// --- the key panel ---

void CMainWnd::OnKeyFunctionSelect() {
  CKeySetControlUI* panel = KeyPanelOf(GetCurrentDevice());
  if (!panel) return;
  const int tab = panel->GetFunctionRowId(panel->GetFunctionIndex());
  panel->SelectFunctionTab(tab);
  if (tab == 6) {
    panel->SetKeyboardText(L"");
    panel->SelectComboCheck(-1);
  }
}

void CMainWnd::OnMacroRunModeSelect() {
  if (CKeySetControlUI* panel = KeyPanelOf(GetCurrentDevice())) panel->ShowMacroCycle(panel->GetMacroRunMode() == 4);
}

void CMainWnd::ApplyKeyAssignment() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CKeySetControlUI* panel = KeyPanelOf(page);
  if (auto* keyboard = AsKeyboard(page); keyboard && panel) {
    keyboard->SetCurrentKeyEntry(panel->BuildKeyValueInto(keyboard->GetFnKeysetFlag() != 0));
    keyboard->UpdateKeyTips();
  } else if (auto* mouse = AsMouse(page); mouse && panel) {
    mouse->SetKeyAssignment(panel->BuildKeyValue());
    mouse->RefreshKeyInfoList();
  }
  SetKeyEditState(false, false);
}

void CMainWnd::ShowDefaultKeyAssignment() {
  if (CKeySetControlUI* panel = KeyPanelOf(GetCurrentDevice())) panel->ShowDefaultKeyValue();
  SetKeyEditState(false, false);
}

void CMainWnd::CancelKeyAssignment() {
  if (CKeySetControlUI* panel = KeyPanelOf(GetCurrentDevice())) panel->ShowNormalKeyValue();
  SetKeyEditState(false, true);
}

CDuiString CMainWnd::FormatMacroWriteFailure(int result) {
  // The translation is text, not a format: only its first "%d" is ours.
  std::wstring text = TranslateKey(L"message_text_16").GetData();
  const std::size_t at = text.find(L"%d");
  if (at != std::wstring::npos) text.replace(at, 2, std::to_wstring(result));
  return CDuiString(text.c_str());
}

int CMainWnd::WriteAssignedMacros(CZarvikUSBDevice* page) {
  const int result = page->WriteMacro(page->GetAssignedMacros());
  if (result == -1) ShowMessageBox(m_hWnd, L"", L"message_text_7", m_nDpi, true, 0);
  else if (result != 0) ShowMessageBox(m_hWnd, L"", FormatMacroWriteFailure(result), m_nDpi, false, 0);
  return result;
}

void CMainWnd::WriteKeysAndMacros() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  if (AsKeyboard(page) || AsMouse(page)) {
    const int result = WriteAssignedMacros(page);
    if (result != 0 && result != -1) {
      ShowDefaultKeyAssignment();
      ApplyKeyAssignment();
      return;
    }
    page->WriteCurrentKeyAssignments(0);
    page->SaveProfile();
  }
  SetKeyEditState(false, true);
}

void CMainWnd::OnComboCheckSelect(int n) {
  if (CKeySetControlUI* panel = KeyPanelOf(GetCurrentDevice())) panel->SelectComboCheck(n);
  ApplyKeyAssignment();
}

void CMainWnd::ToggleFnLayer() {
  auto* keyboard = AsKeyboard(GetCurrentDevice());
  if (!keyboard) return;
  keyboard->SetFnKeysetFlag(keyboard->GetFnKeysetFlag() ? 0 : 1);
  keyboard->GetProfileData().SetFnKeysetFlag(keyboard->GetFnKeysetFlag());
  keyboard->SaveProfile();
  keyboard->RefreshPage();
  keyboard->SetFunctionSwitchState(2);
}

void CMainWnd::OnKeyShakeSlider() {
  auto* keyboard = AsKeyboard(GetCurrentDevice());
  if (!keyboard) return;
  const int v = keyboard->GetKeyShakeSlider();
  keyboard->SetKeyShake(v);
  KeyboardSystemStages stages = keyboard->GetKeyboardSystemStages();
  stages.keyShake = static_cast<WORD>(v);
  const auto values = stages.ToValues();
  keyboard->SetSystemStages(values[0], values[1], values[2], values[3]);
  keyboard->SaveProfile();
  keyboard->WriteProfileToDevice(0, 0, 1, m_nScreenWidth, m_nScreenHeight);
}

void CMainWnd::ToggleProfileMenu() {
  if (CDeviceProfileUI* bar = ProfileBarOf(GetCurrentDevice())) bar->ShowProfileMenu(!bar->IsProfileMenuShown());
}

// --- recording ---

void CMainWnd::OnStartMacroRecord() {
  CMacroControlUI* macros = MacroPanelOf(GetCurrentDevice());
  if (!macros) return;
  StartMacroRecord(macros->IsFixedTimeChecked() ? RECORD_TIME_FIXED : RECORD_TIME_REAL, MACRO_HOOK_APPEND);
}

void CMainWnd::StartMacroRecord(int timeMode, int hookMode) {
  if (CMacroControlUI* macros = MacroPanelOf(GetCurrentDevice())) macros->StartRecord(timeMode, hookMode);
  SetHookState(hookMode, true);
  m_bMacroRecording = true;
}

void CMainWnd::StopMacroRecord() {
  if (CMacroControlUI* macros = MacroPanelOf(GetCurrentDevice())) macros->StopRecord();
  SetHookState(MACRO_HOOK_APPEND, false);
  m_bMacroRecording = false;
  SaveMacroCommand();
}

// --- the macro list ---

void CMainWnd::AddMacroCommand() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CMacroControlUI* macros = MacroPanelOf(page);
  if (!macros) return;
  const CDuiString name = macros->AddMacro();
  if (name.IsEmpty()) return;
  if (CKeySetControlUI* keys = KeyPanelOf(page)) keys->AddMacroItem(name);
  page->LoadLightAndMacroLists();
}

void CMainWnd::RenameMacroCommand() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CMacroControlUI* macros = MacroPanelOf(page);
  if (!macros) return;
  int index = -1;
  const CDuiString name = macros->RenameSelectedMacro(index);
  if (index == -1) return;
  if (name.IsEmpty()) {
    ShowMessageBox(nullptr, L"", L"message_text_5", m_nDpi, true, 0);
    return;
  }
  if (CKeySetControlUI* keys = KeyPanelOf(page)) keys->RenameMacroItem(index, name);
  page->LoadLightAndMacroLists();
  if (auto* keyboard = AsKeyboard(page)) keyboard->UpdateKeyTips();
  else if (auto* mouse = AsMouse(page)) mouse->RefreshKeyInfoList();
}

void CMainWnd::DeleteMacroCommand() {
  if (ShowMessageBox(m_hWnd, L"", L"message_text_4", m_nDpi, true, 1) != 1) return;
  CZarvikUSBDevice* page = GetCurrentDevice();
  auto* keyboard = AsKeyboard(page);
  auto* mouse = AsMouse(page);
  CMacroControlUI* macros = MacroPanelOf(page);
  if (!macros) return;
  const int d = macros->GetSelectedMacroIndex();
  if (d == -1) return;
  const bool fnLayer = keyboard != nullptr;
  std::vector<KeyAssignmentEntry> live = keyboard ? keyboard->GetKeyList() : mouse->GetKeyAssignments();
  if (RefersToMacro(live, d, fnLayer) &&
      ShowMessageBox(m_hWnd, L"", L"message_text_2", m_nDpi, true, 1) != 1)
    return;

  // Every other profile first, each file kept as it was: when one cannot be
  // written the ones already written are put back and the macro stays.
  CBasicProfiledata& data = keyboard ? static_cast<CBasicProfiledata&>(keyboard->GetProfileData())
                                     : static_cast<CBasicProfiledata&>(mouse->GetProfileData());
  const std::vector<KeyAssignmentEntry> secondBefore = data.GetDefaultKeyAssignments();
  struct Written {
    std::string path;
    std::string bytes;
  };
  std::vector<Written> written;
  bool failed = false;
  if (CDeviceProfileUI* bar = ProfileBarOf(page)) {
    const int selected = bar->GetSelectedIndex();
    const int count = bar->GetProfileCount();
    for (int i = 0; i < count && !failed; ++i) {
      if (i == selected) continue;
      const CDuiString path = bar->GetProfilePath(i);
      if (path.IsEmpty()) continue;
      const std::optional<std::string> before = qova::ReadWholeFile(path.ToUtf8());
      data.LoadDefaultEntry(path);
      // A file that did not hold this device's entry has no key of ours.
      if (!before || data.LastLoadState() != ProfileLoadState::kLoaded) continue;
      std::vector<KeyAssignmentEntry> list = data.GetDefaultKeyAssignments();
      if (!FixKeyListForDeletedMacro(list, d, fnLayer)) continue;
      if (keyboard) keyboard->SetSecondKeyList(list);
      else mouse->SetSecondKeyList(list);
      if (data.SaveDefault(path) != ProfileSaveResult::kSaved) {
        DebugOutputF("macro %d not deleted: profile %s could not be written\n", d, path.ToUtf8().c_str());
        failed = true;
        break;
      }
      written.push_back({path.ToUtf8(), *before});
    }
  }
  if (failed) {
    for (const Written& w : written) qova::WriteFileAtomic(w.path, w.bytes);
    if (keyboard) keyboard->SetSecondKeyList(secondBefore);
    else mouse->SetSecondKeyList(secondBefore);
    return;
  }

  const bool liveChanged = FixKeyListForDeletedMacro(live, d, fnLayer);
  if (liveChanged) {
    if (keyboard) keyboard->SetKeyList(live);
    else mouse->SetKeyAssignments(live);
  }
  macros->DeleteSelectedMacro();
  if (CKeySetControlUI* keys = KeyPanelOf(page)) keys->RemoveMacroItem(d);
  page->LoadLightAndMacroLists();
  if (liveChanged) {
    if (keyboard) keyboard->UpdateKeyTips();
    else mouse->RefreshKeyInfoList();
    WriteKeysAndMacros();
  }
}

void CMainWnd::SaveMacroCommand() {
  if (CMacroControlUI* macros = MacroPanelOf(GetCurrentDevice())) macros->SaveMacro();
}

void CMainWnd::CancelMacroCommand() {
  if (CMacroControlUI* macros = MacroPanelOf(GetCurrentDevice())) macros->CancelMacroEdit();
}

void CMainWnd::ImportMacroCommand() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CMacroControlUI* macros = MacroPanelOf(page);
  if (!macros) return;
  CDuiString path;
  if (!ShowOpenFileDialog(kMacroFilter, m_hWnd, path) || path.IsEmpty()) return;
  const CDuiString name = macros->ImportMacro(path);
  if (name.IsEmpty()) return;
  if (CKeySetControlUI* keys = KeyPanelOf(page)) keys->AddMacroItem(name);
  page->LoadLightAndMacroLists();
}

void CMainWnd::ExportMacroCommand() {
  CMacroControlUI* macros = MacroPanelOf(GetCurrentDevice());
  if (!macros || macros->GetSelectedMacroIndex() == -1) return;
  CDuiString path;
  if (!ShowSaveFileDialog(kMacroFilter, m_hWnd, path) || path.IsEmpty()) return;
  macros->ExportMacro(path);
}

// --- the rows of the selected macro ---

namespace {

// One operation of the current macro panel, then the macro saved.
template <class Op>
void OnMacroPanel(CMainWnd& wnd, Op op, bool save) {
  CMacroControlUI* macros = MacroPanelOf(wnd.GetCurrentDevice());
  if (!macros) return;
  op(*macros);
  if (save) macros->SaveMacro();
}

}  // namespace

void CMainWnd::MoveMacroActionUp() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.MoveActionUp(); }, true); }
void CMainWnd::MoveMacroActionDown() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.MoveActionDown(); }, true); }
void CMainWnd::MoveMacroActionToTop() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.MoveActionToTop(); }, true); }
void CMainWnd::MoveMacroActionToBottom() {
  OnMacroPanel(*this, [](CMacroControlUI& m) { m.MoveActionToBottom(); }, true);
}
void CMainWnd::DeleteMacroAction() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.DeleteSelectedAction(); }, true); }
void CMainWnd::DeleteAllMacroActions() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.DeleteAllActions(); }, true); }
void CMainWnd::OnMacroListSelect() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.LoadSelectedMacro(); }, false); }
void CMainWnd::InsertMacroMoveX(bool left) {
  OnMacroPanel(*this, [left](CMacroControlUI& m) { m.InsertMouseMoveX(left); }, false);
}
void CMainWnd::InsertMacroMoveY(bool up) {
  OnMacroPanel(*this, [up](CMacroControlUI& m) { m.InsertMouseMoveY(up); }, false);
}
void CMainWnd::InsertMacroLeftDown() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.InsertLeftDown(); }, false); }
void CMainWnd::InsertMacroLeftUp() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.InsertLeftUp(); }, false); }
void CMainWnd::InsertMacroRightDown() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.InsertRightDown(); }, false); }
void CMainWnd::InsertMacroRightUp() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.InsertRightUp(); }, false); }
void CMainWnd::InsertMacroMiddleDown() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.InsertMiddleDown(); }, false); }
void CMainWnd::InsertMacroMiddleUp() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.InsertMiddleUp(); }, false); }
void CMainWnd::InsertMacroForwardDown() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.InsertForwardDown(); }, false); }
void CMainWnd::InsertMacroForwardUp() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.InsertForwardUp(); }, false); }
void CMainWnd::InsertMacroBackDown() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.InsertBackDown(); }, false); }
void CMainWnd::InsertMacroBackUp() { OnMacroPanel(*this, [](CMacroControlUI& m) { m.InsertBackUp(); }, false); }
