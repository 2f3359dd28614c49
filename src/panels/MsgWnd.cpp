#include "panels/MsgWnd.h"

#include <utility>

#include "platform/base/DebugLog.h"

namespace {

MessageBoxScript& Script() {
  static MessageBoxScript script;
  return script;
}

MessageBoxWatcher& Watcher() {
  static MessageBoxWatcher watcher;
  return watcher;
}

bool IsAcceptedDpi(int dpi) { return dpi >= 48 && dpi <= 192 && dpi % 24 == 0; }

}  // namespace

void SetMessageBoxScript(MessageBoxScript script) { Script() = std::move(script); }
void SetMessageBoxWatcher(MessageBoxWatcher watcher) { Watcher() = std::move(watcher); }

CMsgWnd::CMsgWnd() = default;

void CMsgWnd::OnFinalMessage(HWND hWnd) {
  WindowImplBase::OnFinalMessage(hWnd);
  delete this;
}

void CMsgWnd::InitWindow() { m_closeButton = Find(L"closebtn"); }

void CMsgWnd::SetTitle(const CDuiString& title) {
  if (title.IsEmpty()) return;
  if (CControlUI* label = Find(L"MessageTitle")) label->SetText(title);
}

void CMsgWnd::SetMessage(const CDuiString& text, bool textIsKey) {
  if (text.IsEmpty()) return;
  CControlUI* label = Find(L"MessageText");
  if (!label) return;
  label->SetResourceText(textIsKey);
  label->SetText(text);
}

void CMsgWnd::SetDPI(int dpi) {
  if (dpi == m_dpi) return;
  if (!IsAcceptedDpi(dpi)) {
    DebugOutput(L"MSG_WND DPI SET ERROR");
    dpi = 96;
  }
  m_dpi = dpi;
  m_pm.SetDPI(dpi);
}

void CMsgWnd::SetButtonMode(int mode) {
  CControlUI* confirm = Find(L"confirm_btn");
  CControlUI* cancel = Find(L"cancel_btn");
  if (!confirm || !cancel) return;
  if (mode == 0) {
    cancel->SetVisible(false);
    confirm->SetVisible(true);
  } else if (mode == 1) {
    cancel->SetVisible(true);
    confirm->SetVisible(true);
  }
}

CDuiString CMsgWnd::GetTitleText() {
  CControlUI* label = Find(L"MessageTitle");
  return label ? label->GetText() : CDuiString();
}

CDuiString CMsgWnd::GetMessageText() {
  CControlUI* label = Find(L"MessageText");
  return label ? label->GetText() : CDuiString();
}

bool CMsgWnd::IsMessageKey() {
  CControlUI* label = Find(L"MessageText");
  return label && label->IsResourceText();
}

bool CMsgWnd::IsButtonShown(LPCTSTR name) {
  CControlUI* button = Find(name);
  return button && button->IsVisible();
}

void CMsgWnd::OnClick(TNotifyUI& msg) {
  if (!msg.pSender) return;
  if (msg.pSender == m_closeButton) {
    Close(0);
    return;
  }
  CDuiString name = msg.pSender->GetName();
  if (name.CompareNoCase(L"confirm_btn") == 0) Close(1);
  else if (name.CompareNoCase(L"cancel_btn") == 0) Close(0);
}

LRESULT CMsgWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // Every system command takes the default course; a close ends the loop
  // with 0.
  bHandled = TRUE;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CMsgWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  if (uMsg == WM_DPICHANGED) {
    m_pm.SetDPI(LOWORD(wParam));
    m_pm.ResetDPIAssets();
    if (const RECT* rc = reinterpret_cast<const RECT*>(lParam))
      SetWindowPos(m_hWnd, nullptr, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
  }
  bHandled = FALSE;
  return 0;
}

int ShowMessageBox(HWND parent, const CDuiString& title, const CDuiString& text, int dpi, bool textIsKey,
                   int buttonMode) {
  if (Script()) return Script()(MessageBoxRequest{parent, title, text, dpi, textIsKey, buttonMode});
  auto* box = new CMsgWnd;  // frees itself with its window
  // A window that failed to come up has already freed its object.
  if (!box->Create(parent, L"msgwnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW)) return 0;
  box->SetTitle(title);
  box->SetMessage(text, textIsKey);
  box->SetDPI(dpi);
  box->SetButtonMode(buttonMode);
  box->CenterWindow();
  if (Watcher()) Watcher()(*box);
  return static_cast<int>(box->ShowModal());
}
