#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/StringHelpers.h"
#include "panels/MacroFiles.h"
#include "support/ScratchDir.h"
#include "MacroTestEditor.h"

using qova::test::MacroTestEditor;
using qova::test::Parse;
using qova::test::ScratchDir;

namespace {

CDuiString Id(int n) {
  CDuiString id;
  id.Format(L"2024_01_01_00_00_00_%03d", n);
  return id;
}

// A device folder with a macro list of the given names (identifiers 1, 2 ...)
// and a macro file for each.
struct Device {
  ScratchDir dir;
  MacroTestEditor ed;

  explicit Device(std::vector<std::string> names = {}) {
    Json::Value doc(Json::objectValue);
    doc["MacroInfo"] = Json::Value(Json::arrayValue);
    for (std::size_t i = 0; i < names.size(); ++i) {
      Json::Value e;
      e["MacroName"] = names[i];
      e["Guid"] = Id(static_cast<int>(i + 1)).ToUtf8();
      doc["MacroInfo"].append(e);
      Json::Value events(Json::arrayValue);
      events.append(MakeMacroEvent(true, static_cast<int>(4 + i), MACRO_EVENT_KEY, 10));
      Json::Value mac;
      mac["Events"] = events;
      WriteJsonFile(MacFile(static_cast<int>(i + 1)), mac);
    }
    if (!names.empty()) WriteJsonFile(Config(), doc);
    ed.SetMacroFolder(CDuiString::FromUtf8(dir.path()) + L"\\");
    ed.LoadMacroList();
  }
  CDuiString Config() const { return CDuiString::FromUtf8(dir / "macro.config"); }
  CDuiString MacFile(int n) const { return CDuiString::FromUtf8(dir / (Id(n).ToUtf8() + ".mac")); }
  Json::Value ConfigDoc() const { return Parse(ScratchDir::Read(dir / "macro.config")); }
  std::vector<std::string> ConfigNames() const {
    std::vector<std::string> out;
    const Json::Value doc = ConfigDoc();
    for (const Json::Value& e : doc["MacroInfo"]) out.push_back(e["MacroName"].asString());
    return out;
  }
  std::vector<std::string> RowNames() const {
    std::vector<std::string> out;
    for (const auto& m : ed.Macros()) out.push_back(m.name.ToUtf8());
    return out;
  }
};

}  // namespace

TEST(MacroList, LoadsEveryEntryInOrderWithoutSelecting) {
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back("m" + std::to_string(i));
  Device d(names);
  EXPECT_EQ(d.RowNames(), names);  // more than 50 still load
  EXPECT_EQ(d.ed.Macros()[59].id, Id(60));
  EXPECT_EQ(d.ed.GetMacroNameList().size(), 60u);
  EXPECT_EQ(d.ed.GetSelectedMacroIndex(), -1);

  MacroTestEditor no_folder;
  no_folder.LoadMacroList();
  EXPECT_TRUE(no_folder.Macros().empty());
}

TEST(MacroList, NewNamesTakeTheFirstFreeNumberIgnoringCase) {
  Device a({"macro_1", "MACRO_2"});
  EXPECT_EQ(a.ed.AddMacro(), L"macro_3");
  Device b({"macro_2"});
  EXPECT_EQ(b.ed.AddMacro(), L"macro_1");
  EXPECT_EQ(b.ed.AddMacro(), L"macro_3");
  EXPECT_EQ(b.ConfigNames(), (std::vector<std::string>{"macro_2", "macro_1", "macro_3"}));
}

TEST(MacroList, AddingWritesTheEntrySelectsItAndCreatesNoMacroFile) {
  Device d({"a"});
  const CDuiString name = d.ed.AddMacro();
  EXPECT_EQ(name, L"macro_1");
  EXPECT_EQ(d.ed.GetSelectedMacroIndex(), 1);
  const CDuiString id = d.ed.Macros()[1].id;
  EXPECT_TRUE(IsTimeStampId(id));
  Json::Value doc = d.ConfigDoc();
  ASSERT_EQ(doc["MacroInfo"].size(), 2u);
  EXPECT_EQ(doc["MacroInfo"][1]["Guid"].asString(), id.ToUtf8());
  EXPECT_EQ(doc["MacroInfo"][1]["MacroName"].asString(), "macro_1");
  EXPECT_FALSE(std::filesystem::exists(d.dir / (id.ToUtf8() + ".mac")));
  // A folder without a list file gets one.
  Device fresh;
  EXPECT_EQ(fresh.ed.AddMacro(), L"macro_1");
  EXPECT_EQ(fresh.ConfigNames(), std::vector<std::string>{"macro_1"});
}

