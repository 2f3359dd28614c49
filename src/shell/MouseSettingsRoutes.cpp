// The router's rows for the mouse page's DPI and system settings: each
// notification reaches MouseSettingsHandlers, made for the main window's
// current page, screen size and colour-dialog handle.
#include "shell/KeyboardSettingsHandlers.h"
#include "shell/MainWnd.h"
#include "shell/MainWndRouter.h"
#include "shell/MouseSettingsHandlers.h"

namespace qova::shell {
namespace {

MouseSettingsHandlers HandlersOf(CMainWnd& wnd) {
  return MouseSettingsHandlers([&wnd] { return wnd.GetCurrentDevice(); }, wnd.GetHWND(), wnd.ScreenWidth(),
                               wnd.ScreenHeight(), &wnd.m_hColorWnd);
}

const RouteRow kMouseSettingsRoutes[] = {
    {L"selectchanged", kFamilyChain, L"DPI_enable_check_", 0,
     [](CMainWnd& w, RouteArgs& a) { HandlersOf(w).StageEnable(a.number); }},
    {L"selectchanged", kFamilyChain, L"DPI_select_check_", 0,
     [](CMainWnd& w, RouteArgs& a) { HandlersOf(w).CurrentStage(a.number); }},
    // One row for both kinds: the mouse's handler declines another page.
    {L"selectchanged", kFamilyChain, L"polling_rate_option_", 0,
     [](CMainWnd& w, RouteArgs& a) {
       if (!HandlersOf(w).PollingRate(a.number)) KeyboardSettingsOf(w).PollingRate(a.number);
     }},
    {L"selectchanged", kNameChain, L"pointer_precision_check", 0,
     [](CMainWnd& w, RouteArgs&) { HandlersOf(w).PointerPrecision(); }},
    {L"selectchanged", kNameChain, L"scrolls_page_check", 0, [](CMainWnd& w, RouteArgs&) { HandlersOf(w).ScrollPage(); }},
    {L"valuechanged", kFamilyChain, L"DPI_slider_", 0,
     [](CMainWnd& w, RouteArgs& a) { HandlersOf(w).DpiSliderReleased(a.number); }},
    {L"valuechanged", kNameChain, L"pointer_speed_slider", 0,
     [](CMainWnd& w, RouteArgs&) { HandlersOf(w).PointerSpeed(); }},
    {L"valuechanged", kNameChain, L"scroll_speed_slider", 0, [](CMainWnd& w, RouteArgs&) { HandlersOf(w).ScrollSpeed(); }},
    {L"valuechanged", kNameChain, L"double_click_slider", 0,
     [](CMainWnd& w, RouteArgs&) { HandlersOf(w).DoubleClickSpeed(); }},
    {L"movevaluechanged", kFamilyChain, L"DPI_slider_", 0,
     [](CMainWnd& w, RouteArgs& a) { HandlersOf(w).DpiSliderDragged(a.number); }},
    {L"movevaluechanged", kFamilyChain, L"velmo_DPI_slider_", 0,
     [](CMainWnd&, RouteArgs& a) { MouseSettingsHandlers::StandaloneSliderDragged(a.sender, a.number); }},
    {L"killfocus", kFamilyChain, L"DPI_edit_", 0, [](CMainWnd& w, RouteArgs& a) { HandlersOf(w).DpiEdit(a.number); }},
    {L"killfocus", kFamilyChain, L"velmo_DPI_edit_", 0,
     [](CMainWnd&, RouteArgs& a) { MouseSettingsHandlers::StandaloneEdit(a.sender, a.number); }},
    {L"click", kFamilyChain, L"DPI_color_option_", 0,
     [](CMainWnd& w, RouteArgs& a) { HandlersOf(w).OnDpiColorOption(a.number); }},
};

}  // namespace

RouteTable MouseSettingsRoutes() { return RouteTable(kMouseSettingsRoutes); }

}  // namespace qova::shell
