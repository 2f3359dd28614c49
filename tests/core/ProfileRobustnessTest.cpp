// Profiles that are imported, hand-edited or torn: wrong-typed members,
// indexes out of range, files that do not parse, missing defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ProfileTestSupport.h"
#include "core/Profiledata.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/JsonText.h"

using namespace profile_test;
using qova::test::ScratchDir;

namespace {

// Every getter and setter of every kind, on `entry`.
void ExerciseEverything(const Json::Value& entry) {
  CKeyboardProfiledata kb;
  kb.SetCurrentEntry(entry);
  kb.GetLightInfo();
  kb.GetAudioLightInfo();
  kb.GetLightList();
  kb.GetLightEffectSteps();
  std::vector<KeyAssignmentEntry> keys = kb.GetKeyAssignments();
  kb.GetKeyboardSystemStages();
  kb.GetFrameIntervalTime();
  kb.GetFnKeysetFlag();
  kb.GetCustomLightColors(kb.GetCustomLightModeGroupIndex(), 4);
  kb.GetCustomLightColors(1, 3);
  kb.SetKeyAssignments(std::vector<KeyAssignmentEntry>(3));
  kb.SetLightInfo(LightParams{});
  kb.SetAudioLightInfo(AudioLightRecord{});
  kb.SetKeyboardSystemStages(KeyboardSystemStages{});
  kb.SetFrameIntervalTime(100);
  kb.SetFnKeysetFlag(1);
  kb.SetCustomLightColors(std::vector<CustomLightColor>(2), 1);
  kb.SetCustomLightModeGroupIndex(1);
  kb.GetCustomLightColors(1, 3);

  CMouseProfiledata ms;
  ms.SetCurrentEntry(entry);
  ms.GetDpiStages();
  ms.GetMouseSystemStages();
  ms.GetCorrectInfo();
  ms.SetDpiStages(std::vector<DpiStage>(2));
  ms.SetActiveDpiStage(1);
  ms.SetMouseSystemStages(MouseSystemStages{});
  ms.GetDpiStages();

  CHs6533Profiledata hs;
  hs.SetCurrentEntry(entry);
  hs.GetSystemSetStages();
  hs.GetEqHzValues(hs.GetSystemSetStages().eqType);
  hs.GetEqHzValues(2);
  hs.GetCustomEqHzValues(1);
  hs.GetCustomEqNames();
  hs.SetSystemSetStages(HeadsetSystemSetStages{});
  hs.SetEqHzValues(2, EqBandList(10, 1));
  hs.SetCustomEqHzValues(1, EqBandList(10, 1));
  hs.SetCustomEqNames({L"x"});
  hs.GetEqHzValues(2);
  hs.GetCustomEqNames();

  ReadLightList(entry, nullptr, 0);
  MacroEventRecord r;
  ReadMacroEvent(entry, r);
}

// The shipped entries of all kinds in one object, so every member is there.
Json::Value AllMembers() {
  Json::Value all(Json::objectValue);
  for (const char* folder : {"keyboard", "mouse", "MousePad", "HD"}) {
    Json::Value e = ShippedEntry(folder);
    for (const std::string& name : e.getMemberNames())
      if (!all.isMember(name)) all[name] = e[name];
  }
  return all;
}

// Replaces every value at `depth` (0 = the top members) with `bad`; below
// that depth containers are walked into.
void Poison(Json::Value& v, int depth, const Json::Value& bad) {
  if (!v.isObject() && !v.isArray()) return;
  auto visit = [&](Json::Value& child) {
    if (depth == 0 || (!child.isObject() && !child.isArray())) child = bad;
    else Poison(child, depth - 1, bad);
  };
  if (v.isObject()) {
    for (const std::string& name : v.getMemberNames()) visit(v[name]);
  } else {
    for (Json::Value& child : v) visit(child);
  }
}

TEST(ProfileRobustness, WrongTypedValuesAnywhereNeverThrow) {
  const Json::Value all = AllMembers();
  const char* bad_values[] = {"\"text\"", "[1, \"x\", null]", "{\"a\": {\"b\": 1}}", "true", "-1", "3.7", "1e300",
                              "18446744073709551615", "-9223372036854775808", "null"};
  for (const char* text : bad_values) {
    Json::Value bad = Parse(std::string("[") + text + "]")[0];
    for (int depth = 0; depth < 5; ++depth) {
      Json::Value entry = all;
      Poison(entry, depth, bad);
      EXPECT_NO_THROW(ExerciseEverything(entry)) << text << " at depth " << depth;
    }
  }
  // The entry itself of the wrong type.
  for (const char* text : bad_values) EXPECT_NO_THROW(ExerciseEverything(Parse(std::string("[") + text + "]")[0]));
}

TEST(ProfileRobustness, WrongTypedMembersReadAsTheirDefaults) {
  Json::Value entry = AllMembers();
  Poison(entry, 4, Json::Value("text"));  // every number and flag becomes a string
  CMouseProfiledata ms;
  ms.SetCurrentEntry(entry);
  EXPECT_EQ(ms.GetLightInfo(), LightParams{});
  AudioLightRecord audio = ms.GetAudioLightInfo();
  EXPECT_EQ(audio.fgRed, 0);
  EXPECT_EQ(audio.colorType, 1);  // the object exists
  std::vector<KeyAssignmentEntry> keys = ms.GetKeyAssignments();
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys[3].normal.PackCode(), 0u);
  EXPECT_EQ(keys[3].normal.index, 3);
  std::vector<DpiStage> stages = ms.GetDpiStages();
  ASSERT_EQ(stages.size(), 5u);  // the stages are there, their values are not
  EXPECT_EQ(stages[2], DpiStage{});
  EXPECT_EQ(ms.GetActiveDpiStage(), 0);
  EXPECT_EQ(ms.GetMouseSystemStages(), MouseSystemStages{});

