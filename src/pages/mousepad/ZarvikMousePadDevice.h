#pragma once
// CZarvikMousePadDevice: the page of the lighting mouse pad. A picture of
// the pad whose LED buttons preview the lighting, the profile bar and the
// lighting panel; the pad keeps its light settings block and asks for a
// sync on its consumer collection when its state changed on the device.
// Layout "XML/DeviceXml/mousepaddevice.xml" (root "ZarvikMousePadDevice").
#include "pages/common/ZarvikLedDevice.h"

class CZarvikMousePadDevice : public CZarvikLedDevice {
 public:
  CZarvikMousePadDevice();
  ~CZarvikMousePadDevice() override;

  // The toolkit's factory ("CZarvikMousePadDevice").
  static CControlUI* CreateControl();
  LPCTSTR GetClass() const override;  // "ZarvikMousePadDevice"

  void BindPage() override;
  void OnDeviceConnected() override;
  // One LED per step: the wheel (or the breathing curve) moves on by 7
  // positions from each LED to the next.
  void StepColourWheelWave() override;

  // The device information (begin, read, end) while the channel is open.
  void ReadDeviceInfo();
};
