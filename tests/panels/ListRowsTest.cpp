// The selectable list rows: the hover frame and menu requests of the
// cloud-share row; the combo-edit row's content, selection with Ctrl, Enter,
// clicks, timers and the attributes it ignores.
#include <gtest/gtest.h>

#include "ProgramControlsTestSupport.h"
#include "panels/CloudShareListItem.h"
#include "panels/ComboEditContainerElement.h"
#include "platform/dui/UIKeys.h"

namespace {

using qova::test::ColourNear;
using qova::test::ControlsTest;
using qova::test::kBackground;

constexpr DWORD kFrame = 0xFFFF00FF;

class CloudRowTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Picture("rows/clear.png", 2, 2, 0x00000000);
    ASSERT_NE(Attach("<VerticalLayout><List name='list' itemhotimage='rows/clear.png' itemlinecolor='#FFFF00FF'>"
                     "<CCloudShareListItemUI name='r0' height='30'/><CCloudShareListItemUI name='r1' height='30'/>"
                     "<CCloudShareListItemUI name='r2' height='30' menu='true'/></List>"
                     "<List name='plain'><CCloudShareListItemUI name='p0' height='30'/></List></VerticalLayout>",
                     200, 200),
              nullptr);
    for (int i = 0; i < 3; ++i) rows_[i] = Find<CCloudShareListItemUI>(CDuiString::FromUtf8("r" + std::to_string(i)));
  }
  bool Framed(const CCanvas& c, int i) const {
    const RECT& r = rows_[i]->GetPos();
    return ColourNear(c.GetPixel(r.left + 20, r.top), kFrame) && ColourNear(c.GetPixel(r.left, r.top + 10), kFrame);
  }
  CCloudShareListItemUI* rows_[3]{};
};

TEST_F(CloudRowTest, FramesTheRowUnderThePointerUnlessSelected) {
  const RECT r0 = rows_[0]->GetPos();
  auto canvas = PaintAll();
  EXPECT_FALSE(Framed(*canvas, 0));
  pm_.OnMouseMove(POINT{r0.left + 20, r0.top + 10}, 0);
  EXPECT_TRUE(rows_[0]->IsHot());
  canvas = PaintAll();
  EXPECT_TRUE(Framed(*canvas, 0));
  EXPECT_FALSE(Framed(*canvas, 1));
  EXPECT_FALSE(ColourNear(canvas->GetPixel(r0.left + 20, r0.top + 10), kFrame)) << "a frame, not a fill";

  pm_.OnMouseMove(POINT{190, 190}, 0);  // off the list
  EXPECT_FALSE(rows_[0]->IsHot());
  canvas = PaintAll();
  EXPECT_FALSE(Framed(*canvas, 0));

  // A selected row never gets the frame.
  pm_.OnMouseMove(POINT{r0.left + 20, r0.top + 10}, 0);
  Click(r0.left + 20, r0.top + 10);
  ASSERT_TRUE(rows_[0]->IsSelected());
  ASSERT_TRUE(rows_[0]->IsHot());
  canvas = PaintAll();
  EXPECT_FALSE(Framed(*canvas, 0));
}

TEST_F(CloudRowTest, NoFrameInAListWithoutAHotImage) {
  auto* p0 = Find<CCloudShareListItemUI>(L"p0");
  const RECT r = p0->GetPos();
  pm_.OnMouseMove(POINT{r.left + 20, r.top + 10}, 0);
  EXPECT_TRUE(p0->IsHot());
  auto canvas = PaintAll();
  EXPECT_FALSE(ColourNear(canvas->GetPixel(r.left + 20, r.top), kFrame));
}

TEST_F(CloudRowTest, MenuOnlyWhereItIsEnabledAndActivation) {
  const RECT r0 = rows_[0]->GetPos(), r2 = rows_[2]->GetPos();
  log_.Clear();
  pm_.OnContextMenu(POINT{r0.left + 5, r0.top + 5});
  EXPECT_TRUE(log_.entries.empty());
  pm_.OnContextMenu(POINT{r2.left + 5, r2.top + 5});
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"menu:r2"}));

  log_.Clear();
  EXPECT_TRUE(rows_[1]->Activate());
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"itemactivate:r1"}));
  rows_[1]->SetEnabled(false);
  log_.Clear();
  EXPECT_FALSE(rows_[1]->Activate());
  EXPECT_TRUE(log_.entries.empty());
  EXPECT_STREQ(rows_[1]->GetClass(), L"CloudShareListItemUI");
  EXPECT_NE(rows_[1]->GetInterface(DUI_CTR_ILISTITEM), nullptr);
}

