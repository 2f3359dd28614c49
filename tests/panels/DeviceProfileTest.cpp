// The profile bar on a temporary user folder, built from its real layout:
// sequences of operations with the rows, ProfileList.ini and profile files
// they leave, the broken-list recovery, foreign imports, deletes, resets,
// exports and the op tabs.
#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/StringHelpers.h"
#include "panels/DeviceProfileFiles.h"
#include "panels/DeviceProfileUI.h"
#include "support/ScratchDir.h"
#include "PanelSkinHost.h"

namespace {

namespace fs = std::filesystem;
using qova::test::PanelSkinHost;
using qova::test::ScratchDir;

const std::string kDefaults = std::string(QOVA_SOURCE_DIR) + "/resources/DefaultData/";
constexpr const wchar_t* kLayout = L"XML/CustomControlXML/DeviceProfile.xml";

std::string TemplateOf(int kind) {
  switch (kind) {
    case 1: return kDefaults + "keyboard.Json";
    case 2: return kDefaults + "mouse.Json";
    case 3: return kDefaults + "MousePad.Json";
    default: return kDefaults + "HD.Json";
  }
}

Json::Value ReadJson(const std::string& path) { return ReadJsonFile(CDuiString::FromUtf8(path)); }

std::string Id(int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "2020_01_01_00_00_00_%03d", n);
  return buf;
}

std::vector<std::string> Names(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

std::vector<std::string> NumberedNames(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("QOVA318 PF" + std::to_string(i));
  return names;
}

// The stems of the folder's "*.Json" files.
std::set<std::string> ProfileFilesIn(const std::string& folder) {
  std::set<std::string> ids;
  if (!fs::exists(folder)) return ids;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::string f = e.path().filename().string();
    if (f.size() > 5 && f.substr(f.size() - 5) == ".Json") ids.insert(f.substr(0, f.size() - 5));
  }
  return ids;
}

std::vector<std::string> CorruptCopiesIn(const std::string& folder) {
  std::vector<std::string> copies;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) copies.push_back(e.path().string());
  return copies;
}

class ProfileBar : public ::testing::Test {
 protected:
  std::string user() const { return dir_ / "user/"; }
  std::string ListFile() const { return user() + "ProfileList.ini"; }

  // A stored list of the names, ids Id(0), Id(1) ..., each with its file.
  void WriteList(int kind, const std::vector<std::string>& names, int select) {
    Json::Value list(Json::objectValue);
    list["profilelist"] = Json::Value(Json::arrayValue);
    for (std::size_t i = 0; i < names.size(); ++i) {
      CDuiString id = CDuiString::FromUtf8(Id(static_cast<int>(i)));
      CDuiString name = CDuiString::FromUtf8(names[i]);
      list["profilelist"].append(MakeProfileListEntry(name, id));
      WriteProfile(kind, Id(static_cast<int>(i)), names[i]);
    }
    list["profileselect"] = select;
    ASSERT_EQ(WriteJsonFile(CDuiString::FromUtf8(ListFile()), list), 0);
  }
  void WriteProfile(int kind, const std::string& id, const std::string& name) {
    Json::Value profile = ReadJson(TemplateOf(kind));
    profile["profilename"] = name;
    profile["profileUUID"] = id;
    std::filesystem::create_directories(user());
    ASSERT_EQ(WriteJsonFile(CDuiString::FromUtf8(user() + id + ".Json"), profile), 0);
  }
  // A file to import: the template of `kind` under another name and id.
  std::string WriteImport(const std::string& file, int kind) {
    Json::Value profile = ReadJson(TemplateOf(kind));
    profile["profilename"] = "theirs";
    profile["profileUUID"] = "1999_01_01_00_00_00_000";
    std::string path = dir_ / file;
    EXPECT_EQ(WriteJsonFile(CDuiString::FromUtf8(path), profile), 0);
    return path;
  }

