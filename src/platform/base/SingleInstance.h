#pragma once
// One instance per user: an exclusive flock on a file named after the
// program, in $XDG_RUNTIME_DIR/qova-t318/ (the user folder when there is no
// runtime dir). The lock goes with the process, also when it crashes.
#include <string>

namespace qova {

class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  enum class Result {
    kAcquired,      // this process holds the lock now
    kHeldElsewhere, // another process holds it
    kUnavailable,   // the lock file cannot be made or locked
  };
  // Tells a lock held by another process from one that cannot be had at
  // all (a program that cannot lock should still start).
  Result TryAcquire(const std::string& name);
  // True when this process now holds the lock for `name`; false when
  // another process holds it (or the lock file cannot be made).
  bool Acquire(const std::string& name) { return TryAcquire(name) == Result::kAcquired; }
  void Release();
  bool Held() const { return fd_ >= 0; }
  // The lock file used for `name`.
  static std::string LockFilePath(const std::string& name);

 private:
  int fd_ = -1;
};

}  // namespace qova
