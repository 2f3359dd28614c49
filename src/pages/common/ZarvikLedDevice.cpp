#include "pages/common/ZarvikLedDevice.h"

#include <algorithm>
#include <cwchar>

#include "pages/base/DeviceOptionUI.h"
#include "pages/base/MpDevicePowerUI.h"
#include "core/ProfiledataJson.h"
#include "core/StringHelpers.h"
#include "panels/ZarvikUSBDeviceLinks.h"
#include "panels/DeviceProfileUI.h"
#include "panels/LightControlUI.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Tick.h"
#include "platform/msg/MessageQueue.h"

using qova::light::Brightness;
using qova::light::EffectSpeed;
using qova::light::kBreathingCurve96;
using qova::light::kColorWheelTable;
using qova::light::kMarqueeBytes;
using qova::light::kMaxLeds;
using qova::light::kWheelTurn;
using qova::light::Rgb;
using namespace qova::profile_json;

namespace {

constexpr const wchar_t* kProfileBarName = L"DeviceProfileItem";
constexpr const wchar_t* kLightPanelName = L"LightControlItem";
constexpr const wchar_t* kMacroFile = L"velmo_macro.config";
constexpr const wchar_t* kDefaultLightFile = L"default_light.json";
constexpr const wchar_t* kLightIndexFile = L"velmo_light.config";
constexpr const wchar_t* kConfigExtension = L".config";
constexpr DWORD kThreadStopMs = 1000;
constexpr DWORD kClosedPassMs = 100;

BYTE ClampLevel(int value) { return static_cast<BYTE>(std::clamp(value, 0, CZarvikLedDevice::kMaxLevel)); }

void LogThreadStop(bool inTime) {
  DebugOutput(inTime ? L"线程退出：：对象处于激发状态\n" : L"线程退出：：对象处于非激发状态，超时\n");
}

CDuiString TextOf(const Json::Value& object, const char* member) { return Utf8ToWide(ToText(Member(object, member))); }

// The "LightName" of every element of an array; a null array leaves the
// list as it was.
void ReadNames(const Json::Value& array, std::vector<CDuiString>& out) {
  if (array.isNull()) return;
  out.clear();
  if (!array.isArray()) return;
  for (const Json::Value& e : array) out.push_back(TextOf(e, "LightName"));
}

const Json::Value& Row(const Json::Value& doc, const char* member, int row) {
  // A negative row names no element.
  return Element(Member(doc, member), row < 0 ? ~Json::ArrayIndex{0} : static_cast<Json::ArrayIndex>(row));
}

}  // namespace

const std::array<std::array<int, 2>, CZarvikLedDevice::kMarqueePairCount> CZarvikLedDevice::kMarqueePairs = {{
    {1, 14}, {2, 13}, {3, 12}, {4, 11}, {5, 10}, {6, 9}, {7, 8},
}};

CZarvikLedDevice::CZarvikLedDevice(int kind, std::unique_ptr<CBasicProfiledata> profile)
    : m_profile(std::move(profile)), m_listener(m_inputChannel, false,
                 CDeviceInputListener::Options{"device sync", CDeviceInputListener::kLedSyncExitText, kListenerStopMs,
                                               false}) {
  m_listener.SetHandler([this](USAGE code) { OnInputCode(code); });
  SetDeviceKind(kind, 0);
  // Pad and headset have a cable only: full-size chunks from the first
  // command on (a new channel starts with the receiver's chunk size).
  m_commandChannel.SetConnectionType(1);
  if (!m_profile) m_profile = std::make_unique<CBasicProfiledata>();
  m_profile->SetDefaultProfilePath(GetDefaultProfilePath());
  MarkMarqueeStart();
}

CZarvikLedDevice::~CZarvikLedDevice() {
  m_listener.Close();
  StopLightThread();
}

// ---------------------------------------------------------------------------
// Binding

void CZarvikLedDevice::InitPage() { BindPage(); }

bool CZarvikLedDevice::BindPicture(const wchar_t* containerName) {
  if (UnbindWithoutLayout()) return false;
  CControlUI* found = FindSubControl(containerName);
  CContainerUI* container = found ? static_cast<CContainerUI*>(found->GetInterface(DUI_CTR_CONTAINER)) : nullptr;
  if (!container) {
    DebugOutputF("device page: no \"%s\"", WideToUtf8(containerName).c_str());
    return false;
  }
  CZarvikUSBDevice::BindPictureButtons(container, true);
  if (!m_pSelectPanel) m_pSelectPanel = container;
  return true;
}

