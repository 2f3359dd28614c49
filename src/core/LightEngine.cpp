#include "core/LightEngine.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/base/Tick.h"

namespace qova::light {
namespace {

Rgb ColorOf(const LightParams& p) { return Rgb{p.red, p.green, p.blue}; }
Rgb Wheel(int pos) { return kColorWheelTable[static_cast<std::size_t>(pos & 0xFF)]; }
std::uint8_t Level(std::uint8_t curve, std::uint8_t brightness) {
  return static_cast<std::uint8_t>((curve * brightness) >> 8);
}

}  // namespace

LightParams StepParams(const LightListStep& step) {
  LightParams p;
  p.mode = step.mode;
  p.brightness = step.brightness;
  p.speed = step.speed;
  p.direction = step.direction;
  p.colorful = step.colorful;
  p.red = step.red;
  p.green = step.green;
  p.blue = step.blue;
  std::copy(step.zero, step.zero + 3, p.pageBytes);  // bytes 8-10
  return p;
}

LightEngine::LightEngine() = default;

void LightEngine::SetLedCount(int count) {
  CriticalSectionLock lock(led_lock_);
  led_count_ = std::clamp(count, 0, kMaxLeds);
  leds_.fill(LedColor{});
  area_records_.assign(static_cast<std::size_t>(led_count_), LightListEntry{});
}

void LightEngine::SetLedColor(int index, LedColor color) {
  CriticalSectionLock lock(led_lock_);
  if (index >= 0 && index < led_count_) leds_[static_cast<std::size_t>(index)] = color;
}

LedColor LightEngine::GetLedColor(int index) const {
  CriticalSectionLock lock(led_lock_);
  if (index >= 0 && index < led_count_) return leds_[static_cast<std::size_t>(index)];
  return LedColor{};
}

void LightEngine::SetParams(const LightParams& params) {
  {
    CriticalSectionLock lock(led_lock_);
    params_ = params;
  }
  NotifyChanged();
}

LightParams LightEngine::GetParams() const {
  CriticalSectionLock lock(led_lock_);
  return params_;
}

void LightEngine::ClearLeds() {
  CriticalSectionLock lock(led_lock_);
  leds_.fill(LedColor{});
}

void LightEngine::Snapshot(std::array<LedColor, kMaxLeds>& out, int* count) const {
  CriticalSectionLock lock(led_lock_);
  out = leds_;
  if (count) *count = led_count_;
}

void LightEngine::FillAll(Rgb c, std::uint8_t level) {
  CriticalSectionLock lock(led_lock_);
  for (int i = 0; i < led_count_; ++i) leds_[static_cast<std::size_t>(i)] = LedColor{c.r, c.g, c.b, level};
}

bool LightEngine::BlinkToggle(std::uint32_t& last, std::uint8_t& on, std::uint32_t periodMs) {
  std::uint32_t now = GetTickCount();
  if (static_cast<std::uint32_t>(now - last) < periodMs) return false;
  on = on ? 0 : 1;
  last = now;
  return true;
}

void LightEngine::StepBreathingWheel() {
  const LightParams p = GetParams();
  counter = StepWrapped(p.direction, 128, counter, 1);
  if (counter == 0) {
    wheel = static_cast<std::uint8_t>(wheel + 16);
    if (wheel > kWheelTurn) wheel = 0;
  }
  Rgb c = p.colorful ? Wheel(wheel) : ColorOf(p);
  FillAll(c, Level(kBreathingCurve[counter & 0x7F], Brightness(p.brightness)));
}

void LightEngine::StepFourColorCycle() {
  const LightParams p = GetParams();
  counter = StepWrapped(p.direction, 128, counter, 1);
  // The wheel position may come from another mode; only 0-3 name a colour.
  if (wheel >= 4) wheel = 0;
  if (counter == 0) {
    wheel = static_cast<std::uint8_t>(wheel + 1);
    if (wheel >= 4) wheel = 0;
  }
  FillAll(kFourColorTable[wheel], Level(kBreathingCurve[counter & 0x7F], Brightness(p.brightness)));
}

void LightEngine::StepStaticColor() {
  const LightParams p = GetParams();
  FillAll(ColorOf(p), Brightness(p.brightness));
}

void LightEngine::StepWheelCycle() {
  const LightParams p = GetParams();
  counter = StepWrapped(p.direction, kWheelTurn, counter, 1);
  FillAll(Wheel(counter), Brightness(p.brightness));
}

void LightEngine::StepBlink() {
  const LightParams p = GetParams();
  if (BlinkToggle(blink_last, blink_on, EffectSpeed(0, p.speed) * 200u)) {
    counter = static_cast<std::uint8_t>(counter + 16);
    if (counter >= kWheelTurn) counter = 0;
  }
  if (!blink_on) {
    FillAll(Rgb{0, 0, 0}, 0);
    return;
  }
  FillAll(p.colorful ? Wheel(counter) : ColorOf(p), Brightness(p.brightness));
}

void LightEngine::StepFourColorBlink() {
  const LightParams p = GetParams();
  if (counter > 3) counter = 0;
  if (BlinkToggle(blink_last, blink_on, EffectSpeed(0, p.speed) * 200u)) {
    counter = static_cast<std::uint8_t>(counter + 1);
    if (counter > 3) counter = 0;
  }
  if (!blink_on) {
    FillAll(Rgb{0, 0, 0}, 0);
    return;
  }
  FillAll(kFourColorTable[counter], Brightness(p.brightness));
}

void LightEngine::StepLightsOff() { FillAll(Rgb{0, 0, 0}, 0); }

void LightEngine::DecayLedFade(int index, int rule) {
  if (index < 0 || index >= kMaxLeds) return;
  CriticalSectionLock lock(led_lock_);
  std::uint8_t& f = fade[static_cast<std::size_t>(index)];
  f = DecayedFade(f, rule);
}

void LightEngine::FlashMarkedLeds() {
  CriticalSectionLock lock(led_lock_);
  for (int k = 0; k < 9; ++k)
    if (marquee[static_cast<std::size_t>(k)] != 0) fade[static_cast<std::size_t>(k)] = 255;
}

void LightEngine::RotateMarqueeSpan(int count, int direction) {
  count = std::min(count, kMarqueeBytes);
  if (count < 2) return;
  CriticalSectionLock lock(led_lock_);
  auto first = marquee.begin();
  if (direction != 0) {
    std::rotate(first, first + (count - 1), first + count);  // each up one, last to 0
  } else {
    std::rotate(first, first + 1, first + count);  // each down one, first to the end
  }
}

void LightEngine::ResetLightState() {
  CriticalSectionLock lock(led_lock_);
  fade.fill(0);
  marquee.fill(0);
}

void LightEngine::FillBreathing(const LightParams& p, std::uint8_t phase) {
  Rgb c = p.colorful ? Wheel(playback_.breath_wheel) : ColorOf(p);
  FillAll(c, Level(kBreathingCurve[phase & 0x7F], Brightness(p.brightness)));
}

void LightEngine::FillStaticColor(const LightParams& p) { FillAll(ColorOf(p), Brightness(p.brightness)); }

void LightEngine::FillBlink(const LightParams& p, std::uint8_t phase) {
  LightPlaybackState& st = playback_;
  // The period follows the page's own speed, not the step's.
  if (BlinkToggle(st.blink_last, st.blink_on, EffectSpeed(0, GetParams().speed) * 200u)) {
    int w = phase + 14;
    st.blink_wheel = static_cast<std::uint8_t>(w >= kWheelTurn ? 0 : w);
  }
  if (!st.blink_on) {
    FillAll(Rgb{0, 0, 0}, 0);
    return;
  }
  FillAll(p.colorful ? Wheel(st.blink_wheel) : ColorOf(p), Brightness(p.brightness));
}

void LightEngine::FillWheelWave(const LightParams& p, std::uint8_t phase) {
  int d;
  if (p.direction == 0) {
    d = phase + 1;
    if (d == kWheelTurn) d = 0;
  } else {
    d = kWheelTurn - phase;
    if (d == kWheelTurn) d = 191;
  }
  const std::uint8_t b = Brightness(p.brightness);
  CriticalSectionLock lock(led_lock_);
  for (int i = 0; i < led_count_; ++i) {
    LedColor& led = leds_[static_cast<std::size_t>(i)];
    if (p.colorful) {
      Rgb c = Wheel(d);
      led = LedColor{c.r, c.g, c.b, b};
      d = (d + 12) % kWheelTurn;
    } else {
      d = (d + 12) % 96;
      led = LedColor{p.red, p.green, p.blue, Level(kBreathingCurve96[static_cast<std::size_t>(d)], b)};
    }
  }
}

void LightEngine::FillWheelColor(const LightParams& p, std::uint8_t phase) {
  FillAll(Wheel(phase), Brightness(p.brightness));
}

void LightEngine::SetLightSteps(std::vector<LightListStep> steps) {
  {
    CriticalSectionLock lock(light_list_lock_);
    light_steps_ = std::move(steps);
    light_step_ = 0;
  }
  NotifyChanged();
}

int LightEngine::LightStepIndex() const {
  CriticalSectionLock lock(light_list_lock_);
  return light_step_;
}

void LightEngine::PlayLightList() {
  LightPlaybackState& st = playback_;
  {
    CriticalSectionLock lock(light_list_lock_);
    int count = static_cast<int>(light_steps_.size());
    if (light_step_ >= count || light_step_ < 0) light_step_ = 0;
    if (count == 0) {
      StepLightsOff();
      return;
    }
    st.params = StepParams(light_steps_[static_cast<std::size_t>(light_step_)]);
    st.duration = light_steps_[static_cast<std::size_t>(light_step_)].time;
  }
  std::uint32_t now = GetTickCount();
  if (!st.started) {
    st.started = true;
    st.step_start = now;
  }
  st.pass_counter = static_cast<std::uint8_t>(st.pass_counter + 1);
  const LightParams& p = st.params;
  const int t = EffectSpeed(0, p.speed);
  auto advance = [&](int wrap) {
    st.phase = static_cast<std::uint8_t>(st.phase + 1);
    if (st.phase >= wrap) st.phase = 0;
  };
  switch (p.mode) {
    case 0:
      if (st.pass_counter >= t) {
        advance(128);
        FillBreathing(p, st.phase);
        st.pass_counter = 0;
      }
      break;
    case 1:
      if (st.pass_counter >= t) {
        advance(9);
        FillStaticColor(p);
        st.pass_counter = 0;
      }
      break;
    case 2:
      advance(128);
      FillBlink(p, st.phase);
      if (st.pass_counter >= t) st.pass_counter = 0;
      break;
    case 4:
      if (st.pass_counter >= t) {
        advance(kWheelTurn);
        FillWheelWave(p, st.phase);
        st.pass_counter = 0;
      }
      break;
    case 5:
      if (st.pass_counter >= 5 - std::min<int>(p.speed, 4)) {
        advance(kWheelTurn);
        FillWheelColor(p, st.phase);
        st.pass_counter = 0;
      }
      break;
    default:  // 3 and unknown modes: the LEDs keep their colours
      break;
  }
  if (st.pass_counter == 255) st.pass_counter = 0;
  if (static_cast<std::uint32_t>(now - st.step_start) > static_cast<std::uint32_t>(st.duration)) {
    CriticalSectionLock lock(light_list_lock_);
    int count = static_cast<int>(light_steps_.size());
    light_step_ = count ? (light_step_ + 1) % count : 0;
    st.step_start = now;
  }
}

void LightEngine::SetAreaRecords(std::vector<LightListEntry> records) {
  {
    CriticalSectionLock lock(led_lock_);
    records.resize(static_cast<std::size_t>(led_count_));
    area_records_ = std::move(records);
  }
  NotifyChanged();
}

bool LightEngine::AreaLightsAnimate() const {
  CriticalSectionLock lock(led_lock_);
  const int n = std::min<int>(led_count_, static_cast<int>(area_records_.size()));
  for (int i = 0; i < n; ++i) {
    const LightListEntry& e = area_records_[static_cast<std::size_t>(i)];
    // Breathing and cycling records step while in use; blinking ones
    // follow the clock whether or not they are.
    if ((e.inUse && (e.mode == 0 || e.mode == 3)) || e.mode == 2) return true;
  }
  return false;
}

int LightEngine::SleepTicks(Event& stop, int ticks) {
  ticks = std::max(ticks, 1);
  const std::uint64_t start = GetClock().NowUs();
  next_pass_us_.store(start + static_cast<std::uint64_t>(ticks) * kTickUs, std::memory_order_relaxed);
  // The whole ticks in milliseconds, rounded down: the wait rounds them up
  // to exactly `ticks` again, as `ticks` one-tick waits would add up.
  const DWORD ms = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) * kTickUs / 1000);
  Event* events[] = {&stop, &changed_};
  const DWORD got = WaitForEvents(events, 2, false, ms);
  if (got == WAIT_OBJECT_0 || (got != WAIT_TIMEOUT && stop.IsSet())) {
    next_pass_us_.store(0, std::memory_order_relaxed);
    return -1;
  }
  if (got == WAIT_TIMEOUT) return ticks;
  return static_cast<int>(std::min<std::uint64_t>((GetClock().NowUs() - start) / kTickUs, ticks - 1));
}