TEST(MacroList, FiftyMacrosAtMost) {
  Device d;
  std::set<std::wstring> ids;
  for (int i = 0; i < kMaxMacrosPerDevice; ++i) {
    ASSERT_FALSE(d.ed.AddMacro().IsEmpty()) << i;
    ids.insert(d.ed.Macros().back().id.str());
  }
  EXPECT_EQ(ids.size(), 50u);  // every macro its own file
  const std::string before = ScratchDir::Read(d.dir / "macro.config");
  EXPECT_EQ(d.ed.AddMacro(), L"");
  const std::string source = d.dir.Write("elsewhere/Fire.mac", "{}");
  EXPECT_EQ(d.ed.ImportMacro(CDuiString::FromUtf8(source)), L"");
  EXPECT_EQ(ScratchDir::Read(d.dir / "macro.config"), before);
  EXPECT_EQ(d.ed.Macros().size(), 50u);
}

TEST(MacroList, ImportNamesAfterTheFileThenByNumber) {
  Device d({"fire"});
  const std::string source = d.dir.Write("elsewhere/Fire.mac", R"({"Events":[{"Action":"down","Button":1,"Type":1,"Delay":"30"}]})");
  EXPECT_EQ(d.ed.ImportMacro(CDuiString::FromUtf8(source)), L"2");
  EXPECT_EQ(d.ed.ImportMacro(CDuiString::FromUtf8(source)), L"3");
  const std::string other = d.dir.Write("elsewhere/Jump.mac", "{}");
  EXPECT_EQ(d.ed.ImportMacro(CDuiString::FromUtf8(other)), L"Jump");
  EXPECT_EQ(d.ConfigNames(), (std::vector<std::string>{"fire", "2", "3", "Jump"}));

  // The imported macro is selected, its file is a copy and its rows are shown.
  d.ed.ClickMacro(1);
  d.ed.LoadSelectedMacro();
  ASSERT_EQ(d.ed.Rows().size(), 1u);
  EXPECT_EQ(d.ed.Rows()[0].look.nameText, L"mouse_key_left");
  EXPECT_EQ(ScratchDir::Read(d.dir / (d.ed.Macros()[1].id.ToUtf8() + ".mac")), ScratchDir::Read(source));
  EXPECT_TRUE(d.ed.EditingEnabled());
}

TEST(MacroList, ImportOfAnUnreadableFileAddsNothing) {
  Device d({"a"});
  const std::string before = ScratchDir::Read(d.dir / "macro.config");
  EXPECT_EQ(d.ed.ImportMacro(CDuiString::FromUtf8(d.dir / "nowhere.mac")), L"");
  EXPECT_EQ(d.ed.ImportMacro(L""), L"");
  EXPECT_EQ(d.ed.Macros().size(), 1u);
  EXPECT_EQ(ScratchDir::Read(d.dir / "macro.config"), before);
}

TEST(MacroList, ExportCopiesTheSelectedMacroFile) {
  Device d({"a", "b"});
  const std::string target = d.dir / "out/b.mac";
  std::filesystem::create_directories(d.dir / "out");
  EXPECT_FALSE(d.ed.ExportMacro(CDuiString::FromUtf8(target)));  // nothing selected
  d.ed.ClickMacro(1);
  EXPECT_TRUE(d.ed.ExportMacro(CDuiString::FromUtf8(target)));
  EXPECT_EQ(ScratchDir::Read(target), ScratchDir::Read(d.MacFile(2).ToUtf8()));

  // A macro never saved has no file: the target stays as it was.
  d.dir.Write("out/new.mac", "keep");
  d.ed.AddMacro();
  EXPECT_FALSE(d.ed.ExportMacro(CDuiString::FromUtf8(d.dir / "out/new.mac")));
  EXPECT_EQ(ScratchDir::Read(d.dir / "out/new.mac"), "keep");

  // Exporting a macro onto its own file leaves it whole.
  d.ed.ClickMacro(0);
  const std::string own = ScratchDir::Read(d.MacFile(1).ToUtf8());
  EXPECT_FALSE(d.ed.ExportMacro(d.MacFile(1)));
  EXPECT_EQ(ScratchDir::Read(d.MacFile(1).ToUtf8()), own);
}

