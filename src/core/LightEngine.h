#pragma once
// The PC side of lighting: one colour per LED, the effect steps that rewrite
// them, the custom-effect player, the per-LED area lights and the packing of
// a light frame, with all of their state: a page holds one engine. The
// lighting thread runs the steps; the UI thread's frame timer reads the colours. Both go through the LED lock, held only for one
// pass over at most 170 LEDs, so a frame never mixes two steps.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/LightTables.h"
#include "core/ProfileRecords.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/Event.h"

namespace qova::light {

// One LED: shown and sent as component x level >> 8.
struct LedColor {
  std::uint8_t red = 0, green = 0, blue = 0, level = 0;
  friend bool operator==(const LedColor&, const LedColor&) = default;
};
static_assert(sizeof(LedColor) == 4);

// The engine works on the profile's own records: a page's LightParams
// (mode, brightness 0-4, speed 0-4, direction, colourful flag, colour), the
// light list's LightListEntry (one area light per LED) and the custom
// effect's LightListStep.

// A step's bytes 0-10 as the light record the generators read.
LightParams StepParams(const LightListStep& step);

// Running state of the area lights, per LED.
struct AreaLightState {
  struct Led {
    std::uint8_t breath_phase = 0, breath_wheel = 0;
    std::uint32_t blink_period = 0, blink_last = 0;
    std::uint8_t blink_on = 0, blink_wheel = 0;
    std::uint8_t cycle_count = 0, cycle_threshold = 0, cycle_wheel = 0;
  };
  std::array<Led, kMaxLeds> leds{};
};

// Running state of custom-effect playback.
struct LightPlaybackState {
  LightParams params;
  std::uint8_t pass_counter = 0;
  std::uint8_t phase = 0;
  bool started = false;
  std::uint32_t step_start = 0;
  std::int32_t duration = 0;
  // The blink generator's own state.
  std::uint8_t blink_on = 0;
  std::uint32_t blink_last = 0;
  std::uint8_t blink_wheel = 0;
  std::uint8_t breath_wheel = 0;  // nothing advances it: colourful breathing stays red
};

class LightEngine {
 public:
  LightEngine();

  // LED count, capped at kMaxLeds so a frame never overruns. Sizes the area
  // records to it and clears every colour and area record, even when the
  // count stays.
  void SetLedCount(int count);
  int LedCount() const { return led_count_; }

  void SetLedColor(int index, LedColor color);
  LedColor GetLedColor(int index) const;
  // The colours themselves, for a caller that holds LedLock() for its whole
  // pass (LedCount() of them are in use).
  LedColor* LockedLeds() { return leds_.data(); }
  // A consistent copy of the colours (frame timer, tests).
  void Snapshot(std::array<LedColor, kMaxLeds>& out, int* count) const;

  // The light record the steps read (the page's LightParams). Each step
  // takes a copy under the LED lock, so a change lands between two steps.
  void SetParams(const LightParams& params);
  LightParams GetParams() const;
  // Every LED to all zero.
  void ClearLeds();

  // Base effect steps: every LED gets the same colour and level.
  void StepBreathingWheel();
  void StepFourColorCycle();
  void StepStaticColor();
  void StepWheelCycle();
  void StepBlink();
  void StepFourColorBlink();
  void StepLightsOff();

  // Fades and marquees of the reactive effects.
  void DecayLedFade(int index, int rule);
  void FlashMarkedLeds();
  void RotateMarquee(int direction) { RotateMarqueeSpan(kMarqueeBytes, direction); }
  void RotateMarqueeSpan(int count, int direction);
  void ResetLightState();

  // Custom-step generators (P = the step's parameters); breathing and blink
  // run on the playback state.
  void FillBreathing(const LightParams& p, std::uint8_t phase);
  void FillStaticColor(const LightParams& p);
  void FillBlink(const LightParams& p, std::uint8_t phase);
  void FillWheelWave(const LightParams& p, std::uint8_t phase);
  void FillWheelColor(const LightParams& p, std::uint8_t phase);

