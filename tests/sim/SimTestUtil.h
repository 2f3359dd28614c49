#pragma once
// Request building for the firmware tests, straight from the wire layout.
#include <cstdint>
#include <vector>

#include "sim/TrafficLog.h"
#include "sim/WireProtocol.h"

namespace simtest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Request(std::uint8_t cmd, std::uint8_t length = 0, std::uint32_t address = 0, const Bytes& data = {}) {
  namespace w = qova::sim::wire;
  Bytes r(w::kReportSize, 0);
  r[w::kOffId] = w::kCommandReportId;
  r[w::kOffCommand] = cmd;
  r[w::kOffLength] = length;
  r[w::kOffAddrLow] = static_cast<std::uint8_t>(address & 0xFF);
  r[w::kOffAddrHigh] = static_cast<std::uint8_t>((address >> 8) & 0xFF);
  if (cmd == w::kWriteBulk) r[w::kOffStatus] = static_cast<std::uint8_t>((address >> 16) & 0xFF);
  for (std::size_t i = 0; i < data.size() && i < w::kMaxData; ++i) r[w::kOffData + i] = data[i];
  const std::uint16_t sum = w::Sum(r.data());
  r[w::kOffSumLow] = static_cast<std::uint8_t>(sum & 0xFF);
  r[w::kOffSumHigh] = static_cast<std::uint8_t>(sum >> 8);
  return r;
}

inline Bytes Filled(std::size_t n, std::uint8_t first) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(first + i);
  return b;
}

inline qova::sim::TrafficEntry Entry(std::uint64_t ms, const char* device, bool out, const Bytes& bytes) {
  qova::sim::TrafficEntry e;
  e.timeUs = ms * 1000;
  e.device = device;
  e.direction = out ? qova::sim::Direction::kOut : qova::sim::Direction::kIn;
  e.bytes = bytes;
  return e;
}

}  // namespace simtest