TEST(MacroList, RenameOutcomes) {
  struct Case {
    int select;
    const wchar_t* text;
    int index;
    const wchar_t* result;
    bool renamed;
  };
  const Case cases[] = {
      {-1, L"fresh", -1, L"", false},       // nothing selected
      {0, L"   ", -1, L"IsEmpty", false},   // blank
      {0, L"", -1, L"IsEmpty", false},
      {0, L"Macro_1", 0, L"", false},       // its own name in another case
      {0, L"B", 0, L"", false},             // another macro's name
      {1, L"fresh", 1, L"fresh", true},
  };
  for (const Case& c : cases) {
    Device d({"macro_1", "b"});
    d.ed.ClickMacro(c.select);
    d.ed.TypeNewName(c.text);
    int index = 99;
    EXPECT_EQ(d.ed.RenameSelectedMacro(index), c.result) << CDuiString(c.text).ToUtf8();
    EXPECT_EQ(index, c.index) << CDuiString(c.text).ToUtf8();
    if (c.renamed) {
      EXPECT_EQ(d.RowNames(), (std::vector<std::string>{"macro_1", "fresh"}));
      EXPECT_EQ(d.ConfigNames(), (std::vector<std::string>{"macro_1", "fresh"}));
      EXPECT_EQ(d.ed.NewNameShown(), L"");
    } else {
      EXPECT_EQ(d.ConfigNames(), (std::vector<std::string>{"macro_1", "b"}));
      EXPECT_EQ(d.ed.NewNameShown(), c.text);
    }
  }
}

TEST(MacroList, RenameLeavesTheMacroFileUntilTheNextSave) {
  Device d({"a"});
  d.ed.ClickMacro(0);
  d.ed.LoadSelectedMacro();
  d.ed.SaveMacro();
  d.ed.TypeNewName(L"renamed");
  int index = -1;
  d.ed.RenameSelectedMacro(index);
  EXPECT_EQ(Parse(ScratchDir::Read(d.MacFile(1).ToUtf8()))["MacroName"].asString(), "a");
  d.ed.SaveMacro();
  EXPECT_EQ(Parse(ScratchDir::Read(d.MacFile(1).ToUtf8()))["MacroName"].asString(), "renamed");
  EXPECT_EQ(d.ed.GetMacroNameList(), std::vector<CDuiString>{L"a"});  // only the page's set-up reads it
}

TEST(MacroList, DeleteShiftsLaterEntriesAndRemovesTheFile) {
  Device d({"m1", "m2", "m3", "m4", "m5"});
  EXPECT_EQ(d.ed.DeleteSelectedMacro(), -1);  // nothing selected
  d.ed.ClickMacro(2);
  d.ed.LoadSelectedMacro();
  ASSERT_EQ(d.ed.Rows().size(), 1u);
  EXPECT_EQ(d.ed.DeleteSelectedMacro(), 2);
  EXPECT_FALSE(std::filesystem::exists(d.MacFile(3).ToUtf8()));
  EXPECT_TRUE(std::filesystem::exists(d.MacFile(4).ToUtf8()));
  EXPECT_EQ(d.ConfigNames(), (std::vector<std::string>{"m1", "m2", "m4", "m5"}));
  EXPECT_EQ(d.ConfigDoc()["MacroInfo"][2]["Guid"].asString(), Id(4).ToUtf8());
  EXPECT_EQ(d.RowNames(), (std::vector<std::string>{"m1", "m2", "m4", "m5"}));
  EXPECT_TRUE(d.ed.Rows().empty());
  EXPECT_EQ(d.ed.GetSelectedMacroIndex(), 0);
  EXPECT_TRUE(d.ed.EditingEnabled());
}

