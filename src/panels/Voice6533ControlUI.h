#pragma once
// CVoice6533ControlUI: the headset's equaliser and microphone panel. Thirteen
// preset options (13 is the user's own equaliser), ten band sliders, the
// named custom equalisers with a name field, and the microphone input and
// monitoring switches and levels. It only shows and returns values; the
// headset page talks to the audio chip and keeps the profile.
#include "panels/PanelControlLookup.h"
#include "platform/dui/UIlib.h"

class CVoice6533ControlUI : public CHorizontalLayoutUI {
 public:
  DECLARE_DUICONTROL(CVoice6533ControlUI)

  static constexpr int kEqPresetCount = 13;  // "6533_eq_option_1" .. "_13"
  static constexpr int kCustomEqPreset = 13;
  static constexpr int kEqBandCount = 10;    // "6533_eq_hz_slider_0" .. "_9"
  static constexpr int kRowHeight = 30;

  CVoice6533ControlUI();
  ~CVoice6533ControlUI() override;

  void SetDeviceType(int kind) { m_nDeviceKind = kind; }
  int GetDeviceType() const { return m_nDeviceKind; }

  // Clears options 1-13, then selects n when it is one of them.
  void SelectEqPreset(int n);
  // The selected preset, 0 when none is.
  int GetSelectedEqPreset();
  void EnableCustomEqOptions(bool enable);
  void SetEqBandValue(int band, int value);
  // -1 without such a slider.
  int GetEqBandValue(int band);

  void SelectMicInOption(bool on);
  void SelectMicMonitorOption(bool on);
  bool IsMicInOptionSelected();
  bool IsMicMonitorOptionSelected();
  void SetMicInLevel(int level);
  void SetMicMonitorLevel(int level);
  int GetMicInLevel();       // -1 without the slider
  int GetMicMonitorLevel();  // -1 without the slider

  void SetCustomEqNameEditText(const CDuiString& text);
  CDuiString GetCustomEqNameEditText();
  // Appends a row showing the name as typed (never taken as a language key).
  void AddCustomEqName(const CDuiString& name);
  int GetSelectedCustomEq();  // -1 without the combo or a selection
  int GetCustomEqCount();
  // Selects the row (no notification; -1 or a missing row selects none) and
  // clears the name field.
  void SelectCustomEq(int row);
  void RemoveCustomEq(int row);
  void ClearCustomEqList();
  // "" without the combo or the row.
  CDuiString GetCustomEqName(int row);

 private:
  CComboUI* NameCombo();
  CEditUI* NameEdit();
  COptionUI* Option(COptionUI*& slot, const wchar_t* name) { return m_lookup.Cached(this, slot, name); }
  CSliderUI* Slider(CSliderUI*& slot, const wchar_t* name) { return m_lookup.Cached(this, slot, name); }

  int m_nDeviceKind = 0;
  qova::panels::PanelLookup m_lookup{"CVoice6533ControlUI"};
  CComboUI* m_pNameCombo = nullptr;
  CEditUI* m_pNameEdit = nullptr;
  COptionUI* m_pMicIn = nullptr;
  COptionUI* m_pMicMonitor = nullptr;
  CSliderUI* m_pMicInLevel = nullptr;
  CSliderUI* m_pMicMonitorLevel = nullptr;
};

CControlUI* CreateVoice6533Control();
