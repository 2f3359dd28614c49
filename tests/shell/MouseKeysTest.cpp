// Key buttons of the mouse page in the main window, with the virtual mouse
// by cable: the last key that holds the left button is not given away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainWndFixture.h"
#include "core/channel/ChannelTestUtil.h"
#include "pages/base/DeviceOptionUI.h"
#include "pages/mouse/ZarvikMouseDevice.h"
#include "panels/KeySetControl.h"
#include "panels/MsgWnd.h"
#include "platform/hook/ScriptedHookSource.h"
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
    CDeviceOptionUI* entry = AddPageWithEntry(page_);
    ASSERT_NE(entry, nullptr);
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
    BindEntry(entry, page_);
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

// The key-name box on the mouse page: the key pressed while it has the
// focus becomes the key's function, with the modifier of a ticked box.
TEST_F(MouseKeysTest, AKeyPressedInTheKeyNameBoxIsAssigned) {
  qova::hook::ScriptedHookSource* source = nullptr;
  qova::hook::SetHookSourceFactory([&source] {
    auto s = std::make_unique<qova::hook::ScriptedHookSource>();
    source = s.get();
    return s;
  });
  page_->SetFunctionSwitchState(FUNCTION_PAGE_KEYS);
  Click(L"key_3");
  const int entry = page_->GetSelectedEntry();
  ASSERT_GE(entry, 0);
  CKeySetControlUI* keys = page_->GetKeySetControl();
  keys->SelectComboRow(KeySetCombo::kFunction, keys->FindFunctionRow(6));
  CControlUI box;
  box.SetName(L"keyset_keyboard_text_edit");
  Send(L"setfocus", &box);
  ASSERT_NE(source, nullptr);
  struct Case {
    int tick;  // the box ticked before the key, -1 none
    BYTE modifier;
  };
  for (const Case& c : {Case{-1, 0}, Case{1, 0x01}}) {
    SCOPED_TRACE(c.tick);
    keys->SelectComboCheck(c.tick);
    source->InjectKey({WM_KEYDOWN, 0x47, 0x22, false, 0});  // G
    const KeyFunctionRecord normal = page_->GetKeyAssignments()[static_cast<std::size_t>(entry)].normal;
    EXPECT_EQ(normal.type, KEY_TYPE_KEYBOARD);
    EXPECT_EQ(normal.p1, c.modifier);
    EXPECT_EQ(normal.p2, 0x0A);
  }
  Send(L"killfocus", &box);
  EXPECT_FALSE(source->HoldsKeyboard());
  qova::hook::SetHookSourceFactory(nullptr);
}

}  // namespace
