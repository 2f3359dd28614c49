#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/StringHelpers.h"
#include "panels/KeyNumberText.h"
#include "panels/ShootFiles.h"
#include "support/ScratchDir.h"

using qova::test::ScratchDir;

namespace {

const std::string kDefaults = std::string(QOVA_SOURCE_DIR) + "/resources/DefaultData";

Json::Value Parse(const std::string& text) {
  Json::Value v;
  Json::Reader r;
  EXPECT_TRUE(r.parse(text, v)) << text;
  return v;
}

std::string Events(int n) {
  std::string s = "{\"Events\":[";
  for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + R"({"Action":"up","Button":3,"Delay":0,"Type":5})";
  return s + "]}";
}

struct Store {
  ScratchDir dir;
  ShootFileStore store;
  Store() {
    std::filesystem::create_directories(dir / "user");
    std::filesystem::create_directories(dir / "defaults");
    store.SetUserDataDir(CDuiString::FromUtf8(dir / "user") + L"\\");  // as the pages hand it over
    store.SetDefaultDataDir(CDuiString::FromUtf8(dir / "defaults"));
  }
  std::string User(int gun) const { return dir / ("user/ShootData_" + std::to_string(gun) + ".Shoot"); }
  std::string Default(int gun) const { return dir / ("defaults/ShootData_" + std::to_string(gun) + ".Shoot"); }
  void WriteUser(int gun, const std::string& bytes) const { dir.Write("user/ShootData_" + std::to_string(gun) + ".Shoot", bytes); }
  void WriteDefault(int gun, const std::string& bytes) const {
    dir.Write("defaults/ShootData_" + std::to_string(gun) + ".Shoot", bytes);
  }
};

}  // namespace

TEST(ShootFiles, NamesAndFolders) {
  EXPECT_EQ(ShootFileName(0), L"ShootData_0.Shoot");
  EXPECT_EQ(ShootFileName(3), L"ShootData_3.Shoot");
  ShootFileStore s;
  s.SetUserDataDir(L"C:\\Users\\x\\mouse\\");
  EXPECT_EQ(s.UserFilePath(2), L"C:/Users/x/mouse/ShootData_2.Shoot");
  s.SetDefaultDataDir(L"/opt/app/DefaultData");
  EXPECT_EQ(s.DefaultFilePath(1), L"/opt/app/DefaultData/ShootData_1.Shoot");
}

TEST(ShootFiles, BulletsRoundTrip) {
  Store f;
  const ShootBullet cases[] = {
      {false, 0, false, 0, 0},
      {true, 12, false, 7, 90},
      {false, 3, true, 255, 65535},
      {true, 1000, true, 70000, 1},  // no range check on what the editor holds
  };
  for (int gun = 0; gun < kShootGunCount; ++gun)
    for (int i = 0; i < 4; ++i) {
      const int bullet = (gun * 7 + i * 9) % kShootBulletCount;
      ASSERT_TRUE(f.store.WriteBullet(gun, bullet, cases[i]));
      EXPECT_EQ(f.store.ReadBullet(gun, bullet), cases[i]) << gun << "/" << bullet;
    }
  // Out of range is refused and reads as zero.
  EXPECT_FALSE(f.store.WriteBullet(4, 0, cases[1]));
  EXPECT_FALSE(f.store.WriteBullet(0, 30, cases[1]));
  EXPECT_EQ(f.store.ReadBullet(0, -1), ShootBullet{});
  EXPECT_EQ(f.store.ReadBullet(-1, 0), ShootBullet{});
}

TEST(ShootFiles, SavingIntoAMissingFileCreatesTheEvents) {
  Store f;
  ASSERT_TRUE(f.store.WriteBullet(1, 2, ShootBullet{true, 4, false, 6, 80}));
  const std::string text = ScratchDir::Read(f.User(1));
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  const Json::Value doc = Parse(text);
  const Json::Value& ev = doc["Events"];
  ASSERT_EQ(ev.size(), 18u);
  for (Json::ArrayIndex i = 0; i < 12; ++i) EXPECT_TRUE(ev[i].isNull()) << i;
  struct Want {
    const char* action;
    int button, delay, type;
  };
  const Want want[6] = {{"down", 1, 10, 1}, {"up", 1, 0, 1}, {"down", 4, 5, 4},
                        {"up", 6, 80, 5},   {"down", 0, 0, 4}, {"up", 0, 0, 5}};
  for (int i = 0; i < 6; ++i) {
    const Json::Value& e = ev[12 + i];
    EXPECT_EQ(e["Action"].asString(), want[i].action) << i;
    EXPECT_EQ(e["Button"].asInt(), want[i].button) << i;
    EXPECT_TRUE(e["Delay"].isInt()) << "Delay is an integer in these files";
    EXPECT_EQ(e["Delay"].asInt(), want[i].delay) << i;
    EXPECT_EQ(e["Type"].asInt(), want[i].type) << i;
  }
}

