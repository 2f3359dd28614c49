#include "platform/hid/HidBackend.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/base/DebugLog.h"
#include "platform/base/Tick.h"
#include "platform/hid/HidrawBackend.h"
#include "platform/hid/VirtualHid.h"

namespace qova::hid {

const char* HidStatusName(HidStatus status) {
  switch (status) {
    case HidStatus::kOk: return "ok";
    case HidStatus::kTimeout: return "time-out";
    case HidStatus::kAborted: return "aborted";
    case HidStatus::kNotFound: return "not found";
    case HidStatus::kPermissionDenied: return "permission denied";
    case HidStatus::kGone: return "device gone";
    case HidStatus::kInvalidArgument: return "invalid argument";
    case HidStatus::kBufferTooSmall: return "buffer too small";
    case HidStatus::kIoError: return "i/o error";
  }
  return "?";
}

HidDevice::HidDevice(std::string path, const HIDD_ATTRIBUTES& attributes,
                     std::shared_ptr<const HidPreparsedData> collection, const HidOpenFlags& flags)
    : path_(std::move(path)), attributes_(attributes), collection_(std::move(collection)), flags_(flags) {}

HidDevice::~HidDevice() = default;

HidStatus HidDevice::ReadInputReport(BYTE* buffer, std::size_t length, std::size_t* transferred,
                                     DWORD timeout_ms, const HidAbortSignal* abort, std::size_t* received) {
  if (transferred) *transferred = 0;
  if (received) *received = 0;
  if (!flags_.read) return HidStatus::kPermissionDenied;
  const std::size_t report_bytes = Caps().InputReportByteLength;
  if (report_bytes == 0 || !buffer) return HidStatus::kInvalidArgument;
  if (length < report_bytes) return HidStatus::kBufferTooSmall;
  const bool numbered = collection_->UsesReportIds();
  const std::uint64_t deadline = DeadlineAfterMs(timeout_ms);
  // Room for the longest report of any collection of the interface.
  std::array<BYTE, kMaxReportBytes + 1> raw;
  for (;;) {
    std::size_t got = 0;
    BYTE* dst = numbered ? raw.data() : raw.data() + 1;
    HidStatus st = RawRead(dst, kMaxReportBytes, &got, deadline, abort);
    if (st != HidStatus::kOk) return st;
    if (!numbered) {
      raw[0] = 0;
      ++got;
    }
    // Another collection's report (or an empty read): not ours, keep waiting.
    if (got == 0 || !collection_->HasReport(HidP_Input, raw[0])) {
      if (deadline != UINT64_MAX && GetClock().NowUs() >= deadline) return HidStatus::kTimeout;
      continue;
    }
    std::size_t n = std::min(got, report_bytes);
    std::memcpy(buffer, raw.data(), n);
    std::memset(buffer + n, 0, report_bytes - n);
    if (transferred) *transferred = report_bytes;
    if (received) *received = n;
    return HidStatus::kOk;
  }
}

HidStatus HidDevice::BuildOutput(const BYTE* buffer, std::size_t length, std::vector<BYTE>* wire,
                                 std::size_t* consumed) const {
  if (!buffer || length == 0 || length > Caps().OutputReportByteLength) return HidStatus::kInvalidArgument;
  const BYTE id = buffer[0];
  const std::size_t report_bytes = collection_->ReportByteLength(HidP_Output, id);
  if (report_bytes == 0) return HidStatus::kInvalidArgument;  // not an output report of ours
  const std::size_t n = std::min(length, report_bytes);
  const bool numbered = collection_->UsesReportIds();
  const std::size_t skip = numbered ? 0 : 1;  // unnumbered reports carry no id byte on the wire
  wire->assign(report_bytes - skip, 0);
  if (n > skip) std::memcpy(wire->data(), buffer + skip, n - skip);
  *consumed = n;
  return HidStatus::kOk;
}

HidStatus HidDevice::WriteOutputReport(const BYTE* buffer, std::size_t length, std::size_t* transferred,
                                       DWORD timeout_ms, const HidAbortSignal* abort) {
  if (transferred) *transferred = 0;
  if (!flags_.write) return HidStatus::kPermissionDenied;
  std::vector<BYTE> wire;
  std::size_t consumed = 0;
  HidStatus st = BuildOutput(buffer, length, &wire, &consumed);
  if (st != HidStatus::kOk) return st;
  st = RawWrite(wire.data(), wire.size(), DeadlineAfterMs(timeout_ms), abort);
  if (st == HidStatus::kOk && transferred) *transferred = consumed;
  return st;
}

HidStatus HidDevice::SetOutputReport(const BYTE* buffer, std::size_t length) {
  if (!flags_.write) return HidStatus::kPermissionDenied;
  std::vector<BYTE> wire;
  std::size_t consumed = 0;
  HidStatus st = BuildOutput(buffer, length, &wire, &consumed);
  if (st != HidStatus::kOk) return st;
  return RawSetOutputReport(wire.data(), wire.size());
}

HidStatus HidDevice::FlushInputQueue() { return RawFlush(); }

void AggregateHidBackend::Add(HidBackend* backend) {
  std::lock_guard<std::mutex> lock(mutex_);
  backends_.push_back(backend);
}

bool AggregateHidBackend::Enumerate(std::vector<HidInterfaceInfo>* out) {
  std::vector<HidBackend*> backends;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    backends = backends_;
  }
  bool any_ok = backends.empty();
  for (HidBackend* b : backends) any_ok = b->Enumerate(out) || any_ok;
  return any_ok;
}

std::uint64_t AggregateHidBackend::ChangeStamp() {
  std::vector<HidBackend*> backends;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    backends = backends_;
  }
  // Order-dependent mix, so two stamps that trade places still move it.
  std::uint64_t h = 0xcbf29ce484222325ull ^ backends.size();
  for (HidBackend* b : backends) h = (h ^ b->ChangeStamp()) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
  return h;
}

bool AggregateHidBackend::OwnsPath(std::string_view path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (HidBackend* b : backends_)
    if (b->OwnsPath(path)) return true;
  return false;
}

HidStatus AggregateHidBackend::Open(std::string_view path, const HidOpenFlags& flags,
                                    std::shared_ptr<HidDevice>* out) {
  HidBackend* owner = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (HidBackend* b : backends_)
      if (b->OwnsPath(path)) {
        owner = b;
        break;
      }
  }
  if (!owner) return HidStatus::kNotFound;
  return owner->Open(path, flags, out);
}

namespace {

HidBackend& EnvironmentBackend() {
  static HidBackend* chosen = [] {
    const char* v = std::getenv("QOVA_HID_BACKEND");
    std::string which = v ? v : "";
    static HidrawBackend hidraw;
    static AggregateHidBackend all;
    if (which == "hidraw") return static_cast<HidBackend*>(&hidraw);
    if (which == "virtual") return static_cast<HidBackend*>(&GlobalVirtualHidBackend());
    if (!which.empty() && which != "all")
      DebugOutputF("hid: unknown QOVA_HID_BACKEND \"%s\", using hidraw and virtual devices\n", which.c_str());
    all.Add(&hidraw);
    all.Add(&GlobalVirtualHidBackend());
    return static_cast<HidBackend*>(&all);
  }();
  return *chosen;
}

std::atomic<HidBackend*> g_override{nullptr};

}  // namespace

HidBackend& DefaultHidBackend() {
  HidBackend* b = g_override.load(std::memory_order_acquire);
  return b ? *b : EnvironmentBackend();
}

void SetDefaultHidBackend(HidBackend* backend) { g_override.store(backend, std::memory_order_release); }

}  // namespace qova::hid
