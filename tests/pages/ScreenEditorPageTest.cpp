// The keyboard page's screen editor commands on the real layout: opening
// and closing the editor, the frame items, adding at the limit, deleting
// after a skipped file, undo, invert, clear and fill, the set switch, the
// tools, one cell from the main window and the interval edit.
#include <gtest/gtest.h>

#include <filesystem>

#include "KeyboardPageBench.h"
#include "core/StringHelpers.h"
#include "pages/screen/KeyboardScreen.h"
#include "pages/screen/ScreenViewControl.h"
#include "pages/screen/ScreenWnd.h"
#include "platform/dui/UIOffscreen.h"

using namespace kbtest;
using namespace qova::screen;
namespace fs = std::filesystem;

namespace {

class ParentWnd : public CWindowWnd {
 protected:
  LPCTSTR GetWindowClassName() const override { return L"ScreenPageTestParent"; }
};

ScreenFrame Drawn(BYTE r, BYTE g, BYTE b) {
  ScreenFrame f;
  for (std::size_t i = 0; i < f.cells.size(); i += 3) f.cells[i] = {r, g, b, 1};
  f.background = ScreenColor{1, 2, 3};
  return f;
}

class ScreenEditorPage : public ::testing::Test {
 protected:
  void SetUp() override {
    b_.Build();
    parent_.Create(nullptr, L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 572);
    b_.page().Screen().frameLimit = kMaxFramesPerSet;
  }
  void TearDown() override { page().CloseScreenEditor(); }
  CZarvikKeyboardDevice& page() { return b_.page(); }
  KeyboardScreen& s() { return page().Screen(); }
  // Writes set 0 as these frames and loads it with the editor open.
  void LoadSet(const std::vector<ScreenFrame>& frames) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      names.push_back(FrameNameFor(0, static_cast<int>(i)));
      WriteJsonFile(CDuiString::FromUtf8(b_.UserDir() + names.back() + ".json"), FrameToJson(frames[i]));
    }
    WriteJsonFile(CDuiString::FromUtf8(b_.UserDir() + "ScreenFrame1.json"), MakeIndex(names));
    Open();
    page().LoadFrames();
  }
  void Open() {
    page().OpenScreenEditor(parent_, 96);
    ASSERT_NE(page().GetScreenEditor(), nullptr);
    Pump();
  }
  void Pump() {
    for (int i = 0; i < 5; ++i) qova::PumpMessages();
  }
  ScreenWnd& editor() { return *page().GetScreenEditor(); }
  int Items() {
    CContainerUI* tab = page().ScreenViewTab();
    return tab ? tab->GetCount() : -1;
  }
  std::vector<std::wstring> ItemNames() {
    std::vector<std::wstring> out;
    for (int i = 0; i < Items(); ++i) out.push_back(page().ScreenItem(i)->GetName().str());
    return out;
  }
  bool UndoEnabled() { return b_.pm().FindControl(L"screen_undo_btn")->IsEnabled(); }
  // A pen stroke through the editor window over cell (c, r).
  void Stroke(int c, int r) {
    const int cell = editor().GetCellSize();
    ASSERT_GT(cell, 0);
    dui::offscreen::ButtonDown(editor().GetHWND(), c * cell + 1, r * cell + 1, MK_LBUTTON);
    dui::offscreen::ButtonUp(editor().GetHWND(), c * cell + 1, r * cell + 1);
    Pump();
    page().SyncEditorToFrame();  // what the main window does on 1013
  }

  KeyboardBench b_{{}};
  ParentWnd parent_;
};

}  // namespace