TEST(ShootFiles, SavingKeepsOtherMembersAndEvents) {
  Store f;
  f.WriteUser(0, R"({"Name":"mine","Events":[{"Action":"up","Button":9,"Delay":"7","Type":5,"Note":"x"},
                    null,{"Action":"DOWN","Button":2,"Delay":5,"Type":4},{"Action":"up","Button":3,"Delay":"66","Type":5},
                    {},{},{"keep":true}]})");
  // Read as stored: case-insensitive "down", a text delay.
  EXPECT_EQ(f.store.ReadBullet(0, 0), (ShootBullet{true, 2, false, 3, 66}));
  ASSERT_TRUE(f.store.WriteBullet(0, 0, ShootBullet{false, 1, true, 2, 3}));
  const Json::Value doc = Parse(ScratchDir::Read(f.User(0)));
  EXPECT_EQ(doc["Name"].asString(), "mine");
  EXPECT_EQ(doc["Events"][0]["Note"].asString(), "x");  // member by member
  EXPECT_EQ(doc["Events"][0]["Button"].asInt(), 1);
  EXPECT_TRUE(doc["Events"][6]["keep"].asBool());
  EXPECT_EQ(doc["Events"].size(), 7u);
}

TEST(ShootFiles, OddValuesReadAsZero) {
  Store f;
  const struct {
    const char* what;
    const char* text;
    ShootBullet want;
  } cases[] = {
      {"not JSON", "{{{", {}},
      {"array root", "[1,2,3]", {}},
      {"events not an array", R"({"Events":5})", {}},
      {"short", R"({"Events":[{},{}]})", {}},
      {"text members", R"({"Events":[{},{},{"Action":5,"Button":"12abc"},{"Action":"down","Button":true,"Delay":"x"}]})",
       {false, 12, true, 0, 0}},
      {"real numbers", R"({"Events":[{},{},{"Action":"up","Button":2.9},{"Action":"up","Button":1e12,"Delay":-3}]})",
       {false, 2, false, 2147483647, -3}},
  };
  for (const auto& c : cases) {
    f.WriteUser(0, c.text);
    EXPECT_EQ(f.store.ReadBullet(0, 0), c.want) << c.what;
  }
}

TEST(ShootFiles, SavingOverAForeignDocumentKeepsItAside) {
  Store f;
  f.WriteUser(2, "[1,2,3]");
  ASSERT_TRUE(f.store.WriteBullet(2, 0, ShootBullet{false, 1, false, 1, 1}));
  EXPECT_TRUE(ShootFileStore::IsShootDocument(Parse(ScratchDir::Read(f.User(2)))));
  int copies = 0;
  for (const auto& e : std::filesystem::directory_iterator(f.dir / "user"))
    if (e.path().filename().string().rfind("ShootData_2.Shoot.corrupt-", 0) == 0) {
      ++copies;
      EXPECT_EQ(ScratchDir::Read(e.path().string()), "[1,2,3]");
    }
  EXPECT_EQ(copies, 1);
}

TEST(ShootFiles, StartUpRestoresMissingAndEmptyAndKeepsCorruptAside) {
  Store f;
  for (int g = 0; g < kShootGunCount; ++g) f.WriteDefault(g, "{\"Events\":[]," + std::string("\"g\":") + std::to_string(g) + "}\n");
  // gun 0 missing, 1 empty, 2 corrupt, 3 valid with fewer than 180 events
  f.WriteUser(1, "");
  f.WriteUser(2, "{\"Events\": [ torn");
  f.WriteUser(3, Events(6));
  f.store.PrepareUserFiles();
  EXPECT_EQ(ScratchDir::Read(f.User(0)), "{\"Events\":[],\"g\":0}\r\n");
  EXPECT_EQ(ScratchDir::Read(f.User(1)), "{\"Events\":[],\"g\":1}\r\n");
  EXPECT_EQ(ScratchDir::Read(f.User(2)), "{\"Events\":[],\"g\":2}\r\n");
  EXPECT_EQ(ScratchDir::Read(f.User(3)), Events(6));
  ASSERT_EQ(f.store.PreservedFiles().size(), 1u);
  EXPECT_EQ(ScratchDir::Read(f.store.PreservedFiles()[0].ToUtf8()), "{\"Events\": [ torn");
}

