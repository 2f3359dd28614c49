#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "core/StringHelpers.h"
#include "core/BasicProfiledata.h"
#include "panels/MacroFiles.h"
#include "panels/MacroRows.h"
#include "platform/base/JsonText.h"
#include "support/ScratchDir.h"
#include "MacroTestEditor.h"

using qova::test::MacroTestEditor;
using qova::test::Parse;
using qova::test::ScratchDir;

namespace {

constexpr const wchar_t* kId = L"2024_05_06_07_08_09_010";

std::string Crlf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out + "\r\n";  // the writer's line end after the document
}

CDuiString Folder(const ScratchDir& dir) { return CDuiString::FromUtf8(dir.path()); }

}  // namespace

TEST(MacroFiles, SavedMacroFileIsExactlyTheStyledDocument) {
  ScratchDir dir;
  MacroTestEditor ed;
  ed.SetMacroFolder(Folder(dir));
  ed.SeedMacro(L"macro_1", kId);
  ed.ClickMacro(0);
  ed.SeedRows({MakeMacroEvent(true, 0x01, MACRO_EVENT_MODIFIER, 50), MakeMacroEvent(true, 0x06, MACRO_EVENT_KEY, 7)});
  ed.SeedRows({MakeMacroEvent(false, 0x06, MACRO_EVENT_KEY, 0)});
  ed.TypeDelay(1, L"007");  // the edit's leading number, written plainly
  ed.SaveMacro();
  const std::string expected = Crlf(
      "{\n"
      "   \"Events\" : [\n"
      "      {\n"
      "         \"Action\" : \"down\",\n"
      "         \"Button\" : 1,\n"
      "         \"Delay\" : \"50\",\n"
      "         \"Type\" : 9\n"
      "      },\n"
      "      {\n"
      "         \"Action\" : \"down\",\n"
      "         \"Button\" : 6,\n"
      "         \"Delay\" : \"7\",\n"
      "         \"Type\" : 10\n"
      "      },\n"
      "      {\n"
      "         \"Action\" : \"up\",\n"
      "         \"Button\" : 6,\n"
      "         \"Delay\" : \"0\",\n"
      "         \"Type\" : 10\n"
      "      }\n"
      "   ],\n"
      "   \"Guid\" : \"2024_05_06_07_08_09_010\",\n"
      "   \"MacroName\" : \"macro_1\",\n"
      "   \"Version\" : 64\n"
      "}\n");
  EXPECT_EQ(ScratchDir::Read(dir / "2024_05_06_07_08_09_010.mac"), expected);
  EXPECT_EQ(ed.Rows()[1].delay, L"007");  // the edit keeps its text
  EXPECT_EQ(ed.Event(1)["Delay"].asString(), "7");
}

TEST(MacroFiles, SavedMacroWithoutRowsHasNoEvents) {
  ScratchDir dir;
  MacroTestEditor ed;
  ed.SetMacroFolder(Folder(dir));
  ed.SeedMacro(L"macro_1", kId);
  ed.ClickMacro(0);
  ed.SaveMacro();
  EXPECT_EQ(ScratchDir::Read(dir / "2024_05_06_07_08_09_010.mac"),
            Crlf("{\n"
                 "   \"Guid\" : \"2024_05_06_07_08_09_010\",\n"
                 "   \"MacroName\" : \"macro_1\",\n"
                 "   \"Version\" : 64\n"
                 "}\n"));
}

TEST(MacroFiles, ListFileIsExactlyTheStyledDocument) {
  ScratchDir dir;
  ASSERT_TRUE(SetMacroListEntry(Folder(dir), 0, L"macro_1", kId));
  ASSERT_TRUE(SetMacroListEntry(Folder(dir), 1, L"Fire", L"2024_05_06_07_08_09_011"));
  EXPECT_EQ(ScratchDir::Read(dir / "macro.config"),
            Crlf("{\n"
                 "   \"MacroInfo\" : [\n"
                 "      {\n"
                 "         \"Guid\" : \"2024_05_06_07_08_09_010\",\n"
                 "         \"MacroName\" : \"macro_1\"\n"
                 "      },\n"
                 "      {\n"
                 "         \"Guid\" : \"2024_05_06_07_08_09_011\",\n"
                 "         \"MacroName\" : \"Fire\"\n"
                 "      }\n"
                 "   ]\n"
                 "}\n"));
  std::vector<MacroInfoEntry> list = ReadMacroList(Folder(dir));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].name, L"Fire");
  EXPECT_EQ(list[1].id, L"2024_05_06_07_08_09_011");
}

