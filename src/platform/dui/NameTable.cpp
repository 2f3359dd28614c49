#include "platform/dui/NameTable.h"

#include <cwctype>

namespace dui {

wchar_t FoldNameChar(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + (L'a' - L'A'));
  if (c >= 0x80) return static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
  return c;
}

std::size_t HashNameNoCase(std::wstring_view s) {
  std::size_t h = 1469598103934665603ull;
  for (wchar_t c : s) {
    // ASCII folds inline; the rest through towlower.
    const wchar_t folded = c < 0x80 ? static_cast<wchar_t>(c | ((c >= L'A' && c <= L'Z') ? 0x20 : 0)) : FoldNameChar(c);
    h = (h ^ static_cast<std::size_t>(folded)) * 1099511628211ull;
  }
  return h ^ (h >> 29);
}

bool SameNameNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && FoldNameChar(a[i]) != FoldNameChar(b[i])) return false;
  return true;
}

}  // namespace dui
