#pragma once
// The hidraw backend: real HID interfaces through /dev/hidrawN.
//
// Enumeration reads /sys/class/hidraw: for each node the HID device's
// uevent (vendor and product), its report_descriptor, the USB interface's
// bInterfaceNumber and the USB device's bcdDevice (version). The descriptor
// is parsed and one path is listed per top-level collection. A node that
// exists but this user may not open is listed with HidAccess::
// kPermissionDenied, and opening it gives HidStatus::kPermissionDenied (the
// udev rule in resources/udev/ grants access to our devices).
//
// Each opened collection has its own fd on the node, so its own kernel
// queue; reports of the node's other collections are passed over. Reads and
// writes wait in poll() on the node and the caller's abort eventfd.
//
// Not enforced: the "shared for reading only" open flag (hidraw has no share
// modes).
#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "platform/hid/HidBackend.h"

namespace qova::hid {

class HidrawBackend : public HidBackend {
 public:
  struct Options {
    std::string sysfs_root = "/sys";  // nodes are listed from <sysfs_root>/class/hidraw
    std::string dev_root = "/dev";    // and opened as <dev_root>/hidrawN
    // access(2) and open(2) of the device nodes; tests replace them (a test
    // running as root passes every permission check).
    std::function<int(const std::string& path, int mode)> access_node;
    std::function<int(const std::string& path, int flags)> open_node;
  };

  HidrawBackend();
  explicit HidrawBackend(Options options);

  bool Enumerate(std::vector<HidInterfaceInfo>* out) override;
  // Paths whose node is "hidraw<number>".
  bool OwnsPath(std::string_view path) const override;
  HidStatus Open(std::string_view path, const HidOpenFlags& flags, std::shared_ptr<HidDevice>* out) override;
  // The names and inodes of the class folder's entries: one readdir, no
  // file read. A node replaced under the same name has a new inode.
  std::uint64_t ChangeStamp() override;

  // Nodes found present but not accessible by the last enumeration or open.
  std::set<std::string> PermissionDeniedNodes() const;

 private:
  struct Node;
  bool ReadNode(const std::string& name, Node* node) const;
  HidAccess CheckAccess(const std::string& name);
  void NotePermissionDenied(const std::string& name, bool denied);

  Options options_;
  mutable std::mutex mutex_;
  std::set<std::string> denied_;
  std::atomic<std::uint64_t> failed_stamp_{0};
};

}  // namespace qova::hid
