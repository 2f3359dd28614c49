#include "pages/headset/ZarvikHS6533Device.h"

#include <algorithm>
#include <cmath>

#include "core/LightTables.h"
#include "panels/MagicControlUI.h"
#include "panels/MsgWnd.h"
#include "panels/Voice6533ControlUI.h"
#include "panels/ZarvikUSBDeviceLinks.h"
#include "platform/base/DebugLog.h"

using qova::light::Brightness;
using qova::light::kBreathingCurve96;
using qova::light::kColorWheelTable;
using qova::light::kWheelTurn;

namespace {

constexpr const wchar_t* kPictureName = L"hs6533_device_key_light";
constexpr const wchar_t* kVoicePanelName = L"Voice6533ControlItem";
constexpr const wchar_t* kMagicPanelName = L"MagicControlItem";
constexpr int kFrameLeds = 13;
constexpr int kLowerLeds = 7;  // LEDs 0-6 in one report, 7-12 in the next
constexpr BYTE kLedReportId = 0xFF;
constexpr BYTE kTargets[] = {0x22, 0x44};
constexpr BYTE kLowerBlock = 0xAA;  // + component; + 3 for LEDs 7-12
constexpr int kCurveLength = 96;
constexpr int kMessageDpi = 96;

// The parameter blocks of the properties.
constexpr PropertyParam kMasterChannel{-1, -1, 0};
constexpr PropertyParam kMonitorChannel{0, -1, 0};
constexpr PropertyParam kSurroundParam{4, -1, 0};

const char16_t* const kEqSliders[kEqBandCount] = {u"EQ_Slider1", u"EQ_Slider2", u"EQ_Slider3", u"EQ_Slider4",
                                                  u"EQ_Slider5", u"EQ_Slider6", u"EQ_Slider7", u"EQ_Slider8",
                                                  u"EQ_Slider9", u"EQ_Slider10"};

// A level read as 0.0-1.0, as 0-100. The scalar comes back as text, so a
// value written as 0.37 may read as 0.369999...: it still gives 37.
std::int32_t Percent(double scalar) {
  return static_cast<std::int32_t>(std::trunc(scalar * 100.0 + (scalar < 0 ? -1e-6 : 1e-6)));
}

bool SameNoCase(const CDuiString& a, const CDuiString& b) { return a.CompareNoCase(b.GetData()) == 0; }

}  // namespace

