#pragma once
// The report-descriptor parser. A descriptor is split into its top-level
// collections; each becomes one HidPreparsedData, which is what an opened
// interface gives to the HID parser calls: its capabilities, its report
// lengths per report id and the unpacking of its reports (usages set in
// button items, raw and scaled values).
//
// Reports handled here are in the program's form: byte 0 is the report id
// (0 when the descriptor uses no ids), the report's fields follow.
//
// Malformed descriptors are refused with a reason; nothing is ever read past
// the end of a descriptor or of a report.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/hid/HidTypes.h"

namespace qova::hid {

inline constexpr std::size_t kMaxDescriptorBytes = 4096;  // what the kernel hands out at most
inline constexpr std::size_t kMaxReportBytes = 16384;     // one report, id byte included

// One usage or usage range given before a main item.
struct HidUsageEntry {
  USAGE page = 0;
  USAGE min = 0;
  USAGE max = 0;
  bool is_range = false;
  std::uint32_t Span() const { return is_range ? std::uint32_t(max) - min + 1 : 1; }
};

// The fields of one Input, Output or Feature main item.
struct HidReportField {
  HIDP_REPORT_TYPE kind = HidP_Input;
  BYTE report_id = 0;
  std::uint32_t bit_offset = 0;  // in the program's form: bit 8 is the first after the id byte
  std::uint16_t report_size = 0;  // bits per field
  std::uint16_t report_count = 0;
  std::uint16_t flags = 0;
  std::int32_t logical_min = 0, logical_max = 0;
  std::int32_t physical_min = 0, physical_max = 0;
  std::uint32_t unit = 0, unit_exponent = 0;
  std::uint16_t link_collection = 0;
  USAGE link_usage = 0, link_usage_page = 0;
  std::vector<HidUsageEntry> usages;

  bool IsConstant() const { return flags & 0x01; }
  bool IsArray() const { return !(flags & 0x02); }
  bool IsRelative() const { return flags & 0x04; }
  bool HasNull() const { return flags & 0x40; }
  // Arrays and 1-bit variable fields are buttons; the rest are values.
  bool IsButton() const { return IsArray() || report_size == 1; }
  // The usage of field `index` of a variable item (the last usage repeats for
  // the remaining fields), or of selector `index` of an array (no repeat).
  bool UsageAt(std::uint32_t index, bool repeat_last, USAGE* page, USAGE* usage) const;
};

// A field's raw bits as its logical value (sign-extended when the logical
// minimum is negative).
std::int64_t ToLogical(std::uint32_t raw, const HidReportField& f);

class HidPreparsedData {
 public:
  const HIDP_CAPS& Caps() const { return caps_; }
  USAGE UsagePage() const { return caps_.UsagePage; }
  USAGE Usage() const { return caps_.Usage; }
  // 1-based position among the descriptor's top-level collections.
  std::uint16_t Number() const { return number_; }
  // Whether the descriptor numbers its reports.
  bool UsesReportIds() const { return uses_report_ids_; }

  const std::vector<HIDP_BUTTON_CAPS>& ButtonCaps(HIDP_REPORT_TYPE kind) const { return button_caps_[Index(kind)]; }
  const std::vector<HIDP_VALUE_CAPS>& ValueCaps(HIDP_REPORT_TYPE kind) const { return value_caps_[Index(kind)]; }
  const std::vector<HidReportField>& Fields(HIDP_REPORT_TYPE kind) const { return fields_[Index(kind)]; }
  // Report ids of this collection for `kind`, ascending (just 0 without ids).
  const std::vector<BYTE>& ReportIds(HIDP_REPORT_TYPE kind) const { return report_ids_[Index(kind)]; }
  // Bytes of report `id` with its id byte; 0 when the collection has no such report.
  std::uint16_t ReportByteLength(HIDP_REPORT_TYPE kind, BYTE id) const { return report_bytes_[Index(kind)][id]; }
  bool HasReport(HIDP_REPORT_TYPE kind, BYTE id) const { return ReportByteLength(kind, id) != 0; }

  // The most usages GetUsages can return for `page` (0: every page).
  ULONG MaxUsageListLength(HIDP_REPORT_TYPE kind, USAGE page) const;
  // Usages of `page` (0: every page) set in the report's button items, in
  // field order. `*length` is the room in `list` on entry and the number of
  // usages on return (the number needed with HIDP_STATUS_BUFFER_TOO_SMALL, in
  // which case `list` holds as many as fit).
  NTSTATUS GetUsages(HIDP_REPORT_TYPE kind, USAGE page, USAGE* list, ULONG* length, const BYTE* report,
                     ULONG report_length) const;
  // The raw bits of the first field carrying page/usage.
  NTSTATUS GetUsageValue(HIDP_REPORT_TYPE kind, USAGE page, USAGE usage, ULONG* value, const BYTE* report,
                         ULONG report_length) const;
  // That field's value mapped from its logical onto its physical range.
  NTSTATUS GetScaledUsageValue(HIDP_REPORT_TYPE kind, USAGE page, USAGE usage, LONG* value,
                               const BYTE* report, ULONG report_length) const;

