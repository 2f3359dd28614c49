#pragma once
// Small helpers shared by the HID tests.
#include <thread>

#include "platform/hid/HidBackend.h"

namespace qova::hid::test {

// Reads from `dev` on another thread with no time-out (and `abort` as the
// abort signal), calls `interrupt` while it waits, and returns how the read
// ended.
template <class Interrupt>
HidStatus ReadInterruptedBy(HidDevice& dev, const HidAbortSignal* abort, Interrupt interrupt) {
  HidStatus result = HidStatus::kOk;
  std::thread reader([&] {
    BYTE in[kMaxReportBytes];
    std::size_t n = 0;
    result = dev.ReadInputReport(in, sizeof in, &n, INFINITE, abort);
  });
  interrupt();
  reader.join();
  return result;
}

}  // namespace qova::hid::test