TEST(ShootFiles, DamagedUserFilesAreKeptWholeAtStartUp) {
  const std::string after_zero = Events(6) + std::string("\0", 1) + "what the editor wrote after";
  const std::string torn = std::string("{\"Events\": [") + std::string(3, '\0') + "tail";
  const std::string deep = "{\"Events\":" + std::string(6000, '[');
  Store f;
  for (int g = 0; g < kShootGunCount; ++g) f.WriteDefault(g, "{\"Events\":[]}\n");
  f.WriteUser(0, after_zero);
  f.WriteUser(1, torn);
  f.WriteUser(2, deep);
  f.store.PrepareUserFiles();
  ASSERT_EQ(f.store.PreservedFiles().size(), 2u);  // gun 0 parses: it stays, with a copy of every byte
  EXPECT_TRUE(ScratchDir::Read(f.store.PreservedFiles()[0].ToUtf8()) == torn);
  EXPECT_TRUE(ScratchDir::Read(f.store.PreservedFiles()[1].ToUtf8()) == deep);
  CDuiString copy0 = CorruptCopyOf(CDuiString::FromUtf8(f.User(0)));
  ASSERT_FALSE(copy0.IsEmpty());
  EXPECT_TRUE(ScratchDir::Read(copy0.ToUtf8()) == after_zero);
  // A bullet saved into it rewrites the file; every old byte is in the copy.
  ASSERT_TRUE(f.store.WriteBullet(0, 0, ShootBullet{true, 2, true, 3, 4}));
  EXPECT_TRUE(ScratchDir::Read(copy0.ToUtf8()) == after_zero);
}

TEST(ShootFiles, RestoreWithoutADefaultKeepsTheUserFile) {
  Store f;
  f.WriteUser(1, Events(6));
  EXPECT_EQ(f.store.RestoreDefault(1), ShootFileResult::kSourceUnreadable);
  EXPECT_EQ(ScratchDir::Read(f.User(1)), Events(6));
  f.store.PrepareUserFiles();  // no defaults at all: missing files stay missing
  EXPECT_FALSE(std::filesystem::exists(f.User(0)));
  f.WriteDefault(1, "{\"Events\":[]}\n\r\n");
  EXPECT_EQ(f.store.RestoreDefault(1), ShootFileResult::kOk);
  EXPECT_EQ(ScratchDir::Read(f.User(1)), "{\"Events\":[]}\r\n\r\n");  // text-mode line ends
  EXPECT_EQ(f.store.RestoreDefault(4), ShootFileResult::kBadGun);
}

TEST(ShootFiles, ImportRefusesWhatIsNoShootingFile) {
  Store f;
  const std::string original = Events(6);
  const struct {
    const char* what;
    std::string bytes;
    ShootFileResult result;
  } cases[] = {
      {"not JSON", "hello", ShootFileResult::kNotAShootFile},
      {"a profile", R"({"profilename":"x","profileUUID":"y"})", ShootFileResult::kNotAShootFile},
      {"events not an array", R"({"Events":{}})", ShootFileResult::kNotAShootFile},
      {"too many events", Events(181), ShootFileResult::kNotAShootFile},
      {"an event of another shape", R"({"Events":[{"Action":"up","Button":"3","Delay":0,"Type":5}]})",
       ShootFileResult::kNotAShootFile},
      {"a number among the events", R"({"Events":[1]})", ShootFileResult::kNotAShootFile},
      {"a zero byte", std::string("{\"Events\":[]}\0x", 15), ShootFileResult::kNotAShootFile},
      {"nested past the limit", "{\"Events\":" + std::string(6000, '['), ShootFileResult::kNotAShootFile},
      {"too large", "{\"Events\":[]," + std::string(kShootFileMaxBytes, ' ') + "}", ShootFileResult::kNotAShootFile},
  };
  for (const auto& c : cases) {
    f.WriteUser(0, original);
    const std::string path = f.dir.Write("import.shoot", c.bytes);
    EXPECT_EQ(f.store.Import(0, CDuiString::FromUtf8(path)), c.result) << c.what;
    EXPECT_EQ(ScratchDir::Read(f.User(0)), original) << c.what;
  }
  EXPECT_EQ(f.store.Import(0, L""), ShootFileResult::kNoPath);
  EXPECT_EQ(f.store.Import(0, CDuiString::FromUtf8(f.dir / "absent.shoot")), ShootFileResult::kSourceUnreadable);
  EXPECT_EQ(ScratchDir::Read(f.User(0)), original);
}

