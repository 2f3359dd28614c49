// The control model without a window: layouts built from XML, lookups,
// the layout engine, option groups, the input path to notifications and
// the language tables.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/dui/UIlib.h"
#include "support/DuiTreeDump.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::ScratchDir;

// Records every notification as "type:sender".
class Recorder : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    std::string name = msg.pSender ? msg.pSender->GetName().ToUtf8() : "";
    if (msg.sType == DUI_MSGTYPE_MOUSEENTER || msg.sType == DUI_MSGTYPE_MOUSELEAVE) return;
    log.push_back(msg.sType.ToUtf8() + ":" + name);
  }
  std::vector<std::string> log;
};

std::string Rect(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A skin folder of its own for each test, set as the resource path.
class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override { CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(skin_.path())); }
  void TearDown() override {
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourcePath(L"");
  }

  // Builds `xml` into the manager at the given client size and lays it out.
  CControlUI* Attach(const std::string& xml, int cx = 400, int cy = 300, int dpi = 96) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(CDuiString::FromUtf8(xml), nullptr, nullptr, &pm_);
    EXPECT_NE(root, nullptr) << builder.GetLastErrorMessage().ToUtf8();
    if (!root) return nullptr;
    pm_.SetDPI(dpi);
    pm_.SetClientSize(SIZE{cx, cy});
    pm_.AttachDialog(root);
    pm_.UpdateLayout();
    return root;
  }
  std::string PosOf(const wchar_t* name) {
    CControlUI* c = pm_.FindControl(name);
    return c ? Rect(c->GetPos()) : std::string("<missing>");
  }

  ScratchDir skin_;
  CPaintManagerUI pm_;
};

// ---------------------------------------------------------------------------
// Layout engine

struct LayoutCase {
  const char* what;
  const char* xml;
  int cx, cy, dpi;
  std::vector<std::pair<const wchar_t*, const char*>> expect;
};

