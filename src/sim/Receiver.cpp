#include "sim/Receiver.h"

#include "sim/WireProtocol.h"

namespace qova::sim {

using namespace wire;

Answer Receiver::HandleCommand(const std::uint8_t* report, std::size_t size) {
  if (!report || size != kReportSize || report[kOffId] != kCommandReportId) return {};
  const std::uint8_t cmd = report[kOffCommand];
  const bool linked = Linked();
  if (cmd == kLinkQuery) {
    const std::uint8_t state = linked ? kLinkUp : kLinkDown;
    return MakeAnswer(report, kReceiverReport, kStatusOk, &state, 1);
  }
  if (!linked) {
    // The device is out of reach: the receiver's own report stands in.
    const std::uint8_t state = kLinkDown;
    return MakeAnswer(report, kReceiverReport, kStatusOk, &state, 1);
  }
  return device_->HandleCommand(report, size);
}

}  // namespace qova::sim
