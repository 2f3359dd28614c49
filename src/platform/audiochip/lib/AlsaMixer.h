#pragma once
// The sound-card side of the configuration library on alsa-lib: the
// headsets' cards (USB 0C76:1630) and their "Mic" mixer controls.
#include "platform/audiochip/ConfLibAbi.h"

namespace qova::audiochip {

const ConfLibMixerOps& AlsaMixerOps();

}  // namespace qova::audiochip