class LayoutTest : public SkinTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, PlacesChildren) {
  const LayoutCase& c = GetParam();
  ASSERT_NE(Attach(c.xml, c.cx, c.cy, c.dpi), nullptr);
  for (const auto& [name, want] : c.expect) EXPECT_EQ(PosOf(name), want) << c.what << ": " << CDuiString(name).ToUtf8();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTest,
    ::testing::Values(
        LayoutCase{"fixed and stretch",
                   "<VerticalLayout><Control name='a' height='30'/><Control name='b'/><Control name='c' "
                   "height='50'/></VerticalLayout>",
                   400, 300, 96, {{L"a", "0,0,400,30"}, {L"b", "0,30,400,250"}, {L"c", "0,250,400,300"}}},
        LayoutCase{"inset and child padding",
                   "<HorizontalLayout inset='5,5,5,5' childpadding='10'><Control name='a' width='100'/><Control "
                   "name='b'/><Control name='c'/></HorizontalLayout>",
                   400, 300, 96, {{L"a", "5,5,105,295"}, {L"b", "115,5,250,295"}, {L"c", "260,5,395,295"}}},
        LayoutCase{"padding",
                   "<VerticalLayout><Control name='a' height='40' padding='10,5,20,0'/><Control name='b' "
                   "height='20'/></VerticalLayout>",
                   400, 300, 96, {{L"a", "10,5,380,45"}, {L"b", "0,45,400,65"}}},
        LayoutCase{"float from either edge",
                   "<VerticalLayout><Control name='a' float='true' pos='20,30,120,60'/><Control name='b' "
                   "float='true' pos='-110,-40,-10,-10'/><Control name='c'/></VerticalLayout>",
                   400, 300, 96, {{L"a", "20,30,120,60"}, {L"b", "290,260,390,290"}, {L"c", "0,0,400,300"}}},
        LayoutCase{"max and min pin stretch items",
                   "<VerticalLayout><HorizontalLayout height='100'><Control name='a' maxwidth='50'/><Control "
                   "name='b'/></HorizontalLayout><HorizontalLayout><Control name='c' minwidth='300'/><Control "
                   "name='d'/><Control name='e'/></HorizontalLayout></VerticalLayout>",
                   400, 300, 96,
                   {{L"a", "0,0,50,100"}, {L"b", "50,0,400,100"}, {L"c", "0,100,300,300"}, {L"d", "300,100,350,300"},
                    {L"e", "350,100,400,300"}}},
        LayoutCase{"DPI 150 %",
                   "<VerticalLayout childpadding='4'><Control name='a' height='30' padding='10,10,10,0'/><Control "
                   "name='b'/><Control name='c' width='100' height='20'/></VerticalLayout>",
                   600, 450, 144, {{L"a", "15,15,585,60"}, {L"b", "0,66,600,414"}, {L"c", "0,420,150,450"}}},
        LayoutCase{"alignment",
                   "<VerticalLayout><HorizontalLayout height='100' childalign='center'><Control name='a' "
                   "width='100'/><Control name='b' width='100'/></HorizontalLayout><VerticalLayout "
                   "childalign='right' childvalign='bottom'><Control name='c' width='100' "
                   "height='50'/></VerticalLayout></VerticalLayout>",
                   400, 300, 96, {{L"a", "100,0,200,100"}, {L"b", "200,0,300,100"}, {L"c", "300,250,400,300"}}},
        LayoutCase{"tiles",
                   "<TileLayout columns='2' childpadding='0'><Control name='a' height='40'/><Control name='b' "
                   "height='40'/><Control name='c' height='40' width='100'/></TileLayout>",
                   400, 300, 96, {{L"a", "0,0,200,40"}, {L"b", "200,0,400,40"}, {L"c", "50,40,150,80"}}},
        LayoutCase{"tab pages fill the tab",
                   "<TabLayout name='t' selectedid='1' inset='2,2,2,2'><Control name='p0'/><Control "
                   "name='p1'/></TabLayout>",
                   400, 300, 96, {{L"p1", "2,2,398,298"}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(SkinTest, ScrollOffsetMovesTheContent) {
  std::string rows;
  for (int i = 0; i < 10; ++i) rows += "<Control name='r" + std::to_string(i) + "' height='50'/>";
  CControlUI* root = Attach("<VerticalLayout name='list' vscrollbar='true'>" + rows + "</VerticalLayout>");
  ASSERT_NE(root, nullptr);
  auto* list = static_cast<CContainerUI*>(root->GetInterface(DUI_CTR_CONTAINER));
  ASSERT_NE(list->GetVerticalScrollBar(), nullptr);
  EXPECT_TRUE(list->GetVerticalScrollBar()->IsVisible());
  EXPECT_EQ(list->GetScrollRange().cy, 200);
  // The bar takes its width from the content.
  EXPECT_EQ(PosOf(L"r0"), "0,0,392,50");
  list->SetScrollPos(SIZE{0, 120});
  EXPECT_EQ(PosOf(L"r0"), "0,-120,392,-70");
  list->SetScrollPos(SIZE{0, 999});  // clamped to the range
  EXPECT_EQ(PosOf(L"r9"), "0,250,392,300");
  // A point on a scrolled-out row does not hit it.
  EXPECT_EQ(pm_.FindControl(POINT{10, 260})->GetName(), CDuiString(L"r9"));
}

TEST_F(SkinTest, HiddenChildrenTakeNoRoom) {
  ASSERT_NE(Attach("<VerticalLayout><Control name='a' height='100'/><Control name='b'/></VerticalLayout>"), nullptr);
  pm_.FindControl(L"a")->SetVisible(false);
  pm_.UpdateLayout();
  EXPECT_EQ(PosOf(L"b"), "0,0,400,300");
  EXPECT_FALSE(pm_.FindControl(L"a")->IsVisible());
}

TEST_F(SkinTest, ParentVisibilityIsInherited) {
  ASSERT_NE(Attach("<VerticalLayout><HorizontalLayout name='box'><Label name='l'/></HorizontalLayout>"
                   "</VerticalLayout>"),
            nullptr);
  CControlUI* label = pm_.FindControl(L"l");
  pm_.FindControl(L"box")->SetVisible(false);
  EXPECT_FALSE(label->IsVisible());
  EXPECT_TRUE(label->GetVisibleOwn());
  pm_.FindControl(L"box")->SetVisible(true);
  EXPECT_TRUE(label->IsVisible());
}

// ---------------------------------------------------------------------------
// Builder

class CFactoryGauge : public CLabelUI {
 public:
  LPCTSTR GetClass() const override { return L"FactoryGauge"; }
  static CControlUI* Create() { return new CFactoryGauge; }
};

class CCallbackPanel : public CHorizontalLayoutUI {
 public:
  LPCTSTR GetClass() const override { return L"CallbackPanel"; }
};

class Callback : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    asked.push_back(CDuiString(pstrClass).ToUtf8());
    if (CDuiString(pstrClass).CompareNoCase(L"CallbackPanel") == 0) return new CCallbackPanel;
    return nullptr;
  }
  std::vector<std::string> asked;
};

TEST_F(SkinTest, BuildsALayoutWithIncludeFactoryAndCallback) {
  CControlFactory::GetInstance()->RegistControl(L"CFactoryGauge", &CFactoryGauge::Create);
  skin_.Write("res.xml", "<Res><Xml name='XML_MAIN' path='XML\\main.xml'/></Res>");
  skin_.Write("XML/CustomControlXML/part.xml",
              "<?xml version='1.0' encoding='utf-8'?>\n<HorizontalLayout name='part'><Button name='part_btn' "
              "text='ok_text'/></HorizontalLayout>");
  skin_.Write("XML/main.xml",
              "<?xml version='1.0' encoding='utf-8'?>\n"
              "<Window size='800,572' caption='0,0,0,40'>\n"
              "  <Font id='3' name='Noto Sans SC' size='30'/>\n"
              "  <Default name='Button' value=\"textcolor='#FF112233'\"/>\n"
              "  <Style name='big' height='44' bkcolor='#FF202020'/>\n"
              "  <VerticalLayout name='root'>\n"
              "    <HorizontalLayout name='top' height='40'>\n"
              "      <Include source='XML/CustomControlXML/part.xml'/>\n"
              "      <CFactoryGauge name='gauge' width='60'/>\n"
              "    </HorizontalLayout>\n"
              "    <CallbackPanel name='panel' style='big'><Label name='inner'/></CallbackPanel>\n"
              "    <Bogus name='nothing'><Label name='lost'/></Bogus>\n"
              "    <Button name='plain'/>\n"
              "  </VerticalLayout>\n"
              "</Window>\n");
  ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));

