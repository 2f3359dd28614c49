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
  m_caption.FindIn(m_pm);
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