  struct Case { const char* json; };
  CKeyboardProfiledata kb;
  kb.SetCurrentEntry(Parse(R"({"LightInfo": {"Light": "4", "MultiColor": "1", "Red": 300, "Fx": 2.9},
      "FnKeysetFlag": "true", "FrameIntervalTime": "100",
      "KeyList": [5, "x", {"Assignment": "1", "DefaultAssignment": 19.9, "FnAssignment": 4294967295}]})"));
  LightParams light = kb.GetLightInfo();
  EXPECT_EQ(light.brightness, 0);
  EXPECT_EQ(light.colorful, 0);
  EXPECT_EQ(light.red, 300 & 255);
  EXPECT_EQ(light.direction, 2);
  EXPECT_EQ(kb.GetFnKeysetFlag(), 0);
  EXPECT_EQ(kb.GetFrameIntervalTime(), 0);
  keys = kb.GetKeyAssignments();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].normal.PackCode(), 0u);
  EXPECT_EQ(keys[2].normal.PackCode(), 0u);
  EXPECT_EQ(keys[2].defaults.PackCode(), 19u);
  EXPECT_EQ(keys[2].fnLayer.PackCode(), 0xFFFFFFu);  // the low 24 bits

  ms.SetCurrentEntry(Parse(R"({"DPIStages": {"StageDPIs": {"a": 1}, "StageActive": "2"},
      "SystemStages": [1, 2], "ReportStages": {"StageActive": 3}})"));
  EXPECT_TRUE(ms.GetDpiStages().empty());
  EXPECT_EQ(ms.GetMouseSystemStages(), MouseSystemStages{});

  CHs6533Profiledata hs;
  hs.SetCurrentEntry(Parse(R"({"EQHzValueInfo": "x", "CustomEQNameInfo": [{"Name": 5}, "x"],
      "SystemSetStages": {"EqType": "3", "MicInValue": 80}})"));
  EXPECT_EQ(hs.GetSystemSetStages().eqType, 0);
  EXPECT_EQ(hs.GetSystemSetStages().micInValue, 80);
  EXPECT_EQ(hs.GetEqHzValues(2), EqBandList(10, 0));
  EXPECT_EQ(hs.GetCurrentEntry()["EQHzValueInfo"][2].size(), 10u);  // rebuilt as bands
  EXPECT_EQ(hs.GetCustomEqNames(), (std::vector<CDuiString>{CDuiString(), CDuiString()}));
}

TEST(ProfileRobustness, SettersRebuildWrongTypedContainers) {
  CKeyboardProfiledata kb;
  kb.SetCurrentEntry(Parse(R"({"KeyList": "x", "SystemStages": 5, "CustomLightMode": [],
      "LightInfo": [1], "Keep": "me"})"));
  std::vector<KeyAssignmentEntry> keys(2);
  keys[1].normal = KeyFunctionRecord::Make(0x20, 0, 4);
  kb.SetKeyAssignments(keys);
  kb.SetKeyboardSystemStages(KeyboardSystemStages::FromValues(5, 0, 0, 0));
  kb.SetCustomLightModeGroupIndex(2);
  kb.SetLightInfo(LightParams{});
  const Json::Value& e = kb.GetCurrentEntry();
  EXPECT_EQ(e["KeyList"][1]["Assignment"], 0x200004);
  EXPECT_EQ(e["SystemStages"]["Repeat"].asInt(), 5);
  EXPECT_EQ(e["CustomLightMode"]["CustomLightModeGroupIndex"], 2);
  EXPECT_EQ(e["LightInfo"].size(), 11u);
  EXPECT_EQ(e["Keep"], "me");

  CMouseProfiledata ms;
  ms.SetCurrentEntry(Parse(R"({"DPIStages": 5})"));
  ms.SetActiveDpiStage(1);
  EXPECT_EQ(ms.GetCurrentEntry()["DPIStages"]["StageActive"], 1);
}

