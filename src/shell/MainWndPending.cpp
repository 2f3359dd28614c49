// Bodies of main-window operations whose features are not built yet: the
// router already reaches them. Each feature replaces its lines here with
// its own file.
#include "pages/base/ZarvikUSBDevice.h"
#include "shell/MainWnd.h"

