// The window host on offscreen windows: the hosted window follows the
// control's rectangle (in screen coordinates) and its visibility.
#include <gtest/gtest.h>

#include "ProgramControlsTestSupport.h"
#include "panels/WndUI.h"
#include "platform/dui/UIOffscreen.h"
#include "platform/dui/UIWinApi.h"
#include "platform/dui/WinImplBase.h"

namespace {

namespace off = dui::offscreen;
using qova::test::ControlsTest;
using qova::test::RectText;

class CHostWnd : public WindowImplBase {
 protected:
  LPCTSTR GetWindowClassName() const override { return L"WndUIHost"; }
  CDuiString GetSkinFile() override {
    return L"<Window size='400,300'><VerticalLayout name='root'><VerticalLayout name='box' inset='10,20,0,0'>"
           L"<CWndUI name='video' width='120' height='80'/></VerticalLayout></VerticalLayout></Window>";
  }
};

class CHostedWnd : public CWindowWnd {
 protected:
  LPCTSTR GetWindowClassName() const override { return L"WndUIHosted"; }
};

RECT ScreenRect(HWND hwnd) {
  off::SurfaceState s;
  EXPECT_TRUE(off::GetSurfaceState(hwnd, &s));
  return s.rect;
}
bool Shown(HWND hwnd) {
  off::SurfaceState s;
  return off::GetSurfaceState(hwnd, &s) && s.shown;
}

TEST_F(ControlsTest, WindowHostKeepsItsWindowOnTheControl) {
  CHostWnd host;
  ASSERT_NE(host.Create(nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 100, 50, 400, 300), nullptr);
  CPaintManagerUI::PumpMessages();
  CHostedWnd hosted;
  ASSERT_NE(hosted.Create(nullptr, L"hosted", WS_POPUP, 0, 0, 0, 10, 10), nullptr);
  auto* w = dynamic_cast<CWndUI*>(host.GetPaintManager().FindControl(L"video"));
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->GetClass(), L"Wnd");
  EXPECT_EQ(RectText(w->GetPos()), "10,20,130,100");

  // Not a child of the host: placed on the screen over the control.
  w->Attach(hosted);
  EXPECT_EQ(RectText(ScreenRect(hosted)), "110,70,230,150");
  EXPECT_TRUE(Shown(hosted));
  w->SetPos(RECT{0, 0, 50, 40});
  EXPECT_EQ(RectText(ScreenRect(hosted)), "100,50,150,90");

  w->SetVisible(false);
  EXPECT_FALSE(Shown(hosted));
  w->SetVisible(true);
  EXPECT_TRUE(Shown(hosted));
  host.GetPaintManager().FindControl(L"box")->SetVisible(false);  // hidden with its parent
  EXPECT_FALSE(Shown(hosted));
  host.GetPaintManager().FindControl(L"box")->SetVisible(true);
  EXPECT_TRUE(Shown(hosted));

  // Detached, it stays where it is.
  EXPECT_EQ(w->Detach(), hosted.GetHWND());
  w->SetPos(RECT{5, 5, 25, 25});
  EXPECT_EQ(RectText(ScreenRect(hosted)), "100,50,150,90");

  // A window that went away is left alone.
  w->Attach(hosted);
  DestroyWindow(hosted);
  w->SetPos(RECT{0, 0, 10, 10});
  w->SetVisible(false);
  DestroyWindow(host);
  CPaintManagerUI::PumpMessages();
}

TEST_F(ControlsTest, WindowHostWithoutAWindowOrManagerDoesNothing) {
  CWndUI w;
  w.SetPos(RECT{0, 0, 10, 10});
  w.SetVisible(false);
  EXPECT_EQ(w.GetHostedWindow(), nullptr);
  CHostedWnd hosted;
  ASSERT_NE(hosted.Create(nullptr, L"hosted", WS_POPUP, 0, 7, 8, 10, 10), nullptr);
  w.Attach(hosted);  // no paint manager: shown or hidden, never moved
  EXPECT_EQ(RectText(ScreenRect(hosted)), "7,8,17,18");
  EXPECT_FALSE(Shown(hosted));
  w.SetVisible(true);
  EXPECT_TRUE(Shown(hosted));
  w.Detach();
  DestroyWindow(hosted);
}

}  // namespace
