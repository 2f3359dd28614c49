// The base light frame on the wire: what a keyboard receives for the page's
// LED colours, what the buttons show, and what happens over the receiver
// and after a refused frame. The lighting passes (custom effects, area
// lights) through the page end to end.
#include <gtest/gtest.h>

#include <chrono>

#include "DeviceTestBench.h"

using namespace devicetest;
using channeltest::Bytes;
using channeltest::Dev;
using channeltest::Fw;
using qova::light::LedColor;
using qova::light::PackOverlayColor;
using qova::sim::Area;
using qova::sim::Fault;

namespace {

// A page with LED buttons bound the way InitPage binds them.
class FramePage : public ::testing::Test {
 protected:
  void Build(int leds, const std::string& device) {
    RegisterDeviceCoreControls();
    std::string xml = "<ZarvikUSBDevice><SelectPanel>";
    for (int i = 0; i < leds; ++i)
      xml += "<DeviceKeyButton name='key_" + std::to_string(i) + "' userdata='light_" + std::to_string(i) + "'/>";
    xml += "</SelectPanel></ZarvikUSBDevice>";
    CDialogBuilder builder;
    page_ = static_cast<CZarvikUSBDevice*>(builder.Create(CDuiString::FromUtf8(xml), nullptr, &controls_, &pm_));
    ASSERT_NE(page_, nullptr);
    pm_.AttachDialog(page_);
    page_->SetDeviceTableName(L"XML\\DeviceXml\\keyboarddevice.xml");
    page_->SetKeyCount(leds);
    page_->SetLedCount(leds);
    page_->InitPage();
    if (!device.empty()) {
      ASSERT_TRUE(channeltest::Attach(page_->GetCommandChannel(), device));
    }
  }
  FakeKeyButton* ButtonOf(int led) { return static_cast<FakeKeyButton*>(page_->GetLightButton(led)); }

  qova::ScopedManualClock clock_;
  FakeControls controls_;
  CPaintManagerUI pm_;
  CZarvikUSBDevice* page_ = nullptr;
};

}  // namespace

TEST_F(FramePage, FrameBytesAreComponentTimesLevel) {
  channeltest::VirtualBench bench({"keyboard"});
  Build(4, "keyboard");
  struct Case {
    LedColor in;
    BYTE r, g, b;
  };
  const Case cases[] = {
      {{255, 128, 0, 128}, 127, 64, 0},
      {{255, 255, 255, 255}, 254, 254, 254},
      {{10, 20, 30, 0}, 0, 0, 0},
      {{200, 100, 50, 80}, 62, 31, 15},
  };
  for (int i = 0; i < 4; ++i) page_->SetLedColor(i, cases[i].in);
  page_->SendLightFrame();
  std::vector<qova::sim::TrafficEntry> frames = LightFrames("keyboard");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].At(4), 12);  // length
  EXPECT_EQ(frames[0].At(5), 0);   // address
  Bytes want;
  for (const Case& c : cases) want.insert(want.end(), {c.r, c.g, c.b});
  EXPECT_EQ(Bytes(frames[0].bytes.begin() + 8, frames[0].bytes.begin() + 20), want);
  EXPECT_EQ(Fw("keyboard").Peek(Area::kLightFrame, 0, 12), want);
  // The buttons get the colour itself and the level (a red LED shows a red key).
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ButtonOf(i)->overlayColour, PackOverlayColor(cases[i].in.red, cases[i].in.green, cases[i].in.blue));
    EXPECT_EQ(ButtonOf(i)->overlayValue, cases[i].in.level);
    EXPECT_TRUE(ButtonOf(i)->overlayOn);
  }
  EXPECT_EQ(channeltest::CheckLog(), "");
}

TEST_F(FramePage, AFullKeyboardFrameGoesOutInChunks) {
  channeltest::VirtualBench bench({"keyboard"});
  Build(170, "keyboard");
  for (int i = 0; i < 170; ++i) page_->SetLedColor(i, LedColor{static_cast<BYTE>(i), 255, 0, 255});
  page_->SendLightFrame();
  std::vector<qova::sim::TrafficEntry> frames = LightFrames("keyboard");
  ASSERT_EQ(frames.size(), 10u);  // 510 bytes in 56-byte chunks
  for (std::size_t k = 0; k < frames.size(); ++k) {
    EXPECT_EQ(channeltest::Decode(frames[k]).address, k * 56);
    EXPECT_EQ(frames[k].At(4), k < 9 ? 56 : 510 - 9 * 56);
  }
  const Bytes sent = Fw("keyboard").Peek(Area::kLightFrame, 0, 510);
  EXPECT_EQ(sent[3 * 169], (169 * 255) >> 8);
  EXPECT_EQ(sent[3 * 169 + 1], 254);
}

