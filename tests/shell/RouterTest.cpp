// The router: every row of its tables reached through Notify, the names it
// routes present in the skin's layouts, and its matching rules (chains,
// families, exact names, caption identity, the end of a click, the event
// types that stop before the toolkit's own handling, the debug lines).
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MainWndFixture.h"
#include "platform/base/DebugLog.h"
#include "shell/MainWndRouter.h"

namespace {

using namespace qova::shell;
using qova::test::MainWndFixture;

// What ran: the row's event and name, and the number handed on.
using Ran = std::pair<std::string, int>;
std::string RowKey(const RouteRow& row) { return CDuiString(row.event).ToUtf8() + ":" + CDuiString(row.name).ToUtf8(); }

class RouterTest : public MainWndFixture {
 protected:
  void SetUp() override {
    MainWndFixture::SetUp();
    SetRouteRecorder([this](const RouteRow& row, int n) { ran_.emplace_back(RowKey(row), n); });
  }
  void TearDown() override {
    SetRouteRecorder(nullptr);
    ClearRouteTablesForTesting();
    for (CControlUI* c : made_) delete c;
    MainWndFixture::TearDown();
  }
  // A control of that name, outside the layout.
  CControlUI* Named(const std::wstring& name) {
    auto* c = new CControlUI;
    c->SetName(name.c_str());
    made_.push_back(c);
    return c;
  }
  std::vector<Ran> Route(const wchar_t* type, CControlUI* sender) {
    ran_.clear();
    Send(type, sender);
    return ran_;
  }

  std::vector<Ran> ran_;
  std::vector<CControlUI*> made_;
};

TEST_F(RouterTest, EveryRowRunsExactlyItsHandlerWithItsNumber) {
  int rows = 0;
  for (const RouteTable& table : RouteTables()) {
    for (const RouteRow& row : table) {
      std::vector<std::pair<std::wstring, int>> senders;
      if (row.chain == kFamilyChain) {
        senders = {{std::wstring(row.name) + L"0", 0}, {std::wstring(row.name) + L"4", 4}};
      } else if (row.numbers > 0) {
        senders = {{std::wstring(row.name) + L"0", 0},
                   {std::wstring(row.name) + std::to_wstring(row.numbers - 1), row.numbers - 1}};
      } else {
        senders = {{row.name, 0}};
      }
      for (const auto& [name, n] : senders) {
        SCOPED_TRACE(RowKey(row) + " as " + CDuiString(name.c_str()).ToUtf8());
        CControlUI* sender = row.chain == kCaptionChain ? wnd_.CachedCaptionControl(row.name) : Named(name);
        ASSERT_NE(sender, nullptr);
        // Two combos act in two chains: their own row, then the key
        // assignment's.
        const bool twice = row.event == std::wstring(L"itemselect") &&
                           (name == L"keyset_function_combo" || name == L"keyset_macro_over_combo");
        if (twice) EXPECT_EQ(Route(row.event, sender), (std::vector<Ran>{{RowKey(row), n}, {RowKey(row), n}}));
        else EXPECT_EQ(Route(row.event, sender), (std::vector<Ran>{{RowKey(row), n}}));
      }
      ++rows;
    }
  }
  EXPECT_GT(rows, 20);
}

// Every control name in the skin's layouts.
std::set<std::wstring> SkinNames() {
  std::set<std::wstring> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(qova::test::kShellSkinDir + "/XML")) {
    if (e.path().extension() != ".xml") continue;
    pugi::xml_document doc;
    if (!doc.load_file(e.path().c_str())) continue;
    for (pugi::xpath_node n : doc.select_nodes("//*[@name]"))
      names.insert(CDuiString::FromUtf8(n.node().attribute("name").value()).str());
  }
  return names;
}