  CDeviceProfileUI& Start(int kind, const wchar_t* layout = kLayout) {
    host_ = std::make_unique<PanelSkinHost<CDeviceProfileUI>>(layout, L"DeviceProfileItem");
    EXPECT_TRUE(host_->built()) << host_->errors();
    CDeviceProfileUI& bar = host_->panel();
    bar.SetDeviceType(kind);
    bar.SetProfileFolder(CDuiString::FromUtf8(user()), CDuiString::FromUtf8(TemplateOf(kind)));
    bar.LoadProfileList();
    bar.SelectOpTab(1);
    return bar;
  }

  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    CComboUI* combo = host_->Combo(L"device_profile_combo");
    for (int i = 0; combo && i < combo->GetCount(); ++i) rows.push_back(combo->GetItemAt(i)->GetText().ToUtf8());
    return rows;
  }

  // The list names the rows, each entry has its file and the folder holds
  // no other profile file.
  void ExpectFolderMatchesRows() {
    Json::Value list = ReadJson(ListFile());
    ASSERT_TRUE(IsUsableProfileList(list));
    std::vector<std::string> names;
    std::set<std::string> ids;
    for (int i = 0; i < ProfileListSize(list); ++i) {
      names.push_back(ProfileListName(list, i).ToUtf8());
      ids.insert(ProfileListId(list, i).ToUtf8());
      Json::Value profile = ReadJson(user() + ProfileListId(list, i).ToUtf8() + ".Json");
      EXPECT_EQ(profile["profilename"].asString(), names.back()) << "profile file " << i;
      EXPECT_EQ(profile["profileUUID"].asString(), ProfileListId(list, i).ToUtf8()) << "profile file " << i;
    }
    EXPECT_EQ(names, Rows());
    EXPECT_EQ(ids, ProfileFilesIn(user()));
    EXPECT_EQ(ids.size(), names.size()) << "ids are unique";
  }

  ScratchDir dir_;
  std::unique_ptr<PanelSkinHost<CDeviceProfileUI>> host_;
};

// ---------------------------------------------------------------------------
// Sequences

struct Step {
  std::string op;  // add, copy, delete, select N, rename TEXT, import FILE, reset
  int result;      // the operation's answer (select: ignored)
};

struct BarCase {
  const char* what;
  int kind;
  std::vector<std::string> names;  // the stored list; empty: no ProfileList.ini
  int select;
  std::vector<Step> steps;
  std::vector<std::string> rows;  // afterwards
  int selected;                   // combo row and the current profile afterwards
  int stored;                     // "profileselect" afterwards
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.what; }

class ProfileBarSequence : public ProfileBar, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ProfileBarSequence, LeavesRowsListAndFiles) {
  const BarCase& c = GetParam();
  if (!c.names.empty()) WriteList(c.kind, c.names, c.select);
  WriteImport("Game.json", c.kind);
  WriteImport("Foreign.json", c.kind == 2 ? 1 : 2);
  CDeviceProfileUI& bar = Start(c.kind);
  for (const Step& s : c.steps) {
    std::istringstream in(s.op);
    std::string verb, arg;
    in >> verb;
    std::getline(in >> std::ws, arg);
    int got = 0;
    if (verb == "add") got = bar.AddProfile();
    else if (verb == "copy") got = bar.CopyProfile();
    else if (verb == "delete") got = bar.DeleteProfile();
    else if (verb == "reset") got = bar.ResetProfile();
    else if (verb == "rename") got = bar.RenameProfile(CDuiString::FromUtf8(arg));
    else if (verb == "import") got = bar.ImportProfile(CDuiString::FromUtf8(dir_ / arg));
    else if (verb == "select") bar.SelectProfile(std::stoi(arg), false);
    else FAIL() << "unknown step " << s.op;
    if (verb != "select") {
      EXPECT_EQ(got, s.result) << c.what << ": " << s.op;
    }
  }
  EXPECT_EQ(Rows(), c.rows) << c.what;
  EXPECT_EQ(bar.GetSelectedIndex(), c.selected) << c.what;
  Json::Value list = ReadJson(ListFile());
  EXPECT_EQ(ProfileListSelection(list), c.stored) << c.what;
  EXPECT_EQ(bar.GetCurrentProfileId(), ProfileListId(list, c.selected)) << c.what;
  EXPECT_EQ(bar.GetNameEditText().ToUtf8(), c.rows[static_cast<std::size_t>(c.selected)]) << c.what;
  ExpectFolderMatchesRows();
}

