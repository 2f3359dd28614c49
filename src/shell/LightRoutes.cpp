// The router's rows for the lighting panel of a device page: effect,
// brightness, speed, direction, colours, the keyboard's custom group, area
// mode and key fill, and the same effect on every device.
#include "shell/MainWnd.h"
#include "shell/MainWndRouter.h"

namespace qova::shell {
namespace {

const RouteRow kLightRoutes[] = {
    {L"itemselect", kNameChain, L"light_combo_modeSelect", 0, [](CMainWnd& w, RouteArgs&) { w.OnLightModeSelect(); }},
    {L"itemselect", kNameChain, L"light_combo_custommodeSelect", 0,
     [](CMainWnd& w, RouteArgs&) { w.OnCustomLightModeSelect(); }},
    {L"itemselect", kNameChain, L"light_combo_ZZCCmodeSelect", 0,
     [](CMainWnd& w, RouteArgs&) { w.OnAreaLightModeSelect(); }},
    {L"valuechanged", kNameChain, L"deng_light_slider", 0,
     [](CMainWnd& w, RouteArgs&) { w.OnLightBrightnessChanged(); }},
    {L"valuechanged", kNameChain, L"deng_speed_slider", 0, [](CMainWnd& w, RouteArgs&) { w.OnLightSpeedChanged(); }},
    {L"selectchanged", kNameChain2, L"deng_FXL_check", 0, [](CMainWnd& w, RouteArgs&) { w.OnLightDirectionCheck(1); }},
    {L"selectchanged", kNameChain2, L"deng_FXR_check", 0, [](CMainWnd& w, RouteArgs&) { w.OnLightDirectionCheck(0); }},
    {L"selectchanged", kNameChain2, L"deng_7color_check", 0, [](CMainWnd& w, RouteArgs&) { w.OnSevenColorCheck(); }},
    {L"colorchanged", kNameChain, L"deng_Color_Pallet", 0, [](CMainWnd& w, RouteArgs&) { w.OnLightPaletteChanged(); }},
    {L"click", kFamilyChain, L"color_option_", 0, [](CMainWnd& w, RouteArgs& a) { w.OnPresetColorClick(a.number); }},
    {L"killfocus", kNameChain, L"deng_edit_R", 0, [](CMainWnd& w, RouteArgs&) { w.OnLightRedEdit(); }},
    {L"killfocus", kNameChain, L"deng_edit_G", 0, [](CMainWnd& w, RouteArgs&) { w.OnLightGreenEdit(); }},
    {L"killfocus", kNameChain, L"deng_edit_B", 0, [](CMainWnd& w, RouteArgs&) { w.OnLightBlueEdit(); }},
    {L"click", kNameChain, L"custom_bright_color_btn", 0, [](CMainWnd& w, RouteArgs&) { w.FillCustomKeyColors(1); }},
    {L"click", kNameChain, L"custom_off_color_btn", 0, [](CMainWnd& w, RouteArgs&) { w.FillCustomKeyColors(0); }},
    {L"click", kNameChain, L"deng_same_mode", 0, [](CMainWnd& w, RouteArgs&) { w.ApplySameLightMode(); }},
    // The music mode's colours (stored, not written) and the music window.
    {L"itemselect", kNameChain, L"light_combo_audiomodeSelect", 0, [](CMainWnd& w, RouteArgs&) { w.RefreshAudioLight(); }},
    {L"selectchanged", kNameChain2, L"deng_7audiocolor_check", 0,
     [](CMainWnd& w, RouteArgs&) { w.RefreshAudioLight(); }},
    {L"selectchanged", kNameChain2, L"audio_BkColor_check", 0,
     [](CMainWnd& w, RouteArgs&) { w.OnAudioColorTypeCheck(); }},
    {L"selectchanged", kNameChain2, L"audio_FgColor_check", 0,
     [](CMainWnd& w, RouteArgs&) { w.OnAudioColorTypeCheck(); }},
    {L"colorchanged", kNameChain, L"deng_audioColor_Pallet", 0,
     [](CMainWnd& w, RouteArgs&) { w.OnAudioPaletteChanged(); }},
    {L"click", kFamilyChain, L"audiocolor_option_", 0,
     [](CMainWnd& w, RouteArgs& a) { w.OnAudioPresetColorClick(a.number); }},
    {L"killfocus", kNameChain, L"deng_audioedit_R", 0, [](CMainWnd& w, RouteArgs&) { w.OnAudioRgbEdit(0); }},
    {L"killfocus", kNameChain, L"deng_audioedit_G", 0, [](CMainWnd& w, RouteArgs&) { w.OnAudioRgbEdit(1); }},
    {L"killfocus", kNameChain, L"deng_audioedit_B", 0, [](CMainWnd& w, RouteArgs&) { w.OnAudioRgbEdit(2); }},
    {L"click", kNameChain, L"Close_bkColor_btn", 0, [](CMainWnd& w, RouteArgs&) { w.ClearAudioBackground(); }},
    {L"click", kNameChain, L"music_setting_btn", 0, [](CMainWnd& w, RouteArgs&) { w.OpenMusicWnd(); }},
};

}  // namespace

RouteTable LightRoutes() { return RouteTable(kLightRoutes); }

}  // namespace qova::shell
