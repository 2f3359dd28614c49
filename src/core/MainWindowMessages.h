#pragma once
// The window messages and timers of the main window, in one place: who
// sends each and what its parameters carry. Pages and panels send some of
// these to the main window (MainWindowHandle), so the catalogue sits below
// them all. The device-bar entry's WM_DEVICE_ENTRY_VISIBLE (0xD03) is
// declared with the entry.
//
// Registered messages: an id per name, the same in every module (inline
// variables, registered at static initialisation).
#include "platform/msg/RegisteredMessage.h"
#include "platform/msg/WinMsg.h"

// --- Hook messages (the input hook and its library; parameters are the
// hooked window message and a pointer to the hook's record, so they never
// come from another process) ---
inline const UINT WM_HOOK_KEY_SINGLEKEY_MSG = RegisterWindowMessageW(L"WM_HOOK_KEY_SINGLEKEY_MSG");
inline const UINT WM_HOOK_KEY_HITKEY_MSG = RegisterWindowMessageW(L"WM_HOOK_KEY_HITKEY_MSG");
inline const UINT WM_HOOK_KEY_KBMACRO_MSG = RegisterWindowMessageW(L"WM_HOOK_KEY_KBMACRO_MSG");
inline const UINT WM_HOOK_KEY_MSMACRO_MSG = RegisterWindowMessageW(L"WM_HOOK_KEY_MSMACRO_MSG");
inline const UINT WM_HOOK_KEY_KBMACROSINGLE_MSG = RegisterWindowMessageW(L"WM_HOOK_KEY_KBMACROSINGLE_MSG");
inline const UINT WM_HOOK_KEY_KBMACROPREVIOUS_MSG = RegisterWindowMessageW(L"WM_HOOK_KEY_KBMACROPREVIOUS_MSG");
inline const UINT WM_HOOK_KEY_KBMACROLATER_MSG = RegisterWindowMessageW(L"WM_HOOK_KEY_KBMACROLATER_MSG");
inline const UINT WM_HOOK_MOU_SINGLEKEY_MSG = RegisterWindowMessageW(L"WM_HOOK_MOU_SINGLEKEY_MSG");
inline const UINT WM_HOOK_MOU_HITKEY_MSG = RegisterWindowMessageW(L"WM_HOOK_MOU_HITKEY_MSG");
inline const UINT WM_HOOK_MOU_KBMACRO_MSG = RegisterWindowMessageW(L"WM_HOOK_MOU_KBMACRO_MSG");
inline const UINT WM_HOOK_MOU_MSMACRO_MSG = RegisterWindowMessageW(L"WM_HOOK_MOU_MSMACRO_MSG");
inline const UINT WM_HOOK_KEY_MSMACROSINGLE_MSG = RegisterWindowMessageW(L"WM_HOOK_KEY_MSMACROSINGLE_MSG");
inline const UINT WM_HOOK_KEY_MSMACROPREVIOUS_MSG = RegisterWindowMessageW(L"WM_HOOK_KEY_MSMACROPREVIOUS_MSG");
inline const UINT WM_HOOK_KEY_MSMACROLATER_MSG = RegisterWindowMessageW(L"WM_HOOK_KEY_MSMACROLATER_MSG");
inline const UINT UWM_MOUSERBUTTONDOWN_USER_MSG = RegisterWindowMessageW(L"UWM_MOUSERBUTTONDOWN_USER_MSG");
inline const UINT UWM_MOUSELBUTTONUP_USER_MSG = RegisterWindowMessageW(L"UWM_MOUSELBUTTONUP_USER_MSG");
inline const UINT UWM_MOUSELBUTTONDOWN_USER_MSG = RegisterWindowMessageW(L"UWM_MOUSELBUTTONDOWN_USER_MSG");
inline const UINT UWM_MOUSERBUTTONUP_USER_MSG = RegisterWindowMessageW(L"UWM_MOUSERBUTTONUP_USER_MSG");
// The hook library's list names the right-button-down message twice.
inline const UINT UWM_MOUSERBUTTONDOWN_USER_MSG2 = RegisterWindowMessageW(L"UWM_MOUSERBUTTONDOWN_USER_MSG");
inline const UINT UWM_MOUSEMOVE_USER_MSG = RegisterWindowMessageW(L"UWM_MOUSEMOVE_USER_MSG");

// --- Game integration: wParam 0, 1 or 2, lParam a light mode ---
inline const UINT WM_GAME_START = RegisterWindowMessageW(L"Game_Start");
inline const UINT WM_GAME_END = RegisterWindowMessageW(L"Game_End");
inline const UINT WM_GAME_KILL = RegisterWindowMessageW(L"Game_Kill");
inline const UINT WM_GAME_DEATH = RegisterWindowMessageW(L"Game_Death");

// The names of the twenty hook messages, in the list's order (the
// right-button-down name twice).
inline constexpr const wchar_t* kHookMessageNames[] = {
    L"WM_HOOK_KEY_SINGLEKEY_MSG",       L"WM_HOOK_KEY_HITKEY_MSG",
    L"WM_HOOK_KEY_KBMACRO_MSG",         L"WM_HOOK_KEY_MSMACRO_MSG",
    L"WM_HOOK_KEY_KBMACROSINGLE_MSG",   L"WM_HOOK_KEY_KBMACROPREVIOUS_MSG",
    L"WM_HOOK_KEY_KBMACROLATER_MSG",    L"WM_HOOK_MOU_SINGLEKEY_MSG",
    L"WM_HOOK_MOU_HITKEY_MSG",          L"WM_HOOK_MOU_KBMACRO_MSG",
    L"WM_HOOK_MOU_MSMACRO_MSG",         L"WM_HOOK_KEY_MSMACROSINGLE_MSG",
    L"WM_HOOK_KEY_MSMACROPREVIOUS_MSG", L"WM_HOOK_KEY_MSMACROLATER_MSG",
    L"UWM_MOUSERBUTTONDOWN_USER_MSG",   L"UWM_MOUSELBUTTONUP_USER_MSG",
    L"UWM_MOUSELBUTTONDOWN_USER_MSG",   L"UWM_MOUSERBUTTONUP_USER_MSG",
    L"UWM_MOUSERBUTTONDOWN_USER_MSG",   L"UWM_MOUSEMOVE_USER_MSG",
};

