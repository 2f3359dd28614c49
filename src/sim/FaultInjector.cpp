#include "sim/FaultInjector.h"

namespace qova::sim {

void FaultInjector::Add(const Fault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.push_back(fault);
}

void FaultInjector::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.clear();
}

bool FaultInjector::Armed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !faults_.empty();
}

FaultAction FaultInjector::Next(std::uint8_t command) {
  std::lock_guard<std::mutex> lock(mutex_);
  FaultAction action;
  for (auto it = faults_.begin(); it != faults_.end();) {
    Fault& f = *it;
    if (f.command >= 0 && f.command != command) {
      ++it;
      continue;
    }
    // Every matching fault counts the request towards its skip, so faults
    // armed together keep their own positions in the sequence; of the ones
    // due, the first armed decides and only it is used up.
    if (f.skip > 0) {
      --f.skip;
      ++it;
      continue;
    }
    if (action.hit) {
      ++it;
      continue;
    }
    action.hit = true;
    action.kind = f.kind;
    action.status = f.status;
    action.delayMs = f.delayMs;
    action.length = f.length;
    action.offset = f.offset;
    action.mask = f.mask;
    action.strays = f.strays;
    if (f.count > 0 && --f.count == 0) {
      it = faults_.erase(it);
      continue;
    }
    ++it;
  }
  return action;
}

}  // namespace qova::sim