TEST_F(RouterTest, EveryNameItRoutesIsInALayoutOfTheSkin) {
  const std::set<std::wstring> names = SkinNames();
  // No layout has a panel of this name (the keyboard's is
  // "keyboard_device_key_light"); its row stays as the router has it.
  // The stand-alone DPI editor pair has no window of its own yet.
  // The macro rows' delay edits are made in code, one per row, and so are
  // the screen's frame items ("frame_option_" n), one per frame.
  const std::set<std::wstring> noLayout = {L"device_key_light", L"velmo_DPI_slider_", L"velmo_DPI_edit_",
                                           L"macro_delay", L"frame_option_"};
  // Names of the device pages' own layouts, checked once those are in the skin.
  const bool pagesThere = std::filesystem::exists(qova::test::kShellSkinDir + "/XML/DeviceXml/mousedevice.xml");
  const std::set<std::wstring> pageNames = {L"key_", L"mouse_device_key_light"};
  for (const RouteTable& table : RouteTables()) {
    for (const RouteRow& row : table) {
      const std::wstring name = row.name;
      if (name.empty() || noLayout.count(name) || (!pagesThere && pageNames.count(name))) continue;
      bool found = false;
      if (row.chain == kFamilyChain || row.numbers > 0) {
        for (const std::wstring& n : names) {
          if (n.size() <= name.size() || n.compare(0, name.size(), name) != 0) continue;
          found |= std::all_of(n.begin() + name.size(), n.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
        }
      } else {
        found = names.count(name) != 0;
      }
      EXPECT_TRUE(found) << RowKey(row) << " is in no layout of the skin";
    }
  }
}

TEST_F(RouterTest, ChainsFamiliesExactNamesAndTheEndOfAClick) {
  auto none = [](CMainWnd&, RouteArgs&) {};
  const RouteRow rows[] = {
      {L"click", kControlChain, L"closebtn", kRouteEnds, none},
      {L"click", kCaptionChain, L"minbtn", kRouteEnds, none},
      {L"click", kFamilyChain, L"key_", 0, none},
      {L"click", kNameChain, L"closebtn", 0, none},
      {L"click", kNameChain, L"minbtn", 0, none},
      {L"click", kNameChain, L"device_add_btn", 0, none},
      {L"click", kNameChain, L"profile_fun_spread_btn", kRouteExact, none},
      {L"itemselect", kNameChain, L"keyset_function_combo", 0, none},
      {L"itemselect", kNameChain2, L"keyset_function_combo", 0, none},
      {L"itemselect", kNameChain2, L"keyset_macro_combo", 0, none},
      {L"selectchanged", kNameChain3, L"keyboard_key_", 0, none, 126},
  };
  const RouteTable tables[] = {RouteTable(rows)};
  SetRouteTablesForTesting(tables);

  struct Case {
    const wchar_t* type;
    const wchar_t* name;  // "<cached minbtn>": the window's own caption button
    std::vector<Ran> want;
  };
  const Case cases[] = {
      // "closebtn" ends the click before its name chain.
      {L"click", L"closebtn", {{"click:closebtn", 0}}},
      // The cached button skips the chains; a page's button of that name walks them.
      {L"click", L"<cached minbtn>", {{"click:minbtn", 0}}},
      {L"click", L"minbtn", {{"click:minbtn", 0}}},
      {L"click", L"KEY_5", {{"click:key_", 5}}},
      // Splits into "device_add_" 0, no family: the name chain still runs.
      {L"click", L"device_add_btn", {{"click:device_add_btn", 0}}},
      {L"click", L"profile_fun_spread_btn", {{"click:profile_fun_spread_btn", 0}}},
      {L"click", L"PROFILE_FUN_SPREAD_BTN", {}},
      // One name in two chains runs both rows, in chain order.
      {L"itemselect", L"keyset_function_combo", {{"itemselect:keyset_function_combo", 0},
                                                 {"itemselect:keyset_function_combo", 0}}},
      {L"itemselect", L"keyset_macro_combo", {{"itemselect:keyset_macro_combo", 0}}},
      {L"selectchanged", L"keyboard_key_125", {{"selectchanged:keyboard_key_", 125}}},
      {L"selectchanged", L"keyboard_key_126", {}},
      {L"selectchanged", L"keyboard_key_05", {}},
      // Event types compare with case.
      {L"Click", L"device_add_btn", {}},
  };
  for (const Case& c : cases) {
    const std::wstring name = c.name;
    SCOPED_TRACE(CDuiString(c.type).ToUtf8() + " " + CDuiString(c.name).ToUtf8());
    CControlUI* sender = name == L"<cached minbtn>" ? wnd_.CachedCaptionControl(L"minbtn") : Named(name);
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(Route(c.type, sender), c.want);
  }
  // The cached caption row is the cached control's only: the window's own
  // "minbtn" is that control.
  EXPECT_EQ(wnd_.CachedCaptionControl(L"minbtn"), Find(L"minbtn"));
}

// A virtual window that records what the toolkit's default handling gives it.
class ProbePump : public CNotifyPump {
 public:
  std::vector<std::string> seen;
  void Record(TNotifyUI& msg) { seen.push_back(msg.sType.ToUtf8()); }
  DUI_DECLARE_MESSAGE_MAP()
};
DUI_BEGIN_MESSAGE_MAP(ProbePump, CNotifyPump)
DUI_ON_MSGTYPE(L"click_wpremove", Record)
DUI_ON_MSGTYPE(L"click_wpedit", Record)
DUI_ON_MSGTYPE(L"click_wpadd", Record)
DUI_ON_MSGTYPE(L"click_wpselect", Record)
DUI_END_MESSAGE_MAP()

TEST_F(RouterTest, SomeEventTypesStopBeforeTheDefaultHandlingAndTimersLogNothing) {
  ProbePump probe;
  ASSERT_TRUE(wnd_.AddVirtualWnd(L"probe", &probe));
  std::mutex mutex;
  std::vector<std::string> lines;
  qova::SetDebugSink([&](const std::string& l) {
    std::lock_guard<std::mutex> g(mutex);
    lines.push_back(l);
  });
  CControlUI* wp = Named(L"wp_item");
  for (const wchar_t* type : {L"click_wpremove", L"click_wpedit", L"click_wpadd", L"click_wpselect"}) {
    TNotifyUI msg;
    msg.sType = type;
    msg.sVirtualWnd = L"probe";
    msg.pSender = wp;
    wnd_.Notify(msg);
  }
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"click_wpadd", "click_wpselect"}));

  qova::FlushDebugOutput();
  {
    std::lock_guard<std::mutex> g(mutex);
    lines.clear();
  }
  Send(L"timer", Named(L"some_timer_control"));
  Send(L"click", Named(L"some_button"));
  qova::FlushDebugOutput();
  qova::SetDebugSink(nullptr);
  wnd_.RemoveVirtualWnd(L"probe");
  std::string all;
  for (const std::string& l : lines) all += l + "|";
  EXPECT_EQ(all.find("some_timer_control"), std::string::npos) << all;
  EXPECT_NE(all.find("click"), std::string::npos) << all;
  EXPECT_NE(all.find("some_button"), std::string::npos) << all;
}

}  // namespace
