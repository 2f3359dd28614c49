#include <gtest/gtest.h>

#include <string>

#include "platform/base/JsonText.h"

using namespace qova;

namespace {

std::string Nested(int depth, const char* open, const char* close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

TEST(JsonText, LimitsComeBeforeTheParser) {
  std::string objects;
  for (int i = 0; i < kMaxJsonDepth; ++i) objects += "{\"a\":";
  objects += "1" + std::string(kMaxJsonDepth, '}');
  struct Case {
    const char* what;
    std::string text;
    JsonTextError error;
  } cases[] = {
      {"plain", R"({"a": [1, 2, {"b": "c"}]} // comment)", JsonTextError::kNone},
      {"arrays at the limit", Nested(kMaxJsonDepth, "[", "]"), JsonTextError::kNone},
      {"objects at the limit", objects, JsonTextError::kNone},
      {"arrays past the limit", Nested(kMaxJsonDepth + 1, "[", "]"), JsonTextError::kTooDeep},
      {"unclosed nesting far past the parser's own limit", std::string(100000, '['), JsonTextError::kTooDeep},
      {"mixed past the limit", Nested(kMaxJsonDepth / 2 + 1, "[{\"x\":", "}]"), JsonTextError::kTooDeep},
      {"brackets in strings do not count", "[\"" + std::string(500, '[') + "\\\"[[\"]", JsonTextError::kNone},
      {"brackets in comments do not count", "/* " + std::string(500, '{') + " */ [1] // [[[[", JsonTextError::kNone},
      {"over the size limit", "[" + std::string(kMaxJsonFileBytes, ' ') + "]", JsonTextError::kTooLarge},
      {"not JSON", "{ nope", JsonTextError::kSyntax},
      {"empty", "", JsonTextError::kSyntax},
  };
  for (const Case& c : cases) {
    Json::Value root(5);
    EXPECT_EQ(ParseJsonText(c.text, &root), c.error) << c.what;
    EXPECT_EQ(root.isNull(), c.error != JsonTextError::kNone) << c.what;
  }
}

TEST(JsonText, CommentsAreKeptWhenAsked) {
  Json::Value root;
  ASSERT_EQ(ParseJsonText("// head\n{\"a\": 1}", &root, true), JsonTextError::kNone);
  EXPECT_TRUE(root.hasComment(Json::commentBefore));
  ASSERT_EQ(ParseJsonText("// head\n{\"a\": 1}", &root, false), JsonTextError::kNone);
  EXPECT_FALSE(root.hasComment(Json::commentBefore));
}

}  // namespace