TEST_F(CloudRowTest, DisabledRowDoesNotGetHot) {
  rows_[1]->SetEnabled(false);
  TEventUI e;
  e.Type = UIEVENT_MOUSEENTER;
  e.pSender = rows_[1];
  rows_[1]->Event(e);
  EXPECT_FALSE(rows_[1]->IsHot());
}

// ---------------------------------------------------------------------------
// CComboEditContainerElementUI

class ComboEditRowTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // The row's own layout, as the skin has it.
    skin_.Write("XML/CustomControlXML/ComboEditElementItem.xml",
                "<Window><HorizontalLayout><Label name='text1' width='60'/><Label name='text2'/>"
                "<Edit name='delay_edit' width='40'/></HorizontalLayout></Window>");
    ASSERT_NE(Attach("<VerticalLayout><List name='list' multiselect='true'>"
                     "<CComboEditContainerElementUI name='e0' height='30' hotimage='x.png' bkcolor='#FF101010'/>"
                     "<CComboEditContainerElementUI name='e1' height='30' menu='true'/>"
                     "<CComboEditContainerElementUI name='e2' height='30' enabled='false'/>"
                     "</List></VerticalLayout>",
                     300, 200),
              nullptr);
    for (int i = 0; i < 3; ++i) rows_[i] = Find<CComboEditContainerElementUI>(CDuiString::FromUtf8("e" + std::to_string(i)));
  }
  POINT Inside(int i) const {
    const RECT& r = rows_[i]->GetPos();
    return POINT{r.left + 150, r.top + 10};
  }
  void Press(int i, WORD keys) {
    TEventUI e;
    e.Type = UIEVENT_BUTTONDOWN;
    e.pSender = rows_[i];
    e.ptMouse = Inside(i);
    e.wKeyState = keys;
    pm_.DispatchEvent(rows_[i], e);
  }
  void Key(int i, UINT vk) {
    TEventUI e;
    e.Type = UIEVENT_KEYDOWN;
    e.pSender = rows_[i];
    e.chKey = static_cast<TCHAR>(vk);
    pm_.DispatchEvent(rows_[i], e);
  }
  CComboEditContainerElementUI* rows_[3]{};
};

TEST_F(ComboEditRowTest, BuildsItsContentFromItsLayout) {
  for (auto* row : rows_) {
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetCount(), 1);
    ASSERT_NE(row->GetText1(), nullptr);
    ASSERT_NE(row->GetDelayEdit(), nullptr);
    EXPECT_NE(row->GetText2(), nullptr);
    // Each row finds its own children, not the first row's.
    EXPECT_EQ(row->GetText1()->GetParent()->GetParent(), row);
  }
  EXPECT_STREQ(rows_[0]->GetClass(), L"ComboEditContainerElement");
  EXPECT_EQ(rows_[0]->GetInterface(L"ComboEditContainerElement"), static_cast<void*>(rows_[0]));
  EXPECT_NE(rows_[0]->GetInterface(DUI_CTR_ILISTITEM), nullptr);
}

TEST_F(ComboEditRowTest, ImageAttributesHaveNoEffectOthersReachTheContainer) {
  EXPECT_EQ(rows_[0]->GetBkColor(), 0xFF101010u);
  rows_[0]->SetAttribute(L"selectedimage", L"y.png");
  rows_[0]->SetAttribute(L"normalimage", L"y.png");
  rows_[0]->SetAttribute(L"selected", L"true");  // the list element's own: not understood here
  EXPECT_FALSE(rows_[0]->IsSelected());
  Picture("x.png", 2, 2, 0xFFFF0000);
  pm_.OnMouseMove(Inside(0), 0);
  auto canvas = PaintAll();
  EXPECT_FALSE(ColourNear(canvas->GetPixel(Inside(0).x, Inside(0).y), 0xFFFF0000));
}

