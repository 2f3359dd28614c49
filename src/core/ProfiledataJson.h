#pragma once
// Typed access to profile JSON that never throws. Profiles come from our own
// files but also from imports and hand edits, so any member may hold the
// wrong kind of value; jsoncpp throws on those (asInt() on a string, a
// member lookup on an array). Readers here give the caller's default
// instead, and writers turn a wrong-typed container into the right one.
#include <json/json.h>

#include <cstdint>
#include <string>

namespace qova::profile_json {

// obj[key] when obj is an object, else a null value.
const Json::Value& Member(const Json::Value& obj, const char* key);
// arr[i] when arr is an array holding element i, else a null value.
const Json::Value& Element(const Json::Value& arr, Json::ArrayIndex i);
// Member(Member(obj, a), b).
inline const Json::Value& Member2(const Json::Value& obj, const char* a, const char* b) {
  return Member(Member(obj, a), b);
}

// Integers, unsigned integers, finite reals (truncated) and booleans;
// anything else gives 0. Callers keep the low bits they need.
std::int64_t ToInt64(const Json::Value& v);
inline int ToInt(const Json::Value& v) { return static_cast<int>(static_cast<std::uint32_t>(ToInt64(v))); }
// Booleans, and numbers as "not zero"; anything else is false.
bool ToBool(const Json::Value& v);
// A string's bytes; anything else gives "".
std::string ToText(const Json::Value& v);
// The leading decimal number of a string (as strtoll, saturating), or the
// value of a number; anything else gives 0.
std::int64_t LeadingNumber(const Json::Value& v);

// obj[key], making obj an object first when it is not one.
Json::Value& ObjectMember(Json::Value& obj, const char* key);
// arr[i], making arr an array first when it is not one (it grows to i + 1).
Json::Value& ArrayElement(Json::Value& arr, Json::ArrayIndex i);

// Whether the value is an object holding key (false for any other value).
bool HasMember(const Json::Value& obj, const char* key);

}  // namespace qova::profile_json
