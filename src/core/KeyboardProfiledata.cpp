#include "core/KeyboardProfiledata.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/ProfiledataJson.h"

using namespace qova::profile_json;

namespace {
// "SystemStages" members in the order of the eight 16-bit settings.
constexpr const char* kStageNames[] = {"Repeat", "RepeatDelay", "Key6Flag", "PollingRate",
                                       "WFlag",  "WinFlag",     "KeyShake", "QuickStart"};
static_assert(std::size(kStageNames) * sizeof(WORD) == sizeof(KeyboardSystemStages));

const char* const kColorNames[] = {"Red", "Green", "Blue", "Alpha"};
}  // namespace

KeyboardSystemStages CKeyboardProfiledata::GetKeyboardSystemStages() {
  const Json::Value& stages = Member(CurrentEntryConst(), "SystemStages");
  WORD halves[std::size(kStageNames)] = {};
  for (std::size_t i = 0; i < std::size(kStageNames); ++i)
    halves[i] = static_cast<WORD>(ToInt64(Member(stages, kStageNames[i])));
  std::memcpy(&system_stages_, halves, sizeof halves);
  return system_stages_;
}

void CKeyboardProfiledata::SetKeyboardSystemStages(const KeyboardSystemStages& stages) {
  system_stages_ = stages;
  WORD halves[std::size(kStageNames)];
  std::memcpy(halves, &stages, sizeof halves);
  Json::Value& object = ObjectMember(CurrentEntry(), "SystemStages");
  for (std::size_t i = 0; i < std::size(kStageNames); ++i)
    ObjectMember(object, kStageNames[i]) = Json::Value(static_cast<Json::UInt>(halves[i]));
}

int CKeyboardProfiledata::GetFrameIntervalTime() { return ToInt(Member(CurrentEntryConst(), "FrameIntervalTime")); }

void CKeyboardProfiledata::SetFrameIntervalTime(int interval) {
  ObjectMember(CurrentEntry(), "FrameIntervalTime") = Json::Value(interval);
}

int CKeyboardProfiledata::GetFnKeysetFlag() { return ToBool(Member(CurrentEntryConst(), "FnKeysetFlag")) ? 1 : 0; }

void CKeyboardProfiledata::SetFnKeysetFlag(int flag) {
  ObjectMember(CurrentEntry(), "FnKeysetFlag") = Json::Value((flag & 0xFF) != 0);
}

std::vector<CustomLightColor> CKeyboardProfiledata::GetCustomLightColors(int group, int count) {
  count = std::clamp(count, 0, kMaxCustomLightColors);
  custom_colors_.assign(static_cast<std::size_t>(count), CustomLightColor{});
  if (group < 0 || group >= kMaxCustomLightGroups) return custom_colors_;
  const auto g = static_cast<Json::ArrayIndex>(group);
  for (int i = 0; i < count; ++i) {
    const auto k = static_cast<Json::ArrayIndex>(i);
    const Json::Value& groups = Member2(CurrentEntryConst(), "CustomLightMode", "LightColorInfo");
    const Json::Value& color = Element(Element(groups, g), k);
    if (color.isNull()) {
      Json::Value zero(Json::objectValue);
      for (const char* name : kColorNames) zero[name] = 0;
      Json::Value& info = ObjectMember(ObjectMember(CurrentEntry(), "CustomLightMode"), "LightColorInfo");
      ArrayElement(ArrayElement(info, g), k) = zero;
      continue;
    }
    CustomLightColor& c = custom_colors_[static_cast<std::size_t>(i)];
    c.red = static_cast<BYTE>(ToInt64(Member(color, "Red")));
    c.green = static_cast<BYTE>(ToInt64(Member(color, "Green")));
    c.blue = static_cast<BYTE>(ToInt64(Member(color, "Blue")));
    c.alpha = static_cast<BYTE>(ToInt64(Member(color, "Alpha")));
  }
  return custom_colors_;
}

void CKeyboardProfiledata::SetCustomLightColors(const std::vector<CustomLightColor>& colors, int group) {
  if (group < 0 || group >= kMaxCustomLightGroups) return;
  custom_colors_ = colors;
  if (colors.empty()) return;
  Json::Value& info = ObjectMember(ObjectMember(CurrentEntry(), "CustomLightMode"), "LightColorInfo");
  Json::Value& list = ArrayElement(info, static_cast<Json::ArrayIndex>(group));
  const std::size_t n = std::min<std::size_t>(colors.size(), kMaxCustomLightColors);
  for (std::size_t i = 0; i < n; ++i) {
    Json::Value& color = ArrayElement(list, static_cast<Json::ArrayIndex>(i));
    ObjectMember(color, "Red") = colors[i].red;
    ObjectMember(color, "Green") = colors[i].green;
    ObjectMember(color, "Blue") = colors[i].blue;
    ObjectMember(color, "Alpha") = colors[i].alpha;
  }
}

int CKeyboardProfiledata::GetCustomLightModeGroupIndex() {
  int index = ToInt(Member2(CurrentEntryConst(), "CustomLightMode", "CustomLightModeGroupIndex"));
  custom_group_ = (index >= 0 && index < kMaxCustomLightGroups) ? index : 0;
  return custom_group_;
}

void CKeyboardProfiledata::SetCustomLightModeGroupIndex(int index) {
  ObjectMember(ObjectMember(CurrentEntry(), "CustomLightMode"), "CustomLightModeGroupIndex") = Json::Value(index);
}