TEST(MacroFiles, UnusableListFilesReadAsNoMacros) {
  const char* cases[] = {
      nullptr,  // missing
      "",
      "{ this is not json",
      "{}",
      R"({"MacroInfo": "none"})",
      R"([1, 2, 3])",
  };
  for (const char* text : cases) {
    ScratchDir dir;
    if (text) dir.Write("macro.config", text);
    EXPECT_TRUE(ReadMacroList(Folder(dir)).empty()) << (text ? text : "<missing>");
    // Adding then starts a one-element list.
    ASSERT_TRUE(SetMacroListEntry(Folder(dir), 0, L"macro_1", kId));
    Json::Value doc = Parse(ScratchDir::Read(dir / "macro.config"));
    ASSERT_TRUE(doc["MacroInfo"].isArray());
    EXPECT_EQ(doc["MacroInfo"].size(), 1u);
    EXPECT_EQ(doc["MacroInfo"][0]["Guid"].asString(), "2024_05_06_07_08_09_010");
  }
}

TEST(MacroFiles, DamagedListAndMacroFilesAreKeptWholeBeforeAChange) {
  const std::string list = R"({"MacroInfo": [{"MacroName": "a", "Guid": "2024_05_06_07_08_09_011"}]})";
  struct Case {
    const char* what;
    std::string bytes;
    bool macro_copy;  // whether reading it as a macro file keeps a copy too
  } cases[] = {
      {"bytes after a zero byte", list + std::string("\0", 1) + R"({"MacroInfo": "the rest"})", true},
      {"torn at a zero byte", std::string(R"({"MacroInfo": [)") + std::string(4, '\0') + "tail", true},
      {"nested past the limit", std::string(3000, '['), true},
      {"info of the wrong type", R"({"MacroInfo": {"a": 1}})", false},
      {"over the size limit", list.substr(0, list.size() - 1) + ", \"pad\": \"" + std::string(qova::kMaxJsonFileBytes, ' ') + "\"}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::string file = dir.Write("macro.config", c.bytes);
    ASSERT_TRUE(SetMacroListEntry(Folder(dir), 1, L"macro_2", kId));
    CDuiString copy = CorruptCopyOf(CDuiString::FromUtf8(file));
    ASSERT_FALSE(copy.IsEmpty());
    EXPECT_TRUE(ScratchDir::Read(copy.ToUtf8()) == c.bytes);
    std::string macro = dir.Write("2024_05_06_07_08_09_010.macro", c.bytes);
    ReadMacroEvents(CDuiString::FromUtf8(macro));
    CDuiString macro_copy = CorruptCopyOf(CDuiString::FromUtf8(macro));
    EXPECT_EQ(!macro_copy.IsEmpty(), c.macro_copy);
    if (c.macro_copy) {
      EXPECT_TRUE(ScratchDir::Read(macro_copy.ToUtf8()) == c.bytes);
    }
  }
}

TEST(MacroFiles, ElementsThatAreNoObjectsKeepTheirIndex) {
  ScratchDir dir;
  dir.Write("macro.config",
            R"({"MacroInfo": [{"MacroName": "a", "Guid": "2024_01_01_00_00_00_001"}, 7,
               {"MacroName": 5, "Guid": "2024_01_01_00_00_00_003"}, {"MacroName": "d"}]})");
  std::vector<MacroInfoEntry> list = ReadMacroList(Folder(dir));
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].name, L"a");
  EXPECT_EQ(list[1].name, L"");
  EXPECT_EQ(list[2].name, L"");
  EXPECT_EQ(list[2].id, L"2024_01_01_00_00_00_003");
  EXPECT_EQ(list[3].id, L"");
}

TEST(MacroFiles, EventMembersAsTheReadersTakeThem) {
  struct Case {
    const char* json;
    bool down;
    int button;
    int type;
    int delay;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {R"({"Action":"down","Button":4,"Type":10,"Delay":"120"})", true, 4, 10, 120, L"120"},
      {R"({"Action":"down","Button":4,"Type":10,"Delay":120})", true, 4, 10, 120, L"120"},
      {R"({"Action":"Down","Button":4,"Type":10,"Delay":"12ms"})", false, 4, 10, 12, L"12"},
      {R"({"Action":"up","Button":4,"Type":10,"Delay":"70000"})", false, 4, 10, 70000, L"65535"},
      {R"({"Action":"up","Button":4,"Type":10,"Delay":"65535"})", false, 4, 10, 65535, L"65535"},
      {R"({"Action":"up","Button":4,"Type":10,"Delay":"-5"})", false, 4, 10, -5, L"65535"},
      {R"({"Action":"up","Button":4,"Type":10,"Delay":"x"})", false, 4, 10, 0, L"0"},
      {R"({"Action":1,"Button":"7","Type":2.9})", false, 0, 2, 0, L"0"},  // text is no number
      {R"({"Action":"up","Button":true,"Type":10,"Delay":"99999999999999999999"})", false, 0, 10, INT_MAX, L"65535"},
      {R"({"Button":[1],"Type":{},"Delay":[5]})", false, 0, 0, 0, L"0"},
      {R"([1,2])", false, 0, 0, 0, L"0"},
  };
  for (const Case& c : cases) {
    Json::Value e = Parse(c.json);
    EXPECT_EQ(IsMacroEventDown(e), c.down) << c.json;
    EXPECT_EQ(MacroEventInt(e, "Button"), c.button) << c.json;
    EXPECT_EQ(MacroEventInt(e, "Type"), c.type) << c.json;
    EXPECT_EQ(MacroEventDelay(e), c.delay) << c.json;
    EXPECT_EQ(MacroDelayText(e), c.shown) << c.json;
  }
}

