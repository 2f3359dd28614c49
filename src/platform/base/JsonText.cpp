#include "platform/base/JsonText.h"

#include <json/reader.h>

#include <exception>

namespace qova {
namespace {

// The deepest nesting of arrays and objects, strings and comments skipped;
// stops counting once past `limit`.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      std::size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

const char* JsonTextErrorText(JsonTextError e) {
  switch (e) {
    case JsonTextError::kNone: return "no error";
    case JsonTextError::kTooLarge: return "larger than any file of the program";
    case JsonTextError::kTooDeep: return "nested too deep";
    case JsonTextError::kSyntax: return "not JSON";
  }
  return "?";
}

JsonTextError ParseJsonText(std::string_view text, Json::Value* root, bool keep_comments) {
  *root = Json::Value();
  if (text.size() > kMaxJsonFileBytes) return JsonTextError::kTooLarge;
  if (NestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) return JsonTextError::kTooDeep;
  try {
    Json::Reader reader;
    if (reader.parse(text.data(), text.data() + text.size(), *root, keep_comments)) return JsonTextError::kNone;
  } catch (const std::exception&) {
    // Whatever the parser still refuses by throwing is as broken as any text.
  }
  *root = Json::Value();
  return JsonTextError::kSyntax;
}

}  // namespace qova
