#include "platform/hid/HidrawBackend.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/DebugLog.h"
#include "platform/hid/HidPath.h"

namespace qova::hid {
namespace {

constexpr std::size_t kMaxSysfsText = kMaxDescriptorBytes;  // the longest file we read

// RAII for a file descriptor.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads at most `limit` bytes of a sysfs file below `dir`; false when it
// cannot be read.
bool ReadSysfsFile(int dir, const char* name, std::size_t limit, std::string* out) {
  Fd fd(::openat(dir, name, O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  char buf[kMaxSysfsText + 1];
  limit = std::min(limit, sizeof buf);
  std::size_t have = 0;
  while (have < limit) {
    ssize_t n = ::read(fd.get(), buf + have, limit - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  out->assign(buf, have);
  return true;
}

bool ParseHexText(const std::string& text, unsigned long* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long v = std::strtoul(text.c_str(), &end, 16);
  if (errno != 0 || end == text.c_str()) return false;
  *out = v;
  return true;
}

// "HID_ID=0003:0000320F:00005055" of a HID device's uevent.
bool ParseHidId(const std::string& uevent, std::uint16_t* vendor, std::uint16_t* product) {
  std::size_t at = uevent.find("HID_ID=");
  if (at == std::string::npos) return false;
  unsigned bus = 0, v = 0, p = 0;
  if (std::sscanf(uevent.c_str() + at + 7, "%x:%x:%x", &bus, &v, &p) != 3) return false;
  *vendor = static_cast<std::uint16_t>(v);
  *product = static_cast<std::uint16_t>(p);
  return true;
}

bool IsHidrawName(std::string_view name) {
  if (name.size() <= 6 || name.substr(0, 6) != "hidraw" || name.size() > 16) return false;
  return std::all_of(name.begin() + 6, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

HidStatus StatusFromErrno(int err) {
  switch (err) {
    case EACCES:
    case EPERM: return HidStatus::kPermissionDenied;
    case ENOENT:
    case ENXIO: return HidStatus::kNotFound;
    case ENODEV:
    case EPIPE:
    case ESHUTDOWN: return HidStatus::kGone;
    default: return HidStatus::kIoError;
  }
}

// One opened collection of a hidraw node.
class HidrawHandle : public HidDevice {
 public:
  HidrawHandle(std::string path, const HIDD_ATTRIBUTES& attributes,
               std::shared_ptr<const HidPreparsedData> collection, const HidOpenFlags& flags, int fd,
               std::size_t read_size)
      : HidDevice(std::move(path), attributes, std::move(collection), flags), fd_(fd), read_size_(read_size) {}

 protected:
  HidStatus RawRead(BYTE* buffer, std::size_t capacity, std::size_t* got, std::uint64_t deadline_us,
                    const HidAbortSignal* abort) override {
    if (fd_.get() < 0) return HidStatus::kPermissionDenied;
    // One read returns one report; ask for the node's longest.
    const std::size_t want = std::min(capacity, read_size_);
    for (;;) {
      ssize_t n = ::read(fd_.get(), buffer, want);
      if (n >= 0) {
        *got = static_cast<std::size_t>(n);
        return HidStatus::kOk;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN) return errno == EIO ? HidStatus::kGone : StatusFromErrno(errno);
      short revents = 0;
      HidStatus st = AfterWait(WaitForFd(fd_.get(), POLLIN, abort, deadline_us, &revents), revents, POLLIN);
      if (st != HidStatus::kOk) return st;
    }
  }

  HidStatus RawWrite(const BYTE* report, std::size_t length, std::uint64_t deadline_us,
                     const HidAbortSignal* abort) override {
    if (fd_.get() < 0) return HidStatus::kPermissionDenied;
    std::vector<BYTE> buf = WithReportNumber(report, length);
    for (;;) {
      ssize_t n = ::write(fd_.get(), buf.data(), buf.size());
      if (n >= 0) return static_cast<std::size_t>(n) == buf.size() ? HidStatus::kOk : HidStatus::kIoError;
      if (errno == EINTR) continue;
      if (errno != EAGAIN) return errno == EIO ? HidStatus::kGone : StatusFromErrno(errno);
      short revents = 0;
      HidStatus st = AfterWait(WaitForFd(fd_.get(), POLLOUT, abort, deadline_us, &revents), revents, POLLOUT);
      if (st != HidStatus::kOk) return st;
    }
  }

  HidStatus RawSetOutputReport(const BYTE* report, std::size_t length) override {
    if (fd_.get() < 0) return HidStatus::kPermissionDenied;
    std::vector<BYTE> buf = WithReportNumber(report, length);
    if (::ioctl(fd_.get(), HIDIOCSOUTPUT(buf.size()), buf.data()) >= 0) return HidStatus::kOk;
    if (errno != ENOTTY && errno != EINVAL) return StatusFromErrno(errno);
    // Older kernels: the interrupt pipe does the same job.
    ssize_t n = ::write(fd_.get(), buf.data(), buf.size());
    if (n < 0) return StatusFromErrno(errno);
    return static_cast<std::size_t>(n) == buf.size() ? HidStatus::kOk : HidStatus::kIoError;
  }

  HidStatus RawFlush() override {
    if (fd_.get() < 0) return HidStatus::kOk;
    std::vector<BYTE> sink(read_size_ ? read_size_ : 1);
    for (int i = 0; i < 4096; ++i) {
      ssize_t n = ::read(fd_.get(), sink.data(), sink.size());
      if (n > 0) continue;
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) return StatusFromErrno(errno);
      break;
    }
    return HidStatus::kOk;
  }

 private:
  // hidraw wants the report number first, 0 for unnumbered reports.
  std::vector<BYTE> WithReportNumber(const BYTE* report, std::size_t length) const {
    const std::size_t prefix = Collection().UsesReportIds() ? 0 : 1;
    std::vector<BYTE> buf(length + prefix, 0);
    if (length) std::memcpy(buf.data() + prefix, report, length);
    return buf;
  }

  Fd fd_;
  std::size_t read_size_;
};

}  // namespace

struct HidrawBackend::Node {
  std::string name;
  HIDD_ATTRIBUTES attributes;
  int interface_number = -1;
  HidReportDescriptor descriptor;
};

HidrawBackend::HidrawBackend() : HidrawBackend(Options{}) {}

HidrawBackend::HidrawBackend(Options options) : options_(std::move(options)) {
  if (!options_.access_node)
    options_.access_node = [](const std::string& path, int mode) { return ::access(path.c_str(), mode); };
  if (!options_.open_node)
    options_.open_node = [](const std::string& path, int flags) { return ::open(path.c_str(), flags); };
}

bool HidrawBackend::ReadNode(const std::string& name, Node* node) const {
  // The kernel follows the links: "device" is the HID device, its ".." the
  // USB interface and "../.." the USB device (no realpath walk needed).
  // One walk to the HID device's folder, the files are opened from there.
  Fd hid_dir(::open((options_.sysfs_root + "/class/hidraw/" + name + "/device").c_str(),
                    O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (hid_dir.get() < 0) return false;
  std::string text;
  if (!ReadSysfsFile(hid_dir.get(), "uevent", kMaxSysfsText, &text)) return false;
  node->name = name;
  if (!ParseHidId(text, &node->attributes.VendorID, &node->attributes.ProductID)) return false;
  std::string descriptor;
  if (!ReadSysfsFile(hid_dir.get(), "report_descriptor", kMaxDescriptorBytes + 1, &descriptor)) return false;
  std::string why;
  if (!node->descriptor.Parse(std::span<const BYTE>(reinterpret_cast<const BYTE*>(descriptor.data()), descriptor.size()),
                              &why)) {
    DebugOutputF("hid: %s: report descriptor refused: %s\n", name.c_str(), why.c_str());
    return false;
  }
  unsigned long v = 0;
  node->interface_number = -1;
  if (ReadSysfsFile(hid_dir.get(), "../bInterfaceNumber", 16, &text) && ParseHexText(text, &v) && v <= 0xFF)
    node->interface_number = static_cast<int>(v);
  node->attributes.VersionNumber = 0;
  if (node->interface_number >= 0 && ReadSysfsFile(hid_dir.get(), "../../bcdDevice", 16, &text) &&
      ParseHexText(text, &v))
    node->attributes.VersionNumber = static_cast<std::uint16_t>(v);
  return true;
}

void HidrawBackend::NotePermissionDenied(const std::string& name, bool denied) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!denied) {
    denied_.erase(name);
    return;
  }
  if (denied_.insert(name).second)
    DebugOutputF("hid: %s/%s is present but not accessible (permission denied); "
                 "install resources/udev/70-qova-t318.rules\n",
                 options_.dev_root.c_str(), name.c_str());
}

HidAccess HidrawBackend::CheckAccess(const std::string& name) {
  const std::string dev = options_.dev_root + "/" + name;
  if (options_.access_node(dev, R_OK | W_OK) == 0) {
    NotePermissionDenied(name, false);
    return HidAccess::kAvailable;
  }
  int err = errno;
  if (err == EACCES || err == EPERM || err == EROFS) {
    NotePermissionDenied(name, true);
    return HidAccess::kPermissionDenied;
  }
  return HidAccess::kMissing;
}

bool HidrawBackend::Enumerate(std::vector<HidInterfaceInfo>* out) {
  const std::string class_dir = options_.sysfs_root + "/class/hidraw";
  DIR* dir = ::opendir(class_dir.c_str());
  if (!dir) return errno == ENOENT;  // no hidraw driver loaded: simply nothing present
  struct Entry {
    long number;
    std::string name;
    std::uint64_t inode;
    bool operator<(const Entry& o) const { return number < o.number; }
  };
  std::vector<Entry> names;
  while (dirent* e = ::readdir(dir)) {
    if (IsHidrawName(e->d_name))
      names.push_back(Entry{std::strtol(e->d_name + 6, nullptr, 10), e->d_name, static_cast<std::uint64_t>(e->d_ino)});
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  for (const auto& [number, name, inode] : names) {
    Node node;
    if (!ReadNode(name, &node)) continue;  // gone meanwhile, or not readable
    HidAccess access = CheckAccess(name);
    const auto& cols = node.descriptor.Collections();
    for (const auto& c : cols) {
      HidInterfaceInfo info;
      info.collection = cols.size() > 1 ? c->Number() : 0;
      info.path = MakeHidPath(node.attributes.VendorID, node.attributes.ProductID, node.interface_number,
                              info.collection, name);
      info.node = name;
      info.vendor_id = node.attributes.VendorID;
      info.product_id = node.attributes.ProductID;
      info.version = node.attributes.VersionNumber;
      info.interface_number = node.interface_number;
      info.usage_page = c->UsagePage();
      info.usage = c->Usage();
      info.access = access;
      info.instance = inode;
      out->push_back(std::move(info));
    }
  }
  return true;
}

std::uint64_t HidrawBackend::ChangeStamp() {
  DIR* dir = ::opendir((options_.sysfs_root + "/class/hidraw").c_str());
  if (!dir) {
    if (errno == ENOENT) return 1;  // no hidraw driver: nothing comes or goes
    return ++failed_stamp_ | (1ull << 63);  // cannot tell: list again
  }
  // The same set of names and inodes in any order gives the same stamp.
  std::uint64_t sum = 0, mix = 0, count = 0;
  while (dirent* e = ::readdir(dir)) {
    if (!IsHidrawName(e->d_name)) continue;
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char* c = e->d_name; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 0x100000001b3ull;
    h = (h ^ static_cast<std::uint64_t>(e->d_ino)) * 0x9e3779b97f4a7c15ull;
    sum += h;
    mix ^= h >> 7 | h << 57;
    ++count;
  }
  ::closedir(dir);
  return (sum ^ (mix * 0x100000001b3ull) ^ count) & ~(1ull << 63);
}

bool HidrawBackend::OwnsPath(std::string_view path) const {
  HidPathParts parts;
  return ParseHidPath(path, &parts) && IsHidrawName(parts.node);
}

HidStatus HidrawBackend::Open(std::string_view path, const HidOpenFlags& flags, std::shared_ptr<HidDevice>* out) {
  HidPathParts parts;
  if (!ParseHidPath(path, &parts) || !IsHidrawName(parts.node)) return HidStatus::kInvalidArgument;
  Node node;
  if (!ReadNode(parts.node, &node)) return HidStatus::kNotFound;
  // Node numbers are reused: the path must still name the same interface.
  if (node.attributes.VendorID != parts.vendor_id || node.attributes.ProductID != parts.product_id ||
      node.interface_number != parts.interface_number)
    return HidStatus::kNotFound;
  const auto& cols = node.descriptor.Collections();
  std::shared_ptr<const HidPreparsedData> collection;
  if (cols.size() == 1 && parts.collection == 0) collection = cols[0];
  else if (cols.size() > 1 && parts.collection >= 1 && parts.collection <= cols.size())
    collection = cols[parts.collection - 1];
  else
    return HidStatus::kNotFound;

  int fd = -1;
  if (flags.read || flags.write) {
    int mode = flags.read && flags.write ? O_RDWR : flags.write ? O_WRONLY : O_RDONLY;
    fd = options_.open_node(options_.dev_root + "/" + parts.node, mode | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      HidStatus st = StatusFromErrno(errno);
      if (st == HidStatus::kGone) st = HidStatus::kNotFound;
      NotePermissionDenied(parts.node, st == HidStatus::kPermissionDenied);
      return st;
    }
    NotePermissionDenied(parts.node, false);
  }
  // Opened without access, the handle answers attributes and capabilities only.
  std::size_t read_size = node.descriptor.MaxInputReportBytes();
  if (!node.descriptor.UsesReportIds() && read_size > 0) --read_size;
  *out = std::make_shared<HidrawHandle>(std::string(path), node.attributes, std::move(collection), flags, fd,
                                        read_size);
  return HidStatus::kOk;
}

std::set<std::string> HidrawBackend::PermissionDeniedNodes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return denied_;
}

}  // namespace qova::hid
