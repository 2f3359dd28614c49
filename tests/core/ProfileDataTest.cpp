// Profile files of every device kind: first load from the shipped defaults,
// and round trips of every member group with its packing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ProfileTestSupport.h"
#include "core/Profiledata.h"
#include "platform/base/AtomicFile.h"

using namespace profile_test;
using qova::test::ScratchDir;

namespace {

class ProfileFiles : public ::testing::Test {
 protected:
  std::string UserFile(const std::string& name) const { return dir_ / ("user/" + name); }
  std::string DefaultFile(const std::string& name) const { return dir_ / ("DefaultData/" + name); }
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "user");
    std::filesystem::create_directories(dir_ / "DefaultData");
  }
  ScratchDir dir_;
};

// ---- first start --------------------------------------------------------

TEST_F(ProfileFiles, FirstLoadOfEachDeviceCreatesTheProfileFromItsDefault) {
  for (const char* folder : {"keyboard", "mouse", "MousePad", "HD"}) {
    SCOPED_TRACE(folder);
    Json::Value shipped = ShippedEntry(folder);
    ASSERT_TRUE(shipped.isObject());
    CBasicProfiledata p;
    p.SetDefaultProfilePath(W(kDefaultsDir + folder + ".Json"));
    std::string file = UserFile(std::string(folder) + "_profile.Json");
    Json::Value entry = p.LoadDeviceEntry(W(file));
    EXPECT_EQ(p.LastLoadState(), ProfileLoadState::kCreated);
    EXPECT_EQ(entry, shipped);
    EXPECT_EQ(ReadJson(file), Doc(shipped));
    // Lighting is on out of the box.
    LightParams light = p.GetLightInfo();
    EXPECT_GT(light.brightness, 0);
    EXPECT_LE(light.brightness, 4);
    EXPECT_LE(light.speed, 4);

    CBasicProfiledata again;
    again.LoadDeviceEntry(W(file));
    EXPECT_EQ(again.LastLoadState(), ProfileLoadState::kLoaded);
    EXPECT_EQ(again.GetCurrentEntry(), shipped);
  }
}

TEST_F(ProfileFiles, AFileWithoutThisDevicesEntryGetsTheDefaultAddedAndKeepsTheRest) {
  WriteJson(DefaultFile("mouse.Json"), Parse(R"({"Device": [{}, {"LightInfo": {"Light": 3}}]})"));
  std::string file = UserFile("p.Json");
  WriteJson(file, Parse(R"({"profilename": "Spiel", "profileUUID": "id1", "Device": [{"KeyList": []}]})"));
  CMouseProfiledata p;
  p.SetDefaultProfilePath(W(DefaultFile("mouse.Json")));
  p.SetDeviceIndex(1);
  p.LoadDeviceEntry(W(file));
  EXPECT_EQ(p.LastLoadState(), ProfileLoadState::kAddedEntry);
  EXPECT_EQ(p.GetLightInfo().brightness, 3);
  Json::Value root = ReadJson(file);
  EXPECT_EQ(root["profilename"], "Spiel");
  EXPECT_EQ(root["Device"][0], Parse(R"({"KeyList": []})"));
  EXPECT_EQ(root["Device"][1], Parse(R"({"LightInfo": {"Light": 3}})"));
}

TEST(ShippedDefaults, KeyboardKeysCarryTheirOwnFunctions) {
  CKeyboardProfiledata p;
  p.LoadDeviceEntry(W(kDefaultsDir + "keyboard.Json"));
  ASSERT_EQ(p.LastLoadState(), ProfileLoadState::kLoaded);
  std::vector<KeyAssignmentEntry> keys = p.GetKeyAssignments();
  ASSERT_EQ(keys.size(), 126u);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].normal.index, i);
    EXPECT_TRUE(keys[i].normal.KeyValueEquals(keys[i].defaults)) << i;
    EXPECT_TRUE(keys[i].fnLayer.KeyValueEquals(keys[i].defaults)) << i;
  }
  struct Key { int position; BYTE type, p1, p2; };
  const Key table[] = {
      {0, 0x20, 0, 0x29},     // Esc
      {16, 0xA0, 0x1B, 0},    // GM
      {18, 0x20, 0, 0},       // no key
      {64, 0x20, 0, 0x04},    // A
      {84, 0x20, 0x02, 0},    // LShift
      {105, 0x20, 0x01, 0},   // LCtrl
      {108, 0x20, 0, 0x2C},   // Space
      {110, 0xA0, 0x01, 0},   // Fn
      {120, 0xD0, 0xA2, 1},   // M1
      {124, 0xD0, 0xA2, 5},   // M5
      {125, 0x20, 0x80, 0},   // RWin
  };
  for (const Key& k : table) {
    const KeyFunctionRecord& r = keys[static_cast<std::size_t>(k.position)].defaults;
    EXPECT_EQ(r.type, k.type) << k.position;
    EXPECT_EQ(r.p1, k.p1) << k.position;
    EXPECT_EQ(r.p2, k.p2) << k.position;
  }
  KeyboardSystemStages s = p.GetKeyboardSystemStages();
  EXPECT_LE(s.repeatDelay, 3);
  EXPECT_LE(s.pollingRate, 3);
  EXPECT_EQ(s.quickStart, 0);
  EXPECT_GE(p.GetFrameIntervalTime(), 60);
  EXPECT_EQ(p.GetFnKeysetFlag(), 0);
  EXPECT_EQ(p.GetLightList().size(), 170u);
  Json::Value before = p.GetCurrentEntry();
  std::vector<CustomLightColor> colors = p.GetCustomLightColors(p.GetCustomLightModeGroupIndex(), 170);
  EXPECT_EQ(colors[0], (CustomLightColor{255, 255, 255, 255}));
  EXPECT_EQ(p.GetCurrentEntry(), before);  // nothing to complete
}

