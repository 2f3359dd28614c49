// CPU time of one keyboard lighting pass per mode: the mode's step on the
// per-key effect state, the area lights over it (every area mode in use)
// and the packing of the 170-LED frame, as a ratio to the frame's time on
// the wire (10 reports at one per millisecond), beside the base page's
// static colour frame. The reactive modes get a key event on every pass and
// the music styles a full-scale spectrum. Heap allocations per frame are
// counted too; the target is none.
#include <benchmark/benchmark.h>

#include <array>
#include <utility>
#include <vector>

#include "AllocationCount.h"
#include "core/LightEngine.h"
#include "pages/keyboard/KeyboardEffects.h"

using qova::keyboard::KeyboardEffects;
using qova::light::LightEngine;

namespace {

constexpr double kWireSeconds = 0.010;  // 10 reports x 1 ms
constexpr int kKey = 51;

enum class Input { kNone, kKeyEvent, kSpectrum };

struct Bench {
  Bench() {
    engine.SetLedCount(qova::light::kMaxLeds);
    light.brightness = 4;
    light.speed = 2;
    light.colorful = 1;
    light.direction = 1;
    light.red = light.green = light.blue = 200;
    engine.SetParams(light);
    std::vector<LightListEntry> areas(qova::light::kMaxLeds);
    for (std::size_t i = 0; i < areas.size(); ++i) {
      areas[i].mode = static_cast<BYTE>(i % 5);
      areas[i].brightness = 4;
      areas[i].speed = 2;
      areas[i].colorful = 1;
      areas[i].red = areas[i].green = areas[i].blue = 9;
      // Every area mode in use, over a third of the keys.
      areas[i].inUse = i % 3 == 0 ? 1 : 0;
    }
    engine.SetAreaRecords(std::move(areas));
    spectrum.fill(2000);
  }

  LightEngine engine;
  KeyboardEffects fx;
  LightParams light;
  AudioLightRecord audio;
  std::array<std::int32_t, qova::keyboard::kSpectrumBands> spectrum{};
};

using Step = void (*)(KeyboardEffects&);

void Pass(benchmark::State& state, int mode, Step step, Input input, int musicStyle = 0) {
  Bench b;
  b.audio.audioMode = static_cast<BYTE>(musicStyle);
  b.audio.sevenColor = 1;
  b.fx.InitHueRamp();
  std::uint8_t frame[qova::light::kFrameBytes];
  std::uint32_t sink = 0;
  auto overlay = [&sink](int, std::uint32_t c, std::uint8_t l) { sink += c + l; };
  int pass = 0;
  const long before = g_allocs.load();
  for (auto _ : state) {
    {
      qova::CriticalSectionLock lock(b.engine.LedLock());
      b.fx.SetInputs(b.light, b.audio);
      b.fx.SetOutput(b.engine.LockedLeds(), b.engine.LedCount());
      if (input == Input::kKeyEvent) b.fx.DispatchKeyEffect(mode, kKey, (pass & 1) ? 2 : 1);
      if (input == Input::kSpectrum) {
        b.fx.StoreSpectrum(b.spectrum.data(), static_cast<int>(b.spectrum.size()));
        if (musicStyle == 2 && b.fx.TakeSpectrumBeat() > 0 && pass % 3 == 2) b.fx.ReactLightKey(kKey, 1);
      }
      step(b.fx);
    }
    b.engine.ApplyAreaLights();
    benchmark::DoNotOptimize(b.engine.BuildFrame(frame, overlay));
    benchmark::ClobberMemory();
    ++pass;
  }
  SetFrameCounters(state, before, kWireSeconds);
  benchmark::DoNotOptimize(sink);
}

// The base page's static colour, in the same run for comparison.
void BaseStaticColor(benchmark::State& state) {
  Bench b;
  std::uint8_t frame[qova::light::kFrameBytes];
  std::uint32_t sink = 0;
  auto overlay = [&sink](int, std::uint32_t c, std::uint8_t l) { sink += c + l; };
  const long before = g_allocs.load();
  for (auto _ : state) {
    b.engine.StepStaticColor();
    benchmark::DoNotOptimize(b.engine.BuildFrame(frame, overlay));
    benchmark::ClobberMemory();
  }
  SetFrameCounters(state, before, kWireSeconds);
  benchmark::DoNotOptimize(sink);
}

}  // namespace

BENCHMARK(BaseStaticColor);
#define MODE(n, step, input) \
  BENCHMARK_CAPTURE(Pass, Mode##n, n, [](KeyboardEffects& fx) { fx.step(); }, Input::input);
MODE(1, StepMode1, kNone)
MODE(2, StepMode2, kNone)
MODE(3, StepMode3, kNone)
MODE(5, StepBreathingWheel, kNone)
MODE(6, StepStaticColor, kNone)
MODE(7, StepMode7, kKeyEvent)
MODE(8, StepMode8, kKeyEvent)
MODE(9, StepMode9, kKeyEvent)
MODE(10, StepMode10, kNone)
MODE(11, StepMode11, kNone)
MODE(12, StepMode12, kNone)
MODE(13, StepMode13, kKeyEvent)
MODE(14, StepMode14, kKeyEvent)
MODE(15, StepMode15, kNone)
MODE(16, StepMode16, kNone)
MODE(17, StepMode17, kNone)
MODE(18, StepMode18, kNone)
MODE(19, StepMode19, kNone)
MODE(21, StepMode21, kKeyEvent)
MODE(22, StepMode22, kKeyEvent)
MODE(24, StepMode24, kNone)
MODE(25, StepMode7, kKeyEvent)
MODE(30, StepMode30, kNone)
#undef MODE
#define MUSIC(style) \
  BENCHMARK_CAPTURE(Pass, Music##style, 29, [](KeyboardEffects& fx) { fx.StepMusicMode(); }, Input::kSpectrum, style);
MUSIC(0)
MUSIC(1)
MUSIC(2)
MUSIC(3)
MUSIC(4)
MUSIC(5)
MUSIC(6)
#undef MUSIC

BENCHMARK_MAIN();
