// The whole program at rest with the four virtual devices: "Mirel 26" on a
// private X server (or $DISPLAY), its window shown and then left alone.
// After the start-up (QOVA_IDLE_SETTLE seconds, 4 by default) every thread's
// CPU time (schedstat) and context switches are read over the measuring
// time, and each thread is printed with its share of a core and its
// wake-ups a second, then the process total. Several runs give the total's
// minimum and median. Target: the total below 0.01 of a core.
//
//   build/bench/bench_program_idle [seconds per run (10)] [runs (3)]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramIdle.h"
#include "support/Xvfb.cpp"  // the tests' private X server, compiled in here

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 10.0;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const char* settleText = std::getenv("QOVA_IDLE_SETTLE");
  const double settle = settleText ? std::max(1.0, std::atof(settleText)) : 4.0;

  qova::test::Xvfb xvfb;
  const char* display = std::getenv("DISPLAY");
  const std::string shown = display && *display ? display : xvfb.name();
  if (shown.empty()) {
    std::printf("program_idle: skipped (no display and no Xvfb)\n");
    return 0;
  }
  char tmpl[] = "/tmp/qova-idle-XXXXXX";
  const std::string root = ::mkdtemp(tmpl);
  std::vector<double> totals;
  for (int run = 0; run < runs; ++run) {
    const std::string home = root + "/run" + std::to_string(run);
    qova::bench::IdleProgram program(shown, home);
    if (program.pid() <= 0) {
      std::printf("program_idle: could not start the program\n");
      break;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    qova::bench::IdleFigures f = qova::bench::MeasureIdle(program.pid(), seconds);
    if (!program.Alive()) {
      std::printf("program_idle: the program ended early (see %s/stderr.log)\n", home.c_str());
      break;
    }
    std::stable_sort(f.threads.begin(), f.threads.end(),
                     [](const auto& a, const auto& b) { return a.share > b.share; });
    std::printf("run %d over %.0f s               cpu/wall  wakeups/s\n", run + 1, seconds);
    for (const auto& t : f.threads) std::printf("  %-28s %8.5f %10.1f\n", t.name.c_str(), t.share, t.wakeups);
    std::printf("  %-28s %8.5f %10.1f\n", "whole program", f.share, f.wakeups);
    totals.push_back(f.share);
  }
  std::filesystem::remove_all(root);
  if (totals.empty()) return 1;
  std::sort(totals.begin(), totals.end());
  std::printf("whole program idle, %zu runs: min %.5f median %.5f of a core; target < 0.01: %s\n", totals.size(),
              totals.front(), totals[totals.size() / 2], totals[totals.size() / 2] < 0.01 ? "met" : "MISSED");
  return 0;
}
