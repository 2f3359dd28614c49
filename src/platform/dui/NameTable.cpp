#include "platform/dui/NameTable.h"

#include <cwctype>

namespace dui {

wchar_t FoldNameChar(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + (L'a' - L'A'));
  if (c >= 0x80) return static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
  return c;
}

namespace {
// ASCII folds inline; the rest through towlower.
std::uint64_t Folded(wchar_t c) {
  return static_cast<std::uint64_t>(c < 0x80 ? static_cast<wchar_t>(c | ((c >= L'A' && c <= L'Z') ? 0x20 : 0))
                                             : FoldNameChar(c)) &
         0xFFFFFFFFu;
}
// Both halves of the full product, folded: every input bit reaches every
// output bit in one multiplication.
std::uint64_t Mix(std::uint64_t a) {
  const unsigned __int128 m = static_cast<unsigned __int128>(a) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint64_t>(m) ^ static_cast<std::uint64_t>(m >> 64);
}
}  // namespace

// Two characters a step (names are short, and each step waits for the last).
std::size_t HashNameNoCase(std::wstring_view s) {
  std::uint64_t h = 0xCBF29CE484222325ull ^ s.size();
  std::size_t i = 0;
  for (; i + 2 <= s.size(); i += 2) h = Mix(h ^ (Folded(s[i]) | Folded(s[i + 1]) << 32));
  if (i < s.size()) h = Mix(h ^ Folded(s[i]));
  return static_cast<std::size_t>(h);
}

bool SameNameNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && FoldNameChar(a[i]) != FoldNameChar(b[i])) return false;
  return true;
}

}  // namespace dui
