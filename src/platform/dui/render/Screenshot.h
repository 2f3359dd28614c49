#pragma once
// Pictures of windows for checking layouts without a display: with
// QOVA_SCREENSHOT_DIR set, every window writes its first painted picture
// there as "<window class>-<n>.png" (n counts the windows of that class).
#include <string>

#include "platform/dui/render/Canvas.h"
#include "platform/msg/WinMsg.h"

namespace qova::dui {

inline constexpr const char* kScreenshotDirVariable = "QOVA_SCREENSHOT_DIR";

// Writes the picture when the variable names a folder; returns the file
// written ("" when none). The class name keeps only letters, digits, '-'
// and '_', so a window cannot place its picture outside the folder.
std::string WriteFirstPaintScreenshot(HWND hwnd, const CCanvas& picture);
std::string ScreenshotName(const std::wstring& className);

}  // namespace qova::dui
