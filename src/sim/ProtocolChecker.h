#pragma once
// Checks what a program put on the wire against the devices' protocol, over
// a traffic log: report layout and checksum, zero padding of the commands
// without data, chunk sizes per connection, addresses inside the device's
// areas, begin / end bracketing of every write, the pause of at least 10 ms
// before each end command and of 500 ms after the first chunk of a bulk write.
#include <cstddef>
#include <string>
#include <vector>

#include "sim/Firmware.h"
#include "sim/TrafficLog.h"

namespace qova::sim {

struct Violation {
  std::size_t index = 0;  // entry of the log
  std::string device;
  std::string rule;       // "report", "checksum", "command", "padding", "chunk-size", "chunk-run",
                          // "address", "bracket", "end-pause", "bulk-pause", "bulk-prepare"
  std::string message;
};

struct CheckOptions {
  // A log that ends inside a begin / end bracket is a violation.
  bool requireClosedSessions = true;
  // Check the pauses (a log made under a manual clock may want them off).
  bool checkTiming = true;
};

// The model and connection behind a device name of the traffic log
// ("keyboard", "keyboard-receiver", "mouse", "mouse-receiver", "mousepad",
// "headset"). False for an unknown name.
bool DescribeDeviceName(const std::string& name, DeviceModel* model, bool* receiver);

std::vector<Violation> CheckTraffic(const std::vector<TrafficEntry>& log, const CheckOptions& options = {});

// One line per violation, for test failure messages.
std::string FormatViolations(const std::vector<Violation>& violations);

}  // namespace qova::sim
