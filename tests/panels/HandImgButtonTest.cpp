// The hand-image buttons: the picture viewport's panning limits and the
// exact description it draws, the picture over a button, their clicks, the
// delete badge, cursors; and the pulse of the recording button.
#include <gtest/gtest.h>

#include "ProgramControlsTestSupport.h"
#include "panels/HandImgButton.h"
#include "panels/RedioMacroButton.h"

namespace {

using qova::test::ColourNear;
using qova::test::ControlsTest;
using qova::test::kBackground;
using qova::test::RectText;

// Picture pixel (x, y) has red x, green y: the drawn pixel tells which part
// of the picture shows.
DWORD Coded(int x, int y) { return MakeArgb(255, static_cast<BYTE>(x), static_cast<BYTE>(y), 0x80); }

class ViewportTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    PictureOf("pics/big.png", 200, 100, Coded);
    ASSERT_NE(Attach("<VerticalLayout><CHandImgSelectButtonUI name='view' float='true' pos='10,10,60,50'/>"
                     "<CHandImgSelectButtonUI name='early' float='true' pos='100,10,150,50' handimage='pics/big.png'/>"
                     "</VerticalLayout>",
                     300, 200),
              nullptr);
    view_ = Find<CHandImgSelectButtonUI>(L"view");
    ASSERT_NE(view_, nullptr);
    // Set once the control has its size, as a page does after layout.
    view_->SetAttribute(L"HandImage", L"pics/big.png");
  }
  std::string Description() const { return view_->GetDrawImage().ToUtf8(); }

  CHandImgSelectButtonUI* view_ = nullptr;
};

TEST_F(ViewportTest, StartsAtTheTopLeftCutToTheControl) {
  EXPECT_EQ(view_->GetPictureSize().cx, 200);
  EXPECT_EQ(view_->GetPictureSize().cy, 100);
  EXPECT_EQ(Description(), "file='pics/big.png' source='0,0,50,40'");
  auto canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(10, 10), Coded(0, 0)));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(59, 49), Coded(49, 39)));
}

// Drags from the middle of the control; the source keeps its size and stays
// on the picture.
struct PanCase {
  const char* what;
  std::vector<POINT> moves;  // pointer positions after the press at 35,30
  const char* source;
};

void PrintTo(const PanCase& c, std::ostream* os) { *os << c.what; }

class ViewportPanTest : public ViewportTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(ViewportPanTest, FollowsThePointerWithinThePicture) {
  const PanCase& c = GetParam();
  pm_.OnButtonDown(POINT{35, 30}, 0);
  EXPECT_TRUE(view_->IsDragging());
  for (POINT p : c.moves) pm_.OnMouseMove(p, MK_LBUTTON);
  pm_.OnButtonUp(c.moves.back(), 0);
  EXPECT_FALSE(view_->IsDragging());
  EXPECT_EQ(RectText(view_->GetSourceRect()), c.source);
  EXPECT_EQ(Description(), std::string("file='pics/big.png' source='") + c.source + "'");
  // Drawn 1:1: the control's top-left pixel is the source's top-left.
  const RECT s = view_->GetSourceRect();
  auto canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(10, 10), Coded(s.left, s.top)));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(40, 30), Coded(s.left + 30, s.top + 20)));
  EXPECT_TRUE(log_.entries.empty()) << "a viewport sends no click: " << ::testing::PrintToString(log_.entries);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ViewportPanTest,
    ::testing::Values(
        PanCase{"left_shows_more_of_the_right", {{25, 30}, {5, 30}}, "30,0,80,40"},
        PanCase{"stops_at_the_right_edge", {{-200, 30}, {-300, 30}}, "150,0,200,40"},
        PanCase{"back_right_stops_at_the_left_edge", {{-100, 30}, {400, 30}}, "0,0,50,40"},
        PanCase{"up_and_down", {{35, 10}, {35, -100}}, "0,60,50,100"},
        PanCase{"down_at_the_top_stays", {{35, 90}}, "0,0,50,40"},
        PanCase{"diagonal", {{15, 20}, {20, 25}}, "15,5,65,45"},
        PanCase{"outside_the_control_still_pans", {{200, 150}, {100, 150}}, "100,0,150,40"}),
    [](const ::testing::TestParamInfo<PanCase>& info) { return std::string(info.param.what); });

