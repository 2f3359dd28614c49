// Report descriptors and input reports from a device are outside input:
// parse the descriptor, then unpack the rest of the input as a report of
// every collection and report id, both through the parser calls and through
// an interface record opened on a virtual device with that descriptor.
//
// Input: 2 bytes descriptor length (little-endian), the descriptor, the report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/HidDeviceRecord.h"
#include "platform/base/Utf.h"
#include "platform/hid/HidDescriptor.h"
#include "platform/hid/VirtualHid.h"

namespace {

class Silent : public qova::hid::VirtualHidDevice {
 public:
  explicit Silent(std::vector<BYTE> descriptor)
      : VirtualHidDevice({0x320F, 0x5055, 1, 1, "fuzz", std::move(descriptor)}) {}
  void OnOutputReport(std::span<const BYTE>, qova::hid::OutputRoute) override {}
};

void UnpackEverywhere(const qova::hid::HidPreparsedData& c, std::vector<BYTE> report) {
  for (int k = 0; k < kHidReportKinds; ++k) {
    auto kind = static_cast<HIDP_REPORT_TYPE>(k);
    for (BYTE id : c.ReportIds(kind)) {
      if (report.empty()) report.push_back(0);
      report[0] = id;
      ULONG room = c.MaxUsageListLength(kind, 0);
      std::vector<USAGE> usages(room > 4096 ? 4096 : room);
      ULONG n = static_cast<ULONG>(usages.size());
      c.GetUsages(kind, 0, usages.data(), &n, report.data(), static_cast<ULONG>(report.size()));
      int budget = 256;
      for (const HIDP_VALUE_CAPS& v : c.ValueCaps(kind)) {
        for (std::uint32_t u = v.UsageMin; u <= v.UsageMax && budget-- > 0; ++u) {
          ULONG raw;
          LONG scaled;
          c.GetUsageValue(kind, v.UsagePage, static_cast<USAGE>(u), &raw, report.data(), static_cast<ULONG>(report.size()));
          c.GetScaledUsageValue(kind, v.UsagePage, static_cast<USAGE>(u), &scaled, report.data(),
                                static_cast<ULONG>(report.size()));
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t dlen = static_cast<std::size_t>(data[0] | (data[1] << 8));
  if (dlen > size - 2) dlen = size - 2;
  std::vector<BYTE> descriptor(data + 2, data + 2 + dlen);
  std::vector<BYTE> report(data + 2 + dlen, data + size);

  qova::hid::HidReportDescriptor parsed;
  if (!parsed.Parse(descriptor)) return 0;
  for (const auto& c : parsed.Collections()) UnpackEverywhere(*c, report);

  // The record's own items over the same descriptor.
  qova::hid::VirtualHidBackend bus;
  qova::hid::ScopedHidBackend scoped(bus);
  auto device = std::make_shared<Silent>(descriptor);
  if (!bus.Plug(device)) return 0;
  for (const std::string& path : device->Paths()) {
    HidDeviceRecord rec;
    std::wstring wide = qova::Utf8ToWideString(path);
    if (!rec.Open(wide.c_str(), FALSE, FALSE, TRUE, FALSE)) continue;
    std::vector<BYTE> r = report;
    if (r.empty()) r.push_back(0);
    for (BYTE id : rec.PreparsedData()->ReportIds(HidP_Input)) {
      r[0] = id;
      HidDeviceRecord::UnpackReport(r.data(), static_cast<DWORD>(r.size()), HidP_Input, rec.InputItems(),
                                    rec.InputItemCount(), rec.PreparsedData());
    }
  }
  return 0;
}