std::vector<LightListEntry> LightEngine::GetAreaRecords() const {
  CriticalSectionLock lock(led_lock_);
  return area_records_;
}

void LightEngine::ApplyAreaWheel(bool reset) {
  CriticalSectionLock lock(led_lock_);
  const std::vector<LightListEntry>& entries = area_records_;
  AreaLightState& st = area_state_;
  if (reset) {
    for (auto& led : st.leds) led.breath_phase = led.breath_wheel = 0;
    return;
  }
  const int n = std::min<int>(led_count_, static_cast<int>(entries.size()));
  for (int i = 0; i < n; ++i) {
    const LightListEntry& e = entries[static_cast<std::size_t>(i)];
    if (!e.inUse || e.mode != 0) continue;
    AreaLightState::Led& s = st.leds[static_cast<std::size_t>(i)];
    const std::uint8_t wheel_before = s.breath_wheel;
    s.breath_phase = static_cast<std::uint8_t>(s.breath_phase + e.speed + 4);
    if (s.breath_phase >= 128) {
      s.breath_phase = 0;
      int w = s.breath_wheel + 1;
      s.breath_wheel = static_cast<std::uint8_t>(w > kWheelTurn ? 191 : w);
    }
    Rgb c = e.colorful ? Wheel(wheel_before) : Rgb{e.red, e.green, e.blue};
    leds_[static_cast<std::size_t>(i)] =
        LedColor{c.r, c.g, c.b, Level(kBreathingCurve[s.breath_phase], Brightness(e.brightness))};
  }
}