  Callback cb;
  CDialogBuilder builder;
  CControlUI* root = builder.Create(L"XML_MAIN", nullptr, &cb, &pm_);
  ASSERT_NE(root, nullptr) << builder.GetLastErrorMessage().ToUtf8();
  pm_.AttachDialog(root);

  // The unknown tag went to the callback, was reported and left out.
  EXPECT_NE(builder.GetLastErrorMessage().ToUtf8().find("unknown control <Bogus>"), std::string::npos);
  EXPECT_EQ(pm_.FindControl(L"nothing"), nullptr);
  EXPECT_EQ(pm_.FindControl(L"lost"), nullptr);
  EXPECT_EQ(cb.asked, (std::vector<std::string>{"CallbackPanel", "Bogus"}));

  // Names from the include, the factory and the callback.
  ASSERT_NE(pm_.FindControl(L"part_btn"), nullptr);
  EXPECT_EQ(pm_.FindControl(L"part_btn")->GetParent()->GetName(), CDuiString(L"part"));
  EXPECT_EQ(pm_.FindControl(L"part")->GetParent()->GetName(), CDuiString(L"top"));
  CControlUI* gauge = pm_.FindControl(L"GAUGE");  // names compare without case
  ASSERT_NE(gauge, nullptr);
  EXPECT_STREQ(gauge->GetClass(), L"FactoryGauge");
  CControlUI* panel = pm_.FindControl(L"panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_STREQ(panel->GetClass(), L"CallbackPanel");
  EXPECT_NE(panel->GetInterface(DUI_CTR_HORIZONTALLAYOUT), nullptr);
  EXPECT_EQ(pm_.FindSubControlByName(panel, L"inner")->GetParent(), panel);

  // Window attributes, fonts, default lists and named styles.
  EXPECT_EQ(pm_.GetInitSize().cx, 800);
  EXPECT_EQ(pm_.GetInitSize().cy, 572);
  EXPECT_EQ(pm_.GetCaptionRect().bottom, 40);
  EXPECT_EQ(pm_.GetFontInfo(3)->iSize, 30);
  EXPECT_EQ(static_cast<CButtonUI*>(pm_.FindControl(L"plain"))->GetTextColor(), 0xFF112233u);
  EXPECT_EQ(panel->GetFixedHeight(), 44);
  EXPECT_EQ(panel->GetBkColor(), 0xFF202020u);
}

TEST_F(SkinTest, MissingFileOrBadXmlIsReportedNotBuilt) {
  CDialogBuilder builder;
  EXPECT_EQ(builder.Create(L"XML/none.xml", nullptr, nullptr, &pm_), nullptr);
  EXPECT_NE(builder.GetLastErrorMessage().ToUtf8().find("missing"), std::string::npos);

  skin_.Write("broken.xml", "<Window><VerticalLayout>");
  EXPECT_EQ(builder.Create(L"broken.xml", nullptr, nullptr, &pm_), nullptr);
  EXPECT_NE(builder.GetLastErrorMessage().ToUtf8().find("not readable XML"), std::string::npos);

  EXPECT_EQ(builder.Create(L"<Window><Nonsense/></Window>", nullptr, nullptr, &pm_), nullptr);
  EXPECT_NE(builder.GetLastErrorMessage().ToUtf8().find("unknown control <Nonsense>"), std::string::npos);

  // A file that includes itself stops at the nesting limit.
  skin_.Write("self.xml", "<VerticalLayout><Include source='self.xml'/></VerticalLayout>");
  CControlUI* self = builder.Create(L"self.xml", nullptr, nullptr, &pm_);
  ASSERT_NE(self, nullptr);
  EXPECT_NE(builder.GetLastErrorMessage().ToUtf8().find("nest too deep"), std::string::npos);
  delete self;
}

// Parsed layouts are kept between builds: a file changed on disk (even to
// the same size) is built from its new bytes, and each build still reports
// its own problems.
TEST_F(SkinTest, ARebuiltFileFollowsItsChangesOnDisk) {
  auto build = [&](const char* expectText) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"row.xml", nullptr, nullptr, &pm_);
    ASSERT_NE(root, nullptr);
    CControlUI* label = static_cast<CContainerUI*>(root)->GetItemAt(0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetTextRaw().ToUtf8(), expectText);
    EXPECT_NE(builder.GetLastErrorMessage().ToUtf8().find("unknown control <Nonsense>"), std::string::npos);
    delete root;
  };
  const char* layout = "<Window><VerticalLayout><Label text='one'/><Nonsense/></VerticalLayout></Window>";
  skin_.Write("row.xml", layout);
  build("one");
  build("one");
  skin_.Write("row.xml", "<Window><VerticalLayout><Label text='two'/><Nonsense/></VerticalLayout></Window>");
  build("two");
  skin_.Write("row.xml", layout);
  build("one");

  // A default list among a container's children still reaches the container.
  CControlUI* root = Attach(
      "<Window><HorizontalLayout><Default name='HorizontalLayout' value='height=\"7\"'/>"
      "<Label/></HorizontalLayout></Window>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetFixedHeight(), 7);
}

