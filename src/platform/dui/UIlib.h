#pragma once
// The toolkit in one include: controls, layouts, the paint manager, the
// dialog builder and control factory, notifications and resources.
#include "platform/dui/UIButton.h"
#include "platform/dui/UIColorPalette.h"
#include "platform/dui/UIContainer.h"
#include "platform/dui/UIControl.h"
#include "platform/dui/UIDefs.h"
#include "platform/dui/UIDlgBuilder.h"
#include "platform/dui/UIEdit.h"
#include "platform/dui/UILabel.h"
#include "platform/dui/UIList.h"
#include "platform/dui/UIManager.h"
#include "platform/dui/UINotifyPump.h"
#include "platform/dui/UIProgress.h"
#include "platform/dui/UIResourceManager.h"
#include "platform/dui/UIScrollBar.h"
#include "platform/dui/UIString.h"
