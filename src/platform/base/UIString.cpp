#include "platform/base/UIString.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <new>
#include <vector>

#include "platform/base/Utf.h"

wchar_t* CDuiString::Allocate(std::size_t want, std::uint32_t& cap) {
  if (want >= std::numeric_limits<std::uint32_t>::max() / sizeof(wchar_t)) throw std::bad_alloc();
  // Whole 16-byte steps, as the blocks come.
  const std::size_t bytes = ((want + 1) * sizeof(wchar_t) + 15) / 16 * 16;
  cap = static_cast<std::uint32_t>(bytes / sizeof(wchar_t) - 1);
  return static_cast<wchar_t*>(dui::AllocateSmall(bytes));
}

void CDuiString::Set(const wchar_t* s, std::size_t n) {
  if (n <= cap_) {
    if (n) std::memmove(p_, s, n * sizeof(wchar_t));
  } else {
    std::uint32_t cap = 0;
    wchar_t* fresh = Allocate(n, cap);
    std::memcpy(fresh, s, n * sizeof(wchar_t));  // before the old block goes: `s` may be in it
    Release();
    p_ = fresh;
    cap_ = cap;
  }
  n_ = static_cast<std::uint32_t>(n);
  p_[n] = L'\0';
}

void CDuiString::Add(const wchar_t* s, std::size_t n) {
  if (n == 0) return;
  const std::size_t total = static_cast<std::size_t>(n_) + n;
  if (total <= cap_) {
    std::memmove(p_ + n_, s, n * sizeof(wchar_t));
  } else {
    std::uint32_t cap = 0;
    wchar_t* fresh = Allocate(std::max<std::size_t>(total, static_cast<std::size_t>(cap_) * 2), cap);
    std::memcpy(fresh, p_, n_ * sizeof(wchar_t));
    std::memcpy(fresh + n_, s, n * sizeof(wchar_t));
    Release();
    p_ = fresh;
    cap_ = cap;
  }
  n_ = static_cast<std::uint32_t>(total);
  p_[total] = L'\0';
}

void CDuiString::Take(CDuiString& o) noexcept {
  if (o.IsInline()) {
    std::memcpy(buf_, o.buf_, sizeof buf_);
    p_ = buf_;
    cap_ = kInline;
  } else {
    p_ = o.p_;
    cap_ = o.cap_;
  }
  n_ = o.n_;
  o.p_ = o.buf_;
  o.cap_ = kInline;
  o.n_ = 0;
  o.buf_[0] = L'\0';
}

CDuiString CDuiString::Joined(std::wstring_view a, std::wstring_view b) {
  CDuiString out;
  if (a.size() + b.size() > kInline) {
    out.p_ = Allocate(a.size() + b.size(), out.cap_);
    out.p_[0] = L'\0';
  }
  out.Add(a.data(), a.size());
  out.Add(b.data(), b.size());
  return out;
}

CDuiString CDuiString::FromUtf8(std::string_view utf8) { return CDuiString(qova::Utf8ToWideString(utf8)); }

std::string CDuiString::ToUtf8() const { return qova::WideToUtf8String(view()); }

int CDuiString::Compare(const wchar_t* s) const { return std::wcscmp(p_, s ? s : L""); }

int CDuiString::CompareNoCase(const wchar_t* s) const {
  const wchar_t* a = p_;
  const wchar_t* b = s ? s : L"";
  for (;; ++a, ++b) {
    std::wint_t ca = std::towlower(static_cast<std::wint_t>(*a));
    std::wint_t cb = std::towlower(static_cast<std::wint_t>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

CDuiString& CDuiString::MakeUpper() {
  for (std::uint32_t i = 0; i < n_; ++i) p_[i] = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(p_[i])));
  return *this;
}

CDuiString& CDuiString::MakeLower() {
  for (std::uint32_t i = 0; i < n_; ++i) p_[i] = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(p_[i])));
  return *this;
}

CDuiString CDuiString::Left(int len) const {
  if (len <= 0) return CDuiString();
  return CDuiString(view().substr(0, static_cast<std::size_t>(len)));
}

CDuiString CDuiString::Mid(int pos, int len) const {
  if (pos < 0) pos = 0;
  if (pos >= GetLength()) return CDuiString();
  if (len < 0) return CDuiString(view().substr(static_cast<std::size_t>(pos)));
  return CDuiString(view().substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(len)));
}

CDuiString CDuiString::Right(int len) const {
  if (len <= 0) return CDuiString();
  if (len >= GetLength()) return *this;
  return CDuiString(view().substr(n_ - static_cast<std::size_t>(len)));
}

int CDuiString::Find(wchar_t ch, int start) const {
  if (start < 0 || start > GetLength()) return -1;
  auto p = view().find(ch, static_cast<std::size_t>(start));
  return p == std::wstring_view::npos ? -1 : static_cast<int>(p);
}

int CDuiString::Find(const wchar_t* s, int start) const {
  if (!s || start < 0 || start > GetLength()) return -1;
  auto p = view().find(s, static_cast<std::size_t>(start));
  return p == std::wstring_view::npos ? -1 : static_cast<int>(p);
}

int CDuiString::ReverseFind(wchar_t ch) const {
  auto p = view().rfind(ch);
  return p == std::wstring_view::npos ? -1 : static_cast<int>(p);
}

int CDuiString::Replace(const wchar_t* from, const wchar_t* to) {
  if (!from || !*from) return 0;
  const std::wstring_view f(from), t(to ? to : L"");
  const std::wstring_view whole = view();
  std::wstring out;
  int count = 0;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = whole.find(f, pos)) != std::wstring_view::npos; pos = hit + f.size()) {
    out.append(whole.substr(pos, hit - pos));
    out.append(t);
    ++count;
  }
  if (count == 0) return 0;
  out.append(whole.substr(pos));
  Set(out.data(), out.size());
  return count;
}

// Formats follow the toolkit's convention: in a wide format %s and %c take
// wide arguments. glibc reads them as narrow, so they become %ls and %lc.
static std::wstring WidenConversions(const wchar_t* fmt) {
  std::wstring out;
  for (const wchar_t* p = fmt; *p; ++p) {
    out += *p;
    if (*p != L'%') continue;
    ++p;
    if (*p == L'%') { out += *p; continue; }
    bool has_length = false;
    while (*p && std::wcschr(L"-+ #0123456789.*hlLqjzt", *p)) {
      if (std::wcschr(L"hlLqjzt", *p)) has_length = true;
      out += *p++;
    }
    if (!*p) break;
    if ((*p == L's' || *p == L'c') && !has_length) out += L'l';
    out += *p;
  }
  return out;
}

static int FormatV(CDuiString& out, const wchar_t* fmt_in, va_list ap) {
  if (!fmt_in) { out.Empty(); return 0; }
  std::wstring fmt_w = WidenConversions(fmt_in);
  const wchar_t* fmt = fmt_w.c_str();
  std::vector<wchar_t> buf(256);
  for (;;) {
    va_list copy;
    va_copy(copy, ap);
    int n = std::vswprintf(buf.data(), buf.size(), fmt, copy);
    va_end(copy);
    if (n >= 0) {
      out.Assign(std::wstring_view(buf.data(), static_cast<std::size_t>(n)));
      return n;
    }
    if (buf.size() >= (1u << 20)) { out.Empty(); return -1; }
    buf.resize(buf.size() * 4);
  }
}

int CDuiString::Format(const wchar_t* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = FormatV(*this, fmt, ap);
  va_end(ap);
  return n;
}

int CDuiString::SmallFormat(const wchar_t* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = FormatV(*this, fmt, ap);
  va_end(ap);
  return n;
}
