#include "core/HidDeviceRecord.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "platform/base/Utf.h"

using qova::hid::DefaultHidBackend;
using qova::hid::HidDevice;
using qova::hid::HidInterfaceInfo;
using qova::hid::HidOpenFlags;
using qova::hid::HidStatus;

namespace {

// Items of one report kind may not ask for more usage slots than this in
// all (a device's descriptor could otherwise make us allocate without end).
constexpr std::size_t kMaxUsageSlots = 1u << 20;

wchar_t Lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// The number after the first case-insensitive occurrence of `marker`, read
// the way "%x" reads it (leading blanks and a "0x" are taken); 0 when the
// marker is absent or no digit follows.
WORD HexAfterMarker(const wchar_t* path, const wchar_t* marker) {
  if (!path) return 0;
  const std::size_t m = std::wcslen(marker);
  for (const wchar_t* p = path; *p; ++p) {
    std::size_t i = 0;
    while (i < m && p[i] && Lower(p[i]) == marker[i]) ++i;
    if (i != m) continue;
    const wchar_t* s = p + m;
    while (*s == L' ' || *s == L'\t') ++s;
    if (s[0] == L'0' && (s[1] == L'x' || s[1] == L'X') && std::iswxdigit(static_cast<wint_t>(s[2]))) s += 2;
    std::uint32_t v = 0;
    for (; *s; ++s) {
      wchar_t c = Lower(*s);
      int d = (c >= L'0' && c <= L'9') ? c - L'0' : (c >= L'a' && c <= L'f') ? c - L'a' + 10 : -1;
      if (d < 0) break;
      v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return static_cast<WORD>(v & 0xFFFF);
  }
  return 0;
}

}  // namespace

BOOL ListHidDevicePaths(std::vector<std::wstring>* paths, DWORD* count) {
  if (count) *count = 0;
  if (!paths) return FALSE;
  paths->clear();
  std::vector<HidInterfaceInfo> list;
  if (!DefaultHidBackend().Enumerate(&list)) return FALSE;
  paths->reserve(list.size());
  for (const HidInterfaceInfo& info : list) paths->push_back(qova::Utf8ToWideString(info.path));
  if (count) *count = static_cast<DWORD>(paths->size());
  return TRUE;
}

WORD GetVidFromPath(const wchar_t* path) { return HexAfterMarker(path, L"vid_"); }
WORD GetPidFromPath(const wchar_t* path) { return HexAfterMarker(path, L"pid_"); }
WORD GetMiFromPath(const wchar_t* path) { return HexAfterMarker(path, L"&mi_"); }
WORD GetColFromPath(const wchar_t* path) { return HexAfterMarker(path, L"&col"); }

HidDeviceRecord::HidDeviceRecord() = default;

HidDeviceRecord::~HidDeviceRecord() { Release(); }

void HidDeviceRecord::Init() {
  Release();
  std::lock_guard<std::mutex> lock(state_);
  read_access_ = write_access_ = overlapped_ = exclusive_ = FALSE;
  path_[0] = 0;
  last_status_ = HidStatus::kOk;
}

void HidDeviceRecord::Release() {
  {
    std::lock_guard<std::mutex> life(lifecycle_);
    CloseLocked();
  }
  FreePaths();
}

BOOL HidDeviceRecord::EnumPaths() {
  path_cursor_ = 0;
  DWORD count = 0;
  return ListHidDevicePaths(&paths_, &count);
}

const wchar_t* HidDeviceRecord::NextPath() {
  if (path_cursor_ >= paths_.size()) return nullptr;
  return paths_[path_cursor_++].c_str();
}

void HidDeviceRecord::FreePaths() {
  paths_.clear();
  paths_.shrink_to_fit();
  path_cursor_ = 0;
}

BOOL HidDeviceRecord::Open(const wchar_t* path, BOOL read, BOOL write, BOOL overlapped, BOOL exclusive) {
  std::lock_guard<std::mutex> life(lifecycle_);
  CloseLocked();
  {
    std::lock_guard<std::mutex> lock(state_);
    read_access_ = read, write_access_ = write, overlapped_ = overlapped, exclusive_ = exclusive;
    // A path that does not fit is refused, never cut or overflowed.
    const std::size_t n = path ? std::wcslen(path) : 0;
    if (n == 0 || n >= kPathChars) {
      path_[0] = 0;
      last_status_ = HidStatus::kInvalidArgument;
      return FALSE;
    }
    std::wmemcpy(path_, path, n + 1);
  }
  return ReopenLocked();
}

BOOL HidDeviceRecord::Reopen() {
  std::lock_guard<std::mutex> life(lifecycle_);
  return ReopenLocked();
}

void HidDeviceRecord::Close() {
  std::lock_guard<std::mutex> life(lifecycle_);
  CloseLocked();
}

void HidDeviceRecord::CloseLocked() {
  std::unique_lock<std::mutex> lock(state_);
  closing_ = true;
  // Only a transfer pending now is aborted; the next one resets its signal.
  if (pending_reads_ > 0) read_abort_.Set();
  if (pending_writes_ > 0) write_abort_.Set();
  idle_.wait(lock, [this] { return pending_reads_ == 0 && pending_writes_ == 0; });
  FreeBuffersLocked();
  handle_.reset();
  preparsed_.reset();
  caps_ = HIDP_CAPS{};
  attributes_ = HIDD_ATTRIBUTES{};
  closing_ = false;
}

BOOL HidDeviceRecord::ReopenLocked() {
  CloseLocked();
  std::unique_lock<std::mutex> lock(state_);
  if (path_[0] == 0) {
    last_status_ = HidStatus::kInvalidArgument;
    return FALSE;
  }
  const std::string path = qova::WideToUtf8String(path_);
  HidOpenFlags flags;
  flags.read = read_access_ != FALSE;
  flags.write = write_access_ != FALSE;
  flags.shared = exclusive_ == FALSE;
  std::shared_ptr<HidDevice> handle;
  lock.unlock();  // opening may take a moment; transfers see a closed record meanwhile
  HidStatus st = DefaultHidBackend().Open(path, flags, &handle);
  lock.lock();
  last_status_ = st;
  if (st != HidStatus::kOk || !handle) return FALSE;
  handle_ = std::move(handle);
  if (!LoadCapsLocked()) {
    FreeBuffersLocked();
    handle_.reset();
    return FALSE;
  }
  return TRUE;
}

BOOL HidDeviceRecord::LoadCaps() {
  std::lock_guard<std::mutex> life(lifecycle_);
  std::lock_guard<std::mutex> lock(state_);
  if (!handle_ || pending_reads_ || pending_writes_) return FALSE;
  return LoadCapsLocked();
}

BOOL HidDeviceRecord::LoadCapsLocked() {
  if (!handle_) return FALSE;
  FreeBuffersLocked();
  preparsed_ = handle_->PreparsedData();
  if (!preparsed_) return FALSE;
  attributes_ = handle_->Attributes();
  caps_ = preparsed_->Caps();
  const std::uint16_t lengths[kHidReportKinds] = {caps_.InputReportByteLength, caps_.OutputReportByteLength,
                                                  caps_.FeatureReportByteLength};
  for (int k = 0; k < kHidReportKinds; ++k) {
    const HIDP_REPORT_TYPE kind = static_cast<HIDP_REPORT_TYPE>(k);
    ReportSet& set = reports_[k];
    set.buffer.assign(lengths[k], 0);
    set.button_caps = preparsed_->ButtonCaps(kind);
    set.value_caps = preparsed_->ValueCaps(kind);
    std::size_t values = 0, slots = 0;
    for (const HIDP_VALUE_CAPS& v : set.value_caps) values += v.IsRange ? std::size_t(v.UsageMax) - v.UsageMin + 1 : 1;
    for (const HIDP_BUTTON_CAPS& b : set.button_caps) slots += preparsed_->MaxUsageListLength(kind, b.UsagePage);
    if (slots > kMaxUsageSlots || values > kMaxUsageSlots) {
      last_status_ = HidStatus::kInvalidArgument;
      FreeBuffersLocked();
      return FALSE;
    }
    set.items.reserve(set.button_caps.size() + values);
    for (const HIDP_BUTTON_CAPS& b : set.button_caps) {
      HidDataItem item;
      item.IsButtonData = 1;
      item.Status = HIDP_STATUS_SUCCESS;
      item.UsagePage = b.UsagePage;
      item.UsageMin = b.UsageMin;
      item.UsageMax = b.IsRange ? b.UsageMax : b.UsageMin;
      item.MaxUsageLength = preparsed_->MaxUsageListLength(kind, b.UsagePage);
      item.Usages.assign(item.MaxUsageLength, 0);
      item.ReportID = b.ReportID;
      set.items.push_back(std::move(item));
    }
    for (const HIDP_VALUE_CAPS& v : set.value_caps) {
      const std::uint32_t last = v.IsRange ? v.UsageMax : v.UsageMin;
      for (std::uint32_t u = v.UsageMin; u <= last; ++u) {
        HidDataItem item;
        item.IsButtonData = 0;
        item.Status = HIDP_STATUS_SUCCESS;
        item.UsagePage = v.UsagePage;
        item.Usage = static_cast<USAGE>(u);
        item.ReportID = v.ReportID;
        set.items.push_back(std::move(item));
      }
    }
  }
  return TRUE;
}

void HidDeviceRecord::FreeBuffers() {
  std::lock_guard<std::mutex> life(lifecycle_);
  std::unique_lock<std::mutex> lock(state_);
  // Never under a transfer: wait for it first.
  idle_.wait(lock, [this] { return pending_reads_ == 0 && pending_writes_ == 0; });
  FreeBuffersLocked();
}

void HidDeviceRecord::FreeBuffersLocked() {
  for (ReportSet& set : reports_) set = ReportSet{};
}

std::shared_ptr<HidDevice> HidDeviceRecord::BeginTransfer(bool read) {
  std::lock_guard<std::mutex> lock(state_);
  if (!handle_ || closing_) {
    last_status_ = HidStatus::kNotFound;
    return nullptr;
  }
  int& pending = read ? pending_reads_ : pending_writes_;
  if (pending++ == 0) (read ? read_abort_ : write_abort_).Reset();
  return handle_;
}

void HidDeviceRecord::EndTransfer(bool read, HidStatus status) {
  std::lock_guard<std::mutex> lock(state_);
  --(read ? pending_reads_ : pending_writes_);
  last_status_ = status;
  idle_.notify_all();
}

BOOL HidDeviceRecord::ReadReport(BYTE* buffer, DWORD length, DWORD* bytes, DWORD timeout_ms, DWORD* received) {
  if (bytes) *bytes = 0;
  if (received) *received = 0;
  std::shared_ptr<HidDevice> handle = BeginTransfer(true);
  if (!handle) return FALSE;
  std::size_t n = 0, sent = 0;
  HidStatus st = handle->ReadInputReport(buffer, length, &n, timeout_ms, &read_abort_, &sent);
  EndTransfer(true, st);
  if (st != HidStatus::kOk) return FALSE;
  if (bytes) *bytes = static_cast<DWORD>(n);
  if (received) *received = static_cast<DWORD>(sent);
  return TRUE;
}

BOOL HidDeviceRecord::WriteReport(const BYTE* buffer, DWORD length, DWORD* bytes, DWORD timeout_ms) {
  if (bytes) *bytes = 0;
  std::shared_ptr<HidDevice> handle = BeginTransfer(false);
  if (!handle) return FALSE;
  std::size_t n = 0;
  HidStatus st = handle->WriteOutputReport(buffer, length, &n, timeout_ms, &write_abort_);
  EndTransfer(false, st);
  if (st != HidStatus::kOk) return FALSE;
  if (bytes) *bytes = static_cast<DWORD>(n);
  return TRUE;
}

BOOL HidDeviceRecord::ReadInputCode(DWORD timeout_ms, USAGE* code) {
  if (code) *code = 0;
  std::shared_ptr<HidDevice> handle = BeginTransfer(true);
  if (!handle) return FALSE;
  // The buffers and items stay put while the transfer is pending.
  ReportSet& in = reports_[HidP_Input];
  std::size_t n = 0;
  HidStatus st = in.buffer.empty() ? HidStatus::kInvalidArgument
                                   : handle->ReadInputReport(in.buffer.data(), in.buffer.size(), &n, timeout_ms,
                                                             &read_abort_);
  if (st == HidStatus::kOk) {
    UnpackReport(in.buffer.data(), static_cast<DWORD>(n), HidP_Input, in.items.data(),
                 static_cast<ULONG>(in.items.size()), handle->PreparsedData().get());
    if (code && !in.items.empty() && in.items[0].IsButtonData && !in.items[0].Usages.empty())
      *code = in.items[0].Usages[0];
  }
  EndTransfer(true, st);
  return st == HidStatus::kOk;
}

BOOL HidDeviceRecord::FlushQueue() {
  std::shared_ptr<HidDevice> handle = Handle();
  return handle && handle->FlushInputQueue() == HidStatus::kOk;
}

BOOL HidDeviceRecord::SetOutputReport(const BYTE* buffer, DWORD length) {
  std::shared_ptr<HidDevice> handle = Handle();
  return handle && handle->SetOutputReport(buffer, length) == HidStatus::kOk;
}

bool HidDeviceRecord::UnpackReport(const BYTE* report, DWORD length, HIDP_REPORT_TYPE kind, HidDataItem* items,
                                   ULONG item_count, PHIDP_PREPARSED_DATA preparsed) {
  if (!report || length == 0 || !items) return true;  // nothing to unpack
  if (!preparsed) return item_count == 0;
  for (ULONG i = 0; i < item_count; ++i) {
    HidDataItem& item = items[i];
    if (item.ReportID != report[0]) continue;
    if (item.IsButtonData) {
      ULONG room = std::min<ULONG>(item.MaxUsageLength, static_cast<ULONG>(item.Usages.size()));
      ULONG n = room;
      item.Status = preparsed->GetUsages(kind, item.UsagePage, item.Usages.data(), &n, report, length);
      // Keep, in order, only the usages of this item's own range.
      ULONG kept = 0;
      for (ULONG u = 0; u < std::min(n, room); ++u) {
        USAGE usage = item.Usages[u];
        if (usage >= item.UsageMin && usage <= item.UsageMax) item.Usages[kept++] = usage;
      }
      // The 0 after them ends the list; the parser's leftovers go too.
      std::fill(item.Usages.begin() + kept, item.Usages.begin() + room, USAGE{0});
    } else {
      item.Status = preparsed->GetUsageValue(kind, item.UsagePage, item.Usage, &item.Value, report, length);
      if (item.Status != HIDP_STATUS_SUCCESS) return false;
      item.Status = preparsed->GetScaledUsageValue(kind, item.UsagePage, item.Usage, &item.ScaledValue, report, length);
    }
    item.IsDataSet = 1;
  }
  return true;
}

bool HidDeviceRecord::IsOpen() const {
  std::lock_guard<std::mutex> lock(state_);
  return handle_ != nullptr;
}

std::shared_ptr<HidDevice> HidDeviceRecord::Handle() const {
  std::lock_guard<std::mutex> lock(state_);
  return handle_;
}

bool HidDeviceRecord::ReadPending() const {
  std::lock_guard<std::mutex> lock(state_);
  return pending_reads_ > 0;
}

bool HidDeviceRecord::WritePending() const {
  std::lock_guard<std::mutex> lock(state_);
  return pending_writes_ > 0;
}

HidStatus HidDeviceRecord::LastStatus() const {
  std::lock_guard<std::mutex> lock(state_);
  return last_status_;
}