const std::array<std::array<std::int32_t, kEqBandCount>, CZarvikHS6533Device::kPresetCount>
    CZarvikHS6533Device::kEqPresets = {{
        {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},
        {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
        {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},
        {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
        {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},
        {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
        {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},
        {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
        {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},
        {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
    }};

CZarvikHS6533Device::CZarvikHS6533Device()
    : CZarvikLedDevice(DEVICE_KIND_HEADSET, std::make_unique<CHs6533Profiledata>()) {
  m_hsProfile = static_cast<CHs6533Profiledata*>(&Profile());
}

CZarvikHS6533Device::~CZarvikHS6533Device() {
  // The threads call this class's steps: they end before it goes.
  CloseInputInterface(DEVICE_KIND_HEADSET);
  StopLightThread();
}

CControlUI* CZarvikHS6533Device::CreateControl() { return new CZarvikHS6533Device; }

LPCTSTR CZarvikHS6533Device::GetClass() const { return L"ZarvikHS6533Device"; }

// ---------------------------------------------------------------------------
// Page

void CZarvikHS6533Device::InitPage() {
  BindPage();
  InitAudio();
}

void CZarvikHS6533Device::BindPage() {
  if (!BindPicture(kPictureName)) return;
  BindProfileAndLightPanels();
  if (!m_pSelectPanel) return;
  m_pMagic = dynamic_cast<CMagicControlUI*>(FindSubControl(kMagicPanelName));
  if (m_pMagic) m_pMagic->SetDeviceType(m_nKind);
  m_pVoice = dynamic_cast<CVoice6533ControlUI*>(FindSubControl(kVoicePanelName));
  if (m_pVoice) m_pVoice->SetDeviceType(m_nKind);
}

void CZarvikHS6533Device::OnDeviceConnected() {
  LoadProfile();
  ReadAudioState();
  RefreshPage();
  StartLightThread();
}

int CZarvikHS6533Device::LoadProfile() {
  CZarvikLedDevice::LoadProfile();
  m_stages = m_hsProfile->GetSystemSetStages();
  m_bands = m_stages.eqType == kCustomEqType ? m_hsProfile->GetCustomEqHzValues(m_stages.customEqSelectIndex)
                                             : m_hsProfile->GetEqHzValues(m_stages.eqType);
  m_customNames = m_hsProfile->GetCustomEqNames();
  return 1;
}

void CZarvikHS6533Device::RefreshPage() {
  CZarvikLedDevice::RefreshPage();
  if (CMagicControlUI* magic = MagicPanel()) {
    magic->SetMagicEnable(m_stages.magicEnable != 0);
    magic->SelectMagicType(m_stages.magicType);
  }
  CVoice6533ControlUI* voice = VoicePanel();
  if (!voice) return;
  voice->SelectMicInOption(m_stages.micInSelect != 0);
  voice->SetMicInLevel(m_stages.micInValue);
  voice->SelectMicMonitorOption(m_stages.micMonitorSelect != 0);
  voice->SetMicMonitorLevel(m_stages.micMonitorValue);
  voice->SelectEqPreset(m_stages.eqType);
  voice->ClearCustomEqList();
  for (const CDuiString& name : m_customNames) voice->AddCustomEqName(name);
  voice->SelectCustomEq(m_stages.customEqSelectIndex);
  voice->EnableCustomEqOptions(m_stages.eqType == kCustomEqType);
  ShowBands();
}

void CZarvikHS6533Device::ShowBands() {
  CVoice6533ControlUI* voice = VoicePanel();
  if (!voice) return;
  for (std::size_t i = 0; i < m_bands.size(); ++i) voice->SetEqBandValue(static_cast<int>(i), m_bands[i]);
}

void CZarvikHS6533Device::StoreStages() {
  m_hsProfile->SetSystemSetStages(m_stages);
  SaveProfile();
}

void CZarvikHS6533Device::ShowAudioFailure(const wchar_t* text) {
  DebugOutputF("audio: %s", CDuiString(text).ToUtf8().c_str());
  ShowMessageBox(m_hMainWnd, CDuiString(), CDuiString(text), kMessageDpi, false, 0);
}

// ---------------------------------------------------------------------------
// Lighting

void CZarvikHS6533Device::StepColourWheelWave() {
  qova::light::LightEngine& light = GetLightEngine();
  const LightParams p = GetLightParams();
  const std::uint8_t level = Brightness(p.brightness);
  qova::CriticalSectionLock lock(light.LedLock());
  if (p.colorful) {
    light.counter = StepLightIndex(p.direction, kWheelTurn, light.counter, 1);
    for (int i = 0; i < GetLedCount(); ++i) {
      const qova::light::Rgb c = kColorWheelTable[static_cast<std::size_t>((light.counter + 1 + 16 * i) % kWheelTurn)];
      SetLedColor(i, LedColor{c.r, c.g, c.b, level});
    }
    return;
  }
  light.counter = StepLightIndex(p.direction, kCurveLength, light.counter, 3);
  for (int i = 0; i < GetLedCount(); ++i) {
    const std::uint8_t curve = kBreathingCurve96[static_cast<std::size_t>((light.counter + 10 * i) % kCurveLength)];
    SetLedColor(i, LedColor{p.red, p.green, p.blue, static_cast<std::uint8_t>((level * curve) >> 8)});
  }
}

void CZarvikHS6533Device::SendLightFrame() {
  if (!IsLightStreaming()) return;
  // One consistent picture: the lighting thread may be half-way through a
  // step otherwise.
  std::array<LedColor, qova::light::kMaxLeds> leds{};
  int count = 0;
  GetLightEngine().Snapshot(leds, &count);
  BYTE values[3][kFrameLeds] = {};
  for (int i = 0; i < count; ++i) {
    const LedColor& c = leds[static_cast<std::size_t>(i)];
    CControlUI* button = GetLightButton(i);
    if (button && button->IsVisible())
      if (ILightOverlayTarget* target = AsLightOverlayTarget(button))
        target->SetLightOverlay(qova::light::PackOverlayColor(c.red, c.green, c.blue), c.level, true);
    if (i >= kFrameLeds) continue;
    const BYTE components[3] = {c.red, c.green, c.blue};
    for (int k = 0; k < 3; ++k)
      values[k][i] = std::min<BYTE>(kMaxLedValue, qova::light::Scale(components[k], c.level));
  }
  HidDeviceRecord& record = m_commandChannel.CableRecord();
  // The reports share one buffer: a report for LEDs 7-12 still carries, in
  // its last value byte, what the report before it had there.
  m_ledReport[0] = kLedReportId;
  m_ledReport[3] = 0;
  for (int k = 0; k < 3; ++k) {
    for (BYTE target : kTargets) {
      for (int upper = 0; upper < 2; ++upper) {
        const int first = upper ? kLowerLeds : 0;
        const int n = upper ? kFrameLeds - kLowerLeds : kLowerLeds;
        m_ledReport[1] = target;
        m_ledReport[2] = static_cast<BYTE>(kLowerBlock + k + (upper ? 3 : 0));
        for (int i = 0; i < n; ++i) m_ledReport[4 + i] = values[k][first + i];
        record.SetOutputReport(m_ledReport, kLedReportSize);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Audio: start-up and state

void CZarvikHS6533Device::InitAudio() {
  if (!LoadConfLib()) return;
  const ConfLibFunctionTable& lib = ConfLibFunctions();
  if (!lib.ConfLibInit || lib.ConfLibInit() != 0) ShowAudioFailure(L"ConfLibInit called failed!");
  if (lib.CreateDeviceList) lib.CreateDeviceList();
  int count = 0;
  if (!lib.GetDeviceCount || lib.GetDeviceCount(CONFLIB_LIST_PLAYBACK, &count) != 0 || count <= 0) return;
  ScanAudioDevices(m_audio, [this](const wchar_t* text) { ShowAudioFailure(text); });
  ResetAudioDefaults();
  ReadAudioState();
}

void CZarvikHS6533Device::ResetAudioDefaults() {
  // Each property the chip cannot tell is put to its default; one it can
  // tell keeps its value.
  struct Row {
    bool microphone;
    const char16_t* name;
    const PropertyParam* param;
    bool isFloat;
    bool zeroReadParam;
  };
  const Row rows[] = {
      {false, u"VirtualSurroundEffectControl", &kSurroundParam, false, false},
      {true, u"Enable_ENC_LFX", nullptr, false, true},
      {true, u"VolumeControl", &kMasterChannel, true, false},
      {false, u"Enable_EQ_GFX", nullptr, false, false},
      {false, kEqSliders[0], nullptr, false, false},
      {false, kEqSliders[1], nullptr, false, false},
      {false, kEqSliders[2], nullptr, false, false},
      {false, kEqSliders[3], nullptr, false, false},
      {false, kEqSliders[4], nullptr, false, false},
      {false, kEqSliders[5], nullptr, false, false},
      {false, kEqSliders[6], nullptr, false, false},
      {false, kEqSliders[7], nullptr, false, false},
      {false, kEqSliders[8], nullptr, false, false},
      {false, kEqSliders[9], nullptr, false, false},
      {false, u"Enable_RFX_GFX", nullptr, false, false},
      {false, u"RFX_ENVIRONMENT", nullptr, false, false},
      {false, u"RFX_ROOMSIZE", nullptr, false, false},
      {true, u"MuteControl", nullptr, false, false},
      {true, u"VolumeScalarControl", &kMasterChannel, true, false},
      {true, u"AAVolumeControl", &kMonitorChannel, true, false},
      {true, u"AAMuteControl", nullptr, false, false},
      {true, u"AAVolumeScalarControl", &kMonitorChannel, true, false},
      {true, u"Enable_MAGICVOICE", nullptr, false, false},
      {true, u"MagicVoice_Selection", nullptr, false, false},
  };
  for (const Row& row : rows) {
    const AudioDeviceRecord& device = row.microphone ? MicrophoneAudioDevice() : PlaybackAudioDevice();
    if (m_audio.Read(device, row.name, row.param, nullptr, row.zeroReadParam)) continue;
    // Noise cancelling is written without a parameter block.
    const PropertyParam* writeParam = row.zeroReadParam ? nullptr : row.param;
    if (row.isFloat)
      m_audio.WriteFloat(device, row.name, 0.0f, writeParam);
    else
      m_audio.WriteInt(device, row.name, 0, writeParam);
  }
}

void CZarvikHS6533Device::ReadAudioState(int) {
  const AudioDeviceRecord& mic = MicrophoneAudioDevice();
  std::int32_t value = 0;
  double scalar = 0;
  if (m_audio.ReadInt(mic, u"MuteControl", nullptr, &value)) {
    m_micInMute = value;
    m_stages.micInSelect = value == 0 ? 1 : 0;
  }
  if (m_audio.ReadNumber(mic, u"VolumeScalarControl", &kMasterChannel, &scalar)) m_stages.micInValue = Percent(scalar);
  if (m_audio.Read(mic, u"GetAAMaxVol", nullptr, nullptr)) {
    if (m_audio.ReadInt(mic, u"AAMuteControl", nullptr, &value)) {
      m_micMonitorMute = value;
      m_stages.micMonitorSelect = value == 0 ? 1 : 0;
    }
    if (m_audio.ReadNumber(mic, u"AAVolumeScalarControl", &kMonitorChannel, &scalar))
      m_stages.micMonitorValue = Percent(scalar);
  }
  if (m_audio.ReadInt(mic, u"Enable_MAGICVOICE", nullptr, &value) && (mic.features & CONFLIB_FEATURE_MAGIC_VOICE))
    m_stages.magicEnable = value;
  if (m_audio.ReadInt(mic, u"MagicVoice_Selection", nullptr, &value) && value >= 0 && value <= 3)
    m_stages.magicType = value + 1;
}

// ---------------------------------------------------------------------------
// Audio: the controls of the voice and voice-effect panels

void CZarvikHS6533Device::ApplyLevel(bool monitor) {
  CVoice6533ControlUI* voice = VoicePanel();
  if (!voice) return;
  const int level = monitor ? voice->GetMicMonitorLevel() : voice->GetMicInLevel();
  if (level < 0) return;
  const float scalar = static_cast<float>(level) / 100.0f;
  if (!m_audio.WriteFloat(MicrophoneAudioDevice(), monitor ? u"AAVolumeScalarControl" : u"VolumeScalarControl", scalar,
                          monitor ? &kMonitorChannel : &kMasterChannel))
    return;
  (monitor ? m_stages.micMonitorValue : m_stages.micInValue) = level;
  StoreStages();
}

void CZarvikHS6533Device::ApplyMicInLevel() { ApplyLevel(false); }
void CZarvikHS6533Device::ApplyMicMonitorLevel() { ApplyLevel(true); }

void CZarvikHS6533Device::ToggleMute(bool monitor) {
  std::int32_t& mute = monitor ? m_micMonitorMute : m_micInMute;
  const std::int32_t was = mute;
  const std::int32_t now = was == 0 ? 1 : 0;
  CVoice6533ControlUI* voice = VoicePanel();
  auto showOption = [&](std::int32_t muted) {
    if (!voice) return;
    if (monitor)
      voice->SelectMicMonitorOption(muted == 0);
    else
      voice->SelectMicInOption(muted == 0);
  };
  showOption(now);
  if (!m_audio.WriteInt(MicrophoneAudioDevice(), monitor ? u"AAMuteControl" : u"MuteControl", now, nullptr)) {
    // The chip kept its switch: so do the page and the option.
    showOption(was);
    return;
  }
  mute = now;
  (monitor ? m_stages.micMonitorSelect : m_stages.micInSelect) = now == 0 ? 1 : 0;
  StoreStages();
}

void CZarvikHS6533Device::ToggleMicIn() { ToggleMute(false); }
void CZarvikHS6533Device::ToggleMicMonitor() { ToggleMute(true); }

bool CZarvikHS6533Device::WriteBands(const EqBandList& bands) {
  bool ok = true;
  for (std::size_t i = 0; i < bands.size() && i < kEqBandCount; ++i)
    ok = m_audio.WriteInt(PlaybackAudioDevice(), kEqSliders[i], bands[i], nullptr) && ok;
  return ok;
}

void CZarvikHS6533Device::ApplyEqMode(int preset) {
  if (preset <= 0 || preset > kCustomEqType) return;
  CVoice6533ControlUI* voice = VoicePanel();
  if (preset == kCustomEqType) {
    m_stages.eqType = kCustomEqType;
    if (voice) {
      voice->SelectEqPreset(kCustomEqType);
      voice->EnableCustomEqOptions(true);
    }
    ApplyCustomEq();
    SaveProfile();
    return;
  }
  const auto& values = kEqPresets[static_cast<std::size_t>(preset - 1)];
  m_audio.WriteInt(PlaybackAudioDevice(), u"Enable_EQ_GFX", 1, nullptr);
  m_bands.assign(values.begin(), values.end());
  for (std::size_t i = 0; i < kEqBandCount; ++i) {
    if (voice) voice->SetEqBandValue(static_cast<int>(i), values[i]);
    m_audio.WriteInt(PlaybackAudioDevice(), kEqSliders[i], values[i], nullptr);
  }
  m_stages.eqType = preset;
  if (voice) {
    voice->SelectEqPreset(preset);
    voice->EnableCustomEqOptions(false);
  }
  m_hsProfile->SetSystemSetStages(m_stages);
  m_hsProfile->SetEqHzValues(preset, m_bands);
  SaveProfile();
}

void CZarvikHS6533Device::SetEqBand(int band) {
  if (band < 0 || band >= static_cast<int>(kEqBandCount)) return;
  CVoice6533ControlUI* voice = VoicePanel();
  if (!voice) return;
  if (m_stages.eqType != kCustomEqType) {
    // Moving a band makes the equaliser the user's own, with no preset row.
    m_stages.eqType = kCustomEqType;
    voice->SelectEqPreset(kCustomEqType);
    voice->SelectCustomEq(-1);
    voice->EnableCustomEqOptions(true);
  }
  m_audio.WriteInt(PlaybackAudioDevice(), kEqSliders[band], voice->GetEqBandValue(band), nullptr);
}

void CZarvikHS6533Device::ApplyCustomEq() {
  CVoice6533ControlUI* voice = VoicePanel();
  if (!voice) return;
  const int row = voice->GetSelectedCustomEq();
  if (row < 0) return;
  m_bands = m_hsProfile->GetCustomEqHzValues(row);
  m_audio.WriteInt(PlaybackAudioDevice(), u"Enable_EQ_GFX", 1, nullptr);
  ShowBands();
  WriteBands(m_bands);
  m_stages.customEqSelectIndex = row;
  StoreStages();
}

void CZarvikHS6533Device::SetMagicVoice() {
  CMagicControlUI* magic = MagicPanel();
  if (!magic) return;
  const bool on = magic->IsMagicEnabled();
  magic->EnableMagicOptions(on);
  const AudioDeviceRecord& mic = MicrophoneAudioDevice();
  m_audio.WriteInt(mic, u"Enable_MAGICVOICE", on ? 1 : 0, nullptr);
  // No echo on the microphone while its voice is changed.
  if (on) m_audio.WriteInt(mic, u"Enable_MICECHO", 0, nullptr);
  m_stages.magicEnable = on ? 1 : 0;
  StoreStages();
}

void CZarvikHS6533Device::SetMagicVoiceSelection(int n) {
  if (n == 0) return;
  m_audio.WriteInt(MicrophoneAudioDevice(), u"MagicVoice_Selection", n - 1, nullptr);
  m_stages.magicType = n;
  if (CMagicControlUI* magic = MagicPanel()) magic->SelectMagicType(n);
  StoreStages();
}

// ---------------------------------------------------------------------------
// Custom equaliser presets

int CZarvikHS6533Device::SaveCustomEq() {
  CVoice6533ControlUI* voice = VoicePanel();
  if (!voice) return -1;
  const CDuiString name = voice->GetCustomEqNameEditText();
  EqBandList bands(kEqBandCount, 0);
  if (name.IsEmpty()) {
    const int row = voice->GetSelectedCustomEq();
    if (row < 0) return -1;
    for (std::size_t i = 0; i < kEqBandCount; ++i) bands[i] = voice->GetEqBandValue(static_cast<int>(i));
    m_stages.customEqSelectIndex = row;
    m_hsProfile->SetSystemSetStages(m_stages);
    m_hsProfile->SetCustomEqHzValues(row, bands);
    SaveProfile();
    return 1;
  }
  if (voice->GetCustomEqCount() >= kMaxCustomEq) return -1;
  for (int i = 0; i < voice->GetCustomEqCount(); ++i)
    if (SameNoCase(voice->GetCustomEqName(i), name)) return 0;
  voice->AddCustomEqName(name);
  m_customNames.push_back(name);
  for (std::size_t i = 0; i < kEqBandCount; ++i) bands[i] = voice->GetEqBandValue(static_cast<int>(i));
  const int row = voice->GetCustomEqCount() - 1;
  m_stages.customEqSelectIndex = row;
  voice->SelectCustomEq(row);
  m_hsProfile->SetSystemSetStages(m_stages);
  m_hsProfile->SetCustomEqHzValues(row, bands);
  m_hsProfile->SetCustomEqNames(m_customNames);
  SaveProfile();
  return 1;
}

void CZarvikHS6533Device::DeleteCustomEq() {
  CVoice6533ControlUI* voice = VoicePanel();
  if (!voice) return;
  const int row = voice->GetSelectedCustomEq();
  if (row < 0) return;
  voice->RemoveCustomEq(row);
  const int count = voice->GetCustomEqCount();
  if (count > 0) {
    m_customNames.clear();
    for (int i = 0; i < count; ++i) m_customNames.push_back(voice->GetCustomEqName(i));
    // The stored bands follow their names up by one.
    for (int i = row; i < count; ++i) m_hsProfile->SetCustomEqHzValues(i, m_hsProfile->GetCustomEqHzValues(i + 1));
    m_stages.customEqSelectIndex = 0;
    voice->SelectCustomEq(0);
    m_hsProfile->SetSystemSetStages(m_stages);
    m_bands = m_hsProfile->GetCustomEqHzValues(0);
    ShowBands();
    m_hsProfile->SetCustomEqNames(m_customNames);
  } else {
    voice->SelectEqPreset(1);
    m_stages.eqType = 1;
    m_hsProfile->SetSystemSetStages(m_stages);
    m_bands = m_hsProfile->GetEqHzValues(1);
    ShowBands();
    voice->EnableCustomEqOptions(false);
    m_customNames.clear();
    m_hsProfile->SetCustomEqNames(m_customNames);
  }
  SaveProfile();
}