TEST_F(ScreenEditorPage, OpenLoadCloseAndReopenAfterAltF4) {
  LoadSet({Drawn(200, 0, 0), Drawn(0, 200, 0)});
  ScreenWnd* first = page().GetScreenEditor();
  page().OpenScreenEditor(parent_, 96);  // a second open changes nothing
  EXPECT_EQ(page().GetScreenEditor(), first);
  EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{L"frame_option_0", L"frame_option_1"}));
  EXPECT_TRUE(page().ScreenItem(0)->IsSelected());
  EXPECT_FALSE(page().ScreenItem(1)->IsSelected());
  EXPECT_EQ(editor().Frame().cells, s().frames[0].frame.cells);
  EXPECT_EQ(editor().Frame().background, (ScreenColor{1, 2, 3}));
  EXPECT_EQ(page().GetBackgroundColor(), 0xFF010203u);
  EXPECT_EQ(page().ScreenItem(1)->Frame(), s().frames[1].frame);

  page().SelectFrame(1);
  EXPECT_EQ(s().currentFrame, 1);
  EXPECT_TRUE(page().ScreenItem(1)->IsSelected());
  EXPECT_FALSE(page().ScreenItem(0)->IsSelected());
  EXPECT_EQ(editor().Frame().cells, s().frames[1].frame.cells);

  // Alt+F4 in the editor: the window goes, the page sees no editor and
  // makes a new one on the next open.
  dui::offscreen::CloseBox(editor().GetHWND());
  Pump();
  EXPECT_EQ(page().GetScreenEditor(), nullptr);
  Open();
  page().LoadFrames();
  EXPECT_EQ(Items(), 2);

  page().CloseScreenEditor();
  EXPECT_EQ(page().GetScreenEditor(), nullptr);
  EXPECT_EQ(Items(), 0);
  page().CloseScreenEditor();  // nothing open: nothing happens
}

TEST_F(ScreenEditorPage, AddFrameUpToTheLimit) {
  Open();
  s().frames.clear();
  CContainerUI* tab = page().ScreenViewTab();
  ASSERT_NE(tab, nullptr);
  tab->RemoveAll();
  s().frameLimit = 2;
  EXPECT_EQ(page().AddFrame(), 0);
  EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{L"frame_option_0"}));
  EXPECT_TRUE(page().ScreenItem(0)->IsSelected());
  EXPECT_EQ(page().AddFrame(), 0);
  EXPECT_EQ(page().AddFrame(), -1);  // at the limit
  EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{L"frame_option_0", L"frame_option_1"}));
  EXPECT_FALSE(page().ScreenItem(1)->IsSelected());
  EXPECT_EQ(s().currentFrame, 0);
  EXPECT_EQ(b_.pm().FindControl(L"frame_count_label")->GetText(), L"2");
}

// After a file that could not be read, frame k is not entry k: the delete
// takes the frame's own file and index entry, the others stay.
TEST_F(ScreenEditorPage, DeleteAfterASkippedFile) {
  const std::string user = b_.UserDir();
  const std::vector<std::string> names = {FrameNameFor(0, 0), FrameNameFor(0, 1), FrameNameFor(0, 2), FrameNameFor(0, 3)};
  for (const std::string& n : names) WriteJsonFile(CDuiString::FromUtf8(user + n + ".json"), FrameToJson(Drawn(9, 9, 9)));
  fs::remove(user + names[1] + ".json");
  // Not in the defaults folder either: skipped.
  std::vector<std::string> index = names;
  index[1] = "e_ScreenCustom1_nowhere";
  WriteJsonFile(CDuiString::FromUtf8(user + "ScreenFrame1.json"), MakeIndex(index));
  Open();
  page().LoadFrames();
  ASSERT_EQ(s().frames.size(), 3u);
  page().SelectFrame(1);  // the file of entry 2
  EXPECT_EQ(page().DeleteFrame(), 0);
  EXPECT_FALSE(fs::exists(user + names[2] + ".json"));
  EXPECT_TRUE(fs::exists(user + names[0] + ".json"));
  EXPECT_TRUE(fs::exists(user + names[3] + ".json"));
  EXPECT_EQ(IndexNames(ReadJsonFile(CDuiString::FromUtf8(user + "ScreenFrame1.json"))),
            (std::vector<std::string>{names[0], "e_ScreenCustom1_nowhere", names[3]}));
  EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{L"frame_option_0", L"frame_option_1"}));
  EXPECT_EQ(s().frames[1].name, names[3]);
  EXPECT_EQ(s().currentFrame, 0);
  // The last frames: one goes, the last one stays.
  EXPECT_EQ(page().DeleteFrame(), 0);
  EXPECT_EQ(page().DeleteFrame(), -1);
  EXPECT_EQ(Items(), 1);
}

