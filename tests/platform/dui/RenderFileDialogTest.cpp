// The file dialogs' rules, with the user's answers scripted.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dui/dialogs/FileDialog.h"
#include "platform/dui/dialogs/FileDialogWindow.h"
#include "support/ScratchDir.h"

namespace {

using namespace qova::dui;
using qova::test::ScratchDir;

TEST(FileFilters, BothListFormsParse) {
  struct Case {
    const wchar_t* list;
    std::size_t count;
    const wchar_t* desc0;
    std::vector<std::wstring> patterns0;
  };
  // The literal's own terminator gives the closing empty string.
  const Case cases[] = {
      {L"Profile Files(*.json)\0*.json;\0", 1, L"Profile Files(*.json)", {L"*.json"}},
      {L"(*.jpg;*.bmp;*.png)\0*.jpg;*.bmp;*.png\0", 1, L"(*.jpg;*.bmp;*.png)", {L"*.jpg", L"*.bmp", L"*.png"}},
      {L"(*.png) | *.png |(*.*)|*.*||", 2, L"(*.png)", {L"*.png"}},
      {L"Macro Files(*.mac)\0*.mac;\0All\0*.*\0", 2, L"Macro Files(*.mac)", {L"*.mac"}},
      {L"", 0, L"", {}},
  };
  for (const auto& c : cases) {
    const auto f = ParseFilterList(c.list);
    ASSERT_EQ(f.size(), c.count) << CDuiString(c.list).ToUtf8();
    if (!c.count) continue;
    EXPECT_EQ(f[0].description, c.desc0);
    ASSERT_EQ(f[0].patterns.size(), c.patterns0.size());
    for (std::size_t i = 0; i < c.patterns0.size(); ++i) EXPECT_EQ(f[0].patterns[i], c.patterns0[i].c_str());
  }
  EXPECT_TRUE(ParseFilterList(nullptr).empty());
}

TEST(FileFilters, PatternsMatchWithoutCase) {
  struct Case {
    const wchar_t* pattern;
    const wchar_t* name;
    bool match;
  } cases[] = {
      {L"*.json", L"profile.json", true}, {L"*.json", L"PROFILE.JSON", true}, {L"*.json", L"profile.json.bak", false},
      {L"*.*", L"README", true},          {L"*.sho?t", L"a.shoot", true},     {L"*.gif", L"anim.avi", false},
      {L"a*b*c", L"axxbyyc", true},       {L"a*b*c", L"axxbyy", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchPattern(c.pattern, c.name), c.match) << CDuiString(c.pattern).ToUtf8() << " " << CDuiString(c.name).ToUtf8();
  const auto f = ParseFilterList(L"(*.jpg;*.bmp;*.png)\0*.jpg;*.bmp;*.png\0");
  EXPECT_TRUE(MatchFilter(f[0], L"x.BMP"));
  EXPECT_FALSE(MatchFilter(f[0], L"x.gif"));
}

class ScriptedDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("profiles/a.json", "{}");
    dir_.Write("profiles/b.JSON", "{}");
    dir_.Write("profiles/notes.txt", "x");
    dir_.Write("profiles/.hidden.json", "{}");
    std::filesystem::create_directories(dir_ / "profiles/sub");
    SetFileDialogScript([this](const FileDialogRequest& r) {
      requests_.push_back(r);
      if (answers_.empty()) return FileDialogAnswer{};
      FileDialogAnswer a = answers_.front();
      answers_.erase(answers_.begin());
      return a;
    });
  }
  void TearDown() override { SetFileDialogScript(nullptr); }
  static FileDialogAnswer Pick(std::string path, bool overwrite = false) {
    FileDialogAnswer a;
    a.cancelled = false;
    a.path = std::move(path);
    a.overwrite = overwrite;
    return a;
  }
  OPENFILENAME Record(const wchar_t* filter, DWORD flags) {
    buf_[0] = 0;
    OPENFILENAME o;
    o.lpstrFilter = filter;
    o.lpstrFile = buf_;
    o.nMaxFile = 26261;
    o.Flags = flags;
    o.lpstrDefExt = L"*.*";
    initial_ = CDuiString::FromUtf8(dir_ / "profiles");
    o.lpstrInitialDir = initial_;
    return o;
  }

