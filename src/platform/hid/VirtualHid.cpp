#include "platform/hid/VirtualHid.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/hid/HidPath.h"

namespace qova::hid {

// One handle the program holds on a virtual device's collection: its own
// queue of input reports, readable through an eventfd so reads wait in
// poll() with the caller's abort signal, just like hidraw reads.
class VirtualHidHandle : public HidDevice {
 public:
  VirtualHidHandle(std::string path, const HIDD_ATTRIBUTES& attributes,
                   std::shared_ptr<const HidPreparsedData> collection, const HidOpenFlags& flags,
                   std::shared_ptr<VirtualHidDevice> device)
      : HidDevice(std::move(path), attributes, std::move(collection), flags), device_(std::move(device)) {}

  ~VirtualHidHandle() override { device_->Detach(this); }

  // Device side: queue one report (wire form). False when full or gone.
  bool Queue(std::span<const BYTE> report) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (gone_ || queue_.size() >= kVirtualQueueDepth) return false;
    queue_.emplace_back(report.begin(), report.end());
    // Only a reader waiting in poll needs the fd: one that comes later finds
    // the queue (an answer to our own write mostly does, on this thread).
    if (waiters_) ready_.Set();
    return true;
  }

  void MarkGone() {
    std::lock_guard<std::mutex> lock(mutex_);
    gone_ = true;
    queue_.clear();
    ready_.Set();  // wakes a pending read, which then sees the device gone
  }

 protected:
  HidStatus RawRead(BYTE* buffer, std::size_t capacity, std::size_t* got, std::uint64_t deadline_us,
                    const HidAbortSignal* abort) override {
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (gone_) return HidStatus::kGone;
        if (!queue_.empty()) {
          const std::vector<BYTE>& r = queue_.front();
          *got = std::min(capacity, r.size());
          std::memcpy(buffer, r.data(), *got);
          queue_.pop_front();
          if (queue_.empty()) ready_.Reset();
          return HidStatus::kOk;
        }
        ++waiters_;  // from here a queued report sets the fd
      }
      const WaitResult waited = WaitForFd(ready_.fd(), POLLIN, abort, deadline_us);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        --waiters_;
      }
      HidStatus st = AfterWait(waited, POLLIN, POLLIN);
      if (st != HidStatus::kOk) return st;
    }
  }

  HidStatus RawWrite(const BYTE* report, std::size_t length, std::uint64_t, const HidAbortSignal* abort) override {
    if (abort && abort->IsSet()) return HidStatus::kAborted;
    return Deliver(report, length, OutputRoute::kWrite);
  }

  HidStatus RawSetOutputReport(const BYTE* report, std::size_t length) override {
    return Deliver(report, length, OutputRoute::kSetReport);
  }

  HidStatus RawFlush() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (gone_) return HidStatus::kGone;
    queue_.clear();
    ready_.Reset();
    return HidStatus::kOk;
  }

 private:
  HidStatus Deliver(const BYTE* report, std::size_t length, OutputRoute route) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (gone_) return HidStatus::kGone;
    }
    // The hook runs without our locks: it may answer with SendInputReport.
    device_->OnOutputReport(std::span<const BYTE>(report, length), route);
    return HidStatus::kOk;
  }

  std::shared_ptr<VirtualHidDevice> device_;
  std::mutex mutex_;
  std::deque<std::vector<BYTE>> queue_;
  EventFd ready_;  // set while reports are queued and a reader waits for them
  int waiters_ = 0;
  bool gone_ = false;
};

VirtualHidDevice::VirtualHidDevice(Config config) : config_(std::move(config)) {}

VirtualHidDevice::~VirtualHidDevice() = default;

bool VirtualHidDevice::SendInputReport(std::span<const BYTE> report) {
  std::vector<std::shared_ptr<VirtualHidHandle>> targets;
  std::vector<BYTE> wire;
  const HidPreparsedData* owner = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!plugged_ || (report.empty() && descriptor_.UsesReportIds())) return false;
    const BYTE id = descriptor_.UsesReportIds() ? report[0] : 0;
    owner = descriptor_.CollectionOfReport(HidP_Input, id);
    if (!owner) return false;
    // At most as long as its descriptor says; a shorter one stays short, as
    // hidraw hands over what a faulty device sent (the reader pads it).
    std::size_t bytes = owner->ReportByteLength(HidP_Input, id) - (descriptor_.UsesReportIds() ? 0 : 1);
    wire.assign(report.begin(), report.begin() + static_cast<std::ptrdiff_t>(std::min(bytes, report.size())));
    // Handles are locked into `targets`, which outlives the lock: the last
    // reference may go with it, and a handle's destructor takes our mutex.
    for (const HandleEntry& e : handles_)
      if (std::shared_ptr<VirtualHidHandle> h = e.weak.lock()) targets.push_back(std::move(h));
  }
  for (const auto& h : targets)
    if (&h->Collection() == owner) h->Queue(wire);
  return true;
}

bool VirtualHidDevice::IsPlugged() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return plugged_;
}

std::size_t VirtualHidDevice::OpenHandleCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t n = 0;
  for (const HandleEntry& e : handles_) n += !e.weak.expired();
  return n;
}

std::vector<std::string> VirtualHidDevice::Paths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> paths;
  if (!plugged_) return paths;
  const auto& cols = descriptor_.Collections();
  for (const auto& c : cols)
    paths.push_back(MakeHidPath(config_.vendor_id, config_.product_id, config_.interface_number,
                                cols.size() > 1 ? c->Number() : 0, config_.node));
  return paths;
}