TEST(ShippedDefaults, MouseButtonsDpiStagesAndSettings) {
  CMouseProfiledata p;
  p.LoadDeviceEntry(W(kDefaultsDir + "mouse.Json"));
  ASSERT_EQ(p.LastLoadState(), ProfileLoadState::kLoaded);
  // The standard function rows of the mouse, in row order.
  const DWORD rows[] = {0x100100, 0x100200, 0x100400, 0x101000, 0x100800, 0x130100,
                        0x130200, 0x130300, 0xA01B00, 0x169001, 0x147802};
  std::vector<KeyAssignmentEntry> keys = p.GetKeyAssignments();
  ASSERT_EQ(keys.size(), std::size(rows));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].normal.PackCode(), rows[i]) << i;
    EXPECT_EQ(keys[i].defaults.PackCode(), rows[i]) << i;
  }
  std::vector<DpiStage> stages = p.GetDpiStages();
  ASSERT_EQ(stages.size(), 5u);
  for (std::size_t i = 0; i < stages.size(); ++i) {
    EXPECT_EQ(stages[i].active, 1);
    EXPECT_EQ(stages[i].DpiX(), stages[i].DpiY());
    if (i > 0) {
      EXPECT_GT(stages[i].DpiX(), stages[i - 1].DpiX());
    }
  }
  EXPECT_LT(p.GetActiveDpiStage(), 5);
  MouseSystemStages s = p.GetMouseSystemStages();
  EXPECT_GT(s.mouseSpeed, 0);
  EXPECT_GT(s.wheelScrollLines, 0);
  EXPECT_LE(s.pollingOption, 4);
  EXPECT_EQ(p.GetCorrectInfo().size(), 1u);
}

