#pragma once
// The wire part of an all-frames screen upload, as the upload thread runs
// it: the bulk area prepared (0x23), the frame buffer in one bulk write
// (0x21 chunks), and the end command (0x02) that closes the page's begin
// whatever the transfer did. A set `stop` ends the bulk write between
// chunks.
#include <vector>

#include "core/HidTransportChannel.h"

namespace qova::shell {

// TRANSFER_OK when every chunk went through; else the first failure.
int TransferScreenFrames(HidTransportChannel& channel, const std::vector<BYTE>& frames, qova::Event* stop);

}  // namespace qova::shell
