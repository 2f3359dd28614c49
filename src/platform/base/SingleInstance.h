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

  // True when this process now holds the lock for `name`; false when
  // another process holds it (or the lock file cannot be made).
  bool Acquire(const std::string& name);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // The lock file used for `name`.
  static std::string LockFilePath(const std::string& name);

 private:
  int fd_ = -1;
};

}  // namespace qova
