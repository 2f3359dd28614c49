#pragma once
// Small helpers shared by the profile data tests.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "core/StringHelpers.h"
#include "support/ScratchDir.h"

namespace profile_test {

inline const std::string kDefaultsDir = QOVA_SOURCE_DIR "/resources/DefaultData/";

inline Json::Value Parse(const std::string& text) {
  Json::Value v;
  Json::Reader reader;
  EXPECT_TRUE(reader.parse(text, v)) << text;
  return v;
}

inline CDuiString W(const std::string& utf8) { return CDuiString::FromUtf8(utf8); }

inline Json::Value ReadJson(const std::string& path) { return ReadJsonFile(W(path)); }

inline void WriteJson(const std::string& path, const Json::Value& v) { ASSERT_EQ(WriteJsonFile(W(path), v), 0); }

// {"Device": [entry]}.
inline Json::Value Doc(const Json::Value& entry) {
  Json::Value root(Json::objectValue);
  root["Device"].append(entry);
  return root;
}

// Default entry `index` of a shipped default profile.
inline Json::Value ShippedEntry(const std::string& folder) {
  return ReadJson(kDefaultsDir + folder + ".Json")["Device"][0];
}

}  // namespace profile_test
