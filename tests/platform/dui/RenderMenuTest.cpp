// Pop-up menus from menu XML: placement, painting, and clicks that arrive
// at the target window with the item's name.
#include <gtest/gtest.h>

#include "platform/dui/menu/UIMenu.h"
#include "platform/dui/render/Text.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/Window.h"
#include "support/ScratchDir.h"

namespace {

using namespace qova::dui;
using qova::test::ScratchDir;

const char kMenu[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Window>
  <Menu width="160" itemheight="30" hotbkcolor="#FF3D8BFD" bkcolor="#FF20232A">
    <MenuElement name="setwnd_menu" text="menu_set" userdata="7" />
    <MenuElement name="about_menu" text="menu_about" />
    <MenuElement line="true" />
    <MenuElement name="disabled_one" text="x" enabled="false" />
    <MenuElement name="hidden_one" text="x" visible="false" />
    <MenuElement name="macro_action" text="menu_more">
      <MenuElement name="left_click" text="menu_left_click" />
      <MenuElement name="repeat" text="menu_repeat" checkitem="true" />
    </MenuElement>
    <MenuElement name="exit" text="menu_exit" />
  </Menu>
</Window>)";

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("skin/menu.xml", kMenu);
    dir_.Write("skin/XML/Menus/macro_action_menu.xml", kMenu);
    SetMenuResourcePath(dir_ / "skin");
    SetToolkitTextTranslator([](const CDuiString& key) { return key == L"menu_about" ? CDuiString(L"About") : key; });
    hwnd_ = qova::CreateWindowHandle({.class_name = L"MenuTestWnd",
                                      .title = L"",
                                      .handler = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                        if (m == WM_MENUCLICK) {
                                          auto* cmd = reinterpret_cast<MenuCmd*>(w);
                                          clicks_.push_back({cmd->szName, cmd->szUserData, cmd->szText, cmd->bChecked != 0});
                                          CMenuWnd::FreeMenuCmd(cmd);
                                          return 0;
                                        }
                                        return DefWindowProcW(h, m, w, l);
                                      },
                                      .bus_endpoint = false});
  }
  void TearDown() override {
    SetToolkitTextTranslator(nullptr);
    SetMenuResourcePath("");
    SetMenuTargetResolver(nullptr);
    DestroyWindow(hwnd_);
  }
  struct Click {
    std::wstring name, userData, text;
    bool checked;
  };

  ScratchDir dir_;
  HWND hwnd_ = nullptr;
  std::vector<Click> clicks_;
};

