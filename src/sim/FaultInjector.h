#pragma once
// Faults a test arms on a virtual device: error statuses, silence, late
// answers, unplugging, damaged answers and bursts of other input reports
// before the answer, each after a number of requests have gone through
// normally, optionally counting only one command.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace qova::sim {

struct Fault {
  enum Kind {
    kStatus,   // answer with `status` instead of doing the command
    kSilence,  // no answer at all
    kLate,     // do the command, answer after `delayMs`
    kUnplug,   // the device goes away as the report arrives: the write fails
    kShort,    // do the command, send only the answer's first `length` bytes
    kCorrupt,  // do the command, answer with byte `offset` XORed with `mask`
    kStrays,   // do the command, send `strays` other input reports, then the answer
  };
  Kind kind = kStatus;
  int skip = 0;           // matching requests to let through first
  int count = 1;          // matching requests to hit; -1 for all later ones
  int command = -1;       // only requests with this command byte count; -1 for any
  std::uint8_t status = 0xFF;
  std::uint32_t delayMs = 0;
  std::size_t length = 0;
  std::size_t offset = 0;
  std::uint8_t mask = 0;
  int strays = 0;

  static Fault Make(Kind kind, int count, int skip) {
    Fault f;
    f.kind = kind;
    f.count = count;
    f.skip = skip;
    return f;
  }
  static Fault Status(std::uint8_t status, int count = 1, int skip = 0) {
    Fault f = Make(kStatus, count, skip);
    f.status = status;
    return f;
  }
  static Fault Silence(int count = 1, int skip = 0) { return Make(kSilence, count, skip); }
  static Fault Late(std::uint32_t delay_ms, int count = 1, int skip = 0) {
    Fault f = Make(kLate, count, skip);
    f.delayMs = delay_ms;
    return f;
  }
  static Fault Unplug(int skip = 0) { return Make(kUnplug, 1, skip); }
  static Fault Short(std::size_t length, int count = 1, int skip = 0) {
    Fault f = Make(kShort, count, skip);
    f.length = length;
    return f;
  }
  static Fault Corrupt(std::size_t offset, std::uint8_t mask, int count = 1, int skip = 0) {
    Fault f = Make(kCorrupt, count, skip);
    f.offset = offset;
    f.mask = mask;
    return f;
  }
  static Fault Strays(int strays, int count = 1, int skip = 0) {
    Fault f = Make(kStrays, count, skip);
    f.strays = strays;
    return f;
  }
  Fault& OnCommand(std::uint8_t cmd) {
    command = cmd;
    return *this;
  }
};

// What to do with one request.
struct FaultAction {
  bool hit = false;
  Fault::Kind kind = Fault::kStatus;
  std::uint8_t status = 0;
  std::uint32_t delayMs = 0;
  std::size_t length = 0;
  std::size_t offset = 0;
  std::uint8_t mask = 0;
  int strays = 0;
};

class FaultInjector {
 public:
  void Add(const Fault& fault);
  void Clear();
  bool Armed() const;
  // Consults the armed faults for one request with this command byte; the
  // first fault that hits decides.
  FaultAction Next(std::uint8_t command);

 private:
  mutable std::mutex mutex_;
  std::vector<Fault> faults_;
};

}  // namespace qova::sim