// A layout met for the first time is built from the XML, the second time
// it is compiled and kept, later builds use what was kept: all three give
// the same tree, the same window settings and the same reports.
TEST_F(SkinTest, FirstSecondAndLaterBuildsAgree) {
  skin_.Write("XML/row.xml", "<HorizontalLayout name='row' height='20'><Label text='r\xC3\xA9ponse &amp; co' width='50'/>"
                             "<Button userdata='x\"y' tooltip='t'/></HorizontalLayout>");
  const std::string layout =
      "<?xml version='1.0' encoding='utf-8'?>\n"
      "<!-- comment before the root -->\n"
      "<Window size='640,480' caption='0,0,0,30'>\n"
      "  <Font id='4' name='Noto Sans SC' size='18'/>\n"
      "  <Default name='Label' value=\"textcolor='#FF010203' height='22'\"/>\n"
      "  <Style name='wide' width='300'/>\n"
      "  <VerticalLayout name='root' vscrollbar='true' inset='4,4,4,4' childpadding='2'>\n"
      "    text between elements\n"
      "    <Label name='first' text='\xE4\xBD\xA0\xE5\xA5\xBD' style='wide'/>\n"
      "    <Include source='XML/row.xml' count='3'/>\n"
      "    <HorizontalLayout name='mid'><Default name='Button' value='height=\"9\"'/><Button name='b'/>"
      "<Control float='true' pos='5,5,25,25'/></HorizontalLayout>\n"
      "    <Label name='holder'><Label name='inside'/></Label>\n"
      "    <Nonsense name='unknown'/>\n"
      "    <Combo name='combo'><ListLabelElement text='a'/><ListLabelElement text='b' selected='true'/></Combo>\n"
      "    <Control name='last' visible='false' enabled='false'/>\n"
      "  </VerticalLayout>\n"
      "</Window>\n";
  skin_.Write("XML/main.xml", layout);
  std::string first;
  for (int build = 0; build < 4; ++build) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"XML/main.xml", nullptr, nullptr, &pm);
    ASSERT_NE(root, nullptr);
    pm.AttachDialog(root);
    pm.SetClientSize(SIZE{640, 480});
    pm.UpdateLayout();
    std::string got = qova::test::DumpTree(root) + "size " + std::to_string(pm.GetInitSize().cx) + "x" +
                      std::to_string(pm.GetInitSize().cy) + " font " + std::to_string(pm.GetFontInfo(4)->iSize) +
                      "\n" + builder.GetLastErrorMessage().ToUtf8();
    if (build == 0) {
      first = got;
      // What the layout asks for is there, once.
      EXPECT_NE(got.find("LabelUI 'first' '\xE4\xBD\xA0\xE5\xA5\xBD' w300 h22"), std::string::npos) << got;
      EXPECT_NE(got.find("'r\xC3\xA9ponse & co'"), std::string::npos) << got;
      EXPECT_NE(got.find("data 'x\"y' tip 't'"), std::string::npos) << got;
      EXPECT_NE(got.find("ButtonUI 'b' '' w0 h9"), std::string::npos) << got;
      EXPECT_NE(got.find("unknown control <Nonsense>"), std::string::npos) << got;
      EXPECT_NE(got.find("<Label> holds no children"), std::string::npos) << got;
      EXPECT_EQ(pm.FindControl(L"inside"), nullptr);
      std::size_t rows = 0;
      for (std::size_t at = got.find("'row'"); at != std::string::npos; at = got.find("'row'", at + 1)) ++rows;
      EXPECT_EQ(rows, 3u);
    } else {
      EXPECT_EQ(got, first) << "build " << build;
    }
    pm.RemoveAllStyle(false);
  }
}

