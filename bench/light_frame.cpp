// CPU time to compute and pack one 170-LED keyboard frame per effect, as a
// ratio to the frame's time on the wire (10 reports at one per millisecond).
// Heap allocations per frame are counted too; the target is none.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "AllocationCount.h"
#include "core/LightEngine.h"

using qova::light::LightEngine;

namespace {

constexpr double kWireSeconds = 0.010;  // 10 reports x 1 ms

// `setup`, when given, runs once before the frames are counted.
void Frame(benchmark::State& state, void (*step)(LightEngine&), void (*setup)(LightEngine&) = nullptr) {
  LightEngine e;
  e.SetLedCount(qova::light::kMaxLeds);
  LightParams p;
  p.brightness = 4;
  p.speed = 2;
  p.colorful = 1;
  p.red = p.green = p.blue = 255;
  e.SetParams(p);
  if (setup) setup(e);
  std::uint8_t frame[qova::light::kFrameBytes];
  std::uint32_t sink = 0;
  auto overlay = [&sink](int, std::uint32_t c, std::uint8_t l) { sink += c + l; };
  long before = g_allocs.load();
  for (auto _ : state) {
    step(e);
    benchmark::DoNotOptimize(e.BuildFrame(frame, overlay));
    benchmark::ClobberMemory();
  }
  SetFrameCounters(state, before, kWireSeconds);
  benchmark::DoNotOptimize(sink);
}

}  // namespace

BENCHMARK_CAPTURE(Frame, BreathingWheel, [](LightEngine& e) { e.StepBreathingWheel(); });
BENCHMARK_CAPTURE(Frame, FourColorCycle, [](LightEngine& e) { e.StepFourColorCycle(); });
BENCHMARK_CAPTURE(Frame, StaticColor, [](LightEngine& e) { e.StepStaticColor(); });
BENCHMARK_CAPTURE(Frame, WheelCycle, [](LightEngine& e) { e.StepWheelCycle(); });
BENCHMARK_CAPTURE(Frame, Blink, [](LightEngine& e) { e.StepBlink(); });
BENCHMARK_CAPTURE(Frame, FourColorBlink, [](LightEngine& e) { e.StepFourColorBlink(); });
BENCHMARK_CAPTURE(Frame, WheelWave, [](LightEngine& e) {
  static std::uint8_t phase = 0;
  e.FillWheelWave(e.GetParams(), phase = static_cast<std::uint8_t>((phase + 1) % 192));
});
BENCHMARK_CAPTURE(Frame, AreaLights, [](LightEngine& e) { e.ApplyAreaLights(); }, [](LightEngine& e) {
  std::vector<LightListEntry> v(qova::light::kMaxLeds);
  for (std::size_t i = 0; i < v.size(); ++i) {
    v[i].mode = static_cast<BYTE>(i % 5);
    v[i].brightness = 4;
    v[i].speed = 2;
    v[i].colorful = 1;
    v[i].red = v[i].green = v[i].blue = 9;
    v[i].inUse = 1;
  }
  e.SetAreaRecords(std::move(v));
});

BENCHMARK_MAIN();
