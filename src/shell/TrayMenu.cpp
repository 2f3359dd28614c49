// The tray icon's menu ("menu.xml"): opened at the cursor, off the taskbar.
#include "shell/TrayMenu.h"

#include "platform/dui/menu/UIMenu.h"
#include "shell/MainWnd.h"

namespace qova::shell {

void PlaceMenuOffTaskbar(const RECT& bar, POINT& point, int& alignment) {
  const LONG width = bar.right - bar.left;
  const LONG height = bar.bottom - bar.top;
  if (bar.left == 0 && bar.top == 0) {
    if (height < width) {  // along the top
      point.y = height + 1;
      alignment = kMenuAlignTop | kMenuAlignRight;
    } else if (height > width) {  // along the left
      point.x = width + 1;
      alignment = kMenuAlignLeft | kMenuAlignBottom;
    }
  }
  if (bar.left == 0 && bar.top > 0) {  // along the bottom
    point.y = bar.top - 20;
    alignment = kMenuAlignRight | kMenuAlignBottom;
  } else if (bar.left > 0 && bar.top == 0) {  // along the right
    point.x = bar.left - 1;
    alignment = kMenuAlignRight | kMenuAlignBottom;
  }
}

RECT TaskbarFromWorkArea(const RECT& screen, const RECT& work) {
  RECT bar = {0, 0, 0, 0};
  if (work.top > screen.top) bar = {screen.left, screen.top, screen.right, work.top};
  else if (work.bottom < screen.bottom) bar = {screen.left, work.bottom, screen.right, screen.bottom};
  else if (work.left > screen.left) bar = {screen.left, screen.top, work.left, screen.bottom};
  else if (work.right < screen.right) bar = {work.right, screen.top, screen.right, screen.bottom};
  return bar;
}

}  // namespace qova::shell

void CMainWnd::PlaceTrayMenu(POINT& point, int& alignment) {
  IWindowBackend* backend = GetWindowBackend();
  RECT bar = {0, 0, 0, 0};
  if (backend) bar = qova::shell::TaskbarFromWorkArea(backend->ScreenRect(), backend->WorkArea());
  qova::shell::PlaceMenuOffTaskbar(bar, point, alignment);
}

void CMainWnd::ShowTrayMenu() {
  delete m_pTrayMenu;
  m_pTrayMenu = new CMenuWnd();
  POINT point = {0, 0};
  GetCursorPos(&point);
  int alignment = qova::shell::kMenuAlignLeft | qova::shell::kMenuAlignTop;
  PlaceTrayMenu(point, alignment);
  m_pTrayMenu->Init(nullptr, L"menu.xml", point, &m_pm, nullptr, static_cast<DWORD>(alignment));
}