TEST_F(ScreenEditorPage, DeleteAllLeavesOneBlankSavedFrame) {
  LoadSet({Drawn(5, 5, 5), Drawn(6, 6, 6), Drawn(7, 7, 7)});
  page().DeleteAllFrames();
  const std::string user = b_.UserDir();
  EXPECT_EQ(IndexNames(ReadJsonFile(CDuiString::FromUtf8(user + "ScreenFrame1.json"))),
            (std::vector<std::string>{FrameNameFor(0, 0)}));
  EXPECT_FALSE(fs::exists(user + FrameNameFor(0, 1) + ".json"));
  EXPECT_FALSE(fs::exists(user + FrameNameFor(0, 2) + ".json"));
  ASSERT_EQ(s().frames.size(), 1u);
  EXPECT_EQ(s().frames[0].frame, ScreenFrame());
  EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{L"frame_option_0"}));
  EXPECT_EQ(CDuiString(b_.pm().FindControl(L"picture_count_btn_0")->GetBkImage()), L"");
  // Reloaded, the blank frame comes back, not the defaults folder's.
  page().LoadFrames();
  ASSERT_EQ(s().frames.size(), 1u);
  EXPECT_EQ(s().frames[0].frame, ScreenFrame());
}

TEST_F(ScreenEditorPage, UndoTakesBackTheLastStrokeOnly) {
  LoadSet({ScreenFrame()});
  page().SetPenColor(0xFFFF0000);
  const std::vector<ScreenPixel> before = s().frames[0].frame.cells;
  page().Undo();  // right after a selection: nothing but the button
  EXPECT_EQ(s().frames[0].frame.cells, before);
  EXPECT_FALSE(UndoEnabled());

  Stroke(3, 3);
  page().EnableScreenUndo(true);  // the main window on 1012
  const std::vector<ScreenPixel> afterFirst = s().frames[0].frame.cells;
  EXPECT_EQ(afterFirst[3 * kColumns + 3], (ScreenPixel{255, 0, 0, 1}));
  EXPECT_EQ(page().ScreenItem(0)->Frame().cells, afterFirst);
  Stroke(4, 4);
  page().Undo();
  EXPECT_EQ(s().frames[0].frame.cells, afterFirst);
  EXPECT_EQ(editor().Frame().cells, afterFirst);
  EXPECT_EQ(page().ScreenItem(0)->Frame().cells, afterFirst);
  EXPECT_FALSE(UndoEnabled());
  page().Undo();  // one level only
  EXPECT_EQ(s().frames[0].frame.cells, afterFirst);
}

TEST_F(ScreenEditorPage, InvertMakesTheNegativeAndTwiceGivesItBack) {
  LoadSet({Drawn(10, 20, 30), Drawn(200, 100, 0)});
  const ScreenFrame first = s().frames[0].frame, second = s().frames[1].frame;
  page().InvertFrame();
  const ScreenFrame& now = s().frames[0].frame;
  EXPECT_EQ(now.cells[0], (ScreenPixel{245, 235, 225, 1}));
  EXPECT_EQ(now.cells[1], (ScreenPixel{255, 255, 255, 0}));
  EXPECT_EQ(now.background, (ScreenColor{254, 253, 252}));
  EXPECT_EQ(editor().m_invert[0], 1);
  EXPECT_EQ(page().ScreenItem(0)->Frame(), now);
  EXPECT_EQ(s().frames[1].frame, second);
  page().InvertFrame();
  EXPECT_EQ(s().frames[0].frame, first);
  EXPECT_EQ(editor().m_invert[0], 0);

  page().InvertAllFrames();
  EXPECT_EQ(s().frames[1].frame.cells[0], (ScreenPixel{55, 155, 255, 1}));
  EXPECT_EQ(s().frames[0].frame.cells[0], (ScreenPixel{245, 235, 225, 1}));
  EXPECT_EQ(page().ScreenItem(1)->m_mask[0], 1);
  page().InvertAllFrames();
  EXPECT_EQ(s().frames[0].frame, first);
  EXPECT_EQ(s().frames[1].frame, second);
}