std::vector<std::string> With(std::vector<std::string> v, std::initializer_list<const char*> more) {
  v.insert(v.end(), more.begin(), more.end());
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ProfileBarSequence,
    ::testing::Values(
        BarCase{"a new folder gets one profile", 1, {}, 0, {}, Names({"QOVA318 PF1"}), 0, 0},
        BarCase{"an existing list stays as it is", 2, Names({"A", "B", "C"}), 2, {}, Names({"A", "B", "C"}), 2, 2},
        BarCase{"add stores the new row as selected but keeps the combo", 1, {}, 0, {{"add", 1}, {"add", 1}},
                Names({"QOVA318 PF1", "QOVA318 PF2", "QOVA318 PF3"}), 0, 2},
        BarCase{"add refills gaps, ignoring case", 3, Names({"QOVA318 PF1", "qova318 pf3"}), 0, {{"add", 1}, {"add", 1}},
                Names({"QOVA318 PF1", "qova318 pf3", "QOVA318 PF2", "QOVA318 PF4"}), 0, 3},
        BarCase{"add stops at 50, copy and import do not", 1, NumberedNames(50), 0,
                {{"add", 0}, {"copy", 1}, {"import Game.json", 1}, {"add", 0}},
                With(NumberedNames(50), {"QOVA318 PF1 copy", "Game"}), 0, 0},
        BarCase{"copy names pile up", 2, Names({"Game", "Game copy"}), 0, {{"copy", 1}, {"select 1", 0}, {"copy", 1}},
                Names({"Game", "Game copy", "Game copy copy", "Game copy copy copy"}), 1, 1},
        BarCase{"import suffixes pile up", 7, Names({"Game", "Game(1)"}), 1, {{"import Game.json", 1}},
                Names({"Game", "Game(1)", "Game(1)(2)"}), 1, 1},
        BarCase{"a profile of another device is refused", 1, Names({"A"}), 0, {{"import Foreign.json", -1}},
                Names({"A"}), 0, 0},
        BarCase{"a missing file is refused", 2, Names({"A"}), 0, {{"import Missing.json", -1}}, Names({"A"}), 0, 0},
        BarCase{"the last profile is never deleted", 1, Names({"A"}), 0, {{"delete", 0}}, Names({"A"}), 0, 0},
        BarCase{"deleting row 0 selects the new row 0", 2, Names({"A", "B", "C"}), 0, {{"delete", 1}},
                Names({"B", "C"}), 0, 0},
        BarCase{"deleting row 2 selects row 1", 2, Names({"A", "B", "C"}), 2, {{"delete", 1}}, Names({"A", "B"}), 1, 1},
        BarCase{"deleting a middle row selects the one before", 3, Names({"A", "B", "C"}), 1, {{"delete", 1}},
                Names({"A", "C"}), 0, 0},
        BarCase{"delete, then add, keeps list and files together", 7, Names({"A", "B"}), 1,
                {{"delete", 1}, {"add", 1}, {"delete", 1}}, Names({"QOVA318 PF1"}), 0, 0},
        BarCase{"rename rules", 1, Names({"A", "Work"}), 0,
                {{"rename    ", 2}, {"rename WORK", 0}, {"rename A", 1}, {"rename Play", 1}}, Names({"Play", "Work"}), 0, 0},
        BarCase{"a stored selection past the rows takes the first", 2, Names({"A", "B"}), 7, {}, Names({"A", "B"}), 0, 0},
        BarCase{"select stores the row", 3, Names({"A", "B", "C"}), 0, {{"select 2", 0}, {"select 9", 0}},
                Names({"A", "B", "C"}), 2, 2}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return "case" + std::to_string(info.index); });

// ---------------------------------------------------------------------------
// Creation and recovery

TEST_F(ProfileBar, NewProfileIsTheTemplateWithItsNameAndId) {
  CDeviceProfileUI& bar = Start(7);
  Json::Value profile = ReadJson(user() + bar.GetCurrentProfileId().ToUtf8() + ".Json");
  Json::Value tmpl = ReadJson(TemplateOf(7));
  EXPECT_EQ(profile["profilename"].asString(), "QOVA318 PF1");
  EXPECT_TRUE(IsProfileOfKind(profile, 7));
  EXPECT_EQ(profile["Device"], tmpl["Device"]);
  Json::Value list = ReadJson(ListFile());
  EXPECT_EQ(list["profilelist"][0]["profileislink"].asInt(), 0);
  EXPECT_EQ(list["profilelist"][0]["profilelinkmame"].asString(), "");
}