// What the first build's own read of the bytes leaves to the XML reader
// (character references, CDATA, tabs in a value, an unknown entity) builds
// the same the first time as compiled and kept later; what the reader
// refuses is reported the same every time.
TEST_F(SkinTest, LayoutsLeftToTheXmlReaderBuildTheSameEveryTime) {
  const struct {
    const char* layout;
    const char* expect;
  } cases[] = {
      {"<Window><VerticalLayout><Label name='a' text='&#65;&#x42;'/><Label name='b' text='t\tab'/></VerticalLayout></Window>",
       "LabelUI 'a' 'AB'"},
      {"<Window><VerticalLayout><![CDATA[<Label/>]]><Label name='c' tooltip='&unknown;'/></VerticalLayout></Window>",
       "tip '&unknown;'"},
      {"<Window><VerticalLayout><Label name='d'/></Window>", "not readable XML"},
  };
  for (const auto& c : cases) {
    skin_.Write("XML/left.xml", c.layout);
    std::string first;
    for (int build = 0; build < 3; ++build) {
      CPaintManagerUI pm;
      CDialogBuilder builder;
      CControlUI* root = builder.Create(L"XML/left.xml", nullptr, nullptr, &pm);
      if (root) {
        pm.AttachDialog(root);
        pm.SetClientSize(SIZE{200, 100});
        pm.UpdateLayout();
      }
      const std::string got = qova::test::DumpTree(root) + builder.GetLastErrorMessage().ToUtf8();
      if (build == 0) {
        first = got;
        EXPECT_NE(got.find(c.expect), std::string::npos) << got;
      } else {
        EXPECT_EQ(got, first) << c.layout << " build " << build;
      }
    }
  }
}

// Names are looked up without regard to case; of two controls with one
// name the first registered answers, and the other once the first goes.
TEST_F(SkinTest, NameLookupFollowsRemovalsAndRenames) {
  CControlUI* root = Attach(
      "<Window><VerticalLayout><Label name='Twin' text='1'/><Label name='twin' text='2'/>"
      "<Label name='solo' text='3'/></VerticalLayout></Window>");
  ASSERT_NE(root, nullptr);
  auto textOf = [&](const wchar_t* name) {
    CControlUI* c = pm_.FindControl(name);
    return c ? c->GetTextRaw().ToUtf8() : std::string("<none>");
  };
  auto* box = static_cast<CContainerUI*>(root);
  EXPECT_EQ(textOf(L"TWIN"), "1");
  box->GetItemAt(1)->SetName(L"other");  // the second twin leaves the name
  EXPECT_EQ(textOf(L"twin"), "1");
  EXPECT_EQ(textOf(L"other"), "2");
  box->GetItemAt(2)->SetName(L"Twin");  // joins behind the first
  ASSERT_TRUE(box->RemoveAt(0));
  EXPECT_EQ(textOf(L"twin"), "3");
  box->GetItemAt(1)->SetName(L"");
  EXPECT_EQ(textOf(L"twin"), "<none>");
  EXPECT_EQ(textOf(L"solo"), "<none>");
  EXPECT_EQ(textOf(L"other"), "2");
}

TEST_F(SkinTest, SubControlLookupStaysInsideItsPage) {
  const char* page = "<VerticalLayout name='%s'><Label name='text_test'/><Option name='opt'/></VerticalLayout>";
  char a[200], b[200];
  std::snprintf(a, sizeof a, page, "page_a");
  std::snprintf(b, sizeof b, page, "page_b");
  ASSERT_NE(Attach(std::string("<HorizontalLayout>") + a + b + "</HorizontalLayout>"), nullptr);
  CControlUI* pageB = pm_.FindControl(L"page_b");
  CControlUI* inB = pm_.FindSubControlByName(pageB, L"text_test");
  ASSERT_NE(inB, nullptr);
  EXPECT_EQ(inB->GetParent(), pageB);
  // The window-wide lookup answers the first one built.
  EXPECT_EQ(pm_.FindControl(L"text_test")->GetParent()->GetName(), CDuiString(L"page_a"));
  EXPECT_EQ(pm_.FindSubControlsByClass(nullptr, L"OptionUI").size(), 2u);

  // Removing a page takes its names out of the window's table.
  auto* row = static_cast<CContainerUI*>(pm_.GetRoot());
  row->Remove(pm_.FindControl(L"page_a"));
  EXPECT_EQ(pm_.FindControl(L"text_test")->GetParent(), pageB);
}

// ---------------------------------------------------------------------------
// Options, clicks and other notifications

