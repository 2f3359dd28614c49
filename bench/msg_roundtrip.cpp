// Message round trips, each against a bare pipe round trip measured in the
// same run (counter "ratio", target below 3):
//   - SendMessageW to a window of another thread, against a pipe ping-pong
//     between two threads;
//   - WM_COPYDATA of 2000 bytes to a window of another process (the bus
//     peer tool), against 2000 bytes echoed through a pipe by another
//     process (cat).
// All on one CPU unless QOVA_BENCH_ANY_CPU is set (see main).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/msg/MessageQueue.h"
#include "platform/msg/Window.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double NsPer(Clock::duration d, std::int64_t n) {
  return n ? std::chrono::duration<double, std::nano>(d).count() / static_cast<double>(n) : 0;
}

bool WriteAll(int fd, const void* p, std::size_t n) {
  const char* c = static_cast<const char*>(p);
  while (n) {
    ssize_t w = write(fd, c, n);
    if (w <= 0) return false;
    c += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool ReadAll(int fd, void* p, std::size_t n) {
  char* c = static_cast<char*>(p);
  while (n) {
    ssize_t r = read(fd, c, n);
    if (r <= 0) return false;
    c += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

struct Child {
  pid_t pid = -1;
  int in = -1;   // its stdin
  int out = -1;  // its stdout
  Child(std::vector<std::string> argv_s, bool search_path) {
    int a[2], b[2];
    if (pipe2(a, O_CLOEXEC) || pipe2(b, O_CLOEXEC)) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, a[0], 0);
    posix_spawn_file_actions_adddup2(&fa, b[1], 1);
    std::vector<char*> argv;
    for (auto& s : argv_s) argv.push_back(s.data());
    argv.push_back(nullptr);
    int r = search_path ? posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ)
                        : posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    if (r != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(a[0]);
    close(b[1]);
    in = a[1];
    out = b[0];
  }
  ~Child() {
    if (in >= 0) close(in);
    if (pid > 0) {
      kill(pid, SIGTERM);  // our own child, by its pid
      waitpid(pid, nullptr, 0);
    }
    if (out >= 0) close(out);
  }
};

// The bare pipe round trip: `bytes` to an echo and back, by another thread
// or by another process (cat).
class PipeEcho {
 public:
  PipeEcho(std::size_t bytes, bool other_process) : buf_(bytes, 'x') {
    if (other_process) {
      cat_ = std::make_unique<Child>(std::vector<std::string>{"cat"}, true);
      to_ = cat_->in;
      from_ = cat_->out;
      return;
    }
    int a[2], b[2];
    if (pipe(a) || pipe(b)) return;
    to_ = a[1];
    from_ = b[0];
    echo_ = std::thread([in = a[0], out = b[1], n = bytes] {
      std::vector<char> v(n);
      while (ReadAll(in, v.data(), n) && v[0]) WriteAll(out, v.data(), n);
      close(in);
      close(out);
    });
  }
  ~PipeEcho() {
    if (echo_.joinable()) {
      buf_[0] = 0;
      WriteAll(to_, buf_.data(), buf_.size());
      echo_.join();
      close(to_);
      close(from_);
    }
  }
  void RoundTrip() {
    WriteAll(to_, buf_.data(), buf_.size());
    ReadAll(from_, buf_.data(), buf_.size());
  }

 private:
  std::vector<char> buf_;
  std::unique_ptr<Child> cat_;
  std::thread echo_;
  int to_ = -1;
  int from_ = -1;
};

// The machine is shared: round trips are measured in alternating chunks of
// the message and the bare pipe, and the medians of the chunks compared.
class Interleaved {
 public:
  static constexpr int kChunk = 200;
  Interleaved(benchmark::State& state, PipeEcho& pipe) : state_(state), pipe_(pipe) {}

  // Call once per iteration, after the measured message round trip.
  void Tick() {
    if (++in_chunk_ < kChunk) return;
    auto now = Clock::now();
    target_.push_back(NsPer(now - chunk_start_, in_chunk_));
    state_.PauseTiming();
    auto b = Clock::now();
    for (int i = 0; i < kChunk; ++i) pipe_.RoundTrip();
    baseline_.push_back(NsPer(Clock::now() - b, kChunk));
    state_.ResumeTiming();
    in_chunk_ = 0;
    chunk_start_ = Clock::now();
  }
  void Start() { chunk_start_ = Clock::now(); }
  void Report() {
    if (target_.empty()) {
      for (int i = 0; i < kChunk; ++i) pipe_.RoundTrip();
      return;
    }
    double t = Median(target_), b = Median(baseline_);
    state_.counters["rtt_ns"] = t;
    state_.counters["pipe_rtt_ns"] = b;
    state_.counters["ratio"] = b > 0 ? t / b : 0;
  }

 private:
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  benchmark::State& state_;
  PipeEcho& pipe_;
  int in_chunk_ = 0;
  Clock::time_point chunk_start_;
  std::vector<double> target_, baseline_;
};

void BM_CrossThreadSendMessage(benchmark::State& state) {
  PipeEcho pipe(1, false);
  std::promise<HWND> made;
  std::thread ui([&] {
    made.set_value(qova::CreateWindowHandle({.handler = [](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
      return m == WM_USER ? static_cast<LRESULT>(w + 1) : 0;
    }}));
    qova::RunMessageLoop();
  });
  HWND w = made.get_future().get();
  DWORD ui_tid = qova::GetWindowThread(w);
  WPARAM i = 0;
  Interleaved measure(state, pipe);
  measure.Start();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SendMessageW(w, WM_USER, i++, 0));
    measure.Tick();
  }
  measure.Report();
  qova::PostThreadTask(ui_tid, [] { PostQuitMessage(0); });
  ui.join();
}
BENCHMARK(BM_CrossThreadSendMessage)->UseRealTime()->MinTime(2.0);

std::string PeerTool() {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  return self + "/../tools/qova-msg-peer";
}

void BM_CrossProcessCopyData2000(benchmark::State& state) {
  PipeEcho pipe(2000, true);
  Child peer({PeerTool(), "listen", "--title", "Bench Copy Peer", "--quiet", "--timeout-ms", "600000"}, false);
  char ready[64] = {};
  if (peer.pid <= 0 || read(peer.out, ready, sizeof ready - 1) <= 0) {
    state.SkipWithError("the bus peer tool did not start");
    return;
  }
  HWND target = FindWindowW(nullptr, L"Bench Copy Peer");
  if (!target) {
    state.SkipWithError("the peer's window was not found");
    return;
  }
  std::vector<std::uint8_t> spectrum(2000, 0x5A);
  COPYDATASTRUCT cds{1, 2000, spectrum.data()};
  Interleaved measure(state, pipe);
  measure.Start();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SendMessageW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
    measure.Tick();
  }
  measure.Report();
}
BENCHMARK(BM_CrossProcessCopyData2000)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // Everything (threads and the child processes, which inherit it) runs on
  // one CPU: on a shared machine where the other end of a round trip lands
  // decides more than the code does, and both sides of each comparison then
  // pay the same context switches.
  if (!std::getenv("QOVA_BENCH_ANY_CPU")) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  // A bus folder of the run's own: no other program's windows take part.
  std::string dir = std::filesystem::temp_directory_path().string() + "/qova-bench-XXXXXX";
  if (mkdtemp(dir.data())) setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);
  return 0;
}