struct BrokenList {
  const char* what;
  const char* bytes;
  std::size_t size;
};

void PrintTo(const BrokenList& c, std::ostream* os) { *os << c.what; }

class ProfileBarBrokenList : public ProfileBar, public ::testing::WithParamInterface<BrokenList> {};

// A list that cannot be used is kept byte for byte and the list is rebuilt
// from the profiles the folder holds, in the order they were made.
TEST_P(ProfileBarBrokenList, IsKeptAsideAndRebuiltFromTheFiles) {
  WriteProfile(1, Id(5), "Second");
  WriteProfile(1, Id(2), "First");
  dir_.Write("user/ProfileList.ini", std::string(GetParam().bytes, GetParam().size));
  dir_.Write("user/AudioFile.json", "{}");       // not a profile file: other extension
  dir_.Write("user/notes.Json", "[1, 2, 3]");   // not a profile
  CDeviceProfileUI& bar = Start(1);
  EXPECT_EQ(Rows(), Names({"First", "Second"})) << GetParam().what;
  EXPECT_EQ(bar.GetCurrentProfileId().ToUtf8(), Id(2));
  std::vector<std::string> copies = CorruptCopiesIn(user());
  ASSERT_FALSE(copies.empty()) << GetParam().what;
  const std::string bytes(GetParam().bytes, GetParam().size);
  bool kept = std::any_of(copies.begin(), copies.end(), [&](const std::string& p) { return ScratchDir::Read(p) == bytes; });
  EXPECT_TRUE(kept) << "the broken list is kept whole";
  Json::Value list = ReadJson(ListFile());
  EXPECT_EQ(ProfileListSize(list), 2);
  EXPECT_EQ(ProfileFilesIn(user()), (std::set<std::string>{Id(2), Id(5), "notes"}));
}

INSTANTIATE_TEST_SUITE_P(Lists, ProfileBarBrokenList,
                         ::testing::Values(BrokenList{"unparsable", "{\"profilelist\": [ {\"profilename\": ", 34},
                                           BrokenList{"an array", "[1, 2]", 6},
                                           BrokenList{"a list of the wrong type", "{\"profilelist\": 5}", 18},
                                           BrokenList{"torn, zeros at the end", "{\"profilelist\": [\0\0\0", 20}));

TEST_F(ProfileBar, MissingListWithProfilesLeftListsThemAgain) {
  WriteProfile(2, Id(1), "Kept");
  Start(2);
  EXPECT_EQ(Rows(), Names({"Kept"}));
  ExpectFolderMatchesRows();
}

// ---------------------------------------------------------------------------
// Delete, reset, export, import

TEST_F(ProfileBar, DeleteOfTheCurrentProfileMovesTheBarOffIt) {
  WriteList(1, Names({"A", "B"}), 1);
  CDeviceProfileUI& bar = Start(1);
  ASSERT_EQ(bar.GetCurrentProfileId().ToUtf8(), Id(1));
  host_->log().events.clear();
  ASSERT_EQ(bar.DeleteProfile(), 1);
  EXPECT_EQ(bar.GetCurrentProfileId().ToUtf8(), Id(0));
  EXPECT_FALSE(fs::exists(user() + Id(1) + ".Json"));
  // The page switches on the combo's own selection event.
  EXPECT_EQ(host_->log().events, std::vector<std::string>{"itemselect:device_profile_combo"});
  // Whatever the bar writes next goes to the remaining profile.
  ASSERT_EQ(bar.RenameProfile(L"Only"), 1);
  EXPECT_FALSE(fs::exists(user() + Id(1) + ".Json"));
  ExpectFolderMatchesRows();
}

TEST_F(ProfileBar, IdsThatLeaveTheFolderNameNoFile) {
  std::string outside = dir_.Write("victim.Json", "{\"keep\": 1}");
  dir_.Write("user/ProfileList.ini",
             "{\"profilelist\": [{\"profilename\": \"A\", \"profileUUID\": \"" + Id(0) +
                 "\"}, {\"profilename\": \"Evil\", \"profileUUID\": \"../victim\"}], \"profileselect\": 1}");
  WriteProfile(3, Id(0), "A");
  CDeviceProfileUI& bar = Start(3);
  EXPECT_EQ(bar.ResetProfile(), 0);
  EXPECT_EQ(bar.ExportProfile(CDuiString::FromUtf8(dir_ / "out.json")), 0);
  EXPECT_EQ(bar.RenameProfile(L"Renamed"), 1);
  ASSERT_EQ(bar.GetProfileCount(), 2);
  EXPECT_EQ(bar.GetProfilePath(1), CDuiString());
  EXPECT_EQ(bar.DeleteProfile(), 1);
  EXPECT_EQ(ScratchDir::Read(outside), "{\"keep\": 1}");
  EXPECT_FALSE(fs::exists(dir_ / "out.json"));
  EXPECT_EQ(Rows(), Names({"A"}));
}

