#pragma once
// The HID report descriptors of the family's USB interfaces, byte for byte
// as the devices present them.
#include <cstdint>
#include <vector>

namespace qova::sim {

// Interface 0 of the keyboard, its receiver and the mouse pad: a boot keyboard.
const std::vector<std::uint8_t>& BootKeyboardDescriptor();
// Interface 0 of the mouse and its receiver: a boot mouse.
const std::vector<std::uint8_t>& BootMouseDescriptor();
// Interface 1 of keyboard, mouse, their receivers and the pad: four
// top-level collections: 1 keyboard keys (report id 1), 2 system control
// (id 2), 3 consumer control with the device's input codes (id 3, one 16-bit
// usage), 4 the vendor collection 0xFF1C/0x92 of the command reports (id 4,
// 64-byte input and output reports with the id).
const std::vector<std::uint8_t>& CommandInterfaceDescriptor();
// Interface 3 of the headset: one consumer collection holding the input
// codes (id 1), the command reports (id 4) and the 17-byte LED output
// report (id 0xFF).
const std::vector<std::uint8_t>& HeadsetDescriptor();

}  // namespace qova::sim
