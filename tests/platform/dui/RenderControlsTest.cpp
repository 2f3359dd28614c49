// Real layouts painted offscreen and checked at chosen pixels, and the
// standard controls driven by injected input: slider, edit, combo, list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/dui/UIlib.h"
#include "platform/dui/popup/UIComboDrop.h"
#include "platform/dui/popup/UIToolTip.h"
#include "platform/dui/render/Canvas.h"
#include "platform/dui/render/RenderEngine.h"
#include "platform/dui/render/Text.h"
#include "platform/dui/x11/Clipboard.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::ScratchDir;

constexpr int kW = 400, kH = 300;

struct Recorder : INotifyUI {
  std::vector<std::pair<std::wstring, std::wstring>> got;  // type, sender name
  void Notify(TNotifyUI& msg) override {
    got.emplace_back(msg.sType.str(), msg.pSender ? msg.pSender->GetName().str() : L"");
  }
  bool Has(const wchar_t* type, const wchar_t* name) const {
    for (const auto& [t, n] : got)
      if (t == type && n == name) return true;
    return false;
  }
};

::testing::AssertionResult Near(DWORD got, DWORD want, int tol = 4) {
  for (int s = 0; s < 32; s += 8) {
    if (std::abs(static_cast<int>((got >> s) & 0xFF) - static_cast<int>((want >> s) & 0xFF)) > tol) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "got %08X want %08X", got, want);
      return ::testing::AssertionFailure() << buf;
    }
  }
  return ::testing::AssertionSuccess();
}

class Painted : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 9x9 picture: red corners, blue edges, green middle (for nine-slice).
    CCanvas nine(9, 9);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) {
        const bool ex = x < 3 || x >= 6, ey = y < 3 || y >= 6;
        nine.SetPixel(x, y, ex && ey ? 0xFFFF0000 : (ex || ey ? 0xFF0000FF : 0xFF00FF00));
      }
    std::filesystem::create_directories(dir_ / "skin/common");
    nine.WritePng(dir_ / "skin/common/nine.png");
    CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(dir_ / "skin/"));
    qova::dui::RenderResources::Shared().ReloadImages();
    qova::dui::RenderResources::Shared().ClearDrawInfos();
  }
  void TearDown() override { qova::dui::ComboDropDown::CloseActive(); }

  void Build(const std::string& xml) {
    CDialogBuilder builder;
    root_ = builder.Create(CDuiString::FromUtf8(xml), nullptr, nullptr, &pm_);
    ASSERT_NE(root_, nullptr) << builder.GetLastErrorMessage().ToUtf8();
    pm_.AttachDialog(root_);
    pm_.AddNotifier(&rec_);
    pm_.SetClientSize(SIZE{kW, kH});
    pm_.UpdateLayout();
  }
  CCanvas& Paint() {
    canvas_.Clear(0xFF000000);
    root_->Paint(&canvas_, RECT{0, 0, kW, kH});
    return canvas_;
  }
  DWORD At(int x, int y) const { return canvas_.GetPixel(x, y); }
  template <class T>
  T* Find(const wchar_t* name) {
    return static_cast<T*>(pm_.FindControl(name));
  }
  static POINT Mid(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  ScratchDir dir_;
  CPaintManagerUI pm_;
  CControlUI* root_ = nullptr;
  Recorder rec_;
  CCanvas canvas_{kW, kH};
};

int InkIn(const CCanvas& c, const RECT& r, DWORD bg) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += !Near(c.GetPixel(x, y), bg, 40);
  return n;
}

std::vector<DWORD> Pixels(const CCanvas& c) {
  std::vector<DWORD> px;
  px.reserve(static_cast<std::size_t>(c.Width()) * c.Height());
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) px.push_back(c.GetPixel(x, y));
  return px;
}

