// The keyboard screen's editor from the main window with the virtual
// keyboard: shown once per page and listed while shown, hidden by the other
// tabs and by an upload, back at 99 % and at the preview message; the file
// dialogs with their filters, cancelled dialogs, the import and export
// messages (no half-written export), and one colour dialog at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "KeyboardWindowFixture.h"
#include "pages/base/DeviceOptionUI.h"
#include "pages/screen/KeyboardScreen.h"
#include "pages/screen/ScreenWnd.h"
#include "panels/MsgWnd.h"
#include "platform/dui/dialogs/FileDialog.h"
#include "shell/MouseSettingsHandlers.h"

namespace {

using qova::dui::FileDialogAnswer;
using qova::dui::FileDialogKind;
using qova::dui::FileDialogRequest;
using qova::screen::ScreenFrame;

class ScreenEditorWndTest : public qova::test::KeyboardWindowFixture {
 protected:
  void SetUp() override {
    KeyboardWindowFixture::SetUp();
    SetMessageBoxScript([this](const MessageBoxRequest& r) {
      boxes_.push_back(r.text.ToUtf8());
      return 1;
    });
    qova::dui::SetFileDialogScript([this](const FileDialogRequest& r) {
      requests_.push_back(r);
      FileDialogAnswer a;
      a.cancelled = answer_.empty();
      a.path = answer_;
      a.overwrite = true;
      return a;
    });
  }
  void TearDown() override {
    qova::dui::SetFileDialogScript(nullptr);
    SetMessageBoxScript(nullptr);
    SetColorPicker(nullptr);
    KeyboardWindowFixture::TearDown();
  }
  // The editor's entries on the child-window list.
  long Listed() {
    ScreenWnd* editor = page_->GetScreenEditor();
    const auto& list = wnd_.ChildWindows();
    return std::count(list.begin(), list.end(), static_cast<CWindowWnd*>(editor));
  }
  void Tab(const wchar_t* name) { Send(L"selectchanged", OnTab(name)); }
  CControlUI* OnTab(const wchar_t* name) { return OnPage(name); }
  // The frames have landed from their background load.
  bool FramesLoaded() {
    return PumpUntil([&] { return !page_->Screen().frames.empty(); });
  }

  std::vector<std::string> boxes_;
  std::vector<FileDialogRequest> requests_;
  std::string answer_;  // empty: the user cancels
};

TEST_F(ScreenEditorWndTest, TheScreenTabShowsOneEditorAndAnotherTabClosesAndUnlistsIt) {
  Tab(L"screen_Op_tab");
  ScreenWnd* editor = page_->GetScreenEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Listed(), 1);
  Tab(L"screen_Op_tab");  // twice: still the one
  EXPECT_EQ(page_->GetScreenEditor(), editor);
  EXPECT_EQ(Listed(), 1);
  EXPECT_TRUE(FramesLoaded());

  for (const wchar_t* other : {L"deng_Op_tab", L"key_Op_tab", L"system_Op_tab"}) {
    SCOPED_TRACE(CDuiString(other).ToUtf8());
    Tab(L"screen_Op_tab");
    ASSERT_NE(page_->GetScreenEditor(), nullptr);
    Tab(other);
    EXPECT_EQ(page_->GetScreenEditor(), nullptr);
    EXPECT_TRUE(wnd_.ChildWindows().empty());
  }

