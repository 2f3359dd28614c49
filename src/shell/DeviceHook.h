#pragma once
// CDeviceHook: the main window's input hook. It installs the desktop's hook
// source on demand and turns each event into the hook message of its mode,
// sent to the target window on the UI thread while the event's record
// lives on the stack. A hook message's handler takes the record only
// through KeyRecordOf / MouseRecordOf, which answer it only for the event
// being delivered now: a hook message from anywhere else (posted, or from
// another program) carries nothing the handler would read.
//
// Keys: the keyboard hook (all modes of the table); while it is installed
// the keyboard is held from every other program. Mouse buttons: the hook
// library's part, reported in the recording modes 4, 8, 16 and 32.
#include <memory>

#include "panels/MacroRecord.h"
#include "platform/hook/HookSource.h"
#include "platform/msg/WinMsg.h"

class CDeviceHook {
 public:
  // The modes of the table.
  static constexpr int kModeSingleKey = 1;
  static constexpr int kModeHitKey = 2;

  CDeviceHook() = default;
  virtual ~CDeviceHook();
  CDeviceHook(const CDeviceHook&) = delete;
  CDeviceHook& operator=(const CDeviceHook&) = delete;

  // 1 installed; 0 when the keyboard hook was asked for and could not be
  // installed (the old hook is gone then, and the old mode and window stay).
  int InstallKeyHook(int value, int mode, HWND window, bool useKeyboardHook, bool useHookLibrary);
  // 1 when a hook was removed, 0 when none was installed.
  int UnInstallKeyHook();

  int GetMode() const { return m_nMode; }
  HWND GetTargetWindow() const { return m_hTarget; }
  int GetValue() const { return m_nValue; }
  bool IsInstalled() const { return m_source && m_source->IsInstalled(); }
  bool HoldsKeyboard() const { return m_source && m_source->HoldsKeyboard(); }

  // The messages a mode sends for a key and for a mouse button (0: none).
  static UINT KeyMessageOfMode(int mode);
  static UINT MouseMessageOfMode(int mode);

  // The record of the event being delivered, when lParam is the one its
  // message was sent with; else null.
  static const MacroKeyHookRecord* KeyRecordOf(LPARAM lParam);
  static const MacroMouseHookRecord* MouseRecordOf(LPARAM lParam);

 private:
  void OnKey(const qova::hook::HookKeyEvent& event);
  void OnMouse(const qova::hook::HookMouseEvent& event);

  std::unique_ptr<qova::hook::HookSource> m_source;
  int m_nMode = 0;
  HWND m_hTarget = nullptr;
  int m_nValue = 0;
};
