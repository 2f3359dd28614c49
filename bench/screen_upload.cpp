// A 10-frame screen upload (5852 bulk chunks) by the upload thread's
// transfer on the virtual keyboard with its wire paced at one report per
// 1 ms frame: the span in the keyboard's traffic log from the bulk prepare
// (0x23) to the answer of the end command (0x02), as a ratio to the wire's
// own bound, request reports x 1 ms + the 500 ms after the first chunk and
// the 10 ms before the end (target: at most 1.05). The channel cannot see
// the wire; the paced keyboard can.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/HidTransportChannel.h"
#include "platform/base/Utf.h"
#include "shell/ScreenTransfer.h"
#include "sim/TrafficLog.h"
#include "sim/VirtualDevices.h"

namespace {

constexpr int kFrames = 10;
constexpr std::size_t kFrameBytes = 32768;
constexpr double kFrameUs = 1000;
constexpr double kPausesUs = (500 + 10) * 1000.0;

void TenFrameUploadOnThePacedWire(benchmark::State& state) {
  auto& set = qova::sim::VirtualDevices::Instance();
  auto& log = qova::sim::TrafficLog::Global();
  set.UnplugAll();
  set.Reset("keyboard");
  set.Plug("keyboard");
  set.Get("keyboard").SetWirePace(static_cast<std::uint32_t>(kFrameUs));
  HidTransportChannel channel;
  {
    const std::wstring path = qova::Utf8ToWideString(set.CommandPath("keyboard"));
    qova::CriticalSectionLock io(channel.IoLock());
    if (path.empty() || !channel.CableRecord().Open(path.c_str(), TRUE, TRUE, TRUE, FALSE)) {
      state.SkipWithError("virtual keyboard not available");
      return;
    }
    channel.SetOpen(true);
    channel.SetConnectionType(1);
  }
  std::vector<BYTE> frames(kFrames * kFrameBytes);
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<BYTE>(i * 13);
  double ratioSum = 0, worst = 0;
  std::size_t requests = 0;
  for (auto _ : state) {
    log.SetCapture(true);
    log.Clear();
    channel.SendBegin();  // the page's begin, before the upload thread runs
    benchmark::DoNotOptimize(qova::shell::TransferScreenFrames(channel, frames, nullptr));
    std::uint64_t first = 0, last = 0;
    requests = 0;
    for (const qova::sim::TrafficEntry& e : log.Entries("keyboard")) {
      if (e.IsOut() && e.At(3) == CMD_BULK_PREPARE) first = e.timeUs;
      if (first && e.IsOut()) ++requests;
      if (first && !e.IsOut() && e.At(3) == CMD_END) last = e.timeUs;
    }
    const double bound = static_cast<double>(requests) * kFrameUs + kPausesUs;
    const double ratio = last > first ? static_cast<double>(last - first) / bound : 0;
    ratioSum += ratio;
    worst = std::max(worst, ratio);
  }
  state.counters["request_reports"] = static_cast<double>(requests);
  state.counters["ratio_to_wire_bound"] = ratioSum / static_cast<double>(state.iterations());
  state.counters["worst_ratio"] = worst;
  set.UnplugAll();
  set.Reset("keyboard");
}

}  // namespace

BENCHMARK(TenFrameUploadOnThePacedWire)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