 private:
  friend class HidReportDescriptor;
  static int Index(HIDP_REPORT_TYPE kind) { return kind >= HidP_Input && kind <= HidP_Feature ? kind : 0; }
  const HidReportField* FindValueField(HIDP_REPORT_TYPE kind, USAGE page, USAGE usage, BYTE id,
                                       std::uint32_t* index) const;
  NTSTATUS CheckReport(HIDP_REPORT_TYPE kind, const BYTE* report, ULONG report_length) const;
  NTSTATUS ReadRawValue(HIDP_REPORT_TYPE kind, USAGE page, USAGE usage, const BYTE* report, ULONG report_length,
                        const HidReportField** field, std::uint32_t* raw) const;

  HIDP_CAPS caps_{};
  std::uint16_t number_ = 0;
  bool uses_report_ids_ = false;
  std::vector<HidReportField> fields_[kHidReportKinds];
  std::vector<HIDP_BUTTON_CAPS> button_caps_[kHidReportKinds];
  std::vector<HIDP_VALUE_CAPS> value_caps_[kHidReportKinds];
  std::vector<BYTE> report_ids_[kHidReportKinds];
  std::array<std::uint16_t, 256> report_bytes_[kHidReportKinds]{};
};

class HidReportDescriptor {
 public:
  // Parses `bytes`. False, with the reason in `*error` when given, for a
  // malformed descriptor (truncated item, unbalanced collections, a main item
  // outside any collection, reports beyond the limits, report id 0, numbered
  // and unnumbered reports mixed, a report id shared by two collections...).
  bool Parse(std::span<const BYTE> bytes, std::string* error = nullptr);

  const std::vector<std::shared_ptr<const HidPreparsedData>>& Collections() const { return collections_; }
  bool UsesReportIds() const { return uses_report_ids_; }
  // The longest input report of any collection, id byte included.
  std::uint16_t MaxInputReportBytes() const;
  // The collection that owns report `id` of `kind`; null when none does.
  const HidPreparsedData* CollectionOfReport(HIDP_REPORT_TYPE kind, BYTE id) const;

 private:
  std::vector<std::shared_ptr<const HidPreparsedData>> collections_;
  bool uses_report_ids_ = false;
};

// Reads `bits` (at most 32) little-endian bits at `bit_offset` of `data`;
// false when they do not lie within `length` bytes.
bool ExtractBits(const BYTE* data, std::size_t length, std::uint32_t bit_offset, unsigned bits,
                 std::uint32_t* out);

}  // namespace qova::hid

// The HID parser calls, in the form the program calls them.
using PHIDP_PREPARSED_DATA = const qova::hid::HidPreparsedData*;

NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA data, HIDP_CAPS* caps);
// usage_page / usage 0 match any; link_collection is not filtered on.
NTSTATUS HidP_GetSpecificButtonCaps(HIDP_REPORT_TYPE kind, USAGE usage_page, std::uint16_t link_collection,
                                    USAGE usage, HIDP_BUTTON_CAPS* caps, std::uint16_t* length,
                                    PHIDP_PREPARSED_DATA data);
NTSTATUS HidP_GetSpecificValueCaps(HIDP_REPORT_TYPE kind, USAGE usage_page, std::uint16_t link_collection,
                                   USAGE usage, HIDP_VALUE_CAPS* caps, std::uint16_t* length,
                                   PHIDP_PREPARSED_DATA data);
ULONG HidP_MaxUsageListLength(HIDP_REPORT_TYPE kind, USAGE usage_page, PHIDP_PREPARSED_DATA data);
NTSTATUS HidP_GetUsages(HIDP_REPORT_TYPE kind, USAGE usage_page, std::uint16_t link_collection, USAGE* list,
                        ULONG* length, PHIDP_PREPARSED_DATA data, const BYTE* report, ULONG report_length);
NTSTATUS HidP_GetUsageValue(HIDP_REPORT_TYPE kind, USAGE usage_page, std::uint16_t link_collection, USAGE usage,
                            ULONG* value, PHIDP_PREPARSED_DATA data, const BYTE* report, ULONG report_length);
NTSTATUS HidP_GetScaledUsageValue(HIDP_REPORT_TYPE kind, USAGE usage_page, std::uint16_t link_collection,
                                  USAGE usage, LONG* value, PHIDP_PREPARSED_DATA data, const BYTE* report,
                                  ULONG report_length);
