// The keyboard page's lighting thread: one effect step of the light mode
// whenever enough system ticks have passed for its speed, then the area
// lights. It only computes; the frame timer sends.
#include <algorithm>
#include <atomic>
#include <climits>

#include "core/LightTables.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Tick.h"

using namespace qova::keyboard;

namespace {

constexpr DWORD kClosedWaitMs = 100;
constexpr DWORD kLightThreadStopMs = 1000;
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
  qova::light::LightEngine& engine = GetLightEngine();
  DWORD last = GetTickCount();
  int count = 0;
  int sleep = 1;  // ticks until the next pass with something to do
  for (;;) {
    const int passed = engine.SleepTicks(stop, sleep);
    if (passed < 0) break;
    sleep = 1;
    if (!GetCommandChannel().IsOpen()) {
      if (stop.Wait(kClosedWaitMs) == WAIT_OBJECT_0) break;
      continue;
    }
    if (passed < 1) continue;  // woken early by a change: the pass is the next tick's
    count += passed - 1;       // the passes slept through, each a tick
    if (!RunLightPass(last, count)) continue;
    LightPassDone();
    // Between two steps of a stepped mode the passes change nothing, unless
    // the area lights move.
    const int mode = m_nLightMode.load();
    const int row = ThresholdRow(mode);
    if (row >= 0 && !engine.AreaLightsAnimate())
      sleep = (mode == kMusicMode ? kMusicThreshold : SpeedThreshold(row, m_nLightSpeed.load())) - count;
  }
  DebugOutput(L"KB灯光线程设定退出");
}

bool CZarvikKeyboardDevice::RunLightPass(DWORD& last, int& count) {
  HidTransportChannel& channel = GetCommandChannel();
  // Held or synchronised by the main window: its lighting stays.
  if (!channel.IsOpen() || channel.GetLightSyncHold() || IsLightSynced()) return false;
  const DWORD now = GetTickCount();
  if (now - last > 1) {
    last = now;
    ++count;
  }
  RunLightStep(m_nLightMode.load(), m_nLightSpeed.load(), count);
  ApplyAreaLights();
  return true;
}

void CZarvikKeyboardDevice::RunLightStep(int mode, int speed, int& count) {
  const int row = ThresholdRow(mode);
  if (row < 0) {
    PlayLightList();
    return;
  }
  const int threshold = mode == kMusicMode ? kMusicThreshold : SpeedThreshold(row, speed);
  if (count < threshold) return;
  count = 0;
  qova::CriticalSectionLock lock(GetLightEngine().LedLock());
  switch (mode) {
    case 1: StepMode1(); break;
    case 2: StepMode2(); break;
    case 3: StepMode3(); break;
    case 4: StepWheelCycle(); break;
    case 5: StepBreathingWheel(); break;
    case 6: StepStaticColor(); break;
    case 7: StepMode7(); break;
    case 8: StepMode8(); break;
    case 9: StepMode9(); break;
    case 10: StepMode10(); break;
    case 11: StepMode11(); break;
    case 12: StepMode12(); break;
    case 13: StepMode13(); break;
    case 14: StepMode14(); break;
    case 15: StepMode15(); break;
    case 16: StepMode16(); break;
    case 17: StepMode17(); break;
    case 18: StepMode18(); break;
    case kCustomColorMode: StepMode19(); break;
    case 21: StepMode21(); break;
    case 22: StepMode22(); break;
    case 23: StepBlink(); break;
    case kSweepMode: StepMode24(); break;
    case 25: StepMode7(); break;
    case 26: StepFourColorCycle(); break;
    case 27: StepFourColorBlink(); break;
    case 28: StepLightsOff(); break;
    case kMusicMode: StepMusicMode(); break;
    case 30: StepMode30(); break;
    default: break;
  }
}

void CZarvikKeyboardDevice::PlayLightList() { GetLightEngine().PlayLightList(); }

void CZarvikKeyboardDevice::ApplyAreaLights() { GetLightEngine().ApplyAreaLights(); }

// ---------------------------------------------------------------------------
// The steps, on the effect state under the LED lock

#define QOVA_KEYBOARD_EFFECT(name) \
  void CZarvikKeyboardDevice::name() { WithEffects([](KeyboardEffects& fx) { fx.name(); }); }
