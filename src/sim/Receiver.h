#pragma once
// The 2.4 GHz receiver of the keyboard or the mouse: it answers the link
// query itself, passes every other command to the device over the radio
// while the link is up, and answers for the device with its own link report
// (command byte 0xAA) while it is not.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sim/Firmware.h"

namespace qova::sim {

class Receiver {
 public:
  explicit Receiver(std::shared_ptr<Firmware> device) : device_(std::move(device)) {}

  void SetLinked(bool linked) { linked_.store(linked); }
  bool Linked() const { return linked_.load(); }
  Firmware& Device() { return *device_; }

  // One output report from the program; the answer, or none.
  Answer HandleCommand(const std::uint8_t* report, std::size_t size);

 private:
  std::shared_ptr<Firmware> device_;
  std::atomic<bool> linked_{true};
};

}  // namespace qova::sim
