// The main window on the offscreen backend with the real skin: the
// builder callback's tags, start-up on "windowinit", raising and hiding on
// the instance message.
#include <gtest/gtest.h>

#include "MainWndFixture.h"
#include "ShellTestSupport.h"
#include "core/MainWindowMessages.h"
#include "pages/mousepad/ZarvikMousePadDevice.h"
#include "panels/CircleProgress.h"
#include "panels/DeviceKeyButton.h"
#include "panels/KeySetControl.h"
#include "panels/SelectPanel.h"
#include "platform/dui/UIOffscreen.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"
#include "shell/Application.h"
#include "shell/MainWnd.h"

namespace {

namespace off = dui::offscreen;
using qova::test::ShellSkin;

TEST(MainWnd, TheBuilderCallbackCreatesItsTagsWithoutRegardToCase) {
  ShellSkin skin;
  qova::shell::RegisterControlClasses();
  CMainWnd wnd;
  struct Case {
    const wchar_t* tag;
    bool (*is)(CControlUI*);  // nullptr: no control
  };
  const Case cases[] = {
      {L"CircleProgress", [](CControlUI* c) { return dynamic_cast<CCircleProgressUI*>(c) != nullptr; }},
      {L"CIRCLEPROGRESS", [](CControlUI* c) { return dynamic_cast<CCircleProgressUI*>(c) != nullptr; }},
      {L"selectpanel", [](CControlUI* c) { return dynamic_cast<CSelectPanelUI*>(c) != nullptr; }},
      {L"DeviceKeyButton", [](CControlUI* c) { return dynamic_cast<CDeviceKeyButtonUI*>(c) != nullptr; }},
      {L"KeySetControl", [](CControlUI* c) { return dynamic_cast<CKeySetControlUI*>(c) != nullptr; }},
      // A panel tag: the root of the panel's layout, built.
      {L"DeviceProfileUI", [](CControlUI* c) { return c->GetName() == L"device_profile_layout"; }},
      {L"NoSuchControl", nullptr},
      // The factory's own names are not the callback's.
      {L"CCircleProgressUI", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CDuiString(c.tag).ToUtf8());
    CControlUI* made = wnd.CreateControl(c.tag);
    if (!c.is) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(c.is(made)) << CDuiString(made->GetClass()).ToUtf8();
    delete made;
  }
  // In a layout: the factory knows the class name, the callback the short
  // one, and a panel tag brings its whole layout.
  CPaintManagerUI pm;
  CDialogBuilder builder;
  CControlUI* root = builder.Create(L"<VerticalLayout><CCircleProgressUI name='a'/><CIRCLEPROGRESS name='b'/>"
                                    L"<DeviceProfileUI name='c'/><CZarvikMousePadDevice name='d'/>"
                                    L"<ZARVIKMOUSEPADDEVICE name='e'/></VerticalLayout>",
                                    nullptr, &wnd, &pm);
  ASSERT_NE(root, nullptr);
  pm.AttachDialog(root);
  EXPECT_NE(dynamic_cast<CCircleProgressUI*>(pm.FindControl(L"a")), nullptr);
  EXPECT_NE(dynamic_cast<CCircleProgressUI*>(pm.FindControl(L"b")), nullptr);
  ASSERT_NE(pm.FindControl(L"c"), nullptr);
  EXPECT_NE(pm.FindControl(L"device_add_btn"), nullptr);
  // A page the factory knows by its class, the callback by its tag.
  EXPECT_NE(dynamic_cast<CZarvikMousePadDevice*>(pm.FindControl(L"d")), nullptr);
  EXPECT_NE(dynamic_cast<CZarvikMousePadDevice*>(pm.FindControl(L"e")), nullptr);
}

using MainWndRun = qova::test::MainWndFixture;

TEST_F(MainWndRun, ComesUpWithTheNoDeviceLayerAndRaisesOrHidesOnTheInstanceMessage) {
  EXPECT_TRUE(wnd_.IsInitialised());
  EXPECT_EQ(MainWindowHandle, wnd_.GetHWND());
  EXPECT_TRUE(qova::test::SurfaceShown(wnd_));
  ASSERT_NE(Find(L"No_device_Link"), nullptr);
  EXPECT_TRUE(Find(L"No_device_Link")->IsVisible());
  EXPECT_EQ(wnd_.DeviceSlots().size(), 11u);

  struct Case {
    int flag;
    LPARAM lParam;  // 1: a second instance
    bool shown;
  };
  // With the show flag cleared the discovery thread's (0, 0) hides the
  // window, but a second start by the user still brings it forward.
  for (const Case& c : {Case{1, 0, true}, Case{0, 0, false}, Case{0, 1, true}, Case{1, 1, true}}) {
    SCOPED_TRACE(std::to_string(c.flag) + "/" + std::to_string(c.lParam));
    ShowWindow(wnd_, SW_MINIMIZE);
    MainWindowShowFlag = c.flag;
    PostMessageW(wnd_, WM_ACTIVATE_INSTANCE, 0, c.lParam);
    CPaintManagerUI::PumpMessages();
    EXPECT_EQ(qova::test::SurfaceShown(wnd_), c.shown);
  }
}

}  // namespace
