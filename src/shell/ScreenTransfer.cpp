#include "shell/ScreenTransfer.h"

namespace qova::shell {

int TransferScreenFrames(HidTransportChannel& channel, const std::vector<BYTE>& frames, qova::Event* stop) {
  int result = channel.PrepareBulkWrite();
  if (result == TRANSFER_OK) result = channel.WriteBulkData(frames.data(), static_cast<DWORD>(frames.size()), stop);
  if (channel.IsOpen()) channel.SendEnd();
  return result;
}

}  // namespace qova::shell
