#pragma once
// The link between one virtual device and the HID layer's virtual backend.
#include <memory>
#include <string>
#include <vector>

namespace qova::sim {

class VirtualDevice;

class HidAttachment {
 public:
  HidAttachment();
  ~HidAttachment();
  // Makes the device's interfaces appear; false when the backend refuses.
  bool Plug(VirtualDevice& device);
  void Unplug(VirtualDevice& device);
  // The paths the program sees for one interface (one per top-level
  // collection, in collection order); empty while not plugged.
  std::vector<std::string> Paths(int interface_number) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qova::sim