TEST(MacroList, DeletingTheLastMacroDisablesEditing) {
  Device d({"only"});
  d.ed.ClickMacro(0);
  d.ed.LoadSelectedMacro();
  EXPECT_TRUE(d.ed.EditingEnabled());
  EXPECT_EQ(d.ed.DeleteSelectedMacro(), 0);
  EXPECT_TRUE(d.ed.Macros().empty());
  EXPECT_TRUE(d.ed.Rows().empty());
  EXPECT_FALSE(d.ed.EditingEnabled());
  EXPECT_EQ(d.ed.GetSelectedMacroIndex(), -1);
  EXPECT_EQ(d.ConfigDoc()["MacroInfo"].size(), 0u);
}

TEST(MacroList, SelectingLoadsSavingWritesCancelReloads) {
  Device d({"a", "b"});
  d.ed.ClickMacro(1);
  d.ed.LoadSelectedMacro();
  ASSERT_EQ(d.ed.Rows().size(), 1u);
  EXPECT_EQ(d.ed.Rows()[0].look.nameText, L"keyboard_key_B");
  d.ed.TypeDelay(0, L"250");
  d.ed.CancelMacroEdit();
  EXPECT_EQ(d.ed.Rows()[0].delay, L"10");
  d.ed.TypeDelay(0, L"250");
  d.ed.SaveMacro();
  d.ed.CancelMacroEdit();
  EXPECT_EQ(d.ed.Rows()[0].delay, L"250");
  // Selecting nothing empties the rows.
  d.ed.ClickMacro(-1);
  d.ed.LoadSelectedMacro();
  EXPECT_TRUE(d.ed.Rows().empty());
}

// Identifiers that are no time stamps never reach the file system: nothing
// outside the macro folder is read, written or deleted.
TEST(MacroList, HostileIdentifiersTouchNoFileOutsideTheFolder) {
  ScratchDir root;
  const std::string victim = root.Write("victim.mac", R"({"Events":[{"Action":"down","Button":4,"Type":10,"Delay":"1"}]})");
  root.Write("victim.config", "precious");
  std::filesystem::create_directories(root / "device");
  const std::vector<std::string> hostile = {
      "../victim", "../victim.mac", "..", "/" + (root / "victim"), "2024_01_01_00_00_00_001/../../victim",
      "2024_01_01_00_00_00_001\\..\\..\\victim", "", "..\\victim",
  };
  for (const std::string& guid : hostile) {
    Json::Value doc;
    Json::Value e;
    e["MacroName"] = "evil";
    e["Guid"] = guid;
    doc["MacroInfo"].append(e);
    ASSERT_EQ(WriteJsonFile(CDuiString::FromUtf8(root / "device/macro.config"), doc), 0);

    MacroTestEditor ed;
    ed.SetMacroFolder(CDuiString::FromUtf8(root / "device"));
    ed.LoadMacroList();
    ed.ClickMacro(0);
    ed.LoadSelectedMacro();
    EXPECT_TRUE(ed.Rows().empty()) << guid;
    ed.SeedRows({MakeMacroEvent(true, 4, MACRO_EVENT_KEY, 1)});
    ed.SaveMacro();
    EXPECT_FALSE(ed.ExportMacro(CDuiString::FromUtf8(root / "device/out.mac"))) << guid;
    EXPECT_EQ(ed.DeleteSelectedMacro(), 0) << guid;

    EXPECT_EQ(ScratchDir::Read(victim), R"({"Events":[{"Action":"down","Button":4,"Type":10,"Delay":"1"}]})") << guid;
    EXPECT_EQ(ScratchDir::Read(root / "victim.config"), "precious");
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
      files.insert(std::filesystem::relative(entry.path(), root.path()).string());
    EXPECT_EQ(files, (std::set<std::string>{"device", "device/macro.config", "victim.mac", "victim.config"})) << guid;
    EXPECT_EQ(Parse(ScratchDir::Read(root / "device/macro.config"))["MacroInfo"].size(), 0u);
  }
}