TEST(ProfileRobustness, IndexesFromFilesAndCallersAreRangeChecked) {
  CKeyboardProfiledata kb;
  kb.SetDeviceIndex(-1);
  EXPECT_EQ(kb.GetDeviceIndex(), 0);
  kb.SetDeviceIndex(1 << 30);
  EXPECT_EQ(kb.GetDeviceIndex(), 0);
  kb.SetDeviceIndex(3);
  EXPECT_EQ(kb.GetDeviceIndex(), 3);

  kb.SetCurrentEntry(Parse(R"({"CustomLightMode": {"CustomLightModeGroupIndex": 99}})"));
  EXPECT_EQ(kb.GetCustomLightModeGroupIndex(), 0);
  Json::Value before = kb.GetCurrentEntry();
  for (int group : {-1, CKeyboardProfiledata::kMaxCustomLightGroups, 1 << 30}) {
    EXPECT_EQ(kb.GetCustomLightColors(group, 5), std::vector<CustomLightColor>(5)) << group;
    kb.SetCustomLightColors(std::vector<CustomLightColor>(5, {1, 1, 1, 1}), group);
  }
  EXPECT_TRUE(kb.GetCustomLightColors(0, -4).empty());
  EXPECT_EQ(kb.GetCustomLightColors(0, 1 << 30).size(), static_cast<std::size_t>(CKeyboardProfiledata::kMaxCustomLightColors));
  kb.SetCurrentEntry(before);
  EXPECT_EQ(kb.GetCurrentEntry(), before);

  CMouseProfiledata ms;
  ms.SetCurrentEntry(Parse(R"({"DPIStages": {"StageActive": 9, "StageDPIs": [{}, {}, {}, {}, {}]}})"));
  ms.GetDpiStages();
  EXPECT_EQ(ms.GetActiveDpiStage(), 0);
  ms.SetCurrentEntry(Parse(R"({"DPIStages": {"StageActive": -2, "StageDPIs": [{}, {}]}})"));
  ms.GetDpiStages();
  EXPECT_EQ(ms.GetActiveDpiStage(), 0);

  CHs6533Profiledata hs;
  hs.SetCurrentEntry(Parse("{}"));
  for (int index : {-1, CHs6533Profiledata::kMaxCustomEq, 1 << 30}) {
    EXPECT_EQ(hs.GetCustomEqHzValues(index), EqBandList(10, 0)) << index;
    hs.SetCustomEqHzValues(index, EqBandList(10, 5));
  }
  EXPECT_EQ(hs.GetCurrentEntry(), Parse("{}"));
  EXPECT_EQ(hs.GetEqHzValues(1 << 30), EqBandList(10, 0));  // preset 1
}

class ProfileFilesOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    def_ = dir_ / "mouse.Json";
    WriteJson(def_, Doc(default_entry_));
  }
  ScratchDir dir_;
  std::string def_;
  const Json::Value default_entry_ = Parse(R"({"LightInfo": {"Light": 4, "SelectItem": 2}})");
};

TEST_F(ProfileFilesOnDisk, LightEffectNamesNeverLeaveTheirFolder) {
  std::filesystem::create_directories(dir_ / "user");
  // An effect file outside the user folder that a crafted index points at.
  WriteJson(dir_ / "evil.light", Parse(R"({"LEDEffectList": [{"LEDREGMode": 1}]})"));
  WriteJson(dir_ / "user/ok.light", Parse(R"({"LEDEffectList": [{"LEDREGMode": 1}]})"));
  std::string index = dir_ / "user/velmo_light.config";
  WriteJson(index, Parse(R"({"LightInfo": [[{"Guid": "../evil"}, {"Guid": "..\\evil"}, {"Guid": ""},
      {"Guid": 5}, {"Guid": "ok"}]]})"));
  CBasicProfiledata p;
  p.LoadLightEffectIndex(W(index));
  p.SetLightEffectIndexPath(W(index));
  struct Case { BYTE mode; std::size_t steps; };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{4, 1}, Case{5, 0}, Case{200, 0}}) {
    LightParams light;
    light.mode = c.mode;
    p.SetLightInfo(light);
    EXPECT_EQ(p.GetLightEffectSteps().size(), c.steps) << int(c.mode);
  }
  p.SetDeviceIndex(1);  // no list for index 1
  EXPECT_TRUE(p.GetLightEffectSteps().empty());
}

