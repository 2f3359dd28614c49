#pragma once
// One connection to one HID interface (one top-level collection), and the
// helpers around it: listing the interface paths and reading vendor id,
// product id, interface number and collection number out of a path.
//
// Transfers run on the backend of platform/hid (DefaultHidBackend()); each
// waits under its time-out and can be cut short by Close, Reopen or Release
// from another thread. Those wait for the transfer to end before freeing
// anything it uses, and a transfer's abort never reaches a later one.
//
// Typical use:
//   HidDeviceRecord rec;  rec.Init();
//   rec.EnumPaths();  while (const wchar_t* p = rec.NextPath()) { GetVidFromPath(p) ... }
//   rec.Open(path, TRUE, TRUE, TRUE, FALSE);
//   rec.WriteReport(report, 64, &written, 1000);  rec.ReadReport(answer, 64, &got, 1000);
//   // an input listener:
//   USAGE code;  while (rec.ReadInputCode(INFINITE, &code)) ...
//   rec.Close();  rec.Release();
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/hid/HidBackend.h"
#include "platform/hid/HidTypes.h"

// One unpacked element of a report: a button capability's usage list, or
// one value usage's value.
struct HidDataItem {
  BYTE IsButtonData = 0;
  USAGE UsagePage = 0;
  NTSTATUS Status = HIDP_STATUS_SUCCESS;
  ULONG ReportID = 0;
  BYTE IsDataSet = 0;  // set by UnpackReport for an item of an unpacked report; never cleared
  // Button part.
  ULONG UsageMin = 0;
  ULONG UsageMax = 0;
  ULONG MaxUsageLength = 0;
  std::vector<USAGE> Usages;  // MaxUsageLength entries; 0 after the last usage set
  // Value part.
  USAGE Usage = 0;
  ULONG Value = 0;
  LONG ScaledValue = 0;
};

// Copies of the paths of all present HID interfaces into `paths` (replaced).
// 1 on success; 0 when listing failed (the list is then empty, count 0).
BOOL ListHidDevicePaths(std::vector<std::wstring>* paths, DWORD* count);

// Numbers read from an interface path: the hexadecimal number after the
// marker ("vid_", "pid_", "&mi_", "&col", any case); 0 when it is absent.
WORD GetVidFromPath(const wchar_t* path);
WORD GetPidFromPath(const wchar_t* path);
WORD GetMiFromPath(const wchar_t* path);
WORD GetColFromPath(const wchar_t* path);

class HidDeviceRecord {
 public:
  static constexpr DWORD kPathChars = MAX_PATH;  // path buffer, terminator included

  HidDeviceRecord();
  ~HidDeviceRecord();  // releases
  HidDeviceRecord(const HidDeviceRecord&) = delete;
  HidDeviceRecord& operator=(const HidDeviceRecord&) = delete;

  // Closes and clears everything; the record is then empty and closed.
  void Init();
  // Closes (waiting out a pending transfer) and frees the path list.
  void Release();

  BOOL EnumPaths();
  // The next listed path, or null after the last one; valid until the next
  // EnumPaths / FreePaths / Release.
  const wchar_t* NextPath();
  void FreePaths();

  // Closes what is open, then opens `path` (refused when it does not fit
  // the path buffer). 1 when open with its capabilities loaded; else 0 and
  // the record is closed (LastStatus() says why).
  BOOL Open(const wchar_t* path, BOOL read, BOOL write, BOOL overlapped, BOOL exclusive);
  BOOL Reopen();
  // Aborts a pending read or write, waits for it to end, frees the report
  // buffers and items and closes the handle.
  void Close();
  BOOL LoadCaps();
  void FreeBuffers();

  // One report each way. Nonzero when it completed; 0 on failure, time-out
  // (ms, INFINITE for none) or abort. `*bytes` (when given) gets the count,
  // 0 when nothing was transferred.
  // `*received` (when given) gets what the device sent before padding.
  BOOL ReadReport(BYTE* buffer, DWORD length, DWORD* bytes, DWORD timeout_ms, DWORD* received = nullptr);
  BOOL WriteReport(const BYTE* buffer, DWORD length, DWORD* bytes, DWORD timeout_ms);
  // For input listeners: reads one report into the input report buffer,
  // unpacks it into the input items and gives the first usage of the first
  // item (0 when none), all under the transfer guard, so a Close from
  // another thread cannot free what this uses. 0 on failure or abort.
  BOOL ReadInputCode(DWORD timeout_ms, USAGE* code);

  // HidD_FlushQueue and HidD_SetOutputReport on the open handle.
  BOOL FlushQueue();
  BOOL SetOutputReport(const BYTE* buffer, DWORD length);

