#include "core/Hs6533Profiledata.h"

#include <iterator>

#include "core/ProfiledataJson.h"
#include "core/StringHelpers.h"

using namespace qova::profile_json;

namespace {
constexpr const char* kStageNames[] = {"MagicEnable", "MagicType",        "EqType",          "CustomEqSeletIndex",
                                       "MicInSelect", "MicInValue",       "MicMoniterSelect", "MicMoniterValue"};
static_assert(std::size(kStageNames) == HeadsetSystemSetStages::kValues);

// Ten bands of table[slot] ("EQHzValueInfo" or "CustomEQHzValueInfo"); a
// slot the entry lacks is created with zero bands.
EqBandList ReadBands(Json::Value& entry, const char* table, Json::ArrayIndex slot) {
  EqBandList bands(kEqBandCount, 0);
  const Json::Value& list = Element(Member(entry, table), slot);
  if (!list.isArray()) {
    Json::Value& row = ArrayElement(ObjectMember(entry, table), slot);
    for (Json::ArrayIndex i = 0; i < kEqBandCount; ++i) ObjectMember(ArrayElement(row, i), "value") = 0;
    return bands;
  }
  for (Json::ArrayIndex i = 0; i < kEqBandCount; ++i) bands[i] = ToInt(Member(Element(list, i), "value"));
  return bands;
}

void WriteBands(Json::Value& entry, const char* table, Json::ArrayIndex slot, const EqBandList& bands) {
  Json::Value& row = ArrayElement(ObjectMember(entry, table), slot);
  for (Json::ArrayIndex i = 0; i < kEqBandCount && i < bands.size(); ++i)
    ObjectMember(ArrayElement(row, i), "value") = Json::Value(bands[i]);
}
}  // namespace

int CHs6533Profiledata::EqPresetSlot(int preset) {
  if (preset == kCustomEqType) return 0;
  return (preset >= 1 && preset <= kPresetCount) ? preset : 1;
}

HeadsetSystemSetStages CHs6533Profiledata::GetSystemSetStages() {
  const Json::Value& stages = Member(CurrentEntryConst(), "SystemSetStages");
  std::array<std::int32_t, HeadsetSystemSetStages::kValues> v{};
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = ToInt(Member(stages, kStageNames[i]));
  system_stages_ = HeadsetSystemSetStages::FromValues(v);
  return system_stages_;
}

void CHs6533Profiledata::SetSystemSetStages(const HeadsetSystemSetStages& stages) {
  system_stages_ = stages;
  const auto v = stages.ToValues();
  Json::Value& object = ObjectMember(CurrentEntry(), "SystemSetStages");
  for (std::size_t i = 0; i < v.size(); ++i) ObjectMember(object, kStageNames[i]) = Json::Value(v[i]);
}

EqBandList CHs6533Profiledata::GetEqHzValues(int preset) {
  int slot = EqPresetSlot(preset);
  if (slot == 0) return {};
  return ReadBands(CurrentEntry(), "EQHzValueInfo", static_cast<Json::ArrayIndex>(slot));
}

void CHs6533Profiledata::SetEqHzValues(int preset, const EqBandList& bands) {
  int slot = EqPresetSlot(preset);
  if (slot == 0) return;
  WriteBands(CurrentEntry(), "EQHzValueInfo", static_cast<Json::ArrayIndex>(slot), bands);
}

EqBandList CHs6533Profiledata::GetCustomEqHzValues(int index) {
  if (index < 0 || index >= kMaxCustomEq) return EqBandList(kEqBandCount, 0);
  return ReadBands(CurrentEntry(), "CustomEQHzValueInfo", static_cast<Json::ArrayIndex>(index));
}

void CHs6533Profiledata::SetCustomEqHzValues(int index, const EqBandList& bands) {
  if (index < 0 || index >= kMaxCustomEq) return;
  WriteBands(CurrentEntry(), "CustomEQHzValueInfo", static_cast<Json::ArrayIndex>(index), bands);
}

std::vector<CDuiString> CHs6533Profiledata::GetCustomEqNames() {
  std::vector<CDuiString> names;
  const Json::Value& list = Member(CurrentEntryConst(), "CustomEQNameInfo");
  if (list.isArray())
    for (const Json::Value& e : list) names.push_back(Utf8ToWide(ToText(Member(e, "Name"))));
  return names;
}

void CHs6533Profiledata::SetCustomEqNames(const std::vector<CDuiString>& names) {
  Json::Value list;  // an empty list leaves the member null
  for (const CDuiString& name : names) {
    Json::Value e(Json::objectValue);
    e["Name"] = WideToUtf8(name);
    list.append(e);
  }
  ObjectMember(CurrentEntry(), "CustomEQNameInfo") = list;
}
