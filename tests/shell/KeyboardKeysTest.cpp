// Key buttons of the keyboard page in the main window, with the virtual
// keyboard by cable: on the lighting tab in the per-key custom mode a key
// button puts its key's colour on the wire; in another mode or on another
// tab it sends nothing.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "MainWndFixture.h"
#include "core/channel/ChannelTestUtil.h"
#include "pages/base/DeviceOptionUI.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::MainWndFixture;
using qova::test::ScopedEnv;
using qova::test::ScratchDir;

const std::string kAppDir = std::string(QOVA_SOURCE_DIR) + "/resources";

class KeyboardKeysTest : public MainWndFixture {
 protected:
  void SetUp() override {
    MainWndFixture::SetUp();
    CPaintManagerUI& pm = wnd_.GetPaintManager();
    CDialogBuilder builder;
    page_ = dynamic_cast<CZarvikKeyboardDevice*>(
        builder.Create(L"XML\\DeviceXml\\keyboarddevice.xml", nullptr, &wnd_, &pm));
    ASSERT_NE(page_, nullptr) << builder.GetLastErrorMessage().ToUtf8();
    auto* pages = static_cast<CTabLayoutUI*>(Find(L"device_switch")->GetInterface(DUI_CTR_TABLAYOUT));
    pages->Add(page_);
    pages->SelectItem(page_);
    CDialogBuilder entryBuilder;
    auto* entry = dynamic_cast<CDeviceOptionUI*>(
        entryBuilder.Create(L"XML\\CustomControlXML\\DeviceOption.xml", nullptr, &wnd_, &pm));
    ASSERT_NE(entry, nullptr);
    AddOnlyEntry(entry);
    // Set up as the main window sets up a keyboard slot's page.
    page_->SetDeviceTableName(L"XML\\DeviceXml\\keyboarddevice.xml");
    page_->SetMainHwnd(wnd_.GetHWND());
    page_->SetKeyCount(170);
    page_->SetLedCount(170);
    page_->SetDeviceTableIndex(1);
    page_->SetDeviceFolderName(L"keyboard");
    page_->SetConfigFileName(L"velmo_light");
    page_->InitPage();
    entry->SetDevice(page_);
    entry->SetVisible(true);
    entry->SetSelected(true);
    ASSERT_EQ(wnd_.GetCurrentDevice(), page_);
    ASSERT_TRUE(channeltest::Attach(page_->GetCommandChannel(), "keyboard"));
    page_->OnDeviceConnected();
    ASSERT_FALSE(page_->KeyLedMap().empty());
  }
  void TearDown() override {
    page_->GetCommandChannel().SetOpen(false);
    MainWndFixture::TearDown();
  }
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

  ScratchDir dir_;
  ScopedEnv data_{"XDG_DATA_HOME", dir_.path()};
  ScopedEnv app_{"QOVA_APP_DIR", kAppDir};
  channeltest::VirtualBench devices_{{"keyboard"}};
  CZarvikKeyboardDevice* page_ = nullptr;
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