TEST_F(FramePage, OverTheReceiverOnlyTheButtonsChange) {
  channeltest::VirtualBench bench({"keyboard-receiver"});
  Build(3, "keyboard-receiver");
  page_->SetLedColor(1, LedColor{0, 255, 0, 200});
  page_->SendLightFrame();
  EXPECT_TRUE(LightFrames("keyboard-receiver").empty());
  EXPECT_TRUE(channeltest::Sent("keyboard-receiver").empty());
  EXPECT_EQ(ButtonOf(1)->overlayColour, PackOverlayColor(0, 255, 0));
  EXPECT_EQ(ButtonOf(1)->overlayValue, 200);
  EXPECT_FALSE(page_->IsFrameHeld());
}

TEST_F(FramePage, NothingMovesWhileLightStreamingIsOff) {
  channeltest::VirtualBench bench({"keyboard"});
  Build(2, "keyboard");
  page_->SetLightStreaming(0);
  const int overlays = ButtonOf(0)->overlays;
  page_->SetLedColor(0, LedColor{1, 2, 3, 4});
  page_->SendLightFrame();
  EXPECT_TRUE(LightFrames("keyboard").empty());
  EXPECT_EQ(ButtonOf(0)->overlays, overlays);
}

TEST_F(FramePage, HiddenButtonsAreNotPainted) {
  channeltest::VirtualBench bench({"keyboard"});
  Build(2, "keyboard");
  ButtonOf(1)->SetVisible(false);
  const int overlays = ButtonOf(1)->overlays;
  page_->SendLightFrame();
  EXPECT_EQ(ButtonOf(1)->overlays, overlays);
  EXPECT_EQ(LightFrames("keyboard").size(), 1u) << "the device still gets every LED";
}

// Switching streaming on tells a keyboard by cable to take PC frames.
TEST_F(FramePage, StreamingOnStartsTheKeyboardsFrameMode) {
  channeltest::VirtualBench bench({"keyboard"});
  Build(1, "keyboard");
  page_->SetDeviceKind(DEVICE_KIND_KEYBOARD, 0);
  page_->SetLightStreaming(1);
  std::vector<channeltest::Request> sent = channeltest::SentRequests("keyboard");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].command, CMD_LIGHT_STREAM);
  page_->SetDeviceKind(DEVICE_KIND_MOUSE, 0);
  page_->SetLightStreaming(1);
  EXPECT_EQ(channeltest::SentRequests("keyboard").size(), 1u);
}

// A refused frame holds the next ones back for 200 ms on the tick clock;
// the UI thread never sleeps (with a manual clock a sleep would never end).
TEST_F(FramePage, ARefusedFrameHoldsTheNextOnesInsteadOfSleeping) {
  channeltest::VirtualBench bench({"keyboard"});
  Build(2, "keyboard");
  Dev("keyboard").Faults().Add(Fault::Status(0xFF).OnCommand(CMD_LIGHT_FRAME));
  const auto wallStart = std::chrono::steady_clock::now();
  page_->SendLightFrame();
  EXPECT_LT(std::chrono::steady_clock::now() - wallStart, std::chrono::seconds(5)) << "no wait on the UI thread";
  EXPECT_EQ(LightFrames("keyboard").size(), 1u);
  EXPECT_TRUE(page_->IsFrameHeld());

  page_->SetLedColor(0, LedColor{9, 9, 9, 255});
  clock_->AdvanceUs(12 * qova::kTickUs);  // 187.5 ms: still inside the hold
  page_->SendLightFrame();
  EXPECT_EQ(LightFrames("keyboard").size(), 1u);
  EXPECT_EQ(ButtonOf(0)->overlayColour, PackOverlayColor(9, 9, 9)) << "the buttons keep following";
  clock_->AdvanceUs(2 * qova::kTickUs);
  page_->SendLightFrame();
  EXPECT_EQ(LightFrames("keyboard").size(), 2u);
  EXPECT_FALSE(page_->IsFrameHeld());
  EXPECT_EQ(Fw("keyboard").Peek(Area::kLightFrame, 0, 3), (Bytes{8, 8, 8}));
}

