#pragma once
// What the secondary windows (settings, colour dialog) share.
#include "platform/base/DebugLog.h"

// The DPI values a secondary window takes: 48 to 192 in steps of 24; any
// other value logs `errorText` and gives 96.
inline int AcceptedSecondaryDpi(int dpi, const wchar_t* errorText) {
  if (dpi >= 48 && dpi <= 192 && dpi % 24 == 0) return dpi;
  DebugOutput(errorText);
  return 96;
}
