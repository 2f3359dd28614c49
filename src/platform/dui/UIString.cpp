#include "platform/dui/UIString.h"

#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "platform/base/Utf.h"

CDuiString CDuiString::FromUtf8(std::string_view utf8) { return CDuiString(qova::Utf8ToWideString(utf8)); }

std::string CDuiString::ToUtf8() const { return qova::WideToUtf8String(s_); }

int CDuiString::Compare(const wchar_t* s) const { return std::wcscmp(s_.c_str(), s ? s : L""); }

int CDuiString::CompareNoCase(const wchar_t* s) const {
  const wchar_t* a = s_.c_str();
  const wchar_t* b = s ? s : L"";
  for (;; ++a, ++b) {
    std::wint_t ca = std::towlower(static_cast<std::wint_t>(*a));
    std::wint_t cb = std::towlower(static_cast<std::wint_t>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

CDuiString& CDuiString::MakeUpper() {
  for (wchar_t& c : s_) c = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
  return *this;
}

CDuiString& CDuiString::MakeLower() {
  for (wchar_t& c : s_) c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
  return *this;
}

CDuiString CDuiString::Left(int len) const {
  if (len <= 0) return CDuiString();
  return CDuiString(s_.substr(0, static_cast<std::size_t>(len)));
}

CDuiString CDuiString::Mid(int pos, int len) const {
  if (pos < 0) pos = 0;
  if (pos >= GetLength()) return CDuiString();
  if (len < 0) return CDuiString(s_.substr(static_cast<std::size_t>(pos)));
  return CDuiString(s_.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(len)));
}

CDuiString CDuiString::Right(int len) const {
  if (len <= 0) return CDuiString();
  if (len >= GetLength()) return *this;
  return CDuiString(s_.substr(s_.size() - static_cast<std::size_t>(len)));
}

int CDuiString::Find(wchar_t ch, int start) const {
  if (start < 0 || start > GetLength()) return -1;
  auto p = s_.find(ch, static_cast<std::size_t>(start));
  return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CDuiString::Find(const wchar_t* s, int start) const {
  if (!s || start < 0 || start > GetLength()) return -1;
  auto p = s_.find(s, static_cast<std::size_t>(start));
  return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CDuiString::ReverseFind(wchar_t ch) const {
  auto p = s_.rfind(ch);
  return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CDuiString::Replace(const wchar_t* from, const wchar_t* to) {
  if (!from || !*from) return 0;
  std::wstring f(from), t(to ? to : L"");
  int count = 0;
  std::size_t pos = 0;
  while ((pos = s_.find(f, pos)) != std::wstring::npos) {
    s_.replace(pos, f.size(), t);
    pos += t.size();
    ++count;
  }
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

static int FormatV(CDuiString::Storage& out, const wchar_t* fmt_in, va_list ap) {
  if (!fmt_in) { out.clear(); return 0; }
  std::wstring fmt_w = WidenConversions(fmt_in);
  const wchar_t* fmt = fmt_w.c_str();
  std::vector<wchar_t> buf(256);
  for (;;) {
    va_list copy;
    va_copy(copy, ap);
    int n = std::vswprintf(buf.data(), buf.size(), fmt, copy);
    va_end(copy);
    if (n >= 0) {
      out.assign(buf.data(), static_cast<std::size_t>(n));
      return n;
    }
    if (buf.size() >= (1u << 20)) { out.clear(); return -1; }
    buf.resize(buf.size() * 4);
  }
}

int CDuiString::Format(const wchar_t* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = FormatV(s_, fmt, ap);
  va_end(ap);
  return n;
}

int CDuiString::SmallFormat(const wchar_t* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = FormatV(s_, fmt, ap);
  va_end(ap);
  return n;
}
