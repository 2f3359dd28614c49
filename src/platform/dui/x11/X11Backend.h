#pragma once
// The toolkit's windows on X11: each window surface is an X11 window with a
// double buffer; its input arrives at the toolkit window as posted window
// messages, repaints are gathered into one WM_PAINT, and the X connection
// joins the UI thread's message-queue wait.
#include "platform/dui/WindowBackend.h"
#include "platform/msg/WinMsg.h"

namespace qova::dui::x11 {

// The X11 backend when there is a display (null without one).
IWindowBackend* GetX11Backend();

// Makes X11 the backend of new windows when a display can be opened, and
// routes the toolkit's own pop-ups (menus, combo lists, file dialogs) to it.
// Call on the UI thread before the first window. False without a display:
// windows then stay offscreen.
bool InstallDisplayBackend();
// Back to offscreen windows and the display closed (every X window must be
// gone: tests, and the end of the program).
void ShutdownDisplayBackend();

// The X window of a toolkit window (0 for none): other programs' view of it.
unsigned long NativeWindowOf(HWND hwnd);

}  // namespace qova::dui::x11
