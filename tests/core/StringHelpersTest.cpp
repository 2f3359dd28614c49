#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/StringHelpers.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/JsonText.h"
#include "support/ScratchDir.h"

using qova::test::ScratchDir;

TEST(SplitNameNumber, Table) {
  struct Case { const wchar_t* name; bool ok; const wchar_t* prefix; int number; };
  const Case cases[] = {
      {L"DPI_slider_3", true, L"DPI_slider_", 3},
      {L"color_option_12", true, L"color_option_", 12},
      {L"trailing_", true, L"trailing_", 0},
      {L"a_b_7x", true, L"a_b_", 7},
      {L"light_-2", true, L"light_", -2},
      {L"nounderscore", false, L"untouched", 99},
      {L"", false, L"untouched", 99},
  };
  for (const Case& c : cases) {
    CDuiString prefix = L"untouched";
    int number = 99;
    EXPECT_EQ(SplitNameNumber(c.name, prefix, number), c.ok) << c.name;
    EXPECT_EQ(prefix, c.prefix) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
  }
}

TEST(TextHelpers, HexBlankRemoveAndTitle) {
  EXPECT_EQ(ToHex8(0), "00000000");
  EXPECT_EQ(ToHex8(255), "000000FF");
  EXPECT_EQ(ToHex8(0xDEADBEEF), "DEADBEEF");

  struct Blank { const wchar_t* text; bool blank; };
  for (const Blank& b : {Blank{L"", true}, Blank{L"\t  ", true}, Blank{L" a ", false}})
    EXPECT_EQ(IsBlankString(b.text), b.blank) << static_cast<int>(wcslen(b.text));

  char version[] = "1.0.2";
  RemoveChar(version, '.');
  EXPECT_STREQ(version, "102");
  char all[] = "...";
  RemoveChar(all, '.');
  EXPECT_STREQ(all, "");

  EXPECT_EQ(GetFileTitle(L"/a/b/2019_03_07.Json"), L"2019_03_07");
  EXPECT_EQ(GetFileTitle(L"C:\\x\\name.tar.gz"), L"name.tar");
  EXPECT_EQ(GetFileTitle(L"plain"), L"plain");
}

TEST(TextHelpers, Utf8RoundTripAndCodePages) {
  const std::string utf8 = "配置 T318 ñ \xF0\x9F\x8E\xAE";
  CDuiString wide = Utf8ToWide(utf8);
  EXPECT_EQ(wide.GetLength(), 11);
  EXPECT_EQ(WideToUtf8(wide.GetData()), utf8);
  EXPECT_EQ(Utf8ToWideString(utf8.c_str()), wide.str());
  EXPECT_EQ(WideToAnsi(nullptr), nullptr);
  EXPECT_STREQ(WideToAnsi(L"ab配").get(), "ab配");
  EXPECT_STREQ(WideToOem(L"x").get(), "x");
  // Invalid bytes do not stop the conversion.
  EXPECT_EQ(Utf8ToWide("a\xFF" "b").str(), L"a\xFFFD" L"b");
}

TEST(TimeStamp, FormatPadsAllButTheYear) {
  // 2019-03-07 09:05:02.041 local time
  std::tm tm{};
  tm.tm_year = 119; tm.tm_mon = 2; tm.tm_mday = 7; tm.tm_hour = 9; tm.tm_min = 5; tm.tm_sec = 2;
  tm.tm_isdst = -1;
  std::int64_t ms = static_cast<std::int64_t>(std::mktime(&tm)) * 1000 + 41;
  EXPECT_EQ(FormatTimeStamp(ms), "2019_03_07_09_05_02_041");
}

TEST(TimeStamp, IdentifiersStayUniqueWithinOneMillisecond) {
  std::set<std::string> seen;
  std::mutex m;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        std::string s = MakeTimeStamp();
        std::lock_guard<std::mutex> lock(m);
        EXPECT_TRUE(seen.insert(s).second) << s;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(seen.size(), 2000u);
  for (const std::string& s : seen) ASSERT_EQ(s.size(), 23u) << s;
}

TEST(JsonFile, ReadStatesTable) {
  ScratchDir dir;
  struct Case { const char* name; const char* bytes; JsonFileState state; bool null; };
  const Case cases[] = {
      {"ok.json", "{\"a\": 1} // comment\n", JsonFileState::kOk, false},
      {"empty.json", "", JsonFileState::kEmpty, true},
      {"blank.json", " \r\n\t ", JsonFileState::kEmpty, true},
      {"broken.json", "{\"a\": ", JsonFileState::kCorrupt, true},
  };
  for (const Case& c : cases) {
    std::string p = dir.Write(c.name, c.bytes);
    JsonFileState st;
    Json::Value v = ReadJsonFile(CDuiString::FromUtf8(p), &st);
    EXPECT_EQ(st, c.state) << c.name;
    EXPECT_EQ(v.isNull(), c.null) << c.name;
  }
  JsonFileState st;
  EXPECT_TRUE(ReadJsonFile(CDuiString::FromUtf8(dir / "missing.json"), &st).isNull());
  EXPECT_EQ(st, JsonFileState::kMissing);
}

