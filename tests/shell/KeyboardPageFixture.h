#pragma once
// The main window with the keyboard page of the virtual keyboard (cable)
// as the only device-bar entry, set up as the window sets up a keyboard
// slot's page, in a scratch data folder.
#include <gtest/gtest.h>

#include <string>

#include "MainWndFixture.h"
#include "core/channel/ChannelTestUtil.h"
#include "pages/base/DeviceOptionUI.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "support/ScratchDir.h"

namespace qova::test {

inline const std::string kAppDir = std::string(QOVA_SOURCE_DIR) + "/resources";

class KeyboardPageFixture : public MainWndFixture {
 protected:
  void SetUp() override {
    MainWndFixture::SetUp();
    CPaintManagerUI& pm = wnd_.GetPaintManager();
    CDialogBuilder builder;
    page_ = dynamic_cast<CZarvikKeyboardDevice*>(
        builder.Create(L"XML\\DeviceXml\\keyboarddevice.xml", nullptr, &wnd_, &pm));
    ASSERT_NE(page_, nullptr) << builder.GetLastErrorMessage().ToUtf8();
    entry_ = AddPageWithEntry(page_);
    ASSERT_NE(entry_, nullptr);
    // Set up as the main window sets up a keyboard slot's page.
    page_->SetDeviceTableName(L"XML\\DeviceXml\\keyboarddevice.xml");
    page_->SetMainHwnd(wnd_.GetHWND());
    page_->SetKeyCount(170);
    page_->SetLedCount(170);
    page_->SetDeviceTableIndex(1);
    page_->SetDeviceFolderName(L"keyboard");
    page_->SetConfigFileName(L"velmo_light");
    page_->InitPage();
    BindEntry(entry_, page_);
    ASSERT_EQ(wnd_.GetCurrentDevice(), page_);
    ASSERT_TRUE(::channeltest::Attach(page_->GetCommandChannel(), "keyboard"));
    page_->OnDeviceConnected();
    ASSERT_FALSE(page_->KeyLedMap().empty());
  }
  void TearDown() override {
    page_->GetCommandChannel().SetOpen(false);
    MainWndFixture::TearDown();
  }
  ScratchDir dir_;
  ScopedEnv data_{"XDG_DATA_HOME", dir_.path()};
  ScopedEnv app_{"QOVA_APP_DIR", kAppDir};
  ::channeltest::VirtualBench devices_{{"keyboard"}};
  CZarvikKeyboardDevice* page_ = nullptr;
  CDeviceOptionUI* entry_ = nullptr;
};

}  // namespace qova::test