TEST_F(ProfileBar, ResetKeepsNameIdAndTheHeadsetsOwnEqualisers) {
  for (int kind : {1, 7}) {
    SCOPED_TRACE(kind);
    fs::remove_all(user());
    WriteList(kind, Names({"Mine"}), 0);
    Json::Value changed = ReadJson(user() + Id(0) + ".Json");
    changed["Device"][0]["LightInfo"]["Light"] = 1;
    changed["Device"][0]["CustomEQNameInfo"][0]["Name"] = "Bass";
    changed["Device"][0]["CustomEQHzValueInfo"][0][0]["value"] = 9;
    ASSERT_EQ(WriteJsonFile(CDuiString::FromUtf8(user() + Id(0) + ".Json"), changed), 0);
    CDeviceProfileUI& bar = Start(kind);
    ASSERT_EQ(bar.ResetProfile(), 1);
    Json::Value reset = ReadJson(user() + Id(0) + ".Json");
    Json::Value want = ReadJson(TemplateOf(kind));
    want["profilename"] = "Mine";
    want["profileUUID"] = Id(0);
    if (kind == 7) {
      want["Device"][0]["CustomEQNameInfo"] = changed["Device"][0]["CustomEQNameInfo"];
      want["Device"][0]["CustomEQHzValueInfo"] = changed["Device"][0]["CustomEQHzValueInfo"];
    }
    EXPECT_EQ(reset, want);
  }
}

TEST_F(ProfileBar, ResetWithoutTemplateLeavesTheProfile) {
  WriteList(2, Names({"Mine"}), 0);
  std::string before = ScratchDir::Read(user() + Id(0) + ".Json");
  host_ = std::make_unique<PanelSkinHost<CDeviceProfileUI>>(kLayout, L"DeviceProfileItem");
  CDeviceProfileUI& bar = host_->panel();
  bar.SetDeviceType(2);
  bar.SetProfileFolder(CDuiString::FromUtf8(user()), CDuiString::FromUtf8(dir_ / "no-template.Json"));
  bar.LoadProfileList();
  EXPECT_EQ(bar.ResetProfile(), 0);
  EXPECT_EQ(ScratchDir::Read(user() + Id(0) + ".Json"), before);
}

TEST_F(ProfileBar, ExportWritesTheStoredProfileOnlyWhenItExists) {
  WriteList(2, Names({"A", "B"}), 1);
  CDeviceProfileUI& bar = Start(2);
  ASSERT_EQ(bar.ExportProfile(CDuiString::FromUtf8(dir_ / "out.json")), 1);
  EXPECT_EQ(ReadJson(dir_ / "out.json"), ReadJson(user() + Id(1) + ".Json"));
  fs::remove(user() + Id(1) + ".Json");
  EXPECT_EQ(bar.ExportProfile(CDuiString::FromUtf8(dir_ / "out2.json")), 0);
  EXPECT_FALSE(fs::exists(dir_ / "out2.json"));
  EXPECT_EQ(bar.ExportProfile(CDuiString()), 0);
}

TEST_F(ProfileBar, ImportTakesTheContentUnderANewNameAndId) {
  WriteList(7, Names({"A"}), 0);
  std::string path = WriteImport("Studio.json", 7);
  CDeviceProfileUI& bar = Start(7);
  ASSERT_EQ(bar.ImportProfile(CDuiString::FromUtf8(path)), 1);
  Json::Value list = ReadJson(ListFile());
  std::string id = ProfileListId(list, 1).ToUtf8();
  EXPECT_NE(id, "1999_01_01_00_00_00_000");
  Json::Value stored = ReadJson(user() + id + ".Json");
  EXPECT_EQ(stored["profilename"].asString(), "Studio");
  EXPECT_EQ(stored["Device"], ReadJson(path)["Device"]);
  EXPECT_EQ(bar.GetSelectedIndex(), 0) << "an import does not switch";
}