TEST(ShippedDefaults, HeadsetPresetsAndAudioSettings) {
  const EqBandList presets[] = {
      {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},    {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
      {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},  {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},        {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
      {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},   {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
      {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},   {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
      {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},   {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
  };
  CHs6533Profiledata p;
  p.LoadDeviceEntry(W(kDefaultsDir + "HD.Json"));
  ASSERT_EQ(p.LastLoadState(), ProfileLoadState::kLoaded);
  Json::Value before = p.GetCurrentEntry();
  for (int preset = 1; preset <= 12; ++preset) EXPECT_EQ(p.GetEqHzValues(preset), presets[preset - 1]) << preset;
  EXPECT_EQ(p.GetCurrentEntry(), before);
  HeadsetSystemSetStages s = p.GetSystemSetStages();
  EXPECT_GE(s.eqType, 1);
  EXPECT_LE(s.eqType, 12);
  EXPECT_EQ(s.magicEnable, 0);
  EXPECT_EQ(s.micInSelect, 1);
  EXPECT_TRUE(p.GetCustomEqNames().empty());
}

// ---- custom light effects ------------------------------------------------

TEST_F(ProfileFiles, LightEffectIndexIsOnlyReadAndStepsAreFoundInTheUserFolder) {
  const std::string guid = "2020_01_01_00_00_00_001";
  CBasicProfiledata p;
  p.SetDefaultProfilePath(W(kDefaultsDir + "keyboard.Json"));
  std::string index = UserFile("velmo_light.config");
  p.SetLightEffectIndexPath(W(index));
  // Missing, empty or broken: null, and nothing is written in its place.
  for (const char* held : {static_cast<const char*>(nullptr), "", "{\"LightInfo\": ["}) {
    std::filesystem::remove(index);
    if (held) {
      ASSERT_TRUE(qova::WriteFileAtomic(index, held));
    }
    EXPECT_TRUE(p.LoadLightEffectIndex(p.GetLightEffectIndexPath()).isNull()) << (held ? held : "missing");
    EXPECT_TRUE(p.GetLightEffectSteps().empty());
    EXPECT_EQ(std::filesystem::exists(index), held != nullptr);
    if (held) {
      EXPECT_EQ(qova::ReadWholeFile(index).value_or("?"), held) << "left as it was";
    }
  }
  WriteJson(index, ReadJson(kDefaultsDir + "velmo_light.config"));
  Json::Value loaded = p.LoadLightEffectIndex(p.GetLightEffectIndexPath());
  EXPECT_EQ(loaded["LightInfo"][0][0]["Guid"], guid);

  p.SetLightInfo(LightParams{});  // mode 0 selects row 0
  std::vector<LightListStep> shipped = p.GetLightEffectSteps();
  ASSERT_EQ(shipped.size(), 4u);  // from the defaults folder
  EXPECT_EQ(shipped[0].mode, 4);
  EXPECT_EQ(shipped[0].time, 6000);

  // A user copy of the effect wins, whatever the working folder is.
  WriteJson(UserFile(guid + ".light"), Parse(R"({"LEDEffectList": [
      {"LEDREGMode": 2, "LEDDirection": 1, "LEDBrightness": 3, "LEDSpeed": 4, "LEDMultiColor": 1,
       "red": 1, "green": 2, "blue": 3, "Time": -7, "Cyle": 70000}]})"));
  std::vector<LightListStep> user = p.GetLightEffectSteps();
  ASSERT_EQ(user.size(), 1u);
  const LightListStep& s = user[0];
  EXPECT_EQ((std::array<int, 8>{s.mode, s.brightness, s.speed, s.direction, s.colorful, s.red, s.green, s.blue}),
            (std::array<int, 8>{2, 3, 4, 1, 1, 1, 2, 3}));
  EXPECT_EQ(s.time, -7);
  EXPECT_EQ(s.cycle, 70000);
  const BYTE* raw = reinterpret_cast<const BYTE*>(&s);
  EXPECT_EQ(raw[16], 0xF9);  // "Time" at byte 16, little-endian
  EXPECT_EQ(raw[20] | raw[21] << 8 | raw[22] << 16, 70000);

  // An existing index is the user's: never replaced by the default.
  WriteJson(index, Parse(R"({"LightInfo": [[{"LightName": "Mine", "Guid": "none"}]]})"));
  EXPECT_EQ(p.LoadLightEffectIndex(W(index))["LightInfo"][0][0]["LightName"], "Mine");
  EXPECT_TRUE(p.GetLightEffectSteps().empty());  // "none.light" exists nowhere
}

// ---- round trips -----------------------------------------------------------

TEST_F(ProfileFiles, LightInfoRoundTripsItsElevenStoredBytes) {
  struct Case { LightParams in; BYTE colorful_back; };
  auto make = [](BYTE b0, BYTE colorful, BYTE dev, BYTE group, BYTE old) {
    LightParams p;
    p.mode = b0; p.brightness = 4; p.speed = 3; p.direction = 1; p.colorful = colorful;
    p.red = 10; p.green = 200; p.blue = 255;
    p.pageBytes[0] = 9; p.pageBytes[1] = 9; p.pageBytes[2] = 9;  // not stored
    p.deviceMode = dev; p.customGroup = group; p.oldMode = old;
    p.unused[0] = 7;
    return p;
  };
  const Case cases[] = {
      {make(0, 0, 0, 0, 0), 0},
      {make(19, 1, 3, 2, 1), 1},
      {make(255, 5, 255, 255, 255), 1},  // any non-zero flag reads back as 1
  };
  std::string file = UserFile("light.Json");
  for (const Case& c : cases) {
    CBasicProfiledata out;
    out.SetProfilePath(W(file));
    out.SetLightInfo(c.in);
    ASSERT_EQ(out.Save(), ProfileSaveResult::kSaved);
    Json::Value info = ReadJson(file)["Device"][0]["LightInfo"];
    EXPECT_EQ(info.size(), 11u);
    EXPECT_EQ(info["MultiColor"].asInt(), c.in.colorful);  // written as an integer
    EXPECT_EQ(info["ZZCCLedMode"].asInt(), c.in.deviceMode);

    CBasicProfiledata in;
    in.LoadDeviceEntry(W(file));
    LightParams back = in.GetLightInfo();
    LightParams expect = c.in;
    expect.colorful = c.colorful_back;
    expect.pageBytes[0] = expect.pageBytes[1] = expect.pageBytes[2] = 0;
    expect.unused[0] = 0;
    EXPECT_EQ(back, expect);
  }
  // The pages' word form: bytes 0-3, 4-7, 8-11 and 12-13, little-endian.
  CBasicProfiledata words;
  words.SetLightInfo(0x04030201u, 0x08070605u, 0x0C0B0A09u, 0x0E0Du);
  LightParams w = words.GetLightInfo();
  EXPECT_EQ(w.mode, 1);
  EXPECT_EQ(w.blue, 8);
  EXPECT_EQ(w.deviceMode, 0x0C);
  EXPECT_EQ(w.customGroup, 0x0D);
  EXPECT_EQ(w.oldMode, 0x0E);
  EXPECT_EQ(w.ToWords()[0], 0x04030201u);
}

TEST(ProfileRecords, AudioLightInfoReadsColorTypeAsOneAndPacksThreeValues) {
  CBasicProfiledata p;
  EXPECT_EQ(p.GetAudioLightInfo(), AudioLightRecord{});  // missing: all zero
  p.SetCurrentEntry(Parse(R"({"AudioLightInfo": {"AudioMode": 6, "BkColorR": 1, "BkColorG": 2, "BkColorB": 3,
      "FgColorR": 4, "FgColorG": 5, "FgColorB": 6, "7ColorFlags": 9, "ColorTypeFlags": 0}})"));
  AudioLightRecord r = p.GetAudioLightInfo();
  EXPECT_EQ(r.ToBytes(), (std::array<BYTE, 9>{6, 1, 2, 3, 4, 5, 6, 1, 1}));
  EXPECT_EQ(r.ToValues(), (std::array<DWORD, 3>{0x03020106u, 0x01060504u, 1u}));

  p.SetAudioLightInfo(0x0A0B0C02u, 0x00332211u, 0u);
  const Json::Value& info = p.GetCurrentEntry()["AudioLightInfo"];
  EXPECT_EQ(info["AudioMode"], 2);
  EXPECT_EQ(info["BkColorB"], 0x0A);
  EXPECT_EQ(info["FgColorG"], 0x22);
  EXPECT_EQ(info["ColorTypeFlags"], 0);   // written as given,
  EXPECT_EQ(p.GetAudioLightInfo().colorType, 1);  // read as set
}

TEST_F(ProfileFiles, KeyListRoundTripsWithRowIndexesAndLeavesDefaultsAlone) {
  std::string file = UserFile("keys.Json");
  Json::Value entry(Json::objectValue);
  for (int i = 0; i < 300; ++i) entry["KeyList"][i]["DefaultAssignment"] = 0x200000 + i % 200;
  WriteJson(file, Doc(entry));

  CKeyboardProfiledata p;
  p.SetProfilePath(W(file));
  p.LoadDeviceEntry(W(file));
  std::vector<KeyAssignmentEntry> keys = p.GetKeyAssignments();
  ASSERT_EQ(keys.size(), 300u);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    keys[i].normal = KeyFunctionRecord::Make(0x30, static_cast<BYTE>(i), 0x01);
    keys[i].fnLayer = KeyFunctionRecord::Make(0x70, 3, static_cast<BYTE>(i >> 1));
    keys[i].defaults = KeyFunctionRecord::Make(0x10, 1, 0);  // never written
  }
  p.SetKeyAssignments(keys);
  ASSERT_EQ(p.Save(), ProfileSaveResult::kSaved);

  Json::Value list = ReadJson(file)["Device"][0]["KeyList"];
  EXPECT_EQ(list[5]["Assignment"], 0x300501);
  EXPECT_EQ(list[5]["FnAssignment"], 0x700302);
  EXPECT_EQ(list[5]["DefaultAssignment"], 0x200005);

  CKeyboardProfiledata back;
  back.LoadDeviceEntry(W(file));
  std::vector<KeyAssignmentEntry> read = back.GetKeyAssignments();
  ASSERT_EQ(read.size(), 300u);
  for (std::size_t i : {0u, 255u, 256u, 299u}) {
    auto bytes = read[i].ToBytes();
    EXPECT_EQ(bytes[0], i & 255) << i;  // row index, low byte first
    EXPECT_EQ(bytes[1], i >> 8) << i;
    EXPECT_EQ(bytes[5], 0);
    EXPECT_EQ(bytes[8], 0x30);
    EXPECT_EQ(bytes[9], static_cast<BYTE>(i));
    EXPECT_EQ(bytes[12], i & 255);
    EXPECT_EQ(read[i].defaults.PackCode(), 0x200000u + i % 200) << i;
  }
}

TEST(ProfileRecords, KeyboardSystemStagesPackTwoMembersPerValue) {
  struct Case { const char* json; std::array<DWORD, 4> values; };
  const Case cases[] = {
      {R"({"SystemStages": {"Repeat": 30, "RepeatDelay": 500}})", {30u + 500u * 65536u, 0, 0, 0}},
      {R"({"SystemStages": {"Repeat": 70000}})", {4464, 0, 0, 0}},
      {R"({"SystemStages": {"Key6Flag": 1, "PollingRate": 3, "WFlag": 1, "WinFlag": 2, "KeyShake": 4,
           "QuickStart": 1}})", {0, 1u | 3u << 16, 1u | 2u << 16, 4u | 1u << 16}},
      {R"({"LightInfo": {}})", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CKeyboardProfiledata p;
    p.SetCurrentEntry(Parse(c.json));
    EXPECT_EQ(p.GetKeyboardSystemStages().ToValues(), c.values) << c.json;
  }
  CKeyboardProfiledata p;
  p.SetCurrentEntry(Parse(R"({"SystemStages": {"Other": "kept"}})"));
  p.SetKeyboardSystemStages(0xFFFF0001u, 0x00020003u, 0x00040005u, 0x00060007u);
  const Json::Value& s = p.GetCurrentEntry()["SystemStages"];
  EXPECT_EQ(s["Repeat"].asInt(), 1);
  EXPECT_EQ(s["RepeatDelay"].asInt(), 65535);
  EXPECT_TRUE(s["RepeatDelay"].isUInt());
  EXPECT_EQ(s["Key6Flag"].asInt(), 3);
  EXPECT_EQ(s["PollingRate"].asInt(), 2);
  EXPECT_EQ(s["QuickStart"].asInt(), 6);
  EXPECT_EQ(s["Other"], "kept");
  KeyboardSystemStages st = p.GetKeyboardSystemStages();
  EXPECT_EQ(st.repeatDelay, 65535);
  EXPECT_EQ(st.keyShake, 7);
}

TEST(ProfileRecords, KeyboardFrameIntervalFnFlagAndCustomGroup) {
  CKeyboardProfiledata p;
  p.SetCurrentEntry(Parse("{}"));
  EXPECT_EQ(p.GetFrameIntervalTime(), 0);
  EXPECT_EQ(p.GetFnKeysetFlag(), 0);
  EXPECT_EQ(p.GetCustomLightModeGroupIndex(), 0);
  p.SetFrameIntervalTime(250);
  p.SetFnKeysetFlag(2);
  EXPECT_EQ(p.GetCurrentEntry()["FnKeysetFlag"], true);
  EXPECT_EQ(p.GetFnKeysetFlag(), 1);
  p.SetFnKeysetFlag(0x100);  // low byte zero
  EXPECT_EQ(p.GetFnKeysetFlag(), 0);
  EXPECT_EQ(p.GetFrameIntervalTime(), 250);
  p.SetCustomLightModeGroupIndex(3);
  EXPECT_EQ(p.GetCustomLightModeGroupIndex(), 3);
}

TEST(ProfileRecords, CustomLightColorsAreCompletedOnReadAndRoundTrip) {
  CKeyboardProfiledata p;
  p.SetCurrentEntry(Parse("{}"));
  std::vector<CustomLightColor> colors = p.GetCustomLightColors(1, 126);
  ASSERT_EQ(colors.size(), 126u);
  EXPECT_EQ(colors[125], CustomLightColor{});
  const Json::Value& info = p.GetCurrentEntry()["CustomLightMode"]["LightColorInfo"];
  ASSERT_EQ(info.size(), 2u);
  EXPECT_TRUE(info[0].isNull());
  ASSERT_EQ(info[1].size(), 126u);
  EXPECT_EQ(info[1][7], Parse(R"({"Red": 0, "Green": 0, "Blue": 0, "Alpha": 0})"));

  std::vector<CustomLightColor> set = {{1, 2, 3, 4}, {250, 251, 252, 253}};
  p.SetCustomLightColors(set, 1);
  std::vector<CustomLightColor> back = p.GetCustomLightColors(1, 3);
  EXPECT_EQ(back[0], set[0]);
  EXPECT_EQ(back[1], set[1]);
  EXPECT_EQ(back[2], CustomLightColor{});
  EXPECT_EQ(p.GetCurrentEntry()["CustomLightMode"]["LightColorInfo"][1].size(), 126u);  // the rest stays
}

TEST(ProfileRecords, MouseSystemStagesAndReportRate) {
  struct Case { const char* json; std::array<DWORD, 3> values; };
  const Case cases[] = {
      {R"({"SystemStages": {"DoubleClickTime": 500, "MouseSpeed": 10, "PointerPrecision": 1, "ScorllPage": 1,
           "WheelScorlllinse": 3}, "ReportStages": {"StageActive": 4}})",
       {500u | 10u << 16, 1u | 1u << 16, 3u | 4u << 16}},
      {R"({"SystemStages": {"WheelScorlllinse": 3}})", {0, 0, 3}},  // no report stage: high half 0
      {R"({"ReportStages": {"StageActive": 4}})", {0, 0, 0}},       // no system stages: all 0
  };
  for (const Case& c : cases) {
    CMouseProfiledata p;
    p.SetCurrentEntry(Parse(c.json));
    EXPECT_EQ(p.GetMouseSystemStages().ToValues(), c.values) << c.json;
  }
  CMouseProfiledata p;
  p.SetMouseSystemStages(0x000A01F4u, 0x00010001u, 0x00020005u);
  const Json::Value& e = p.GetCurrentEntry();
  EXPECT_EQ(e["SystemStages"]["DoubleClickTime"].asInt(), 500);
  EXPECT_EQ(e["SystemStages"]["MouseSpeed"].asInt(), 10);
  EXPECT_EQ(e["SystemStages"]["ScorllPage"].asInt(), 1);
  EXPECT_EQ(e["SystemStages"]["WheelScorlllinse"].asInt(), 5);
  EXPECT_EQ(e["ReportStages"]["StageActive"].asInt(), 2);
  MouseSystemStages s = p.GetMouseSystemStages();
  EXPECT_EQ(s.pollingOption, 2);
  EXPECT_EQ(s.Value(0), 0x000A01F4u);
}

