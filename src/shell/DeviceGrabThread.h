#pragma once
// The device-discovery loop: finds supported HID interfaces as they appear
// and notices when they go, for the main window's device slots.
//
// Each pass (one every 100 ms, the wait being on the stop event):
//   - the backend's change stamp is read; the interfaces are listed again
//     only when it moved, when a wanted interface failed to open last pass
//     (access may come without a change of the listing: "udevadm trigger"),
//     after a removal (a twin may now get the slot) or after a failed
//     listing (logged once, retried; the last good listing stays);
//   - while a slot is free, each newly listed interface that some free slot
//     wants is opened for reading (shared) to read its attributes and
//     capabilities, and a claimed slot is reported, synchronously, through
//     DeviceArrived;
//   - after the first pass (also without a device or a listing)
//     FirstPassDone, exactly once;
//   - presence: a claimed slot whose path, with the node instance it was
//     claimed with, is no longer in the listing is freed and reported
//     through DeviceRemoved, in slot order. A reused hidrawN is another
//     instance: a removal, then an arrival.
// A wanted interface that is present but may not be opened (permission) is
// reported through AccessDenied when the first such appears and again when
// none is left.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "platform/hid/HidBackend.h"
#include "shell/DeviceSlots.h"

// Posted to the main window by the discovery thread: wParam 1 when a
// wanted interface is present but may not be opened, 0 when none is left.
inline constexpr UINT WM_DEVICE_NO_ACCESS = 3335;

namespace qova::shell {

// Where the loop reports. The arrival and removal reports are synchronous
// (the receiver sets the device up before they return) and give false when
// the stop came first; the loop then ends.
class DeviceDiscoverySink {
 public:
  virtual ~DeviceDiscoverySink() = default;
  virtual bool DeviceArrived(int slot, Event& stop) = 0;
  virtual bool DeviceRemoved(int slot, Event& stop) = 0;
  virtual void FirstPassDone() = 0;
  virtual void AccessDenied(bool denied) = 0;
};

class DeviceGrabLoop {
 public:
  static constexpr DWORD kPassPeriodMs = 100;

  // What the passes did so far (tests, the benchmark).
  struct Counters {
    int passes = 0;
    int listings = 0;  // Enumerate calls
    int opens = 0;     // interfaces opened to be claimed
  };

  DeviceGrabLoop(DeviceSlotList& slots, DeviceDiscoverySink& sink, hid::HidBackend& backend);

  // Passes until the stop event is set (it is never reset here).
  void Run(Event& stop);
  // One pass; false when the stop came during a report.
  bool RunPass(Event& stop);

  const Counters& counters() const { return counters_; }

 private:
  struct Listed {
    std::wstring path;
    std::uint64_t instance;
  };
  bool Scan(Event& stop);
  bool CheckPresence(Event& stop);
  bool IsListed(const CDuiString& path, std::uint64_t instance) const;

  DeviceSlotList& slots_;
  DeviceDiscoverySink& sink_;
  hid::HidBackend& backend_;
  std::vector<Listed> listing_;
  std::vector<std::uint64_t> instances_;  // per slot: the instance it was claimed with
  std::uint64_t stamp_ = 0;
  bool have_listing_ = false;
  bool listing_failed_ = false;
  bool rescan_ = true;  // list and scan again next pass whatever the stamp says
  bool first_pass_ = true;
  bool denied_reported_ = false;
  Counters counters_;
};

}  // namespace qova::shell