TEST_F(SkinTest, OptionGroupsSelectExclusivelyAndNotifyAsAsked) {
  ASSERT_NE(Attach("<HorizontalLayout><Option name='a' group='g' selected='true'/><Option name='b' group='g'/>"
                   "<Option name='c' group='g'/><Option name='solo'/></HorizontalLayout>"),
            nullptr);
  Recorder rec;
  pm_.AddNotifier(&rec);
  auto opt = [&](const wchar_t* n) { return static_cast<COptionUI*>(pm_.FindControl(n)); };

  opt(L"b")->Selected(true);
  EXPECT_FALSE(opt(L"a")->IsSelected());
  EXPECT_TRUE(opt(L"b")->IsSelected());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"selectchanged:a", "selectchanged:b"}));

  rec.log.clear();
  opt(L"c")->Selected(true, false);  // as page setters do: quietly
  EXPECT_TRUE(rec.log.empty());
  EXPECT_FALSE(opt(L"b")->IsSelected());
  EXPECT_TRUE(opt(L"c")->IsSelected());

  // Selecting the selected one again changes nothing.
  opt(L"c")->Selected(true);
  EXPECT_TRUE(rec.log.empty());

  // An option without a group toggles on click; one in a group stays on.
  pm_.SetFocus(nullptr);
  EXPECT_TRUE(opt(L"solo")->Activate());
  EXPECT_TRUE(opt(L"solo")->IsSelected());
  opt(L"solo")->Activate();
  EXPECT_FALSE(opt(L"solo")->IsSelected());
  rec.log.clear();
  opt(L"c")->Activate();
  EXPECT_TRUE(opt(L"c")->IsSelected());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"click:c"}));
  pm_.RemoveNotifier(&rec);
}

TEST_F(SkinTest, OptionSelectsItsBoundTabPage) {
  ASSERT_NE(Attach("<VerticalLayout><HorizontalLayout height='30'><Option name='o0' group='tabs' "
                   "bindtablayoutname='pages' bindtabindex='0'/><Option name='o1' group='tabs' "
                   "bindtablayoutname='pages' bindtabindex='1'/></HorizontalLayout><TabLayout name='pages'>"
                   "<Control name='p0'/><Control name='p1'/></TabLayout></VerticalLayout>"),
            nullptr);
  auto* tab = static_cast<CTabLayoutUI*>(pm_.FindControl(L"pages"));
  EXPECT_EQ(tab->GetCurSel(), 0);
  static_cast<COptionUI*>(pm_.FindControl(L"o1"))->Selected(true, false);
  EXPECT_EQ(tab->GetCurSel(), 1);
  EXPECT_TRUE(pm_.FindControl(L"p1")->IsVisible());
  EXPECT_FALSE(pm_.FindControl(L"p0")->IsVisible());
}

TEST_F(SkinTest, AClickReachesTheControlUnderThePointer) {
  ASSERT_NE(Attach("<VerticalLayout><HorizontalLayout height='40'><Button name='left' width='100'/>"
                   "<Button name='right' width='100'/><Button name='off' width='100' enabled='false'/>"
                   "</HorizontalLayout><Edit name='box'/></VerticalLayout>"),
            nullptr);
  Recorder rec;
  pm_.AddNotifier(&rec);
  auto click = [&](int x, int y) {
    pm_.OnButtonDown(POINT{x, y}, 0);
    pm_.OnButtonUp(POINT{x, y}, 0);
  };
  click(150, 20);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"setfocus:right", "click:right"}));

  rec.log.clear();
  click(250, 20);  // disabled: no click
  click(350, 20);  // nothing there but the row
  for (const std::string& e : rec.log) EXPECT_EQ(e.find("click"), std::string::npos) << e;

  // Press inside, release outside: no click.
  rec.log.clear();
  pm_.OnButtonDown(POINT{50, 20}, 0);
  pm_.OnButtonUp(POINT{50, 200}, 0);
  // (The row took the focus with the click beside the buttons.)
  EXPECT_EQ(rec.log, (std::vector<std::string>{"killfocus:", "setfocus:left"}));

  // Typing into the box, then clicking elsewhere: text changes, kill focus.
  rec.log.clear();
  click(200, 100);
  pm_.OnChar(L'4', 0);
  pm_.OnChar(L'2', 0);
  pm_.OnKeyDown(0x0D, 0);
  click(50, 20);
  EXPECT_EQ(pm_.FindControl(L"box")->GetText(), CDuiString(L"42"));
  EXPECT_EQ(rec.log, (std::vector<std::string>{"killfocus:left", "setfocus:box", "textchanged:box", "textchanged:box",
                                               "return:box", "killfocus:box", "setfocus:left", "click:left"}));
  pm_.RemoveNotifier(&rec);
}