TEST_F(ProfileFiles, DpiStagesRoundTripInTheirBlockLayout) {
  std::vector<DpiStage> stages;
  for (BYTE i = 0; i < 5; ++i) {
    DpiStage s;
    s.active = i != 3;
    s.xy = i == 4;
    s.SetDpiX(static_cast<WORD>(300 + 1000 * i));
    s.SetDpiY(static_cast<WORD>(s.DpiX() + (i == 4 ? 17 : 0)));
    s.colorR = static_cast<BYTE>(50 * i);
    s.colorG = 7;
    s.colorB = static_cast<BYTE>(255 - i);
    stages.push_back(s);
  }
  std::string file = UserFile("dpi.Json");
  CMouseProfiledata p;
  p.SetProfilePath(W(file));
  p.SetDpiStages(stages);
  p.SetActiveDpiStage(2);
  ASSERT_EQ(p.Save(), ProfileSaveResult::kSaved);
  Json::Value dpi = ReadJson(file)["Device"][0]["DPIStages"];
  EXPECT_EQ(dpi["StageActive"], 2);
  EXPECT_EQ(dpi["StageDPIs"][4]["StageDPIY"], 4317);
  EXPECT_EQ(dpi["StageDPIs"][3]["StageActive"], 0);

  CMouseProfiledata back;
  back.LoadDeviceEntry(W(file));
  EXPECT_EQ(back.GetDpiStages(), stages);
  EXPECT_EQ(back.GetCachedDpiStage(), 2);
  EXPECT_EQ(stages[1].ToBytes(), (std::array<BYTE, 9>{1, 0, 0x14, 0x05, 0x14, 0x05, 50, 7, 254}));
  EXPECT_EQ(DpiStage::FromBytes(stages[4].ToBytes().data()), stages[4]);
}

