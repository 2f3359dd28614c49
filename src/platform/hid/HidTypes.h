#pragma once
// The HID class types the program is written against: report kinds, the
// parser's status codes, top-level capabilities, button and value
// capabilities and the interface attributes. Field names follow the HID
// class interface so the device code reads caps.InputReportByteLength as it
// always did.
#include <cstdint>
#include <string>

#include "platform/base/WinTypes.h"

using USAGE = std::uint16_t;
using NTSTATUS = std::int32_t;

enum HIDP_REPORT_TYPE : int { HidP_Input = 0, HidP_Output = 1, HidP_Feature = 2 };
inline constexpr int kHidReportKinds = 3;

// Parser status codes, with their usual values.
inline constexpr NTSTATUS HIDP_STATUS_SUCCESS = 0x00110000;
inline constexpr NTSTATUS HIDP_STATUS_NULL = static_cast<NTSTATUS>(0x80110001u);
inline constexpr NTSTATUS HIDP_STATUS_INVALID_PREPARSED_DATA = static_cast<NTSTATUS>(0xC0110001u);
inline constexpr NTSTATUS HIDP_STATUS_INVALID_REPORT_TYPE = static_cast<NTSTATUS>(0xC0110002u);
inline constexpr NTSTATUS HIDP_STATUS_INVALID_REPORT_LENGTH = static_cast<NTSTATUS>(0xC0110003u);
inline constexpr NTSTATUS HIDP_STATUS_USAGE_NOT_FOUND = static_cast<NTSTATUS>(0xC0110004u);
inline constexpr NTSTATUS HIDP_STATUS_VALUE_OUT_OF_RANGE = static_cast<NTSTATUS>(0xC0110005u);
inline constexpr NTSTATUS HIDP_STATUS_BAD_LOG_PHY_VALUES = static_cast<NTSTATUS>(0xC0110006u);
inline constexpr NTSTATUS HIDP_STATUS_BUFFER_TOO_SMALL = static_cast<NTSTATUS>(0xC0110007u);
inline constexpr NTSTATUS HIDP_STATUS_INTERNAL_ERROR = static_cast<NTSTATUS>(0xC0110008u);
inline constexpr NTSTATUS HIDP_STATUS_INCOMPATIBLE_REPORT_ID = static_cast<NTSTATUS>(0xC011000Au);

// Top-level capabilities of one collection. Report byte lengths include the
// report id byte (0 when the descriptor uses no ids) and are 0 when the
// collection has no report of that kind.
struct HIDP_CAPS {
  USAGE Usage = 0;
  USAGE UsagePage = 0;
  std::uint16_t InputReportByteLength = 0;
  std::uint16_t OutputReportByteLength = 0;
  std::uint16_t FeatureReportByteLength = 0;
  std::uint16_t NumberLinkCollectionNodes = 0;
  std::uint16_t NumberInputButtonCaps = 0;
  std::uint16_t NumberInputValueCaps = 0;
  std::uint16_t NumberInputDataIndices = 0;
  std::uint16_t NumberOutputButtonCaps = 0;
  std::uint16_t NumberOutputValueCaps = 0;
  std::uint16_t NumberOutputDataIndices = 0;
  std::uint16_t NumberFeatureButtonCaps = 0;
  std::uint16_t NumberFeatureValueCaps = 0;
  std::uint16_t NumberFeatureDataIndices = 0;
};

// What button and value capabilities have in common. Range: UsageMin..
// UsageMax; not a range: both hold the usage.
struct HidCapsCommon {
  USAGE UsagePage = 0;
  BYTE ReportID = 0;
  bool IsAlias = false;
  std::uint16_t BitField = 0;  // the main item's flags
  std::uint16_t LinkCollection = 0;
  USAGE LinkUsage = 0;
  USAGE LinkUsagePage = 0;
  bool IsRange = false;
  bool IsAbsolute = true;
  USAGE UsageMin = 0;
  USAGE UsageMax = 0;
  std::uint16_t DataIndexMin = 0;
  std::uint16_t DataIndexMax = 0;
  USAGE Usage() const { return UsageMin; }
};

// One button capability: a usage or usage range reported as on/off (a
// bitfield of 1-bit fields, or an array of selectors).
struct HIDP_BUTTON_CAPS : HidCapsCommon {};

// One value capability: a usage (or range) whose fields carry numbers.
struct HIDP_VALUE_CAPS : HidCapsCommon {
  bool HasNull = false;
  std::uint16_t BitSize = 0;
  std::uint16_t ReportCount = 0;
  std::uint32_t UnitsExp = 0;
  std::uint32_t Units = 0;
  std::int32_t LogicalMin = 0;
  std::int32_t LogicalMax = 0;
  std::int32_t PhysicalMin = 0;
  std::int32_t PhysicalMax = 0;
};

struct HIDD_ATTRIBUTES {
  ULONG Size = sizeof(HIDD_ATTRIBUTES);
  std::uint16_t VendorID = 0;
  std::uint16_t ProductID = 0;
  std::uint16_t VersionNumber = 0;
};

namespace qova::hid {

// Results of the backend operations.
enum class HidStatus {
  kOk = 0,
  kTimeout,           // nothing arrived (or could be sent) in time
  kAborted,           // the caller's abort signal ended the wait
  kNotFound,          // no such interface (not present, unplugged before open)
  kPermissionDenied,  // present, but this user may not open it
  kGone,              // was open, the device has been unplugged
  kInvalidArgument,   // bad path, length or report id for this collection
  kBufferTooSmall,    // the caller's buffer cannot hold the report
  kIoError,           // anything else the system reported
};

const char* HidStatusName(HidStatus status);

// Whether an interface found by enumeration can be opened by this user.
enum class HidAccess {
  kAvailable,         // the node can be opened for reading and writing
  kPermissionDenied,  // the node exists, but this user lacks permission
  kMissing,           // listed by the kernel, but its node is not there
};

// One listed interface: one top-level collection of one HID interface.
struct HidInterfaceInfo {
  std::string path;  // hid#vid_xxxx&pid_xxxx&mi_xx&colxx#<node>
  std::string node;  // "hidraw3", or a virtual device's node name
  std::uint16_t vendor_id = 0;
  std::uint16_t product_id = 0;
  std::uint16_t version = 0;
  int interface_number = -1;      // USB interface number; -1 when not a USB interface
  std::uint16_t collection = 0;   // 1-based; 0 when the interface has one collection
  std::uint16_t usage_page = 0;
  std::uint16_t usage = 0;
  HidAccess access = HidAccess::kAvailable;
  // Which appearance of the node this is: the class folder entry's inode
  // (hidraw), the plug serial (virtual). A node name the kernel hands out
  // again to another device gets another instance.
  std::uint64_t instance = 0;
};

struct HidOpenFlags {
  bool read = true;
  bool write = false;
  bool shared = true;  // false: others may share it for reading only
};

}  // namespace qova::hid