// --- Start-up's messages ---
// The instance name: the registered message a second instance broadcasts
// (wParam 0, lParam 1) and the discovery thread posts after its first pass
// (0, 0); also the single-instance lock's name and the main window's title.
inline constexpr const wchar_t* kInstanceName = L"QOVA T318 Pro Device";
inline const UINT WM_ACTIVATE_INSTANCE = RegisterWindowMessageW(kInstanceName);
// An outside updater's progress: wParam a code 1-4, lParam its value.
inline const UINT WM_UPDATE_PROGRESS = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBF15}");
// Broadcast by this program: wParam 1, lParam 1 it drives the lighting, 0 it lets go.
inline const UINT WM_LIGHT_CONTROL_STATE = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBF16}");
// From an outside program: wParam 1, lParam 1 take, 0 release the lighting.
inline const UINT WM_LIGHT_CONTROL_REQUEST = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBF17}");
// The service tool asks for the device table.
inline const UINT WM_WORKTOOL_REQUEST = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBF18}");
// To the audio capture window: wParam 2, 4, 5 (lParam 0); 6, 7, 8 a colour
// component 0-255. The group ends in E19, unlike the others.
inline const UINT WM_AUDIORECORD_COMMAND = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBE19}");

// --- Numbered messages of the main window ---
inline constexpr UINT WM_SCREEN_PAINT_FRAME = 1011;      // wParam set (!= 0) / clear; lParam row << 16 | column
inline constexpr UINT WM_SCREEN_STROKE_BEGIN = 1012;     // from the screen editor
inline constexpr UINT WM_SCREEN_STROKE_END = 1013;
// 1025: the tray icon's WM_TRAY_ICON (platform/dui/tray/UITrayIcon.h).
inline constexpr UINT WM_HOOK_CONTROL = 1054;            // wParam 1 install, 0 remove the hook
inline constexpr UINT WM_MENU_CLICK = 1145;              // the toolkit's menu windows (WM_MENUCLICK)
inline constexpr UINT WM_DPI_NOTE = 1224;                // only logged
inline constexpr UINT WM_SHOW_SETTING_PROGRESS = 3072;
inline constexpr UINT WM_LANGUAGE_CHANGED = 3089;        // wParam the language index
inline constexpr UINT WM_DEVICE_ARRIVED = 3090;          // wParam the slot (sent by the discovery thread)
inline constexpr UINT WM_DEVICE_REMOVED = 3091;
inline constexpr UINT WM_UPDATE_ROW_DONE = 3092;
inline constexpr UINT WM_OPEN_SETTINGS = 3093;
inline constexpr UINT WM_UPDATE_CHECKED = 3094;
inline constexpr UINT WM_DEVICE_PROFILE_CHANGED = 3328;  // wParam the profile index (not handled)
inline constexpr UINT WM_DEVICE_STATUS = 3329;           // wParam a status byte (not handled)
inline constexpr UINT WM_DEVICE_LINK_STATE = 3330;       // wParam the link byte, 0xA8 linked
inline constexpr UINT WM_SCREEN_PREVIEW_OPEN = 3332;
inline constexpr UINT WM_SCREEN_UPLOAD_TIME = 3333;
inline constexpr UINT WM_SCREEN_UPLOAD_START = 3334;

// The numbered messages that no part of this program sends: the only ones
// another process may send the main window.
inline constexpr UINT kOutsideNumberedMessages[] = {
    WM_SCREEN_PAINT_FRAME, WM_DPI_NOTE, WM_SHOW_SETTING_PROGRESS,
    WM_OPEN_SETTINGS, WM_SCREEN_PREVIEW_OPEN, WM_SCREEN_UPLOAD_TIME,
};

// The link byte of a linked keyboard.
inline constexpr int kDeviceLinkedByte = 0xA8;

// --- WM_COPYDATA kinds ---
inline constexpr ULONG_PTR COPYDATA_AUDIO_SPECTRUM = 1;  // 500 int32 from the audio capture window
inline constexpr ULONG_PTR COPYDATA_AUDIO_LEVELS = 2;    // 6 int32
inline constexpr ULONG_PTR COPYDATA_WORKTOOL_TABLE = 5;  // to the service tool
inline constexpr ULONG_PTR COPYDATA_AUDIO_COLOR = 10;    // to the audio capture window

// --- Main-window timers: each fires once per arming ---
inline constexpr UINT_PTR TIMER_UPLOAD_PROGRESS = 1008;     // 10 ms
inline constexpr UINT_PTR TIMER_UPLOAD_DONE = 1009;         // 10 ms
inline constexpr UINT_PTR TIMER_INITIAL_LAYOUT = 1011;      // 100 ms
inline constexpr UINT_PTR TIMER_TRAY_MENU = 1032;           // 10 ms
inline constexpr UINT_PTR TIMER_PROFILE_SWITCH = 1055;      // 400 ms
inline constexpr UINT_PTR TIMER_GAME_LIGHT_RESTORE = 1066;  // 5000 ms
