// The profile bar's commands from the main window, and the common open and
// save dialogs that the profile, macro, shooting-data and screen commands
// share.
#include <json/json.h>

#include <array>

#include "core/StringHelpers.h"
#include "panels/DeviceProfileFiles.h"
#include "panels/MsgWnd.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"
#include "platform/dui/dialogs/FileDialog.h"
#include "shell/MainWnd.h"
#include "shell/MainWndPanels.h"

using namespace qova::shell;

namespace {

constexpr const wchar_t* kProfileFilter = L"Profile Files(*.json)\0*.json;\0";
constexpr DWORD kFileNameChars = 26261;

int RunCommonDialog(bool save, LPCTSTR filter, HWND owner, CDuiString& path) {
  std::vector<wchar_t> buffer(kFileNameChars, L'\0');
  OPENFILENAME ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = kFileNameChars;
  ofn.lpstrTitle = L"";
  ofn.lpstrDefExt = L"*.*";
  // Saving names a file that need not exist yet.
  ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_READONLY | (save ? 0 : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  if (!chosen) return 0;
  path = buffer.data();
  return 1;
}

// The profile a page loaded could not be read: it was kept aside (or left
// alone) and the defaults stand in for it.
bool ProfileWasUnreadable(CZarvikUSBDevice* page) {
  ProfileLoadState state = ProfileLoadState::kLoaded;
  if (auto* keyboard = AsKeyboard(page)) state = keyboard->GetProfileData().LastLoadState();
  else if (auto* mouse = AsMouse(page)) state = mouse->GetProfileData().LastLoadState();
  return state == ProfileLoadState::kRecovered || state == ProfileLoadState::kNotReplaced;
}

}  // namespace

int CMainWnd::ShowOpenFileDialog(LPCTSTR filter, HWND owner, CDuiString& path) {
  return RunCommonDialog(false, filter, owner, path);
}

int CMainWnd::ShowSaveFileDialog(LPCTSTR filter, HWND owner, CDuiString& path) {
  return RunCommonDialog(true, filter, owner, path);
}

void CMainWnd::OnAddProfile() {
  if (CDeviceProfileUI* bar = ProfileBarOf(GetCurrentDevice())) bar->AddProfile();
}

void CMainWnd::OnCopyProfile() {
  if (CDeviceProfileUI* bar = ProfileBarOf(GetCurrentDevice())) bar->CopyProfile();
}

void CMainWnd::OnDeleteProfile() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CDeviceProfileUI* bar = ProfileBarOf(page);
  if (!bar) return;
  // The bar has selected another profile: the page takes it now, before
  // anything saves into the file that is gone.
  if (bar->DeleteProfile() == CDeviceProfileUI::kDone) {
    KillTimer(m_hWnd, TIMER_PROFILE_SWITCH);
    SwitchToCurrentProfile(page);
  }
}

void CMainWnd::OnImportProfile() {
  CDeviceProfileUI* bar = ProfileBarOf(GetCurrentDevice());
  if (!bar || bar->GetSelectedIndex() == -1) return;
  CDuiString path;
  if (!ShowOpenFileDialog(kProfileFilter, m_hWnd, path)) return;
  const Json::Value profile = ReadJsonFile(path);
  if (profile.isNull() || !profile.isObject() || profile["profilename"].isNull() || profile["profileUUID"].isNull())
    return;
  if (bar->ImportProfile(path) == CDeviceProfileUI::kNotAProfile)
    ShowMessageBox(m_hWnd, L"", kProfileImportRefusedText, m_nDpi, true, 0);
}

void CMainWnd::OnExportProfile() {
  CDeviceProfileUI* bar = ProfileBarOf(GetCurrentDevice());
  if (!bar || bar->GetSelectedIndex() == -1) return;
  CDuiString path;
  if (!ShowSaveFileDialog(kProfileFilter, m_hWnd, path) || path.IsEmpty()) return;
  bar->ExportProfile(path);
}

void CMainWnd::OnRenameProfile() {
  CDeviceProfileUI* bar = ProfileBarOf(GetCurrentDevice());
  if (!bar) return;
  const CDuiString name = bar->GetNameEditText();
  if (name.IsEmpty()) return;
  const int r = bar->RenameProfile(name);
  if (r == CDeviceProfileUI::kRefused) ShowMessageBox(nullptr, L"", L"message_text_5", m_nDpi, true, 0);
  else if (r == CDeviceProfileUI::kBlankName) ShowMessageBox(nullptr, L"", L"message_text_25", m_nDpi, true, 0);
}

void CMainWnd::OnProfileSelected() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CDeviceProfileUI* bar = ProfileBarOf(page);
  if (!bar) return;
  bar->SelectProfile(bar->GetSelectedIndex(), false);
  SwitchToCurrentProfile(page);
}

void CMainWnd::SwitchToCurrentProfile(CZarvikUSBDevice* page) {
  CDeviceProfileUI* bar = ProfileBarOf(page);
  if (!bar) return;
  page->SetProfileFileName(bar->GetCurrentProfileId());
  page->LoadProfile();
  if (ProfileWasUnreadable(page)) ShowMessageBox(m_hWnd, L"", L"profile_corrupt_text", m_nDpi, true, 0);
  page->RefreshMacroAssignments();
  page->RefreshPage();
  page->WriteProfileToDevice(0, 0, 1, m_nScreenWidth, m_nScreenHeight);
  const int result = WriteAssignedMacros(page);
  if (result != 0 && result != -1) return;
  if (auto* keyboard = AsKeyboard(page)) keyboard->LoadCustomLightColors();
  page->WriteCurrentKeyAssignments(0);
}

void CMainWnd::OnResetProfile() {
  if (ShowMessageBox(m_hWnd, L"", L"message_text_22", m_nDpi, true, 1) != 1) return;
  CZarvikUSBDevice* page = GetCurrentDevice();
  if (CDeviceProfileUI* bar = ProfileBarOf(page)) {
    bar->ResetProfile();
    page->LoadProfile();
    page->RefreshPage();
    page->WriteProfileToDevice(0, 0, 1, m_nScreenWidth, m_nScreenHeight);
    ResetAudioLightInfo();
    CKeySetControlUI* keys = KeyPanelOf(page);
    if (AsKeyboard(page)) {
      if (keys) keys->ShowKeyLayout(false);
      const int result = WriteAssignedMacros(page);
      if (result != 0 && result != -1) return;
      page->WriteCurrentKeyAssignments(0);
    } else if (AsMouse(page)) {
      const int result = WriteAssignedMacros(page);
      if (result != 0 && result != -1) return;
      page->WriteCurrentKeyAssignments(0);
      if (keys) keys->ShowKeyLayout(false);
    }
  }
  SetKeyEditState(false, true);
}

void CMainWnd::OnRestoreDefaultProfile() {
  if (ShowMessageBox(m_hWnd, L"", L"message_text_22", m_nDpi, true, 1) != 1) return;
  CZarvikUSBDevice* page = GetCurrentDevice();
  if (!page) return;
  page->ResetToDefaultProfile();
  page->WriteCurrentKeyAssignments(0);
  page->WriteProfileToDevice(0, 0, 1, m_nScreenWidth, m_nScreenHeight);
}
