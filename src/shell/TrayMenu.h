#pragma once
// Where the tray menu opens: off the taskbar, on the side the taskbar is.
#include "platform/dui/UIlib.h"

namespace qova::shell {

// Menu alignment flags of the toolkit.
inline constexpr int kMenuAlignLeft = 2;
inline constexpr int kMenuAlignTop = 4;
inline constexpr int kMenuAlignRight = 8;
inline constexpr int kMenuAlignBottom = 16;

// Moves `point` off the taskbar `bar` (screen coordinates; empty when there
// is none) and sets the alignment for the side it is on.
void PlaceMenuOffTaskbar(const RECT& bar, POINT& point, int& alignment);

// The taskbar as the part of the screen outside the work area: the strip
// along the one edge the work area leaves free, empty when it covers the
// screen.
RECT TaskbarFromWorkArea(const RECT& screen, const RECT& work);

}  // namespace qova::shell
