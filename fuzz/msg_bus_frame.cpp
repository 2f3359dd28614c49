// Bus frames as another process could write them: decoding never reads past
// the packet, and whatever decodes encodes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/msg/BusFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qova::bus::Frame f;
  if (qova::bus::DecodeFrame(data, size, &f) != qova::bus::DecodeError::kNone) return 0;
  std::vector<std::uint8_t> again = qova::bus::EncodeFrame(f);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  qova::bus::Frame g;
  if (qova::bus::DecodeFrame(again.data(), again.size(), &g) != qova::bus::DecodeError::kNone || !(g == f)) std::abort();
  return 0;
}