TEST(MenuXml, ParsesItemsAndRefusesBrokenFiles) {
  MenuDesc d;
  std::string err;
  ASSERT_TRUE(ParseMenuXml(kMenu, &d, &err)) << err;
  ASSERT_EQ(d.items.size(), 7u);
  EXPECT_EQ(d.width, 160);
  EXPECT_EQ(d.items[0].name, L"setwnd_menu");
  EXPECT_EQ(d.items[0].userData, L"7");
  EXPECT_TRUE(d.items[2].line);
  EXPECT_FALSE(d.items[3].enabled);
  EXPECT_FALSE(d.items[4].visible);
  ASSERT_EQ(d.items[5].children.size(), 2u);
  EXPECT_TRUE(d.items[5].children[1].checkItem);
  EXPECT_TRUE(ParseMenuXml("<Menu><MenuElement name='a'/></Menu>", &d, &err));
  EXPECT_FALSE(ParseMenuXml("<Menu><MenuElement", &d, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(ParseMenuXml("<Window/>", &d, &err));
}

TEST(MenuPlacement, AlignmentFlagsAndScreenEdges) {
  const RECT work{0, 0, 1920, 1080};
  const SIZE size{120, 90};
  struct Case {
    POINT pt;
    DWORD align;
    RECT want;
  } cases[] = {
      {{100, 100}, 6, {100, 100, 220, 190}},      // left | top: opens right and down of the point
      {{1800, 1020}, 24, {1680, 930, 1800, 1020}}, // right | bottom: above a bottom taskbar
      {{1800, 41}, 12, {1680, 41, 1800, 131}},     // top | right: below a top taskbar
      {{61, 900}, 18, {61, 810, 181, 900}},        // left | bottom: beside a left taskbar
      {{1900, 100}, 6, {1780, 100, 1900, 190}},    // would leave the screen: flips
      {{100, 1050}, 6, {100, 960, 220, 1050}},
      {{10, 10}, 24, {10, 10, 130, 100}},
  };
  for (const auto& c : cases) {
    const RECT r = PlaceMenu(c.pt, size, c.align, work);
    EXPECT_TRUE(r == c.want) << c.pt.x << "," << c.pt.y << " align " << c.align << " -> " << r.left << "," << r.top << ","
                             << r.right << "," << r.bottom;
  }
  // A menu larger than the work area stays on it from the top-left.
  const RECT big = PlaceMenu(POINT{500, 500}, SIZE{3000, 100}, 6, work);
  EXPECT_EQ(big.left, 0);
}

TEST_F(MenuTest, ClickArrivesWithNameUserDataAndText) {
  CMenuWnd menu;
  ASSERT_TRUE(menu.Open(L"menu.xml", POINT{100, 100}, hwnd_, nullptr, 6));
  ASSERT_TRUE(menu.IsOpen());
  EXPECT_EQ(menu.GetRect().left, 100);
  EXPECT_EQ(menu.GetRect().right - menu.GetRect().left, 160);
  EXPECT_TRUE(IsRectEmpty(menu.GetItemRect(L"hidden_one")));
  const RECT about = menu.GetItemRect(L"about_menu");
  ASSERT_FALSE(IsRectEmpty(about));
  // Hovering paints the row in the hot colour.
  menu.OnMouseMove(Centre(about));
  ASSERT_NE(menu.Picture(), nullptr);
  EXPECT_EQ(menu.Picture()->GetPixel(about.left - 100 + 3, about.top - 100 + 3), 0xFF3D8BFDu);
  EXPECT_EQ(menu.Picture()->GetPixel(50, 5), 0xFF20232Au);  // the first row is not hot
  menu.OnButtonUp(Centre(about));
  EXPECT_FALSE(menu.IsOpen());
  qova::PumpMessages();
  ASSERT_EQ(clicks_.size(), 1u);
  EXPECT_EQ(clicks_[0].name, L"about_menu");
  EXPECT_EQ(clicks_[0].text, L"About");

  // Separators and disabled items do nothing; a click outside closes.
  ASSERT_TRUE(menu.Open(L"menu.xml", POINT{100, 100}, hwnd_, nullptr, 6));
  menu.OnButtonUp(Centre(menu.GetItemRect(L"disabled_one")));
  EXPECT_TRUE(menu.IsOpen());
  menu.OnButtonDown(POINT{900, 900});
  EXPECT_FALSE(menu.IsOpen());
  ASSERT_TRUE(menu.Open(L"menu.xml", POINT{100, 100}, hwnd_, nullptr, 6));
  menu.OnKey(0x1B);
  EXPECT_FALSE(menu.IsOpen());
  // Keyboard: down twice and return picks the second item.
  ASSERT_TRUE(menu.Open(L"menu.xml", POINT{100, 100}, hwnd_, nullptr, 6));
  menu.OnKey(0x28);
  menu.OnKey(0x28);
  menu.OnKey(0x0D);
  qova::PumpMessages();
  ASSERT_EQ(clicks_.size(), 2u);
  EXPECT_EQ(clicks_[1].name, L"about_menu");
}

TEST_F(MenuTest, SubMenuAndCheckItems) {
  std::map<CDuiString, bool> checks{{L"repeat", true}};
  SetMenuTargetResolver([this](CPaintManagerUI*) { return hwnd_; });
  auto* menu = new CMenuWnd;
  menu->Init(nullptr, L"XML\\Menus\\macro_action_menu.xml", POINT{300, 300}, nullptr, &checks, 6);
  ASSERT_TRUE(menu->IsOpen());
  menu->OnMouseMove(Centre(menu->GetItemRect(L"macro_action")));
  CMenuWnd* sub = menu->GetSubMenu();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetRect().left, menu->GetRect().right - 1);
  menu->OnButtonUp(Centre(sub->GetItemRect(L"repeat")));
  EXPECT_FALSE(menu->IsOpen());
  qova::PumpMessages();
  ASSERT_EQ(clicks_.size(), 1u);
  EXPECT_EQ(clicks_[0].name, L"repeat");
  EXPECT_FALSE(clicks_[0].checked);  // it was checked; the click unchecks it
  EXPECT_FALSE(checks[L"repeat"]);
  // The owner deletes the object once; an open menu closes when deleted.
  menu->Open(L"menu.xml", POINT{1, 1}, hwnd_);
  delete menu;
  CMenuWnd::DestroyMenu();  // nothing left open: harmless
}

TEST_F(MenuTest, MissingFileOpensNothing) {
  CMenuWnd menu;
  EXPECT_FALSE(menu.Open(L"nothere.xml", POINT{0, 0}, hwnd_));
  EXPECT_FALSE(menu.IsOpen());
}

}  // namespace

#include "platform/dui/popup/UIToolTip.h"

namespace {

TEST(ToolTip, OpensBesideThePointerInsideTheScreen) {
  qova::dui::ToolTipWindow tip;
  const RECT work{0, 0, 800, 600};
  tip.Show(L"", L"DPI stage 1", POINT{100, 100}, 300, work);
  ASSERT_TRUE(tip.IsShown());
  const RECT r = tip.GetRect();
  EXPECT_EQ(r.left, 112);
  EXPECT_EQ(r.top, 120);
  EXPECT_GT(r.right - r.left, 30);
  ASSERT_NE(tip.Picture(), nullptr);
  // Some text ink on the tip's background.
  int light = 0;
  for (int y = 0; y < tip.Picture()->Height(); ++y)
    for (int x = 2; x < tip.Picture()->Width() - 2; ++x) light += ArgbR(tip.Picture()->GetPixel(x, y)) > 150;
  EXPECT_GT(light, 10);
  // Near the bottom-right corner it moves to stay on the screen.
  tip.Show(L"Title", L"A longer tip text that wraps at the width given", POINT{790, 590}, 120, work);
  const RECT c = tip.GetRect();
  EXPECT_LE(c.right, 800);
  EXPECT_LE(c.bottom, 600);
  EXPECT_LE(c.right - c.left, 120 + 12);
  tip.Hide();
  EXPECT_FALSE(tip.IsShown());
  tip.Show(L"", L"", POINT{0, 0}, 100, work);  // nothing to show
  EXPECT_FALSE(tip.IsShown());
}

}  // namespace
