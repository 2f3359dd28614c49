// One enumeration pass of the hidraw backend over a fake sysfs tree of 20
// nodes (the discovery loop runs one every 100 ms), as a ratio to just
// reading the same sysfs files raw in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/platform/hid/FakeHidTree.h"
#include "../tests/platform/hid/TestDescriptors.h"
#include "platform/hid/HidrawBackend.h"

namespace {

constexpr int kNodes = 20;

struct Tree {
  std::string root;
  std::vector<std::string> files;
  qova::hid::HidrawBackend::Options options;

  Tree() {
    char tmpl[] = "/tmp/qova-hid-bench-XXXXXX";
    root = ::mkdtemp(tmpl);
    qova::hid::test::FakeHidTree tree(root);
    for (int i = 0; i < kNodes; ++i) {
      std::string node = i % 2 ? tree.AddNode(i, 0x0C76, 0x1630, 3, 1, qova::hid::test::HeadsetDescriptor())
                               : tree.AddNode(i, 0x320F, 0x5055, 1, 1, qova::hid::test::DeviceInterfaceDescriptor());
      for (const std::string& f : tree.NodeFiles(node)) files.push_back(f);
    }
    options.sysfs_root = tree.Sysfs();
    options.dev_root = tree.Dev();
  }
  ~Tree() { std::filesystem::remove_all(root); }
};

// The baseline: list the class folder and read every file once.
std::size_t ReadRaw(const Tree& t) {
  std::size_t total = 0;
  if (DIR* d = ::opendir((t.options.sysfs_root + "/class/hidraw").c_str())) {
    while (::readdir(d)) ++total;
    ::closedir(d);
  }
  char buf[4096];
  for (const std::string& f : t.files) {
    int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) total += static_cast<std::size_t>(n);
    ::close(fd);
  }
  return total;
}

double RawSeconds(const Tree& t) {
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(ReadRaw(t));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RawSysfsRead(benchmark::State& state) {
  Tree t;
  for (auto _ : state) benchmark::DoNotOptimize(ReadRaw(t));
}

void BM_EnumerateTwentyNodes(benchmark::State& state) {
  Tree t;
  qova::hid::HidrawBackend backend(t.options);
  std::vector<qova::hid::HidInterfaceInfo> list;
  double enumerate = 0, raw = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    list.clear();
    backend.Enumerate(&list);
    benchmark::DoNotOptimize(list.data());
    enumerate += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The baseline, interleaved so both see the same machine load.
    raw += RawSeconds(t);
  }
  state.counters["interfaces"] = static_cast<double>(list.size());
  state.counters["ratio_to_raw_read"] = raw > 0 ? enumerate / raw : 0;
}

}  // namespace

BENCHMARK(BM_RawSysfsRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnumerateTwentyNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
