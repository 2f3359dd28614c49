#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/base/DebugLog.h"

namespace qova {

static std::atomic<void (*)(const std::string&)> g_before_rename{nullptr};

void SetBeforeRenameHookForTests(void (*hook)(const std::string&)) { g_before_rename = hook; }

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string RandomSuffix() {
  unsigned char bytes[12];
  std::size_t have = 0;
  while (have < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + have, sizeof bytes - have, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  static std::atomic<unsigned> counter{0};
  if (have < sizeof bytes) {  // no entropy to be had: still unique within the process
    unsigned c = counter++;
    std::memcpy(bytes, &c, sizeof c);
  }
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (unsigned char b : bytes) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

bool WriteAll(int fd, const char* p, std::size_t left) {
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes a new file at `path` through a temporary file that `fill` writes.
bool ReplaceFile(const std::string& path, const std::function<bool(int fd)>& fill) {
  // The replaced file's permission bits stay (a private file stays private);
  // a new file gets 0644 less the umask.
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::string tmp;
  int raw = -1;
  for (int attempt = 0; attempt < 8 && raw < 0; ++attempt) {
    tmp = path + ".tmp-" + RandomSuffix();
    raw = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, replacing ? 0600 : 0644);
    if (raw < 0 && errno != EEXIST) break;
  }
  if (raw < 0) {
    DebugOutputF("cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  Fd fd(raw);
  bool ok = fill(fd.get());
  int err = ok ? 0 : errno;
  if (ok && replacing && ::fchmod(fd.get(), old.st_mode & 07777) != 0) { ok = false; err = errno; }
  if (ok && ::fsync(fd.get()) != 0) { ok = false; err = errno; }
  if (::close(fd.release()) != 0 && ok) { ok = false; err = errno; }
  if (ok) {
    if (auto hook = g_before_rename.load()) hook(tmp);
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) { ok = false; err = errno; }
  if (!ok) {
    DebugOutputF("cannot write %s: %s\n", path.c_str(), std::strerror(err));
    ::unlink(tmp.c_str());
  }
  return ok;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& bytes) {
  return ReplaceFile(path, [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

bool CopyFileAtomic(const std::string& from, const std::string& to) {
  Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return false;
  return ReplaceFile(to, [&](int fd) {
    char block[64 * 1024];
    for (;;) {
      ssize_t n = ::read(in.get(), block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return true;
      if (!WriteAll(fd, block, static_cast<std::size_t>(n))) return false;
    }
  });
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  bool too_large = false;
  return ReadWholeFile(path, static_cast<std::size_t>(-1), &too_large);
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t max_bytes, bool* too_large) {
  *too_large = false;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  // Read straight into the string, sized from the file; a file that grows
  // meanwhile (or reports no size, like /proc) is read on to its end.
  std::string data;
  struct stat st {};
  bool sized = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  if (sized && static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
    *too_large = true;
    return std::nullopt;
  }
  std::size_t want = sized ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
  std::size_t have = 0;
  for (;;) {
    if (data.size() < have + 1) data.resize(std::max(want, data.size() * 2));
    ssize_t n = ::read(fd.get(), data.data() + have, data.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
    if (have > max_bytes) {
      *too_large = true;
      return std::nullopt;
    }
  }
  data.resize(have);
  return data;
}

bool SameFileBytes(const std::string& a, const std::string& b) {
  Fd fa(::open(a.c_str(), O_RDONLY | O_CLOEXEC));
  Fd fb(::open(b.c_str(), O_RDONLY | O_CLOEXEC));
  if (fa.get() < 0 || fb.get() < 0) return false;
  struct stat sa {}, sb {};
  if (::fstat(fa.get(), &sa) != 0 || ::fstat(fb.get(), &sb) != 0 || sa.st_size != sb.st_size) return false;
  char ba[16 * 1024], bb[16 * 1024];
  for (;;) {
    ssize_t na = ::read(fa.get(), ba, sizeof ba);
    if (na < 0 && errno == EINTR) continue;
    if (na < 0) return false;
    std::size_t got = 0;
    while (got < static_cast<std::size_t>(na)) {
      ssize_t nb = ::read(fb.get(), bb + got, static_cast<std::size_t>(na) - got);
      if (nb < 0 && errno == EINTR) continue;
      if (nb <= 0) return false;
      got += static_cast<std::size_t>(nb);
    }
    if (std::memcmp(ba, bb, got) != 0) return false;
    if (na == 0) {
      char extra;
      return ::read(fb.get(), &extra, 1) == 0;
    }
  }
}

std::string KeepCopyAside(const std::string& path, const std::string& stamp, const std::string& earlier) {
  if (::access(path.c_str(), F_OK) != 0) return {};
  if (!earlier.empty() && SameFileBytes(path, earlier)) return earlier;
  std::string copy = path + ".corrupt-" + stamp;
  if (!CopyFileAtomic(path, copy)) {
    DebugOutputF("%s: could not keep a copy\n", path.c_str());
    return {};
  }
  DebugOutputF("%s kept as %s\n", path.c_str(), copy.c_str());
  return copy;
}

}  // namespace qova
