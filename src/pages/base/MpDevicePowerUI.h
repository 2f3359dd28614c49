#pragma once
// CMpDevicePowerUI: the power state a device reports, as the main window
// shows it beside the device bar: the battery as text and as a bar, a
// charge-state picture, a wireless logo for keyboard and mouse and, on the
// mouse pad, the kind of phone on its charging pad. One widget per page,
// built from "XML/CustomControlXML/MpDevicePower.xml"; the page links it and
// hands it each power report (UI thread).
#include <cstddef>

#include "pages/base/MpDevicePowerDisplay.h"
#include "platform/dui/UIContainer.h"

class CProgressUI;

class CMpDevicePowerUI : public CHorizontalLayoutUI {
 public:
  CMpDevicePowerUI();
  ~CMpDevicePowerUI() override;

  // The toolkit's factory ("CMpDevicePowerUI").
  static CControlUI* CreateControl();

  LPCTSTR GetClass() const override;  // "MpDevicePower"
  void* GetInterface(LPCTSTR pstrName) override;
  bool Activate() override;
  void DoEvent(TEventUI& event) override;

  // The model id of the device's row (1 keyboard, 2 mouse, 3 mouse pad,
  // 7 headset) and its role.
  void SetDeviceKind(int kind, int subKind);
  int GetDeviceKind() const { return m_nKind; }
  int GetSubKind() const { return m_nSubKind; }
  // Shows or hides "device_power_Layout".
  void ShowPowerLayout(bool show);
  // Shows a power report (at most 64 bytes are looked at). A layout that
  // lacks one of its controls changes nothing.
  void UpdatePowerInfo(const BYTE* report, std::size_t length);

 private:
  bool FindControls();

  CControlUI* m_pPowerLayout = nullptr;
  CControlUI* m_pValue = nullptr;
  CControlUI* m_pWirelessLogo = nullptr;
  CControlUI* m_pStatus = nullptr;
  CProgressUI* m_pProgress = nullptr;
  CControlUI* m_pPhoneType = nullptr;
  int m_nKind = 0;
  int m_nSubKind = 0;
};
