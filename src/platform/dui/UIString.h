#pragma once
// The toolkit's wide string. Wide characters are UTF-32 here; conversions to
// and from UTF-8 go through qova::Utf8ToWideString / WideToUtf8String. The
// characters live in the per-thread small blocks: controls hold many short
// texts.
#include <cwchar>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"
#include "platform/dui/SmallBlocks.h"

class CDuiString {
 public:
  using Storage = std::basic_string<wchar_t, std::char_traits<wchar_t>, dui::SmallAllocator<wchar_t>>;

  CDuiString() = default;
  CDuiString(const wchar_t* s) : s_(s ? s : L"") {}  // NOLINT: implicit, as the toolkit's
  CDuiString(const wchar_t* s, int len) {
    if (s) s_.assign(s, len < 0 ? std::wcslen(s) : static_cast<std::size_t>(len));
  }
  CDuiString(wchar_t ch) : s_(1, ch) {}  // NOLINT
  CDuiString(const std::wstring& s) : s_(s.data(), s.size()) {}  // NOLINT
  CDuiString(std::wstring_view s) : s_(s.data(), s.size()) {}  // NOLINT
  CDuiString(Storage&& s) : s_(std::move(s)) {}  // NOLINT

  // Conversions.
  static CDuiString FromUtf8(std::string_view utf8);
  std::string ToUtf8() const;
  // A copy (const, so that changing it by mistake does not compile).
  const std::wstring str() const { return std::wstring(s_.data(), s_.size()); }
  std::wstring_view view() const { return std::wstring_view(s_.data(), s_.size()); }

  void Empty() { s_.clear(); }
  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  wchar_t GetAt(int i) const { return (i >= 0 && i < GetLength()) ? s_[static_cast<std::size_t>(i)] : L'\0'; }
  void SetAt(int i, wchar_t ch) { if (i >= 0 && i < GetLength()) s_[static_cast<std::size_t>(i)] = ch; }
  const wchar_t* GetData() const { return s_.c_str(); }
  operator const wchar_t*() const { return s_.c_str(); }  // NOLINT: the toolkit's LPCTSTR conversion

  void Append(const wchar_t* s) { if (s) s_ += s; }
  void Assign(const wchar_t* s, int len = -1) {
    if (!s) s_.clear();
    else Assign(std::wstring_view(s, len < 0 ? std::wcslen(s) : static_cast<std::size_t>(len)));
  }
  // (Made anew when the old characters cannot hold it: cheaper than the
  // general replace, and `s` may point into this string.)
  void Assign(std::wstring_view s) {
    if (s.size() <= s_.capacity()) {
      s_.assign(s.data(), s.size());
    } else {
      Storage fresh(s.data(), s.size());
      s_.swap(fresh);
    }
  }

  CDuiString& operator=(const wchar_t* s) { s_ = s ? s : L""; return *this; }
  CDuiString& operator=(wchar_t ch) { s_.assign(1, ch); return *this; }
  CDuiString& operator+=(const CDuiString& o) { s_ += o.s_; return *this; }
  CDuiString& operator+=(const wchar_t* s) { if (s) s_ += s; return *this; }
  CDuiString& operator+=(wchar_t ch) { s_ += ch; return *this; }

  friend CDuiString operator+(const CDuiString& a, const CDuiString& b) { return CDuiString(a.s_ + b.s_); }
  friend CDuiString operator+(const CDuiString& a, const wchar_t* b) { return CDuiString(a.s_ + (b ? b : L"")); }
  friend CDuiString operator+(const wchar_t* a, const CDuiString& b) { return CDuiString((a ? Storage(a) : Storage()) + b.s_); }
  friend CDuiString operator+(const CDuiString& a, wchar_t b) { return CDuiString(a.s_ + b); }

  friend bool operator==(const CDuiString& a, const CDuiString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CDuiString& a, const wchar_t* b) { return a.s_ == (b ? b : L""); }
  friend bool operator!=(const CDuiString& a, const CDuiString& b) { return a.s_ != b.s_; }
  friend bool operator!=(const CDuiString& a, const wchar_t* b) { return !(a == b); }
  friend bool operator<(const CDuiString& a, const CDuiString& b) { return a.s_ < b.s_; }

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
  Storage s_;
};

template <>
struct std::hash<CDuiString> {
  std::size_t operator()(const CDuiString& s) const noexcept { return std::hash<std::wstring_view>()(s.view()); }
};
