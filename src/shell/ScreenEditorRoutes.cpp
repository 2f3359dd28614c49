// The router's rows for the keyboard screen's editor: its function pages,
// uploads, frame buttons, file and colour commands, frame items and combos.
// Each acts on a keyboard page only.
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "shell/MainWnd.h"
#include "shell/MainWndRouter.h"

namespace qova::shell {
namespace {

// The current keyboard page's operation, if the page is a keyboard.
template <void (CZarvikKeyboardDevice::*Op)()>
void OnKeyboard(CMainWnd& w, RouteArgs&) {
  if (CZarvikKeyboardDevice* page = w.CurrentKeyboardPage()) (page->*Op)();
}

const RouteRow kScreenEditorRoutes[] = {
    {L"click", kNameChain, L"frame_option", 0, [](CMainWnd& w, RouteArgs&) { w.SelectScreenFunction(0); }},
    {L"click", kNameChain, L"uploading_option", 0, [](CMainWnd& w, RouteArgs&) { w.SelectScreenFunction(1); }},
    {L"click", kNameChain, L"uploading_frame_btn", 0, [](CMainWnd& w, RouteArgs&) { w.UploadCurrentFrameCommand(); }},
    {L"click", kNameChain, L"uploading_all_frame_btn", 0, [](CMainWnd& w, RouteArgs&) { w.UploadAllFramesCommand(); }},
    {L"click", kNameChain, L"add_frame_btn", 0,
     [](CMainWnd& w, RouteArgs&) {
       if (CZarvikKeyboardDevice* page = w.CurrentKeyboardPage()) page->AddFrame();
     }},
    {L"click", kNameChain, L"import_pictrue_btn", 0, [](CMainWnd& w, RouteArgs&) { w.ImportScreenPicture(); }},
    {L"click", kNameChain, L"import_gif_btn", 0, [](CMainWnd& w, RouteArgs&) { w.ImportScreenVideo(); }},
    {L"click", kNameChain, L"reversal_frame_btn", 0, OnKeyboard<&CZarvikKeyboardDevice::InvertFrame>},
    {L"click", kNameChain, L"reversal_all_frame_btn", 0, OnKeyboard<&CZarvikKeyboardDevice::InvertAllFrames>},
    {L"click", kNameChain, L"delete_frame_btn", 0, [](CMainWnd& w, RouteArgs&) { w.DeleteScreenFrameCommand(); }},
    {L"click", kNameChain, L"delete_all_frame_btn", 0, OnKeyboard<&CZarvikKeyboardDevice::DeleteAllFrames>},
    {L"click", kNameChain, L"clear_frame_btn", 0, OnKeyboard<&CZarvikKeyboardDevice::ClearFrame>},
    {L"click", kNameChain, L"clear_all_frame_btn", 0, OnKeyboard<&CZarvikKeyboardDevice::ClearAllFrames>},
    {L"click", kNameChain, L"save_frame_btn", 0, OnKeyboard<&CZarvikKeyboardDevice::SaveCurrentFrame>},
    {L"click", kNameChain, L"save_all_frame_btn", 0, OnKeyboard<&CZarvikKeyboardDevice::SaveAllFrames>},
    {L"click", kNameChain, L"screen_undo_btn", 0, OnKeyboard<&CZarvikKeyboardDevice::Undo>},
    {L"click", kNameChain, L"save_to_bin", 0,
     [](CMainWnd& w, RouteArgs&) {
       if (CZarvikKeyboardDevice* page = w.CurrentKeyboardPage()) page->ExportHexText();
     }},
    {L"click", kNameChain, L"save_pictrue_btn", 0, [](CMainWnd& w, RouteArgs&) { w.ExportScreenPicture(); }},
    {L"click", kNameChain, L"save_gif_btn", 0, [](CMainWnd& w, RouteArgs&) { w.ExportScreenVideo(); }},
    {L"click", kNameChain, L"Pen_Color_Opation", 0, [](CMainWnd& w, RouteArgs&) { w.ChooseScreenPenColor(); }},
    {L"click", kNameChain, L"Bkground_Color_Opation", 0,
     [](CMainWnd& w, RouteArgs&) { w.ChooseScreenBackgroundColor(); }},
    // The frame items of "screen_view_tab".
    {L"selectchanged", kFamilyChain, L"frame_option_", 0,
     [](CMainWnd& w, RouteArgs& a) {
       if (CZarvikKeyboardDevice* page = w.CurrentKeyboardPage()) page->SelectFrame(a.number);
     }},
    {L"itemselect", kNameChain, L"Screen_tool_combo_Select", 0, OnKeyboard<&CZarvikKeyboardDevice::OnScreenToolSelect>},
    {L"itemselect", kNameChain, L"Pixel_size_combo_Select", 0, OnKeyboard<&CZarvikKeyboardDevice::OnPixelSizeSelect>},
    {L"itemselect", kNameChain, L"screen_mode_combo_Select", 0, OnKeyboard<&CZarvikKeyboardDevice::OnScreenModeSelect>},
};

}  // namespace

RouteTable ScreenEditorRoutes() { return RouteTable(kScreenEditorRoutes); }

}  // namespace qova::shell
