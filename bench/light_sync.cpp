// The light-sync thread's cost: four synchronised pages on the virtual
// keyboard, mouse, mouse pad and headset, a step on every pass (speed 5),
// for 10 s (QOVA_LIGHT_SYNC_SECONDS to change it). The thread's own CPU per
// second (CLOCK_THREAD_CPUTIME_ID) is set against the wire time per second
// of the frames its steps feed: one frame per device and step, a report per
// millisecond. Target: below 0.01. Then the same thread with nothing
// synchronised: no wake-ups, no CPU.
//
//   build/bench/bench_light_sync
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/DeviceCatalogue.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "platform/base/Event.h"
#include "platform/base/Tick.h"
#include "platform/base/Utf.h"
#include "platform/hid/HidBackend.h"
#include "platform/hid/VirtualHid.h"
#include "shell/LightSync.h"
#include "shell/MainWnd.h"
#include "sim/VirtualDevices.h"

namespace {

struct Device {
  const char* name;
  int ledCount;
};

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Run {
  double cpu = 0;
  double wall = 0;
  std::uint64_t wakeups = 0;
};

// Runs the window's light-sync thread body for `seconds`, measured from inside.
Run RunThread(CMainWnd& wnd, double seconds) {
  qova::Event stop(true, false);
  Run run;
  const std::uint64_t before = wnd.LightSyncWakeups();
  std::thread thread([&] {
    const double c0 = ThreadCpuSeconds();
    wnd.LightSyncThread(stop);
    run.cpu = ThreadCpuSeconds() - c0;
  });
  const std::uint64_t t0 = qova::GetClock().NowUs();
  Sleep(static_cast<std::uint32_t>(seconds * 1000));
  stop.Set();
  thread.join();
  run.wall = static_cast<double>(qova::GetClock().NowUs() - t0) * 1e-6;
  // The last return of its wait is the stop itself.
  run.wakeups = wnd.LightSyncWakeups() - before - 1;
  return run;
}

}  // namespace

int main() {
  double seconds = 10;
  if (const char* s = std::getenv("QOVA_LIGHT_SYNC_SECONDS")) seconds = std::atof(s) > 0 ? std::atof(s) : seconds;
  qova::hid::SetDefaultHidBackend(&qova::hid::GlobalVirtualHidBackend());
  auto& set = qova::sim::VirtualDevices::Instance();
  const Device devices[] = {{"keyboard", DevicePageLayoutTable[1].ledCount},
                            {"mouse", DevicePageLayoutTable[0].ledCount},
                            {"mousepad", DevicePageLayoutTable[2].ledCount},
                            {"headset", DevicePageLayoutTable[3].ledCount}};
  CMainWnd wnd;
  std::vector<std::unique_ptr<CZarvikUSBDevice>> pages;
  int reportsPerStep = 0;
  for (const Device& d : devices) {
    if (!set.Plug(d.name)) {
      std::fprintf(stderr, "no virtual %s\n", d.name);
      return 1;
    }
    auto page = std::make_unique<CZarvikUSBDevice>();
    page->SetLedCount(d.ledCount);
    HidTransportChannel& channel = page->GetCommandChannel();
    const std::wstring path = qova::Utf8ToWideString(set.CommandPath(d.name));
    if (!channel.CableRecord().Open(path.c_str(), TRUE, TRUE, TRUE, FALSE)) {
      std::fprintf(stderr, "%s does not open\n", d.name);
      return 1;
    }
    channel.SetOpen(true);
    // A frame is 3 bytes per LED in reports of 56 data bytes.
    reportsPerStep += (3 * d.ledCount + 55) / 56;
    pages.push_back(std::move(page));
  }
  wnd.AddPageToList(wnd.m_keyboardPages, pages[0].get());
  wnd.AddPageToList(wnd.m_mousePages, pages[1].get());
  wnd.AddPageToList(wnd.m_mousePadPages, pages[2].get());
  wnd.AddPageToList(wnd.m_headsetPages, pages[3].get());

  // Synchronised colour cycle at speed 5: a step every pass.
  for (auto& page : pages) page->SetLightSynced(1);
  qova::shell::StoreSyncLightParams({3, 4, 5, 1, 0, 0, 0, 0});
  const Run busy = RunThread(wnd, seconds);
  const double steps = static_cast<double>(busy.wakeups);
  const double wirePerSecond = steps / busy.wall * reportsPerStep * 0.001;
  const double cpuPerSecond = busy.cpu / busy.wall;
  std::printf("synchronised: %.0f steps in %.2f s (%.1f/s), %d reports per step\n", steps, busy.wall, steps / busy.wall,
              reportsPerStep);
  std::printf("  thread CPU %.6f s/s, wire %.4f s/s, ratio %.5f (target < 0.01)\n", cpuPerSecond, wirePerSecond,
              wirePerSecond > 0 ? cpuPerSecond / wirePerSecond : 0.0);

  for (auto& page : pages) page->SetLightSynced(0);
  const Run idle = RunThread(wnd, seconds / 5);
  std::printf("idle: %llu wake-ups, thread CPU %.6f s in %.2f s\n", static_cast<unsigned long long>(idle.wakeups),
              idle.cpu, idle.wall);

  wnd.m_keyboardPages.clear();
  wnd.m_mousePages.clear();
  wnd.m_mousePadPages.clear();
  wnd.m_headsetPages.clear();
  for (auto& page : pages) {
    page->GetCommandChannel().SetOpen(false);
    page->GetCommandChannel().CableRecord().Close();
  }
  set.UnplugAll();
  qova::hid::SetDefaultHidBackend(nullptr);
  const bool ok = wirePerSecond > 0 && cpuPerSecond / wirePerSecond < 0.01 && idle.wakeups == 0;
  return ok ? 0 : 2;
}
