// The keyboard screen's editor as the main window drives it: shown while the
// screen tab is (one per page, on the child-window list while shown),
// hidden on the other tabs and under an upload; its frame and upload pages;
// picture and video import and export through the file dialogs; the pen and
// background colours through the colour dialog, one at a time.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/MainWindowMessages.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "pages/screen/ScreenWnd.h"
#include "panels/MsgWnd.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"
#include "shell/MainWnd.h"
#include "shell/MouseSettingsHandlers.h"

namespace {

// Filters: description and pattern pairs.
constexpr wchar_t kPictureFilter[] = L"(*.jpg;*.bmp;*.png)\0*.jpg;*.bmp;*.png\0\0";
constexpr wchar_t kVideoOpenFilter[] = L"Profile Files(*.gif;*.avi)\0*.gif;*.avi\0\0";
constexpr wchar_t kVideoSaveFilter[] = L"(*.avi)\0*.avi\0\0";

// The same folder, a name of its own, the same extension (the export picks
// its format by it).
std::filesystem::path PartialPathFor(const std::filesystem::path& path) {
  std::filesystem::path partial = path;
  partial.replace_filename(L"." + path.stem().wstring() + L".partial" + path.extension().wstring());
  return partial;
}

}  // namespace

// ---------------------------------------------------------------------------
// The editor window

void CMainWnd::ShowScreenEditor() {
  CZarvikKeyboardDevice* page = CurrentKeyboardPage();
  if (!page || page->GetScreenEditor()) return;
  // An editor the user closed is replaced by the page: its entry goes first.
  ForgetListedScreenEditor(page);
  page->OpenScreenEditor(m_hWnd, m_nDpi);
  if (ScreenWnd* editor = page->GetScreenEditor()) {
    m_childWindows.push_back(editor);
    m_listedScreenEditors.emplace_back(page, editor);
  }
  ReloadScreenFrames();
}

void CMainWnd::HideScreenEditor() {
  CZarvikKeyboardDevice* page = CurrentKeyboardPage();
  if (!page) return;
  ForgetListedScreenEditor(page);
  page->CloseScreenEditor();
}

void CMainWnd::ForgetListedScreenEditor(CZarvikUSBDevice* page) {
  // Compared by address only: the window may be gone already.
  for (auto it = m_listedScreenEditors.begin(); it != m_listedScreenEditors.end();) {
    if (it->first != page) {
      ++it;
      continue;
    }
    const CWindowWnd* editor = it->second;
    m_childWindows.erase(std::remove(m_childWindows.begin(), m_childWindows.end(), editor), m_childWindows.end());
    it = m_listedScreenEditors.erase(it);
  }
}

void CMainWnd::ReloadScreenFrames() {
  CZarvikKeyboardDevice* page = CurrentKeyboardPage();
  if (!page) return;
  page->ShowUploadingTip(1);
  page->StartLoadFrames();
  page->ResetUndo();
}

void CMainWnd::ResetScreenFunctionSwitch() {
  if (CZarvikKeyboardDevice* page = CurrentKeyboardPage()) page->ResetScreenFunctionSwitch();
}

void CMainWnd::SelectScreenFunction(int function) {
  if (CZarvikKeyboardDevice* page = CurrentKeyboardPage()) page->SelectScreenFunction(function);
}

void CMainWnd::OnScreenPreviewOpen() {
  ShowScreenEditor();
  ResetScreenFunctionSwitch();
}

// ---------------------------------------------------------------------------
// Import and export

void CMainWnd::ImportScreenPicture() {
  CZarvikKeyboardDevice* page = CurrentKeyboardPage();
  CDuiString path;
  if (!page || !ShowOpenFileDialog(kPictureFilter, m_hWnd, path) || path.IsEmpty()) return;
  if (page->ImportPicture(path) == -1) ShowMessageBox(m_hWnd, L"", L"import_erro_text", m_nDpi, true, 1);
}

void CMainWnd::ImportScreenVideo() {
  CZarvikKeyboardDevice* page = CurrentKeyboardPage();
  CDuiString path;
  if (!page || !ShowOpenFileDialog(kVideoOpenFilter, m_hWnd, path) || path.IsEmpty()) return;
  page->ImportVideo(path);  // a video past the frame limit says so itself
}

void CMainWnd::ExportScreenPicture() { ExportScreenFile(false); }
void CMainWnd::ExportScreenVideo() { ExportScreenFile(true); }

void CMainWnd::ExportScreenFile(bool video) {
  CZarvikKeyboardDevice* page = CurrentKeyboardPage();
  CDuiString chosen;
  if (!page || !ShowSaveFileDialog(video ? kVideoSaveFilter : kPictureFilter, m_hWnd, chosen) || chosen.IsEmpty())
    return;
  // Written beside the chosen file and moved over it when complete, so a
  // failed export leaves no half-written file and the old one stands.
  const std::filesystem::path target(chosen.str());
  const std::filesystem::path partial = PartialPathFor(target);
  const CDuiString partialName(partial.wstring().c_str());
  const int written = video ? page->ExportAvi(partialName) : page->ExportFramePng(partialName);
  std::error_code error;
  if (written == 0) std::filesystem::rename(partial, target, error);
  if (written != 0 || error) {
    std::filesystem::remove(partial, error);
    DebugOutputF("screen export: %s not written", target.string().c_str());
    ShowMessageBox(m_hWnd, L"", L"export_erro_text", m_nDpi, true, 1);
  }
}

// ---------------------------------------------------------------------------
// Colours

void CMainWnd::ChooseScreenPenColor() {
  CZarvikKeyboardDevice* page = CurrentKeyboardPage();
  if (!page || m_hColorWnd) return;
  if (const std::optional<DWORD> c = PickColorGuarded(m_hWnd, &m_hColorWnd, page->GetPenColor(), false))
    page->SetPenColor(*c);
}

void CMainWnd::ChooseScreenBackgroundColor() {
  CZarvikKeyboardDevice* page = CurrentKeyboardPage();
  if (!page || m_hColorWnd) return;
  if (const std::optional<DWORD> c = PickColorGuarded(m_hWnd, &m_hColorWnd, page->GetBackgroundColor(), false))
    page->FillBackground(*c);
}

// ---------------------------------------------------------------------------
// Frame commands with a message

void CMainWnd::DeleteScreenFrameCommand() {
  CZarvikKeyboardDevice* page = CurrentKeyboardPage();
  if (page && page->DeleteFrame() == -1) ShowMessageBox(m_hWnd, L"", L"delete_erro_text", m_nDpi, true, 1);
}
