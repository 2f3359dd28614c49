#pragma once
// The link between one virtual device and the HID layer's virtual backend.
#include <memory>

namespace qova::sim {

class VirtualDevice;

class HidAttachment {
 public:
  HidAttachment();
  ~HidAttachment();
  // Makes the device's interfaces appear; false when the backend refuses.
  bool Plug(VirtualDevice& device);
  void Unplug(VirtualDevice& device);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qova::sim
