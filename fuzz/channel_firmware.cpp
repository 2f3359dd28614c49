// Arbitrary reports against the firmware models and the receiver, and the
// resulting traffic through the protocol checker: neither may crash, read
// out of bounds or answer with anything but a 64-byte report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sim/Firmware.h"
#include "sim/ProtocolChecker.h"
#include "sim/Receiver.h"

using namespace qova::sim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const DeviceModel models[] = {DeviceModel::kKeyboard, DeviceModel::kMouse, DeviceModel::kMousePad,
                                       DeviceModel::kHeadset};
  const DeviceModel model = models[data[0] & 3];
  const bool receiver = (data[0] & 4) != 0;
  static const char* names[2][4] = {{"keyboard", "mouse", "mousepad", "headset"},
                                    {"keyboard-receiver", "mouse-receiver", "mousepad", "headset"}};
  auto fw = std::make_shared<Firmware>(model);
  Receiver rx(fw);
  rx.SetLinked((data[0] & 8) != 0);
  std::vector<TrafficEntry> log;
  std::uint64_t t = 0;
  // The rest: reports of 64 bytes (a short tail as it comes, to try the size checks).
  for (std::size_t off = 1; off < size; off += 64) {
    const std::size_t n = size - off < 64 ? size - off : 64;
    const std::uint8_t* r = data + off;
    Answer a = receiver ? rx.HandleCommand(r, n) : fw->HandleCommand(r, n);
    if (!a.empty() && a.size() != 64) std::abort();
    fw->HandleLedReport(r, n < 17 ? n : 17);
    TrafficEntry out;
    out.timeUs = t += 1000;
    out.device = names[receiver ? 1 : 0][data[0] & 3];
    out.direction = Direction::kOut;
    out.bytes.assign(r, r + n);
    log.push_back(out);
    if (!a.empty()) {
      TrafficEntry in = out;
      in.direction = Direction::kIn;
      in.bytes = a;
      in.timeUs = t += 1000;
      log.push_back(in);
    }
  }
  CheckTraffic(log);
  return 0;
}