  // The preview message and the display's 99 % bring it back.
  SendMessageW(wnd_.GetHWND(), WM_SCREEN_PREVIEW_OPEN, 0, 0);
  EXPECT_NE(page_->GetScreenEditor(), nullptr);
  EXPECT_EQ(Listed(), 1);
  wnd_.HideScreenEditor();
  wnd_.ShowUploadProgress(99, 100);
  EXPECT_NE(page_->GetScreenEditor(), nullptr);
  EXPECT_EQ(Listed(), 1);
  // An all-frames upload closes it and its end brings it back.
  wnd_.UploadAllFramesCommand();
  EXPECT_EQ(page_->GetScreenEditor(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !wnd_.IsScreenUploadRunning() && page_->GetScreenEditor(); }));
  EXPECT_EQ(Listed(), 1);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ScreenEditorWndTest, WithoutAKeyboardPageNothingHappens) {
  ASSERT_TRUE(qova::sim::VirtualDevices::Instance().Plug("mouse"));
  ASSERT_TRUE(PumpUntil([&] { return !wnd_.MousePages().empty() && wnd_.MousePages()[0]->GetCommandChannel().IsOpen(); }));
  auto* mouseEntry = wnd_.MousePages()[0]->GetDeviceOptionUI();
  ASSERT_TRUE(PumpUntil([&] { return mouseEntry->IsVisible(); }));
  mouseEntry->SetSelected(true);
  ASSERT_EQ(wnd_.GetCurrentDevice(), wnd_.MousePages()[0]);
  Settle(50);
  int asked = 0;
  SetColorPicker([&](HWND, DWORD, bool) -> std::optional<DWORD> { return ++asked, 0xFF112233u; });
  wnd_.ShowScreenEditor();
  wnd_.OnScreenPreviewOpen();
  wnd_.UploadAllFramesCommand();
  wnd_.ImportScreenPicture();
  wnd_.ExportScreenVideo();
  wnd_.ChooseScreenPenColor();
  wnd_.DeleteScreenFrameCommand();
  EXPECT_EQ(page_->GetScreenEditor(), nullptr);
  EXPECT_TRUE(wnd_.ChildWindows().empty());
  EXPECT_TRUE(requests_.empty());
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_FALSE(Find(L"updateimg")->IsVisible());
  EXPECT_TRUE(channeltest::Sent("keyboard").empty());
}

TEST_F(ScreenEditorWndTest, FileDialogsCarryTheirFiltersAndACancelChangesNothing) {
  Tab(L"screen_Op_tab");
  ASSERT_TRUE(FramesLoaded());
  const std::vector<qova::screen::NamedFrame> before = page_->Screen().frames;
  struct Case {
    const char* what;
    void (CMainWnd::*command)();
    FileDialogKind kind;
    const char* description;
    std::vector<std::string> patterns;
  };
  const Case cases[] = {
      {"picture in", &CMainWnd::ImportScreenPicture, FileDialogKind::Open, "(*.jpg;*.bmp;*.png)",
       {"*.jpg", "*.bmp", "*.png"}},
      {"video in", &CMainWnd::ImportScreenVideo, FileDialogKind::Open, "Profile Files(*.gif;*.avi)", {"*.gif", "*.avi"}},
      {"picture out", &CMainWnd::ExportScreenPicture, FileDialogKind::Save, "(*.jpg;*.bmp;*.png)",
       {"*.jpg", "*.bmp", "*.png"}},
      {"video out", &CMainWnd::ExportScreenVideo, FileDialogKind::Save, "(*.avi)", {"*.avi"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    requests_.clear();
    (wnd_.*c.command)();
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].kind, c.kind);
    ASSERT_EQ(requests_[0].filters.size(), 1u);
    EXPECT_EQ(requests_[0].filters[0].description.ToUtf8(), c.description);
    std::vector<std::string> patterns;
    for (const CDuiString& p : requests_[0].filters[0].patterns) patterns.push_back(p.ToUtf8());
    EXPECT_EQ(patterns, c.patterns);
  }
  EXPECT_TRUE(boxes_.empty());
  ASSERT_EQ(page_->Screen().frames.size(), before.size());
  EXPECT_EQ(page_->Screen().frames[0].frame.cells, before[0].frame.cells);
}

