// The screen editor window offscreen: its cells as painted pixels (read
// back from the window's picture as a PNG), strokes
// with pen and eraser, brush sizes at the edge, undo snapshots, the stroke
// messages, DPI, placement beside its parent and closing it with Alt+F4.
#include <gtest/gtest.h>

#include <mutex>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "core/MainWindowMessages.h"
#include "pages/screen/ScreenViewControl.h"
#include "pages/screen/ScreenWnd.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIOffscreen.h"
#include "platform/dui/UIlib.h"
#include "platform/dui/render/Canvas.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/Window.h"
#include "support/ScratchDir.h"

using namespace qova::screen;

namespace {

const std::string kSkin = std::string(QOVA_SOURCE_DIR) + "/resources/skin";

// A plain top-level window for the editor to live in.
class ParentWnd : public CWindowWnd {
 protected:
  LPCTSTR GetWindowClassName() const override { return L"ScreenEditorTestParent"; }
};

// Where the stroke messages go.
class Recorder {
 public:
  Recorder() {
    hwnd_ = qova::CreateWindowHandle({.class_name = L"",
                                      .title = L"",
                                      .parent = nullptr,
                                      .handler = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                        if (m == WM_SCREEN_STROKE_BEGIN || m == WM_SCREEN_STROKE_END) messages.push_back(m);
                                        return DefWindowProcW(h, m, w, l);
                                      },
                                      .bus_endpoint = false});
  }
  ~Recorder() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }
  std::vector<UINT> messages;

 private:
  HWND hwnd_ = nullptr;
};

class ScreenEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(kSkin));
    CResourceManager::GetInstance()->LoadResource(L"res.xml");
    parent_.Create(nullptr, L"parent", WS_POPUP | WS_VISIBLE, 0, 800, 100, 400, 300);
    ASSERT_TRUE(editor_.Open(parent_, recorder_.hwnd()));
    editor_.Frame().pen = ScreenColor{255, 0, 0};
    editor_.Frame().background = ScreenColor{0, 0, 40};
  }
  void TearDown() override {
    editor_.Destroy();
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourcePath(L"");
  }
  // Sizes the editor (client pixels) and paints it.
  void SizeTo(int cx, int cy) {
    SetWindowPos(editor_, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
  }
  // Runs the loop, then reads the window's picture back from a PNG.
  void Pump() {
    for (int i = 0; i < 5; ++i) qova::PumpMessages();
    shot_ = cv::Mat();
    if (HDC picture = editor_.GetHWND() ? dui::offscreen::GetPicture(editor_) : nullptr) {
      const std::string png = dir_.path() + "/editor.png";
      if (picture->WritePng(png)) shot_ = cv::imread(png, cv::IMREAD_COLOR);
    }
  }
  DWORD Pixel(int x, int y) {
    if (shot_.empty() || x >= shot_.cols || y >= shot_.rows) return 0;
    const cv::Vec3b v = shot_.at<cv::Vec3b>(y, x);
    return 0xFF000000u | static_cast<DWORD>(v[2]) << 16 | static_cast<DWORD>(v[1]) << 8 | v[0];
  }
  // A press at the middle of cell (c, r), moves through `path`, a release.
  void Stroke(int c, int r, std::vector<POINT> path = {}) {
    const int cell = editor_.GetCellSize();
    dui::offscreen::ButtonDown(editor_, c * cell + cell / 2, r * cell + cell / 2, MK_LBUTTON);
    for (POINT p : path) dui::offscreen::MouseMove(editor_, p.x * cell + cell / 2, p.y * cell + cell / 2, MK_LBUTTON);
    dui::offscreen::ButtonUp(editor_, path.empty() ? c * cell : path.back().x * cell, r * cell);
    Pump();
  }
  const ScreenPixel& Cell(int c, int r) { return editor_.Frame().At(r, c); }

  qova::test::ScratchDir dir_;
  cv::Mat shot_;
  Recorder recorder_;
  ParentWnd parent_;
  ScreenWnd editor_;
};

constexpr DWORD kRed = 0xFFFF0000, kBack = 0xFF000028;

}  // namespace

