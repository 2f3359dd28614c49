#pragma once
// UTF-8 <-> wide (UTF-32 wchar_t) conversion. Invalid UTF-8 bytes become
// U+FFFD; lone surrogates and values beyond U+10FFFF become U+FFFD in UTF-8.
#include <string>
#include <string_view>

namespace qova {

std::wstring Utf8ToWideString(std::string_view utf8);
std::string WideToUtf8String(std::wstring_view wide);

}  // namespace qova
