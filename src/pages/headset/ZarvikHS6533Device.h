#pragma once
// CZarvikHS6533Device: the headset's page. Its LEDs and light settings go
// over the command channel like every device of the family (the LED frame
// as twelve short output reports); its microphone, monitoring, equaliser
// and voice effects go through the audio chip's configuration library.
// Layout "XML/DeviceXml/hs6533device.xml" (root "ZarvikHS6533Device").
#include <array>
#include <vector>

#include "core/Hs6533Profiledata.h"
#include "pages/common/ZarvikLedDevice.h"
#include "pages/headset/HeadsetAudio.h"

class CVoice6533ControlUI;
class CMagicControlUI;

class CZarvikHS6533Device : public CZarvikLedDevice {
 public:
  static constexpr int kLedReportSize = 17;
  static constexpr int kLedReports = 12;
  static constexpr BYTE kMaxLedValue = 247;  // the headset's LEDs take no more
  static constexpr int kPresetCount = 12;
  static constexpr int kCustomEqType = 13;
  static constexpr int kMaxCustomEq = 20;
  // The band values of the built-in equaliser presets 1-12.
  static const std::array<std::array<std::int32_t, kEqBandCount>, kPresetCount> kEqPresets;

  CZarvikHS6533Device();
  ~CZarvikHS6533Device() override;

  // The toolkit's factory ("CZarvikHS6533Device").
  static CControlUI* CreateControl();
  LPCTSTR GetClass() const override;  // "ZarvikHS6533Device"

  void InitPage() override;  // BindPage, then InitAudio
  void BindPage() override;
  void OnDeviceConnected() override;
  int LoadProfile() override;
  void RefreshPage() override;
  // The LED colours as twelve reports on the cable record's handle: red,
  // green, blue; each to both targets, LEDs 0-6 then 7-12.
  void SendLightFrame() override;
  void StepColourWheelWave() override;

  // --- audio (UI thread) ---
  void InitAudio();
  void ReadAudioState(int unused = 0);
  void ResetAudioDefaults();
  void ApplyMicInLevel();
  void ApplyMicMonitorLevel();
  void ToggleMicIn();
  void ToggleMicMonitor();
  void ApplyEqMode(int preset);
  void SetEqBand(int band);
  void ApplyCustomEq();
  void SetMagicVoice();
  void SetMagicVoiceSelection(int n);
  // 1 saved; 0 a preset of that name (in any letter case) exists; -1 no
  // preset selected to save over, or 20 presets stored already.
  int SaveCustomEq();
  void DeleteCustomEq();

  const HeadsetSystemSetStages& GetSystemStages() const { return m_stages; }
  const EqBandList& GetBandValues() const { return m_bands; }
  const std::vector<CDuiString>& GetCustomEqNames() const { return m_customNames; }
  CHs6533Profiledata& HeadsetProfile() { return *m_hsProfile; }

 private:
  CVoice6533ControlUI* VoicePanel() const { return m_pVoice; }
  CMagicControlUI* MagicPanel() const { return m_pMagic; }
  void StoreStages();  // into the profile entry, then save
  void ShowAudioFailure(const wchar_t* text);
  void ShowBands();
  bool WriteBands(const EqBandList& bands);
  void ToggleMute(bool monitor);
  void ApplyLevel(bool monitor);

  CHs6533Profiledata* m_hsProfile = nullptr;  // owned by the base
  CVoice6533ControlUI* m_pVoice = nullptr;
  CMagicControlUI* m_pMagic = nullptr;
  HeadsetSystemSetStages m_stages;
  EqBandList m_bands;
  std::vector<CDuiString> m_customNames;
  std::int32_t m_micInMute = 0;
  std::int32_t m_micMonitorMute = 0;
  CHeadsetAudioIo m_audio;
  BYTE m_ledReport[kLedReportSize] = {};  // one buffer for all twelve reports
};
