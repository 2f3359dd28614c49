#pragma once
// The program's own toolkit controls, registered with the control factory
// under their class names so layouts can use them as tags.
#include "platform/dui/UIControl.h"

// Registers every class of the program's own controls with the control
// factory ("CDeviceKeyButtonUI", "CSelectPanelUI", ...). Safe to call again.
void RegisterProgramControls();

// The short layout names the main window's builder callback creates
// ("DeviceKeyButton", "SelectPanel", ...): a new control, or null for any
// other name.
CControlUI* CreateProgramControl(LPCTSTR pstrClass);