  ScratchDir dir_;
  std::vector<FileDialogRequest> requests_;
  std::vector<FileDialogAnswer> answers_;
  wchar_t buf_[26261];
  CDuiString initial_;
  static constexpr DWORD kFlags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_READONLY;
};

TEST_F(ScriptedDialog, OpenReturnsTheChosenFile) {
  answers_ = {Pick("a.json")};
  OPENFILENAME o = Record(L"Profile Files(*.json)\0*.json;\0", kFlags);
  ASSERT_TRUE(GetOpenFileName(&o));
  EXPECT_EQ(CDuiString(buf_).ToUtf8(), dir_ / "profiles/a.json");
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].kind, FileDialogKind::Open);
  EXPECT_EQ(requests_[0].folder, dir_ / "profiles");
  ASSERT_EQ(requests_[0].filters.size(), 1u);
  EXPECT_TRUE(requests_[0].defaultExtension.IsEmpty());  // "*.*" is no extension
}

TEST_F(ScriptedDialog, OpenRefusesMissingFileUntilCancelled) {
  answers_ = {Pick("missing.json"), Pick("nofolder/x.json")};
  OPENFILENAME o = Record(L"Profile Files(*.json)\0*.json;\0", kFlags);
  EXPECT_FALSE(GetOpenFileName(&o));
  ASSERT_EQ(requests_.size(), 3u);  // asked again after each refusal, then cancelled
  EXPECT_EQ(requests_[1].refusal, kRefuseFileMissing);
  EXPECT_EQ(requests_[2].refusal, kRefuseFolderMissing);
  EXPECT_EQ(buf_[0], 0);
  // A folder is no file either.
  requests_.clear();
  answers_ = {Pick("sub"), Pick("b.JSON")};
  ASSERT_TRUE(GetOpenFileName(&o));
  EXPECT_EQ(requests_[1].refusal, kRefuseIsFolder);
  // Without the flag a new name is accepted for opening.
  answers_ = {Pick("new.json")};
  OPENFILENAME plain = Record(L"Profile Files(*.json)\0*.json;\0", OFN_EXPLORER);
  EXPECT_TRUE(GetOpenFileName(&plain));
}

TEST_F(ScriptedDialog, SaveIgnoresMustExistAddsExtensionAndAsksBeforeReplacing) {
  // The same flags as opening: "must exist" applies to opening only.
  answers_ = {Pick("export")};
  OPENFILENAME o = Record(L"Profile Files(*.json)\0*.json;\0", kFlags);
  ASSERT_TRUE(GetSaveFileName(&o));
  EXPECT_EQ(CDuiString(buf_).ToUtf8(), dir_ / "profiles/export.json");

  // An existing file: the "replace?" question answered no, then yes.
  requests_.clear();
  answers_ = {Pick("a.json", false), Pick("a.json", true)};
  ASSERT_TRUE(GetSaveFileName(&o));
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(requests_[1].refusal, kRefuseNotReplaced);
  EXPECT_EQ(CDuiString(buf_).ToUtf8(), dir_ / "profiles/a.json");
  EXPECT_EQ(qova::test::ScratchDir::Read(dir_ / "profiles/a.json"), "{}");  // the dialog writes nothing
}

TEST_F(ScriptedDialog, CancelAndSmallBuffersChooseNothing) {
  OPENFILENAME o = Record(L"Profile Files(*.json)\0*.json;\0", kFlags);
  EXPECT_FALSE(GetOpenFileName(&o));  // the script's default answer cancels
  answers_ = {Pick("a.json")};
  wchar_t tiny[8] = L"";
  o.lpstrFile = tiny;
  o.nMaxFile = 8;
  EXPECT_FALSE(GetOpenFileName(&o));
  EXPECT_EQ(tiny[0], 0);
  EXPECT_FALSE(GetOpenFileName(nullptr));
}

TEST_F(ScriptedDialog, WithoutScriptOrWindowEveryDialogCancels) {
  SetFileDialogScript(nullptr);
  OPENFILENAME o = Record(L"Profile Files(*.json)\0*.json;\0", kFlags);
  EXPECT_FALSE(GetOpenFileName(&o));
}