QOVA_KEYBOARD_EFFECT(LightBitPlaneKeys)
QOVA_KEYBOARD_EFFECT(ShiftBitPlanes)
QOVA_KEYBOARD_EFFECT(SpreadBitPlanes)
QOVA_KEYBOARD_EFFECT(StepMode1)
QOVA_KEYBOARD_EFFECT(StepMode2)
QOVA_KEYBOARD_EFFECT(StepMode3)
QOVA_KEYBOARD_EFFECT(StepBreathingWheel)
QOVA_KEYBOARD_EFFECT(StepStaticColor)
QOVA_KEYBOARD_EFFECT(StepMode7)
QOVA_KEYBOARD_EFFECT(StepMode8)
QOVA_KEYBOARD_EFFECT(StepMode9)
QOVA_KEYBOARD_EFFECT(StepMode10)
QOVA_KEYBOARD_EFFECT(StepMode11)
QOVA_KEYBOARD_EFFECT(StepMode12)
QOVA_KEYBOARD_EFFECT(StepMode13)
QOVA_KEYBOARD_EFFECT(StepMode14)
QOVA_KEYBOARD_EFFECT(StepMode15)
QOVA_KEYBOARD_EFFECT(StepMode16)
QOVA_KEYBOARD_EFFECT(StepMode17)
QOVA_KEYBOARD_EFFECT(StepMode18)
QOVA_KEYBOARD_EFFECT(StepMode19)
QOVA_KEYBOARD_EFFECT(StepMode21)
QOVA_KEYBOARD_EFFECT(StepMode22)
QOVA_KEYBOARD_EFFECT(StepMode24)
QOVA_KEYBOARD_EFFECT(StepMode30)
QOVA_KEYBOARD_EFFECT(StepMusicMode)
QOVA_KEYBOARD_EFFECT(StepMusicStyle0)
QOVA_KEYBOARD_EFFECT(StepMusicStyle1)
QOVA_KEYBOARD_EFFECT(StepMusicStyle2)
QOVA_KEYBOARD_EFFECT(StepMusicStyle3)
QOVA_KEYBOARD_EFFECT(StepMusicStyle4)
QOVA_KEYBOARD_EFFECT(StepMusicStyle5)
QOVA_KEYBOARD_EFFECT(StepMusicStyle6)
QOVA_KEYBOARD_EFFECT(StepMusicEdgeBars)
#undef QOVA_KEYBOARD_EFFECT

int CZarvikKeyboardDevice::CheckLedIndex(int value) { return qova::keyboard::CheckLedIndex(value); }

// ---------------------------------------------------------------------------
// Key reactions (listener thread)

void CZarvikKeyboardDevice::OnKeyPressed(int slot, int action) {
  if (action != 1 && action != 2) return;
  int position = -1;
  {
    // The slot map is rebuilt on the UI thread under the same lock.
    qova::CriticalSectionLock lock(GetLightEngine().LedLock());
    for (const auto& [p, s] : m_keySlotMap)
      if (s == slot && p >= 0 && p < kKeyPositions) {
        position = p;
        break;
      }
  }
  if (position >= 0) DispatchKeyEffect(position, action);
}

void CZarvikKeyboardDevice::DispatchKeyEffect(int position, int action) {
  const int mode = m_nLightMode.load();
  WithEffects([&](KeyboardEffects& fx) { fx.DispatchKeyEffect(mode, position, action); });
  RequestLightFrame();
}

void CZarvikKeyboardDevice::ReactLightKey(int position, int action) {
  WithEffects([&](KeyboardEffects& fx) { fx.ReactLightKey(position, action); });
}
void CZarvikKeyboardDevice::ReactMode9(int position, int action) {
  WithEffects([&](KeyboardEffects& fx) { fx.ReactMode9(position, action); });
}
void CZarvikKeyboardDevice::ReactMode7(int position, int action) {
  WithEffects([&](KeyboardEffects& fx) { fx.ReactMode7(position, action); });
}
void CZarvikKeyboardDevice::ReactMode25(int position, int action) {
  WithEffects([&](KeyboardEffects& fx) { fx.ReactMode25(position, action); });
}
int CZarvikKeyboardDevice::ReactMode25Step(int column, int row, int position) {
  int held = 0;
  WithEffects([&](KeyboardEffects& fx) { held = fx.ReactMode25Step(column, row, position); });
  return held;
}

// ---------------------------------------------------------------------------
// Music and the PC's colour (UI thread)

namespace {

constexpr int kMusicBeatStyle = 2;
constexpr int kBeatFires = 70;
constexpr int kBeatKey = 51;
std::atomic<int> g_beatAccumulator{0};

}  // namespace

int CZarvikKeyboardDevice::GetBeatAccumulator() { return g_beatAccumulator.load(); }
void CZarvikKeyboardDevice::ResetBeatAccumulator() { g_beatAccumulator.store(0); }

void CZarvikKeyboardDevice::SetAudioSpectrum(const std::int32_t* values, int count) {
  int beat = 0;
  bool counts = false;
  WithEffects([&](KeyboardEffects& fx) {
    fx.StoreSpectrum(values, count);
    counts = m_nLightMode.load() == kMusicMode && m_audioLight.audioMode == kMusicBeatStyle;
    if (counts) beat = fx.TakeSpectrumBeat();
  });
  if (!counts) return;
  int sum = g_beatAccumulator.load();
  bool fire = false;
  int next = 0;
  do {
    const long long s = static_cast<long long>(sum) + beat;
    fire = s > kBeatFires;
    next = fire ? 0 : static_cast<int>(std::max<long long>(s, INT_MIN));
  } while (!g_beatAccumulator.compare_exchange_weak(sum, next));
  if (fire) ReactLightKey(kBeatKey, 1);
}

void CZarvikKeyboardDevice::SetAudioLevels(const std::int32_t* values, int count) {
  WithEffects([&](KeyboardEffects& fx) { fx.StoreLevels(values, count); });
}
