#pragma once
// The toolkit's wide string. Wide characters are UTF-32 here; conversions to
// and from UTF-8 go through qova::Utf8ToWideString / WideToUtf8String. An
// empty text or a single character is kept inline; longer texts live in the
// per-thread small blocks (controls hold many texts, most of them empty:
// a small string keeps the controls, which are walked again and again,
// small).
#include <cstdint>
#include <cwchar>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"
#include "platform/base/SmallBlocks.h"

class CDuiString {
 public:
  CDuiString() = default;
  CDuiString(const wchar_t* s) { if (s) Set(s, std::wcslen(s)); }  // NOLINT: implicit, as the toolkit's
  CDuiString(const wchar_t* s, int len) {
    if (s) Set(s, len < 0 ? std::wcslen(s) : static_cast<std::size_t>(len));
  }
  CDuiString(wchar_t ch) { Set(&ch, 1); }  // NOLINT
  CDuiString(const std::wstring& s) { Set(s.data(), s.size()); }  // NOLINT
  CDuiString(std::wstring_view s) { Set(s.data(), s.size()); }  // NOLINT
  CDuiString(const CDuiString& o) { Set(o.p_, o.n_); }
  CDuiString(CDuiString&& o) noexcept { Take(o); }
  ~CDuiString() { Release(); }
  CDuiString& operator=(const CDuiString& o) {
    if (this != &o) Set(o.p_, o.n_);
    return *this;
  }
  CDuiString& operator=(CDuiString&& o) noexcept {
    if (this != &o) {
      Release();
      Take(o);
    }
    return *this;
  }

  // Conversions.
  static CDuiString FromUtf8(std::string_view utf8);
  std::string ToUtf8() const;
  // A copy (const, so that changing it by mistake does not compile).
  const std::wstring str() const { return std::wstring(p_, n_); }
  std::wstring_view view() const { return std::wstring_view(p_, n_); }

  void Empty() {
    n_ = 0;
    p_[0] = L'\0';
  }
  int GetLength() const { return static_cast<int>(n_); }
  bool IsEmpty() const { return n_ == 0; }
  wchar_t GetAt(int i) const { return (i >= 0 && i < GetLength()) ? p_[i] : L'\0'; }
  void SetAt(int i, wchar_t ch) { if (i >= 0 && i < GetLength()) p_[i] = ch; }
  const wchar_t* GetData() const { return p_; }
  operator const wchar_t*() const { return p_; }  // NOLINT: the toolkit's LPCTSTR conversion

  void Append(const wchar_t* s) { if (s) Add(s, std::wcslen(s)); }
  void Assign(const wchar_t* s, int len = -1) {
    if (!s) Empty();
    else Set(s, len < 0 ? std::wcslen(s) : static_cast<std::size_t>(len));
  }
  // `s` may point into this string.
  void Assign(std::wstring_view s) { Set(s.data(), s.size()); }

  CDuiString& operator=(const wchar_t* s) {
    if (s) Set(s, std::wcslen(s));
    else Empty();
    return *this;
  }
  CDuiString& operator=(wchar_t ch) { Set(&ch, 1); return *this; }
  CDuiString& operator+=(const CDuiString& o) { Add(o.p_, o.n_); return *this; }
  CDuiString& operator+=(const wchar_t* s) { Append(s); return *this; }
  CDuiString& operator+=(wchar_t ch) { Add(&ch, 1); return *this; }

  friend CDuiString operator+(const CDuiString& a, const CDuiString& b) { return Joined(a.view(), b.view()); }
  friend CDuiString operator+(const CDuiString& a, const wchar_t* b) { return Joined(a.view(), b ? b : L""); }
  friend CDuiString operator+(const wchar_t* a, const CDuiString& b) { return Joined(a ? a : L"", b.view()); }
  friend CDuiString operator+(const CDuiString& a, wchar_t b) { return Joined(a.view(), std::wstring_view(&b, 1)); }

  friend bool operator==(const CDuiString& a, const CDuiString& b) { return a.view() == b.view(); }
  friend bool operator==(const CDuiString& a, const wchar_t* b) { return a.view() == std::wstring_view(b ? b : L""); }
  friend bool operator!=(const CDuiString& a, const CDuiString& b) { return !(a == b); }
  friend bool operator!=(const CDuiString& a, const wchar_t* b) { return !(a == b); }
  friend bool operator<(const CDuiString& a, const CDuiString& b) { return a.view() < b.view(); }

  // <0, 0, >0 like wcscmp; NoCase folds with towlower.
  int Compare(const wchar_t* s) const;
  int CompareNoCase(const wchar_t* s) const;

  CDuiString& MakeUpper();
  CDuiString& MakeLower();

  CDuiString Left(int len) const;
  CDuiString Mid(int pos, int len = -1) const;
  CDuiString Right(int len) const;

  // Index of the first match at or after `start`, or -1.
  int Find(wchar_t ch, int start = 0) const;
  int Find(const wchar_t* s, int start = 0) const;
  int ReverseFind(wchar_t ch) const;
  // Replaces every occurrence; returns the count.
  int Replace(const wchar_t* from, const wchar_t* to);

  // printf-style with wide format (%s takes const wchar_t*, as swprintf).
  int Format(const wchar_t* fmt, ...);
  int SmallFormat(const wchar_t* fmt, ...);

 private:
  static constexpr std::uint32_t kInline = 1;

  static CDuiString Joined(std::wstring_view a, std::wstring_view b);
  bool IsInline() const { return p_ == buf_; }
  // Replaces the characters with `n` from `s` (which may lie in them).
  void Set(const wchar_t* s, std::size_t n);
  // Appends `n` characters from `s` (which may lie in them).
  void Add(const wchar_t* s, std::size_t n);
  // A heap block for at least `want` characters and the NUL; its capacity
  // in characters goes to `cap`.
  static wchar_t* Allocate(std::size_t want, std::uint32_t& cap);
  void Release() {
    if (!IsInline()) dui::FreeSmall(p_, (static_cast<std::size_t>(cap_) + 1) * sizeof(wchar_t));
  }
  // Takes `o`'s characters, leaving it empty.
  void Take(CDuiString& o) noexcept;

  wchar_t* p_ = buf_;
  std::uint32_t n_ = 0;
  std::uint32_t cap_ = kInline;  // characters, without the NUL
  wchar_t buf_[kInline + 1] = {};
};

template <>
struct std::hash<CDuiString> {
  std::size_t operator()(const CDuiString& s) const noexcept { return std::hash<std::wstring_view>()(s.view()); }
};