TEST_F(ProfileFiles, DpiStagesAreExactlyThoseOfTheLoadedProfile) {
  auto profile = [&](int count, int active) {
    Json::Value entry(Json::objectValue);
    entry["DPIStages"]["StageActive"] = active;
    for (int i = 0; i < count; ++i) entry["DPIStages"]["StageDPIs"][i]["StageDPIX"] = 100 * (i + 1);
    return entry;
  };
  std::string seven = UserFile("seven.Json"), five = UserFile("five.Json"), none = UserFile("none.Json");
  WriteJson(seven, Doc(profile(7, 6)));
  WriteJson(five, Doc(profile(5, 4)));
  WriteJson(none, Doc(Parse(R"({"LightInfo": {}})")));

  CMouseProfiledata p;
  p.LoadDeviceEntry(W(seven));
  EXPECT_EQ(p.GetDpiStages().size(), 7u);
  EXPECT_EQ(p.GetActiveDpiStage(), 6);
  p.LoadDeviceEntry(W(five));
  std::vector<DpiStage> stages = p.GetDpiStages();
  ASSERT_EQ(stages.size(), 5u);  // nothing left over from the seven
  EXPECT_EQ(stages[4].DpiX(), 500);
  EXPECT_EQ(p.GetActiveDpiStage(), 4);
  p.LoadDeviceEntry(W(none));
  EXPECT_TRUE(p.GetDpiStages().empty());
  EXPECT_EQ(p.GetActiveDpiStage(), 0);
}