TEST_F(ProfileFilesOnDisk, FilesThatParseButAreNoProfileAreKeptAsideBeforeTheDefaultGoesIn) {
  const char* texts[] = {"[1, 2]", "5", "\"text\"", R"({"Device": {"x": 1}})", R"({"Device": [7]})",
                         R"({"Device": "x", "profilename": "P"})"};
  int n = 0;
  for (const char* text : texts) {
    std::string file = dir_.Write("p" + std::to_string(n++) + ".Json", text);
    CMouseProfiledata p;
    p.SetDefaultProfilePath(W(def_));
    Json::Value entry = p.LoadDeviceEntry(W(file));
    EXPECT_EQ(p.LastLoadState(), ProfileLoadState::kRecovered) << text;
    EXPECT_EQ(entry, default_entry_) << text;
    ASSERT_FALSE(p.LastSetAsideCopy().IsEmpty()) << text;
    EXPECT_EQ(ScratchDir::Read(p.LastSetAsideCopy().ToUtf8()), text);
    Json::Value root = ReadJson(file);
    EXPECT_EQ(root["Device"][0], default_entry_) << text;
    if (std::string(text).find("profilename") != std::string::npos) {
      EXPECT_EQ(root["profilename"], "P");
    }
  }
  // Saving over such a file keeps it too.
  std::string file = dir_.Write("save.Json", "[3]");
  CMouseProfiledata p;
  p.SetProfilePath(W(file));
  p.SetCurrentEntry(default_entry_);
  ASSERT_EQ(p.Save(), ProfileSaveResult::kSaved);
  int copies = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_.path()))
    if (e.path().filename().string().rfind("save.Json.corrupt-", 0) == 0) {
      ++copies;
      EXPECT_EQ(ScratchDir::Read(e.path().string()), "[3]");
    }
  EXPECT_EQ(copies, 1);
}

TEST_F(ProfileFilesOnDisk, ATornProfileIsKeptAsideAndReportedBeforeTheDefaultIsWritten) {
  const std::string torn = R"({"Device": [ {"LightInfo": {"Light": 1, "Spe)";
  std::string file = dir_.Write("torn.Json", torn);
  CMouseProfiledata p;
  p.SetDefaultProfilePath(W(def_));
  p.SetProfilePath(W(file));
  p.LoadDeviceEntry(p.GetProfilePath());
  EXPECT_EQ(p.LastLoadState(), ProfileLoadState::kRecovered);
  ASSERT_FALSE(p.LastSetAsideCopy().IsEmpty());
  EXPECT_EQ(ScratchDir::Read(p.LastSetAsideCopy().ToUtf8()), torn);
  EXPECT_EQ(ReadJson(file), Doc(default_entry_));
  EXPECT_EQ(p.GetLightInfo().brightness, 4);

  CMouseProfiledata again;
  again.LoadDeviceEntry(W(file));
  EXPECT_EQ(again.LastLoadState(), ProfileLoadState::kLoaded);
  EXPECT_TRUE(again.LastSetAsideCopy().IsEmpty());
}

TEST_F(ProfileFilesOnDisk, BrokenFilesAreKeptWhole) {
  struct Case { const char* name; std::string bytes; };
  const Case cases[] = {
      // A torn write often leaves zeros, and something may follow them.
      {"zeros", std::string("{\"Device\": [{\"LightInfo\"") + std::string(8, '\0') + "tail data"},
      // Nesting beyond what the JSON reader takes makes it throw.
      {"deep", std::string(5000, '[')},
      {"oversized", "{\"Device\": [\"" + std::string(qova::kMaxJsonFileBytes, ' ') + "\"]}"},
  };
  for (const Case& c : cases) {
    std::string file = dir_.Write(std::string(c.name) + ".Json", c.bytes);
    CMouseProfiledata p;
    p.SetDefaultProfilePath(W(def_));
    p.LoadDeviceEntry(W(file));
    EXPECT_EQ(p.LastLoadState(), ProfileLoadState::kRecovered) << c.name;
    ASSERT_FALSE(p.LastSetAsideCopy().IsEmpty()) << c.name;
    EXPECT_EQ(ScratchDir::Read(p.LastSetAsideCopy().ToUtf8()), c.bytes) << c.name;
    EXPECT_EQ(ReadJson(file), Doc(default_entry_)) << c.name;
  }
}