TEST_F(ScreenEditorPage, FillKeepsDrawnCellsAndClearSaves) {
  LoadSet({Drawn(10, 20, 30), Drawn(40, 50, 60)});
  page().FillBackground(0xFF00FF00);
  const ScreenFrame& f = s().frames[0].frame;
  EXPECT_EQ(f.cells[0], (ScreenPixel{10, 20, 30, 1}));
  EXPECT_EQ(f.cells[1], (ScreenPixel{0, 255, 0, 0}));
  EXPECT_EQ(f.background, (ScreenColor{0, 255, 0}));
  EXPECT_EQ(page().GetBackgroundColor(), 0xFF00FF00u);

  page().ClearFrame();
  s().store->WaitForSaves();
  for (const ScreenPixel& p : s().frames[0].frame.cells) ASSERT_EQ(p, (ScreenPixel{0, 255, 0, 0}));
  EXPECT_EQ(s().frames[1].frame.cells[0].Flag, 1);
  const ScreenFrame saved = FrameFromJson(ReadJsonFile(CDuiString::FromUtf8(b_.UserDir() + FrameNameFor(0, 0) + ".json")));
  EXPECT_EQ(saved, s().frames[0].frame);

  page().ClearAllFrames();
  s().store->WaitForSaves();
  for (const ScreenPixel& p : s().frames[1].frame.cells) ASSERT_EQ(p, (ScreenPixel{1, 2, 3, 0}));
  EXPECT_EQ(page().ScreenItem(1)->Frame(), s().frames[1].frame);
}

TEST_F(ScreenEditorPage, OneCellFromTheMainWindowStaysOnTheScreen) {
  LoadSet({ScreenFrame()});
  page().SetPenColor(0xFF112233);
  struct Case {
    int on;
    int cell;
    int row, column;  // -1: nothing set
  } cases[] = {{1, (5 << 16) | 159, 5, 159}, {1, (96 << 16) | 3, -1, -1}, {1, (5 << 16) | 200, -1, -1},
               {1, (95 << 16) | 0, 95, 0},   {0, (5 << 16) | 159, 5, 159}, {1, -1, -1, -1}};
  for (const Case& k : cases) {
    const ScreenFrame before = s().frames[0].frame;
    page().PaintCurrentFrame(k.on, k.cell);
    const ScreenFrame& after = s().frames[0].frame;
    if (k.row < 0) {
      EXPECT_EQ(after, before) << k.cell;
      continue;
    }
    EXPECT_EQ(after.At(k.row, k.column), k.on ? (ScreenPixel{0x11, 0x22, 0x33, 1}) : (ScreenPixel{0, 0, 0, 0})) << k.cell;
    EXPECT_EQ(page().ScreenItem(0)->Frame().At(k.row, k.column), after.At(k.row, k.column));
    EXPECT_EQ(page().ScreenItem(0)->m_mask[static_cast<std::size_t>(k.row * kColumns + k.column)], k.on);
  }
}

