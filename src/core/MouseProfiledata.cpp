#include "core/MouseProfiledata.h"

#include <cstring>
#include <iterator>

#include "core/ProfiledataJson.h"
#include "core/StringHelpers.h"

using namespace qova::profile_json;

namespace {
// "SystemStages" members for the first five 16-bit settings; the sixth is
// "ReportStages"."StageActive".
constexpr const char* kSystemNames[] = {"DoubleClickTime", "MouseSpeed", "PointerPrecision", "ScorllPage",
                                        "WheelScorlllinse"};
constexpr std::size_t kHalves = sizeof(MouseSystemStages) / sizeof(WORD);
static_assert(std::size(kSystemNames) + 1 == kHalves);

BYTE ByteOf(const Json::Value& obj, const char* key) { return static_cast<BYTE>(ToInt64(Member(obj, key))); }
WORD WordOf(const Json::Value& obj, const char* key) { return static_cast<WORD>(ToInt64(Member(obj, key))); }
}  // namespace

std::vector<DpiStage> CMouseProfiledata::GetDpiStages() {
  const Json::Value& dpi = Member(CurrentEntryConst(), "DPIStages");
  const Json::Value& list = Member(dpi, "StageDPIs");
  // The stages of this profile only: nothing is kept from the one before.
  stages_.clear();
  if (list.isArray()) {
    stages_.reserve(list.size());
    for (const Json::Value& s : list) {
      DpiStage stage;
      stage.active = ByteOf(s, "StageActive");
      stage.xy = ByteOf(s, "StageXY");
      stage.SetDpiX(WordOf(s, "StageDPIX"));
      stage.SetDpiY(WordOf(s, "StageDPIY"));
      stage.colorR = ByteOf(s, "StageColorR");
      stage.colorG = ByteOf(s, "StageColorG");
      stage.colorB = ByteOf(s, "StageColorB");
      stages_.push_back(stage);
    }
  }
  int active = ToInt(Member(dpi, "StageActive"));
  active_stage_ = (active >= 0 && static_cast<std::size_t>(active) < stages_.size()) ? active : 0;
  return stages_;
}

void CMouseProfiledata::SetDpiStages(const std::vector<DpiStage>& stages) {
  stages_ = stages;
  if (stages.empty()) return;
  Json::Value& list = ObjectMember(ObjectMember(CurrentEntry(), "DPIStages"), "StageDPIs");
  for (std::size_t i = 0; i < stages.size(); ++i) {
    Json::Value& s = ArrayElement(list, static_cast<Json::ArrayIndex>(i));
    const DpiStage& stage = stages[i];
    ObjectMember(s, "StageActive") = stage.active;
    ObjectMember(s, "StageColorB") = stage.colorB;
    ObjectMember(s, "StageColorG") = stage.colorG;
    ObjectMember(s, "StageColorR") = stage.colorR;
    ObjectMember(s, "StageXY") = stage.xy;
    ObjectMember(s, "StageDPIX") = static_cast<Json::UInt>(stage.DpiX());
    ObjectMember(s, "StageDPIY") = static_cast<Json::UInt>(stage.DpiY());
  }
}

void CMouseProfiledata::SetActiveDpiStage(int stage) {
  active_stage_ = stage;
  ObjectMember(ObjectMember(CurrentEntry(), "DPIStages"), "StageActive") = Json::Value(stage);
}

MouseSystemStages CMouseProfiledata::GetMouseSystemStages() {
  WORD halves[kHalves] = {};
  const Json::Value& system = Member(CurrentEntryConst(), "SystemStages");
  if (system.isObject()) {
    for (std::size_t i = 0; i < std::size(kSystemNames); ++i) halves[i] = WordOf(system, kSystemNames[i]);
    halves[kHalves - 1] = WordOf(Member(CurrentEntryConst(), "ReportStages"), "StageActive");
  }
  std::memcpy(&system_stages_, halves, sizeof halves);
  return system_stages_;
}

void CMouseProfiledata::SetMouseSystemStages(const MouseSystemStages& stages) {
  system_stages_ = stages;
  WORD halves[kHalves];
  std::memcpy(halves, &stages, sizeof halves);
  Json::Value& system = ObjectMember(CurrentEntry(), "SystemStages");
  for (std::size_t i = 0; i < std::size(kSystemNames); ++i)
    ObjectMember(system, kSystemNames[i]) = Json::Value(static_cast<Json::UInt>(halves[i]));
  ObjectMember(ObjectMember(CurrentEntry(), "ReportStages"), "StageActive") =
      Json::Value(static_cast<Json::UInt>(halves[kHalves - 1]));
}

std::vector<CorrectInfoEntry> CMouseProfiledata::GetCorrectInfo() {
  correct_info_.clear();
  const Json::Value& list = Member(CurrentEntryConst(), "CorrectInfo");
  if (list.isArray()) {
    for (const Json::Value& e : list) {
      CorrectInfoEntry entry;
      entry.pixThresh = ByteOf(e, "CorrectPixThresh");
      entry.minSq = ByteOf(e, "CorrectMinSq");
      entry.select = ByteOf(e, "CorrectSelect");
      entry.name = Utf8ToWide(ToText(Member(e, "CorrectName")));
      correct_info_.push_back(entry);
    }
  }
  return correct_info_;
}
