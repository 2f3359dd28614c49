// The mouse's PC-side lighting: its three own effects (zone wave, reactive
// fade, flagged LEDs), the flash a key press starts, the lighting thread
// and the frame push with the page's preview.
#include <algorithm>

#include "pages/mouse/ZarvikMouseDevice.h"
#include "panels/ZarvikUSBDeviceLinks.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Tick.h"

using namespace qova::light;
using qova::mouse::MouseZoneTable;

namespace {

constexpr BYTE kReactiveIdle = 0, kReactiveRising = 1, kReactiveFalling = 2;
constexpr int kFadeStep = 15;

void PaintPreview(CControlUI* button, const LedColor& c) {
  if (!button || !button->IsVisible()) return;
  if (ILightOverlayTarget* t = AsLightOverlayTarget(button))
    t->SetLightOverlay(PackOverlayColor(c.red, c.green, c.blue), c.level, true);
}

}  // namespace

// The base steps, on the page's state.
void CZarvikMouseDevice::StepBreathingWheel() { CZarvikUSBDevice::StepBreathingWheel(); }
void CZarvikMouseDevice::StepFourColorCycle() { CZarvikUSBDevice::StepFourColorCycle(); }
void CZarvikMouseDevice::StepStaticColor() { CZarvikUSBDevice::StepStaticColor(); }
void CZarvikMouseDevice::StepWheelCycle() { CZarvikUSBDevice::StepWheelCycle(); }
void CZarvikMouseDevice::StepBlink() { CZarvikUSBDevice::StepBlink(); }
void CZarvikMouseDevice::StepFourColorBlink() { CZarvikUSBDevice::StepFourColorBlink(); }

void CZarvikMouseDevice::StepColourWheelWave() {
  const LightParams p = GetLightParams();
  const BYTE b = Brightness(p.brightness);
  qova::CriticalSectionLock lock(m_light.LedLock());
  if (p.colorful) {
    m_light.counter = StepLightIndex(p.direction, kWheelTurn, m_light.counter, 1);
    int w = (m_light.counter + 1) % kWheelTurn;
    for (const auto& zone : MouseZoneTable) {
      const Rgb c = kColorWheelTable[static_cast<std::size_t>(w)];
      for (int led : zone)
        if (led >= 0) m_light.SetLedColor(led, LedColor{c.r, c.g, c.b, b});
      w = (w + 7) % kWheelTurn;
    }
    return;
  }
  constexpr int kCurve = static_cast<int>(kBreathingCurve96.size());
  m_light.counter = StepLightIndex(p.direction, kCurve, m_light.counter, 1);
  int v = (m_light.counter + 1) % kCurve;
  for (const auto& zone : MouseZoneTable) {
    const BYTE level = static_cast<BYTE>((b * kBreathingCurve96[static_cast<std::size_t>(v)]) >> 8);
    for (int led : zone)
      if (led >= 0) m_light.SetLedColor(led, LedColor{p.red, p.green, p.blue, level});
    v = (v + 7) % kCurve;
  }
}

void CZarvikMouseDevice::StepReactiveFade() {
  const LightParams p = GetLightParams();
  const BYTE b = Brightness(p.brightness);
  qova::CriticalSectionLock lock(m_light.LedLock());
  m_light.counter = StepLightIndex(p.direction, kWheelTurn, m_light.counter, 1);
  m_light.FlashMarkedLeds();
  m_light.RotateMarquee(p.direction ? 1 : 0);
  const int leds = GetLedCount();
  for (int z = 0; z < qova::mouse::kZoneCount; ++z) {
    m_light.DecayLedFade(z, p.mode);
    Rgb c{p.red, p.green, p.blue};
    if (p.colorful) {
      m_light.counter = static_cast<BYTE>((m_light.counter + 12) % kWheelTurn);
      const bool keep = p.direction ? m_light.fade[0] != 0 : m_light.fade[6] != 0;
      const int first = MouseZoneTable[static_cast<std::size_t>(z)][0];
      if (keep) {
        if (first >= leds) continue;
        const LedColor now = m_light.GetLedColor(first);
        c = Rgb{now.red, now.green, now.blue};
      } else {
        c = kColorWheelTable[m_light.counter];
      }
    }
    const BYTE level = static_cast<BYTE>((b * m_light.fade[static_cast<std::size_t>(z)]) >> 8);
    for (int led : MouseZoneTable[static_cast<std::size_t>(z)])
      if (led >= 0 && led < leds) m_light.SetLedColor(led, LedColor{c.r, c.g, c.b, level});
  }
}