TEST_F(ViewportTest, SetWhileStillUnsizedDrawsTheWholePicture) {
  auto* early = Find<CHandImgSelectButtonUI>(L"early");
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->GetDrawImage().ToUtf8(), "file='pics/big.png' source='0,0,0,0'");
  EXPECT_EQ(RectText(early->GetSourceRect()), "0,0,0,0");
  auto canvas = PaintAll();
  // 200 x 100 squeezed into 50 x 40: the far corner of the picture shows at
  // the control's far corner.
  EXPECT_TRUE(ColourNear(canvas->GetPixel(100, 10), Coded(0, 0), 6));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(149, 49), Coded(199, 99), 8));
}

TEST_F(ControlsTest, ViewportLargerThanItsPictureShowsItWholeAndDoesNotPan) {
  Picture("pics/small.png", 20, 10, 0xFF00FF00);
  ASSERT_NE(Attach("<VerticalLayout><CHandImgSelectButtonUI name='v' float='true' pos='0,0,60,40'/></VerticalLayout>"),
            nullptr);
  auto* v = Find<CHandImgSelectButtonUI>(L"v");
  v->SetHandImage(L"pics/small.png");
  EXPECT_EQ(v->GetDrawImage().ToUtf8(), "pics/small.png");
  Drag(POINT{30, 20}, POINT{0, 0});
  EXPECT_EQ(RectText(v->GetSourceRect()), "0,0,60,40");
  auto canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(30, 20), 0xFF00FF00));
}

TEST_F(ControlsTest, ViewportWithoutAPictureOnlyTakesTheName) {
  ASSERT_NE(Attach("<VerticalLayout><CHandImgSelectButtonUI name='v' float='true' pos='0,0,60,40'/></VerticalLayout>"),
            nullptr);
  auto* v = Find<CHandImgSelectButtonUI>(L"v");
  v->SetHandImage(L"pics/none.png");
  EXPECT_EQ(v->GetHandImage().ToUtf8(), "pics/none.png");
  EXPECT_TRUE(v->GetDrawImage().IsEmpty());
  auto canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(30, 20), kBackground));
}

TEST_F(ControlsTest, ViewportShowsAPictureFromAPathOutsideTheSkin) {
  qova::test::ScratchDir elsewhere;
  CCanvas c(80, 60);
  c.Clear(0xFFFF8000);
  ASSERT_TRUE(c.WritePng(elsewhere / "mine.png"));
  ASSERT_NE(Attach("<VerticalLayout><CHandImgSelectButtonUI name='v' float='true' pos='0,0,40,30'/></VerticalLayout>"),
            nullptr);
  auto* v = Find<CHandImgSelectButtonUI>(L"v");
  v->SetHandImage(CDuiString::FromUtf8(elsewhere / "mine.png"));
  EXPECT_EQ(v->GetPictureSize().cx, 80);
  EXPECT_EQ(v->GetDrawImage().ToUtf8(), "file='" + (elsewhere / "mine.png") + "' source='0,0,40,30'");
  auto canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(20, 15), 0xFFFF8000));
}

TEST_F(ControlsTest, ViewportCursorsByName) {
  ASSERT_NE(Attach("<VerticalLayout><CHandImgSelectButtonUI name='v' cursor='SizeAll'/></VerticalLayout>"), nullptr);
  auto* v = Find<CHandImgSelectButtonUI>(L"v");
  EXPECT_EQ(v->GetCursor(), 9);
  const std::pair<const wchar_t*, int> table[] = {{L"hand", 1}, {L"IBEAM", 2}, {L"wait", 3},     {L"cross", 4},
                                                  {L"sizewe", 5}, {L"sizens", 6}, {L"sizenwse", 7}, {L"sizenesw", 8},
                                                  {L"no", 10},  {L"uparrow", 11}, {L"size", 9},     {L"icon", 0},
                                                  {L"arrow", 0}};
  for (auto [name, id] : table) {
    v->SetAttribute(L"cursor", L"hand");
    v->SetAttribute(L"cursor", name);
    EXPECT_EQ(v->GetCursor(), id) << CDuiString(name).ToUtf8();
  }
  v->SetAttribute(L"cursor", L"hand");
  v->SetAttribute(L"cursor", L"spinner");  // unknown: unchanged
  EXPECT_EQ(v->GetCursor(), 1);
}