TEST_F(FramePage, AHoldSurvivesATickWrap) {
  channeltest::VirtualBench bench({"keyboard"});
  clock_->SetUs((0x100000000ull - 100) * 1000);  // 100 ms before the tick count wraps
  Build(1, "keyboard");
  Dev("keyboard").Faults().Add(Fault::Status(0xFE).OnCommand(CMD_LIGHT_FRAME));
  page_->SendLightFrame();
  ASSERT_TRUE(page_->IsFrameHeld());
  clock_->AdvanceMs(150);  // past the wrap, inside the hold
  EXPECT_TRUE(page_->IsFrameHeld());
  clock_->AdvanceMs(60);
  EXPECT_FALSE(page_->IsFrameHeld());
}

TEST_F(FramePage, BaseStepsFillEveryLedFromTheLightRecord) {
  Build(3, "");
  LightParams p;
  p.brightness = 2;
  p.red = 40;
  p.green = 50;
  p.blue = 60;
  page_->SetLightParams(p);
  page_->StepStaticColor();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(page_->GetLedColor(i), (LedColor{40, 50, 60, 135}));
  page_->StepLightsOff();
  EXPECT_EQ(page_->GetLedColor(2), LedColor{});
  page_->StepWheelCycle();  // direction 0: from 0 down to 191
  const qova::light::Rgb w = qova::light::kColorWheelTable[191];
  EXPECT_EQ(page_->GetLedColor(0), (LedColor{w.r, w.g, w.b, 135}));
}

// A custom effect played through the page advances by its steps' times.
TEST_F(FramePage, LightListPlaybackAdvancesByTheStepsTimes) {
  Build(2, "");
  auto step = [](BYTE r, BYTE b, std::int32_t time) {
    LightListStep s;
    s.mode = 1;  // static
    s.brightness = 4;
    s.speed = 4;
    s.red = r;
    s.blue = b;
    s.time = time;
    return s;
  };
  page_->GetLightEngine().SetLightSteps({step(255, 0, 300), step(0, 255, 100)});
  auto passUntil = [&](auto done) {
    for (int i = 0; i < 200 && !done(); ++i) {
      page_->GetLightEngine().PlayLightList();
      clock_->AdvanceUs(qova::kTickUs);
    }
  };
  passUntil([&] { return page_->GetLedColor(1).red == 255; });
  EXPECT_EQ(page_->GetLedColor(1), (LedColor{255, 0, 0, 255}));
  const std::uint32_t start = GetTickCount();
  passUntil([&] { return page_->GetLedColor(1).blue == 255; });
  EXPECT_GE(GetTickCount() - start, 300u - 20u);
  EXPECT_LE(GetTickCount() - start, 300u + 7 * 16u + 16u);
  passUntil([&] { return page_->GetLedColor(1).red == 255; });  // and back to the first
  EXPECT_EQ(page_->GetLedColor(0).red, 255);
  page_->GetLightEngine().SetLightSteps({});
  page_->GetLightEngine().PlayLightList();
  EXPECT_EQ(page_->GetLedColor(0), LedColor{});
}

// Area lights over the effect's colours reach the wire with the next frame.
TEST_F(FramePage, AreaLightsGoOutWithTheNextFrame) {
  channeltest::VirtualBench bench({"keyboard"});
  Build(3, "keyboard");
  LightParams p;
  p.brightness = 4;
  p.red = 100;
  page_->SetLightParams(p);
  std::vector<LightListEntry> areas(3);
  areas[1].mode = 1;  // static
  areas[1].brightness = 4;
  areas[1].green = 200;
  areas[1].inUse = 1;
  areas[2].mode = 4;  // off
  areas[2].inUse = 1;
  page_->GetLightEngine().SetAreaRecords(areas);
  qova::light::LightEngine& light = page_->GetLightEngine();
  light.ApplyAreaWheel(true);
  light.ApplyAreaBlink(true);
  light.ApplyAreaCycle(true);
  page_->StepStaticColor();
  light.ApplyAreaLights();
  page_->SendLightFrame();
  EXPECT_EQ(Fw("keyboard").Peek(Area::kLightFrame, 0, 9), (Bytes{99, 0, 0, 0, 199, 0, 0, 0, 0}));
}
