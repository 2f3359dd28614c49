#pragma once
// One virtual USB device as the program sees it: its ids, its HID interfaces
// with their report descriptors, and behind them a firmware model (or a
// receiver passing to one). Output reports the program writes go through
// the armed faults to the firmware; answers and injected input reports come
// back through the sink the HID layer attaches. Every report both ways is
// recorded in the traffic log under the device's name.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/FaultInjector.h"
#include "sim/Firmware.h"
#include "sim/Receiver.h"

namespace qova::sim {

struct VirtualInterface {
  int number = 0;
  std::vector<std::uint8_t> descriptor;
};

class VirtualDevice {
 public:
  // Reports to the program: interface number and the report (id first).
  using InputSink = std::function<void(int interface_number, const std::vector<std::uint8_t>& report)>;
  // Called when a fault pulls the device out; the set that owns it unplugs it.
  using UnplugRequest = std::function<void(VirtualDevice&)>;

  // A device that answers with its own firmware, or through a receiver.
  VirtualDevice(std::string name, std::uint16_t vendor_id, std::uint16_t product_id, std::uint16_t version,
                std::vector<VirtualInterface> interfaces, std::shared_ptr<Firmware> firmware,
                std::shared_ptr<Receiver> receiver = nullptr);
  ~VirtualDevice();
  VirtualDevice(const VirtualDevice&) = delete;
  VirtualDevice& operator=(const VirtualDevice&) = delete;

  const std::string& Name() const { return name_; }
  std::uint16_t VendorId() const { return vendor_id_; }
  std::uint16_t ProductId() const { return product_id_; }
  std::uint16_t Version() const { return version_; }
  const std::vector<VirtualInterface>& Interfaces() const { return interfaces_; }
  // The interface whose collections carry the command reports and the input codes.
  int CommandInterface() const;
  bool IsReceiver() const { return receiver_ != nullptr; }

  Firmware& Device() { return *firmware_; }
  Receiver* GetReceiver() { return receiver_.get(); }
  FaultInjector& Faults() { return faults_; }

  // The program wrote an output report (report id in byte 0) to an
  // interface, by an interrupt transfer or a set-report request. False when
  // the write fails: the device is unplugged, or a fault pulled it out.
  bool HandleOutputReport(int interface_number, const std::uint8_t* report, std::size_t size);

  // An input report to the program, after `delay_ms` on the program's clock.
  void SendInput(int interface_number, const std::vector<std::uint8_t>& report, std::uint32_t delay_ms = 0);
  // A 16-bit code on the consumer collection: sync requests, profile and
  // stage changes, key presses.
  void SendCode(std::uint16_t code);
  // The codes the devices send by themselves.
  void SendSyncRequest(bool marked = false);  // 0x401, marked: 0x402
  void SendKeyFlash();                        // 0x403 (mouse)
  void SendTick();                            // 0x404 (headset)
  void PressKey(std::uint8_t slot);           // 0x500 + slot (keyboard)
  void ReleaseKey(std::uint8_t slot);         // 0x600 + slot
  // The user switched profile (or DPI stage / keyboard state) on the device
  // itself: its memory follows and it reports 0x10xx (0x11xx).
  void ChangeProfile(std::uint8_t profile);
  void ChangeStage(std::uint8_t stage);

  // The HID layer attaches its sink while the device is plugged in.
  void Attach(InputSink sink);
  void Detach();
  bool Attached() const;
  void SetUnplugRequest(UnplugRequest request);

  // Reports waiting for their time (late answers, delayed input).
  std::size_t PendingDeliveries() const;

  // The wire's pace: with frame_us > 0 the device takes at most one output
  // report per frame (a full-speed device's 1000 us), the writer waiting
  // for the next free frame; 0 (the default) takes them as they come.
  void SetWirePace(std::uint32_t frame_us);
  std::uint32_t WirePace() const { return wire_pace_us_.load(); }

 private:
  struct Pending {
    std::uint64_t dueUs = 0;
    int interfaceNumber = 0;
    std::vector<std::uint8_t> report;
    bool unplug = false;  // not a report: the owner's unplug request
  };
  void Deliver(int interface_number, const std::vector<std::uint8_t>& report);
  void Schedule(Pending p);
  void RunScheduler();
  // Waits for the report's frame when the wire is paced.
  void WaitForWireFrame();

  std::string name_;
  std::uint16_t vendor_id_, product_id_, version_;
  std::vector<VirtualInterface> interfaces_;
  std::shared_ptr<Firmware> firmware_;
  std::shared_ptr<Receiver> receiver_;
  FaultInjector faults_;

  mutable std::mutex sink_mutex_;
  InputSink sink_;
  UnplugRequest unplug_request_;

  mutable std::mutex pending_mutex_;
  std::condition_variable pending_cv_;
  std::vector<Pending> pending_;
  bool stopping_ = false;
  std::thread scheduler_;

  std::atomic<std::uint32_t> wire_pace_us_{0};
  std::mutex pace_mutex_;
  std::uint64_t next_frame_us_ = 0;
};

}  // namespace qova::sim
