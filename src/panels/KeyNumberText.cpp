#include "panels/KeyNumberText.h"

#include <climits>
#include <cmath>
#include <cwctype>

#include "platform/base/Utf.h"

int LeadingDecimal(const wchar_t* text) {
  if (!text) return 0;
  const wchar_t* p = text;
  while (*p && std::iswspace(static_cast<wint_t>(*p))) ++p;
  bool negative = false;
  if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
  long long value = 0;
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    value = value * 10 + (*p - L'0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

int JsonToInt(const Json::Value& value) {
  if (value.isInt()) return value.asInt();
  if (value.isUInt64() || value.isInt64()) {
    if (value.isUInt64() && value.asUInt64() > static_cast<Json::UInt64>(INT_MAX)) return INT_MAX;
    const Json::Int64 v = value.asInt64();
    return v < INT_MIN ? INT_MIN : static_cast<int>(v);
  }
  if (value.isDouble()) {
    const double d = value.asDouble();
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
  }
  if (value.isString()) return LeadingDecimal(qova::Utf8ToWideString(value.asString()).c_str());
  return 0;
}