TEST_F(ProfileBar, ForeignImportWritesNothing) {
  WriteList(1, Names({"A"}), 0);
  CDeviceProfileUI& bar = Start(1);
  std::string before = ScratchDir::Read(ListFile());
  for (int kind : {2, 3, 7}) {
    std::string path = WriteImport("Other" + std::to_string(kind) + ".json", kind);
    EXPECT_EQ(bar.ImportProfile(CDuiString::FromUtf8(path)), CDeviceProfileUI::kNotAProfile) << kind;
  }
  dir_.Write("Broken.json", "{\"profilename\": \"x\", \"profileUUID\": \"y\"}");
  EXPECT_EQ(bar.ImportProfile(CDuiString::FromUtf8(dir_ / "Broken.json")), CDeviceProfileUI::kNotAProfile);
  EXPECT_EQ(ScratchDir::Read(ListFile()), before);
  EXPECT_EQ(ProfileFilesIn(user()), std::set<std::string>{Id(0)});
  EXPECT_EQ(Rows(), Names({"A"}));
}

TEST_F(ProfileBar, EnumerationReadsTheListFile) {
  WriteList(2, Names({"A", "B"}), 0);
  CDeviceProfileUI& bar = Start(2);
  ASSERT_EQ(bar.AddProfile(), 1);
  ASSERT_EQ(bar.GetProfileCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(fs::exists(bar.GetProfilePath(i).ToUtf8())) << i;
  EXPECT_EQ(bar.GetProfilePath(0).ToUtf8(), user() + Id(0) + ".Json");
  EXPECT_EQ(bar.GetProfilePath(3), CDuiString());
  EXPECT_EQ(bar.GetProfilePath(-1), CDuiString());
}

// ---------------------------------------------------------------------------
// Tabs, menu and a layout without controls

std::string TabStates(PanelSkinHost<CDeviceProfileUI>& host) {
  std::string s;
  for (const wchar_t* name : CDeviceProfileUI::kOpTabNames) {
    COptionUI* tab = host.Option(name);
    s += !tab ? '?' : !tab->GetVisibleOwn() ? '-' : tab->IsSelected() ? '*' : 'o';
  }
  return s;
}

TEST_F(ProfileBar, TabsPerDeviceKind) {
  // deng key macro system cursor voice magic virtual screen (the keyboard alone has one)
  const std::pair<int, const char*> cases[] = {
      {1, "*ooo----o"}, {2, "*oooo----"}, {3, "*--------"}, {7, "*----ooo-"}};
  for (const auto& [kind, want] : cases) {
    fs::remove_all(user());
    Start(kind);
    EXPECT_EQ(TabStates(*host_), want) << "kind " << kind;
  }
}

TEST_F(ProfileBar, SelectOpTabMarksExactlyOneQuietly) {
  CDeviceProfileUI& bar = Start(2);
  host_->log().events.clear();
  bar.SelectOpTab(5);
  EXPECT_EQ(TabStates(*host_), "oooo*----");
  bar.SelectOpTab(0);
  EXPECT_EQ(TabStates(*host_), "ooooo----");
  EXPECT_TRUE(host_->log().events.empty());
  bar.ShowProfileMenu(true);
  EXPECT_TRUE(bar.IsProfileMenuShown());
  bar.ShowProfileMenu(false);
  EXPECT_FALSE(bar.IsProfileMenuShown());
}

TEST_F(ProfileBar, LoadingRaisesNoNotification) {
  WriteList(1, Names({"A", "B"}), 1);
  Start(1);
  EXPECT_TRUE(host_->log().events.empty()) << host_->log().events.front();
}

TEST_F(ProfileBar, WithoutItsControlsEveryOperationDoesNothing) {
  WriteList(1, Names({"A", "B"}), 1);
  std::string before = ScratchDir::Read(ListFile());
  CDeviceProfileUI& bar = Start(1, L"<HorizontalLayout><Option name='deng_Op_tab'/></HorizontalLayout>");
  EXPECT_EQ(bar.GetSelectedIndex(), -1);
  EXPECT_EQ(bar.AddProfile(), 0);
  EXPECT_EQ(bar.CopyProfile(), 0);
  EXPECT_EQ(bar.DeleteProfile(), 0);
  EXPECT_EQ(bar.ResetProfile(), 0);
  EXPECT_EQ(bar.RenameProfile(L"X"), 0);
  EXPECT_EQ(bar.ImportProfile(CDuiString::FromUtf8(WriteImport("Game.json", 1))), 0);
  EXPECT_EQ(bar.ExportProfile(CDuiString::FromUtf8(dir_ / "out.json")), 0);
  EXPECT_EQ(bar.GetNameEditText(), CDuiString());
  EXPECT_FALSE(bar.IsProfileMenuShown());
  bar.SelectOpTab(1);  // eight tabs missing: nothing
  EXPECT_FALSE(host_->Option(L"deng_Op_tab")->IsSelected());
  EXPECT_EQ(ScratchDir::Read(ListFile()), before);
  EXPECT_EQ(ProfileFilesIn(user()), (std::set<std::string>{Id(0), Id(1)}));
}

// ---------------------------------------------------------------------------
// Names and kinds

TEST(ProfileNames, FollowTheirRules) {
  std::vector<CDuiString> rows = {L"QOVA318 PF1", L"qova318 pf3", L"Game", L"Game copy", L"GAME(1)"};
  EXPECT_EQ(NextAddedProfileName(rows), CDuiString(L"QOVA318 PF2"));
  EXPECT_EQ(NextAddedProfileName({}), CDuiString(L"QOVA318 PF1"));
  EXPECT_EQ(NextCopiedProfileName(rows, L"Game"), CDuiString(L"Game copy copy"));
  EXPECT_EQ(NextCopiedProfileName(rows, L"Other"), CDuiString(L"Other copy"));
  EXPECT_EQ(NextImportedProfileName(rows, L"Game"), CDuiString(L"Game(1)(2)"));
  EXPECT_EQ(NextImportedProfileName(rows, L"New"), CDuiString(L"New"));
}

TEST(ProfileKinds, TemplatesAreTheirOwnKindOnly) {
  const std::pair<int, const char*> templates[] = {
      {1, "keyboard.Json"}, {2, "mouse.Json"}, {3, "MousePad.Json"}, {7, "HD.Json"}};
  for (const auto& [kind, file] : templates) {
    Json::Value doc = ReadJson(kDefaults + file);
    EXPECT_EQ(ProfileDocumentKind(doc), kind) << file;
    for (int other : {1, 2, 3, 7}) EXPECT_EQ(IsProfileOfKind(doc, other), other == kind) << file << " as " << other;
  }
  EXPECT_TRUE(IsProfileOfKind(ReadJson(kDefaults + "keyboard.Json"), 9)) << "the receiver takes the keyboard's";
  EXPECT_TRUE(IsProfileOfKind(ReadJson(kDefaults + "mouse.Json"), 6));
  Json::Value mixed = ReadJson(kDefaults + "keyboard.Json");
  mixed["Device"][0]["DPIStages"] = Json::Value(Json::arrayValue);
  EXPECT_EQ(ProfileDocumentKind(mixed), 0);
  for (const char* text : {"null", "[]", "{\"Device\": 3}", "{\"Device\": []}", "{\"Device\": [{}]}"}) {
    Json::Value v;
    Json::Reader().parse(text, v);
    EXPECT_EQ(ProfileDocumentKind(v), 0) << text;
  }
}

TEST(ProfilePaths, NeverLeaveTheFolder) {
  EXPECT_EQ(ProfileFilePath(L"/u/dev", L"2020_01_01_00_00_00_001").ToUtf8(), "/u/dev/2020_01_01_00_00_00_001.Json");
  EXPECT_EQ(ProfileFilePath(L"C:\\u\\dev\\", L"a").ToUtf8(), "C:/u/dev/a.Json");
  for (const wchar_t* bad : {L"", L"..", L"../x", L"a/b", L"a\\b"}) EXPECT_EQ(ProfileFilePath(L"/u/", bad), CDuiString());
  EXPECT_EQ(ProfileFilePath(L"", L"a"), CDuiString());
  EXPECT_EQ(ProfileListPath(L"/u/dev").ToUtf8(), "/u/dev/ProfileList.ini");
}

}  // namespace
