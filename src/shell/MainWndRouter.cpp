// The main window's notification router (the rules: MainWndRouter.h) and
// the table of the window's own controls, key buttons, page tabs and the
// key-light band.
#include "shell/MainWndRouter.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/StringHelpers.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"
#include "shell/MainWnd.h"

namespace qova::shell {
namespace {

RouteRecorder& Recorder() {
  static RouteRecorder recorder;
  return recorder;
}

std::span<const RouteTable>& TestTables() {
  static std::span<const RouteTable> tables;
  return tables;
}

void Run(const RouteRow& row, CMainWnd& wnd, RouteArgs& args) {
  if (Recorder()) Recorder()(row, args.number);
  else row.handler(wnd, args);
}

// The whole-name test of a row (not families).
bool SameName(const RouteRow& row, const CDuiString& name) {
  return (row.flags & kRouteExact) ? name == row.name : name.CompareNoCase(row.name) == 0;
}

// prefix + a number below row.numbers, written without sign or leading zero.
bool NumberedName(const RouteRow& row, const CDuiString& name, int* number) {
  const CDuiString prefix(row.name);
  if (name.GetLength() <= prefix.GetLength()) return false;
  if (name.Left(prefix.GetLength()).CompareNoCase(prefix) != 0) return false;
  const wchar_t* digits = name.GetData() + prefix.GetLength();
  if (digits[0] == L'0' && digits[1] != 0) return false;
  int n = 0;
  for (const wchar_t* p = digits; *p; ++p) {
    if (*p < L'0' || *p > L'9' || n >= row.numbers) return false;
    n = n * 10 + (*p - L'0');
  }
  if (n >= row.numbers) return false;
  *number = n;
  return true;
}

// Whether any row of the tables answers this event type. Most notifications
// (a device entry's timers, every tick) have none: one look at the event
// names the tables hold spares the walk of every chain.
bool AnyRowFor(std::span<const RouteTable> tables, const CDuiString& eventType) {
  struct Known {
    const RouteTable* tables = nullptr;
    std::size_t count = 0;
    std::vector<std::wstring> events;
  };
  thread_local Known known;
  if (known.tables != tables.data() || known.count != tables.size()) {
    known = Known{tables.data(), tables.size(), {}};
    for (const RouteTable& table : tables)
      for (const RouteRow& row : table) known.events.emplace_back(row.event);
    std::sort(known.events.begin(), known.events.end());
    known.events.erase(std::unique(known.events.begin(), known.events.end()), known.events.end());
  }
  return std::binary_search(known.events.begin(), known.events.end(), eventType.view());
}

}  // namespace

void SetRouteRecorder(RouteRecorder recorder) { Recorder() = std::move(recorder); }
void SetRouteTablesForTesting(std::span<const RouteTable> tables) { TestTables() = tables; }
void ClearRouteTablesForTesting() { TestTables() = {}; }

bool EndsInRouter(const CDuiString& eventType) {
  return eventType == L"click_wpremove" || eventType == L"click_wpedit";
}

int RouteNotification(CMainWnd& wnd, TNotifyUI& msg) {
  if (!AnyRowFor(RouteTables(), msg.sType)) return 0;
  CControlUI* sender = msg.pSender;
  const CDuiString name = sender ? sender->GetName() : CDuiString();
  CDuiString prefix;
  int familyNumber = 0;
  const bool split = SplitNameNumber(name, prefix, familyNumber);

  // The chains of this event type, in ascending order.
  int ran = 0;
  for (int chain = kControlChain; chain <= kNameChain3; ++chain) {
    bool matched = false;
    for (const RouteTable& table : RouteTables()) {
      for (const RouteRow& row : table) {
        if (row.chain != chain || msg.sType != row.event) continue;
        int number = 0;
        bool hit = false;
        if (chain == kCaptionChain) {
          hit = sender && sender == wnd.CachedCaptionControl(row.name);
        } else if (chain == kFamilyChain) {
          hit = split && prefix.CompareNoCase(row.name) == 0;
          number = familyNumber;
        } else if (row.numbers > 0) {
          hit = NumberedName(row, name, &number);
        } else {
          hit = !row.name[0] || SameName(row, name);
        }
        if (!hit) continue;
        RouteArgs args{msg, sender, number};
        Run(row, wnd, args);
        ++ran;
        if (row.flags & kRouteEnds) return ran;
        matched = true;
        break;
      }
      if (matched) break;
    }
  }
  return ran;
}

namespace {

const RouteRow kMainWindowRoutes[] = {
    {L"windowinit", kNameChain, L"", 0, [](CMainWnd& w, RouteArgs&) { w.OnWindowInit(); }},
    {L"windowsize", kNameChain, L"root", 0, [](CMainWnd& w, RouteArgs&) { w.OnRootWindowSize(); }},

    // The window's own controls; "closebtn" ends the click.
    {L"click", kControlChain, L"closebtn", kRouteEnds, [](CMainWnd& w, RouteArgs&) { w.CloseToTray(); }},
    {L"click", kControlChain, L"nodevice_ok_btn", 0, [](CMainWnd& w, RouteArgs&) { w.OnNoDeviceOk(); }},
    {L"click", kControlChain, L"control_light_status", 0, [](CMainWnd& w, RouteArgs&) { w.ToggleLightControl(); }},
    // The device bar: its arrows and its entries' options.
    {L"click", kControlChain, L"device_select_prev", 0, [](CMainWnd& w, RouteArgs&) { w.SelectPreviousEntry(); }},
    {L"click", kControlChain, L"device_select_next", 0, [](CMainWnd& w, RouteArgs&) { w.SelectNextEntry(); }},
    {L"selectchanged", kNameChain, L"device_select", 0, [](CMainWnd& w, RouteArgs&) { w.OnDeviceEntrySelected(); }},
    // The caption buttons the window cached: a page's control of the same
    // name walks the chains instead.
    {L"click", kCaptionChain, L"minbtn", kRouteEnds,
     [](CMainWnd& w, RouteArgs&) { w.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
    {L"click", kCaptionChain, L"maxbtn", kRouteEnds,
     [](CMainWnd& w, RouteArgs&) { w.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
    {L"click", kCaptionChain, L"restorebtn", kRouteEnds,
     [](CMainWnd& w, RouteArgs&) { w.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0); }},
    {L"click", kCaptionChain, L"skinbtn", 0, [](CMainWnd& w, RouteArgs&) { w.OpenSkinChooser(); }},
    {L"click", kCaptionChain, L"setbtn", 0, [](CMainWnd& w, RouteArgs&) { w.OpenSetWnd(false); }},

    {L"click", kFamilyChain, L"key_", 0, [](CMainWnd& w, RouteArgs& a) { w.OnKeyButtonClick(a.number); }},
    {L"click", kFamilyChain, L"windowdeviceset_", 0,
     [](CMainWnd& w, RouteArgs& a) { w.OpenSystemDeviceSettings(a.number); }},

    // The page's op tabs.
    {L"selectchanged", kNameChain2, L"deng_Op_tab", 0, [](CMainWnd& w, RouteArgs&) { w.ShowOpTab(1); }},
    {L"selectchanged", kNameChain2, L"key_Op_tab", 0, [](CMainWnd& w, RouteArgs&) { w.ShowOpTab(2); }},
    {L"selectchanged", kNameChain2, L"macro_Op_tab", 0, [](CMainWnd& w, RouteArgs&) { w.ShowOpTab(3); }},
    {L"selectchanged", kNameChain2, L"system_Op_tab", 0, [](CMainWnd& w, RouteArgs&) { w.ShowOpTab(4); }},
    {L"selectchanged", kNameChain2, L"cursor_Op_tab", 0, [](CMainWnd& w, RouteArgs&) { w.ShowOpTab(5); }},
    {L"selectchanged", kNameChain2, L"6533_voice_Op_tab", 0, [](CMainWnd& w, RouteArgs&) { w.ShowOpTab(6); }},
    {L"selectchanged", kNameChain2, L"magic_Op_tab", 0, [](CMainWnd& w, RouteArgs&) { w.ShowOpTab(7); }},
    {L"selectchanged", kNameChain2, L"Virtual7.1_Op_tab", 0, [](CMainWnd& w, RouteArgs&) { w.ShowOpTab(8); }},
    {L"selectchanged", kNameChain2, L"screen_Op_tab", 0, [](CMainWnd& w, RouteArgs&) { w.ShowOpTab(9); }},
    // The key panel's on-screen keyboard: "keyboard_key_0" .. "keyboard_key_125".
    {L"selectchanged", kNameChain3, L"keyboard_key_", 0,
     [](CMainWnd& w, RouteArgs& a) { w.OnKeyboardKey(a.number); }, 126},

    {L"valuechanged", kNameChain, L"R_light_slider", 0,
     [](CMainWnd& w, RouteArgs& a) { w.OnAudioColourSlider(a.sender, 6, L"R_light_label", "R %d"); }},
    {L"valuechanged", kNameChain, L"G_light_slider", 0,
     [](CMainWnd& w, RouteArgs& a) { w.OnAudioColourSlider(a.sender, 7, L"G_light_label", "G %d"); }},
    {L"valuechanged", kNameChain, L"B_light_slider", 0,
     [](CMainWnd& w, RouteArgs& a) { w.OnAudioColourSlider(a.sender, 8, L"B_light_label", "B %d"); }},

    // The key-name edit box holds the input hook while it has the focus.
    {L"killfocus", kNameChain, L"keyset_keyboard_text_edit", 0,
     [](CMainWnd& w, RouteArgs&) { w.SendMessage(WM_HOOK_CONTROL, 0, 0); }},

    {L"click_select_end", kNameChain, L"device_key_light", 0,
     [](CMainWnd& w, RouteArgs& a) { w.OnKeyLightSelectEnd(a.sender); }},
    {L"click_select_end", kNameChain, L"mouse_device_key_light", 0,
     [](CMainWnd& w, RouteArgs& a) { w.OnMouseKeyLightSelectEnd(a.sender); }},
};

// Every feature's table; a feature with rows of its own adds its table here.
const RouteTable kRouteTables[] = {
    RouteTable(kMainWindowRoutes),
    MouseSettingsRoutes(),
    LightRoutes(),
    KeyMacroRoutes(),
    KeyboardSettingsRoutes(),
    ScreenEditorRoutes(),
};

}  // namespace

std::span<const RouteTable> RouteTables() { return TestTables().empty() ? kRouteTables : TestTables(); }

}  // namespace qova::shell

// ---------------------------------------------------------------------------

void CMainWnd::Notify(TNotifyUI& msg) {
  if (msg.sType.CompareNoCase(DUI_MSGTYPE_TIMER) != 0) {
    DebugOutput(msg.sType.GetData());
    DebugOutput(msg.pSender ? msg.pSender->GetName().GetData() : L"");
  }
  qova::shell::RouteNotification(*this, msg);
  if (qova::shell::EndsInRouter(msg.sType)) return;
  WindowImplBase::Notify(msg);
}

void CMainWnd::OnItemActivate(TNotifyUI& msg) { ShowMacroActionMenu(msg); }

void CMainWnd::OnControlFocus(TNotifyUI& msg) {
  if (msg.pSender && msg.pSender->GetName().CompareNoCase(L"keyset_keyboard_text_edit") == 0)
    SendMessage(WM_HOOK_CONTROL, 1, 0);
}
