#pragma once
// The colour dialog ("PalletDialog.xml"): a palette, a preview, red / green
// / blue edits, 20 preset colours and 20 collected colours that persist in
// color_option_info.config in the user folder.
//
//   CColorSelectWnd dlg;  // created, SetDPI, SetColor, Enable7Color(0), modal
//   if (dlg.ShowModal() == 1) colour = dlg.GetColor();
//
// Results: 1 confirmed, 0 closed, 2 confirmed without a palette.
#include <functional>
#include <optional>
#include <string>

#include "platform/dui/WinImplBase.h"
#include "shell/SecondaryWnd.h"

class CColorPaletteUI;

class CColorSelectWnd : public CSecondaryWnd {
 public:
  void SetDPI(int dpi);
  void SetColor(DWORD color);
  DWORD GetColor() const { return m_color; }
  void Enable7Color(int flag);
  void Set7Color(int flag);

  // The settings file and its defaults.
  static CDuiString UserFile();
  static CDuiString DefaultFile();

  void Notify(TNotifyUI& msg) override;
  void OnClick(TNotifyUI& msg) override;

 protected:
  LPCTSTR GetWindowClassName() const override { return L"ColorSelectWnd"; }
  CDuiString GetSkinFile() override { return L"PalletDialog.xml"; }
  void InitWindow() override;

 private:
  void OnWindowInit();
  void OnSelectChanged(CControlUI* sender);
  void OnEditKillFocus();
  void ShowChosenColor();
  void ShowEdits(DWORD color);
  void LoadPresetColors();
  void LoadCollectedColors();
  void SavePresetColors();
  void SaveCollectedColors();
  CControlUI* Find(LPCTSTR name) { return m_pm.FindControl(name); }

  int m_dpi = 96;
  DWORD m_color = 0;
  int m_selectedPreset = 4;
  int m_selectedCollected = 0;
  int m_sevenColor = 0;
  CColorPaletteUI* m_palette = nullptr;
};

// Opens the dialog modal over `owner` with the colour; the chosen colour
// when the user confirmed with a palette, else none. `handle` (when given)
// holds the dialog's window while it runs; `exitRequested` is set when
// Alt+F4 closed it.
std::optional<DWORD> ShowColorDialog(HWND owner, int dpi, DWORD argb, bool allow7Color, HWND* handle,
                                     bool* exitRequested);

// Test and automation seam: sees each dialog just before its modal loop.
using ColorDialogWatcher = std::function<void(CColorSelectWnd& dialog)>;
void SetColorDialogWatcher(ColorDialogWatcher watcher);
