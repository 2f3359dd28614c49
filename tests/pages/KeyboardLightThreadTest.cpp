// The keyboard's lighting thread on a connected page: it steps the light
// mode, leaves the LEDs alone while the lighting is held, and stops with
// the page.
#include <gtest/gtest.h>

#include "KeyboardPageBench.h"
#include "core/LightTables.h"

using namespace kbtest;

namespace {

void SetMode(CZarvikKeyboardDevice& page, int mode, BYTE areaMode = 0) {
  LightParams light = page.GetProfileData().GetLightInfo();
  light.mode = static_cast<BYTE>(mode);
  light.brightness = 4;
  light.speed = 4;
  light.deviceMode = areaMode;
  page.SetLightParams(light);
  page.ApplyProfile();
}

}  // namespace

TEST(KeyboardLightThread, StepsTheModeUntilHeld) {
  KeyboardBench b({"keyboard"});
  b.Build();
  ASSERT_TRUE(b.Attach("keyboard"));
  CZarvikKeyboardDevice& page = b.page();
  page.OnDeviceConnected();  // starts the thread
  struct Case {
    int mode;
    BYTE areaMode;
    BYTE hue;  // the wheel position every key shows
  };
  for (const Case& c : {Case{17, 1, 25}, Case{17, 2, 70}, Case{17, 0, 174}}) {
    SCOPED_TRACE(c.mode);
    SetMode(page, c.mode, c.areaMode);
    const qova::light::Rgb w = qova::light::kColorWheelTable[c.hue];
    const LedColor want{w.r, w.g, w.b, 255};
    EXPECT_TRUE(b.PumpUntil([&] { return page.GetLedColor(0) == want && page.GetLedColor(169) == want; }, 3000));
  }
  // Mode 11: the hues drift on every step.
  SetMode(page, 11);
  const BYTE start = page.GetHue(3);
  EXPECT_TRUE(b.PumpUntil([&] { return page.GetHue(3) != start; }, 3000));
  // Held by the main window: nothing moves.
  page.GetCommandChannel().SetLightSyncHold(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const BYTE held = page.GetHue(3);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(page.GetHue(3), held);
  page.GetCommandChannel().SetLightSyncHold(0);
  // Mode 30 shows the colour the PC sends, at the brightness's level.
  SetMode(page, 30);
  const std::int32_t levels[10] = {0x110, 0x22, 0x33, 9, 9, 9, 9, 9, 9, 9};
  page.SetAudioLevels(levels, 10);
  EXPECT_TRUE(b.PumpUntil([&] { return page.GetLedColor(7) == (LedColor{0x10, 0x22, 0x33, 255}); }, 3000));
  page.StopLightThread();
}
