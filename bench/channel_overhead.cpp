// The command channel's own cost per report (framing, checksum, locks, the
// echo check; logging off) as a ratio to a raw write and read of the same
// report on the same virtual device, measured side by side in one run
// (target: at most 1.3). And a 32 KB bulk write's CPU time as a ratio to
// copying and summing the same data into reports.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/HidTransportChannel.h"
#include "platform/base/Utf.h"
#include "sim/TrafficLog.h"
#include "sim/VirtualDevices.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A channel and a raw record, both open on the mouse pad's command collection.
struct Bench {
  HidTransportChannel channel;
  HidDeviceRecord raw;
  bool ok = false;

  explicit Bench(const char* device) {
    auto& set = qova::sim::VirtualDevices::Instance();
    qova::sim::TrafficLog::Global().SetCapture(false);
    set.UnplugAll();
    set.Reset(device);
    set.Plug(device);
    const std::wstring path = qova::Utf8ToWideString(set.CommandPath(device));
    raw.Init();
    qova::CriticalSectionLock io(channel.IoLock());
    ok = !path.empty() && channel.CableRecord().Open(path.c_str(), TRUE, TRUE, TRUE, FALSE) &&
         raw.Open(path.c_str(), TRUE, TRUE, TRUE, FALSE);
    channel.SetOpen(true);
    channel.SetConnectionType(1);
  }
  ~Bench() {
    raw.Release();
    qova::sim::VirtualDevices::Instance().UnplugAll();
  }
};

// The raw exchange: the request is built once, written, and its answer read.
bool RawExchange(HidDeviceRecord& rec, const BYTE* request, BYTE* answer) {
  DWORD n = 0;
  if (!rec.WriteReport(request, 64, &n, 1000)) return false;
  return rec.ReadReport(answer, 64, &n, 1000) != 0 && answer[3] == request[3];
}

void ChannelOverheadPerReport(benchmark::State& state) {
  Bench b("mousepad");
  if (!b.ok) {
    state.SkipWithError("virtual mouse pad not available");
    return;
  }
  BYTE request[64] = {0x04, 0, 0, CMD_READ_MEMORY, 1, 0x00, 0x01};
  unsigned sum = 0;
  for (int i = 3; i < 64; ++i) sum += request[i];
  request[1] = static_cast<BYTE>(sum);
  request[2] = static_cast<BYTE>(sum >> 8);
  BYTE answer[64];
  BYTE out = 0;
  constexpr int kBatch = 64;
  Clock::duration raw{}, chan{};
  for (auto _ : state) {
    // Interleaved batches, so both see the same machine load.
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(RawExchange(b.raw, request, answer));
    auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(b.channel.ReadMemory(&out, 1, 0x100));
    auto t2 = Clock::now();
    raw += t1 - t0;
    chan += t2 - t1;
  }
  const double raw_s = std::chrono::duration<double>(raw).count();
  const double chan_s = std::chrono::duration<double>(chan).count();
  const double reports = static_cast<double>(state.iterations()) * kBatch;
  state.counters["raw_us_per_report"] = raw_s / reports * 1e6;
  state.counters["channel_us_per_report"] = chan_s / reports * 1e6;
  state.counters["ratio_to_raw"] = raw_s > 0 ? chan_s / raw_s : 0;
}

// Copying 32 KB into 56-byte chunks of reports and summing each: the least
// any bulk write has to do.
void CopyAndSum(const std::vector<BYTE>& data, BYTE* report) {
  for (std::size_t off = 0; off < data.size(); off += 56) {
    const std::size_t n = std::min<std::size_t>(56, data.size() - off);
    std::memcpy(report + 8, data.data() + off, n);
    unsigned s = 0;
    for (int i = 3; i < 64; ++i) s += report[i];
    report[1] = static_cast<BYTE>(s);
    report[2] = static_cast<BYTE>(s >> 8);
    benchmark::DoNotOptimize(report);
  }
}

void BulkWrite32K(benchmark::State& state) {
  Bench b("keyboard");
  if (!b.ok) {
    state.SkipWithError("virtual keyboard not available");
    return;
  }
  std::vector<BYTE> frame(0x8000);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<BYTE>(i * 31);
  BYTE report[64] = {0x04};
  // CPU time only: the 500 ms pause after the first chunk costs none.
  const DWORD count = static_cast<DWORD>(frame.size());
  double bulk_cpu = 0, base_cpu = 0;
  for (auto _ : state) {
    double c0 = CpuSeconds();
    b.channel.WriteBulkData(frame.data(), count);
    double c1 = CpuSeconds();
    for (int i = 0; i < 8; ++i) CopyAndSum(frame, report);
    double c2 = CpuSeconds();
    bulk_cpu += c1 - c0;
    base_cpu += (c2 - c1) / 8;
  }
  state.counters["bulk_cpu_ms"] = bulk_cpu / static_cast<double>(state.iterations()) * 1e3;
  state.counters["ratio_to_copy_and_sum"] = base_cpu > 0 ? bulk_cpu / base_cpu : 0;
}

}  // namespace

BENCHMARK(ChannelOverheadPerReport)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BulkWrite32K)->Unit(benchmark::kMillisecond)->Iterations(6);

BENCHMARK_MAIN();
