// The drawing controls, painted offscreen and checked at chosen pixels: the
// circle progress's sweep, the record view's bars, the pie and histogram
// chart.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ProgramControlsTestSupport.h"
#include "panels/AudioRecord.h"
#include "panels/ChartView.h"
#include "panels/CircleProgress.h"

namespace {

using qova::test::ColourNear;
using qova::test::ControlsTest;
using qova::test::kBackground;

constexpr DWORD kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// The point at `radius` from (cx, cy), `deg` clockwise from the positive x
// axis (y grows downwards).
POINT OnCircle(int cx, int cy, double radius, double deg) {
  const double a = deg * std::numbers::pi / 180.0;
  return POINT{static_cast<LONG>(std::lround(cx + radius * std::cos(a))),
               static_cast<LONG>(std::lround(cy + radius * std::sin(a)))};
}

// ---------------------------------------------------------------------------
// CCircleProgressUI: a 100 x 100 ring at 0,0, background blue, fore red.

struct SweepCase {
  int min, max, value;
  int sweep;
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.value << " of " << c.min << "-" << c.max; }

class CircleSweepTest : public ControlsTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(CircleSweepTest, SweepsClockwiseFromTheBottom) {
  const SweepCase& c = GetParam();
  ASSERT_NE(Attach("<VerticalLayout><CCircleProgressUI name='p' float='true' pos='0,0,100,100' bkcolor='#FF0000FF' "
                   "forecolor='#FFFF0000' min='" +
                       std::to_string(c.min) + "' max='" + std::to_string(c.max) + "' value='" + std::to_string(c.value) +
                       "'/></VerticalLayout>",
                   120, 120),
            nullptr);
  auto* p = Find<CCircleProgressUI>(L"p");
  ASSERT_EQ(p->GetValue(), c.value);
  EXPECT_EQ(p->GetSweepDegrees(), c.sweep);
  auto canvas = PaintAll();
  // Around the ring, away from the sweep's two edges.
  for (int deg = 0; deg < 360; deg += 5) {
    const int from = ((deg - 90) % 360 + 360) % 360;  // degrees after the start at the bottom
    if (std::abs(from - c.sweep) < 4 || from < 4 || from > 356) continue;
    const POINT pt = OnCircle(50, 50, 45, deg);
    const DWORD want = from < c.sweep ? kRed : kBlue;
    EXPECT_TRUE(ColourNear(canvas->GetPixel(pt.x, pt.y), want, 8)) << "at " << deg << " degrees";
  }
  EXPECT_TRUE(ColourNear(canvas->GetPixel(50, 50), kWhite));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(30, 50), kWhite));   // 20 from the centre: inside the ring
  EXPECT_TRUE(ColourNear(canvas->GetPixel(2, 2), kBackground));  // outside the disc
}

INSTANTIATE_TEST_SUITE_P(Values, CircleSweepTest,
                         ::testing::Values(SweepCase{0, 100, 0, 0}, SweepCase{0, 100, 25, 90}, SweepCase{0, 100, 50, 180},
                                           SweepCase{0, 100, 33, 118}, SweepCase{0, 100, 100, 360},
                                           // The value is not reduced by the minimum.
                                           SweepCase{10, 110, 60, 216}, SweepCase{0, 200, 150, 270}));

TEST_F(ControlsTest, CircleWithAnEmptyRangeDrawsNoSweep) {
  ASSERT_NE(Attach("<VerticalLayout><CCircleProgressUI name='p' float='true' pos='0,0,100,100' bkcolor='#FF0000FF' "
                   "forecolor='#FFFF0000' min='50' max='50' value='50'/></VerticalLayout>",
                   120, 120),
            nullptr);
  auto* p = Find<CCircleProgressUI>(L"p");
  EXPECT_EQ(p->GetSweepDegrees(), 0);
  auto canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(50, 95), kBlue));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(50, 50), kBlue));
  EXPECT_STREQ(p->GetClass(), L"CircleProgress");
}

// ---------------------------------------------------------------------------
// CAudioRecordUI

// Black pixels along a row: the bars drawn.
int BlackColumns(const CCanvas& c, int y, int from, int to) {
  int n = 0;
  for (int x = from; x < to; ++x)
    if (ColourNear(c.GetPixel(x, y), kBlack)) ++n;
  return n;
}

struct BarCase {
  int width;
  int bars;
};

