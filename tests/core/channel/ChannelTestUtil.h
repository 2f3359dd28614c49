#pragma once
// A command channel opened on a virtual device, as the main window's attach
// code opens it, and reading the device's side of the wire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/HidTransportChannel.h"
#include "platform/base/Utf.h"
#include "sim/Firmware.h"
#include "sim/ProtocolChecker.h"
#include "sim/TrafficLog.h"
#include "sim/VirtualDevices.h"

namespace channeltest {

using Bytes = std::vector<BYTE>;

inline Bytes Pattern(std::size_t n, BYTE seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<BYTE>(seed + i * 7);
  return b;
}

inline qova::sim::Firmware& Fw(const char* device) { return qova::sim::VirtualDevices::Instance().FirmwareOf(device); }
inline qova::sim::VirtualDevice& Dev(const char* device) { return qova::sim::VirtualDevices::Instance().Get(device); }

// One request as the device received it.
struct Request {
  BYTE command;
  int length;
  DWORD address;  // 24 bits for the bulk write
};

inline Request Decode(const qova::sim::TrafficEntry& e) {
  DWORD address = static_cast<DWORD>(e.At(5) | (e.At(6) << 8));
  if (e.At(3) == CMD_WRITE_BULK) address |= static_cast<DWORD>(e.At(7)) << 16;
  return {e.At(3), e.At(4), address};
}

inline bool operator==(const Request& a, const Request& b) {
  return a.command == b.command && a.length == b.length && a.address == b.address;
}

inline std::ostream& operator<<(std::ostream& os, const Request& r) {
  return os << "{cmd 0x" << std::hex << int(r.command) << std::dec << " len " << r.length << " @" << r.address << "}";
}

// The device's log: output reports it received, in order.
inline std::vector<qova::sim::TrafficEntry> Sent(const std::string& device) {
  std::vector<qova::sim::TrafficEntry> out;
  for (const auto& e : qova::sim::TrafficLog::Global().Entries(device))
    if (e.IsOut()) out.push_back(e);
  return out;
}

inline std::vector<Request> SentRequests(const std::string& device) {
  std::vector<Request> out;
  for (const auto& e : Sent(device)) out.push_back(Decode(e));
  return out;
}

// Fresh devices, an empty log; the named devices plugged in.
class VirtualBench {
 public:
  explicit VirtualBench(std::vector<std::string> names) : names_(std::move(names)) {
    auto& set = qova::sim::VirtualDevices::Instance();
    set.UnplugAll();
    for (const std::string& n : qova::sim::VirtualDevices::Names()) set.Reset(n);
    for (const std::string& n : names_) EXPECT_TRUE(set.Plug(n)) << n;
    qova::sim::TrafficLog::Global().SetCapture(true);
    qova::sim::TrafficLog::Global().Clear();
    BulkTransferCount = 0;
  }
  ~VirtualBench() { qova::sim::VirtualDevices::Instance().UnplugAll(); }

 private:
  std::vector<std::string> names_;
};

// Opens the channel on the device's command collection as the attach code
// does: under the I/O lock, read and write, shared; then the connection type.
inline bool Attach(HidTransportChannel& channel, const std::string& device) {
  auto& set = qova::sim::VirtualDevices::Instance();
  const std::string path = set.CommandPath(device);
  if (path.empty()) return false;
  const bool receiver = device.find("-receiver") != std::string::npos;
  const std::wstring wide = qova::Utf8ToWideString(path);
  qova::CriticalSectionLock io(channel.IoLock());
  HidDeviceRecord& record = receiver ? channel.ReceiverRecord() : channel.CableRecord();
  if (!record.Open(wide.c_str(), TRUE, TRUE, TRUE, FALSE)) return false;
  channel.SetOpen(true);
  channel.SetConnectionType(receiver ? 2 : 1);
  return true;
}

inline std::string CheckLog(const qova::sim::CheckOptions& options = {}) {
  return qova::sim::FormatViolations(qova::sim::CheckTraffic(qova::sim::TrafficLog::Global().Entries(), options));
}

}  // namespace channeltest
