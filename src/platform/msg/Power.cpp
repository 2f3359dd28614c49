#include "platform/msg/Power.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/base/DebugLog.h"
#include "platform/base/Thread.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/Window.h"

namespace qova {
namespace {

constexpr UINT kPowerSendTimeoutMs = 2000;
constexpr std::uint64_t kInhibitTimeoutUs = 2'000'000;
constexpr const char* kLogin1 = "org.freedesktop.login1";
constexpr const char* kLogin1Path = "/org/freedesktop/login1";
constexpr const char* kLogin1Manager = "org.freedesktop.login1.Manager";

struct BusDeleter {
  void operator()(sd_bus* b) const { sd_bus_flush_close_unref(b); }
};
using BusPtr = std::unique_ptr<sd_bus, BusDeleter>;

// Runs on the power thread only.
class SleepWatch {
 public:
  explicit SleepWatch(sd_bus* bus) : bus_(bus) {}
  ~SleepWatch() {
    Release();
    sd_bus_slot_unref(slot_);
  }

  bool Subscribe() {
    int r = sd_bus_match_signal(bus_, &slot_, kLogin1, kLogin1Path, kLogin1Manager, "PrepareForSleep",
                                &SleepWatch::OnPrepareForSleep, this);
    if (r < 0) DebugOutputF("power: cannot listen for sleep: %s\n", std::strerror(-r));
    return r >= 0;
  }

  // A delay lock: logind waits (up to its InhibitDelayMaxSec) until it is
  // closed, so the suspend broadcast is handled before the machine sleeps.
  void Inhibit() {
    if (inhibit_fd_ >= 0) return;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_call(bus_, &call, kLogin1, kLogin1Path, kLogin1Manager, "Inhibit");
    if (r >= 0) r = sd_bus_message_append(call, "ssss", "sleep", "Mirel 26", "Device lighting is released before sleep",
                                          "delay");
    // Bounded: a stuck logind must not keep this thread from its stop.
    if (r >= 0) r = sd_bus_call(bus_, call, kInhibitTimeoutUs, &error, &reply);
    int fd = -1;
    if (r >= 0 && sd_bus_message_read(reply, "h", &fd) >= 0 && fd >= 0) inhibit_fd_ = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (inhibit_fd_ < 0) DebugOutputF("power: no sleep delay lock (%s)\n", error.message ? error.message : "-");
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
  }

  void Release() {
    if (inhibit_fd_ >= 0) close(inhibit_fd_);
    inhibit_fd_ = -1;
  }

 private:
  static int OnPrepareForSleep(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<SleepWatch*>(userdata);
    int going = 0;
    if (sd_bus_message_read(m, "b", &going) < 0) return 0;
    if (going) {
      DeliverPowerBroadcast(PBT_APMSUSPEND);
      self->Release();
    } else {
      DeliverPowerBroadcast(PBT_APMRESUMEAUTOMATIC);
      self->Inhibit();
    }
    return 0;
  }

  sd_bus* bus_;
  sd_bus_slot* slot_ = nullptr;
  int inhibit_fd_ = -1;
};

int PollTimeoutOf(sd_bus* bus) {
  std::uint64_t usec = 0;
  if (sd_bus_get_timeout(bus, &usec) < 0 || usec == UINT64_MAX) return -1;
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  std::uint64_t now = static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(ts.tv_nsec) / 1000;
  return usec <= now ? 0 : static_cast<int>(std::min<std::uint64_t>((usec - now + 999) / 1000, 60'000));
}

void RunPowerThread(sd_bus* raw, int abort_fd, Event& stop) {
  BusPtr bus(raw);
  SleepWatch watch(bus.get());
  if (!watch.Subscribe()) return;
  watch.Inhibit();
  while (!stop.IsSet()) {
    int r;
    while ((r = sd_bus_process(bus.get(), nullptr)) > 0) {
    }
    if (r < 0) {
      DebugOutputF("power: system bus lost: %s\n", std::strerror(-r));
      return;
    }
    pollfd fds[2] = {{sd_bus_get_fd(bus.get()), static_cast<short>(sd_bus_get_events(bus.get())), 0},
                     {abort_fd, POLLIN, 0}};
    poll(fds, 2, PollTimeoutOf(bus.get()));
  }
}

struct PowerState {
  std::mutex mutex;
  WorkerThread thread;
  int abort_fd = -1;

  static PowerState& Get() {
    static PowerState* s = new PowerState();
    return *s;
  }
};

}  // namespace

bool StartPowerEvents() {
  PowerState& s = PowerState::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.thread.Running()) return true;
  sd_bus* raw = nullptr;
  int r = sd_bus_open_system(&raw);
  if (r < 0) {
    DebugOutputF("power: no system bus (%s), no power events\n", std::strerror(-r));
    return false;
  }
  if (s.abort_fd < 0) s.abort_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  std::uint64_t v;
  ssize_t n = read(s.abort_fd, &v, sizeof v);  // a stop signal of an earlier run is spent
  (void)n;
  int abort_fd = s.abort_fd;
  s.thread.SetAbortHook([abort_fd] {
    std::uint64_t one = 1;
    ssize_t w = write(abort_fd, &one, sizeof one);
    (void)w;
  });
  return s.thread.Start([raw, abort_fd](Event& stop) { RunPowerThread(raw, abort_fd, stop); }, "power events");
}

void StopPowerEvents() {
  PowerState& s = PowerState::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.thread.Stop(1000);
}

bool PowerEventsRunning() {
  PowerState& s = PowerState::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.thread.Running();
}

void DeliverPowerBroadcast(WPARAM pbt) {
  for (HWND w : LocalTopLevelWindows()) SendMessageTimeoutW(w, WM_POWERBROADCAST, pbt, 0, SMTO_ABORTIFHUNG,
                                                            kPowerSendTimeoutMs, nullptr);
}

}  // namespace qova