TEST(JsonFile, CorruptFileIsKeptAsideOnceBeforeAnySave) {
  ScratchDir dir;
  const std::string broken = "{\"Device\": [ {\"LightInfo\": ";
  std::string p = dir.Write("profile.Json", broken);
  CDuiString path = CDuiString::FromUtf8(p);
  EXPECT_TRUE(ReadJsonFile(path).isNull());
  EXPECT_TRUE(ReadJsonFile(path).isNull());  // read again: no second copy
  CDuiString copy = CorruptCopyOf(path);
  ASSERT_FALSE(copy.IsEmpty());
  EXPECT_EQ(ScratchDir::Read(copy.ToUtf8()), broken);
  int copies = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++copies;
  EXPECT_EQ(copies, 1);
  // The caller now saves its defaults; the broken original stays in the copy.
  Json::Value def;
  def["Device"][0]["LightInfo"] = 1;
  EXPECT_EQ(WriteJsonFile(path, def), 0);
  EXPECT_EQ(ScratchDir::Read(copy.ToUtf8()), broken);
}

TEST(JsonFile, DamagedFilesAreKeptWholeAndReadAsCorrupt) {
  struct Case {
    const char* what;
    std::string bytes;
    JsonFileState state;
  } cases[] = {
      {"nested past the limit", std::string(6000, '[') + std::string(6000, ']'), JsonFileState::kCorrupt},
      {"over the size limit", "{\"a\": \"" + std::string(qova::kMaxJsonFileBytes, 'x') + "\"}", JsonFileState::kCorrupt},
      {"torn at a zero byte", std::string("{\"a\": [1,\0\0 2, 3]}", 18), JsonFileState::kCorrupt},
      // The text ends at the zero byte and parses; what follows is kept all the same.
      {"something after a zero byte", std::string("{\"a\": 1}\0{\"b\": 2}", 17), JsonFileState::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    CDuiString path = CDuiString::FromUtf8(dir.Write("settings.json", c.bytes));
    JsonFileState st;
    Json::Value v = ReadJsonFile(path, &st);
    EXPECT_EQ(st, c.state);
    EXPECT_EQ(v.isNull(), c.state != JsonFileState::kOk);
    CDuiString copy = CorruptCopyOf(path);
    ASSERT_FALSE(copy.IsEmpty());
    EXPECT_TRUE(ScratchDir::Read(copy.ToUtf8()) == c.bytes);  // every byte, not just the text
    EXPECT_TRUE(ScratchDir::Read(path.ToUtf8()) == c.bytes);  // the original is left alone
  }
}

TEST(JsonFile, WriteIsStyledWithCrLfAndRoundTrips) {
  ScratchDir dir;
  Json::Value doc;
  doc["name"] = "默认配置";
  doc["odd"] = "tab\t \\u00e9 \xF0\x9F\x8E\xAE";
  doc["list"].append(1);
  doc["list"].append(2);
  doc["nested"]["x"] = true;
  CDuiString path = CDuiString::FromUtf8(dir / "out.Json");
  ASSERT_EQ(WriteJsonFile(path, doc), 0);
  std::string text = ScratchDir::Read(dir / "out.Json");
  EXPECT_EQ(text.substr(0, 4), "{\r\n ");
  EXPECT_NE(text.find("   \"list\" : [ 1, 2 ],\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 5), "}\r\n\r\n");
  EXPECT_EQ(text.find("\n\n"), std::string::npos);
  EXPECT_EQ(ReadJsonFile(path), doc);
  // Text stays readable UTF-8, not \u escapes.
  EXPECT_NE(text.find("\"默认配置\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"tab\\t \\\\u00e9 \xF0\x9F\x8E\xAE\""), std::string::npos) << text;
  // A folder that does not exist: failure is reported, nothing is created.
  EXPECT_EQ(WriteJsonFile(CDuiString::FromUtf8(dir / "no/such/dir/x.Json"), doc), -1);
}

static void DieBeforeRename(const std::string&) { ::_exit(7); }

TEST(JsonFile, WriteInterruptedBeforeTheRenameLeavesTheOldFile) {
  ScratchDir dir;
  const std::string old = "{\"keep\": 1}";
  std::string p = dir.Write("settings.Json", old);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    qova::SetBeforeRenameHookForTests(&DieBeforeRename);
    Json::Value v;
    v["keep"] = 2;
    WriteJsonFile(CDuiString::FromUtf8(p), v);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);  // died inside the write
  EXPECT_EQ(ScratchDir::Read(p), old);
}

TEST(DuiString, FormatTakesWideStringsAndFindsParts) {
  CDuiString s;
  s.Format(L"%s_%d_%c", L"keyboard_key", 12, L'x');
  EXPECT_EQ(s, L"keyboard_key_12_x");
  EXPECT_EQ(s.Find(L"key_"), 9);
  EXPECT_EQ(s.ReverseFind(L'_'), 15);
  EXPECT_EQ(s.Mid(9, 3), L"key");
  EXPECT_EQ(s.Right(1), L"x");
  EXPECT_EQ(CDuiString(L"ABC").CompareNoCase(L"abc"), 0);
  CDuiString r = L"a\\b\\c";
  EXPECT_EQ(r.Replace(L"\\", L"/"), 2);
  EXPECT_EQ(r, L"a/b/c");
  CDuiString pct;
  pct.Format(L"%3d%%|%-4s|", 5, L"ab");
  EXPECT_EQ(pct, L"  5%|ab  |");
}
