#pragma once
// Names the keyboard page gives its fixed Fn-layer keys, in the order of
// FnKeyTable (language keys).
namespace qova::keyboard {

inline constexpr int kFnKeyNameCount = 34;
inline constexpr const wchar_t* FnKeyNameIds[kFnKeyNameCount] = {
    L"reset_key",
    L"com_key_nothing",
    L"com_key_nothing",
    L"com_key_nothing",
    L"com_key_nothing",
    L"com_key_nothing",
    L"com_key_nothing",
    L"media_prev",
    L"media_play",
    L"media_next",
    L"media_mute",
    L"media_vol_sub",
    L"media_vol_add",
    L"bluetooth_mode1_key",
    L"bluetooth_mode2_key",
    L"bluetooth_mode3_key",
    L"24g_switch_key",
    L"SWITCH_USB",
    L"keyboard_key_Scroll Lock",
    L"keyboard_key_Pause",
    L"windows_lock_key",
    L"light_off_text",
    L"light_FX_key",
    L"light_color_loop_key",
    L"light_brightness_add_key",
    L"light_brightness_sub_key",
    L"light_speed_sub_key",
    L"light_speed_add_key",
    L"light_loop_key",
    L"screen_off_text",
    L"low_delayed_text",
    L"light_mode_custom_text",
    L"power_viewing_key",
    L"N_Key",
};

}  // namespace qova::keyboard
