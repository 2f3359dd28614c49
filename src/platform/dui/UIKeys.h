#pragma once
// Virtual-key codes the standard controls handle (the Windows values).
#include "platform/base/WinTypes.h"

namespace duikeys {
inline constexpr UINT kBack = 0x08;
inline constexpr UINT kTab = 0x09;
inline constexpr UINT kReturn = 0x0D;
inline constexpr UINT kShift = 0x10;
inline constexpr UINT kControl = 0x11;
inline constexpr UINT kMenu = 0x12;
inline constexpr UINT kEscape = 0x1B;
inline constexpr UINT kSpace = 0x20;
inline constexpr UINT kPrior = 0x21;
inline constexpr UINT kNext = 0x22;
inline constexpr UINT kEnd = 0x23;
inline constexpr UINT kHome = 0x24;
inline constexpr UINT kLeft = 0x25;
inline constexpr UINT kUp = 0x26;
inline constexpr UINT kRight = 0x27;
inline constexpr UINT kDown = 0x28;
inline constexpr UINT kDelete = 0x2E;
inline constexpr UINT kF4 = 0x73;
}  // namespace duikeys