// The editor's row and the device record read an event's members alike.
TEST(MacroFiles, EditorAndDeviceRecordReadEventsAlike) {
  for (const char* json : {R"({"Action":"down","Button":"7","Type":"10","Delay":" 12"})",
                           R"({"Action":"down","Button":300,"Type":1.5,"Delay":70000})",
                           R"({"Action":"up","Button":false,"Type":-3,"Delay":"-1"})",
                           R"({"Action":"up","Button":4,"Type":10,"Delay":"99999999999999999999"})",
                           R"({"Button":{},"Type":[1],"Delay":true})"}) {
    const Json::Value e = Parse(json);
    const MacroEventRecord r = ReadMacroEvent(e);
    EXPECT_EQ(r.button, static_cast<BYTE>(MacroEventInt(e, "Button"))) << json;
    EXPECT_EQ(r.type, static_cast<BYTE>(MacroEventInt(e, "Type") | (IsMacroEventDown(e) ? 0x80 : 0))) << json;
    EXPECT_EQ(r.delayLow | r.delayHigh << 8, ClampMacroDelay(MacroEventDelay(e))) << json;
    EXPECT_EQ(MacroDelayText(e), DecimalText(r.delayLow | r.delayHigh << 8)) << json;
  }
}

TEST(MacroFiles, LoadedDelaysAreSavedAsClampedText) {
  ScratchDir dir;
  dir.Write("2024_05_06_07_08_09_010.mac",
            R"({"Events": [{"Action":"down","Button":4,"Type":10,"Delay":120},
                           {"Action":"up","Button":4,"Type":10,"Delay":"70000"},
                           {"Action":"up","Button":4,"Type":10,"Delay":"-5"}]})");
  MacroTestEditor ed;
  ed.SetMacroFolder(Folder(dir));
  ed.SeedMacro(L"m", kId);
  ed.ClickMacro(0);
  ed.LoadSelectedMacro();
  ASSERT_EQ(ed.Rows().size(), 3u);
  EXPECT_EQ(ed.Rows()[0].delay, L"120");
  EXPECT_EQ(ed.Rows()[1].delay, L"65535");
  EXPECT_EQ(ed.Rows()[2].delay, L"65535");
  ed.TypeDelay(0, L"999999");  // six digits fit the edit; the file never holds more than 65535
  ed.SaveMacro();
  Json::Value doc = Parse(ScratchDir::Read(dir / "2024_05_06_07_08_09_010.mac"));
  EXPECT_EQ(doc["Events"][0]["Delay"], Json::Value("65535"));
  EXPECT_EQ(doc["Events"][1]["Delay"], Json::Value("65535"));
  EXPECT_EQ(doc["Events"][2]["Delay"], Json::Value("65535"));
  EXPECT_EQ(doc["Version"], Json::Value(64));
}

