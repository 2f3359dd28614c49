#include "platform/dui/UIDefs.h"

#include <cwchar>
#include <cwctype>

namespace dui {

DWORD ParseColor(const wchar_t* value) {
  if (!value) return 0;
  while (*value == L' ') ++value;
  if (*value == L'#') ++value;
  if (value[0] == L'0' && (value[1] == L'x' || value[1] == L'X')) value += 2;
  DWORD v = 0;
  int digits = 0;
  for (; *value && digits < 8; ++value, ++digits) {
    wchar_t c = *value;
    int d;
    if (c >= L'0' && c <= L'9') d = c - L'0';
    else if (c >= L'a' && c <= L'f') d = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F') d = c - L'A' + 10;
    else break;
    v = (v << 4) | static_cast<DWORD>(d);
  }
  // Six digits are an opaque RGB colour.
  if (digits == 6) v |= 0xFF000000u;
  return v;
}

// A decimal number (layout values are small; beyond a million is cut).
static const wchar_t* ParseLongPart(const wchar_t* p, LONG* out) {
  while (*p == L' ' || *p == L',') ++p;
  bool negative = false;
  if (*p == L'-' || *p == L'+') negative = *p++ == L'-';
  if (*p < L'0' || *p > L'9') return nullptr;
  long long v = 0;
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    if (v < 10000000) v = v * 10 + (*p - L'0');
  }
  if (v > 1000000) v = 1000000;
  *out = static_cast<LONG>(negative ? -v : v);
  return p;
}

RECT ParseRect(const wchar_t* value) {
  RECT rc{};
  if (!value) return rc;
  LONG* parts[4] = {&rc.left, &rc.top, &rc.right, &rc.bottom};
  const wchar_t* p = value;
  for (LONG* part : parts) {
    p = ParseLongPart(p, part);
    if (!p) break;
  }
  return rc;
}

SIZE ParseSize(const wchar_t* value) {
  SIZE sz{};
  if (!value) return sz;
  const wchar_t* p = ParseLongPart(value, &sz.cx);
  if (p) ParseLongPart(p, &sz.cy);
  return sz;
}

bool ParseBool(const wchar_t* value) {
  if (!value) return false;
  return std::wcscmp(value, L"true") == 0 || std::wcscmp(value, L"TRUE") == 0 || std::wcscmp(value, L"True") == 0 ||
         std::wcscmp(value, L"1") == 0;
}

int ParseIntSlow(const wchar_t* value, int fallback) {
  if (!value) return fallback;
  LONG v = 0;
  return ParseLongPart(value, &v) ? static_cast<int>(v) : fallback;
}

}  // namespace dui