TEST_F(SkinTest, EditLimitsNumberOnlyAndRange) {
  ASSERT_NE(Attach("<VerticalLayout><Edit name='e' maxchar='3' numberonly='true' minvalue='0' maxvalue='255'/>"
                   "<Button name='b'/></VerticalLayout>"),
            nullptr);
  auto* edit = static_cast<CEditUI*>(pm_.FindControl(L"e"));
  pm_.SetFocus(edit);
  for (wchar_t ch : std::wstring(L"9a87x6")) pm_.OnChar(ch, 0);
  EXPECT_EQ(edit->GetText(), CDuiString(L"987"));  // letters refused, three characters at most
  pm_.SetFocus(pm_.FindControl(L"b"));
  EXPECT_EQ(edit->GetText(), CDuiString(L"255"));  // brought into range on leaving
  pm_.SetFocus(edit);
  pm_.OnKeyDown(0x08, 0);  // backspace
  EXPECT_EQ(edit->GetText(), CDuiString(L"25"));
}

TEST_F(SkinTest, ListAndComboSelection) {
  ASSERT_NE(Attach("<VerticalLayout><List name='list' height='200'><ListLabelElement name='r0' text='a'/>"
                   "<ListLabelElement name='r1' text='b'/><ListLabelElement name='r2' text='c'/></List>"
                   "<Combo name='combo'><ListLabelElement text='x'/><ListLabelElement text='y'/></Combo>"
                   "</VerticalLayout>"),
            nullptr);
  Recorder rec;
  pm_.AddNotifier(&rec);
  auto* list = static_cast<CListUI*>(pm_.FindControl(L"list"));
  auto* combo = static_cast<CComboUI*>(pm_.FindControl(L"combo"));
  EXPECT_EQ(list->GetCount(), 3);

  // A click on a row: "itemclick" from the row, "itemselect" from the list.
  RECT r1 = pm_.FindControl(L"r1")->GetPos();
  pm_.OnButtonDown(POINT{r1.left + 5, r1.top + 5}, 0);
  pm_.OnButtonUp(POINT{r1.left + 5, r1.top + 5}, 0);
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"setfocus:r1", "itemclick:r1", "itemselect:list"}));

  rec.log.clear();
  combo->SelectItem1(1, false, false);  // a setter: quiet
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_EQ(combo->GetText(), CDuiString(L"y"));
  EXPECT_TRUE(rec.log.empty());
  combo->SelectItem(0);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"itemselect:combo"}));

  // Rows added in code, and removing the selected one.
  auto* extra = new CListLabelElementUI;
  extra->SetText(L"d");
  extra->SetFixedHeight(30);
  list->Add(extra);
  EXPECT_EQ(extra->GetIndex(), 3);
  list->RemoveAt(1);
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_EQ(extra->GetIndex(), 2);
  pm_.RemoveNotifier(&rec);
}

TEST_F(SkinTest, SliderDragSendsMoveThenValue) {
  ASSERT_NE(Attach("<VerticalLayout><Slider name='s' height='20' min='0' max='100' thumbsize='10,10' "
                   "sendmove='true'/></VerticalLayout>",
                   210, 100),
            nullptr);
  Recorder rec;
  pm_.AddNotifier(&rec);
  auto* slider = static_cast<CSliderUI*>(pm_.FindControl(L"s"));
  RECT thumb = slider->GetThumbRect();
  EXPECT_EQ(Rect(thumb), "0,5,10,15");
  pm_.OnButtonDown(POINT{5, 10}, 0);
  pm_.OnMouseMove(POINT{105, 10}, MK_LBUTTON);
  EXPECT_EQ(slider->GetValue(), 50);
  pm_.OnButtonUp(POINT{205, 10}, 0);
  EXPECT_EQ(slider->GetValue(), 100);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"setfocus:s", "movevaluechanged:s", "valuechanged:s"}));
  pm_.RemoveNotifier(&rec);
}

// A handler that removes the control whose event it handles: the control
// lives until the event is over.
TEST_F(SkinTest, RemovingTheClickedControlInItsHandlerIsSafe) {
  ASSERT_NE(Attach("<VerticalLayout name='root'><Button name='bye' height='30'/></VerticalLayout>"), nullptr);
  struct Remover : INotifyUI {
    CPaintManagerUI* pm;
    void Notify(TNotifyUI& msg) override {
      if (msg.sType == DUI_MSGTYPE_CLICK)
        static_cast<CContainerUI*>(pm->GetRoot())->Remove(msg.pSender);
    }
  } remover;
  remover.pm = &pm_;
  pm_.AddNotifier(&remover);
  pm_.OnButtonDown(POINT{10, 10}, 0);
  pm_.OnButtonUp(POINT{10, 10}, 0);
  EXPECT_EQ(pm_.FindControl(L"bye"), nullptr);
  EXPECT_EQ(static_cast<CContainerUI*>(pm_.GetRoot())->GetCount(), 0);
  pm_.RemoveNotifier(&remover);
}