// What a window of each height paints: the grid lines free, every painted
// cell's inside in its colour, the rest the background.
TEST_F(ScreenEditor, CellsArePaintedInsideTheirGridLines) {
  struct Case {
    int height;
    int cell;
  } cases[] = {{480, 5}, {385, 4}, {96 * 7 + 3, 7}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.height);
    SizeTo(161 * k.cell, k.height);
    editor_.Frame().cells[static_cast<std::size_t>(2 * kColumns + 3)] = ScreenPixel{0, 255, 0, 1};
    editor_.Refresh();
    Pump();
    ASSERT_EQ(editor_.GetCellSize(), k.cell);
    const int x0 = 3 * k.cell, y0 = 2 * k.cell;
    int inside = 0;
    for (int dy = 1; dy < k.cell; ++dy)
      for (int dx = 1; dx < k.cell; ++dx) inside += Pixel(x0 + dx, y0 + dy) == 0xFF00FF00;
    EXPECT_EQ(inside, (k.cell - 1) * (k.cell - 1));
    EXPECT_EQ(Pixel(x0, y0 + 1), ScreenWnd::kGridColor);
    EXPECT_EQ(Pixel(x0 + 1, y0), ScreenWnd::kGridColor);
    EXPECT_EQ(Pixel(x0 + k.cell + 1, y0 + 1), kBack);
    EXPECT_EQ(Pixel(160 * k.cell, 1), ScreenWnd::kGridColor);
  }
}

TEST_F(ScreenEditor, PenStrokesPaintOncePerCellAndSendTheStrokeMessages) {
  SizeTo(641, 480);
  editor_.m_nBrushSize = 1;
  Stroke(10, 20, {{10, 20}, {11, 20}, {11, 20}, {12, 21}});
  for (POINT p : std::vector<POINT>{{10, 20}, {11, 20}, {12, 21}}) {
    EXPECT_EQ(Cell(p.x, p.y), (ScreenPixel{255, 0, 0, 1}));
    EXPECT_EQ(Pixel(p.x * 5 + 2, p.y * 5 + 2), kRed);
  }
  EXPECT_EQ(Cell(12, 20).Flag, 0);
  EXPECT_EQ(recorder_.messages, (std::vector<UINT>{WM_SCREEN_STROKE_BEGIN, WM_SCREEN_STROKE_END}));
  EXPECT_FALSE(editor_.IsDrawing());
  EXPECT_EQ(editor_.GetLastCell().x, -10);
}

TEST_F(ScreenEditor, ABrushStopsAtTheScreensEdges) {
  SizeTo(641, 480);
  editor_.m_nBrushSize = 3;
  Stroke(158, 94);
  int painted = 0;
  for (const ScreenPixel& p : editor_.Frame().cells) painted += p.Flag;
  EXPECT_EQ(painted, 4);  // columns 158-159, rows 94-95
  for (int r : {94, 95})
    for (int c : {158, 159}) EXPECT_EQ(Cell(c, r).Flag, 1) << c << "," << r;
  EXPECT_EQ(Cell(0, 95).Flag, 0);

  // The same brush in the middle: three columns in three rows.
  Stroke(158, 5);
  for (int r = 5; r < 8; ++r) {
    EXPECT_EQ(Cell(158, r).Flag, 1);
    EXPECT_EQ(Cell(159, r).Flag, 1);
    EXPECT_EQ(Cell(0, r + 1).Flag, 0);
  }
}

TEST_F(ScreenEditor, TheEraserClearsOnlyPaintedCells) {
  SizeTo(641, 480);
  editor_.Frame().cells[static_cast<std::size_t>(5 * kColumns + 5)] = ScreenPixel{9, 9, 9, 1};
  editor_.Frame().cells[static_cast<std::size_t>(5 * kColumns + 6)] = ScreenPixel{7, 7, 7, 0};
  editor_.m_nTool = ScreenWnd::kToolEraser;
  Stroke(5, 5, {{6, 5}});
  EXPECT_EQ(Cell(5, 5), (ScreenPixel{0, 0, 40, 0}));
  EXPECT_EQ(Cell(6, 5), (ScreenPixel{7, 7, 7, 0}));
  EXPECT_EQ(Pixel(5 * 5 + 2, 5 * 5 + 2), kBack);
}