void VirtualHidDevice::Attach(std::shared_ptr<VirtualHidHandle> handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(handles_, [](const HandleEntry& e) { return e.weak.expired(); });
  if (plugged_) handles_.push_back(HandleEntry{handle.get(), handle});
  else handle->MarkGone();
}

void VirtualHidDevice::Detach(const VirtualHidHandle* handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  // By address: locking the weak pointers here could make us their last owner.
  std::erase_if(handles_, [handle](const HandleEntry& e) { return e.raw == handle; });
}

VirtualHidBackend::~VirtualHidBackend() { UnplugAll(); }

bool VirtualHidBackend::Plug(std::shared_ptr<VirtualHidDevice> device, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!device) return fail("no device");
  const auto& cfg = device->config();
  if (!IsValidNodeName(cfg.node) || cfg.node.rfind("hidraw", 0) == 0)
    return fail("invalid node name \"" + cfg.node + "\"");
  HidReportDescriptor descriptor;
  std::string why;
  if (!descriptor.Parse(cfg.report_descriptor, &why)) return fail("report descriptor refused: " + why);
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& d : devices_) {
    if (d == device) return fail("already plugged");
    if (d->config().node == cfg.node) return fail("node name \"" + cfg.node + "\" already plugged");
  }
  {
    std::lock_guard<std::mutex> dl(device->mutex_);
    if (device->plugged_) return fail("plugged into another bus");
    device->descriptor_ = std::move(descriptor);
    device->plugged_ = true;
    device->plug_serial_ = changes_.fetch_add(1) + 1;
    device->handles_.clear();
  }
  devices_.push_back(std::move(device));
  return true;
}

bool VirtualHidBackend::Unplug(VirtualHidDevice& device) {
  std::shared_ptr<VirtualHidDevice> keep;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const auto& d) { return d.get() == &device; });
    if (it == devices_.end()) return false;
    keep = *it;
    devices_.erase(it);
    changes_.fetch_add(1);
  }
  std::vector<std::shared_ptr<VirtualHidHandle>> handles;  // outlives the lock (see SendInputReport)
  {
    std::lock_guard<std::mutex> dl(device.mutex_);
    device.plugged_ = false;
    for (const auto& e : device.handles_)
      if (auto h = e.weak.lock()) handles.push_back(std::move(h));
    device.handles_.clear();
  }
  for (const auto& h : handles) h->MarkGone();
  return true;
}

void VirtualHidBackend::UnplugAll() {
  for (const auto& d : Devices()) Unplug(*d);
}

std::vector<std::shared_ptr<VirtualHidDevice>> VirtualHidBackend::Devices() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return devices_;
}

bool VirtualHidBackend::Enumerate(std::vector<HidInterfaceInfo>* out) {
  for (const auto& d : Devices()) {
    std::lock_guard<std::mutex> dl(d->mutex_);
    if (!d->plugged_) continue;
    const auto& cfg = d->config();
    const auto& cols = d->descriptor_.Collections();
    for (const auto& c : cols) {
      HidInterfaceInfo info;
      info.collection = cols.size() > 1 ? c->Number() : 0;
      info.path = MakeHidPath(cfg.vendor_id, cfg.product_id, cfg.interface_number, info.collection, cfg.node);
      info.node = cfg.node;
      info.vendor_id = cfg.vendor_id;
      info.product_id = cfg.product_id;
      info.version = cfg.version;
      info.interface_number = cfg.interface_number;
      info.usage_page = c->UsagePage();
      info.usage = c->Usage();
      info.instance = d->plug_serial_;
      out->push_back(std::move(info));
    }
  }
  return true;
}

bool VirtualHidBackend::OwnsPath(std::string_view path) const {
  HidPathParts parts;
  if (!ParseHidPath(path, &parts)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& d : devices_)
    if (d->config().node == parts.node) return true;
  return false;
}

HidStatus VirtualHidBackend::Open(std::string_view path, const HidOpenFlags& flags,
                                  std::shared_ptr<HidDevice>* out) {
  HidPathParts parts;
  if (!ParseHidPath(path, &parts)) return HidStatus::kInvalidArgument;
  std::shared_ptr<VirtualHidDevice> device;
  for (const auto& d : Devices())
    if (d->config().node == parts.node) device = d;
  if (!device) return HidStatus::kNotFound;
  const auto& cfg = device->config();
  std::shared_ptr<const HidPreparsedData> collection;
  {
    std::lock_guard<std::mutex> dl(device->mutex_);
    if (!device->plugged_) return HidStatus::kNotFound;
    const auto& cols = device->descriptor_.Collections();
    // The path must name this device and one of its collections exactly.
    if (parts.vendor_id != cfg.vendor_id || parts.product_id != cfg.product_id ||
        parts.interface_number != (cfg.interface_number >= 0 && cfg.interface_number <= 0xFF ? cfg.interface_number : -1))
      return HidStatus::kNotFound;
    if (cols.size() == 1 && parts.collection == 0) collection = cols[0];
    else if (cols.size() > 1 && parts.collection >= 1 && parts.collection <= cols.size())
      collection = cols[parts.collection - 1];
    else
      return HidStatus::kNotFound;
  }
  HIDD_ATTRIBUTES attrs;
  attrs.VendorID = cfg.vendor_id;
  attrs.ProductID = cfg.product_id;
  attrs.VersionNumber = cfg.version;
  auto handle = std::make_shared<VirtualHidHandle>(std::string(path), attrs, std::move(collection), flags, device);
  device->Attach(handle);
  *out = std::move(handle);
  return HidStatus::kOk;
}

VirtualHidBackend& GlobalVirtualHidBackend() {
  static VirtualHidBackend* bus = new VirtualHidBackend();  // outlives every static user
  return *bus;
}

}  // namespace qova::hid