TEST_F(ScreenEditorPage, ToolsSizesTipAndFunctionSwitch) {
  LoadSet({ScreenFrame()});
  auto* tool = static_cast<CComboUI*>(b_.pm().FindControl(L"Screen_tool_combo_Select"));
  auto* size = static_cast<CComboUI*>(b_.pm().FindControl(L"Pixel_size_combo_Select"));
  ASSERT_TRUE(tool && size);
  tool->SelectItem(1, false, false);
  size->SelectItem(2, false, false);
  editor().m_bCursorUpdate = 0;
  page().OnScreenToolSelect();
  page().OnPixelSizeSelect();
  EXPECT_EQ(editor().m_nTool, ScreenWnd::kToolEraser);
  EXPECT_EQ(editor().m_nBrushSize, 3);
  EXPECT_EQ(editor().m_bCursorUpdate, 1);
  tool->SelectItem(0, false, false);
  page().OnScreenToolSelect();
  EXPECT_EQ(editor().m_nTool, ScreenWnd::kToolPen);

  // The screen tab takes the keyboard picture's room.
  page().SetFunctionSwitchState(FUNCTION_PAGE_SCREEN);
  EXPECT_FALSE(b_.pm().FindControl(CZarvikKeyboardDevice::kKeyLightPanelName)->IsVisible());
  page().ShowUploadingTip(1);
  EXPECT_FALSE(editor().IsShown());
  EXPECT_TRUE(b_.pm().FindControl(L"uploading_tip")->IsVisible());
  EXPECT_FALSE(b_.pm().FindControl(L"Screen_Layout")->IsEnabled());
  page().ShowUploadingTip(0);
  EXPECT_TRUE(editor().IsShown());
  EXPECT_FALSE(b_.pm().FindControl(L"uploading_tip")->IsVisible());

  auto* functions = static_cast<CTabLayoutUI*>(b_.pm().FindControl(L"screen_function_switch"));
  page().SelectScreenFunction(1);
  EXPECT_EQ(functions->GetCurSel(), 1);
  EXPECT_TRUE(static_cast<COptionUI*>(b_.pm().FindControl(L"uploading_option"))->IsSelected());
  EXPECT_FALSE(static_cast<COptionUI*>(b_.pm().FindControl(L"frame_option"))->IsSelected());
  page().SelectScreenFunction(7);
  EXPECT_EQ(functions->GetCurSel(), 1);
  page().ResetScreenFunctionSwitch();
  EXPECT_EQ(functions->GetCurSel(), 0);

  page().SetFunctionSwitchState(FUNCTION_PAGE_LIGHT);
  EXPECT_TRUE(b_.pm().FindControl(CZarvikKeyboardDevice::kKeyLightPanelName)->IsVisible());

  // Closing resets both combos.
  tool->SelectItem(1, false, false);
  page().CloseScreenEditor();
  EXPECT_EQ(tool->GetCurSel(), 0);
  EXPECT_EQ(size->GetCurSel(), 0);
}

TEST_F(ScreenEditorPage, SetSwitchAndItsMarks) {
  Open();
  page().LoadFrames();
  auto* mode = static_cast<CComboUI*>(b_.pm().FindControl(L"screen_mode_combo_Select"));
  ASSERT_NE(mode, nullptr);
  page().OnScreenModeSelect();  // the active set again: nothing
  EXPECT_EQ(page().GetScreenSet(), 0);
  mode->SelectItem(1, false, false);
  page().OnScreenModeSelect();
  EXPECT_EQ(page().GetScreenSet(), 1);
  EXPECT_EQ(b_.pm().FindControl(L"picture_count_btn_1")->GetBorderColor(), 0xFFFFFFFFu);
  EXPECT_EQ(b_.pm().FindControl(L"picture_count_btn_0")->GetBorderColor(), 0xFF968F83u);
  EXPECT_FALSE(b_.pm().FindControl(L"picture_count_layout_0")->IsEnabled());
  ASSERT_TRUE(b_.PumpUntil([&] { return !s().frames.empty(); }));
  EXPECT_EQ(s().frames[0].name, FrameNameFor(1, 0));
  EXPECT_EQ(Items(), 1);
  EXPECT_TRUE(editor().IsShown());  // the tip went with the load
}

TEST_F(ScreenEditorPage, IntervalEditIsReadHeldAndStored) {
  auto* edit = b_.pm().FindControl(L"frame_interval_time_edit");
  ASSERT_NE(edit, nullptr);
  const std::pair<const wchar_t*, int> cases[] = {{L"", 100}, {L"30", 60}, {L"abc", 60}, {L"70000", 65535}, {L"250", 250}};
  for (const auto& [text, want] : cases) {
    edit->SetText(text);
    const int interval = page().GetFrameInterval();
    EXPECT_EQ(interval, want) << CDuiString(text).ToUtf8();
    page().SetFrameInterval(interval);
    EXPECT_EQ(edit->GetText(), CDuiString(std::to_wstring(want).c_str()));
    EXPECT_EQ(page().GetProfileData().GetFrameIntervalTime(), want);
  }
}
