#pragma once
// The virtual devices of the process and the controls tests (and a user
// without hardware) drive them by: plug, unplug, re-link a receiver, inject
// input, arm faults. One keyboard and one mouse stand behind both their
// cable and their receiver, so what is written one way is read back the
// other.
//
// Names: "keyboard", "keyboard-receiver", "mouse", "mouse-receiver",
// "mousepad", "headset" (the traffic log uses the same names).
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/Firmware.h"
#include "sim/Receiver.h"
#include "sim/VirtualDevice.h"

namespace qova::sim {

class VirtualDevices {
 public:
  // The process's set; devices are made on first use and live as long as
  // the process, plugged in or not.
  static VirtualDevices& Instance();

  VirtualDevices();
  ~VirtualDevices();
  VirtualDevices(const VirtualDevices&) = delete;
  VirtualDevices& operator=(const VirtualDevices&) = delete;

  static const std::vector<std::string>& Names();
  static bool IsName(const std::string& name);

  // The device of that name, or null for an unknown name.
  VirtualDevice* Find(const std::string& name);
  VirtualDevice& Get(const std::string& name);  // must be a known name

  // Connects the device to the HID layer's virtual backend: its interfaces
  // appear in the enumeration and open like real ones. False for an unknown
  // name or when it is plugged in already.
  bool Plug(const std::string& name);
  // Takes it away: open handles see the device gone.
  bool Unplug(const std::string& name);
  bool IsPlugged(const std::string& name) const;
  void UnplugAll();

  // Paths of a plugged device as the program lists them: every collection
  // of every interface; the vendor collection of the command reports; the
  // consumer collection of the input codes (the same one on the headset).
  // Empty while not plugged.
  std::vector<std::string> Paths(const std::string& name) const;
  std::string CommandPath(const std::string& name) const;
  std::string InputPath(const std::string& name) const;

  // The radio link between a receiver ("keyboard-receiver",
  // "mouse-receiver", or the device's own name) and its device.
  bool SetLinked(const std::string& name, bool linked);
  bool IsLinked(const std::string& name);

  // The firmware behind a device name (the same one for a device's cable
  // and its receiver).
  Firmware& FirmwareOf(const std::string& name);

  // Back to the state of a new device: memory, faults, link.
  void Reset(const std::string& name);

 private:
  struct Slot;
  std::string CollectionPath(const std::string& name, std::size_t collection) const;
  Slot* SlotOf(const std::string& name);
  const Slot* SlotOf(const std::string& name) const;
  void Build();

  mutable std::recursive_mutex mutex_;
  std::vector<std::unique_ptr<Slot>> slots_;
};

// Plugs in what QOVA_VIRTUAL_DEVICES names (comma separated: keyboard,
// keyboard-receiver, mouse, mouse-receiver, mousepad, headset; blanks
// around names ignored). Returns how many were plugged; an unknown name is
// logged and skipped. Nothing happens when the variable is unset.
int PlugFromEnvironment();
// The same for a given list (tests).
int PlugFromList(const std::string& list);

}  // namespace qova::sim
