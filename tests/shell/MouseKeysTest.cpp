// Key buttons of the mouse page in the main window, with the virtual mouse
// by cable: the last key that holds the left button is not given away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainWndFixture.h"
#include "core/channel/ChannelTestUtil.h"
#include "pages/base/DeviceOptionUI.h"
#include "pages/mouse/ZarvikMouseDevice.h"
#include "panels/MsgWnd.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::MainWndFixture;
using qova::test::ScopedEnv;
using qova::test::ScratchDir;

const std::string kAppDir = std::string(QOVA_SOURCE_DIR) + "/resources";

class MouseKeysTest : public MainWndFixture {
 protected:
  void SetUp() override {
    MainWndFixture::SetUp();
    CPaintManagerUI& pm = wnd_.GetPaintManager();
    CDialogBuilder builder;
    page_ = dynamic_cast<CZarvikMouseDevice*>(builder.Create(L"XML\\DeviceXml\\mousedevice.xml", nullptr, &wnd_, &pm));
    ASSERT_NE(page_, nullptr) << builder.GetLastErrorMessage().ToUtf8();
    auto* pages = static_cast<CTabLayoutUI*>(Find(L"device_switch")->GetInterface(DUI_CTR_TABLAYOUT));
    pages->Add(page_);
    pages->SelectItem(page_);
    CDialogBuilder entryBuilder;
    auto* entry = dynamic_cast<CDeviceOptionUI*>(
        entryBuilder.Create(L"XML\\CustomControlXML\\DeviceOption.xml", nullptr, &wnd_, &pm));
    ASSERT_NE(entry, nullptr);
    AddOnlyEntry(entry);
    page_->SetMainHwnd(wnd_.GetHWND());
    page_->SetDeviceTableIndex(4);
    page_->SetDeviceFolderName(L"mouse");
    page_->SetConfigFileName(L"velmo_light");
    page_->SetDeviceTableName(L"XML\\DeviceXml\\mousedevice.xml");
    page_->SetKeyCount(11);
    page_->SetLedCount(15);
    page_->SetLightListIndex(1);
    entry->SetDevice(page_);
    page_->InitPage();
    entry->SetVisible(true);
    entry->SetSelected(true);
    ASSERT_EQ(wnd_.GetCurrentDevice(), page_);
    ASSERT_TRUE(channeltest::Attach(page_->GetCommandChannel(), "mouse"));
    page_->OnDeviceConnected();
    pm.UpdateLayout();
  }
  void TearDown() override {
    SetMessageBoxScript(nullptr);
    page_->GetCommandChannel().SetOpen(false);
    MainWndFixture::TearDown();
  }
  void Click(const std::wstring& name) {
    CControlUI c;
    c.SetName(name.c_str());
    Send(L"click", &c);
  }

  ScratchDir dir_;
  ScopedEnv data_{"XDG_DATA_HOME", dir_.path()};
  ScopedEnv app_{"QOVA_APP_DIR", kAppDir};
  channeltest::VirtualBench devices_{{"mouse"}};
  CZarvikMouseDevice* page_ = nullptr;
};

KeyFunctionRecord LeftButton() { return KeyFunctionRecord{0, KEY_TYPE_MOUSE_BUTTON, 0x01, 0, 0}; }
KeyFunctionRecord RightButton() { return KeyFunctionRecord{0, KEY_TYPE_MOUSE_BUTTON, 0x02, 0, 0}; }

TEST_F(MouseKeysTest, TheLastLeftButtonKeyIsNotTakenForReassignment) {
  std::vector<std::string> boxes;
  SetMessageBoxScript([&](const MessageBoxRequest& r) {
    boxes.push_back(r.text.ToUtf8() + (r.textIsKey ? " key" : "") + " mode " + std::to_string(r.buttonMode));
    return 1;
  });
  std::vector<KeyAssignmentEntry> keys = page_->GetKeyAssignments();
  ASSERT_GE(keys.size(), 4u);
  for (auto& k : keys) k.normal = RightButton();
  keys[0].normal = LeftButton();
  page_->SetKeyAssignments(keys);
  page_->SetFunctionSwitchState(FUNCTION_PAGE_KEYS);
  page_->SetSelectedEntry(5);

  // Only key 0 carries the left button: refused, the selection stays.
  Click(L"key_0");
  EXPECT_EQ(boxes, (std::vector<std::string>{"message_text_6 key mode 0"}));
  EXPECT_EQ(page_->GetSelectedEntry(), 5);
  // With key 3 as a second left button, key 0 may be chosen.
  keys[3].normal = LeftButton();
  page_->SetKeyAssignments(keys);
  Click(L"key_0");
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(page_->GetSelectedEntry(), 0);
  // A key past the mouse's entries does nothing.
  Click(L"key_" + std::to_wstring(keys.size()));
  EXPECT_EQ(page_->GetSelectedEntry(), 0);
}

}  // namespace
