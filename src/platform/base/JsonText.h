#pragma once
// The one way the program parses JSON that came from outside (its settings
// files, imports, the registry store): sizes and nesting are limited before
// the parser sees the text, and the parser's exceptions end here, so no text
// can abort the program or take its memory.
//
//   Json::Value doc;
//   if (ParseJsonText(text, &doc) != JsonTextError::kNone) the text is corrupt;
#include <json/value.h>

#include <cstddef>
#include <string_view>

namespace qova {

// The most bytes a file read as JSON may hold: several times the largest
// file the program writes (a screen frame, 15360 pixel objects, about 2 MB),
// and a bound on the parser's memory, which takes some fifty times the text.
inline constexpr std::size_t kMaxJsonFileBytes = 8u << 20;
// Far deeper than any of the program's documents; the parser recurses (and
// throws) on nesting.
inline constexpr int kMaxJsonDepth = 64;

enum class JsonTextError { kNone, kTooLarge, kTooDeep, kSyntax };

const char* JsonTextErrorText(JsonTextError e);

// Parses text into *root (null when it fails). Comments are allowed; they
// are kept with the values when keep_comments is set.
JsonTextError ParseJsonText(std::string_view text, Json::Value* root, bool keep_comments = false);

}  // namespace qova