TEST(ProfileRecords, CorrectInfoReadsLowBytesAndNames) {
  CMouseProfiledata p;
  p.SetCurrentEntry(Parse(R"({"CorrectInfo": [
      {"CorrectPixThresh": 258, "CorrectMinSq": 3, "CorrectSelect": 1, "CorrectName": "Präzision 直线"},
      {"CorrectName": 5}]})"));
  std::vector<CorrectInfoEntry> info = p.GetCorrectInfo();
  ASSERT_EQ(info.size(), 2u);
  EXPECT_EQ(info[0].pixThresh, 2);
  EXPECT_EQ(info[0].minSq, 3);
  EXPECT_EQ(info[0].select, 1);
  EXPECT_EQ(info[0].name, W("Präzision 直线"));
  EXPECT_TRUE(info[1].name.IsEmpty());
  p.SetCurrentEntry(Parse("{}"));
  EXPECT_TRUE(p.GetCorrectInfo().empty());
}

TEST(ProfileRecords, HeadsetSystemSetStagesRoundTrip) {
  CHs6533Profiledata p;
  EXPECT_EQ(p.GetSystemSetStages(), HeadsetSystemSetStages{});
  HeadsetSystemSetStages s{1, 3, 13, 2, 1, 75, 0, -4};
  p.SetSystemSetStages(s);
  const Json::Value& e = p.GetCurrentEntry()["SystemSetStages"];
  EXPECT_EQ(e["CustomEqSeletIndex"], 2);
  EXPECT_EQ(e["MicMoniterValue"], -4);
  EXPECT_EQ(e.size(), 8u);
  EXPECT_EQ(p.GetSystemSetStages(), s);
}