TEST_F(ControlsTest, HandImageButtonsReportThePointerWhileEnabled) {
  ASSERT_NE(Attach("<VerticalLayout><CHandImgButtonUI name='a' float='true' pos='0,0,40,40'/>"
                   "<CHandImgSelectButtonUI name='b' float='true' pos='50,0,90,40'/>"
                   "<CHandImgButtonUI name='c' float='true' pos='100,0,140,40' enabled='false'/></VerticalLayout>"),
            nullptr);
  log_.keepHover = true;
  for (int x : {20, 70, 120, 200}) pm_.OnMouseMove(POINT{x, 20}, 0);
  std::erase_if(log_.entries, [](const std::string& e) { return e.back() == ':'; });  // the unnamed layout
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"msenter:a", "msleave:a", "msenter:b", "msleave:b"}));
  EXPECT_EQ(Find<CHandImgButtonUI>(L"a")->GetButtonState() & UISTATE_HOT, 0u);
}

// ---------------------------------------------------------------------------
// CHandImgButtonUI

class HandButtonTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Picture("pics/hand.png", 10, 10, 0xFF00FF00);
    Picture("pics/del.png", 4, 4, 0xFFFF0000);
    Picture("pics/delhot.png", 4, 4, 0xFFFFFF00);
    ASSERT_NE(Attach("<VerticalLayout><CHandImgButtonUI name='h' float='true' pos='20,20,80,80' "
                     "handimage=\"file='pics/hand.png' dest='5,5,15,15'\" deletenormalimage='pics/del.png' "
                     "deletehotimage='pics/delhot.png'/></VerticalLayout>",
                     200, 120),
              nullptr);
    h_ = Find<CHandImgButtonUI>(L"h");
  }
  CHandImgButtonUI* h_ = nullptr;
};

TEST_F(HandButtonTest, DrawsThePictureAtItsDestinationInsideTheButton) {
  auto canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(30, 30), 0xFF00FF00));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(22, 22), kBackground));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(40, 40), kBackground));
  // A destination past the button's edges is cut at them.
  h_->SetHandImage(L"file='pics/hand.png' dest='50,50,90,90'");
  canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(75, 75), 0xFF00FF00));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(85, 85), kBackground));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(75, 82), kBackground));
}

TEST_F(HandButtonTest, ClicksOnAReleaseInsideAfterAPressInside) {
  Click(50, 50);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"click:h"}));
  log_.Clear();
  pm_.OnButtonDown(POINT{50, 50}, 0);
  EXPECT_EQ(h_->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), UISTATE_PUSHED | UISTATE_CAPTURED);
  pm_.OnMouseMove(POINT{150, 50}, MK_LBUTTON);
  EXPECT_EQ(h_->GetButtonState() & UISTATE_PUSHED, 0u);  // pushed follows the pointer
  pm_.OnMouseMove(POINT{60, 50}, MK_LBUTTON);
  EXPECT_NE(h_->GetButtonState() & UISTATE_PUSHED, 0u);
  pm_.OnMouseMove(POINT{150, 50}, MK_LBUTTON);
  pm_.OnButtonUp(POINT{150, 50}, 0);
  EXPECT_TRUE(log_.entries.empty());
  EXPECT_EQ(h_->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), 0u);
}

TEST_F(HandButtonTest, DeleteBadgeIsOffUntilSwitchedOn) {
  const RECT badge = h_->GetDeleteBadgeRect();
  EXPECT_EQ(RectText(badge), "50,51,70,71");
  Click(60, 60);  // on the badge's square, but there is no badge
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"click:h"}));
  pm_.OnMouseMove(POINT{60, 60}, 0);
  auto canvas = PaintAll();
  EXPECT_FALSE(ColourNear(canvas->GetPixel(60, 60), 0xFFFF0000));
  EXPECT_FALSE(ColourNear(canvas->GetPixel(60, 60), 0xFFFFFF00));
}

TEST_F(HandButtonTest, DeleteBadgeShowsWhileHotAndTakesItsClicks) {
  h_->SetDeleteBadgeEnabled(true);
  auto canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(60, 60), kBackground)) << "not hot: no badge";
  pm_.OnMouseMove(POINT{30, 70}, 0);
  EXPECT_EQ(h_->GetCurrentBadgeImage().ToUtf8(), "pics/del.png");
  canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(60, 60), 0xFFFF0000));
  pm_.OnMouseMove(POINT{60, 60}, 0);
  EXPECT_EQ(h_->GetCurrentBadgeImage().ToUtf8(), "pics/delhot.png");
  canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(60, 60), 0xFFFFFF00));

  Click(60, 60);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"click_handdelete:h"}));
  log_.Clear();
  // Pressed on the badge, released beside it: the button's own click.
  pm_.OnButtonDown(POINT{60, 60}, 0);
  pm_.OnButtonUp(POINT{30, 30}, 0);
  Click(30, 30);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"click:h", "click:h"}));
}

