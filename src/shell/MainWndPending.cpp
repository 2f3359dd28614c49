// Bodies of main-window operations whose features are not built yet: the
// router already reaches them. Each feature replaces its lines here with
// its own file.
#include "pages/base/ZarvikUSBDevice.h"
#include "shell/MainWnd.h"

// The screen editor beside the keyboard page.
void CMainWnd::ShowScreenEditor() {}
void CMainWnd::HideScreenEditor() {}
void CMainWnd::ResetScreenFunctionSwitch() {}
