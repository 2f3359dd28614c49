#pragma once
// CLightControlUI: the lighting panel of every device page. It shows one
// device's light record (mode, brightness, speed, direction, colourful flag,
// colour, the keyboard's second mode and custom group) and its music-light
// colours, lays its control groups out for the device kind and mode, and
// hands back what the user set. No file, no device I/O: the page fills it,
// the main window reads it.
//
// Setters select combo rows and options without notifications, so filling
// the panel never re-enters the main window's handlers. A control the layout
// lacks is logged; a setter then does nothing and a getter answers its
// default (-1 rows, 0 slider values, "" texts, 0xFF000000 palettes).
#include <vector>

#include "core/ProfileRecords.h"
#include "panels/ZarvikUSBDeviceLinks.h"
#include "panels/PanelControlLookup.h"
#include "platform/dui/UIlib.h"

// The rows of "light_combo_modeSelect" and the slider ranges.
struct LightModeList {
  std::vector<CDuiString> names;  // language keys
  std::vector<int> visible;       // one per name; 0 hides the row
  int maxBrightness = 4;
  int maxSpeed = 4;
};

// The device pages reach the music-light colours through IAudioLightPanel
// (GetInterface(kAudioLightPanelInterface)).
class CLightControlUI : public CHorizontalLayoutUI, public IAudioLightPanel {
 public:
  DECLARE_DUICONTROL(CLightControlUI)

  static constexpr int kModeRowHeight = 35;
  static constexpr DWORD kNoPaletteColor = 0xFF000000;

  CLightControlUI();
  ~CLightControlUI() override;
  void* GetInterface(LPCTSTR pstrName) override;

  void SetDeviceType(int kind) { m_nDeviceKind = kind; }
  int GetDeviceType() const { return m_nDeviceKind; }

  void SetModeList(LightModeList list);
  // Shows a whole record; brightness and speed are brought into the sliders'
  // ranges first (a hand-edited profile may hold anything).
  void SetLightInfo(LightParams light);

  void SelectMode(int row);
  int GetMode();
  void SelectCustomMode(int row);
  int GetCustomMode();
  void SelectSecondMode(int row);
  int GetSecondMode();
  void SetBrightness(int value);
  int GetBrightness();
  void SetSpeed(int value);
  int GetSpeed();

  void SetRedText(const CDuiString& text);
  void SetGreenText(const CDuiString& text);
  void SetBlueText(const CDuiString& text);
  CDuiString GetRedText();
  CDuiString GetGreenText();
  CDuiString GetBlueText();

  // Colours are 0xAARRGGBB.
  void SetPaletteColor(DWORD color);
  DWORD GetPaletteColor();
  // Background of "color_option_<n>"; 0 without such a button.
  DWORD GetPresetColor(int n);
  void SetColorButtonColor(DWORD color);

  void SetSevenColor(bool on);
  bool IsSevenColor();
  // true: "deng_FXL_check" set, "deng_FXR_check" clear; false the reverse.
  void SetDirection(bool left);

  // Whether "deng_same_mode" may show at all (two or more devices); lays the
  // panel out again for the current mode.
  void SetSameModeAvailable(bool available);
  bool IsSameModeAvailable() const { return m_bSameMode != 0; }
  // Enables, shows and relabels the control groups for a kind and mode; a
  // negative mode takes each table's last row, an unknown kind changes
  // nothing.
  void UpdateModeLayout(int kind, int mode);
  void ShowSameMode(bool asked);

  // The music-light record: bytes 0-3, 4-7 and byte 8 (the colour type:
  // 0 background, 1 foreground being edited).
  void SetAudioLightInfo(DWORD modeAndBackground, DWORD foregroundAndFlag, DWORD colorTypeFlag) override;
  void SetAudioLightInfo(const AudioLightRecord& record);
  // Reads the audio controls back; with takeSwatch the swatch's colour goes
  // into the triple being edited. Without the controls: the stored record.
  AudioLightRecord GetAudioLightInfo(bool takeSwatch) override;
  const AudioLightRecord& GetStoredAudioLightInfo() const { return m_audio; }
  DWORD GetLightAudioColor(int n);
  DWORD GetAudioPaletteColor();
  // Text of "deng_audioedit_R" (0), "_G" (1) or "_B" (2); "" otherwise.
  CDuiString GetAudioRgb(int component);

 private:
  CComboUI* ModeCombo();
  CSliderUI* BrightnessSlider();
  CSliderUI* SpeedSlider();
  COptionUI* SevenColorCheck();
  CButtonUI* ColorButton();
  CColorPaletteUI* Palette();
  CEditUI* ColorEdit(int component);
  CButtonUI* AudioColorButton();

  int ComboRow(CComboUI* combo) const { return combo ? combo->GetCurSel() : -1; }
  void ShowAudioColor(BYTE r, BYTE g, BYTE b);

  int m_nDeviceKind = 0;
  int m_bSameMode = 0;
  AudioLightRecord m_audio;

  qova::panels::PanelLookup m_lookup{"CLightControlUI"};
  CComboUI* m_pModeCombo = nullptr;
  CComboUI* m_pCustomCombo = nullptr;
  CComboUI* m_pSecondCombo = nullptr;
  CSliderUI* m_pBrightness = nullptr;
  CSliderUI* m_pSpeed = nullptr;
  CEditUI* m_pEdits[3] = {};
  CColorPaletteUI* m_pPalette = nullptr;
  CButtonUI* m_pColorButton = nullptr;
  COptionUI* m_pSevenColor = nullptr;
  COptionUI* m_pFxLeft = nullptr;
  COptionUI* m_pFxRight = nullptr;
  CControlUI* m_pSameMode = nullptr;
  CComboUI* m_pAudioCombo = nullptr;
  CButtonUI* m_pAudioButton = nullptr;
  CEditUI* m_pAudioEdits[3] = {};
  COptionUI* m_pAudioSevenColor = nullptr;
  COptionUI* m_pAudioBk = nullptr;
  COptionUI* m_pAudioFg = nullptr;
};

CControlUI* CreateLightControl();