void LightEngine::ApplyAreaStatic() {
  CriticalSectionLock lock(led_lock_);
  const std::vector<LightListEntry>& entries = area_records_;
  const int n = std::min<int>(led_count_, static_cast<int>(entries.size()));
  for (int i = 0; i < n; ++i) {
    const LightListEntry& e = entries[static_cast<std::size_t>(i)];
    if (e.mode == 1) leds_[static_cast<std::size_t>(i)] = LedColor{e.red, e.green, e.blue, Brightness(e.brightness)};
  }
}

void LightEngine::ApplyAreaBlink(bool reset) {
  CriticalSectionLock lock(led_lock_);
  const std::vector<LightListEntry>& entries = area_records_;
  AreaLightState& st = area_state_;
  const int n = std::min<int>(kMaxLeds, static_cast<int>(entries.size()));
  if (reset) {
    for (int i = 0; i < n; ++i) {
      AreaLightState::Led& s = st.leds[static_cast<std::size_t>(i)];
      s.blink_last = 0;
      s.blink_wheel = 0;
      s.blink_on = 0;
      s.blink_period = EffectSpeed(0, entries[static_cast<std::size_t>(i)].speed) * 200u;
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    const LightListEntry& e = entries[static_cast<std::size_t>(i)];
    AreaLightState::Led& s = st.leds[static_cast<std::size_t>(i)];
    if (BlinkToggle(s.blink_last, s.blink_on, s.blink_period)) {
      int w = s.blink_wheel + 14;
      s.blink_wheel = static_cast<std::uint8_t>(w >= kWheelTurn ? 0 : w);
    }
    if (e.mode != 2 || i >= led_count_) continue;
    if (!s.blink_on) {
      leds_[static_cast<std::size_t>(i)] = LedColor{};
      continue;
    }
    Rgb c = e.colorful ? Wheel(s.blink_wheel) : Rgb{e.red, e.green, e.blue};
    leds_[static_cast<std::size_t>(i)] = LedColor{c.r, c.g, c.b, Brightness(e.brightness)};
  }
}

void LightEngine::ApplyAreaCycle(bool reset) {
  CriticalSectionLock lock(led_lock_);
  const std::vector<LightListEntry>& entries = area_records_;
  AreaLightState& st = area_state_;
  const int n = std::min<int>(kMaxLeds, static_cast<int>(entries.size()));
  if (reset) {
    for (int i = 0; i < n; ++i) {
      AreaLightState::Led& s = st.leds[static_cast<std::size_t>(i)];
      s.cycle_count = 0;
      s.cycle_wheel = 0;
      s.cycle_threshold = EffectSpeed(2, entries[static_cast<std::size_t>(i)].speed);
    }
    return;
  }
  for (int i = 0; i < std::min(n, led_count_); ++i) {
    const LightListEntry& e = entries[static_cast<std::size_t>(i)];
    if (!e.inUse || e.mode != 3) continue;
    AreaLightState::Led& s = st.leds[static_cast<std::size_t>(i)];
    s.cycle_count = static_cast<std::uint8_t>(s.cycle_count + 1);
    if (s.cycle_count >= s.cycle_threshold) {
      s.cycle_count = 0;
      int w = s.cycle_wheel + 1;
      s.cycle_wheel = static_cast<std::uint8_t>(w >= kWheelTurn ? 0 : w);
    }
    Rgb c = Wheel(s.cycle_wheel);
    leds_[static_cast<std::size_t>(i)] = LedColor{c.r, c.g, c.b, Brightness(e.brightness)};
  }
}

void LightEngine::ApplyAreaOff() {
  CriticalSectionLock lock(led_lock_);
  const std::vector<LightListEntry>& entries = area_records_;
  const int n = std::min<int>(led_count_, static_cast<int>(entries.size()));
  for (int i = 0; i < n; ++i)
    if (entries[static_cast<std::size_t>(i)].mode == 4) leds_[static_cast<std::size_t>(i)] = LedColor{};
}

void LightEngine::ApplyAreaLights() {
  CriticalSectionLock lock(led_lock_);
  ApplyAreaWheel(false);
  ApplyAreaStatic();
  ApplyAreaCycle(false);
  ApplyAreaBlink(false);
  ApplyAreaOff();
}

int LightEngine::BuildFrame(std::uint8_t (&frame)[kFrameBytes],
                            const std::function<void(int, std::uint32_t, std::uint8_t)>& overlay) const {
  std::memset(frame, 0, sizeof frame);
  CriticalSectionLock lock(led_lock_);
  for (int i = 0; i < led_count_; ++i) {
    const LedColor& c = leds_[static_cast<std::size_t>(i)];
    if (overlay) overlay(i, PackOverlayColor(c.red, c.green, c.blue), c.level);
    if (i == 170) continue;
    frame[3 * i] = Scale(c.red, c.level);
    frame[3 * i + 1] = Scale(c.green, c.level);
    frame[3 * i + 2] = Scale(c.blue, c.level);
  }
  return 3 * led_count_;
}

}  // namespace qova::light
