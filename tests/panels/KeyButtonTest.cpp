// The key button of the device pictures: its light overlay as painted
// offscreen (from the lighting engine's packed colours to the pixels), the
// remapped-key marker, double clicks and its flags.
#include <gtest/gtest.h>

#include "ProgramControlsTestSupport.h"
#include "core/LightEngine.h"
#include "core/LightTables.h"
#include "panels/DeviceKeyButton.h"

namespace {

using qova::light::PackOverlayColor;
using qova::test::ColourNear;
using qova::test::ControlsTest;
using qova::test::kBackground;

// Three 40 x 40 keys on a 200 x 100 picture. The light image is an opaque
// white square: tinted, it shows the LED colour alone.
class KeyButtonTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Picture("keys/light.png", 8, 8, 0xFFFFFFFF);
    Picture("keys/mark.png", 4, 4, 0xFF0000FF);
    ASSERT_NE(Attach("<VerticalLayout>"
                     "<CDeviceKeyButtonUI name='key_0' float='true' pos='10,10,50,50' lightimage='keys/light.png' "
                     "keysetimage=\"file='keys/mark.png' dest='0,0,6,6'\"/>"
                     "<CDeviceKeyButtonUI name='key_1' float='true' pos='60,10,100,50' LightImage='keys/light.png'/>"
                     "<CDeviceKeyButtonUI name='key_2' float='true' pos='110,10,150,50' LIGHTIMAGE='keys/light.png'/>"
                     "</VerticalLayout>",
                     200, 100),
              nullptr);
    for (int i = 0; i < 3; ++i) keys_[i] = Find<CDeviceKeyButtonUI>(CDuiString::FromUtf8("key_" + std::to_string(i)));
  }
  // The middle of key i, and a pixel in its top-left corner (the marker's).
  DWORD Centre(const CCanvas& c, int i) const {
    const RECT& r = keys_[i]->GetPos();
    return c.GetPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  DWORD Corner(const CCanvas& c, int i) const {
    const RECT& r = keys_[i]->GetPos();
    return c.GetPixel(r.left + 2, r.top + 2);
  }

  CDeviceKeyButtonUI* keys_[3]{};
};

TEST_F(KeyButtonTest, ANewKeyDrawsNeitherOverlayNorMarker) {
  for (auto* k : keys_) {
    EXPECT_FALSE(k->IsLightOverlayOn());
    EXPECT_EQ(k->GetOverlayColor(), 255u);
    EXPECT_EQ(k->GetOverlayValue(), 200);
    EXPECT_EQ(k->GetKeySetImageHidden(), 1);
    EXPECT_EQ(k->IsBandSelected(), 0);
  }
  EXPECT_EQ(keys_[1]->GetLightImage(), CDuiString(L"keys/light.png"));  // attribute names in any case
  EXPECT_EQ(keys_[2]->GetLightImage(), CDuiString(L"keys/light.png"));
  auto canvas = PaintAll();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(ColourNear(Centre(*canvas, i), kBackground)) << i;
    EXPECT_TRUE(ColourNear(Corner(*canvas, i), kBackground)) << i;
  }

  // The marker shows once it is no longer hidden, over the overlay.
  keys_[0]->SetKeySetImageHidden(0);
  keys_[0]->SetLightOverlay(PackOverlayColor(0, 255, 0), 255, true);
  canvas = PaintAll();
  EXPECT_TRUE(ColourNear(Corner(*canvas, 0), 0xFF0000FF));
  EXPECT_TRUE(ColourNear(Centre(*canvas, 0), 0xFF00FF00));
  keys_[0]->SetKeySetImageHidden(1);
  canvas = PaintAll();
  EXPECT_TRUE(ColourNear(Corner(*canvas, 0), 0xFF00FF00));
}

// The overlay colour comes packed as red | blue << 8 | green << 16; the key
// shows the LED's own colour at its level over what lies below.
struct OverlayCase {
  int r, g, b, level;
  DWORD want;
};

void PrintTo(const OverlayCase& c, std::ostream* os) {
  *os << "rgb " << c.r << "," << c.g << "," << c.b << " level " << c.level;
}