TEST(ProfileRecords, EqualiserPresetSlots) {
  struct Case { int preset; int slot; };
  const Case cases[] = {{0, 1}, {1, 1}, {7, 7}, {12, 12}, {13, 0}, {14, 1}, {-3, 1}, {1000, 1}};
  for (const Case& c : cases) EXPECT_EQ(CHs6533Profiledata::EqPresetSlot(c.preset), c.slot) << c.preset;

  CHs6533Profiledata p;
  p.SetCurrentEntry(Parse("{}"));
  EXPECT_EQ(p.GetEqHzValues(3), EqBandList(10, 0));
  const Json::Value& table = p.GetCurrentEntry()["EQHzValueInfo"];
  ASSERT_EQ(table.size(), 4u);
  EXPECT_TRUE(table[0].isNull() && table[1].isNull() && table[2].isNull());
  ASSERT_EQ(table[3].size(), 10u);
  EXPECT_EQ(table[3][9], Parse(R"({"value": 0})"));

  EqBandList bands = {1, -2, 3, -4, 5, -6, 7, -8, 9, -10};
  p.SetEqHzValues(0, bands);  // preset 1
  EXPECT_EQ(p.GetEqHzValues(14), bands);
  Json::Value before = p.GetCurrentEntry();
  p.SetEqHzValues(13, bands);
  EXPECT_TRUE(p.GetEqHzValues(13).empty());
  EXPECT_EQ(p.GetCurrentEntry(), before);
}

TEST_F(ProfileFiles, CustomEqualisersAndNonAsciiNamesSurviveTheFile) {
  std::string file = UserFile("hd.Json");
  CHs6533Profiledata p;
  p.SetProfilePath(W(file));
  EXPECT_EQ(p.GetCustomEqHzValues(4), EqBandList(10, 0));  // beyond the array: zeros, nulls before
  EXPECT_EQ(p.GetCurrentEntry()["CustomEQHzValueInfo"].size(), 5u);
  EqBandList bands = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  p.SetCustomEqHzValues(1, bands);
  const std::vector<CDuiString> names = {W("Bässe"), W("低音 🎧"), W("")};
  p.SetCustomEqNames(names);
  ASSERT_EQ(p.Save(), ProfileSaveResult::kSaved);

  CHs6533Profiledata back;
  back.LoadDeviceEntry(W(file));
  EXPECT_EQ(back.GetCustomEqNames(), names);
  EXPECT_EQ(back.GetCustomEqHzValues(1), bands);
  back.SetCustomEqNames({});
  EXPECT_TRUE(back.GetCurrentEntry()["CustomEQNameInfo"].isNull());
  EXPECT_TRUE(back.GetCustomEqNames().empty());
}

TEST_F(ProfileFiles, SettersStayInMemoryUntilSave) {
  std::string file = UserFile("p.Json");
  WriteJson(file, Doc(Parse(R"({"LightInfo": {"Light": 1}})")));
  const std::string before = ScratchDir::Read(file);
  CKeyboardProfiledata p;
  p.SetProfilePath(W(file));
  p.LoadDeviceEntry(W(file));
  LightParams light = p.GetLightInfo();
  light.brightness = 4;
  p.SetLightInfo(light);
  p.SetFrameIntervalTime(90);
  p.LoadDeviceEntry(W(file));  // switch profiles without saving
  EXPECT_EQ(ScratchDir::Read(file), before);
  EXPECT_EQ(p.GetLightInfo().brightness, 1);
}

TEST_F(ProfileFiles, SecondEntryEditsAnotherProfileWithoutTouchingTheCurrent) {
  std::string current = UserFile("a.Json"), other = UserFile("b.Json");
  WriteJson(current, Doc(Parse(R"({"KeyList": [{"Assignment": 1}]})")));
  WriteJson(other, Parse(R"({"profilename": "B", "Device": [{"KeyList": [{"Assignment": 7340800,
      "FnAssignment": 0, "DefaultAssignment": 1048832}], "LightInfo": {"Light": 2}}]})"));
  CMouseProfiledata p;
  p.SetProfilePath(W(current));
  p.LoadDeviceEntry(W(current));
  p.LoadDefaultEntry(W(other));
  std::vector<KeyAssignmentEntry> keys = p.GetDefaultKeyAssignments();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].normal.type, 0x70);
  keys[0].normal = keys[0].defaults;  // the macro is gone: back to the default
  p.SetDefaultKeyAssignments(keys);
  ASSERT_EQ(p.SaveDefault(W(other)), ProfileSaveResult::kSaved);

  Json::Value root = ReadJson(other);
  EXPECT_EQ(root["profilename"], "B");
  EXPECT_EQ(root["Device"][0]["KeyList"][0]["Assignment"], 1048832);
  EXPECT_EQ(root["Device"][0]["LightInfo"]["Light"], 2);
  EXPECT_EQ(p.GetKeyAssignments()[0].normal.PackCode(), 1u);  // current entry untouched
}