class RecordBarsTest : public ControlsTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(RecordBarsTest, OneBarEveryTwoPixelsUpTo500) {
  const BarCase& c = GetParam();
  ASSERT_NE(Attach("<VerticalLayout><CAudioRecordUI name='r' float='true' pos='0,0," + std::to_string(c.width) +
                       ",40'/></VerticalLayout>",
                   1300, 60),
            nullptr);
  auto* r = Find<CAudioRecordUI>(L"r");
  std::vector<int> full(CAudioRecordUI::kSampleCount, CAudioRecordUI::kFullScale);
  r->SetSamples(full);
  EXPECT_EQ(r->GetBarCount(), c.bars);
  auto canvas = PaintAll();
  EXPECT_EQ(BlackColumns(*canvas, 20, 0, c.width), c.bars);
  // Between the bars and after the last one the control is white.
  if (c.width > 1) {
    EXPECT_TRUE(ColourNear(canvas->GetPixel(1, 20), kWhite));
  }
  if (c.width > 2 * c.bars) {
    EXPECT_TRUE(ColourNear(canvas->GetPixel(c.width - 1, 20), kWhite));
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, RecordBarsTest,
                         ::testing::Values(BarCase{1, 1}, BarCase{2, 1}, BarCase{3, 2}, BarCase{300, 150}, BarCase{301, 151},
                                           BarCase{999, 500}, BarCase{1000, 500}, BarCase{1200, 500}),
                         [](const ::testing::TestParamInfo<BarCase>& info) {
                           return "width_" + std::to_string(info.param.width);
                         });

TEST_F(ControlsTest, RecordViewStartsWithARampAndClampsSamples) {
  // 512 high: sample s is s / 16 pixels high. The short layout name is the
  // main window's callback's.
  struct Cb : IDialogBuilderCallback {
    CControlUI* CreateControl(LPCTSTR c) override { return CreateProgramControl(c); }
  } cb;
  ASSERT_NE(Attach("<VerticalLayout><AudioRecord name='r' float='true' pos='0,0,600,512'/></VerticalLayout>", 600, 520,
                   &cb),
            nullptr);
  auto* r = Find<CAudioRecordUI>(L"r");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetSample(0), 0);
  EXPECT_EQ(r->GetSample(255), 255);
  EXPECT_EQ(r->GetSample(256), 0);
  auto canvas = PaintAll();
  const int bottom = 512;
  // Bar 255 (x 510) rises 15 pixels; bar 16 one pixel; bars from 256 on none.
  EXPECT_TRUE(ColourNear(canvas->GetPixel(510, bottom - 2), kBlack));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(510, bottom - 15), kBlack));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(510, bottom - 18), kWhite));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(32, bottom - 2), kWhite));  // bar 16: 16 * 512 / 8192 = 1 row, the last row is left white
  EXPECT_TRUE(ColourNear(canvas->GetPixel(530, bottom - 2), kWhite));

  r->SetSample(0, 100000);
  r->SetSample(1, -20);
  r->SetSample(-1, 5);    // ignored
  r->SetSample(500, 5);   // ignored
  EXPECT_EQ(r->GetSample(0), CAudioRecordUI::kFullScale);
  EXPECT_EQ(r->GetSample(1), 0);
  canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(0, 0), kBlack));  // a full bar reaches the top
  EXPECT_TRUE(ColourNear(canvas->GetPixel(2, bottom - 2), kWhite));
}

// ---------------------------------------------------------------------------
// CChartViewUI

class ChartTest : public ControlsTest {
 protected:
  CChartViewUI* Chart(const std::string& attrs) {
    if (!Attach("<VerticalLayout><CChartViewUI name='c' float='true' pos='0,0,300,200' " + attrs + "/></VerticalLayout>",
                320, 220))
      return nullptr;
    return Find<CChartViewUI>(L"c");
  }
};

TEST_F(ChartTest, PieSlicesFollowTheValuesWithALegend) {
  auto* c = Chart("");
  ASSERT_NE(c, nullptr);
  c->AddItem(L"alpha", 1);
  c->AddItem(L"beta", 1);
  c->AddItem(L"gamma", 2);
  // 300 x 200 with the legend: aW 190, aH 190, D 190 at 5,5.
  const auto box = c->GetPieBox();
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, 5);
  EXPECT_EQ(box.diameter, 190);
  auto canvas = PaintAll();
  const int cx = 100, cy = 100;
  EXPECT_TRUE(ColourNear(canvas->GetPixel(OnCircle(cx, cy, 60, 45).x, OnCircle(cx, cy, 60, 45).y), CChartViewUI::PaletteColor(0)));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(OnCircle(cx, cy, 60, 135).x, OnCircle(cx, cy, 60, 135).y), CChartViewUI::PaletteColor(1)));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(OnCircle(cx, cy, 60, 270).x, OnCircle(cx, cy, 60, 270).y), CChartViewUI::PaletteColor(2)));
  // Legend swatches beside the pie, 22 apart: the first at 205, (190 - 66) / 2 = 62.
  EXPECT_TRUE(ColourNear(canvas->GetPixel(210, 70), CChartViewUI::PaletteColor(0)));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(210, 92), CChartViewUI::PaletteColor(1)));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(210, 114), CChartViewUI::PaletteColor(2)));
}

