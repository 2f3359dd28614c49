// The selection panel over a device picture: the band a drag spans, the key
// buttons it selects and clears, and "click_select_end" only after a drag.
#include <gtest/gtest.h>

#include "ProgramControlsTestSupport.h"
#include "panels/DeviceKeyButton.h"
#include "panels/SelectPanel.h"

namespace {

using qova::test::ControlsTest;
using qova::test::RectText;

// Key buttons laid on the panel (the page floats them onto its picture):
//   k0 10,10-30,30   k1 50,50-70,70   k2 80,60-110,75   k3 100,30-130,50
//   k4 200,200-220,220, and a plain button "other" at 55,20-65,30.
class SelectPanelTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_NE(Attach("<VerticalLayout><CSelectPanelUI name='panel'>"
                     "<CDeviceKeyButtonUI name='k0' float='true' pos='10,10,30,30'/>"
                     "<CDeviceKeyButtonUI name='k1' float='true' pos='50,50,70,70'/>"
                     "<CDeviceKeyButtonUI name='k2' float='true' pos='80,60,110,75'/>"
                     "<CDeviceKeyButtonUI name='k3' float='true' pos='100,30,130,50'/>"
                     "<CDeviceKeyButtonUI name='k4' float='true' pos='200,200,220,220'/>"
                     "<Button name='other' float='true' pos='55,20,65,30'/>"
                     "</CSelectPanelUI></VerticalLayout>"),
              nullptr);
    panel_ = Find<CSelectPanelUI>(L"panel");
    for (int i = 0; i < 5; ++i) keys_[i] = Find<CDeviceKeyButtonUI>(CDuiString::FromUtf8("k" + std::to_string(i)));
  }
  // The names of the selected keys, "k1 k2".
  std::string Selected() const {
    std::string s;
    for (int i = 0; i < 5; ++i)
      if (keys_[i]->IsBandSelected()) s += (s.empty() ? "k" : " k") + std::to_string(i);
    return s;
  }

  CSelectPanelUI* panel_ = nullptr;
  CDeviceKeyButtonUI* keys_[5]{};
};

struct BandCase {
  const char* what;
  POINT from, to;
  const char* band;
  const char* selected;
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.what; }

class SelectBandTest : public SelectPanelTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(SelectBandTest, SelectsExactlyTheKeysTheBandCrosses) {
  const BandCase& c = GetParam();
  Drag(c.from, c.to);
  EXPECT_EQ(RectText(panel_->GetBandRect()), c.band);
  EXPECT_EQ(Selected(), c.selected);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"click_select_end:panel"}));
  EXPECT_FALSE(panel_->IsBanding());
}

INSTANTIATE_TEST_SUITE_P(
    Drags, SelectBandTest,
    ::testing::Values(
        // Any direction spans the same rectangle.
        // The band ends where k3 begins (x 100): touching it is not crossing it.
        BandCase{"up_left", {100, 80}, {40, 20}, "40,20,100,80", "k1 k2"},
        BandCase{"down_right", {40, 20}, {100, 80}, "40,20,100,80", "k1 k2"},
        BandCase{"down_left", {100, 20}, {40, 80}, "40,20,100,80", "k1 k2"},
        BandCase{"up_right", {40, 80}, {100, 20}, "40,20,100,80", "k1 k2"},
        
        BandCase{"partial_overlap", {5, 5}, {15, 15}, "5,5,15,15", "k0"},
        BandCase{"nothing", {150, 150}, {190, 190}, "150,150,190,190", ""},
        BandCase{"everything", {1, 1}, {299, 299}, "1,1,299,299", "k0 k1 k2 k3 k4"}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.what); });

TEST_F(SelectPanelTest, ASecondDragClearsWhatItMisses) {
  Drag(POINT{100, 80}, POINT{40, 20});
  ASSERT_EQ(Selected(), "k1 k2");
  Drag(POINT{5, 5}, POINT{35, 35});
  EXPECT_EQ(Selected(), "k0");
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"click_select_end:panel", "click_select_end:panel"}));
}

TEST_F(SelectPanelTest, APressAndReleaseWithoutAMoveSelectsAndSendsNothing) {
  Drag(POINT{100, 80}, POINT{40, 20});
  log_.Clear();
  Click(150, 150);
  EXPECT_TRUE(log_.entries.empty());
  EXPECT_EQ(Selected(), "k1 k2");
  // A move without a press is no drag either.
  pm_.OnMouseMove(POINT{160, 160}, 0);
  pm_.OnMouseMove(POINT{5, 5}, 0);
  pm_.OnButtonUp(POINT{5, 5}, 0);
  EXPECT_TRUE(log_.entries.empty());
  EXPECT_EQ(Selected(), "k1 k2");
}

TEST_F(SelectPanelTest, ADragThatStartsOnAKeyIsTheKeysNotTheBands) {
  Drag(POINT{60, 60}, POINT{150, 150});
  EXPECT_TRUE(log_.entries.empty());  // released outside the key: no click, and no band
  EXPECT_EQ(Selected(), "");
  Drag(POINT{60, 60}, POINT{65, 65});
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"click:k1"}));
}

TEST_F(SelectPanelTest, TheBandFollowsThePointerWhileDragging) {
  pm_.OnButtonDown(POINT{150, 150}, 0);
  EXPECT_FALSE(panel_->IsBanding());
  pm_.OnMouseMove(POINT{120, 130}, MK_LBUTTON);
  EXPECT_TRUE(panel_->IsBanding());
  EXPECT_EQ(RectText(panel_->GetBandRect()), "120,130,150,150");
  pm_.OnMouseMove(POINT{190, 60}, MK_LBUTTON);
  EXPECT_EQ(RectText(panel_->GetBandRect()), "150,60,190,150");
  EXPECT_EQ(Selected(), "");  // selection happens on release
  EXPECT_TRUE(log_.entries.empty());
  pm_.OnButtonUp(POINT{190, 60}, 0);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"click_select_end:panel"}));
}

// The layout names of the main window's builder callback make the same
// classes as the factory's tags.
class ProgramCallback : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(LPCTSTR pstrClass) override { return CreateProgramControl(pstrClass); }
};

TEST_F(ControlsTest, LayoutNamesAndClassNamesMakeTheSameControls) {
  ProgramCallback cb;
  ASSERT_NE(Attach("<VerticalLayout><SelectPanel name='a'><DeviceKeyButton name='b'/></SelectPanel>"
                   "<CSelectPanelUI name='c'><CDeviceKeyButtonUI name='d'/></CSelectPanelUI></VerticalLayout>",
                   400, 300, &cb),
            nullptr);
  EXPECT_NE(Find<CSelectPanelUI>(L"a"), nullptr);
  EXPECT_NE(Find<CDeviceKeyButtonUI>(L"b"), nullptr);
  EXPECT_NE(Find<CSelectPanelUI>(L"c"), nullptr);
  EXPECT_NE(Find<CDeviceKeyButtonUI>(L"d"), nullptr);
  EXPECT_STREQ(pm_.FindControl(L"a")->GetClass(), L"SelectPanel");
  EXPECT_EQ(CreateProgramControl(L"NoSuchControl"), nullptr);
  EXPECT_EQ(CreateProgramControl(nullptr), nullptr);
}

}  // namespace
