#include "pages/common/DeviceStatusLink.h"

#include "core/MainWindowMessages.h"
#include "pages/base/MpDevicePowerUI.h"
#include "platform/base/DebugLog.h"
#include "platform/msg/MessageQueue.h"

namespace qova::pages {

int ReceiverLinkUp(CZarvikUSBDevice& page) {
  HidTransportChannel& channel = page.GetCommandChannel();
  if (!channel.IsOpen() || !channel.IsReceiverMode()) return 0;
  return channel.IsWirelessLinkUp() ? 1 : 0;
}

bool PollStatusRecord(CZarvikUSBDevice& page, std::array<BYTE, kStatusRecordSize>* out) {
  HidTransportChannel& channel = page.GetCommandChannel();
  if (!channel.IsOpen() || page.GetModeValue() != 0 || !channel.IsWirelessLinkUp()) return false;
  std::array<BYTE, kStatusRecordSize> record{};
  const int result = channel.ReadStatus(record.data(), kStatusRecordSize, 0);
  if (result != TRANSFER_OK) {
    DebugOutputF("status poll: read failed (%d)", result);
    return false;
  }
  record[kStatusWirelessByte] = channel.IsReceiverMode() ? 1 : 0;
  if (CMpDevicePowerUI* widget = page.GetPowerWidget()) widget->UpdatePowerInfo(record.data(), record.size());
  if (HWND main = page.GetMainHwnd())
    SendMessageW(main, WM_DEVICE_STATUS, static_cast<WPARAM>(record[kStatusValueByte]), 0);
  if (out) *out = record;
  return true;
}

}  // namespace qova::pages
