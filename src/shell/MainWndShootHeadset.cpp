// The mouse page's option tabs and shooting-assist editor, and the
// headset's voice, microphone and equaliser: each command forwards to the
// current page of its kind and does nothing on any other.
#include "panels/MsgWnd.h"
#include "shell/MainWnd.h"
#include "shell/MainWndPanels.h"

using namespace qova::shell;

namespace {

constexpr const wchar_t* kShootFilter = L"Shoot Files(*.shoot)\0*.shoot;\0";

template <class Op>
void OnShootPanel(CMainWnd& wnd, Op op) {
  if (CShootControlUI* shoot = ShootPanelOf(wnd.GetCurrentDevice())) op(*shoot);
}

template <class Op>
void OnHeadset(CMainWnd& wnd, Op op) {
  if (CZarvikHS6533Device* headset = AsHeadset(wnd.GetCurrentDevice())) op(*headset);
}

}  // namespace

void CMainWnd::ShowMouseOptionPage(int n) {
  if (auto* mouse = AsMouse(GetCurrentDevice())) mouse->ShowOptionPage(n);
}

void CMainWnd::OnShootGunSelect(int n) {
  OnShootPanel(*this, [n](CShootControlUI& s) {
    s.SelectGun(n);
    s.ShowCurrentBullet();
  });
}
void CMainWnd::OnShootBulletSelect(int n) { OnShootPanel(*this, [n](CShootControlUI& s) { s.SelectBullet(n); }); }
void CMainWnd::StepShootBullet(int next) {
  OnShootPanel(*this, [next](CShootControlUI& s) { next ? s.SelectNextBullet() : s.SelectPrevBullet(); });
}
void CMainWnd::SaveShootBullet() { OnShootPanel(*this, [](CShootControlUI& s) { s.SaveCurrentBullet(); }); }
void CMainWnd::OnBulletXCheck() { OnShootPanel(*this, [](CShootControlUI& s) { s.UpdateXCheckText(); }); }
void CMainWnd::OnBulletYCheck() { OnShootPanel(*this, [](CShootControlUI& s) { s.UpdateYCheckText(); }); }
void CMainWnd::ResetShootGun() { OnShootPanel(*this, [](CShootControlUI& s) { s.ResetCurrentGun(); }); }

void CMainWnd::WriteShootDataCommand() {
  if (auto* mouse = AsMouse(GetCurrentDevice())) mouse->WriteShootData();
}

void CMainWnd::ImportShootFileCommand() {
  CShootControlUI* shoot = ShootPanelOf(GetCurrentDevice());
  if (!shoot) return;
  CDuiString path;
  if (ShowOpenFileDialog(kShootFilter, m_hWnd, path) && !path.IsEmpty()) shoot->ImportShootFile(path);
}

void CMainWnd::ExportShootFileCommand() {
  CShootControlUI* shoot = ShootPanelOf(GetCurrentDevice());
  if (!shoot) return;
  CDuiString path;
  if (ShowSaveFileDialog(kShootFilter, m_hWnd, path) && !path.IsEmpty()) shoot->ExportShootFile(path);
}

void CMainWnd::OnMagicEnable() { OnHeadset(*this, [](CZarvikHS6533Device& h) { h.SetMagicVoice(); }); }
void CMainWnd::OnMagicSelect(int n) { OnHeadset(*this, [n](CZarvikHS6533Device& h) { h.SetMagicVoiceSelection(n); }); }
void CMainWnd::OnHeadsetMuteOption() { OnHeadset(*this, [](CZarvikHS6533Device& h) { h.ToggleMicIn(); }); }
void CMainWnd::OnHeadsetVolumeSlider() { OnHeadset(*this, [](CZarvikHS6533Device& h) { h.ApplyMicInLevel(); }); }
void CMainWnd::OnMicMuteOption() { OnHeadset(*this, [](CZarvikHS6533Device& h) { h.ToggleMicMonitor(); }); }
void CMainWnd::OnMicVolumeSlider() { OnHeadset(*this, [](CZarvikHS6533Device& h) { h.ApplyMicMonitorLevel(); }); }
void CMainWnd::OnEqBandSlider(int n) { OnHeadset(*this, [n](CZarvikHS6533Device& h) { h.SetEqBand(n); }); }
void CMainWnd::OnEqModeSelect(int n) { OnHeadset(*this, [n](CZarvikHS6533Device& h) { h.ApplyEqMode(n); }); }
void CMainWnd::OnCustomEqSelect() { OnHeadset(*this, [](CZarvikHS6533Device& h) { h.ApplyCustomEq(); }); }
void CMainWnd::DeleteCustomEqCommand() { OnHeadset(*this, [](CZarvikHS6533Device& h) { h.DeleteCustomEq(); }); }

void CMainWnd::SaveCustomEqCommand() {
  OnHeadset(*this, [this](CZarvikHS6533Device& h) {
    if (h.SaveCustomEq() == 0) ShowMessageBox(nullptr, L"", L"message_text_5", m_nDpi, true, 0);
  });
}
