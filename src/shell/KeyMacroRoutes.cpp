// The router's rows for the key and macro panels, the profile bar, the
// mouse page's shooting-assist editor and option tabs, and the headset.
#include "core/MainWindowMessages.h"
#include "platform/msg/MessageQueue.h"
#include "shell/MainWnd.h"
#include "shell/MainWndRouter.h"

namespace qova::shell {
namespace {

#define ROW(event, chain, name, call) {L"" event, chain, L"" name, 0, [](CMainWnd& w, RouteArgs&) { w.call; }}
#define EXACT(event, chain, name, call) \
  {L"" event, chain, L"" name, kRouteExact, [](CMainWnd& w, RouteArgs&) { w.call; }}
#define FAMILY(event, name, method) \
  {L"" event, kFamilyChain, L"" name, 0, [](CMainWnd& w, RouteArgs& a) { w.method(a.number); }}

const RouteRow kKeyMacroRoutes[] = {
    // Profiles.
    ROW("click", kNameChain, "default_btn", OnRestoreDefaultProfile()),
    ROW("click", kNameChain, "device_add_btn", OnAddProfile()),
    ROW("click", kNameChain, "device_sub_btn", OnDeleteProfile()),
    ROW("click", kNameChain, "device_export_btn", OnExportProfile()),
    ROW("click", kNameChain, "device_import_btn", OnImportProfile()),
    ROW("click", kNameChain, "device_copy_btn", OnCopyProfile()),
    ROW("click", kNameChain, "device_reset_btn", OnResetProfile()),
    ROW("click", kNameChain, "device_profile_edit_save_btn", OnRenameProfile()),
    // A quick series of picks switches once, to the last one.
    {L"itemselect", kNameChain, L"device_profile_combo", 0,
     [](CMainWnd& w, RouteArgs&) { ::SetTimer(w.GetHWND(), TIMER_PROFILE_SWITCH, 400, nullptr); }},
    EXACT("click", kNameChain, "profile_fun_spread_btn", ToggleProfileMenu()),

    // The key panel.
    ROW("click", kNameChain, "key_butt_keysave", ApplyKeyAssignment()),
    ROW("click", kNameChain, "key_butt_keydefalut", ShowDefaultKeyAssignment()),
    ROW("click", kNameChain, "key_butt_keycancel", CancelKeyAssignment()),
    ROW("click", kNameChain, "key_butt_prosave", WriteKeysAndMacros()),
    FAMILY("selectchanged", "key_ComBox_check_", OnComboCheckSelect),
    ROW("selectchanged", kNameChain2, "keyset_fn", ToggleFnLayer()),
    ROW("valuechanged", kNameChain, "key_shake_slider", OnKeyShakeSlider()),
    ROW("itemselect", kNameChain, "keyset_function_combo", OnKeyFunctionSelect()),
    ROW("itemselect", kNameChain, "keyset_macro_over_combo", OnMacroRunModeSelect()),
    // Every change of the panel's choices is applied at once.
    ROW("itemselect", kNameChain2, "keyset_function_combo", ApplyKeyAssignment()),
    ROW("itemselect", kNameChain2, "keyset_mousekey_combo", ApplyKeyAssignment()),
    ROW("itemselect", kNameChain2, "keyset_mouseswing_combo", ApplyKeyAssignment()),
    ROW("itemselect", kNameChain2, "keyset_mousewheel_combo", ApplyKeyAssignment()),
    ROW("itemselect", kNameChain2, "keyset_mousedpi_combo", ApplyKeyAssignment()),
    ROW("itemselect", kNameChain2, "keyset_media_combo", ApplyKeyAssignment()),
    ROW("itemselect", kNameChain2, "keyset_system_combo", ApplyKeyAssignment()),
    ROW("itemselect", kNameChain2, "keyset_macro_combo", ApplyKeyAssignment()),
    ROW("itemselect", kNameChain2, "keyset_macro_over_combo", ApplyKeyAssignment()),
    ROW("itemselect", kNameChain2, "keyset_gunkey_combo", ApplyKeyAssignment()),
    ROW("itemselect", kNameChain2, "keyset_combokey_combo", ApplyKeyAssignment()),
    ROW("killfocus", kNameChain2, "keyset_mouseswing_num_edit", ApplyKeyAssignment()),
    ROW("killfocus", kNameChain2, "keyset_mouseswing_delay_edit", ApplyKeyAssignment()),
    ROW("killfocus", kNameChain2, "keyset_mouseswing_speed_edit", ApplyKeyAssignment()),
    ROW("killfocus", kNameChain2, "keyset_mousewheel_num_edit", ApplyKeyAssignment()),
    ROW("killfocus", kNameChain2, "keyset_mousewheel_delay_edit", ApplyKeyAssignment()),
    ROW("killfocus", kNameChain2, "keyset_mousewheel_speed_edit", ApplyKeyAssignment()),
    ROW("killfocus", kNameChain2, "keyset_mousefire_interval_edit", ApplyKeyAssignment()),
    ROW("killfocus", kNameChain2, "keyset_mousefire_num_edit", ApplyKeyAssignment()),
    ROW("killfocus", kNameChain2, "keyset_macro_cycle_edit", ApplyKeyAssignment()),

    // The macro panel.
    ROW("click", kNameChain, "macro_btn_starredio", OnStartMacroRecord()),
    ROW("click", kNameChain, "macro_btn_stopredio", StopMacroRecord()),
    ROW("click", kNameChain, "macro_btn_name_add", AddMacroCommand()),
    ROW("click", kNameChain, "macro_btn_name_sub", DeleteMacroCommand()),
    ROW("click", kNameChain, "macro_btn_name_edit", RenameMacroCommand()),
    ROW("click", kNameChain, "macro_btn_save", SaveMacroCommand()),
    ROW("click", kNameChain, "macro_btn_cancel", CancelMacroCommand()),
    ROW("click", kNameChain, "macro_btn_export", ExportMacroCommand()),
    ROW("click", kNameChain, "macro_btn_import", ImportMacroCommand()),
    ROW("click", kNameChain, "macro_btn_up", MoveMacroActionUp()),
    ROW("click", kNameChain, "macro_btn_down", MoveMacroActionDown()),
    ROW("click", kNameChain, "macro_btn_uptop", MoveMacroActionToTop()),
    ROW("click", kNameChain, "macro_btn_downbottom", MoveMacroActionToBottom()),
    ROW("click", kNameChain, "macro_btn_delete", DeleteMacroAction()),
    ROW("click", kNameChain, "macro_btn_deleteall", DeleteAllMacroActions()),
    EXACT("click", kNameChain, "macro_inset_moveleftkey_btn", InsertMacroMoveX(true); w.SaveMacroCommand()),
    EXACT("click", kNameChain, "macro_inset_moverightkey_btn", InsertMacroMoveX(false); w.SaveMacroCommand()),
    EXACT("click", kNameChain, "macro_inset_moveupkey_btn", InsertMacroMoveY(true); w.SaveMacroCommand()),
    EXACT("click", kNameChain, "macro_inset_movedownkey_btn", InsertMacroMoveY(false); w.SaveMacroCommand()),
    ROW("itemselect", kNameChain, "macro_name_list", OnMacroListSelect()),
    ROW("killfocus", kNameChain, "macro_delay", SaveMacroCommand()),

    // The mouse page's option tabs and shooting assist.
    FAMILY("selectchanged", "mouse_device_seting_option_", ShowMouseOptionPage),
    FAMILY("selectchanged", "shoot_gun_op_", OnShootGunSelect),
    FAMILY("selectchanged", "bullet_op_", OnShootBulletSelect),
    ROW("selectchanged", kNameChain2, "bullet_x_check", OnBulletXCheck()),
    ROW("selectchanged", kNameChain2, "bullet_y_check", OnBulletYCheck()),
    ROW("click", kNameChain, "shootdate_save_btn", WriteShootDataCommand()),
    ROW("click", kNameChain, "shootdate_reset_btn", ResetShootGun()),
    ROW("click", kNameChain, "shootdate_import_btn", ImportShootFileCommand()),
    ROW("click", kNameChain, "shootdate_export_btn", ExportShootFileCommand()),
    ROW("click", kNameChain, "bullet_selected_prev", StepShootBullet(0)),
    ROW("click", kNameChain, "bullet_selected_next", StepShootBullet(1)),
    ROW("killfocus", kNameChain, "bullet_x_eidt", SaveShootBullet()),
    ROW("killfocus", kNameChain, "bullet_y_eidt", SaveShootBullet()),
    ROW("killfocus", kNameChain, "bullet_delay_eidt", SaveShootBullet()),

    // The headset.
    FAMILY("selectchanged", "magic_option_", OnMagicSelect),
    FAMILY("selectchanged", "6533_eq_option_", OnEqModeSelect),
    ROW("selectchanged", kNameChain2, "magic_enable_option", OnMagicEnable()),
    ROW("selectchanged", kNameChain2, "6533_MicIn_option", OnHeadsetMuteOption()),
    ROW("selectchanged", kNameChain2, "6533_MicMoniter_option", OnMicMuteOption()),
    FAMILY("valuechanged", "6533_eq_hz_slider_", OnEqBandSlider),
    ROW("valuechanged", kNameChain, "6533_MicIn_slider", OnHeadsetVolumeSlider()),
    ROW("valuechanged", kNameChain, "6533_MicMoniter_slider", OnMicVolumeSlider()),
    ROW("itemselect", kNameChain, "custom_eq_name_combo", OnCustomEqSelect()),
    ROW("click", kNameChain, "hs_EQ_btn_save", SaveCustomEqCommand()),
    ROW("click", kNameChain, "hs_EQ_btn_delete", DeleteCustomEqCommand()),
};

#undef ROW
#undef EXACT
#undef FAMILY

}  // namespace

RouteTable KeyMacroRoutes() { return RouteTable(kKeyMacroRoutes); }

}  // namespace qova::shell