void CZarvikLedDevice::BindProfileAndLightPanels() {
  if (!m_pSelectPanel) return;
  if (auto* bar = dynamic_cast<CDeviceProfileUI*>(FindSubControl(kProfileBarName))) {
    m_pProfileBar = bar;
    bar->SetDeviceType(m_nKind);
    bar->SetProfileFolder(GetUserDataDir(), GetDefaultProfilePath());
    bar->LoadProfileList();
    bar->SelectOpTab(1);
    SetProfileFileName(bar->GetCurrentProfileId());
  }
  if (auto* panel = dynamic_cast<CLightControlUI*>(FindSubControl(kLightPanelName))) {
    m_pLightPanel = panel;
    panel->SetDeviceType(m_nKind);
    LoadLightAndMacroLists();
    panel->SetModeList(LightModeList{m_modeNames, m_modeVisible, kMaxLevel, kMaxLevel});
  }
}

CLightControlUI* CZarvikLedDevice::LightPanel() const { return dynamic_cast<CLightControlUI*>(m_pLightPanel); }
CDeviceProfileUI* CZarvikLedDevice::ProfileBar() const { return dynamic_cast<CDeviceProfileUI*>(m_pProfileBar); }

// ---------------------------------------------------------------------------
// Profile

void CZarvikLedDevice::SetProfileFilePaths() {
  const CDuiString folder = GetUserDataDir();
  m_profile->SetProfilePath(folder + m_sProfileFileName + L".Json");
  m_profile->SetProfileName(folder + m_sLightConfigName + kConfigExtension);
}

CDuiString CZarvikLedDevice::GetProfileName() { return m_profile->GetProfilePath(); }

void CZarvikLedDevice::SaveProfile() { m_profile->Save(); }

void CZarvikLedDevice::SetLightListIndex(int index) {
  CZarvikUSBDevice::SetLightListIndex(index);
  m_profile->SetDeviceIndex(0);
}

void CZarvikLedDevice::SetLightParams(LightParams params) {
  CZarvikUSBDevice::SetLightParams(params);
  m_profile->SetLightInfo(GetLightParams());
}

int CZarvikLedDevice::LoadProfile() {
  SetProfileFilePaths();
  m_profile->LoadDeviceEntry(m_profile->GetProfilePath());
  ApplyProfile();
  return 1;
}

int CZarvikLedDevice::ApplyProfile() {
  const LightParams light = m_profile->GetLightInfo();
  const bool modeChanged = light.mode != GetLightParams().mode;
  CZarvikUSBDevice::SetLightParams(light);
  {
    qova::CriticalSectionLock lock(m_blockLock);
    m_block[BLOCK_MODE] = light.mode;
    m_block[BLOCK_BRIGHTNESS] = light.brightness;
    m_block[BLOCK_SPEED] = light.speed;
    m_block[BLOCK_COLORFUL] = light.colorful;
    m_block[BLOCK_RED] = light.red;
    m_block[BLOCK_GREEN] = light.green;
    m_block[BLOCK_BLUE] = light.blue;
  }
  qova::light::LightEngine& engine = GetLightEngine();
  {
    qova::CriticalSectionLock lock(engine.LedLock());
    engine.SetAreaRecords(m_profile->GetLightList());
    engine.ApplyAreaWheel(true);
    engine.ApplyAreaBlink(true);
    engine.ApplyAreaCycle(true);
    // A marquee whose marks were lost to another mode would stay dark.
    if (modeChanged) MarkMarqueeStart();
  }
  m_profile->LoadLightEffectIndex(m_profile->GetLightEffectIndexPath());
  engine.SetLightSteps(m_profile->GetLightEffectSteps());
  return 1;
}

void CZarvikLedDevice::RefreshPage() {
  LoadLightAndMacroLists();
  if (CLightControlUI* panel = LightPanel()) panel->SetLightInfo(GetLightParams());
}

void CZarvikLedDevice::ResetToDefaultProfile() {
  m_profile->LoadDeviceEntry(m_profile->GetDefaultProfilePath());
  ApplyProfile();
  SaveProfile();
  RefreshPage();
}

