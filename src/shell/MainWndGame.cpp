// Game-event lighting (a game's registered messages put the current device
// into a light mode for five seconds after the last one) and the commands
// of the pop-up menus.
#include "core/MainWindowMessages.h"
#include "panels/LightControlUI.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"
#include "platform/dui/menu/UIMenu.h"
#include "shell/MainWnd.h"
#include "shell/MainWndPanels.h"

using namespace qova::shell;

namespace {

constexpr UINT kGameLightRestoreMs = 5000;

// A mode a saved return mode may not be: none (0) or none the pages know.
BYTE ReturnModeOf(BYTE mode) { return (mode == 0 || mode > 20) ? 1 : mode; }

void ApplyLight(CMainWnd& wnd, CZarvikUSBDevice* page, const LightParams& light) {
  page->SetLightParams(light);
  page->SaveProfile();
  page->ApplyProfile();
  page->WriteProfileToDevice(0, 0, 1, wnd.ScreenWidth(), wnd.ScreenHeight());
}

void SelectPanelMode(CZarvikUSBDevice* page, int mode) {
  if (auto* panel = dynamic_cast<CLightControlUI*>(page->GetLightPanel())) panel->SelectMode(mode);
}

}  // namespace

void CMainWnd::OnGameEvent(WPARAM wParam, LPARAM lParam) {
  CZarvikUSBDevice* page = GetCurrentDevice();
  const int mode = static_cast<int>(lParam & 0xFF);
  // Anyone on the bus may send these: only the three kinds of event and a
  // mode the page lists change the lighting; anything else only waits on.
  if (page && wParam <= 2 && mode < page->GetLightModeCount()) {
    page->SetLightSynced(0);
    SelectPanelMode(page, mode);
    LightParams light = page->GetLightParams();
    // The mode to return to is the one before the game's first event.
    const bool first = m_pGameLightPage != page;
    if (wParam == 0 && first) light.oldMode = ReturnModeOf(light.mode);
    light.mode = static_cast<BYTE>(mode);
    ApplyLight(*this, page, light);
    m_pGameLightPage = page;
  }
  SetTimer(m_hWnd, TIMER_GAME_LIGHT_RESTORE, kGameLightRestoreMs, nullptr);
}

void CMainWnd::RestoreGameLight() {
  // Only the page a game event changed goes back, whichever is current now.
  CZarvikUSBDevice* page = m_pGameLightPage;
  m_pGameLightPage = nullptr;
  if (!page) return;
  bool known = false;
  for (const auto* list : {&m_mousePages, &m_keyboardPages, &m_mousePadPages, &m_headsetPages})
    for (CZarvikUSBDevice* p : *list) known = known || p == page;
  if (!known && page != GetCurrentDevice()) return;
  page->SetLightSynced(0);
  LightParams light = page->GetLightParams();
  SelectPanelMode(page, light.oldMode);
  light.mode = light.oldMode;
  ApplyLight(*this, page, light);
}

void CMainWnd::OnMenuCommand(const CDuiString& name) {
  auto is = [&name](const wchar_t* item) { return name.CompareNoCase(item) == 0; };
  auto recordTime = [this] {
    CMacroControlUI* macros = MacroPanelOf(GetCurrentDevice());
    return macros && macros->IsFixedTimeChecked() ? RECORD_TIME_FIXED : RECORD_TIME_REAL;
  };
  using Insert = void (CMainWnd::*)();
  struct Button {
    const wchar_t* prefix;
    Insert down;
    Insert up;
  };
  static const Button kButtons[] = {
      {L"left", &CMainWnd::InsertMacroLeftDown, &CMainWnd::InsertMacroLeftUp},
      {L"middle", &CMainWnd::InsertMacroMiddleDown, &CMainWnd::InsertMacroMiddleUp},
      {L"right", &CMainWnd::InsertMacroRightDown, &CMainWnd::InsertMacroRightUp},
      {L"forward", &CMainWnd::InsertMacroForwardDown, &CMainWnd::InsertMacroForwardUp},
      {L"back", &CMainWnd::InsertMacroBackDown, &CMainWnd::InsertMacroBackUp},
  };

  if (is(L"redio_previous_record_time")) {
    if (GetCurrentDevice()) StartMacroRecord(recordTime(), MACRO_HOOK_INSERT_BEFORE);
  } else if (is(L"redio_previous_constant_time")) {
    StartMacroRecord(RECORD_TIME_FIXED, MACRO_HOOK_INSERT_BEFORE);
  } else if (is(L"redio_previous_ignore_time")) {
    StartMacroRecord(RECORD_TIME_NONE, MACRO_HOOK_INSERT_BEFORE);
  } else if (is(L"redio_later_record_time")) {
    if (GetCurrentDevice()) StartMacroRecord(recordTime(), MACRO_HOOK_INSERT_AFTER);
  } else if (is(L"redio_later_constant_time")) {
    StartMacroRecord(RECORD_TIME_FIXED, MACRO_HOOK_INSERT_AFTER);
  } else if (is(L"redio_later_ignore_time")) {
    StartMacroRecord(RECORD_TIME_NONE, MACRO_HOOK_INSERT_AFTER);
  } else if (is(L"about_menu")) {
    OpenAboutWnd();
  } else if (is(L"setwnd_menu")) {
    OpenSetWnd(true);
  } else if (is(L"macro_action_edit")) {
    StartMacroRecord(RECORD_TIME_NONE, MACRO_HOOK_REPLACE);
  } else {
    for (const Button& b : kButtons) {
      const CDuiString prefix(b.prefix);
      const bool down = is((prefix + L"_down").GetData());
      const bool up = is((prefix + L"_up").GetData());
      const bool click = is((prefix + L"_click").GetData());
      if (!down && !up && !click) continue;
      if (down || click) (this->*b.down)();
      if (up || click) (this->*b.up)();
      SaveMacroCommand();
      return;
    }
  }
}

void CMainWnd::ShowMacroActionMenu(TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender->GetName().CompareNoCase(L"macro_action") != 0) return;
  delete m_pMacroActionMenu;
  m_pMacroActionMenu = new CMenuWnd();
  POINT point{0, 0};
  GetCursorPos(&point);
  m_pMacroActionMenu->Init(nullptr, L"XML\\Menus\\macro_action_menu.xml", point, &m_pm, nullptr,
                           eMenuAlignment_Left | eMenuAlignment_Top);
}
