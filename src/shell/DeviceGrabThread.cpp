#include "shell/DeviceGrabThread.h"

#include "core/HidDeviceRecord.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Utf.h"

namespace qova::shell {

using hid::HidDevice;
using hid::HidInterfaceInfo;
using hid::HidOpenFlags;
using hid::HidStatus;

DeviceGrabLoop::DeviceGrabLoop(DeviceSlotList& slots, DeviceDiscoverySink& sink, hid::HidBackend& backend)
    : slots_(slots), sink_(sink), backend_(backend), instances_(slots.size(), 0) {}

void DeviceGrabLoop::Run(Event& stop) {
  while (!stop.IsSet()) {
    if (!RunPass(stop)) break;
    if (stop.Wait(kPassPeriodMs) != WAIT_TIMEOUT) break;
  }
  DebugOutput(L"抓取设备线程设定退出\n");
}

bool DeviceGrabLoop::RunPass(Event& stop) {
  ++counters_.passes;
  // The stamp first: a change after it shows as a move next pass.
  const std::uint64_t stamp = backend_.ChangeStamp();
  const bool relist = !have_listing_ || stamp != stamp_ || rescan_ || listing_failed_;
  bool listed = false;
  if (relist) {
    std::vector<HidInterfaceInfo> list;
    ++counters_.listings;
    if (backend_.Enumerate(&list)) {
      listing_.clear();
      listing_.reserve(list.size());
      for (const HidInterfaceInfo& info : list) listing_.push_back({Utf8ToWideString(info.path), info.instance});
      stamp_ = stamp;
      have_listing_ = true;
      if (listing_failed_) DebugOutput(L"device discovery: the HID interfaces are listed again\n");
      listing_failed_ = false;
      listed = true;
    } else if (!listing_failed_) {
      // Keep the last listing: a failed listing is no reason to drop devices.
      DebugOutput(L"device discovery: the HID interfaces could not be listed; retrying every pass\n");
      listing_failed_ = true;
    }
  }
  if (listed) {
    rescan_ = false;
    if (!AreAllSlotsConnected(slots_) && !Scan(stop)) return false;
  }
  if (first_pass_) {
    first_pass_ = false;
    sink_.FirstPassDone();
  }
  return CheckPresence(stop);
}

bool DeviceGrabLoop::Scan(Event& stop) {
  bool denied = false;
  for (std::size_t i = 0; i < listing_.size(); ++i) {
    const std::wstring path = listing_[i].path;
    DeviceIdentity candidate;
    candidate.vendorId = GetVidFromPath(path.c_str());
    candidate.productId = GetPidFromPath(path.c_str());
    candidate.collectionNumber = GetColFromPath(path.c_str());
    candidate.interfaceNumber = GetMiFromPath(path.c_str());
    candidate.path = path;
    if (!IsWantedInterface(slots_, candidate)) continue;
    std::shared_ptr<HidDevice> device;
    HidOpenFlags flags;
    flags.read = true;
    flags.write = false;
    flags.shared = true;
    ++counters_.opens;
    const HidStatus st = backend_.Open(WideToUtf8String(path), flags, &device);
    if (st != HidStatus::kOk || !device) {
      // Tried again next pass, listing or not.
      rescan_ = true;
      denied = denied || st == HidStatus::kPermissionDenied;
      continue;
    }
    candidate.vendorId = device->Attributes().VendorID;
    candidate.productId = device->Attributes().ProductID;
    candidate.usagePage = device->Caps().UsagePage;
    candidate.usage = device->Caps().Usage;
    int slot = -1;
    if (ClaimDeviceSlot(slots_, candidate, &slot)) {
      instances_[slot] = listing_[i].instance;
      // The discovery handle stays open meanwhile; the page opens the same
      // path again for reading and writing.
      if (!sink_.DeviceArrived(slot, stop)) return false;
    }
    device.reset();
  }
  if (denied != denied_reported_) {
    denied_reported_ = denied;
    sink_.AccessDenied(denied);
  }
  return true;
}

bool DeviceGrabLoop::IsListed(const CDuiString& path, std::uint64_t instance) const {
  for (const Listed& l : listing_)
    if (l.instance == instance && path == l.path.c_str()) return true;
  return false;
}

bool DeviceGrabLoop::CheckPresence(Event& stop) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].connected == 0) continue;
    if (IsListed(slots_[i].path, instances_[i])) continue;
    ReleaseDeviceSlot(slots_, static_cast<int>(i));
    instances_[i] = 0;
    rescan_ = true;  // a twin listed all along may take the slot now
    if (!sink_.DeviceRemoved(static_cast<int>(i), stop)) return false;
  }
  return true;
}

}  // namespace qova::shell
