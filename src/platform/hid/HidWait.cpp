#include "platform/hid/HidWait.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/base/Tick.h"

namespace qova::hid {

EventFd::EventFd() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

EventFd::~EventFd() {
  if (fd_ >= 0) ::close(fd_);
}

void EventFd::Set() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (set_) return;
  std::uint64_t one = 1;
  // A full counter is still "set"; nothing to do then.
  [[maybe_unused]] ssize_t n = ::write(fd_, &one, sizeof one);
  set_ = true;
}

void EventFd::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!set_) return;
  std::uint64_t v = 0;
  [[maybe_unused]] ssize_t n = ::read(fd_, &v, sizeof v);
  set_ = false;
}

bool EventFd::IsSet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return set_;
}

WaitResult WaitForFd(int fd, short events, const HidAbortSignal* abort, std::uint64_t deadline_us,
                     short* revents) {
  Clock& clock = GetClock();
  pollfd fds[2] = {{abort ? abort->fd() : -1, POLLIN, 0}, {fd, events, 0}};
  for (;;) {
    int timeout_ms = -1;
    if (clock.IsManual()) {
      timeout_ms = 1;  // a manual clock wakes nobody: look again shortly
    } else if (deadline_us != UINT64_MAX) {
      std::uint64_t now = clock.NowUs();
      std::uint64_t left = deadline_us > now ? deadline_us - now : 0;
      timeout_ms = static_cast<int>(std::min<std::uint64_t>((left + 999) / 1000, 1u << 30));
    }
    fds[0].revents = fds[1].revents = 0;
    int n = ::poll(fds, 2, timeout_ms);
    if (n < 0) {
      if (errno == EINTR) continue;
      return WaitResult::kError;
    }
    // Abort first, as the program's waits always list it first.
    if (fds[0].revents & POLLIN) return WaitResult::kAborted;
    if (fds[1].revents) {
      if (revents) *revents = fds[1].revents;
      return WaitResult::kReady;
    }
    if (deadline_us != UINT64_MAX && clock.NowUs() >= deadline_us) return WaitResult::kTimeout;
  }
}

HidStatus AfterWait(WaitResult result, short revents, short wanted) {
  switch (result) {
    case WaitResult::kReady:
      if (!(revents & wanted) && (revents & (POLLHUP | POLLERR | POLLNVAL))) return HidStatus::kGone;
      return HidStatus::kOk;
    case WaitResult::kAborted: return HidStatus::kAborted;
    case WaitResult::kTimeout: return HidStatus::kTimeout;
    case WaitResult::kError: break;
  }
  return HidStatus::kIoError;
}

}  // namespace qova::hid