// Makes every attempt to keep a copy aside fail: a non-empty folder sits
// where the copy would be renamed to.
void BlockCorruptCopies(const std::string& tmp) {
  if (tmp.find(".corrupt-") == std::string::npos) return;
  std::string target = tmp.substr(0, tmp.rfind(".tmp-"));
  std::filesystem::create_directories(target + "/blocker");
}

TEST_F(ProfileFilesOnDisk, ATornProfileThatCannotBeKeptIsNeverReplaced) {
  const std::string torn = R"({"Device": [ {"KeyList": [1, 2)";
  std::string file = dir_.Write("torn.Json", torn);
  qova::SetBeforeRenameHookForTests(&BlockCorruptCopies);
  CMouseProfiledata p;
  p.SetDefaultProfilePath(W(def_));
  p.SetProfilePath(W(file));
  p.LoadDeviceEntry(p.GetProfilePath());
  EXPECT_EQ(p.LastLoadState(), ProfileLoadState::kNotReplaced);
  EXPECT_EQ(p.GetCurrentEntry(), default_entry_);  // the page can go on with defaults
  EXPECT_EQ(p.Save(), ProfileSaveResult::kRefused);
  EXPECT_EQ(p.SaveValue(Doc(default_entry_), W(file)), ProfileSaveResult::kRefused);
  EXPECT_EQ(p.SaveEntry(default_entry_, W(file)), ProfileSaveResult::kRefused);
  qova::SetBeforeRenameHookForTests(nullptr);
  EXPECT_EQ(ScratchDir::Read(file), torn);

  // Once a copy can be kept, saving goes ahead.
  EXPECT_EQ(p.Save(), ProfileSaveResult::kSaved);
  EXPECT_EQ(ReadJson(file), Doc(default_entry_));
  EXPECT_EQ(ScratchDir::Read(CorruptCopyOf(W(file)).ToUtf8()), torn);
}

TEST_F(ProfileFilesOnDisk, AMissingDefaultNeverWritesANullEntry) {
  CMouseProfiledata p;
  p.SetDefaultProfilePath(W(dir_ / "absent.Json"));
  std::string file = dir_ / "new.Json";
  p.SetProfilePath(W(file));
  EXPECT_TRUE(p.LoadDeviceEntry(W(file)).isNull());
  EXPECT_EQ(p.LastLoadState(), ProfileLoadState::kNoDefault);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(p.Save(), ProfileSaveResult::kRefused);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(p.GetDpiStages().size(), 0u);

  // A file without this device's entry stays as it is.
  std::string other = dir_.Write("other.Json", R"({"Device": [null], "profilename": "Q"})");
  p.LoadDeviceEntry(W(other));
  EXPECT_EQ(p.LastLoadState(), ProfileLoadState::kNoDefault);
  EXPECT_EQ(ScratchDir::Read(other), R"({"Device": [null], "profilename": "Q"})");

  // A default without this device's entry counts as missing; so does a
  // default whose entry is no object.
  WriteJson(dir_ / "wrong.Json", Parse(R"({"Device": [5]})"));
  p.SetDefaultProfilePath(W(dir_ / "wrong.Json"));
  p.LoadDeviceEntry(W(file));
  EXPECT_EQ(p.LastLoadState(), ProfileLoadState::kNoDefault);
  EXPECT_FALSE(std::filesystem::exists(file));

  // The reset to defaults from a missing default keeps the profile file.
  std::string kept = dir_.Write("kept.Json", R"({"Device": [{"LightInfo": {"Light": 2}}]})");
  p.SetProfilePath(W(kept));
  p.LoadDeviceEntry(W(kept));
  p.LoadDeviceEntry(W(dir_ / "absent.Json"));
  EXPECT_EQ(p.Save(), ProfileSaveResult::kRefused);
  EXPECT_EQ(ReadJson(kept)["Device"][0]["LightInfo"]["Light"], 2);
}

TEST_F(ProfileFilesOnDisk, AFailedWriteIsReported) {
  CMouseProfiledata p;
  p.SetDefaultProfilePath(W(def_));
  std::string file = dir_ / "no such folder/p.Json";
  p.SetProfilePath(W(file));
  Json::Value entry = p.LoadDeviceEntry(W(file));
  EXPECT_EQ(p.LastLoadState(), ProfileLoadState::kWriteFailed);
  EXPECT_EQ(entry, default_entry_);
  EXPECT_EQ(p.Save(), ProfileSaveResult::kFailed);
}

}  // namespace
