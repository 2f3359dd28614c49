#pragma once
// The device pages the main window's layouts name by tag
// ("ZarvikKeyboardDevice", "ZarvikMouseDevice", "ZarvikMousePadDevice",
// "ZarvikHS6533Device"): the main window's builder callback asks here.
#include <string_view>

#include "platform/dui/UIControl.h"

// A new page for a page tag (compared without regard to case), or null.
CControlUI* CreatePageControl(std::wstring_view className);

// Registers each page class with the control factory under its class name
// (the tag with a "C" in front: "CZarvikMousePadDevice", ...). Safe to call
// again.
void RegisterPageControls();