// Kept text layouts must follow every change that reshapes a text: after
// each change the picture and the measured extents equal those made from
// layouts built afresh.
TEST_F(Painted, KeptLayoutsFollowTextFontWidthDpiAndLanguage) {
  std::filesystem::create_directories(dir_ / "skin");
  std::ofstream(dir_ / "skin/lan_one.xml") << "<?xml version='1.0' encoding='utf-8'?><Language name='One'>"
                                              "<Text id='caption_key' value='First language caption'/></Language>";
  std::ofstream(dir_ / "skin/lan_two.xml") << "<?xml version='1.0' encoding='utf-8'?><Language name='Two'>"
                                              "<Text id='caption_key' value='Zweite Sprache, längerer Titel'/></Language>";
  CResourceManager* res = CResourceManager::GetInstance();
  struct Case {
    const char* what;
    std::function<void(CPaintManagerUI&, CLabelUI*)> change;
  };
  const Case cases[] = {
      {"text", [](CPaintManagerUI&, CLabelUI* l) { l->SetText(L"Quite another text"); }},
      {"font id", [](CPaintManagerUI& pm, CLabelUI* l) {
         pm.AddFont(3, L"", 22, true, false, false);
         l->SetFont(3);
       }},
      {"font redefined", [](CPaintManagerUI& pm, CLabelUI*) { pm.AddFont(1, L"", 19, false, true, true); }},
      {"width", [](CPaintManagerUI&, CLabelUI* l) { l->SetFixedWidth(70); }},
      {"dpi", [](CPaintManagerUI& pm, CLabelUI*) { pm.SetDPI(144); }},
      {"language", [res](CPaintManagerUI&, CLabelUI*) {
         res->SetLanguage(L"Two");
         ASSERT_TRUE(res->LoadLanguage(L"lan_two.xml"));
         res->ReloadText();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(res->LoadLanguage(L"lan_one.xml"));
    pm_.SetDPI(96);
    pm_.AddFont(1, L"", 14, false, false, false);
    Build(R"(<Window size="400,300"><VerticalLayout bkcolor="#FF1B1E24">
        <Label name="cap" text="caption_key" font="1" width="160" height="40" endellipsis="true" textcolor="#FFFFFFFF"/>
        <Control/></VerticalLayout></Window>)");
    auto* label = Find<CLabelUI>(L"cap");
    ASSERT_NE(label, nullptr);
    const std::vector<DWORD> before = Pixels(Paint());
    k.change(pm_, label);
    pm_.UpdateLayout();
    const std::vector<DWORD> kept = Pixels(Paint());
    const SIZE keptSize = CRenderEngine::GetTextSize(nullptr, &pm_, label->GetText(), label->GetFont(), DT_SINGLELINE);
    EXPECT_NE(kept, before) << "the change shows";
    qova::dui::DropKeptLayouts();
    EXPECT_EQ(qova::dui::KeptLayoutCount(), 0u);
    const std::vector<DWORD> fresh = Pixels(Paint());
    const SIZE freshSize = CRenderEngine::GetTextSize(nullptr, &pm_, label->GetText(), label->GetFont(), DT_SINGLELINE);
    EXPECT_TRUE(kept == fresh) << "kept layouts paint what fresh ones do";
    EXPECT_EQ(keptSize.cx, freshSize.cx);
    EXPECT_EQ(keptSize.cy, freshSize.cy);
  }
  res->ResetTextMap();
  pm_.SetDPI(96);
}

// A repaint of unchanged texts shapes none of them again.
TEST_F(Painted, RepaintReusesKeptLayouts) {
  Build(R"(<Window size="400,300"><VerticalLayout bkcolor="#FF1B1E24">
      <Label text="One" height="20"/><Button text="Two" height="20"/><Edit name="e" text="Three" height="20"/>
      <Control/></VerticalLayout></Window>)");
  const std::vector<DWORD> first = Pixels(Paint());
  const unsigned long made = qova::dui::LayoutsMade();
  const std::vector<DWORD> again = Pixels(Paint());
  EXPECT_EQ(qova::dui::LayoutsMade(), made);
  EXPECT_TRUE(first == again);
}

TEST_F(Painted, ColoursImagesTextBordersAndStates) {
  Build(R"(<Window size="400,300"><VerticalLayout name="root" bkcolor="#FF1B1E24">
      <HorizontalLayout height="40">
        <Label name="lbl" width="120" bkcolor="#FF224466" bordersize="2" bordercolor="#FFFFFFFF" text="Hello" textcolor="#FFFFFF00"/>
        <Button name="btn" width="90" normalimage="file='common/nine.png' corner='3,3,3,3'" hotbkcolor="#FF00FFFF"/>
        <Option name="opt" width="60" selected="true" selectedbkcolor="#FFFF00FF" bkcolor="#FF101010"/>
        <Control name="round" width="60" bkcolor="#FF00FF00" borderround="20,20"/>
      </HorizontalLayout>
      <Progress name="prog" height="20" min="0" max="100" value="50" bkcolor="#FF333333" forecolor="#FF3D8BFD"/>
      <Label name="hidden" height="20" bkcolor="#FFFF0000" visible="false"/>
      <Control/>
    </VerticalLayout></Window>)");
  Paint();
  const RECT lbl = Find<CControlUI>(L"lbl")->GetPos();
  EXPECT_TRUE(Near(At(lbl.left, lbl.top + 20), 0xFFFFFFFF));      // border
  EXPECT_TRUE(Near(At(lbl.left + 5, lbl.top + 5), 0xFF224466));   // background
  EXPECT_GT(InkIn(canvas_, RECT{lbl.left + 3, lbl.top + 3, lbl.right - 3, lbl.bottom - 3}, 0xFF224466), 20);  // text
  const RECT btn = Find<CControlUI>(L"btn")->GetPos();
  EXPECT_TRUE(Near(At(btn.left + 1, btn.top + 1), 0xFFFF0000));   // nine-slice corner
  EXPECT_TRUE(Near(At(Mid(btn).x, btn.top + 1), 0xFF0000FF));     // stretched edge
  EXPECT_TRUE(Near(At(Mid(btn).x, Mid(btn).y), 0xFF00FF00));      // middle
  const RECT opt = Find<CControlUI>(L"opt")->GetPos();
  EXPECT_TRUE(Near(At(Mid(opt).x, Mid(opt).y), 0xFFFF00FF));      // selected colour
  const RECT round = Find<CControlUI>(L"round")->GetPos();
  EXPECT_TRUE(Near(At(Mid(round).x, Mid(round).y), 0xFF00FF00));
  EXPECT_TRUE(Near(At(round.left, round.top), 0xFF1B1E24));       // corner clipped off
  const RECT prog = Find<CControlUI>(L"prog")->GetPos();
  EXPECT_TRUE(Near(At(prog.left + 10, Mid(prog).y), 0xFF3D8BFD));
  EXPECT_TRUE(Near(At(prog.right - 10, Mid(prog).y), 0xFF333333));
  EXPECT_TRUE(Near(At(5, 80), 0xFF1B1E24));  // the hidden label is not drawn

  // Hot: the button's hot colour shows once the pointer is on it.
  pm_.OnMouseMove(Mid(btn), 0);
  Paint();
  EXPECT_TRUE(Near(At(Mid(btn).x, Mid(btn).y), 0xFF00FF00));  // the picture is drawn over the hot colour
  EXPECT_TRUE(Near(At(btn.left + 1, btn.top + 1), 0xFFFF0000));
  // A repaint of one rectangle touches only that rectangle.
  canvas_.Clear(0xFF000000);
  root_->Paint(&canvas_, lbl);
  EXPECT_TRUE(Near(At(lbl.left + 5, lbl.top + 5), 0xFF224466));
  EXPECT_EQ(At(Mid(opt).x, Mid(opt).y), 0xFF000000u);
}

TEST_F(Painted, ToolTipOfTheControlUnderThePointer) {
  Build(R"(<Window size="400,300"><VerticalLayout bkcolor="#FF000000">
      <Button name="b" height="40" tooltip="Apply the profile"/>
      <Button name="plain" height="40"/>
      <Control/></VerticalLayout></Window>)");
  const RECT b = Find<CControlUI>(L"b")->GetPos();
  qova::dui::ShowToolTipAt(&pm_, Mid(b));
  ASSERT_NE(qova::dui::ActiveToolTip(), nullptr);
  EXPECT_EQ(qova::dui::ActiveToolTip()->Text(), L"Apply the profile");
  EXPECT_GT(qova::dui::ActiveToolTip()->GetRect().top, Mid(b).y);  // below the pointer
  // A control without a tip hides it.
  qova::dui::ShowToolTipAt(&pm_, Mid(Find<CControlUI>(L"plain")->GetPos()));
  EXPECT_EQ(qova::dui::ActiveToolTip(), nullptr);
}

// A thumb picture sits on the thumb at any DPI (its place is in window
// pixels already, not scaled once more).
TEST_F(Painted, SliderThumbPictureFollowsTheThumbAtEveryDpi) {
  for (const int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    pm_.SetDPI(dpi);
    Build(R"(<Window size="400,300"><VerticalLayout bkcolor="#FF000000">
        <Slider name="s" height="20" width="200" min="0" max="100" value="70" thumbsize="10,10"
                thumbimage="file='common/nine.png'"/><Control/></VerticalLayout></Window>)");
    Paint();
    const RECT thumb = Find<CSliderUI>(L"s")->GetThumbRect();
    EXPECT_TRUE(Near(At(Mid(thumb).x, Mid(thumb).y), 0xFF00FF00));
    EXPECT_TRUE(Near(At(thumb.left, thumb.top), 0xFFFF0000));
  }
  pm_.SetDPI(96);
}

TEST_F(Painted, SliderFollowsClickAndDrag) {
  Build(R"(<Window size="400,300"><VerticalLayout bkcolor="#FF000000">
      <Slider name="s" height="20" width="210" min="0" max="100" value="0" thumbsize="10,20" thumbcolor="#FFFFFFFF"
              bkcolor="#FF333333" forecolor="#FF3D8BFD" sendmove="true"/>
      <Control/></VerticalLayout></Window>)");
  auto* s = Find<CSliderUI>(L"s");
  const RECT r = s->GetPos();
  pm_.OnButtonDown(POINT{r.left + 105, Mid(r).y}, MK_LBUTTON);
  pm_.OnMouseMove(POINT{r.left + 155, Mid(r).y}, MK_LBUTTON);
  EXPECT_TRUE(rec_.Has(L"movevaluechanged", L"s"));
  pm_.OnButtonUp(POINT{r.left + 155, Mid(r).y}, 0);
  EXPECT_TRUE(rec_.Has(L"valuechanged", L"s"));
  const int v = s->GetValue();
  EXPECT_NEAR(v, 75, 3);
  Paint();
  // Fore colour up to the value, the thumb where it stands, the rest the track.
  const RECT thumb = s->GetThumbRect();
  EXPECT_TRUE(Near(At(r.left + 20, Mid(r).y), 0xFF3D8BFD));
  EXPECT_TRUE(Near(At(Mid(thumb).x, Mid(thumb).y), 0xFFFFFFFF));
  EXPECT_TRUE(Near(At(r.right - 5, Mid(r).y), 0xFF333333));
}

TEST_F(Painted, EditTypesWithCaretAndNotifies) {
  Build(R"(<Window size="400,300"><VerticalLayout bkcolor="#FF000000">
      <Edit name="e" height="30" width="200" numberonly="true" maxchar="4" bkcolor="#FF202020" textcolor="#FFFFFFFF"/>
      <Button name="other" height="30"/>
      <Control/></VerticalLayout></Window>)");
  auto* e = Find<CEditUI>(L"e");
  const RECT r = e->GetPos();
  pm_.OnButtonDown(Mid(r), MK_LBUTTON);
  pm_.OnButtonUp(Mid(r), 0);
  for (wchar_t ch : std::wstring(L"12a345")) pm_.OnChar(ch, 0);
  EXPECT_EQ(e->GetText(), L"1234");  // letters refused, four at most
  EXPECT_TRUE(rec_.Has(L"textchanged", L"e"));
  pm_.OnKeyDown(0x0D, 0);
  EXPECT_TRUE(rec_.Has(L"return", L"e"));
  Paint();
  // Text, then the caret right after it.
  const int ink = InkIn(canvas_, RECT{r.left, r.top, r.left + 60, r.bottom}, 0xFF202020);
  EXPECT_GT(ink, 20);
  EXPECT_EQ(InkIn(canvas_, RECT{r.left + 120, r.top + 2, r.right - 2, r.bottom - 2}, 0xFF202020), 0);
  // Leaving the edit: "killfocus", and no caret any more.
  const int before = InkIn(canvas_, r, 0xFF202020);
  pm_.OnButtonDown(Mid(Find<CControlUI>(L"other")->GetPos()), MK_LBUTTON);
  EXPECT_TRUE(rec_.Has(L"killfocus", L"e"));
  Paint();
  EXPECT_LT(InkIn(canvas_, r, 0xFF202020), before);
}

TEST_F(Painted, EditClickDragAndClipboard) {
  Build(R"(<Window size="400,300"><VerticalLayout bkcolor="#FF000000">
      <Edit name="e" height="30" width="200" bkcolor="#FF202020" textcolor="#FFFFFFFF"/>
      <Edit name="n" height="30" width="200" numberonly="true"/>
      <Control/></VerticalLayout></Window>)");
  auto* e = Find<CEditUI>(L"e");
  e->SetText(L"abcdef");
  const RECT r = e->GetPos();
  const TFontInfo* f = qova::dui::FontOf(&pm_, e->GetFont());
  const int pad = e->GetTextPadding().left;
  const int x2 = r.left + pad + qova::dui::MeasureLayoutText(nullptr, L"ab", f, DT_SINGLELINE, -1, false).cx;
  const int x5 = r.left + pad + qova::dui::MeasureLayoutText(nullptr, L"abcde", f, DT_SINGLELINE, -1, false).cx;
  // A click between "b" and "c" puts the caret there; dragging selects.
  pm_.OnButtonDown(POINT{x2 + 1, Mid(r).y}, MK_LBUTTON);
  EXPECT_EQ(e->GetCaretPos(), 2);
  pm_.OnMouseMove(POINT{x5 + 1, Mid(r).y}, MK_LBUTTON);
  pm_.OnButtonUp(POINT{x5 + 1, Mid(r).y}, 0);
  EXPECT_EQ(e->GetSelStart(), 2);
  EXPECT_EQ(e->GetSelEnd(), 5);
  // The selection is painted behind the text.
  Paint();
  const int above = e->GetTextPadding().top + 3;  // inside the selection, above the letters
  EXPECT_TRUE(Near(At((x2 + x5) / 2, r.top + above), pm_.GetDefaultSelectedBkColor()));
  EXPECT_TRUE(Near(At(x5 + 8, r.top + above), 0xFF202020));
  // Copy, cut and paste through the clipboard; paste honours number-only.
  pm_.OnKeyDown(L'C', MK_CONTROL);
  EXPECT_EQ(qova::dui::GetClipboardText(), L"cde");
  pm_.OnKeyDown(L'X', MK_CONTROL);
  EXPECT_EQ(e->GetText(), L"abf");
  qova::dui::SetClipboardText(L"12ab34");
  auto* n = Find<CEditUI>(L"n");
  pm_.OnButtonDown(Mid(n->GetPos()), MK_LBUTTON);
  pm_.OnButtonUp(Mid(n->GetPos()), 0);
  pm_.OnKeyDown(L'V', MK_CONTROL);
  EXPECT_EQ(n->GetText(), L"1234");
}

TEST_F(Painted, ComboOpensItsListAndSelectsARow) {
  Build(R"(<Window size="400,300"><VerticalLayout bkcolor="#FF000000">
      <Combo name="c" height="30" width="150" itemselectedbkcolor="#FF3D8BFD" itemhotbkcolor="#FF445566" textcolor="#FFFFFFFF">
        <ListLabelElement text="One" height="30"/>
        <ListLabelElement text="Two" height="30"/>
        <ListLabelElement text="Three" height="30"/>
        <ListLabelElement text="Four" height="30"/>
        <ListLabelElement text="Five" height="30"/>
        <ListLabelElement text="Six" height="30"/>
      </Combo>
      <Control/></VerticalLayout></Window>)");
  auto* c = Find<CComboUI>(L"c");
  const RECT r = c->GetPos();
  pm_.OnButtonDown(Mid(r), MK_LBUTTON);
  pm_.OnButtonUp(Mid(r), 0);
  auto* drop = qova::dui::ComboDropDown::Active();
  ASSERT_NE(drop, nullptr);
  EXPECT_TRUE(c->IsDropped());
  EXPECT_EQ(drop->GetRect().top, r.bottom);  // under the box
  EXPECT_EQ(drop->GetRect().bottom - drop->GetRect().top, 150 + 2);  // at most the drop box height
  // Hover paints the row in the hot colour.
  const RECT row2 = drop->RowRect(2);
  ASSERT_FALSE(IsRectEmpty(row2));
  drop->OnMouseMove(Mid(row2));
  EXPECT_EQ(drop->HotRow(), 2);
  EXPECT_TRUE(Near(drop->Picture()->GetPixel(Mid(row2).x - drop->GetRect().left, row2.top - drop->GetRect().top + 2), 0xFF445566));
  // The sixth row is below the list's view until the wheel brings it up.
  EXPECT_TRUE(IsRectEmpty(drop->RowRect(5)));
  drop->OnWheel(-1);
  EXPECT_FALSE(IsRectEmpty(drop->RowRect(5)));
  drop->OnButtonUp(Mid(drop->RowRect(5)));
  EXPECT_EQ(qova::dui::ComboDropDown::Active(), nullptr);
  EXPECT_FALSE(c->IsDropped());
  EXPECT_EQ(c->GetCurSel(), 5);
  EXPECT_TRUE(rec_.Has(L"itemselect", L"c"));
  EXPECT_EQ(c->GetText(), L"Six");
  Paint();
  EXPECT_GT(InkIn(canvas_, RECT{r.left + 2, r.top + 2, r.left + 80, r.bottom - 2}, 0xFF000000), 20);  // "Six" shown
  // Escape and a click elsewhere close it without a change.
  rec_.got.clear();
  c->Activate();
  ASSERT_NE(qova::dui::ComboDropDown::Active(), nullptr);
  qova::dui::ComboDropDown::Active()->OnKey(0x1B);
  EXPECT_EQ(qova::dui::ComboDropDown::Active(), nullptr);
  c->Activate();
  qova::dui::ComboDropDown::Active()->OnButtonDown(POINT{390, 290});
  EXPECT_EQ(qova::dui::ComboDropDown::Active(), nullptr);
  EXPECT_FALSE(rec_.Has(L"itemselect", L"c"));
  EXPECT_EQ(c->GetCurSel(), 5);
  // A combo removed while its list is open takes the list with it.
  c->Activate();
  ASSERT_NE(qova::dui::ComboDropDown::Active(), nullptr);
  static_cast<CContainerUI*>(c->GetParent())->Remove(c);
  EXPECT_EQ(qova::dui::ComboDropDown::Active(), nullptr);
}

TEST_F(Painted, ListSelectsHotRowsAndScrolls) {
  std::string rows;
  for (int i = 0; i < 20; ++i) rows += "<ListLabelElement name='row" + std::to_string(i) + "' text='Row " + std::to_string(i) + "' height='30'/>";
  Build(R"(<Window size="400,300"><VerticalLayout bkcolor="#FF000000">
      <List name="l" height="150" vscrollbar="true" itembkcolor="#FF202020" itemhotbkcolor="#FF445566" itemselectedbkcolor="#FF3D8BFD">)" +
        rows + R"(</List><Control/></VerticalLayout></Window>)");
  auto* list = Find<CListUI>(L"l");
  CControlUI* row3 = Find<CControlUI>(L"row3");
  const RECT r3 = row3->GetPos();
  pm_.OnMouseMove(Mid(r3), 0);
  Paint();
  EXPECT_TRUE(Near(At(r3.right - 30, Mid(r3).y), 0xFF445566));
  pm_.OnButtonDown(Mid(r3), MK_LBUTTON);
  pm_.OnButtonUp(Mid(r3), 0);
  EXPECT_EQ(list->GetCurSel(), 3);
  EXPECT_TRUE(rec_.Has(L"itemselect", L"l"));
  pm_.OnMouseMove(POINT{390, 290}, 0);
  Paint();
  EXPECT_TRUE(Near(At(r3.right - 30, Mid(r3).y), 0xFF3D8BFD));
  // The wheel scrolls: the rows move up and the list paints the new ones.
  const RECT lr = list->GetPos();
  pm_.OnMouseWheel(Mid(lr), -1, 0);
  const RECT moved = row3->GetPos();
  EXPECT_LT(moved.top, r3.top);
  Paint();
  EXPECT_TRUE(Near(At(moved.right - 30, Mid(moved).y), 0xFF3D8BFD));
  // Nothing of the list is drawn outside it.
  EXPECT_EQ(At(Mid(lr).x, lr.bottom + 5), 0xFF000000u);
}

}  // namespace