void CZarvikLedDevice::LoadLightAndMacroLists() {
  const int row = GetLightListIndex();
  const CDuiString user = GetUserDataDir();

  const Json::Value macros = ReadJsonFile(user + kMacroFile);
  m_macroNames.clear();
  const Json::Value& info = Member(macros, "MacroInfo");
  if (info.isArray())
    for (const Json::Value& m : info) m_macroNames.push_back(TextOf(m, "MacroName"));

  const Json::Value defaults = ReadJsonFile(GetDefaultDataDir() + kDefaultLightFile);
  const Json::Value& modes = Row(defaults, "DefaultLightName", row);
  if (!modes.isNull()) {
    m_modeNames.clear();
    m_modeVisible.clear();
    m_modeValues.clear();
    if (modes.isArray()) {
      for (const Json::Value& m : modes) {
        m_modeNames.push_back(TextOf(m, "LightName"));
        m_modeVisible.push_back(ToBool(Member(m, "visible")) ? 1 : 0);
        m_modeValues.push_back(ToInt(Member(m, "value")));
      }
    }
  }
  ReadNames(Row(defaults, "AreaLightName", row), m_areaNames);

  ReadNames(Row(ReadJsonFile(user + kLightIndexFile), "LightInfo", row), m_customLightNames);
}

// ---------------------------------------------------------------------------
// The settings block on the device

CZarvikLedDevice::SettingsBlock CZarvikLedDevice::GetSettingsBlock() const {
  qova::CriticalSectionLock lock(m_blockLock);
  return m_block;
}

void CZarvikLedDevice::SetSettingsBlock(const SettingsBlock& block) {
  {
    qova::CriticalSectionLock lock(m_blockLock);
    m_block = block;
  }
  GetLightEngine().NotifyChanged();  // the lighting thread reads mode and speed here
}

int CZarvikLedDevice::DeviceModeCode(int row) const {
  if (row >= 0 && static_cast<std::size_t>(row) < m_modeValues.size()) return m_modeValues[static_cast<std::size_t>(row)];
  return row;
}

int CZarvikLedDevice::ModeRowOfCode(int code) const {
  auto it = std::find(m_modeValues.begin(), m_modeValues.end(), code);
  return it == m_modeValues.end() ? code : static_cast<int>(it - m_modeValues.begin());
}

int CZarvikLedDevice::ReadProfileBlock(int* profile) {
  HidTransportChannel& channel = m_commandChannel;
  channel.SetLightSyncHold(0);
  int result = TRANSFER_NO_ANSWER;
  if (channel.IsOpen()) {
    BYTE index = 0;
    BYTE buffer[kDeviceBlockSize] = {};
    result = channel.ReadMemory(&index, 1, 0);
    if (result == TRANSFER_OK) result = channel.ReadMemory(buffer, kDeviceBlockSize, index * kReadStride);
    if (result == TRANSFER_OK) {
      buffer[BLOCK_PROFILE] = index;
      SettingsBlock block;
      std::copy(buffer, buffer + kBlockSize, block.begin());
      block[BLOCK_MODE] = static_cast<BYTE>(ModeRowOfCode(block[BLOCK_MODE]));
      block[BLOCK_BRIGHTNESS] = ClampLevel(block[BLOCK_BRIGHTNESS]);
      block[BLOCK_SPEED] = static_cast<BYTE>(kMaxLevel - ClampLevel(block[BLOCK_SPEED]));
      SetSettingsBlock(block);
    }
  }
  if (result != TRANSFER_OK) DebugOutputF("device page: settings block not read (%d), the page keeps its own", result);
  if (profile) *profile = GetSettingsBlock()[BLOCK_PROFILE];
  return result == TRANSFER_OK ? 1 : 0;
}

int CZarvikLedDevice::WriteProfileToDevice(int slot, int, int, int, int) {
  SettingsBlock copy = GetSettingsBlock();
  copy[BLOCK_MODE] = static_cast<BYTE>(DeviceModeCode(copy[BLOCK_MODE]));
  copy[BLOCK_SPEED] = static_cast<BYTE>(kMaxLevel - ClampLevel(copy[BLOCK_SPEED]));
  HidTransportChannel& channel = m_commandChannel;
  int result = TRANSFER_OK;
  auto keep = [&result](int r) {
    if (result == TRANSFER_OK && r != TRANSFER_OK) result = r;
  };
  if (channel.IsOpen()) keep(channel.SendBegin());
  keep(channel.WriteMemory(copy.data(), kBlockSize, slot * kWriteStride));
  keep(channel.SendEnd());
  return result;
}

