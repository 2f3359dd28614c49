// Key buttons of the keyboard page in the main window, with the virtual
// keyboard by cable: on the lighting tab in the per-key custom mode a key
// button puts its key's colour on the wire; in another mode or on another
// tab it sends nothing.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "KeyboardPageFixture.h"
#include "core/channel/ChannelTestUtil.h"
#include "pages/base/DeviceOptionUI.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::MainWndFixture;
using qova::test::ScopedEnv;
using qova::test::ScratchDir;

class KeyboardKeysTest : public qova::test::KeyboardPageFixture {
 protected:
  // The page's lighting in a mode, red 10, green 20, blue 30.
  void SetMode(int mode) {
    LightParams p = page_->GetLightParams();
    p.mode = static_cast<BYTE>(mode);
    p.red = 10;
    p.green = 20;
    p.blue = 30;
    page_->SetLightParams(p);
    page_->ApplyProfile();
    page_->SetCustomLightGroup(0);
  }
  // The per-key colour frame the device received since the log was cleared.
  std::vector<BYTE> ColourWrites() {
    std::vector<BYTE> frame;
    for (const auto& e : channeltest::Sent("keyboard")) {
      if (e.At(3) != CMD_WRITE_COLORS) continue;
      const int length = e.At(4);
      const int offset = e.At(5) | (e.At(6) << 8);
      if (frame.size() < static_cast<std::size_t>(offset + length)) frame.resize(offset + length);
      for (int i = 0; i < length; ++i) frame[offset + i] = e.At(8 + i);
    }
    return frame;
  }

};

TEST_F(KeyboardKeysTest, OnTheLightingTabInTheCustomModeAKeyButtonSendsItsColour) {
  struct Case {
    int mode;
    int tab;
    bool sent;
  };
  for (const Case& c : {Case{CZarvikKeyboardDevice::kCustomColorMode, FUNCTION_PAGE_LIGHT, true},
                        Case{CZarvikKeyboardDevice::kCustomColorMode, FUNCTION_PAGE_MACRO, false},
                        Case{1, FUNCTION_PAGE_LIGHT, false}}) {
    SCOPED_TRACE(std::to_string(c.mode) + " tab " + std::to_string(c.tab));
    SetMode(c.mode);
    page_->SetFunctionSwitchState(c.tab);
    qova::sim::TrafficLog::Global().Clear();
    CControlUI key;
    key.SetName(L"key_12");
    Send(L"click", &key);
    const std::vector<BYTE> frame = ColourWrites();
    if (!c.sent) {
      EXPECT_TRUE(frame.empty());
      continue;
    }
    const std::size_t at = static_cast<std::size_t>(page_->KeyLedMap().at(12)) * 3;
    ASSERT_GE(frame.size(), at + 3);
    EXPECT_EQ((std::array<BYTE, 3>{frame[at], frame[at + 1], frame[at + 2]}), (std::array<BYTE, 3>{10, 20, 30}));
  }
}

}  // namespace