  // The custom effect: its steps replaced under the light-list lock with the
  // step index back to 0, and one pass of playback over them (the lighting
  // thread).
  void SetLightSteps(std::vector<LightListStep> steps);
  int LightStepIndex() const;
  void PlayLightList();

  // Area lights: one record per LED (a shorter list leaves the rest unused),
  // replaced under the LED lock. The reset forms of the generators are run
  // after the records were replaced.
  void SetAreaRecords(std::vector<LightListEntry> records);
  std::vector<LightListEntry> GetAreaRecords() const;
  void ApplyAreaWheel(bool reset);
  void ApplyAreaStatic();
  void ApplyAreaBlink(bool reset);
  void ApplyAreaCycle(bool reset);
  void ApplyAreaOff();
  // The area pass over the effect's colours: modes 0, 1, 3, 2, 4, under the
  // LED lock; the frame timer sends the result.
  void ApplyAreaLights();

  // Packs the frame (3 bytes per LED, LED 170 excepted) into `frame` and
  // calls `overlay` (index, packed overlay colour, level) for each LED.
  // Returns the byte count to send: 3 x LED count.
  int BuildFrame(std::uint8_t (&frame)[kFrameBytes],
                 const std::function<void(int, std::uint32_t, std::uint8_t)>& overlay) const;

  // The lighting thread sleeps through the passes that would change
  // nothing. It wakes for its stop event or a change: new parameters, steps
  // or area records (the setters above) or whatever else a page changes that
  // the thread reads (NotifyChanged).
  void NotifyChanged() { changed_.Set(); }
  // Sleeps up to `ticks` system ticks (at least one). Returns the whole
  // ticks that passed (`ticks` on a time-out, fewer after a change), or -1
  // when `stop` was set.
  int SleepTicks(Event& stop, int ticks);
  // When the sleeping thread's next pass is due (injected clock, in
  // microseconds), for whoever shows what the pass computes; 0 while no
  // thread sleeps in SleepTicks for a pass (none runs, or it stopped).
  std::uint64_t NextPassUs() const { return next_pass_us_.load(std::memory_order_relaxed); }
  // True while the area pass changes some LED from one pass to the next (a
  // breathing, cycling or blinking record); false when it only rewrites
  // the same colours.
  bool AreaLightsAnimate() const;

  CriticalSection& LedLock() const { return led_lock_; }
  // The running state of the area lights (LED lock) and of playback (the
  // lighting thread).
  AreaLightState& AreaState() { return area_state_; }
  LightPlaybackState& PlaybackState() { return playback_; }

  // Running values; steps never reset them, so a new mode continues from
  // them. The counters belong to the lighting thread; the fade, hue and
  // marquee bytes are shared with the UI thread's resets, so code that reads
  // or writes them holds LedLock() (the operations above take it).
  std::uint8_t counter = 0;
  std::uint8_t wheel = 0;
  std::uint8_t blink_on = 0;
  std::uint32_t blink_last = 0;
  std::array<std::uint8_t, kMaxLeds> fade{};
  std::array<std::uint8_t, kMaxLeds> hue{};
  std::array<std::uint8_t, kMarqueeBytes> marquee{};

 private:
  void FillAll(Rgb c, std::uint8_t level);
  bool BlinkToggle(std::uint32_t& last, std::uint8_t& on, std::uint32_t periodMs);

  LightParams params_;
  int led_count_ = 0;
  std::array<LedColor, kMaxLeds> leds_{};
  mutable CriticalSection led_lock_;
  std::vector<LightListEntry> area_records_;  // LED lock
  AreaLightState area_state_;                 // LED lock
  mutable CriticalSection light_list_lock_;
  std::vector<LightListStep> light_steps_;  // light-list lock
  int light_step_ = 0;                      // light-list lock
  LightPlaybackState playback_;             // the lighting thread
  Event changed_{false, false};             // auto-reset: one wake per change
  std::atomic<std::uint64_t> next_pass_us_{0};
};

}  // namespace qova::light
