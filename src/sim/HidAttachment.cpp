#include "sim/HidAttachment.h"

#include <span>
#include <string>
#include <vector>

#include "platform/base/DebugLog.h"
#include "platform/hid/VirtualHid.h"
#include "sim/VirtualDevice.h"

namespace qova::sim {
namespace {

// One HID interface of a virtual device on the virtual bus: reports the
// program writes go to the device, reports the device sends come out here.
class InterfaceOnBus : public hid::VirtualHidDevice {
 public:
  InterfaceOnBus(VirtualDevice& device, const VirtualInterface& iface)
      : hid::VirtualHidDevice(MakeConfig(device, iface)), device_(device), number_(iface.number) {}

  void OnOutputReport(std::span<const BYTE> report, hid::OutputRoute) override {
    device_.HandleOutputReport(number_, report.data(), report.size());
  }

  int Number() const { return number_; }

 private:
  static Config MakeConfig(VirtualDevice& device, const VirtualInterface& iface) {
    Config c;
    c.vendor_id = device.VendorId();
    c.product_id = device.ProductId();
    c.version = device.Version();
    c.interface_number = iface.number;
    // Unique per device and interface, like a node of the system's own.
    c.node = "qova-sim." + device.Name() + "." + std::to_string(iface.number);
    c.report_descriptor = iface.descriptor;
    return c;
  }

  VirtualDevice& device_;
  int number_;
};

}  // namespace

struct HidAttachment::State {
  std::vector<std::shared_ptr<InterfaceOnBus>> interfaces;
};

HidAttachment::HidAttachment() : state_(std::make_unique<State>()) {}
HidAttachment::~HidAttachment() = default;

bool HidAttachment::Plug(VirtualDevice& device) {
  if (state_->interfaces.empty()) {
    for (const VirtualInterface& i : device.Interfaces())
      state_->interfaces.push_back(std::make_shared<InterfaceOnBus>(device, i));
  }
  hid::VirtualHidBackend& bus = hid::GlobalVirtualHidBackend();
  std::vector<std::shared_ptr<InterfaceOnBus>> plugged;
  for (const auto& i : state_->interfaces) {
    std::string why;
    if (!bus.Plug(i, &why)) {
      DebugOutputF("virtual device %s: interface %d not plugged: %s\n", device.Name().c_str(), i->Number(),
                   why.c_str());
      for (const auto& p : plugged) bus.Unplug(*p);
      return false;
    }
    plugged.push_back(i);
  }
  // Device to program: each report leaves through the interface it belongs to.
  std::vector<std::shared_ptr<InterfaceOnBus>> targets = state_->interfaces;
  device.Attach([targets](int number, const std::vector<std::uint8_t>& report) {
    for (const auto& i : targets)
      if (i->Number() == number) i->SendInputReport(std::span<const BYTE>(report.data(), report.size()));
  });
  return true;
}

std::vector<std::string> HidAttachment::Paths(int interface_number) const {
  for (const auto& i : state_->interfaces)
    if (i->Number() == interface_number) return i->Paths();
  return {};
}

void HidAttachment::Unplug(VirtualDevice& device) {
  device.Detach();
  hid::VirtualHidBackend& bus = hid::GlobalVirtualHidBackend();
  for (const auto& i : state_->interfaces) bus.Unplug(*i);
}

}  // namespace qova::sim