TEST_F(ComboEditRowTest, CtrlClickTogglesAPlainClickSelects) {
  auto* list = Find<CListUI>(L"list");
  Press(0, 0);
  EXPECT_TRUE(rows_[0]->IsSelected());
  Press(1, MK_CONTROL);
  EXPECT_TRUE(rows_[0]->IsSelected());
  EXPECT_TRUE(rows_[1]->IsSelected());
  EXPECT_EQ(list->GetSelectItemCount(), 2);
  Press(1, MK_CONTROL);  // a selected row leaves the selection
  EXPECT_FALSE(rows_[1]->IsSelected());
  EXPECT_TRUE(rows_[0]->IsSelected());
  Press(2, MK_CONTROL);  // disabled: nothing
  EXPECT_FALSE(rows_[2]->IsSelected());
  for (const std::string& e : log_.entries) EXPECT_EQ(e.find(":e"), std::string::npos) << "the rows send nothing: " << e;
}

TEST_F(ComboEditRowTest, ReleaseEnterTimerAndMenu) {
  pm_.OnButtonDown(Inside(0), 0);
  log_.Clear();
  pm_.OnButtonUp(Inside(0), 0);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"itemclick:e0"}));

  log_.Clear();
  Key(0, duikeys::kReturn);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"itemactivate:e0", "return:e0"}));
  log_.Clear();
  Key(2, duikeys::kReturn);  // disabled
  EXPECT_TRUE(log_.entries.empty());

  TEventUI t;
  t.Type = UIEVENT_TIMER;
  t.pSender = rows_[0];
  t.wParam = 7;
  t.lParam = 9;
  pm_.DispatchEvent(rows_[0], t);
  ASSERT_EQ(log_.entries, (std::vector<std::string>{"timer:e0"}));
  EXPECT_EQ(log_.params.back(), (std::pair<WPARAM, LPARAM>{7, 9}));

  log_.Clear();
  pm_.OnContextMenu(Inside(0));  // its menu is off
  EXPECT_TRUE(log_.entries.empty());
  pm_.OnContextMenu(Inside(1));
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"menu:e1"}));

  log_.Clear();
  TEventUI d;
  d.Type = UIEVENT_DBLCLICK;
  d.pSender = rows_[1];
  d.ptMouse = Inside(1);
  pm_.DispatchEvent(rows_[1], d);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"itemactivate:e1"}));
}

TEST_F(ComboEditRowTest, MarksOnSelectionChangesAndItsDelayEnter) {
  TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_RETURN;
  msg.pSender = rows_[1]->GetDelayEdit();  // another row's box
  rows_[0]->Notify(msg);
  EXPECT_FALSE(rows_[0]->IsMarked());
  msg.pSender = rows_[0]->GetDelayEdit();
  rows_[0]->Notify(msg);
  EXPECT_TRUE(rows_[0]->IsMarked());
  rows_[0]->ClearMark();
  msg.sType = DUI_MSGTYPE_SELECTCHANGED;
  msg.pSender = nullptr;
  rows_[0]->Notify(msg);
  EXPECT_TRUE(rows_[0]->IsMarked());
}

// The layout the skin ships for the row.
TEST(ComboEditRowSkin, TheSkinsLayoutHoldsTheRowsControls) {
  RegisterProgramControls();
  CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(std::string(QOVA_SOURCE_DIR) + "/resources/skin/"));
  ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
  {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"<VerticalLayout><List><CComboEditContainerElementUI name='e' height='30'/>"
                                      L"</List></VerticalLayout>",
                                      nullptr, nullptr, &pm);
    ASSERT_NE(root, nullptr);
    pm.SetClientSize(SIZE{400, 100});
    pm.AttachDialog(root);
    pm.UpdateLayout();
    auto* e = dynamic_cast<CComboEditContainerElementUI*>(pm.FindControl(L"e"));
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->GetText1(), nullptr);
    EXPECT_NE(e->GetText2(), nullptr);
    ASSERT_NE(e->GetDelayEdit(), nullptr);
    EXPECT_NE(e->GetDelayEdit()->GetInterface(DUI_CTR_EDIT), nullptr);
  }
  CResourceManager::GetInstance()->Release();
  CPaintManagerUI::SetResourcePath(L"");
}

TEST_F(ControlsTest, ComboEditRowWithoutItsLayoutStaysEmpty) {
  ASSERT_NE(Attach("<VerticalLayout><List><CComboEditContainerElementUI name='e' height='30'/></List></VerticalLayout>"),
            nullptr);
  auto* e = Find<CComboEditContainerElementUI>(L"e");
  EXPECT_EQ(e->GetCount(), 0);
  EXPECT_EQ(e->GetDelayEdit(), nullptr);
}

}  // namespace