void CZarvikLedDevice::SyncCurrentProfile() {
  int profile = 0;
  if (!ReadProfileBlock(&profile)) return;
  if (m_hMainWnd) SendMessageW(m_hMainWnd, WM_DEVICE_PROFILE_CHANGED, static_cast<WPARAM>(profile), 0);
}

void CZarvikLedDevice::PollDeviceStatus() {
  HidTransportChannel& channel = m_commandChannel;
  if (!channel.IsOpen()) return;
  BYTE record[kStatusSize] = {};
  if (channel.ReadStatus(record, kStatusSize, 0) != TRANSFER_OK) return;
  record[3] = channel.IsReceiverMode() ? 1 : 0;
  if (m_pPowerWidget) m_pPowerWidget->UpdatePowerInfo(record, kStatusSize);
  if (m_hMainWnd) SendMessageW(m_hMainWnd, WM_DEVICE_STATUS, record[4], 0);
}

// ---------------------------------------------------------------------------
// Lighting

void CZarvikLedDevice::StepBreathingWheel() { CZarvikUSBDevice::StepBreathingWheel(); }
void CZarvikLedDevice::StepStaticColor() { CZarvikUSBDevice::StepStaticColor(); }
void CZarvikLedDevice::StepWheelCycle() { CZarvikUSBDevice::StepWheelCycle(); }
void CZarvikLedDevice::StepBlink() { CZarvikUSBDevice::StepBlink(); }

void CZarvikLedDevice::FlashMarkedLeds() {
  qova::light::LightEngine& light = GetLightEngine();
  qova::CriticalSectionLock lock(light.LedLock());
  const int count = std::min({GetLedCount(), kMaxLeds, kMarqueeBytes});
  for (int i = 0; i < count; ++i)
    if (light.marquee[static_cast<std::size_t>(i)] != 0) light.fade[static_cast<std::size_t>(i)] = 255;
}

void CZarvikLedDevice::MarkMarqueeStart() {
  qova::light::LightEngine& light = GetLightEngine();
  qova::CriticalSectionLock lock(light.LedLock());
  light.marquee.fill(0);
  light.marquee[0] = 1;
}

void CZarvikLedDevice::StepMarquee8() { StepMarquee(true); }
void CZarvikLedDevice::StepMarquee23() { StepMarquee(false); }

void CZarvikLedDevice::StepMarquee(bool pairs) {
  qova::light::LightEngine& light = GetLightEngine();
  const LightParams p = GetLightParams();
  const int ledCount = GetLedCount();
  const std::uint8_t level = Brightness(p.brightness);
  qova::CriticalSectionLock lock(light.LedLock());
  light.counter = StepLightIndex(p.direction, kWheelTurn, light.counter, 1);
  if (m_marqueeTick >= 2) {
    m_marqueeTick = 0;
    FlashMarkedLeds();
    if (pairs)
      light.RotateMarqueeSpan(8, p.direction == 0 ? 1 : 0);
    else
      light.RotateMarqueeSpan(kMarqueeBytes, p.direction != 0 ? 1 : 0);
  }
  ++m_marqueeTick;
  const int units = pairs ? kMarqueePairCount : ledCount;
  const int lastLed = std::max(0, ledCount - 1);
  for (int unit = 0; unit < units; ++unit) {
    int leds[2] = {unit, -1};
    if (pairs) {
      leds[0] = kMarqueePairs[static_cast<std::size_t>(unit)][0];
      leds[1] = kMarqueePairs[static_cast<std::size_t>(unit)][1];
    }
    DecayLedFade(unit, p.mode);
    Rgb colour{p.red, p.green, p.blue};
    if (p.colorful) {
      light.counter = static_cast<std::uint8_t>((light.counter + 12) % kWheelTurn);
      const bool keep = p.direction != 0 ? light.fade[0] != 0 : light.fade[static_cast<std::size_t>(lastLed)] != 0;
      if (keep) {
        const LedColor first = GetLedColor(leds[0]);
        colour = Rgb{first.red, first.green, first.blue};
      } else {
        colour = kColorWheelTable[light.counter];
      }
    }
    const auto shown =
        static_cast<std::uint8_t>((level * light.fade[static_cast<std::size_t>(unit)]) >> 8);
    for (int led : leds)
      if (led >= 0 && led < ledCount) SetLedColor(led, LedColor{colour.r, colour.g, colour.b, shown});
  }
}

