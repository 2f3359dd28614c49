#pragma once
// The status poll and link test that the keyboard and mouse pages share.
// Both use only the page's command channel, its power widget and its main
// window handle. UI thread.
#include <array>

#include "pages/base/ZarvikUSBDevice.h"

namespace qova::pages {

// The power and status record the devices answer at status address 0.
inline constexpr int kStatusRecordSize = 6;
inline constexpr int kStatusWirelessByte = 3;
inline constexpr int kStatusValueByte = 4;

// 1 when the command channel is open, talks through the receiver and the
// receiver reaches the device; else 0 (over the cable: 0).
int ReceiverLinkUp(CZarvikUSBDevice& page);

// One read of the status record while the device can be reached (channel
// open, mode value 0, link up). The wireless byte is set from the channel's
// connection, the record goes to the power widget and its status byte to
// the main window (WM_DEVICE_STATUS). False when nothing was read.
bool PollStatusRecord(CZarvikUSBDevice& page, std::array<BYTE, kStatusRecordSize>* out = nullptr);

}  // namespace qova::pages
