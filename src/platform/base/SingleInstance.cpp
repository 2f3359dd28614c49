#include "platform/base/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/base/Paths.h"

namespace qova {

std::string SingleInstanceLock::LockFilePath(const std::string& name) {
  std::string dir = RuntimeDir();
  if (!dir.empty()) {
    dir += "/qova-t318";
  } else {
    dir = LocalAppDataDir() + "/QOVA T318 Pro Device";
  }
  EnsureDirectory(dir);
  ::chmod(dir.c_str(), 0700);
  std::string file;
  for (unsigned char c : name) file += std::isalnum(c) ? static_cast<char>(c) : '_';
  return dir + "/" + file + ".lock";
}

SingleInstanceLock::Result SingleInstanceLock::TryAcquire(const std::string& name) {
  Release();
  int fd = ::open(LockFilePath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Result::kUnavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? Result::kHeldElsewhere : Result::kUnavailable;
  }
  fd_ = fd;
  return Result::kAcquired;
}

void SingleInstanceLock::Release() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

SingleInstanceLock::~SingleInstanceLock() { Release(); }

}  // namespace qova