CZarvikLedDevice::LightPass CZarvikLedDevice::RunLightPass() {
  HidTransportChannel& channel = m_commandChannel;
  if (!channel.IsOpen()) return LightPass::kChannelClosed;
  // The main window drives the LEDs meanwhile.
  if (channel.GetLightSyncHold() || IsLightSynced()) return LightPass::kHeld;
  const SettingsBlock block = GetSettingsBlock();
  const int mode = block[BLOCK_MODE];
  LightPass done = LightPass::kCounted;
  ++m_lightCounter;
  if (mode == LED_MODE_LIGHT_LIST || mode > LED_MODE_OFF) {
    GetLightEngine().PlayLightList();
    done = LightPass::kPlayedList;
  } else if (m_lightCounter >= EffectSpeed(mode, block[BLOCK_SPEED])) {
    m_lightCounter = 0;
    done = LightPass::kStepped;
    switch (mode) {
      case LED_MODE_WAVE: StepColourWheelWave(); break;
      case LED_MODE_WHEEL_CYCLE: StepWheelCycle(); break;
      case LED_MODE_BREATHING: StepBreathingWheel(); break;
      case LED_MODE_STATIC: StepStaticColor(); break;
      case LED_MODE_BLINK: StepBlink(); break;
      case LED_MODE_MARQUEE: StepMarquee23(); break;
      case LED_MODE_PAIR_MARQUEE: StepMarquee8(); break;
      case LED_MODE_OFF: StepLightsOff(); break;
      default: break;
    }
  }
  // The area lights over whatever the step left (the frame timer sends it).
  GetLightEngine().ApplyAreaLights();
  return done;
}

void CZarvikLedDevice::LightThreadBody(qova::Event& stop) {
  qova::light::LightEngine& engine = GetLightEngine();
  m_lightCounter = 0;
  int skip = 0;  // passes (two ticks each) before the next one with something to do
  for (;;) {
    // A pass is two ticks: one before the checks, one before the pass.
    const int passed = engine.SleepTicks(stop, 1 + 2 * skip);
    if (passed < 0) break;
    const int skipped = passed / 2;
    skip = 0;
    if (!m_commandChannel.IsOpen()) {
      // Nothing to light: wake now and then to see whether the device came back.
      stop.Wait(kClosedPassMs);
      continue;
    }
    if (m_commandChannel.GetLightSyncHold() || IsLightSynced()) continue;
    if (passed < 1) continue;  // woken early by a change: the pass is the next tick's
    if (stop.Wait(1) != WAIT_TIMEOUT) break;
    m_lightCounter += skipped;
    RunLightPass();
    LightPassDone();
    // Between two steps of a stepped mode the passes change nothing, unless
    // the area lights move.
    const SettingsBlock block = GetSettingsBlock();
    const int mode = block[BLOCK_MODE];
    if (mode != LED_MODE_LIGHT_LIST && mode <= LED_MODE_OFF && !engine.AreaLightsAnimate())
      skip = std::max(0, EffectSpeed(mode, block[BLOCK_SPEED]) - m_lightCounter - 1);
  }
  DebugOutput(L"MS灯光线程设定退出");
}

void CZarvikLedDevice::StartLightThread() {
  StopLightThread();
  m_lightThread.Start([this](qova::Event& stop) { LightThreadBody(stop); }, "led light");
}

void CZarvikLedDevice::StopLightThread() {
  if (!m_lightThread.Running()) return;
  LogThreadStop(m_lightThread.Stop(kThreadStopMs));
}

// ---------------------------------------------------------------------------
// Input interface

// The pad and the headset have one input interface, whatever the slot's type.
bool CZarvikLedDevice::IsInputInterfaceOpen(int) { return m_listener.IsOpen(); }

// An open interface is kept, with its listener.
bool CZarvikLedDevice::OpenInputInterface(const wchar_t* path, int) { return m_listener.Open(path); }

void CZarvikLedDevice::CloseInputInterface(int) { m_listener.Close(); }

void CZarvikLedDevice::OnInputCode(USAGE code) {
  if (code != INPUT_SYNC_REQUEST) return;
  DebugOutput(L"接收到自动添加设备的同步信息要求");
  // The entry hands a timer armed on this thread to the UI thread.
  if (CDeviceOptionUI* entry = GetDeviceOptionUI()) entry->StartSyncTimer(CDeviceOptionUI::kSlowSyncDelayMs);
}