class KeyOverlayTest : public KeyButtonTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(KeyOverlayTest, ShowsTheLedColour) {
  const OverlayCase& c = GetParam();
  keys_[1]->SetLightOverlay(PackOverlayColor(static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                             static_cast<std::uint8_t>(c.b)),
                            c.level, true);
  auto canvas = PaintAll();
  EXPECT_TRUE(ColourNear(Centre(*canvas, 1), c.want));
  EXPECT_TRUE(ColourNear(Centre(*canvas, 0), kBackground));  // the others untouched
}

INSTANTIATE_TEST_SUITE_P(Colours, KeyOverlayTest,
                         ::testing::Values(OverlayCase{255, 0, 0, 255, 0xFFFF0000}, OverlayCase{0, 255, 0, 255, 0xFF00FF00},
                                           OverlayCase{0, 0, 255, 255, 0xFF0000FF},
                                           OverlayCase{255, 255, 255, 255, 0xFFFFFFFF},
                                           OverlayCase{0x12, 0x34, 0x56, 255, 0xFF123456},
                                           OverlayCase{255, 0, 0, 128, 0xFF800000},  // half level over black
                                           OverlayCase{0, 0, 255, 0, kBackground}));  // level 0 shows nothing

TEST_F(KeyButtonTest, OverlayStaysUntilItIsSwitchedOffAndNeedsNoRepaintToStore) {
  PaintAll();
  keys_[2]->SetLightOverlay(PackOverlayColor(255, 0, 0), 255, true);
  EXPECT_TRUE(IsRectEmpty(pm_.GetInvalidRect())) << "storing the overlay does not invalidate";
  auto canvas = PaintAll();
  EXPECT_TRUE(ColourNear(Centre(*canvas, 2), 0xFFFF0000));
  keys_[2]->SetLightOverlay(PackOverlayColor(255, 0, 0), 255, false);
  canvas = PaintAll();
  EXPECT_TRUE(ColourNear(Centre(*canvas, 2), kBackground));
}

// End to end: the lighting engine's frame hands each key its packed colour
// and level; a red LED must show as a red key, green as green, blue as blue.
TEST_F(KeyButtonTest, EngineFrameColoursTheKeys) {
  qova::light::LightEngine engine;
  engine.SetLedCount(3);
  engine.SetLedColor(0, {255, 0, 0, 255});
  engine.SetLedColor(1, {0, 255, 0, 255});
  engine.SetLedColor(2, {0, 0, 255, 255});
  std::uint8_t frame[qova::light::kFrameBytes]{};
  const int bytes = engine.BuildFrame(frame, [&](int i, std::uint32_t colour, std::uint8_t level) {
    if (i >= 0 && i < 3) keys_[i]->SetLightOverlay(colour, level, true);
  });
  EXPECT_EQ(bytes, 9);
  auto canvas = PaintAll();
  EXPECT_TRUE(ColourNear(Centre(*canvas, 0), 0xFFFF0000));
  EXPECT_TRUE(ColourNear(Centre(*canvas, 1), 0xFF00FF00));
  EXPECT_TRUE(ColourNear(Centre(*canvas, 2), 0xFF0000FF));
  // The device gets the same colours: frame byte 3i is red.
  EXPECT_EQ(frame[0], 254);  // 255 x 255 >> 8
  EXPECT_EQ(frame[4], 254);
  EXPECT_EQ(frame[8], 254);
}

TEST_F(KeyButtonTest, MarkerRepaintsOnlyWhenItsFlagChanges) {
  PaintAll();
  ASSERT_TRUE(IsRectEmpty(pm_.GetInvalidRect()));
  keys_[0]->SetKeySetImageHidden(1);  // already hidden
  EXPECT_TRUE(IsRectEmpty(pm_.GetInvalidRect()));
  keys_[0]->SetKeySetImageHidden(0);
  EXPECT_EQ(qova::test::RectText(pm_.GetInvalidRect()), qova::test::RectText(keys_[0]->GetPos()));
  PaintAll();
  keys_[0]->SetKeySetImageHidden(0);
  EXPECT_TRUE(IsRectEmpty(pm_.GetInvalidRect()));
}

