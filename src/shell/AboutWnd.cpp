#include "shell/AboutWnd.h"

#include <utility>

#include "core/DeviceCatalogue.h"
#include "core/MainWindowMessages.h"
#include "shell/MainWnd.h"

namespace {
AboutWndWatcher& Watcher() {
  static AboutWndWatcher watcher;
  return watcher;
}
}  // namespace

void SetAboutWndWatcher(AboutWndWatcher watcher) { Watcher() = std::move(watcher); }

void CAboutWnd::InitWindow() {
  m_closeButton = m_pm.FindControl(L"closebtn");
  m_maxButton = m_pm.FindControl(L"maxbtn");
  m_restoreButton = m_pm.FindControl(L"restorebtn");
  m_minButton = m_pm.FindControl(L"minbtn");
  m_menuButton = m_pm.FindControl(L"menubtn");
}

void CAboutWnd::SetVersionText(const CDuiString& version) {
  CControlUI* label = m_pm.FindControl(L"software_ver_label");
  if (!label) return;
  CDuiString prefix = CResourceManager::GetInstance()->TranslateText(L"software_rev_text");
  if (CControlUI* probe = m_pm.FindControl(L"text_test")) {
    probe->SetText(L"software_rev_text");
    prefix = probe->GetText();
  }
  label->SetResourceText(false);
  label->SetText(prefix + version);
}

void CAboutWnd::OnClick(TNotifyUI& msg) {
  const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
  if (name == L"closebtn") Close(0);
  else if (name == L"minbtn") SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  else if (name == L"maxbtn") SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  else if (name == L"restorebtn") SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

void CAboutWnd::ShowMaxRestore(bool maximised) {
  if (m_maxButton) m_maxButton->SetVisible(!maximised);
  if (m_restoreButton) m_restoreButton->SetVisible(maximised);
}

LRESULT CAboutWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    // Alt+F4 ends the program, but in order: this window first, then the
    // main window's own shut-down.
    m_bExitRequested = true;
    Close(0);
    bHandled = TRUE;
    return 0;
  }
  const bool wasZoomed = ::IsZoomed(m_hWnd);
  LRESULT result = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  if (::IsZoomed(m_hWnd) != wasZoomed) ShowMaxRestore(!wasZoomed);
  bHandled = TRUE;
  return result;
}

LRESULT CAboutWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
  if (uMsg == WM_LANGUAGE_CHANGED) {
    InvalidateRect(m_hWnd, nullptr, TRUE);
    if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
  }
  bHandled = FALSE;
  return 0;
}

void CMainWnd::OpenAboutWnd() {
  if (m_hAboutWnd) return;
  CAboutWnd about;
  if (!about.Create(m_hWnd, L"  ", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 572)) return;
  about.SetVersionText(BuiltinDeviceTable[kBuiltinDeviceTableCount - 1].versionText);
  m_hAboutWnd = about.GetHWND();
  about.CenterWindow();
  if (Watcher()) Watcher()(about);
  about.ShowModal();
  m_hAboutWnd = nullptr;
  if (about.ExitRequested()) ExitProgram();
}
