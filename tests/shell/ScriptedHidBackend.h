#pragma once
// A HID backend the test writes the listing of: interfaces shaped like our
// devices' (the real descriptors' collections), each with the result its
// open gives, and a change stamp that moves with every edit.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/HidBackend.h"
#include "platform/hid/HidPath.h"
#include "platform/hid/TestDescriptors.h"

namespace qova::shell::test {

class ScriptedHidBackend : public hid::HidBackend {
 public:
  // Adds one collection of `node`: col 3 or 4 of interface 1 for keyboard,
  // mouse and pad; col 0 (the only one) of the headset's interface 3.
  // Returns its path. `caps_col` (when not -1) gives the opened interface
  // another collection's usages.
  std::string Add(std::uint16_t vid, std::uint16_t pid, int mi, std::uint16_t col, const std::string& node,
                  std::uint64_t instance = 1, int caps_col = -1) {
    std::lock_guard<std::mutex> lock(mutex_);
    hid::HidInterfaceInfo info;
    info.path = hid::MakeHidPath(vid, pid, mi, col, node);
    info.node = node;
    info.vendor_id = vid;
    info.product_id = pid;
    info.interface_number = mi;
    info.collection = col;
    const auto& c = Collection(col);
    if (caps_col >= 0) caps_[info.path] = static_cast<std::uint16_t>(caps_col);
    info.usage_page = c->UsagePage();
    info.usage = c->Usage();
    info.instance = instance;
    list_.push_back(info);
    ++stamp_;
    return info.path;
  }
  // The vendor and the consumer collection of a device of interface 1.
  void AddDevice(std::uint16_t vid, std::uint16_t pid, const std::string& node, std::uint64_t instance = 1) {
    Add(vid, pid, 1, 4, node, instance);
    Add(vid, pid, 1, 3, node, instance);
  }
  void RemoveNode(const std::string& node) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(list_, [&](const hid::HidInterfaceInfo& i) { return i.node == node; });
    ++stamp_;
  }
  // The node named again, now another device (a new instance).
  void Reappear(const std::string& node, std::uint64_t instance) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& i : list_)
      if (i.node == node) i.instance = instance;
    ++stamp_;
  }
  // What opening a node gives from now on; the listing does not change
  // (access granted by a udev trigger).
  void SetOpenResult(const std::string& node, hid::HidStatus status) {
    std::lock_guard<std::mutex> lock(mutex_);
    open_[node] = status;
  }
  void SetListingFails(bool fails) {
    std::lock_guard<std::mutex> lock(mutex_);
    fail_ = fails;
    ++stamp_;
  }
  // A change nobody wanted (a foreign device came).
  void Touch() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++stamp_;
  }
  int enumerations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return enumerations_;
  }

  bool Enumerate(std::vector<hid::HidInterfaceInfo>* out) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++enumerations_;
    if (fail_) return false;
    out->insert(out->end(), list_.begin(), list_.end());
    return true;
  }
  bool OwnsPath(std::string_view) const override { return true; }
  hid::HidStatus Open(std::string_view path, const hid::HidOpenFlags& flags,
                      std::shared_ptr<hid::HidDevice>* out) override {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& i : list_) {
      if (i.path != path) continue;
      auto it = open_.find(i.node);
      if (it != open_.end() && it->second != hid::HidStatus::kOk) return it->second;
      HIDD_ATTRIBUTES a;
      a.VendorID = i.vendor_id;
      a.ProductID = i.product_id;
      auto caps = caps_.find(i.path);
      *out = std::make_shared<Handle>(std::string(path), a,
                                      Collection(caps == caps_.end() ? i.collection : caps->second), flags);
      return hid::HidStatus::kOk;
    }
    return hid::HidStatus::kNotFound;
  }
  std::uint64_t ChangeStamp() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return stamp_;
  }

 private:
  class Handle : public hid::HidDevice {
   public:
    using HidDevice::HidDevice;

   protected:
    hid::HidStatus RawRead(BYTE*, std::size_t, std::size_t*, std::uint64_t, const hid::HidAbortSignal*) override {
      return hid::HidStatus::kIoError;
    }
    hid::HidStatus RawWrite(const BYTE*, std::size_t, std::uint64_t, const hid::HidAbortSignal*) override {
      return hid::HidStatus::kIoError;
    }
    hid::HidStatus RawSetOutputReport(const BYTE*, std::size_t) override { return hid::HidStatus::kIoError; }
    hid::HidStatus RawFlush() override { return hid::HidStatus::kOk; }
  };

  static std::shared_ptr<const hid::HidPreparsedData> Collection(std::uint16_t col) {
    static const hid::HidReportDescriptor device = Parse(hid::test::DeviceInterfaceDescriptor());
    static const hid::HidReportDescriptor headset = Parse(hid::test::HeadsetDescriptor());
    if (col == 0) return headset.Collections().at(0);
    return device.Collections().at(col - 1);
  }
  static hid::HidReportDescriptor Parse(const std::vector<std::uint8_t>& bytes) {
    hid::HidReportDescriptor d;
    d.Parse(bytes);
    return d;
  }

  mutable std::mutex mutex_;
  std::vector<hid::HidInterfaceInfo> list_;
  std::map<std::string, hid::HidStatus> open_;
  std::map<std::string, std::uint16_t> caps_;
  std::uint64_t stamp_ = 1;
  bool fail_ = false;
  int enumerations_ = 0;
};

}  // namespace qova::shell::test