  // Unpacks `report` into the items of its report id (see HidDataItem).
  // False when a value item cannot be read; earlier items keep what they got.
  static bool UnpackReport(const BYTE* report, DWORD length, HIDP_REPORT_TYPE kind, HidDataItem* items,
                           ULONG item_count, PHIDP_PREPARSED_DATA preparsed);

  // State. Pointers stay valid until the next Close / Open / Reopen.
  bool IsOpen() const;
  const wchar_t* Path() const { return path_; }
  const HIDP_CAPS& Caps() const { return caps_; }
  const HIDD_ATTRIBUTES& Attributes() const { return attributes_; }
  PHIDP_PREPARSED_DATA PreparsedData() const { return preparsed_.get(); }
  // The open handle, kept alive while held.
  std::shared_ptr<qova::hid::HidDevice> Handle() const;
  BYTE* InputReportBuffer() { return Buffer(HidP_Input); }
  HidDataItem* InputItems() { return Items(HidP_Input); }
  ULONG InputItemCount() const { return ItemCount(HidP_Input); }
  BYTE* OutputReportBuffer() { return Buffer(HidP_Output); }
  HidDataItem* OutputItems() { return Items(HidP_Output); }
  ULONG OutputItemCount() const { return ItemCount(HidP_Output); }
  BYTE* FeatureReportBuffer() { return Buffer(HidP_Feature); }
  HidDataItem* FeatureItems() { return Items(HidP_Feature); }
  ULONG FeatureItemCount() const { return ItemCount(HidP_Feature); }
  const std::vector<HIDP_BUTTON_CAPS>& ButtonCaps(HIDP_REPORT_TYPE kind) const { return reports_[Kind(kind)].button_caps; }
  const std::vector<HIDP_VALUE_CAPS>& ValueCaps(HIDP_REPORT_TYPE kind) const { return reports_[Kind(kind)].value_caps; }
  bool ReadPending() const;
  bool WritePending() const;
  BOOL ReadAccess() const { return read_access_; }
  BOOL WriteAccess() const { return write_access_; }
  BOOL Overlapped() const { return overlapped_; }
  BOOL Exclusive() const { return exclusive_; }
  // Why the last open or transfer failed (kOk after a success); tells
  // "present, but permission denied" apart from "not there".
  qova::hid::HidStatus LastStatus() const;

 private:
  struct ReportSet {
    std::vector<BYTE> buffer;
    std::vector<HidDataItem> items;
    std::vector<HIDP_BUTTON_CAPS> button_caps;
    std::vector<HIDP_VALUE_CAPS> value_caps;
  };
  static int Kind(HIDP_REPORT_TYPE kind) { return kind >= HidP_Input && kind <= HidP_Feature ? kind : 0; }
  BYTE* Buffer(HIDP_REPORT_TYPE kind) {
    auto& b = reports_[Kind(kind)].buffer;
    return b.empty() ? nullptr : b.data();
  }
  HidDataItem* Items(HIDP_REPORT_TYPE kind) {
    auto& i = reports_[Kind(kind)].items;
    return i.empty() ? nullptr : i.data();
  }
  ULONG ItemCount(HIDP_REPORT_TYPE kind) const { return static_cast<ULONG>(reports_[Kind(kind)].items.size()); }

  // With lifecycle_ held.
  void CloseLocked();
  BOOL ReopenLocked();
  BOOL LoadCapsLocked();  // with state_ held too
  void FreeBuffersLocked();
  // Starts / ends a transfer under the guard; null when the record is closed.
  std::shared_ptr<qova::hid::HidDevice> BeginTransfer(bool read);
  void EndTransfer(bool read, qova::hid::HidStatus status);

  // Paths.
  std::vector<std::wstring> paths_;
  DWORD path_cursor_ = 0;

  // Open, Reopen, Close and Release run one at a time.
  std::mutex lifecycle_;
  // Guards what follows against the transfers.
  mutable std::mutex state_;
  std::condition_variable idle_;
  BOOL read_access_ = FALSE, write_access_ = FALSE, overlapped_ = FALSE, exclusive_ = FALSE;
  wchar_t path_[kPathChars] = {};
  std::shared_ptr<qova::hid::HidDevice> handle_;
  std::shared_ptr<const qova::hid::HidPreparsedData> preparsed_;
  HIDP_CAPS caps_{};
  HIDD_ATTRIBUTES attributes_{};
  ReportSet reports_[kHidReportKinds];
  int pending_reads_ = 0, pending_writes_ = 0;
  bool closing_ = false;
  qova::hid::HidStatus last_status_ = qova::hid::HidStatus::kOk;
  // One abort signal per direction: reset when a transfer starts, set only
  // while one is pending.
  qova::hid::HidAbortSignal read_abort_;
  qova::hid::HidAbortSignal write_abort_;
};