TEST_F(ScreenEditor, TwoStrokesLeaveTheUndoPairBeforeAndAfterTheLast) {
  SizeTo(641, 480);
  Stroke(1, 1);
  const std::vector<ScreenPixel> afterFirst = editor_.Frame().cells;
  Stroke(2, 2);
  ASSERT_EQ(editor_.m_undo.size(), 2u);
  EXPECT_EQ(editor_.m_undo[0].cells, afterFirst);
  EXPECT_EQ(editor_.m_undo[1].cells, editor_.Frame().cells);
  EXPECT_EQ(editor_.m_undo[0].flag, 0);
  EXPECT_EQ(editor_.m_undo[1].flag, 1);
}

TEST_F(ScreenEditor, LeavingTheWindowEndsTheStroke) {
  SizeTo(641, 480);
  dui::offscreen::ButtonDown(editor_, 12, 12, MK_LBUTTON);
  Pump();
  EXPECT_TRUE(editor_.IsDrawing());
  dui::offscreen::MouseLeave(editor_);
  Pump();
  EXPECT_FALSE(editor_.IsDrawing());
  EXPECT_EQ(recorder_.messages, (std::vector<UINT>{WM_SCREEN_STROKE_BEGIN, WM_SCREEN_STROKE_END}));
  EXPECT_EQ(editor_.m_bCursorUpdate, 1);
  // Moving back in with the button still down draws nothing.
  dui::offscreen::MouseMove(editor_, 40, 40, MK_LBUTTON);
  Pump();
  EXPECT_EQ(Cell(8, 8).Flag, 0);
}

