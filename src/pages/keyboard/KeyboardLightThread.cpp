// The keyboard page's lighting thread: one effect step of the light mode
// whenever enough system ticks have passed for its speed, then the area
// lights. It only computes; the frame timer sends.
#include "core/LightTables.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Tick.h"

using namespace qova::keyboard;

namespace {

constexpr DWORD kPassWaitMs = 1;
constexpr DWORD kClosedWaitMs = 100;
constexpr DWORD kLightThreadStopMs = 1000;
constexpr int kHueTurn = 192;
constexpr int kSpeedRows = 31;
constexpr int kMusicMode = 29;
constexpr int kMusicThreshold = 2;

// Counts of system ticks between two steps, by table row and speed 0-4.
int SpeedThreshold(int row, int speed) {
  speed = speed < 0 ? 0 : speed > 4 ? 4 : speed;
  if (row < 0 || row >= kSpeedRows) return 1;
  if (row == 16 || row == 18) return 4;
  if (row == 30) return speed == 0 ? 1 : 0;
  return 5 - speed;
}

// The threshold row of a mode (modes 26 and 27 borrow rows 5 and 23); -1
// for the modes that play the light list on every pass.
int ThresholdRow(int mode) {
  if (mode == 0 || mode == 20 || mode > 30) return -1;
  if (mode == 26) return 5;
  if (mode == 27) return 23;
  return mode;
}

}  // namespace

void CZarvikKeyboardDevice::StartLightThread() {
  StopLightThread();
  m_lightThread.Start([this](qova::Event& stop) { LightThreadProc(stop); }, "keyboard light");
}

void CZarvikKeyboardDevice::StopLightThread() {
  if (m_lightThread.Running()) m_lightThread.Stop(kLightThreadStopMs);
}

void CZarvikKeyboardDevice::LightThreadProc(qova::Event& stop) {
  DWORD last = GetTickCount();
  int count = 0;
  for (;;) {
    if (stop.Wait(kPassWaitMs) == WAIT_OBJECT_0) break;
    HidTransportChannel& channel = GetCommandChannel();
    if (!channel.IsOpen()) {
      if (stop.Wait(kClosedWaitMs) == WAIT_OBJECT_0) break;
      continue;
    }
    if (channel.GetLightSyncHold() || !channel.IsOpen()) continue;
    const DWORD now = GetTickCount();
    if (now - last > 1) {
      last = now;
      ++count;
    }
    RunLightPass(count);
    GetLightEngine().ApplyAreaLights();
  }
  DebugOutput(L"KB灯光线程设定退出");
}

void CZarvikKeyboardDevice::RunLightPass(int& count) {
  const int mode = m_lightImage.mode;
  const int row = ThresholdRow(mode);
  if (row < 0) {
    PlayLightList();
    return;
  }
  const int threshold = mode == kMusicMode ? kMusicThreshold : SpeedThreshold(row, m_lightImage.speed);
  if (count < threshold) return;
  count = 0;
  qova::CriticalSectionLock lock(GetLightEngine().LedLock());
  switch (mode) {
    case 4: StepWheelCycle(); break;
    case 5: StepBreathingWheel(); break;
    case 6: StepStaticColor(); break;
    case 11: StepMode11(); break;
    case 17: StepMode17(); break;
    case kCustomColorMode: StepMode19(); break;
    case 23: StepBlink(); break;
    case 26: StepFourColorCycle(); break;
    case 27: StepFourColorBlink(); break;
    case 28: StepLightsOff(); break;
    case 30: StepMode30(); break;
    default: break;
  }
}

void CZarvikKeyboardDevice::PlayLightList() { GetLightEngine().PlayLightList(); }

void CZarvikKeyboardDevice::StepMode11() {
  const BYTE level = qova::light::Brightness(GetLightParams().brightness);
  for (int p = 0; p < kKeyPositions; ++p) {
    BYTE& hue = m_hue[static_cast<std::size_t>(p)];
    hue = static_cast<BYTE>(hue + 1 >= kHueTurn ? 0 : hue + 1);
    if (p >= kKeyButtonCount) continue;
    const qova::light::Rgb w = qova::light::kColorWheelTable[hue];
    SetLedColor(p, LedColor{w.r, w.g, w.b, level});
  }
}

void CZarvikKeyboardDevice::StepMode17() {
  const LightParams light = GetLightParams();
  m_effectCounter = 0;
  // The area mode picks one of four preset hues.
  switch (light.deviceMode) {
    case 1: m_effectCounter = 25; break;
    case 2: m_effectCounter = 70; break;
    case 3: m_effectCounter = 95; break;
    default: m_effectCounter = 174; break;
  }
  const qova::light::Rgb w = qova::light::kColorWheelTable[m_effectCounter];
  const BYTE level = qova::light::Brightness(light.brightness);
  for (int p = 0; p < m_nLedCount; ++p) SetLedColor(p, LedColor{w.r, w.g, w.b, level});
}

void CZarvikKeyboardDevice::StepMode19() {
  const BYTE level = qova::light::Brightness(GetLightParams().brightness);
  for (int p = 0; p < std::min(m_nLedCount, kKeyButtonCount); ++p) {
    LedColor c = GetLedColor(p);
    c.level = level;
    SetLedColor(p, c);
  }
}

void CZarvikKeyboardDevice::StepMode30() {
  const BYTE level = qova::light::Brightness(GetLightParams().brightness);
  const LedColor c{static_cast<BYTE>(m_levels[0] & 0xFF), static_cast<BYTE>(m_levels[1] & 0xFF),
                   static_cast<BYTE>(m_levels[2] & 0xFF), level};
  for (int p = 0; p < m_nLedCount; ++p) SetLedColor(p, c);
}

void CZarvikKeyboardDevice::SetAudioLevels(const std::int32_t* values, int count) {
  qova::CriticalSectionLock lock(GetLightEngine().LedLock());
  m_levels.fill(0);
  for (int i = 0; values && i < std::min(count, kLevelValues); ++i) m_levels[static_cast<std::size_t>(i)] = values[i];
}
