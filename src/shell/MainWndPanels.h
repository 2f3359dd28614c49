#pragma once
// The current page as the kind a command acts on, and the panels of a
// keyboard or mouse page. Each answers null for a page of another kind.
#include "pages/base/ZarvikUSBDevice.h"
#include "pages/headset/ZarvikHS6533Device.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "pages/mouse/ZarvikMouseDevice.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControl.h"
#include "panels/MacroControl.h"
#include "panels/ShootControl.h"

namespace qova::shell {

inline CZarvikKeyboardDevice* AsKeyboard(CZarvikUSBDevice* page) {
  return page && page->GetDeviceKind() == DEVICE_KIND_KEYBOARD ? dynamic_cast<CZarvikKeyboardDevice*>(page) : nullptr;
}
inline CZarvikMouseDevice* AsMouse(CZarvikUSBDevice* page) {
  return page && page->GetDeviceKind() == DEVICE_KIND_MOUSE ? dynamic_cast<CZarvikMouseDevice*>(page) : nullptr;
}
inline CZarvikHS6533Device* AsHeadset(CZarvikUSBDevice* page) {
  return page && page->GetDeviceKind() == DEVICE_KIND_HEADSET ? dynamic_cast<CZarvikHS6533Device*>(page) : nullptr;
}
inline CKeySetControlUI* KeyPanelOf(CZarvikUSBDevice* page) {
  if (auto* k = AsKeyboard(page)) return k->GetKeySetControl();
  if (auto* m = AsMouse(page)) return m->GetKeySetControl();
  return nullptr;
}
inline CMacroControlUI* MacroPanelOf(CZarvikUSBDevice* page) {
  if (auto* k = AsKeyboard(page)) return k->GetMacroControl();
  if (auto* m = AsMouse(page)) return m->GetMacroControl();
  return nullptr;
}
inline CShootControlUI* ShootPanelOf(CZarvikUSBDevice* page) {
  auto* m = AsMouse(page);
  return m ? m->GetShootControl() : nullptr;
}
inline CDeviceProfileUI* ProfileBarOf(CZarvikUSBDevice* page) {
  return page ? dynamic_cast<CDeviceProfileUI*>(page->GetProfileBar()) : nullptr;
}

}  // namespace qova::shell
