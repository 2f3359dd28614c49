#pragma once
// What the device base class asks of the panel controls it links to. The
// page holds them as plain toolkit controls and reaches these operations
// through the toolkit's GetInterface with the names below. The panel classes
// answer their interface name with a pointer to this base.
#include "core/ProfileRecords.h"
#include "platform/base/WinTypes.h"

class CControlUI;

// A key or LED button of a device picture ("DeviceKeyButton").
inline constexpr const wchar_t* kLightOverlayTargetInterface = L"LightOverlayTarget";
class ILightOverlayTarget {
 public:
  // The LED colour drawn over the button: colour packed red | blue << 8 |
  // green << 16 (qova::light::PackOverlayColor), value the LED's level
  // 0-255. Stores only; the caller invalidates.
  virtual void SetLightOverlay(DWORD colour, int value, bool on) = 0;
  // Covered by the rubber-band selection.
  virtual int IsBandSelected() const = 0;

 protected:
  ~ILightOverlayTarget() = default;
};

// The lighting panel's music-lighting colours.
inline constexpr const wchar_t* kAudioLightPanelInterface = L"AudioLightPanel";
class IAudioLightPanel {
 public:
  // Shows the record, given as bytes 0-3, 4-7 (little-endian) and byte 8.
  virtual void SetAudioLightInfo(DWORD modeAndBackground, DWORD foregroundAndFlag, DWORD colorTypeFlag) = 0;
  // Reads the controls back; with `take` the colour swatch goes into the
  // colour being edited first.
  virtual AudioLightRecord GetAudioLightInfo(bool take) = 0;

 protected:
  ~IAudioLightPanel() = default;
};

// The interface of a control, or null (no control, or one that lacks it).
ILightOverlayTarget* AsLightOverlayTarget(CControlUI* control);
IAudioLightPanel* AsAudioLightPanel(CControlUI* control);