// ---------------------------------------------------------------------------
// Notify pump

class Pump : public CNotifyPump {
 public:
  std::vector<std::string> calls;
  void OnClick(TNotifyUI& msg) { calls.push_back("click " + msg.pSender->GetName().ToUtf8()); }
  void OnOk(TNotifyUI&) { calls.push_back("ok"); }
  DUI_DECLARE_MESSAGE_MAP()
};

DUI_BEGIN_MESSAGE_MAP(Pump, CNotifyPump)
DUI_ON_CLICK_CTRNAME(L"ok_btn", OnOk)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_END_MESSAGE_MAP()

TEST(NotifyPump, RoutesByTypeNameAndVirtualWindow) {
  Pump window, page;
  window.AddVirtualWnd(L"mainpage", &page);
  CButtonUI ok, other, routed;
  ok.SetName(L"ok_btn");
  other.SetName(L"other");
  routed.SetName(L"routed");
  routed.SetVirtualWnd(L"mainpage");
  TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_CLICK;
  for (CControlUI* c : {static_cast<CControlUI*>(&ok), static_cast<CControlUI*>(&other), static_cast<CControlUI*>(&routed)}) {
    msg.pSender = c;
    msg.sVirtualWnd = c->GetVirtualWnd();
    window.NotifyPump(msg);
  }
  EXPECT_EQ(window.calls, (std::vector<std::string>{"ok", "click other"}));
  EXPECT_EQ(page.calls, (std::vector<std::string>{"click routed"}));
}

// ---------------------------------------------------------------------------
// Languages

TEST_F(SkinTest, LanguageSwitchRetranslatesTexts) {
  skin_.Write("lan_cn.xml",
              "<?xml version='1.0' encoding='utf-8'?>\n<Language name='简体中文'>\n"
              "  <Text id='ok_text' value='确定'/>\n  <Text id='cancel_text' value='取消'/>\n</Language>\n");
  skin_.Write("lan_en.xml",
              "<?xml version='1.0' encoding='utf-8'?>\n<Language name='English'>\n"
              "  <Text id='ok_text' value='OK'/>\n</Language>\n");
  CResourceManager* res = CResourceManager::GetInstance();
  ASSERT_TRUE(res->LoadLanguage(L"lan_cn.xml"));
  ASSERT_NE(Attach("<VerticalLayout><Button name='ok' text='ok_text'/><Label name='text_test'/>"
                   "<Edit name='box' text='ok_text'/></VerticalLayout>"),
            nullptr);
  CControlUI* ok = pm_.FindControl(L"ok");
  EXPECT_EQ(ok->GetText(), CDuiString(L"确定"));
  EXPECT_EQ(ok->GetTextRaw(), CDuiString(L"ok_text"));
  // The translator label: a key in, the text out.
  CControlUI* translator = pm_.FindControl(L"text_test");
  translator->SetText(L"cancel_text");
  EXPECT_EQ(translator->GetText(), CDuiString(L"取消"));
  // What the user types is never translated.
  EXPECT_EQ(pm_.FindControl(L"box")->GetText(), CDuiString(L"ok_text"));

  res->SetLanguage(L"English");
  ASSERT_TRUE(res->LoadLanguage(L"lan_en.xml"));
  res->ReloadText();
  EXPECT_TRUE(pm_.IsUpdateNeeded());
  EXPECT_EQ(ok->GetText(), CDuiString(L"OK"));
  EXPECT_EQ(translator->GetText(), CDuiString(L"cancel_text"));  // a key the language lacks shows as the key

  // A language file that cannot be read keeps the texts there are.
  EXPECT_FALSE(res->LoadLanguage(L"lan_none.xml"));
  EXPECT_EQ(ok->GetText(), CDuiString(L"OK"));
  skin_.Write("lan_bad.xml", "<Language><Text id='ok_text' value='x'");
  EXPECT_FALSE(res->LoadLanguage(L"lan_bad.xml"));
  EXPECT_EQ(ok->GetText(), CDuiString(L"OK"));
}

TEST_F(SkinTest, TextQueryInterfaceAnswersFirst) {
  struct Query : IQueryControlText {
    LPCTSTR QueryControlText(LPCTSTR id, LPCTSTR) override {
      return CDuiString(id) == L"special" ? L"from the window" : nullptr;
    }
  } query;
  CResourceManager::GetInstance()->SetTextQueryInterface(&query);
  CLabelUI label;
  label.SetText(L"special");
  EXPECT_EQ(label.GetText(), CDuiString(L"from the window"));
  label.SetText(L"plain");
  EXPECT_EQ(label.GetText(), CDuiString(L"plain"));
  CResourceManager::GetInstance()->SetTextQueryInterface(nullptr);
}

}  // namespace