TEST_F(ChartTest, PieWithoutAShareDrawsNothing) {
  auto* c = Chart("");
  ASSERT_NE(c, nullptr);
  for (const wchar_t* showText : {L"true", L"false"}) {
    c->SetAttribute(L"showtext", showText);
    c->RemoveAllItems();
    auto canvas = PaintAll();  // no items
    EXPECT_TRUE(ColourNear(canvas->GetPixel(100, 100), kBackground));
    c->AddItem(L"zero", 0);
    c->AddItem(L"nought", 0);
    canvas = PaintAll();  // a total of zero: no slices, no shadow
    EXPECT_TRUE(ColourNear(canvas->GetPixel(100, 100), kBackground));
    EXPECT_TRUE(ColourNear(canvas->GetPixel(100, 4), kBackground));
  }
}

TEST_F(ChartTest, AttributesCompareExactly) {
  auto* c = Chart("view='histpgram' pillarimagewidth='12' shadowimageheight='7' showtext='TRUE' showhtml='true' font='3'");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetView(), CChartViewUI::kHistogram);
  EXPECT_EQ(c->GetPillarImageWidth(), 12);
  EXPECT_EQ(c->GetShadowImageHeight(), 7);
  EXPECT_FALSE(c->IsShowText());
  EXPECT_TRUE(c->IsShowHtml());
  EXPECT_EQ(c->GetFont(), 3);
  c->SetAttribute(L"view", L"Pie");  // not "pie": the view stays
  EXPECT_EQ(c->GetView(), CChartViewUI::kHistogram);
  c->SetAttribute(L"view", L"pie");
  EXPECT_EQ(c->GetView(), CChartViewUI::kPie);
  c->SetAttribute(L"bkcolor", L"#FF123456");  // the plain control's attributes still apply
  EXPECT_EQ(c->GetBkColor(), 0xFF123456u);
  EXPECT_STREQ(c->GetClass(), CControlUI().GetClass());
}

TEST_F(ChartTest, HistogramPillarsOverTheShadow) {
  Picture("chart/shadow.png", 4, 4, 0xFF404040);
  Picture("chart/pillar.png", 4, 4, 0xFF00FF00);
  auto* c = Chart("view='histpgram' shadowimage='chart/shadow.png' shadowimageheight='10' pillarimage='chart/pillar.png' "
                  "pillarimagewidth='20'");
  ASSERT_NE(c, nullptr);
  // No items yet: the shadow alone, from 165 to 175 (above the 25-pixel text band).
  auto canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(150, 170), 0xFF404040));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(150, 160), kBackground));

  c->AddItem(L"low", 1);
  c->AddItem(L"high", 2);
  // gap = 2 x (300 / 20) = 30; pillars at 30-50 and 80-100; H = 175;
  // heights 87 and 175 from the bottom at 175.
  canvas = PaintAll();
  EXPECT_TRUE(ColourNear(canvas->GetPixel(40, 170), 0xFF00FF00));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(40, 90), 0xFF00FF00));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(40, 85), kBackground));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(90, 2), 0xFF00FF00));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(60, 170), 0xFF404040));  // between pillars: the shadow
}

TEST_F(ChartTest, HistogramWithoutAScaleDrawsOnlyTheShadow) {
  Picture("chart/shadow.png", 4, 4, 0xFF404040);
  Picture("chart/pillar.png", 4, 4, 0xFF00FF00);
  auto* c = Chart("view='histpgram' showtext='false' shadowimage='chart/shadow.png' shadowimageheight='10' "
                  "pillarimage='chart/pillar.png' pillarimagewidth='0'");
  ASSERT_NE(c, nullptr);
  c->AddItem(L"a", 3);
  auto canvas = PaintAll();  // pillar width 0
  EXPECT_TRUE(ColourNear(canvas->GetPixel(150, 195), 0xFF404040));
  EXPECT_TRUE(ColourNear(canvas->GetPixel(150, 100), kBackground));
  c->SetAttribute(L"pillarimagewidth", L"20");
  c->RemoveAllItems();
  c->AddItem(L"a", 0);
  c->AddItem(L"b", -1);
  canvas = PaintAll();  // largest value 0
  EXPECT_TRUE(ColourNear(canvas->GetPixel(40, 100), kBackground));
  EXPECT_EQ(c->GetPillarImage().ToUtf8(), "chart/pillar.png");
}

TEST_F(ChartTest, AFailedPictureIsNotTriedAgain) {
  auto* c = Chart("view='histpgram' shadowimage='chart/missing.png' shadowimageheight='10' pillarimage='chart/gone.png' "
                  "pillarimagewidth='20'");
  ASSERT_NE(c, nullptr);
  c->AddItem(L"a", 1);
  PaintAll();
  EXPECT_TRUE(c->GetShadowImage().IsEmpty());
  EXPECT_TRUE(c->GetPillarImage().IsEmpty());
}

}  // namespace
