#include "sim/VirtualDevices.h"

#include <cstdlib>

#include "platform/base/DebugLog.h"
#include "sim/HidAttachment.h"
#include "sim/ReportDescriptors.h"
#include "sim/TrafficLog.h"

namespace qova::sim {
namespace {

constexpr std::uint16_t kVendor = 0x320F;
constexpr std::uint16_t kHeadsetVendor = 0x0C76;
constexpr std::uint16_t kVersion = 0x0105;  // matches the firmware version of the information block

std::vector<VirtualInterface> KeyboardInterfaces() {
  return {{0, BootKeyboardDescriptor()}, {1, CommandInterfaceDescriptor()}};
}
std::vector<VirtualInterface> MouseInterfaces() {
  return {{0, BootMouseDescriptor()}, {1, CommandInterfaceDescriptor()}};
}
std::vector<VirtualInterface> HeadsetInterfaces() {
  // Interfaces 0-2 are the audio functions; HID is the fourth.
  return {{3, HeadsetDescriptor()}};
}

std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

}  // namespace

struct VirtualDevices::Slot {
  std::string name;
  std::shared_ptr<Firmware> firmware;
  std::shared_ptr<Receiver> receiver;
  std::unique_ptr<VirtualDevice> device;
  HidAttachment attachment;
  bool plugged = false;
};

VirtualDevices& VirtualDevices::Instance() {
  static VirtualDevices* set = new VirtualDevices();  // device threads may outlive static teardown
  return *set;
}

VirtualDevices::VirtualDevices() { Build(); }

VirtualDevices::~VirtualDevices() { UnplugAll(); }

const std::vector<std::string>& VirtualDevices::Names() {
  static const std::vector<std::string> names = {"keyboard", "keyboard-receiver", "mouse",
                                                 "mouse-receiver", "mousepad", "headset"};
  return names;
}

bool VirtualDevices::IsName(const std::string& name) {
  for (const std::string& n : Names())
    if (n == name) return true;
  return false;
}

void VirtualDevices::Build() {
  auto keyboard = std::make_shared<Firmware>(DeviceModel::kKeyboard);
  auto mouse = std::make_shared<Firmware>(DeviceModel::kMouse);
  auto pad = std::make_shared<Firmware>(DeviceModel::kMousePad);
  auto headset = std::make_shared<Firmware>(DeviceModel::kHeadset);
  auto keyboard_rx = std::make_shared<Receiver>(keyboard);
  auto mouse_rx = std::make_shared<Receiver>(mouse);

  auto add = [&](const char* name, std::uint16_t vid, std::uint16_t pid, std::vector<VirtualInterface> ifs,
                 std::shared_ptr<Firmware> fw, std::shared_ptr<Receiver> rx) {
    auto slot = std::make_unique<Slot>();
    slot->name = name;
    slot->firmware = fw;
    slot->receiver = rx;
    slot->device = std::make_unique<VirtualDevice>(name, vid, pid, kVersion, std::move(ifs), fw, rx);
    slot->device->SetUnplugRequest([this](VirtualDevice& d) { Unplug(d.Name()); });
    slots_.push_back(std::move(slot));
  };
  add("keyboard", kVendor, 0x5055, KeyboardInterfaces(), keyboard, nullptr);
  add("keyboard-receiver", kVendor, 0x5088, KeyboardInterfaces(), keyboard, keyboard_rx);
  add("mouse", kVendor, 0x221C, MouseInterfaces(), mouse, nullptr);
  add("mouse-receiver", kVendor, 0x221D, MouseInterfaces(), mouse, mouse_rx);
  add("mousepad", kVendor, 0x1004, KeyboardInterfaces(), pad, nullptr);
  add("headset", kHeadsetVendor, 0x1630, HeadsetInterfaces(), headset, nullptr);
}

VirtualDevices::Slot* VirtualDevices::SlotOf(const std::string& name) {
  for (auto& s : slots_)
    if (s->name == name) return s.get();
  return nullptr;
}

const VirtualDevices::Slot* VirtualDevices::SlotOf(const std::string& name) const {
  for (const auto& s : slots_)
    if (s->name == name) return s.get();
  return nullptr;
}

VirtualDevice* VirtualDevices::Find(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Slot* s = SlotOf(name);
  return s ? s->device.get() : nullptr;
}

VirtualDevice& VirtualDevices::Get(const std::string& name) {
  VirtualDevice* d = Find(name);
  if (!d) {
    DebugOutputF("virtual devices: no device named %s\n", name.c_str());
    std::abort();
  }
  return *d;
}

bool VirtualDevices::Plug(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Slot* s = SlotOf(name);
  if (!s || s->plugged) return false;
  if (!s->attachment.Plug(*s->device)) return false;
  s->plugged = true;
  return true;
}

bool VirtualDevices::Unplug(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Slot* s = SlotOf(name);
  if (!s || !s->plugged) return false;
  s->attachment.Unplug(*s->device);
  s->plugged = false;
  return true;
}

bool VirtualDevices::IsPlugged(const std::string& name) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Slot* s = SlotOf(name);
  return s && s->plugged;
}

