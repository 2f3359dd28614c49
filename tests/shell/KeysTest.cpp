// Key buttons, the on-screen keyboard, the op tabs and the end of a
// key-light band, on a page of the device bar that records what the main
// window asks of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainWndFixture.h"
#include "pages/base/DeviceOptionUI.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "panels/DeviceKeyButton.h"
#include "panels/DeviceProfileUI.h"
#include "panels/MsgWnd.h"
#include "panels/SelectPanel.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::MainWndFixture;
using qova::test::ScratchDir;

class RecordingPage : public CZarvikUSBDevice {
 public:
  CDuiString profile;
  std::vector<std::string> calls;
  CDuiString GetProfileName() override { return profile; }
  void SetSelectedEntry(int index) override {
    calls.push_back("select " + std::to_string(index));
    CZarvikUSBDevice::SetSelectedEntry(index);
  }
  int LoadProfile() override {
    calls.push_back("load");
    return 1;
  }
  void RefreshPage() override { calls.push_back("refresh"); }
  int WriteProfileToDevice(int slot, int profileByte, int flag, int w, int h) override {
    calls.push_back("write " + std::to_string(slot) + " " + std::to_string(profileByte) + " " + std::to_string(flag) +
                    " " + std::to_string(w) + "x" + std::to_string(h));
    return 1;
  }
  int ApplyProfile() override {
    calls.push_back("apply");
    return 1;
  }
};

class KeysTest : public MainWndFixture {
 protected:
  void SetUp() override {
    MainWndFixture::SetUp();
    CPaintManagerUI& pm = wnd_.GetPaintManager();
    page_ = new RecordingPage;
    page_->profile = CDuiString::FromUtf8(scratch_.Write("profile.json", "{\"profilename\": \"p\"}"));
    page_->SetKeyCount(4);
    bar_ = new CDeviceProfileUI;
    CDialogBuilder barBuilder;
    ASSERT_NE(barBuilder.Create(L"XML/CustomControlXML/DeviceProfile.xml", nullptr, nullptr, &pm, bar_), nullptr);
    page_->Add(bar_);
    page_->SetProfileBar(bar_);
    entry_ = AddPageWithEntry(page_);
    ASSERT_NE(entry_, nullptr);
    BindEntry(entry_, page_);
    ASSERT_EQ(wnd_.GetCurrentDevice(), page_);
  }
  void TearDown() override {
    SetMessageBoxScript(nullptr);
    MainWndFixture::TearDown();
  }
  void Click(const std::wstring& name, const wchar_t* type = L"click") {
    CControlUI c;
    c.SetName(name.c_str());
    Send(type, &c);
  }

  ScratchDir scratch_;
  RecordingPage* page_ = nullptr;
  CDeviceProfileUI* bar_ = nullptr;
  CDeviceOptionUI* entry_ = nullptr;
};

TEST_F(KeysTest, AKeyButtonSelectsItsKeyOnTheKeyTabOnlyForKeysThePageHas) {
  std::vector<std::string> boxes;
  SetMessageBoxScript([&](const MessageBoxRequest& r) {
    boxes.push_back(r.text.ToUtf8());
    return 1;
  });
  struct Case {
    int tab;
    const wchar_t* name;
    bool profileReads;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {FUNCTION_PAGE_KEYS, L"key_2", true, {"select 2"}},
      {FUNCTION_PAGE_KEYS, L"KEY_3", true, {"select 3"}},
      // Past the page's key entries: nothing is read past them.
      {FUNCTION_PAGE_KEYS, L"key_4", true, {}},
      {FUNCTION_PAGE_KEYS, L"key_-1", true, {}},
      // An unreadable profile file stops the command.
      {FUNCTION_PAGE_KEYS, L"key_1", false, {}},
      // On the macro tab a key button does nothing.
      {FUNCTION_PAGE_MACRO, L"key_1", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CDuiString(c.name).ToUtf8() + " tab " + std::to_string(c.tab));
    page_->calls.clear();
    page_->SetFunctionSwitchState(c.tab);
    scratch_.Write("profile.json", c.profileReads ? "{\"profilename\": \"p\"}" : "{ not json");
    Click(c.name);
    EXPECT_EQ(page_->calls, c.calls);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(KeysTest, EachOpTabSetsThePageStateAndMarksOneTab) {
  const wchar_t* tabs[] = {L"deng_Op_tab",       L"key_Op_tab",   L"macro_Op_tab",      L"system_Op_tab", L"cursor_Op_tab",
                           L"6533_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab", L"screen_Op_tab"};
  for (int t = 1; t <= 9; ++t) {
    SCOPED_TRACE(t);
    Click(tabs[t - 1], L"selectchanged");
    EXPECT_EQ(page_->GetFunctionSwitchState(), t);
    int marked = 0, which = 0;
    for (int i = 0; i < CDeviceProfileUI::kOpTabCount; ++i) {
      auto* option = static_cast<COptionUI*>(
          wnd_.GetPaintManager().FindSubControlByName(bar_, CDeviceProfileUI::kOpTabNames[i]));
      ASSERT_NE(option, nullptr);
      if (option->IsSelected()) {
        ++marked;
        which = i + 1;
      }
    }
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(which, t);
  }
}

TEST_F(KeysTest, ABandOverEveryLedOfTheMousePanelReloadsAndWritesTheProfile) {
  page_->SetLedCount(3);
  auto* panel = new CSelectPanelUI;
  panel->SetName(L"mouse_device_key_light");
  page_->Add(panel);
  // Three LED buttons, bound by name or by user data, and one bound past the count.
  std::vector<CDeviceKeyButtonUI*> buttons;
  for (const wchar_t* binding : {L"name:light_0", L"data:light_1", L"name:light_2", L"data:light_7"}) {
    auto* b = new CDeviceKeyButtonUI;
    std::wstring s = binding;
    if (s.rfind(L"name:", 0) == 0) b->SetName(s.substr(5).c_str());
    else b->SetUserData(s.substr(5).c_str());
    panel->Add(b);
    buttons.push_back(b);
  }
  struct Case {
    std::vector<int> band;       // per button
    std::vector<bool> visible;   // per button
    bool profileReads;
    bool reload;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, {true, true, true, true}, true, true},
      {{1, 1, 1, 0}, {true, true, true, true}, true, true},    // past the count: ignored
      {{1, 0, 1, 1}, {true, true, true, true}, true, false},   // one LED left out
      {{1, 0, 1, 0}, {true, false, true, true}, true, true},   // the hidden one counts as covered
      {{0, 0, 0, 0}, {false, false, false, false}, true, false},  // no band at all
      {{1, 1, 1, 1}, {true, true, true, true}, false, false},  // the page's profile does not read
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i++);
    for (std::size_t b = 0; b < buttons.size(); ++b) {
      buttons[b]->SetBandSelected(c.band[b]);
      buttons[b]->SetVisible(c.visible[b]);
    }
    scratch_.Write("profile.json", c.profileReads ? "{\"profilename\": \"p\"}" : "");
    page_->calls.clear();
    Send(L"click_select_end", panel);
    const std::vector<std::string> reload{"load", "refresh", "write 0 0 1 " + std::to_string(wnd_.ScreenWidth()) + "x" +
                                                                 std::to_string(wnd_.ScreenHeight()),
                                          "apply"};
    EXPECT_EQ(page_->calls, c.reload ? reload : std::vector<std::string>{});
  }
  // The keyboard's panel name changes nothing.
  panel->SetName(L"device_key_light");
  page_->calls.clear();
  Send(L"click_select_end", panel);
  EXPECT_TRUE(page_->calls.empty());
}

}  // namespace