TEST_F(ProfileFiles, SaveReplacesOnlyThisDevicesElement) {
  std::string file = UserFile("p.Json");
  WriteJson(file, Parse(R"({"profilename": "X", "Device": [{"a": 1}, {"b": 2}, {"c": 3}]})"));
  CBasicProfiledata p;
  p.SetDeviceIndex(1);
  p.SetProfilePath(W(file));
  p.SetCurrentEntry(Parse(R"({"new": true})"));
  ASSERT_EQ(p.Save(), ProfileSaveResult::kSaved);
  EXPECT_EQ(ReadJson(file), Parse(R"({"profilename": "X", "Device": [{"a": 1}, {"new": true}, {"c": 3}]})"));

  std::string fresh = UserFile("fresh.Json");
  p.SetDeviceIndex(2);
  ASSERT_EQ(p.SaveEntry(Parse(R"({"z": 0})"), W(fresh)), ProfileSaveResult::kSaved);
  EXPECT_EQ(ReadJson(fresh), Parse(R"({"Device": [null, null, {"z": 0}]})"));
}

TEST(ProfileRecords, ReadLightListMarksObjectsInUse) {
  Json::Value list = Parse(R"([null,
      {"LEDREGMode": 1, "LEDBrightness": 4, "LEDSpeed": 2, "LEDDirection": 3, "LEDMultiColor": true,
       "red": 10, "green": 20, "blue": 30},
      "text", {}])");
  LightListEntry entries[6];
  for (LightListEntry& e : entries) e.mode = 99;  // every slot is overwritten
  ReadLightList(list, entries, 6);
  EXPECT_EQ(entries[0].inUse, 0);
  EXPECT_EQ(entries[0].mode, 0);
  EXPECT_EQ(entries[1].inUse, 1);
  const BYTE* b = reinterpret_cast<const BYTE*>(&entries[1]);
  EXPECT_EQ((std::array<BYTE, 14>{b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13]}),
            (std::array<BYTE, 14>{1, 4, 2, 1, 1, 10, 20, 30, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(entries[2].inUse, 0);  // wrong type: not in use
  EXPECT_EQ(entries[3].inUse, 1);  // an empty object is in use with zeros
  EXPECT_EQ(entries[5].inUse, 0);  // past the array

  CBasicProfiledata p;
  p.SetCurrentEntry(Parse(R"({"LightList": [null, {"LEDREGMode": 1}]})"));
  std::vector<LightListEntry> got = p.GetLightList();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].inUse, 0);
  EXPECT_EQ(got[1].inUse, 1);
  EXPECT_EQ(got[1].mode, 1);
}

TEST(ProfileRecords, ReadMacroEventBuildsTheDeviceRecord) {
  struct Case { const char* json; MacroEventRecord record; };
  const Case cases[] = {
      {R"({"Action": "down", "Button": 1, "Type": 1, "Delay": "50"})", {50, 0, 0x81, 1}},
      {R"({"Action": "up", "Button": 1, "Type": 1, "Delay": "70000"})", {0xFF, 0xFF, 0x01, 1}},  // clamped
      {R"({"Action": "down", "Button": 4, "Type": 5, "Delay": 120})", {120, 0, 0x85, 4}},
      {R"({"Action": "Down", "Button": 260, "Type": 260, "Delay": "12ms"})", {12, 0, 0x04, 4}},
      {R"({"Action": "down", "Delay": "-5"})", {0xFF, 0xFF, 0x80, 0}},
      {R"({"Action": "up", "Button": 2, "Type": 1, "Delay": "99999999999999999999"})", {0xFF, 0xFF, 0x01, 2}},  // saturates
      {R"({"Action": 1, "Button": "2", "Type": [3], "Delay": "x"})", {0, 0, 0, 0}},
      {R"([1, 2])", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    MacroEventRecord r;
    EXPECT_TRUE(ReadMacroEvent(Parse(c.json), r)) << c.json;
    EXPECT_EQ(r, c.record) << c.json;
    BYTE raw[4] = {9, 9, 9, 9};
    ReadMacroEvent(Parse(c.json), raw);
    EXPECT_EQ(raw[2], c.record.type) << c.json;
    EXPECT_EQ(ReadMacroEvent(Parse(c.json)), c.record) << c.json;
  }
}

TEST_F(ProfileFiles, NonAsciiFoldersAndFileNamesWork) {
  std::filesystem::create_directories(dir_ / "Prüfung 配置");
  std::string def = dir_ / "Prüfung 配置/mouse.Json";
  WriteJson(def, Doc(Parse(R"({"LightInfo": {"Light": 3}})")));
  std::string file = dir_ / "Prüfung 配置/Profil ñ.Json";
  CMouseProfiledata p;
  p.SetDefaultProfilePath(W(def));
  p.SetProfilePath(W(file));
  p.LoadDeviceEntry(p.GetProfilePath());
  EXPECT_EQ(p.LastLoadState(), ProfileLoadState::kCreated);
  EXPECT_EQ(p.GetLightInfo().brightness, 3);
  EXPECT_EQ(p.Save(), ProfileSaveResult::kSaved);
  EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
