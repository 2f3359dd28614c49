#include "core/MpDevicePowerReport.h"

#include <algorithm>
#include <cstring>

PowerReport PowerReport::FromBytes(const BYTE* report, std::size_t length) {
  BYTE bytes[kSize] = {};
  if (report) std::memcpy(bytes, report, std::min(length, kSize));
  PowerReport r;
  std::memcpy(&r, bytes, kSize);
  return r;
}