TEST_F(ScreenEditorWndTest, ImportAndExportFailuresAreToldAndLeaveNoHalfWrittenFile) {
  Tab(L"screen_Op_tab");
  ASSERT_TRUE(FramesLoaded());
  const std::string folder = dir_.path() + "/out";
  std::filesystem::create_directories(folder);

  // Not a picture: the import's message.
  answer_ = dir_.Write("out/notes.png", "not a picture");
  wnd_.ImportScreenPicture();
  EXPECT_EQ(boxes_, (std::vector<std::string>{"import_erro_text"}));

  // A format no writer knows: the export's message, the old file as it was,
  // nothing else left behind.
  boxes_.clear();
  answer_ = dir_.Write("out/frame.xyz", "old");
  wnd_.ExportScreenPicture();
  EXPECT_EQ(boxes_, (std::vector<std::string>{"export_erro_text"}));
  EXPECT_EQ(qova::test::ScratchDir::Read(answer_), "old");

  // A good one: the file in its place, no partial one beside it.
  boxes_.clear();
  answer_ = folder + "/frame.png";
  wnd_.ExportScreenPicture();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(std::filesystem::exists(answer_));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"frame.png", "frame.xyz", "notes.png"}));
}

TEST_F(ScreenEditorWndTest, OneColourDialogAtATimeAndItsColourReachesThePage) {
  Tab(L"screen_Op_tab");
  ASSERT_TRUE(FramesLoaded());
  int asked = 0;
  std::optional<DWORD> answer = 0xFF204060u;
  SetColorPicker([&](HWND, DWORD, bool allow7) -> std::optional<DWORD> {
    ++asked;
    EXPECT_FALSE(allow7);
    EXPECT_NE(wnd_.m_hColorWnd, nullptr);
    // Second clicks while it is open: nothing.
    wnd_.ChooseScreenPenColor();
    wnd_.ChooseScreenBackgroundColor();
    return answer;
  });
  // The editor's colours, as the page gave them.
  auto rgb = [](const qova::screen::ScreenColor& c) { return std::array<int, 3>{c.red, c.green, c.blue}; };
  const qova::screen::ScreenFrame& frame = page_->GetScreenEditor()->Frame();
  wnd_.ChooseScreenPenColor();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(wnd_.m_hColorWnd, nullptr);
  EXPECT_EQ(rgb(frame.pen), (std::array<int, 3>{0x20, 0x40, 0x60}));
  answer = 0xFF0A0B0Cu;
  wnd_.ChooseScreenBackgroundColor();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(rgb(frame.background), (std::array<int, 3>{0x0A, 0x0B, 0x0C}));
  // Cancelled: the colour stays.
  answer.reset();
  wnd_.ChooseScreenPenColor();
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(rgb(frame.pen), (std::array<int, 3>{0x20, 0x40, 0x60}));
}

}  // namespace

namespace {

TEST_F(ScreenEditorWndTest, TheScreenTabsUploadButtonRunsItsProgressToTheEnd) {
  Tab(L"screen_Op_tab");
  ASSERT_TRUE(FramesLoaded());
  Settle(50);
  Send(L"click", OnPage(L"uploading_all_frame_btn"));
  EXPECT_EQ(page_->GetScreenEditor(), nullptr);  // closed under the upload
  int highest = 0;
  ASSERT_TRUE(PumpUntil([&] {
    auto* bar = static_cast<CProgressUI*>(Find(L"screen_progress")->GetInterface(DUI_CTR_PROGRESS));
    if (bar->GetMaxValue() > 100) highest = std::max(highest, bar->GetValue() * 100 / bar->GetMaxValue());
    return !wnd_.IsScreenUploadRunning() && !Find(L"updateimg")->IsVisible();
  }));
  EXPECT_GE(highest, 90);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_NE(page_->GetScreenEditor(), nullptr);
  EXPECT_EQ(Listed(), 1);
  const std::vector<BYTE> sent = [] {
    std::vector<BYTE> out;
    for (const auto& e : channeltest::Sent("keyboard")) out.push_back(e.At(3));
    return out;
  }();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(std::count(sent.begin(), sent.end(), CMD_BULK_PREPARE), 1);
  EXPECT_GT(std::count(sent.begin(), sent.end(), CMD_WRITE_BULK), 0);
  EXPECT_EQ(sent.back(), CMD_END);
  EXPECT_EQ(channeltest::CheckLog(), "");
}

}  // namespace
