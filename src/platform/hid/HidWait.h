#pragma once
// Waiting on file descriptors the way every HID transfer waits: until the
// descriptor is ready, an abort signal is set, or a deadline of the program's
// clock passes (an injected manual clock is honoured by looking again every
// millisecond).
#include <poll.h>

#include <cstdint>
#include <mutex>

#include "platform/hid/HidTypes.h"

namespace qova::hid {

// A level-triggered flag on an eventfd, so poll() can wait on it.
class EventFd {
 public:
  EventFd();
  ~EventFd();
  EventFd(const EventFd&) = delete;
  EventFd& operator=(const EventFd&) = delete;

  bool Valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void Set();
  void Reset();
  bool IsSet() const;

 private:
  // Mirrors the counter, so a Set of a set signal, a Reset of a clear one
  // and IsSet cost no system call (a transfer does all three).
  mutable std::mutex mutex_;
  bool set_ = false;
  int fd_ = -1;
};

// What a transfer's caller holds to cut its wait short. One signal per
// transfer direction: the owner resets it before a transfer starts and sets
// it only while that transfer is pending.
using HidAbortSignal = EventFd;

enum class WaitResult { kReady, kAborted, kTimeout, kError };

// Waits for `events` (POLLIN / POLLOUT) on `fd`. `deadline_us` is a time of
// qova::GetClock() (UINT64_MAX: no limit). `revents` gets what poll saw.
WaitResult WaitForFd(int fd, short events, const HidAbortSignal* abort, std::uint64_t deadline_us,
                     short* revents = nullptr);

// How a transfer goes on after a wait for `wanted`: kOk to try again, or
// the status it ends with (aborted, timed out, device gone).
HidStatus AfterWait(WaitResult result, short revents, short wanted);

}  // namespace qova::hid