TEST_F(ScreenEditor, InputBeforeTheFirstPaintIsIgnored) {
  ScreenWnd fresh;
  ASSERT_TRUE(fresh.Open(parent_, recorder_.hwnd()));
  // Sent before the window's first paint has run.
  EXPECT_EQ(fresh.GetCellSize(), 0);
  SendMessageW(fresh, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_FALSE(fresh.IsDrawing());
  EXPECT_TRUE(recorder_.messages.empty());
}

TEST_F(ScreenEditor, DpiTakesTheSevenStepsOnly) {
  std::mutex m;
  std::vector<std::string> lines;
  qova::SetDebugSink([&](const std::string& l) {
    std::lock_guard lock(m);
    lines.push_back(l);
  });
  struct Case {
    int dpi;
    int stored;
  } cases[] = {{144, 144}, {100, 96}, {192, 192}, {48, 48}, {200, 96}, {120, 120}};
  for (const Case& k : cases) {
    editor_.SetDPI(k.dpi);
    EXPECT_EQ(editor_.GetDPI(), k.stored) << k.dpi;
  }
  qova::FlushDebugOutput();
  qova::SetDebugSink({});
  int errors = 0;
  for (const std::string& l : lines) errors += l.find("SET_WND DPI SET ERROR") != std::string::npos;
  EXPECT_EQ(errors, 2);
  // 144 DPI: the layout's 193 rows of pixels grow by half, cells of 3.
  editor_.SetDPI(144);
  Pump();
  RECT rc{};
  GetClientRect(editor_, &rc);
  EXPECT_GE(rc.bottom, 288);
  EXPECT_EQ(editor_.GetCellSize(), 3);
}

TEST_F(ScreenEditor, PlacedLeftOfItsParentsMiddle) {
  // Parent from x 800 to 1200: the middle less 0.736 of 500 is 632.
  SetWindowPos(editor_, nullptr, 0, 0, 500, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  editor_.PlaceNearParent();
  RECT rc{};
  GetWindowRect(editor_, &rc);
  EXPECT_EQ(rc.left, 632);
  EXPECT_EQ(rc.top, static_cast<int>((100 + 400) / 2 - 200 * 0.52));
  EXPECT_TRUE(editor_.IsShown());
  // The child goes with its parent.
  SetWindowPos(parent_, nullptr, 900, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(editor_, &rc);
  EXPECT_EQ(rc.left, 732);
  // Near the work area's left edge the editor stays on it.
  SetWindowPos(parent_, nullptr, 0, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  editor_.PlaceNearParent();
  GetWindowRect(editor_, &rc);
  EXPECT_EQ(rc.left, 0);
}

// Alt+F4 in the editor closes the editor; the program goes on.
TEST_F(ScreenEditor, AltF4ClosesTheEditorOnly) {
  SizeTo(641, 480);
  const HWND hwnd = editor_.GetHWND();
  dui::offscreen::CloseBox(hwnd);
  Pump();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(editor_.GetHWND(), nullptr);
  EXPECT_TRUE(IsWindow(parent_));
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  // It can be opened again.
  EXPECT_TRUE(editor_.Open(parent_, recorder_.hwnd()));
}

TEST_F(ScreenEditor, TheToolsCursorFileLoadsOnTheNextHover) {
  SizeTo(641, 480);
  for (int tool : {ScreenWnd::kToolPen, ScreenWnd::kToolEraser}) {
    editor_.m_nTool = tool;
    editor_.m_bCursorUpdate = 1;
    PostMessageW(editor_, WM_MOUSEHOVER, 0, MAKELPARAM(5, 5));
    Pump();
    dui::offscreen::SurfaceState state;
    ASSERT_TRUE(dui::offscreen::GetSurfaceState(editor_, &state));
    EXPECT_EQ(state.cursorFile, editor_.CursorFileFor(tool).ToUtf8());
    EXPECT_NE(state.cursorFile.find(tool == ScreenWnd::kToolPen ? "Cursor/pen.ico" : "Cursor/eraser.ico"),
              std::string::npos);
    EXPECT_EQ(editor_.m_bCursorUpdate, 0);
  }
}

// A frame item draws one dot per cell with a cell's margin, whatever the
// Flag, and a white border while selected.
TEST(ScreenViewItem, DotsAMarginAndTheBorder) {
  CScreenViewControlUI item;
  EXPECT_STREQ(item.GetClass(), L"ScreenViewControl");
  item.SetPenColor(0x00FF00);
  item.SetPoint(nullptr, 1, (5 << 16) | 159);
  item.SetPoint(nullptr, 1, (5 << 16) | 200);  // past the last column: nothing
  item.Frame().cells[0] = ScreenPixel{0, 0, 255, 0};
  EXPECT_EQ(item.Frame().At(5, 159), (ScreenPixel{0, 255, 0, 1}));
  EXPECT_EQ(item.m_mask[5 * kColumns + 159], 1);
  int drawn = 0;
  for (const ScreenPixel& p : item.Frame().cells) drawn += p.Flag;
  EXPECT_EQ(drawn, 1);
  // Attributes of edits and images are no item's business.
  item.SetAttribute(L"NormalImage", L"file='x.png'");
  item.SetAttribute(L"maxchar", L"3");

  CCanvas canvas(400, 300);
  canvas.Clear(0xFF808080);
  item.SetPos(RECT{10, 20, 10 + 324, 20 + 196}, false);
  item.DoPaint(&canvas, RECT{0, 0, 400, 300}, nullptr);
  EXPECT_EQ(canvas.GetPixel(10 + 2, 20 + 2), 0xFF0000FFu);  // cell (0, 0), Flag 0
  EXPECT_EQ(canvas.GetPixel(10 + 2 + 159 * 2, 20 + 2 + 5 * 2), 0xFF00FF00u);
  EXPECT_EQ(canvas.GetPixel(10 + 3, 20 + 2), 0xFF000000u);  // between the dots
  EXPECT_EQ(canvas.GetPixel(10, 20), 0xFF000000u);          // the border, not selected
  item.Selected(true, false);
  item.DoPaint(&canvas, RECT{0, 0, 400, 300}, nullptr);
  EXPECT_EQ(canvas.GetPixel(10, 20), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.GetPixel(9, 20), 0xFF808080u);
}