TEST_F(ScriptedDialog, FolderListingFiltersAndSorts) {
  const auto f = ParseFilterList(L"Profile Files(*.json)\0*.json;\0");
  const auto entries = ListFolder(dir_ / "profiles", &f[0]);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, L"sub");
  EXPECT_TRUE(entries[0].folder);
  EXPECT_EQ(entries[1].name, L"a.json");
  EXPECT_EQ(entries[2].name, L"b.JSON");
  EXPECT_EQ(ListFolder(dir_ / "profiles", nullptr).size(), 4u);
  EXPECT_TRUE(ListFolder(dir_ / "nowhere", nullptr).empty());
}

}  // namespace

namespace {

POINT Mid(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class DialogView : public ScriptedDialog {
 protected:
  FileDialogRequest Request(FileDialogKind kind) {
    FileDialogRequest r;
    r.kind = kind;
    r.filters = ParseFilterList(L"Profile Files(*.json)\0*.json;\0All\0*.*\0");
    r.folder = dir_ / "profiles";
    r.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    return r;
  }
};

TEST_F(DialogView, NavigatesFoldersAndFilters) {
  FileDialogView v(Request(FileDialogKind::Open));
  ASSERT_EQ(v.Entries().size(), 3u);  // sub, a.json, b.JSON
  ASSERT_TRUE(v.DoubleClick(Mid(v.EntryRect(L"sub"))));
  EXPECT_EQ(v.Folder(), dir_ / "profiles/sub");
  EXPECT_TRUE(v.Entries().empty());
  v.MouseDown(Mid(v.UpRect()));
  EXPECT_EQ(v.Folder(), dir_ / "profiles");
  // The second filter shows every file.
  v.MouseDown(Mid(v.FilterRect()));
  EXPECT_EQ(v.FilterIndex(), 1);
  EXPECT_EQ(v.Entries().size(), 4u);
  // The picture shows the selected row in the accent colour.
  v.MouseDown(Mid(v.EntryRect(L"notes.txt")));
  EXPECT_EQ(v.Name(), L"notes.txt");
  CCanvas c(FileDialogView::kWidth, FileDialogView::kHeight);
  v.Paint(c);
  const RECT row = v.EntryRect(L"notes.txt");
  EXPECT_EQ(c.GetPixel(row.right - 3, row.top + 2), 0xFF3D8BFDu);
  // Typed separators are refused: a name stays in the folder shown.
  v.Char(L'/');
  EXPECT_EQ(v.Name(), L"notes.txt");
}

TEST_F(DialogView, OpenRefusesMissingFileAndChoosesExisting) {
  FileDialogView v(Request(FileDialogKind::Open));
  for (wchar_t ch : std::wstring(L"missing.json")) v.Char(ch);
  v.MouseDown(Mid(v.OkRect()));
  EXPECT_FALSE(v.Done());
  EXPECT_EQ(v.Message(), kRefuseFileMissing);
  v.DoubleClick(Mid(v.EntryRect(L"a.json")));
  ASSERT_TRUE(v.Done());
  EXPECT_FALSE(v.Answer().cancelled);
  EXPECT_EQ(v.Answer().path, dir_ / "profiles/a.json");
}

TEST_F(DialogView, SaveAsksBeforeReplacingAndCancelChoosesNothing) {
  FileDialogView v(Request(FileDialogKind::Save));
  v.MouseDown(Mid(v.EntryRect(L"a.json")));
  v.Key(0x0D);
  EXPECT_TRUE(v.Asking());
  EXPECT_FALSE(v.Done());
  v.Key(0x1B);  // "no": back to the dialog
  EXPECT_FALSE(v.Asking());
  v.MouseDown(Mid(v.OkRect()));
  ASSERT_TRUE(v.Asking());
  v.MouseDown(Mid(v.OkRect()));  // "replace"
  ASSERT_TRUE(v.Done());
  EXPECT_TRUE(v.Answer().overwrite);
  // A new name needs no question; cancel gives nothing.
  FileDialogView n(Request(FileDialogKind::Save));
  for (wchar_t ch : std::wstring(L"new")) n.Char(ch);
  n.Key(0x0D);
  ASSERT_TRUE(n.Done());
  EXPECT_EQ(n.Answer().path, dir_ / "profiles/new");
  FileDialogView c(Request(FileDialogKind::Save));
  c.MouseDown(Mid(c.CancelRect()));
  ASSERT_TRUE(c.Done());
  EXPECT_TRUE(c.Answer().cancelled);
}

}  // namespace
