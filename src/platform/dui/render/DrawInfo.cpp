#include "platform/dui/render/DrawInfo.h"

#include <cwchar>
#include <cwctype>
#include <string>

namespace qova::dui {

bool ParseRect(const CDuiString& text, RECT* out) {
  long v[4] = {0, 0, 0, 0};
  const wchar_t* p = text.GetData();
  for (int i = 0; i < 4; ++i) {
    while (*p == L' ') ++p;
    wchar_t* end = nullptr;
    v[i] = std::wcstol(p, &end, 10);
    if (end == p) return false;
    p = end;
    while (*p == L' ') ++p;
    if (i < 3) {
      if (*p != L',') return false;
      ++p;
    }
  }
  *out = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[2]), static_cast<LONG>(v[3])};
  return true;
}

bool ParseColor(const CDuiString& text, DWORD* out) {
  const wchar_t* p = text.GetData();
  while (*p == L' ') ++p;
  if (*p == L'#') {
    ++p;
  } else if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) {
    p += 2;
  }
  wchar_t* end = nullptr;
  const unsigned long v = std::wcstoul(p, &end, 16);
  if (end == p) return false;
  DWORD c = static_cast<DWORD>(v);
  if (end - p <= 6) c |= 0xFF000000u;
  *out = c;
  return true;
}

namespace {

bool IsTrue(const std::wstring& v) { return v == L"true" || v == L"1"; }

void Apply(TDrawInfo& info, const wchar_t* s) {
  if (!s || !*s) return;
  std::wstring text(s);
  if (text.find(L'=') == std::wstring::npos) {
    // A bare picture name.
    std::size_t a = text.find_first_not_of(L' ');
    std::size_t b = text.find_last_not_of(L' ');
    info.sImageName = a == std::wstring::npos ? std::wstring() : text.substr(a, b - a + 1);
    return;
  }
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    std::size_t k = i;
    while (k < text.size() && text[k] != L'=' && text[k] != L' ') ++k;
    std::wstring key = text.substr(i, k - i);
    for (wchar_t& c : key) c = static_cast<wchar_t>(std::towlower(c));
    while (k < text.size() && text[k] == L' ') ++k;
    if (k >= text.size() || text[k] != L'=') break;
    ++k;
    while (k < text.size() && text[k] == L' ') ++k;
    if (k >= text.size()) break;
    std::wstring value;
    const wchar_t q = text[k];
    if (q == L'\'' || q == L'"') {
      const std::size_t e = text.find(q, k + 1);
      if (e == std::wstring::npos) break;
      value = text.substr(k + 1, e - k - 1);
      i = e + 1;
    } else {
      std::size_t e = text.find(L' ', k);
      if (e == std::wstring::npos) e = text.size();
      value = text.substr(k, e - k);
      i = e;
    }
    if (key == L"file" || key == L"res") {
      info.sImageName = value;
    } else if (key == L"restype") {
      info.sResType = value;
    } else if (key == L"dest") {
      info.bDestSet = ParseRect(value, &info.rcDest);
    } else if (key == L"source") {
      info.bSourceSet = ParseRect(value, &info.rcSource);
      if (!info.bSourceSet) info.rcSource = RECT{};
    } else if (key == L"corner") {
      if (!ParseRect(value, &info.rcCorner)) info.rcCorner = RECT{};
    } else if (key == L"mask") {
      DWORD c = 0;
      info.dwMask = ParseColor(value, &c) ? c : 0;
    } else if (key == L"fade") {
      info.uFade = static_cast<BYTE>(std::clamp(std::wcstol(value.c_str(), nullptr, 10), 0L, 255L));
    } else if (key == L"hole") {
      info.bHole = IsTrue(value);
    } else if (key == L"xtiled") {
      info.bTiledX = IsTrue(value);
    } else if (key == L"ytiled") {
      info.bTiledY = IsTrue(value);
    } else if (key == L"hsl") {
      info.bHSL = IsTrue(value);
    }
  }
}

}  // namespace
}  // namespace qova::dui

void TDrawInfo::Parse(const CDuiString& drawString, const CDuiString& modify) {
  Clear();
  sDrawString = drawString;
  sDrawModify = modify;
  qova::dui::Apply(*this, drawString.GetData());
  qova::dui::Apply(*this, modify.GetData());
}