TEST(MacroFiles, TimeStampIdentifiers) {
  struct Case {
    const wchar_t* id;
    bool ok;
  };
  const Case cases[] = {
      {L"2024_05_06_07_08_09_010", true},
      {L"999999_12_31_23_59_59_999", true},
      {L"7_01_01_00_00_00_000", true},
      {L"", false},
      {L"..", false},
      {L"../2024_05_06_07_08_09_010", false},
      {L"2024_05_06_07_08_09_010/..", false},
      {L"2024_05_06_07_08_09_010\\x", false},
      {L"/etc/passwd", false},
      {L"2024_5_06_07_08_09_010", false},
      {L"2024_05_06_07_08_09_0100", false},
      {L"2024_05_06_07_08_09", false},
      {L"1234567_05_06_07_08_09_010", false},
      {L"2024_05_06_07_08_09_010 ", false},
      {L"-2024_05_06_07_08_09_010", false},
      {L"2024_05_06_07_08_09_01x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTimeStampId(c.id), c.ok) << CDuiString(c.id).ToUtf8();
  EXPECT_TRUE(IsTimeStampId(CDuiString::FromUtf8(MakeTimeStamp())));
}

TEST(MacroFiles, PathsStayInTheFolder) {
  EXPECT_EQ(MacroListFilePath(L"C:\\data\\kb\\"), L"C:/data/kb/macro.config");
  EXPECT_EQ(MacroListFilePath(L"/data/kb"), L"/data/kb/macro.config");
  EXPECT_EQ(MacroFilePath(L"/data/kb/", kId), L"/data/kb/2024_05_06_07_08_09_010.mac");
  EXPECT_EQ(MacroFilePath(L"/data/kb/", L"../../x"), L"");
  EXPECT_EQ(MacroFilePath(L"", kId), L"");
  EXPECT_EQ(MacroListFilePath(L""), L"");
}

TEST(MacroFiles, CopyReadsTheSourceFirstAndRefusesItself) {
  ScratchDir dir;
  const std::string source = dir.Write("a.mac", "{\"Events\":[]}\r\n");
  const std::string target = dir.Write("b.mac", "old");
  // An unreadable source leaves the target as it was.
  EXPECT_FALSE(CopyMacroFile(CDuiString::FromUtf8(dir / "missing.mac"), CDuiString::FromUtf8(target)));
  EXPECT_EQ(ScratchDir::Read(target), "old");
  // A file copied onto itself, by any spelling, stays whole.
  EXPECT_FALSE(CopyMacroFile(CDuiString::FromUtf8(source), CDuiString::FromUtf8(source)));
  EXPECT_FALSE(CopyMacroFile(CDuiString::FromUtf8(source), CDuiString::FromUtf8(dir.path() + "/./a.mac")));
  std::filesystem::create_hard_link(source, dir / "link.mac");
  EXPECT_FALSE(CopyMacroFile(CDuiString::FromUtf8(dir / "link.mac"), CDuiString::FromUtf8(source)));
  EXPECT_EQ(ScratchDir::Read(source), "{\"Events\":[]}\r\n");
  // A plain copy is byte for byte.
  EXPECT_TRUE(CopyMacroFile(CDuiString::FromUtf8(source), CDuiString::FromUtf8(target)));
  EXPECT_EQ(ScratchDir::Read(target), "{\"Events\":[]}\r\n");
}

// What the devices receive for the events the editor writes: the saved file
// read back and turned into 4-byte records.
TEST(MacroFiles, DeviceRecordsOfSavedEvents) {
  struct Case {
    Json::Value event;
    MacroEventRecord record;
  };
  const Case cases[] = {
      {MakeMacroEvent(true, 0x01, MACRO_EVENT_MOUSE_BUTTON, 50), {50, 0, 0x81, 0x01}},    // left press
      {MakeMacroEvent(false, 0x01, MACRO_EVENT_MOUSE_BUTTON, 0), {0, 0, 0x01, 0x01}},
      {MakeMacroEvent(true, 44, MACRO_EVENT_MOVE_X, 300), {0x2C, 0x01, 0x84, 44}},         // move left
      {MakeMacroEvent(false, 255, MACRO_EVENT_MOVE_X, 1), {1, 0, 0x04, 255}},             // move right
      {MakeMacroEvent(true, 7, MACRO_EVENT_MOVE_Y, 65535), {0xFF, 0xFF, 0x85, 7}},        // move up
      {MakeMacroEvent(false, 7, MACRO_EVENT_MOVE_Y, 65534), {0xFE, 0xFF, 0x05, 7}},       // move down
      {MakeMacroEvent(true, 0x20, MACRO_EVENT_MODIFIER, 256), {0, 1, 0x89, 0x20}},        // right Shift
      {MakeMacroEvent(true, 0x06, MACRO_EVENT_KEY, 70000), {0xFF, 0xFF, 0x8A, 0x06}},     // clamped, not cut
      {MakeMacroEvent(false, 0x06, MACRO_EVENT_KEY, -5), {0xFF, 0xFF, 0x0A, 0x06}},
  };
  ScratchDir dir;
  MacroTestEditor ed;
  ed.SetMacroFolder(Folder(dir));
  ed.SeedMacro(L"m", kId);
  ed.ClickMacro(0);
  for (const Case& c : cases) ed.SeedRawRow(MacroEventToText(c.event), DecimalText(MacroEventDelay(c.event)));
  ed.SaveMacro();
  const std::vector<Json::Value> events = ReadMacroEvents(MacroFilePath(Folder(dir), kId));
  ASSERT_EQ(events.size(), std::size(cases));
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(ReadMacroEvent(events[i]), cases[i].record) << i;
    EXPECT_EQ(ReadMacroEvent(cases[i].event), cases[i].record) << i;  // the same before the save
  }
}
