#pragma once
// A fake sysfs and /dev tree shaped like the kernel's, for the hidraw
// backend's tests and benchmark:
//   sys/class/hidraw/hidrawN -> ../../devices/usb1/1-N/1-N:1.M/0003:VVVV:PPPP.NNNN/hidraw/hidrawN
//   .../hidrawN/device -> ../../../0003:VVVV:PPPP.NNNN   (uevent, report_descriptor)
//   1-N:1.M/bInterfaceNumber, 1-N/bcdDevice
//   dev/hidrawN: a FIFO (for I/O) or an empty file
// Header-only so the benchmark can use it too.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qova::hid::test {

class FakeHidTree {
 public:
  explicit FakeHidTree(std::string root) : root_(std::move(root)) {
    std::filesystem::create_directories(Sysfs() + "/class/hidraw");
    std::filesystem::create_directories(Dev());
  }
  std::string Sysfs() const { return root_ + "/sys"; }
  std::string Dev() const { return root_ + "/dev"; }

  // Adds hidraw<n>. `mi` < 0 makes a HID device without a USB interface
  // above it (as over Bluetooth).
  std::string AddNode(int n, std::uint16_t vid, std::uint16_t pid, int mi, std::uint16_t bcd,
                      const std::vector<std::uint8_t>& descriptor, bool fifo = false) const {
    namespace fs = std::filesystem;
    char hid_name[64];
    std::snprintf(hid_name, sizeof hid_name, "%04X:%04X:%04X.%04X", mi < 0 ? 5 : 3, vid, pid, n + 1);
    std::string node = "hidraw" + std::to_string(n);
    std::string usb = "devices/usb1/1-" + std::to_string(n + 1);
    std::string parent = mi < 0 ? "devices/virtual/bt" + std::to_string(n) : usb + "/1-" + std::to_string(n + 1) + ":1." + std::to_string(mi);
    std::string hid_dir = parent + "/" + hid_name;
    fs::create_directories(Sysfs() + "/" + hid_dir + "/hidraw/" + node);
    if (mi >= 0) {
      Write(Sysfs() + "/" + usb + "/idVendor", Hex4(vid) + "\n");
      Write(Sysfs() + "/" + usb + "/idProduct", Hex4(pid) + "\n");
      Write(Sysfs() + "/" + usb + "/bcdDevice", Hex4(bcd) + "\n");
      char num[16];
      std::snprintf(num, sizeof num, "%02x\n", mi);
      Write(Sysfs() + "/" + parent + "/bInterfaceNumber", num);
    }
    char uevent[256];
    std::snprintf(uevent, sizeof uevent, "DRIVER=hid-generic\nHID_ID=%04X:%08X:%08X\nHID_NAME=Fake %s\n",
                  mi < 0 ? 5 : 3, vid, pid, node.c_str());
    Write(Sysfs() + "/" + hid_dir + "/uevent", uevent);
    Write(Sysfs() + "/" + hid_dir + "/report_descriptor", std::string(descriptor.begin(), descriptor.end()));
    fs::create_directory_symlink("../../../" + std::string(hid_name), Sysfs() + "/" + hid_dir + "/hidraw/" + node + "/device");
    fs::create_directory_symlink("../../" + hid_dir + "/hidraw/" + node, Sysfs() + "/class/hidraw/" + node);
    std::string dev = Dev() + "/" + node;
    if (fifo) ::mkfifo(dev.c_str(), 0600);
    else Write(dev, "");
    return node;
  }

  // The sysfs files enumeration reads for node n, for the benchmark's baseline.
  std::vector<std::string> NodeFiles(const std::string& node) const {
    namespace fs = std::filesystem;
    fs::path hid = fs::canonical(Sysfs() + "/class/hidraw/" + node + "/device");
    return {(hid / "uevent").string(), (hid / "report_descriptor").string(),
            (hid.parent_path() / "bInterfaceNumber").string(),
            (hid.parent_path().parent_path() / "bcdDevice").string()};
  }

  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
  }

 private:
  static std::string Hex4(std::uint16_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04x", v);
    return b;
  }
  std::string root_;
};

}  // namespace qova::hid::test
