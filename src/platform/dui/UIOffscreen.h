#pragma once
// The offscreen window backend as tests see it: what each window's surface
// holds, and input posted to a window the way a device would send it (run
// the message loop, CPaintManagerUI::PumpMessages, to deliver it).
//
//   CMyWnd wnd;
//   wnd.Create(nullptr, L"Title", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 572);
//   CPaintManagerUI::PumpMessages();          // WM_PAINT: layout, "windowinit"
//   dui::offscreen::Click(wnd, 100, 20);       // client coordinates
//   CPaintManagerUI::PumpMessages();
//   wnd.GetPaintManager().FindControl(L"...")
#include <string>

#include "platform/dui/WindowBackend.h"

namespace dui::offscreen {

struct SurfaceState {
  bool shown = false;
  bool minimized = false;
  bool maximized = false;
  bool topmost = false;
  bool captured = false;
  RECT rect{};  // screen
  CDuiString title;
  int paints = 0;  // WM_PAINTs the window answered
  int cursor = 0;
  std::string cursorFile;  // the window's own arrow (SetCursorFile), empty for none
};

// False for a window without an offscreen surface.
bool GetSurfaceState(HWND hwnd, SurfaceState* state);
// The window's last painted picture (null before the first paint).
HDC GetPicture(HWND hwnd);

// Screen size the backend reports (1920 x 1080 unless set).
void SetScreenSize(int cx, int cy);

void MouseMove(HWND hwnd, int x, int y, WORD keys = 0);
void ButtonDown(HWND hwnd, int x, int y, WORD keys = 0);
void ButtonUp(HWND hwnd, int x, int y, WORD keys = 0);
// Move there, press, release.
void Click(HWND hwnd, int x, int y, WORD keys = 0);
void DoubleClick(HWND hwnd, int x, int y);
void RightClick(HWND hwnd, int x, int y);
void Wheel(HWND hwnd, int x, int y, int delta);
void KeyDown(HWND hwnd, UINT vk);
void KeyUp(HWND hwnd, UINT vk);
// Key down and up.
void Key(HWND hwnd, UINT vk);
void Char(HWND hwnd, wchar_t ch);
void Type(HWND hwnd, const std::wstring& text);
void MouseLeave(HWND hwnd);
// The window manager's close (title bar, Alt+F4).
void CloseBox(HWND hwnd);

}  // namespace dui::offscreen