void CZarvikMouseDevice::StepFlaggedLeds() {
  const LightParams p = GetLightParams();
  const BYTE b = Brightness(p.brightness);
  qova::CriticalSectionLock lock(m_light.LedLock());
  const int leds = GetLedCount();
  for (int i = 0; i < leds; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    BYTE& fade = m_light.fade[k];
    if (m_reactive[k] == kReactiveRising) {
      if (fade == 255) m_reactive[k] = kReactiveFalling;
      else fade = static_cast<BYTE>(fade >= 255 - kFadeStep ? 255 : fade + kFadeStep);
    } else if (m_reactive[k] == kReactiveFalling) {
      fade = static_cast<BYTE>(fade <= kFadeStep ? 0 : fade - kFadeStep);
    }
    const Rgb c = p.colorful ? kColorWheelTable[m_light.hue[k]] : Rgb{p.red, p.green, p.blue};
    m_light.SetLedColor(i, LedColor{c.r, c.g, c.b, static_cast<BYTE>((b * fade) >> 8)});
  }
}

void CZarvikMouseDevice::FlashReactive() {
  // The listener thread calls this while the lighting thread steps.
  qova::CriticalSectionLock lock(m_light.LedLock());
  if (GetLightParams().mode != 6) return;
  for (int i = 0; i < GetLedCount(); ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    m_reactive[k] = kReactiveRising;
    m_light.fade[k] = 255;
    m_light.hue[k] = static_cast<BYTE>(m_random() % kWheelTurn);
  }
}

void CZarvikMouseDevice::RunLightStep(int mode) {
  switch (mode) {
    case 0: StepColourWheelWave(); break;
    case 1: StepWheelCycle(); break;
    case 2: StepBreathingWheel(); break;
    case 3: StepStaticColor(); break;
    case 4: StepBlink(); break;
    case 5: StepReactiveFade(); break;
    case 6: StepFlaggedLeds(); break;
    case 7: StepFourColorCycle(); break;
    case 8: StepFourColorBlink(); break;
    case 9: StepLightsOff(); break;
    default: m_light.PlayLightList(); break;
  }
}

namespace {

// The speed table row of each mode the thread steps.
int SpeedRowOf(int mode) {
  switch (mode) {
    case 7: return 2;
    case 8: return 4;
    default: return mode;
  }
}

}  // namespace

void CZarvikMouseDevice::LightThreadBody(qova::Event& stop) {
  int tick = 0;
  int sleep = 1;  // ticks until the next pass with something to do
  for (;;) {
    const int passed = m_light.SleepTicks(stop, sleep);
    if (passed < 0) break;
    sleep = 1;
    HidTransportChannel& ch = m_commandChannel;
    if (!ch.IsOpen()) {
      if (stop.Wait(kClosedChannelPauseMs) == WAIT_OBJECT_0) break;
      continue;
    }
    // The light-sync thread drives the colours meanwhile.
    if (ch.GetLightSyncHold() || IsLightSynced()) continue;
    // Woken early by a change: the ticks slept count, the pass is the next tick's.
    tick += passed;
    if (passed < 1) continue;
    const LightParams p = GetLightParams();
    if (p.mode > 9) {
      m_light.PlayLightList();
      LightPassDone();
      continue;
    }
    const int speed = EffectSpeed(SpeedRowOf(p.mode), p.speed);
    if (tick >= speed) {
      RunLightStep(p.mode);
      tick = 0;
    }
    LightPassDone();
    // One step per `speed` passes; the passes between change nothing.
    sleep = std::max(1, speed - tick);
  }
  DebugOutput(L"MS灯光线程设定退出");
}

void CZarvikMouseDevice::StartLightThread() {
  StopLightThread();
  m_lightThread.Start([this](qova::Event& stop) { LightThreadBody(stop); }, "mouse lighting");
}

void CZarvikMouseDevice::StopLightThread() {
  if (!m_lightThread.Running()) return;
  if (m_lightThread.Stop(kLightThreadStopMs)) DebugOutput(L"线程退出：：对象处于激发状态\n");
}

void CZarvikMouseDevice::SendLightFrame() {
  for (std::size_t i = 0; i < m_zoneButtons.size(); ++i) PaintPreview(m_zoneButtons[i], GetLedColor(static_cast<int>(i)));
  if (m_pZonePanel && IsPreviewRefresh()) m_pZonePanel->Invalidate();
  if (m_pLogoButton && m_pLogoButton->IsVisible() && m_nPreviewLed != -1) PaintPreview(m_pLogoButton, GetLedColor(m_nPreviewLed));
  CZarvikUSBDevice::SendLightFrame();
}