TEST_F(ControlsTest, HandButtonRereadsAPictureFileOfTheUsers) {
  qova::test::ScratchDir elsewhere;
  const std::string path = elsewhere / "photo.png";
  CCanvas red(8, 8);
  red.Clear(0xFFFF0000);
  ASSERT_TRUE(red.WritePng(path));
  ASSERT_NE(Attach("<VerticalLayout><CHandImgButtonUI name='h' float='true' pos='0,0,40,40'/></VerticalLayout>"),
            nullptr);
  auto* h = Find<CHandImgButtonUI>(L"h");
  const CDuiString description = CDuiString::FromUtf8("file='" + path + "'");
  h->SetHandImage(description);
  auto canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(20, 20), 0xFFFF0000));
  CCanvas green(8, 8);
  green.Clear(0xFF00FF00);
  ASSERT_TRUE(green.WritePng(path));
  h->SetHandImage(description);
  canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(20, 20), 0xFF00FF00));
}

// ---------------------------------------------------------------------------
// CRedioMacroButtonUI

class PulseTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_NE(Attach("<VerticalLayout><CRedioMacroButtonUI name='rec' normalimage='pics/rec_normal.png' "
                     "RedioImage='pics/rec.png'/></VerticalLayout>"),
              nullptr);
    rec_ = Find<CRedioMacroButtonUI>(L"rec");
  }
  void Tick() {
    TEventUI e;
    e.Type = UIEVENT_TIMER;
    e.pSender = rec_;
    e.wParam = CRedioMacroButtonUI::kPulseTimer;
    pm_.DispatchEvent(rec_, e);
  }
  CRedioMacroButtonUI* rec_ = nullptr;
};

TEST_F(PulseTest, FadeSwingsBetween80And255WhileRunning) {
  EXPECT_EQ(rec_->GetRedioImage().ToUtf8(), "pics/rec.png");
  rec_->StartPulse();
  EXPECT_TRUE(pm_.HasTimer(rec_, CRedioMacroButtonUI::kPulseTimer));
  const int want[] = {235, 215, 195, 175, 155, 135, 115, 95, 80, 100, 120, 140, 160, 180, 200, 220, 240, 255, 235};
  for (int fade : want) {
    Tick();
    EXPECT_EQ(rec_->GetFade(), fade);
    EXPECT_EQ(CDuiString(rec_->GetNormalImage()).ToUtf8(), "res='pics/rec.png' fade='" + std::to_string(fade) + "'");
    EXPECT_TRUE(pm_.HasTimer(rec_, CRedioMacroButtonUI::kPulseTimer));
  }
  // The timer event still reaches the button's own handling.
  EXPECT_EQ(log_.entries.size(), std::size(want));
  EXPECT_EQ(log_.entries.front(), "timer:rec");

  rec_->StopPulse();
  EXPECT_FALSE(pm_.HasTimer(rec_, CRedioMacroButtonUI::kPulseTimer));
  EXPECT_EQ(CDuiString(rec_->GetNormalImage()).ToUtf8(), "pics/rec_normal.png");
  // A late tick after the stop steps once more but does not re-arm.
  Tick();
  EXPECT_FALSE(pm_.HasTimer(rec_, CRedioMacroButtonUI::kPulseTimer));
}

TEST_F(ControlsTest, PulseWithoutAPictureLeavesTheButtonAlone) {
  ASSERT_NE(Attach("<VerticalLayout><CRedioMacroButtonUI name='rec' normalimage='a.png'/></VerticalLayout>"), nullptr);
  auto* rec = Find<CRedioMacroButtonUI>(L"rec");
  rec->StartPulse();
  TEventUI e;
  e.Type = UIEVENT_TIMER;
  e.pSender = rec;
  e.wParam = CRedioMacroButtonUI::kPulseTimer;
  pm_.DispatchEvent(rec, e);
  EXPECT_EQ(rec->GetFade(), 255);
  EXPECT_EQ(CDuiString(rec->GetNormalImage()).ToUtf8(), "a.png");
  EXPECT_TRUE(pm_.HasTimer(rec, CRedioMacroButtonUI::kPulseTimer));
}

}  // namespace