TEST(ShootFiles, ImportAndExportCopyWholeFiles) {
  Store f;
  const std::string good = "{\"Events\":[null,{\"Action\":\"down\",\"Button\":1,\"Delay\":\"10\",\"Type\":1}],\"x\":1}\n";
  const std::string path = f.dir.Write("in.shoot", good);
  EXPECT_EQ(f.store.Import(3, CDuiString::FromUtf8(path)), ShootFileResult::kOk);
  std::string crlf = good;
  crlf.insert(crlf.size() - 1, "\r");
  EXPECT_EQ(ScratchDir::Read(f.User(3)), crlf);

  const std::string out = f.dir / "out.shoot";
  EXPECT_EQ(f.store.Export(3, CDuiString::FromUtf8(out)), ShootFileResult::kOk);
  EXPECT_EQ(ScratchDir::Read(out), crlf);
  // A gun without a file leaves the destination as it was.
  EXPECT_EQ(f.store.Export(1, CDuiString::FromUtf8(out)), ShootFileResult::kSourceUnreadable);
  EXPECT_EQ(ScratchDir::Read(out), crlf);
  EXPECT_EQ(f.store.Export(3, L""), ShootFileResult::kNoPath);
  // A round trip through export and import gives the same bullets.
  EXPECT_EQ(f.store.Import(2, CDuiString::FromUtf8(out)), ShootFileResult::kOk);
  for (int b = 0; b < 2; ++b) EXPECT_EQ(f.store.ReadBullet(2, b), f.store.ReadBullet(3, b));
}

TEST(ShootFiles, DefaultFilesAreCompleteShootingFiles) {
  ShootFileStore s;
  s.SetDefaultDataDir(CDuiString::FromUtf8(kDefaults));
  s.SetUserDataDir(CDuiString::FromUtf8(kDefaults));
  for (int gun = 0; gun < kShootGunCount; ++gun) {
    const Json::Value doc = ReadJsonFile(s.DefaultFilePath(gun));
    ASSERT_TRUE(ShootFileStore::IsShootDocument(doc)) << gun;
    const Json::Value& ev = doc["Events"];
    ASSERT_EQ(ev.size(), static_cast<Json::ArrayIndex>(kShootEventCount)) << gun;
    for (int b = 0; b < kShootBulletCount; ++b) {
      const Json::Value& press = ev[b * 6];
      EXPECT_EQ(press["Action"].asString(), "down");
      EXPECT_EQ(press["Type"].asInt(), 1);
      EXPECT_EQ(ev[b * 6 + 2]["Type"].asInt(), 4);
      EXPECT_EQ(ev[b * 6 + 3]["Type"].asInt(), 5);
      const ShootBullet bullet = s.ReadBullet(gun, b);
      EXPECT_GT(bullet.delay, 0) << gun << "/" << b;
      EXPECT_FALSE(bullet.yUp) << "recoil is pulled down";
    }
  }
}

TEST(KeyNumberText, LeadingDecimal) {
  const struct {
    const wchar_t* text;
    int value;
  } cases[] = {
      {L"12", 12},   {L"12abc", 12},  {L"abc", 0},       {L"", 0},
      {L"  7", 7},   {L"-5", -5},     {L"+8x", 8},       {L"- 5", 0},
      {L"99999999999", 2147483647},   {L"-99999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingDecimal(c.text), c.value) << static_cast<int>(wcslen(c.text));
  EXPECT_EQ(LeadingDecimal(static_cast<const wchar_t*>(nullptr)), 0);
  EXPECT_EQ(JsonToInt(Json::Value("50")), 50);
  EXPECT_EQ(JsonToInt(Json::Value(Json::nullValue)), 0);
  EXPECT_EQ(JsonToInt(Json::Value(Json::UInt64(1) << 40)), 2147483647);
}
