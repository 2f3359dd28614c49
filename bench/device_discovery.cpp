// The device-discovery thread's cost: 10 s of the loop over a fake hidraw
// tree (four of our devices by cable, four foreign nodes) and the four
// virtual devices, as thread CPU time over wall time (target below 0.01, 1 %
// of a core), beside the same loop listing every pass (no change stamp).
// Then the whole program, idle with the four virtual devices, over the same
// time: its CPU time over wall time (target below 0.01 too), on a private X
// server when there is no display.
//
//   build/bench/bench_device_discovery [seconds]
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../tests/platform/hid/FakeHidTree.h"
#include "../tests/platform/hid/TestDescriptors.h"
#include "platform/base/Event.h"
#include "platform/hid/HidrawBackend.h"
#include "platform/hid/VirtualHid.h"
#include "shell/DeviceGrabThread.h"
#include "sim/VirtualDevices.h"
#include "ProgramIdle.h"
#include "support/Xvfb.cpp"  // the tests' private X server, compiled in here

namespace {

using namespace qova;

// Accepts every report, as the main window does.
class QuietSink : public shell::DeviceDiscoverySink {
 public:
  int arrivals = 0;
  bool DeviceArrived(int, Event&) override { return ++arrivals, true; }
  bool DeviceRemoved(int, Event&) override { return true; }
  void FirstPassDone() override {}
  void AccessDenied(bool) override {}
};

// The same backend without its change stamp: every pass lists.
class WithoutStamp : public hid::HidBackend {
 public:
  explicit WithoutStamp(hid::HidBackend& inner) : inner_(inner) {}
  bool Enumerate(std::vector<hid::HidInterfaceInfo>* out) override { return inner_.Enumerate(out); }
  bool OwnsPath(std::string_view path) const override { return inner_.OwnsPath(path); }
  hid::HidStatus Open(std::string_view path, const hid::HidOpenFlags& flags,
                      std::shared_ptr<hid::HidDevice>* out) override {
    return inner_.Open(path, flags, out);
  }

 private:
  hid::HidBackend& inner_;
};

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Figures {
  double cpu_share = 0;
  int passes = 0;
  int listings = 0;
  int arrivals = 0;
};

Figures RunLoop(hid::HidBackend& backend, double seconds) {
  Figures f;
  Event stop(true, false);
  std::thread t([&] {
    shell::DeviceSlotList slots = shell::MakeDeviceSlots();
    QuietSink sink;
    shell::DeviceGrabLoop loop(slots, sink, backend);
    const double cpu0 = ThreadCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    loop.Run(stop);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    f.cpu_share = (ThreadCpuSeconds() - cpu0) / wall;
    f.passes = loop.counters().passes;
    f.listings = loop.counters().listings;
    f.arrivals = sink.arrivals;
  });
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop.Set();
  t.join();
  return f;
}

// The program started with the four virtual devices, measured after a few
// seconds of start-up (bench_program_idle gives the same figure per thread);
// negative when it could not run.
double ProgramIdleShare(double seconds, const std::string& home) {
  qova::test::Xvfb xvfb;
  const char* display = std::getenv("DISPLAY");
  std::string shown = display && *display ? display : xvfb.name();
  if (shown.empty()) return -1;
  qova::bench::IdleProgram program(shown, home);
  if (program.pid() <= 0) return -1;
  std::this_thread::sleep_for(std::chrono::seconds(4));  // start-up, pages, first connections
  const double share = qova::bench::MeasureIdle(program.pid(), seconds).share;
  return program.Alive() ? share : -1;  // negative when it did not stay up
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  char tmpl[] = "/tmp/qova-discovery-bench-XXXXXX";
  const std::string root = ::mkdtemp(tmpl);
  {
    hid::test::FakeHidTree tree(root);
    const auto& dev = hid::test::DeviceInterfaceDescriptor();
    tree.AddNode(0, 0x320F, 0x5055, 1, 1, dev);  // keyboard
    tree.AddNode(1, 0x320F, 0x221C, 1, 1, dev);  // mouse
    tree.AddNode(2, 0x320F, 0x1004, 1, 1, dev);  // mouse pad
    tree.AddNode(3, 0x0C76, 0x1630, 3, 1, hid::test::HeadsetDescriptor());
    for (int i = 4; i < 8; ++i) tree.AddNode(i, 0x046D, static_cast<std::uint16_t>(0xC000 + i), 0, 1, dev);
    hid::HidrawBackend::Options o;
    o.sysfs_root = tree.Sysfs();
    o.dev_root = tree.Dev();
    hid::HidrawBackend hidraw(o);
    sim::PlugFromList("keyboard,mouse,mousepad,headset");
    hid::AggregateHidBackend all({&hidraw, &hid::GlobalVirtualHidBackend()});
    WithoutStamp unstamped(all);

    const Figures stamped = RunLoop(all, seconds);
    const Figures baseline = RunLoop(unstamped, seconds);
    std::printf("device discovery over %.0f s (8 hidraw nodes, 4 virtual devices):\n", seconds);
    std::printf("  with change stamp   : thread CPU / wall %.5f  (%d passes, %d listings, %d arrivals)\n",
                stamped.cpu_share, stamped.passes, stamped.listings, stamped.arrivals);
    std::printf("  listing every pass  : thread CPU / wall %.5f  (%d passes, %d listings)\n", baseline.cpu_share,
                baseline.passes, baseline.listings);
    std::printf("  ratio               : %.3f of the baseline; target < 0.01 of a core: %s\n",
                baseline.cpu_share > 0 ? stamped.cpu_share / baseline.cpu_share : 0.0,
                stamped.cpu_share < 0.01 ? "met" : "MISSED");
    sim::VirtualDevices::Instance().UnplugAll();
    const double idle = ProgramIdleShare(seconds, root + "/home");
    if (idle < 0)
      std::printf("  whole program idle  : not measured (no display, or the program ended early)\n");
    else
      std::printf("  whole program idle  : CPU / wall %.5f with the four virtual devices; target < 0.01: %s\n", idle,
                  idle < 0.01 ? "met" : "MISSED");
  }
  std::filesystem::remove_all(root);
  return 0;
}
