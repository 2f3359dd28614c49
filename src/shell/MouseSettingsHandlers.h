#pragma once
// The main window's handlers for the mouse page's DPI and system settings:
// stage enable, current stage, DPI by slider or edit box, stage colour,
// report rate, pointer, scroll and double-click, and the stand-alone DPI
// editor pair ("velmo_DPI_slider_N" / "velmo_DPI_edit_N") that needs no page.
// Each handler reads the page's controls, stores the value in the page's
// lists, saves the profile and, for DPI and report rate, writes the settings
// block. They act on a mouse page only; UI thread.
#include <functional>
#include <optional>

#include "platform/dui/UIlib.h"
#include "platform/msg/WinMsg.h"

class CZarvikUSBDevice;
class CZarvikMouseDevice;

// The colour dialog as the handlers ask it: the chosen ARGB colour, or none
// when the user cancelled. Until a dialog is plugged in it answers none.
using ColorPickerFn = std::function<std::optional<DWORD>(HWND owner, DWORD argb, bool allow7Color)>;
void SetColorPicker(ColorPickerFn picker);
std::optional<DWORD> PickColor(HWND owner, DWORD argb, bool allow7Color);
// PickColor one dialog at a time: none (nullopt) while *guard is set; else
// *guard holds a handle while the dialog runs and is cleared after.
std::optional<DWORD> PickColorGuarded(HWND owner, HWND* guard, DWORD argb, bool allow7Color);

class MouseSettingsHandlers {
 public:
  // The stand-alone DPI editor's range.
  static constexpr int kStandaloneDpiMin = 200;
  static constexpr int kStandaloneDpiMax = 6500;

  // `currentPage` answers the main window's current device page (or null);
  // `colorDialog` is the main window's colour-dialog handle, non-null while
  // a colour dialog runs.
  MouseSettingsHandlers(std::function<CZarvikUSBDevice*()> currentPage, HWND owner, int screenWidth, int screenHeight,
                        HWND* colorDialog);

  void SetScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  // Router entry points by notification type; true when the sender was one
  // of these controls (and a mouse page, where one is needed).
  bool OnSelectChanged(TNotifyUI& msg);
  bool OnValueChanged(TNotifyUI& msg);
  bool OnMoveValueChanged(TNotifyUI& msg);
  bool OnKillFocus(TNotifyUI& msg);
  bool OnClick(TNotifyUI& msg);

  // The single handlers (stage numbers 0-4; others are ignored).
  void StageEnable(int n);
  void CurrentStage(int n);
  void DpiSliderReleased(int n);
  void DpiSliderDragged(int n);
  void DpiEdit(int n);
  void OnDpiColorOption(int n);
  bool PollingRate(int n);  // false on a page of another kind
  void PointerSpeed();
  void PointerPrecision();
  void ScrollPage();
  void ScrollSpeed();
  void DoubleClickSpeed();
  static void StandaloneSliderDragged(CControlUI* slider, int n);
  static void StandaloneEdit(CControlUI* edit, int n);

 private:
  CZarvikMouseDevice* MousePage() const;
  void SaveAndWrite(CZarvikMouseDevice& page);

  std::function<CZarvikUSBDevice*()> current_page_;
  HWND owner_;
  int width_;
  int height_;
  HWND* color_dialog_;
};
