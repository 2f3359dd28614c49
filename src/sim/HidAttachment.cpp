#include "sim/HidAttachment.h"

#include "sim/VirtualDevice.h"

namespace qova::sim {

// Until the HID layer's virtual backend is there, a plugged device only
// records its traffic.
struct HidAttachment::State {};

HidAttachment::HidAttachment() = default;
HidAttachment::~HidAttachment() = default;

bool HidAttachment::Plug(VirtualDevice& device) {
  device.Attach([](int, const std::vector<std::uint8_t>&) {});
  return true;
}

void HidAttachment::Unplug(VirtualDevice& device) { device.Detach(); }

}  // namespace qova::sim
