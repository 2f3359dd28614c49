#pragma once
// Geometry, colour and text-format types of the drawing layer, in the
// toolkit's Windows-era shapes (RECT with exclusive right/bottom edges,
// colours as 0xAARRGGBB, DT_* text flags).
#include <algorithm>

#include "platform/base/WinTypes.h"

#ifndef QOVA_HAVE_WIN_GEOMETRY
#define QOVA_HAVE_WIN_GEOMETRY
struct tagRECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};
using RECT = tagRECT;
using LPRECT = RECT*;
struct tagPOINT {
  LONG x = 0;
  LONG y = 0;
};
using POINT = tagPOINT;
struct tagSIZE {
  LONG cx = 0;
  LONG cy = 0;
};
using SIZE = tagSIZE;
#endif

inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline bool PtInRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
// Intersection; false (and an empty result) when they miss.
inline bool IntersectRect(RECT* out, const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (IsRectEmpty(r)) r = RECT{};
  if (out) *out = r;
  return !IsRectEmpty(r);
}
inline RECT UnionRects(const RECT& a, const RECT& b) {
  if (IsRectEmpty(a)) return b;
  if (IsRectEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
inline void OffsetRectBy(RECT& r, LONG dx, LONG dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Colours: 0xAARRGGBB.
inline constexpr BYTE ArgbA(DWORD c) { return static_cast<BYTE>(c >> 24); }
inline constexpr BYTE ArgbR(DWORD c) { return static_cast<BYTE>(c >> 16); }
inline constexpr BYTE ArgbG(DWORD c) { return static_cast<BYTE>(c >> 8); }
inline constexpr BYTE ArgbB(DWORD c) { return static_cast<BYTE>(c); }
inline constexpr DWORD MakeArgb(BYTE a, BYTE r, BYTE g, BYTE b) {
  return (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | b;
}

// DrawText flags.
#ifndef DT_CENTER
inline constexpr UINT DT_TOP = 0x0;
inline constexpr UINT DT_LEFT = 0x0;
inline constexpr UINT DT_CENTER = 0x1;
inline constexpr UINT DT_RIGHT = 0x2;
inline constexpr UINT DT_VCENTER = 0x4;
inline constexpr UINT DT_BOTTOM = 0x8;
inline constexpr UINT DT_WORDBREAK = 0x10;
inline constexpr UINT DT_SINGLELINE = 0x20;
inline constexpr UINT DT_EXPANDTABS = 0x40;
inline constexpr UINT DT_NOCLIP = 0x100;
inline constexpr UINT DT_CALCRECT = 0x400;
inline constexpr UINT DT_NOPREFIX = 0x800;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x40000;
#endif

// Pen styles of lines and borders.
#ifndef PS_SOLID
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
#endif