// Double clicks: "dbclick" inside an enabled key, and the release that
// follows clicks as after a press.
TEST_F(KeyButtonTest, DoubleClickInsideAnEnabledKey) {
  pm_.OnButtonDown(POINT{20, 20}, 0);
  pm_.OnButtonUp(POINT{20, 20}, 0);
  pm_.OnButtonDblClick(POINT{20, 20}, 0);
  EXPECT_EQ(keys_[0]->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), UISTATE_PUSHED | UISTATE_CAPTURED);
  pm_.OnButtonUp(POINT{20, 20}, 0);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"click:key_0", "dbclick:key_0", "click:key_0"}));
  EXPECT_EQ(keys_[0]->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), 0u);

  // Released outside after the double click: no click.
  log_.Clear();
  pm_.OnButtonDblClick(POINT{70, 20}, 0);
  pm_.OnButtonUp(POINT{190, 90}, 0);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"dbclick:key_1"}));
}

// A parent that records what reaches it: a double click the key drops must
// not travel on.
class RecordingLayout : public CVerticalLayoutUI {
 public:
  void DoEvent(TEventUI& event) override {
    types.push_back(event.Type);
    CVerticalLayoutUI::DoEvent(event);
  }
  std::vector<int> types;
};

class RecordingCallback : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    if (CDuiString(pstrClass) == L"RecordingLayout") return new RecordingLayout;
    return CreateProgramControl(pstrClass);
  }
};

TEST_F(ControlsTest, KeyDropsDoubleClicksWhenDisabledOrOutside) {
  RecordingCallback cb;
  ASSERT_NE(Attach("<RecordingLayout name='host'><DeviceKeyButton name='off' float='true' pos='0,0,40,40' "
                   "enabled='false'/><DeviceKeyButton name='on' float='true' pos='50,0,90,40' mouse='false'/>"
                   "</RecordingLayout>",
                   200, 100, &cb),
            nullptr);
  auto* host = Find<RecordingLayout>(L"host");
  auto* off = Find<CDeviceKeyButtonUI>(L"off");
  auto* on = Find<CDeviceKeyButtonUI>(L"on");
  ASSERT_TRUE(host && off && on);
  auto dbl = [](CControlUI* target, int x, int y) {
    TEventUI e;
    e.Type = UIEVENT_DBLCLICK;
    e.pSender = target;
    e.ptMouse = POINT{x, y};
    target->Event(e);
  };
  dbl(off, 20, 20);  // disabled
  dbl(on, 20, 20);   // enabled but outside (mouse input off would hand it to the parent in a plain button)
  EXPECT_TRUE(log_.entries.empty());
  EXPECT_TRUE(host->types.empty());
  EXPECT_EQ(off->GetButtonState(), 0u);
  EXPECT_EQ(on->GetButtonState(), 0u);

  dbl(on, 60, 20);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"dbclick:on"}));
  EXPECT_TRUE(host->types.empty());
}

TEST_F(ControlsTest, KeyFlagsBandAndOwnVisibility) {
  ASSERT_NE(Attach("<VerticalLayout><VerticalLayout name='box'><CDeviceKeyButtonUI name='k' height='20'/>"
                   "</VerticalLayout></VerticalLayout>"),
            nullptr);
  auto* k = Find<CDeviceKeyButtonUI>(L"k");
  ASSERT_NE(k, nullptr);
  EXPECT_STREQ(k->GetClass(), L"DeviceKeyButton");
  k->SetBandSelected(1);
  EXPECT_EQ(k->IsBandSelected(), 1);
  k->SetBandSelected(0);
  EXPECT_EQ(k->IsBandSelected(), 0);

  // The own flag only: a hidden parent does not clear it.
  pm_.FindControl(L"box")->SetVisible(false);
  EXPECT_FALSE(k->IsVisible());
  EXPECT_EQ(k->GetVisibleFlag(), 1);
  EXPECT_EQ(k->GetStateFlag(), 1);
  k->SetVisible(false);
  EXPECT_EQ(k->GetVisibleFlag(), 0);
  EXPECT_EQ(k->GetStateFlag(), 0);
}

}  // namespace
