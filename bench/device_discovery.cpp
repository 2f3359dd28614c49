// The device-discovery thread's cost: 10 s of the loop over a fake hidraw
// tree (four of our devices by cable, four foreign nodes) and the four
// virtual devices, as thread CPU time over wall time (target below 0.01, 1 %
// of a core), beside the same loop listing every pass (no change stamp).
// Then the whole program, idle with the four virtual devices, over the same
// time: its CPU time over wall time (target below 0.01 too), on a private X
// server when there is no display.
//
//   build/bench/bench_device_discovery [seconds]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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
#include "support/Xvfb.cpp"  // the tests' private X server, compiled in here

extern char** environ;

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

// utime + stime of a process, in seconds; negative when it is gone.
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The program started with the four virtual devices, measured after a few
// seconds of start-up; negative when it could not run.
double ProgramIdleShare(double seconds, const std::string& home) {
  qova::test::Xvfb xvfb;
  const char* display = std::getenv("DISPLAY");
  std::string shown = display && *display ? display : xvfb.name();
  if (shown.empty()) return -1;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) && v.rfind("XDG_", 0) && v.rfind("QOVA_", 0)) env.push_back(v);
  }
  for (const char* d : {"run", "config", "data"}) std::filesystem::create_directories(home + "/" + d);
  std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all);
  env.push_back("DISPLAY=" + shown);
  env.push_back("XDG_RUNTIME_DIR=" + home + "/run");
  env.push_back("XDG_CONFIG_HOME=" + home + "/config");
  env.push_back("XDG_DATA_HOME=" + home + "/data");
  env.push_back("QOVA_VIRTUAL_DEVICES=keyboard,mouse,mousepad,headset");
  env.push_back("QOVA_HID_BACKEND=virtual");
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = std::string(QOVA_RUNTIME_DIR) + "/Mirel 26";
  char* argv[] = {program.data(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, (home + "/stderr.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  std::this_thread::sleep_for(std::chrono::seconds(4));  // start-up, pages, first connections
  const double cpu0 = ProcessCpuSeconds(pid);
  const auto wall0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double cpu1 = ProcessCpuSeconds(pid);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == pid) return -1;  // it did not stay up
  kill(pid, SIGTERM);  // our own child
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  if (cpu0 < 0 || cpu1 < 0) return -1;
  return (cpu1 - cpu0) / wall;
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
