#pragma once
// The HID backend: lists HID interfaces (one entry per top-level collection)
// and opens one by path. An opened collection (HidDevice) exchanges single
// reports under a time-out that the caller's abort signal can cut short.
//
// Backends: hidraw (HidrawBackend.h, real devices), virtual (VirtualHid.h,
// the devices of src/sim) and an aggregate that lists both. The program uses
// DefaultHidBackend(); QOVA_HID_BACKEND picks it at first use: "hidraw",
// "virtual", or (unset / "all") hidraw plus the plugged virtual devices.
//
// Reports cross this interface in the program's form: byte 0 is the report
// id (0 when the descriptor numbers no reports), then the report's bytes.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hid/HidDescriptor.h"
#include "platform/hid/HidTypes.h"
#include "platform/hid/HidWait.h"

namespace qova::hid {

// One opened top-level collection of a HID interface. Thread-safe: one
// reader and one writer may run at once; both may be aborted from another
// thread through the signal they were given.
class HidDevice {
 public:
  HidDevice(std::string path, const HIDD_ATTRIBUTES& attributes,
            std::shared_ptr<const HidPreparsedData> collection, const HidOpenFlags& flags);
  virtual ~HidDevice();
  HidDevice(const HidDevice&) = delete;
  HidDevice& operator=(const HidDevice&) = delete;

  const std::string& Path() const { return path_; }
  const HIDD_ATTRIBUTES& Attributes() const { return attributes_; }
  const HidPreparsedData& Collection() const { return *collection_; }
  // What HidD_GetPreparsedData hands out; stays valid while held.
  const std::shared_ptr<const HidPreparsedData>& PreparsedData() const { return collection_; }
  const HIDP_CAPS& Caps() const { return collection_->Caps(); }
  const HidOpenFlags& Flags() const { return flags_; }

  // Reads one input report of this collection: reports of the interface's
  // other collections are passed over. The buffer gets the report id first
  // and is zero-padded to InputReportByteLength, which is what
  // `*transferred` then says. `timeout_ms` INFINITE waits until a report
  // comes, `abort` is set, or the device goes (kGone).
  // `*received` (when given) gets the bytes the device actually sent, report
  // id included, before the padding: less than `*transferred` for a short
  // report.
  HidStatus ReadInputReport(BYTE* buffer, std::size_t length, std::size_t* transferred, DWORD timeout_ms,
                            const HidAbortSignal* abort, std::size_t* received = nullptr);
  // Writes one output report: buffer[0] is one of this collection's output
  // report ids (0 without ids), at most OutputReportByteLength bytes. The
  // device receives exactly that report's length (the rest zero-filled).
  HidStatus WriteOutputReport(const BYTE* buffer, std::size_t length, std::size_t* transferred,
                              DWORD timeout_ms, const HidAbortSignal* abort);
  // The same report sent as a set-report request (HidD_SetOutputReport).
  HidStatus SetOutputReport(const BYTE* buffer, std::size_t length);
  // Drops the input reports queued for this handle (HidD_FlushQueue).
  HidStatus FlushInputQueue();

 protected:
  // Backend side. Reports are as on the wire: the id byte only when the
  // descriptor uses ids.
  // One report as the interface delivers it, in `capacity` bytes at most.
  virtual HidStatus RawRead(BYTE* buffer, std::size_t capacity, std::size_t* got, std::uint64_t deadline_us,
                            const HidAbortSignal* abort) = 0;
  virtual HidStatus RawWrite(const BYTE* report, std::size_t length, std::uint64_t deadline_us,
                             const HidAbortSignal* abort) = 0;
  virtual HidStatus RawSetOutputReport(const BYTE* report, std::size_t length) = 0;
  virtual HidStatus RawFlush() = 0;

 private:
  // Builds the wire form of an output report; false for a bad id or length.
  HidStatus BuildOutput(const BYTE* buffer, std::size_t length, std::vector<BYTE>* wire,
                        std::size_t* consumed) const;

  std::string path_;
  HIDD_ATTRIBUTES attributes_;
  std::shared_ptr<const HidPreparsedData> collection_;
  HidOpenFlags flags_;
};

class HidBackend {
 public:
  virtual ~HidBackend() = default;
  // Appends the present interfaces to `out`; false when listing failed.
  virtual bool Enumerate(std::vector<HidInterfaceInfo>* out) = 0;
  // Whether `path` would name one of this backend's interfaces.
  virtual bool OwnsPath(std::string_view path) const = 0;
  virtual HidStatus Open(std::string_view path, const HidOpenFlags& flags, std::shared_ptr<HidDevice>* out) = 0;
  // A number that moves whenever the listing may have changed, far cheaper
  // than Enumerate: a pass that finds it where it was can reuse its last
  // listing. A backend that cannot tell gives a new number every call.
  virtual std::uint64_t ChangeStamp() { return ++unknown_stamp_; }

 private:
  std::atomic<std::uint64_t> unknown_stamp_{0};
};

// Lists what each of its backends lists; opens through the first that owns
// the path. It does not own the backends.
class AggregateHidBackend : public HidBackend {
 public:
  AggregateHidBackend() = default;
  explicit AggregateHidBackend(std::vector<HidBackend*> backends) : backends_(std::move(backends)) {}
  void Add(HidBackend* backend);
  bool Enumerate(std::vector<HidInterfaceInfo>* out) override;
  bool OwnsPath(std::string_view path) const override;
  HidStatus Open(std::string_view path, const HidOpenFlags& flags, std::shared_ptr<HidDevice>* out) override;
  // Moves when any backend's stamp moves or a backend is added.
  std::uint64_t ChangeStamp() override;

 private:
  mutable std::mutex mutex_;
  std::vector<HidBackend*> backends_;
};

// The backend the program uses (see the top of this file).
HidBackend& DefaultHidBackend();
// Replaces it (tests); nullptr restores the one chosen from the environment.
void SetDefaultHidBackend(HidBackend* backend);

class ScopedHidBackend {
 public:
  explicit ScopedHidBackend(HidBackend& backend) { SetDefaultHidBackend(&backend); }
  ~ScopedHidBackend() { SetDefaultHidBackend(nullptr); }
  ScopedHidBackend(const ScopedHidBackend&) = delete;
  ScopedHidBackend& operator=(const ScopedHidBackend&) = delete;
};

}  // namespace qova::hid
