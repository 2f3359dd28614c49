// The keyboard page's key tips, settings controls and threads.
#include "pages/keyboard/ZarvikKeyboardDevice.h"

void CZarvikKeyboardDevice::UpdateKeyTips() {}
void CZarvikKeyboardDevice::ShowFnLayout(int) {}
void CZarvikKeyboardDevice::SetFnKeyTip(int, int, const CDuiString&) {}
void CZarvikKeyboardDevice::SetWinLockOption(bool) {}
void CZarvikKeyboardDevice::SetWFlagOption(bool) {}
void CZarvikKeyboardDevice::Set6FlagOption(bool) {}
void CZarvikKeyboardDevice::SetRepeatRate(int) {}
void CZarvikKeyboardDevice::SetRepeatDelayOption(int) {}
void CZarvikKeyboardDevice::ClearRepeatTestBox() {}
void CZarvikKeyboardDevice::UpdateRepeatTestTip() {}
void CZarvikKeyboardDevice::SetPollingRateOption(int) {}
void CZarvikKeyboardDevice::SetFrameInterval(int) {}
void CZarvikKeyboardDevice::SetKeyShake(int) {}
void CZarvikKeyboardDevice::SetQuickStartOption(bool) {}
void CZarvikKeyboardDevice::UpdateFnOption() {}
void CZarvikKeyboardDevice::EnableKeysForLayer() {}

void CZarvikKeyboardDevice::StartLightThread() {}
void CZarvikKeyboardDevice::StopLightThread() {}
void CZarvikKeyboardDevice::StopSyncThread(int) {}