void VirtualDevices::UnplugAll() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& s : slots_) {
    if (s->plugged) {
      s->attachment.Unplug(*s->device);
      s->plugged = false;
    }
  }
}

std::vector<std::string> VirtualDevices::Paths(const std::string& name) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<std::string> out;
  const Slot* s = SlotOf(name);
  if (!s || !s->plugged) return out;
  for (const VirtualInterface& i : s->device->Interfaces()) {
    std::vector<std::string> p = s->attachment.Paths(i.number);
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

// Interface 1 carries the consumer collection (3) and the vendor collection
// (4); the headset's interface 3 has a single collection for both.
std::string VirtualDevices::CollectionPath(const std::string& name, std::size_t collection) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Slot* s = SlotOf(name);
  if (!s || !s->plugged) return {};
  std::vector<std::string> p = s->attachment.Paths(s->device->CommandInterface());
  if (p.size() == 1) return p[0];
  return p.size() >= collection ? p[collection - 1] : std::string();
}

std::string VirtualDevices::CommandPath(const std::string& name) const { return CollectionPath(name, 4); }

std::string VirtualDevices::InputPath(const std::string& name) const { return CollectionPath(name, 3); }

bool VirtualDevices::SetLinked(const std::string& name, bool linked) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Slot* s = SlotOf(name);
  if (s && !s->receiver) s = SlotOf(name + "-receiver");
  if (!s || !s->receiver) return false;
  s->receiver->SetLinked(linked);
  return true;
}

bool VirtualDevices::IsLinked(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Slot* s = SlotOf(name);
  if (s && !s->receiver) s = SlotOf(name + "-receiver");
  return s && s->receiver && s->receiver->Linked();
}

Firmware& VirtualDevices::FirmwareOf(const std::string& name) { return Get(name).Device(); }

void VirtualDevices::Reset(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Slot* s = SlotOf(name);
  if (!s) return;
  s->firmware->Reset();
  s->device->Faults().Clear();
  s->device->SetWirePace(0);
  if (s->receiver) s->receiver->SetLinked(true);
}

int PlugFromList(const std::string& list) {
  VirtualDevices& set = VirtualDevices::Instance();
  int plugged = 0;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    const std::string name = Trim(list.substr(start, comma - start));
    start = comma + 1;
    if (name.empty()) continue;
    if (!VirtualDevices::IsName(name)) {
      DebugOutputF("QOVA_VIRTUAL_DEVICES: no virtual device named \"%s\"\n", name.c_str());
      continue;
    }
    if (set.Plug(name)) ++plugged;
  }
  return plugged;
}

int PlugFromEnvironment() {
  const char* list = std::getenv("QOVA_VIRTUAL_DEVICES");
  if (!list || !*list) return 0;
  // A long session with the virtual devices only needs the file log, if any.
  TrafficLog::Global().SetCapture(false);
  const int plugged = PlugFromList(list);
  DebugOutputF("virtual devices plugged in: %d\n", plugged);
  return plugged;
}

}  // namespace qova::sim
