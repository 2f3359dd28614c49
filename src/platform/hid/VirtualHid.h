#pragma once
// Virtual HID devices: what src/sim plugs in so the program sees a device
// without hardware. A virtual device is one object: its identity, its report
// descriptor and a hook for the reports the program sends it.
//
//   class Keyboard : public qova::hid::VirtualHidDevice {
//    public:
//     Keyboard() : VirtualHidDevice({0x320F, 0x5055, 0x0100, 1, "virtual-keyboard", Descriptor()}) {}
//     void OnOutputReport(std::span<const BYTE> report, qova::hid::OutputRoute) override {
//       ... SendInputReport(answer);   // may answer at once, or later from any thread
//     }
//   };
//   auto kb = std::make_shared<Keyboard>();
//   qova::hid::GlobalVirtualHidBackend().Plug(kb);    // appears in the next enumeration
//   ...
//   qova::hid::GlobalVirtualHidBackend().Unplug(*kb); // disappears; open handles fail with kGone
//
// Plugging: Plug() parses the descriptor and lists one path per top-level
// collection, built like a real one (hid#vid_320f&pid_5055&mi_01&col04#
// virtual-keyboard). The same object may be plugged again after an unplug;
// handles opened before stay dead, as on a real bus.
//
// Program to device: every output report the program writes (WriteFile) or
// sets (HidD_SetOutputReport) reaches OnOutputReport on the program's
// writing thread, with no lock of this layer held. report[0] is the report id
// when the descriptor uses ids; the length is that report's own length.
//
// Device to program: SendInputReport() (thread-safe, never blocks) queues the
// report for every handle open on the collection that owns its report id.
// Each handle keeps its own queue of up to kVirtualQueueDepth reports, like a
// hidraw node; when it is full the new report is dropped.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/hid/HidBackend.h"

namespace qova::hid {

inline constexpr std::size_t kVirtualQueueDepth = 256;

enum class OutputRoute { kWrite, kSetReport };

class VirtualHidHandle;
class VirtualHidBackend;

class VirtualHidDevice {
 public:
  struct Config {
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::uint16_t version = 0;
    int interface_number = -1;  // USB interface number; -1 gives no "&mi_" part
    std::string node;           // unique among plugged devices; [A-Za-z0-9._-], not "hidraw..."
    std::vector<BYTE> report_descriptor;
  };

  explicit VirtualHidDevice(Config config);
  virtual ~VirtualHidDevice();
  VirtualHidDevice(const VirtualHidDevice&) = delete;
  VirtualHidDevice& operator=(const VirtualHidDevice&) = delete;

  const Config& config() const { return config_; }

  // A report from the program (see the top of this file). Must not block for
  // long; a device that stays silent simply does not answer.
  virtual void OnOutputReport(std::span<const BYTE> report, OutputRoute route) = 0;

  // Queues an input report (report id first when the descriptor uses ids;
  // the bytes beyond the report's own length are dropped, missing ones are
  // zero). False when the device is not plugged in or the id is not one of
  // its input reports. A report no handle is open for is lost, as on a bus.
  bool SendInputReport(std::span<const BYTE> report);

  bool IsPlugged() const;
  // Handles the program has open on this device now.
  std::size_t OpenHandleCount() const;
  // The paths the program sees, one per top-level collection; empty when
  // not plugged.
  std::vector<std::string> Paths() const;

 private:
  friend class VirtualHidBackend;
  friend class VirtualHidHandle;
  void Attach(std::shared_ptr<VirtualHidHandle> handle);
  void Detach(const VirtualHidHandle* handle);

  const Config config_;
  mutable std::mutex mutex_;
  bool plugged_ = false;
  std::uint64_t plug_serial_ = 0;  // which plug-in this is (the listing's instance)
  HidReportDescriptor descriptor_;
  struct HandleEntry {
    const VirtualHidHandle* raw;
    std::weak_ptr<VirtualHidHandle> weak;
  };
  std::vector<HandleEntry> handles_;
};

class VirtualHidBackend : public HidBackend {
 public:
  VirtualHidBackend() = default;
  ~VirtualHidBackend() override;

  // Makes `device` present. False, with the reason in `*error`, when its
  // descriptor does not parse, its node name is invalid or already plugged.
  bool Plug(std::shared_ptr<VirtualHidDevice> device, std::string* error = nullptr);
  // Removes it: it leaves the list, its open handles fail with kGone from
  // now on (a pending read wakes at once) and it receives no further output
  // reports (a call already running finishes). False when it was not plugged.
  bool Unplug(VirtualHidDevice& device);
  void UnplugAll();
  std::vector<std::shared_ptr<VirtualHidDevice>> Devices() const;

  bool Enumerate(std::vector<HidInterfaceInfo>* out) override;
  bool OwnsPath(std::string_view path) const override;
  HidStatus Open(std::string_view path, const HidOpenFlags& flags, std::shared_ptr<HidDevice>* out) override;
  // Counts plugs and unplugs.
  std::uint64_t ChangeStamp() override { return changes_.load(); }

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<VirtualHidDevice>> devices_;
  std::atomic<std::uint64_t> changes_{0};
};

// The process-wide virtual bus, part of the default backend.
VirtualHidBackend& GlobalVirtualHidBackend();

}  // namespace qova::hid
