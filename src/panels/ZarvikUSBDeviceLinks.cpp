#include "panels/ZarvikUSBDeviceLinks.h"

#include "platform/dui/UIControl.h"

ILightOverlayTarget* AsLightOverlayTarget(CControlUI* control) {
  return control ? static_cast<ILightOverlayTarget*>(control->GetInterface(kLightOverlayTargetInterface)) : nullptr;
}

IAudioLightPanel* AsAudioLightPanel(CControlUI* control) {
  return control ? static_cast<IAudioLightPanel*>(control->GetInterface(kAudioLightPanelInterface)) : nullptr;
}
