// The router's rows for the keyboard page's system settings. The polling
// rate's family row is shared with the mouse page (MouseSettingsRoutes.cpp).
#include "shell/KeyboardSettingsHandlers.h"
#include "shell/MainWnd.h"
#include "shell/MainWndRouter.h"

KeyboardSettingsHandlers KeyboardSettingsOf(CMainWnd& wnd) {
  return KeyboardSettingsHandlers([&wnd] { return wnd.GetCurrentDevice(); }, wnd.ScreenWidth(), wnd.ScreenHeight(),
                                  [&wnd](bool on) { wnd.SetAutoStart(on); });
}

namespace qova::shell {
namespace {

const RouteRow kKeyboardSettingsRoutes[] = {
    {L"selectchanged", kFamilyChain, L"repeat_delay_check_", 0,
     [](CMainWnd& w, RouteArgs& a) { KeyboardSettingsOf(w).RepeatDelay(a.number); }},
    {L"selectchanged", kNameChain, L"Quick_Start", 0, [](CMainWnd& w, RouteArgs&) { KeyboardSettingsOf(w).QuickStart(); }},
    {L"selectchanged", kNameChain, L"winlockflag_option", 0,
     [](CMainWnd& w, RouteArgs&) { KeyboardSettingsOf(w).WinLock(); }},
    {L"selectchanged", kNameChain, L"wflag_option", 0, [](CMainWnd& w, RouteArgs&) { KeyboardSettingsOf(w).WFlag(); }},
    {L"selectchanged", kNameChain, L"6flag_option", 0, [](CMainWnd& w, RouteArgs&) { KeyboardSettingsOf(w).SixKeyFlag(); }},
    {L"valuechanged", kNameChain, L"repeat_rate_slider", 0,
     [](CMainWnd& w, RouteArgs&) { KeyboardSettingsOf(w).RepeatRate(); }},
    {L"killfocus", kNameChain, L"frame_interval_time_edit", 0,
     [](CMainWnd& w, RouteArgs&) { KeyboardSettingsOf(w).FrameInterval(); }},
    {L"killfocus", kNameChain, L"key_shake_edit", 0, [](CMainWnd& w, RouteArgs&) { KeyboardSettingsOf(w).KeyShake(); }},
    {L"click", kNameChain, L"reset_repeat_btn", 0, [](CMainWnd& w, RouteArgs&) { KeyboardSettingsOf(w).ClearRepeatTest(); }},
};

}  // namespace

RouteTable KeyboardSettingsRoutes() { return RouteTable(kKeyboardSettingsRoutes); }

}  // namespace qova::shell
