#include "core/ProfiledataJson.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace qova::profile_json {

namespace {
const Json::Value& Null() {
  static const Json::Value null_value;
  return null_value;
}
}  // namespace

const Json::Value& Member(const Json::Value& obj, const char* key) {
  if (!obj.isObject()) return Null();
  const Json::Value* found = obj.find(key, key + std::char_traits<char>::length(key));
  return found ? *found : Null();
}

const Json::Value& Element(const Json::Value& arr, Json::ArrayIndex i) {
  if (!arr.isArray() || i >= arr.size()) return Null();
  return arr[i];
}

bool HasMember(const Json::Value& obj, const char* key) {
  return obj.isObject() && obj.find(key, key + std::char_traits<char>::length(key)) != nullptr;
}

std::int64_t ToInt64(const Json::Value& v) {
  switch (v.type()) {
    case Json::intValue:
      return v.asInt64();
    case Json::uintValue:
      // Beyond int64 only the low bits matter to every caller.
      return static_cast<std::int64_t>(v.asUInt64());
    case Json::realValue: {
      double d = v.asDouble();
      if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return 0;
      return static_cast<std::int64_t>(d);
    }
    case Json::booleanValue:
      return v.asBool() ? 1 : 0;
    default:
      return 0;
  }
}

bool ToBool(const Json::Value& v) {
  switch (v.type()) {
    case Json::booleanValue:
      return v.asBool();
    case Json::intValue:
    case Json::uintValue:
      return ToInt64(v) != 0;
    case Json::realValue:
      return v.asDouble() != 0.0;
    default:
      return false;
  }
}

std::string ToText(const Json::Value& v) { return v.isString() ? v.asString() : std::string(); }

std::int64_t LeadingNumber(const Json::Value& v) {
  if (v.isString()) {
    std::string text = v.asString();
    // Out of range saturates (strtoll's own rule), so a huge delay stays huge.
    return std::strtoll(text.c_str(), nullptr, 10);
  }
  if (v.isNumeric() && !v.isBool()) return ToInt64(v);
  return 0;
}

Json::Value& ObjectMember(Json::Value& obj, const char* key) {
  if (!obj.isObject()) obj = Json::Value(Json::objectValue);
  return obj[key];
}

Json::Value& ArrayElement(Json::Value& arr, Json::ArrayIndex i) {
  if (!arr.isArray()) arr = Json::Value(Json::arrayValue);
  return arr[i];
}

}  // namespace qova::profile_json
