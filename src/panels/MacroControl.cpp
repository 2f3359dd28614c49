#include "panels/MacroControl.h"

#include <utility>

#include "platform/dui/UIWinApi.h"

namespace {

// The action row's parts, in the order they are added.
constexpr int kNamePart = 0;
constexpr int kActionPart = 1;
constexpr int kDelayPart = 2;
constexpr int kRowHeight = 30;
constexpr int kActionWidth = 96;  // as the column titles of the layout
constexpr int kDelayWidth = 88;
constexpr int kDelayEditHeight = 25;
constexpr DWORD kDelayEditBkColor = 0xFF444444;
constexpr UINT kDelayEditMaxChars = 6;

const wchar_t* const kMoveEditNames[] = {L"mouse_x_left_edit", L"mouse_x_right_edit", L"mouse_y_up_edit",
                                         L"mouse_y_down_edit"};
const wchar_t* const kEditingNames[] = {L"macro_action_layout", L"mouse_move_layout", L"macro_btn_export",
                                        L"macro_btn_name_sub", L"macro_btn_name_edit"};

// A label's look: its style, remembered in its user data so a row can tell
// which style it wears, and its text. Labels keep nothing of an old style
// that the new one does not set, so the text is cleared first.
void ApplyLabelLook(CControlUI* label, const CDuiString& style, const CDuiString& text) {
  if (!label) return;
  label->SetText(L"");
  if (!style.IsEmpty()) label->SetAttribute(L"style", style);
  label->SetUserData(style);
  if (!text.IsEmpty()) label->SetText(text);
}

CDuiString LabelText(const CControlUI* label) {
  // The text as it was set: a language key unless a style gave the text.
  return label ? label->GetTextRaw() : CDuiString();
}

}  // namespace

CMacroControlUI::CMacroControlUI() = default;

CMacroControlUI::~CMacroControlUI() {
  if (m_pManager) m_pManager->KillTimer(this, TIMER_MACRO_SCROLL);
}

CControlUI* CMacroControlUI::CreateMacroControl() { return new CMacroControlUI; }

LPCTSTR CMacroControlUI::GetClass() const { return L"MacroControlUI"; }

void* CMacroControlUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && std::wcscmp(pstrName, L"MacroControl") == 0) return static_cast<CMacroControlUI*>(this);
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

void CMacroControlUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_TIMER && event.wParam == TIMER_MACRO_SCROLL) OnScrollTimer();
  CHorizontalLayoutUI::DoEvent(event);
}

// --- Children ---

CControlUI* CMacroControlUI::Child(CControlUI*& cache, const wchar_t* name) const {
  if (!cache) cache = const_cast<CMacroControlUI*>(this)->FindSubControl(name);
  return cache;
}

CListUI* CMacroControlUI::ActionList() const {
  return ChildAs<CListUI>(m_children.actionList, L"macro_action_list", DUI_CTR_LIST);
}

CListUI* CMacroControlUI::NameList() const {
  return ChildAs<CListUI>(m_children.nameList, L"macro_name_list", DUI_CTR_LIST);
}

CEditUI* CMacroControlUI::EditNamed(CControlUI*& cache, const wchar_t* name) const {
  return ChildAs<CEditUI>(cache, name, DUI_CTR_EDIT);
}

CListContainerElementUI* CMacroControlUI::ActionRow(int index) const {
  CListUI* list = ActionList();
  CControlUI* row = list ? list->GetItemAt(index) : nullptr;
  return row ? static_cast<CListContainerElementUI*>(row->GetInterface(DUI_CTR_LISTCONTAINERELEMENT)) : nullptr;
}

CListTextElementUI* CMacroControlUI::MacroRow(int index) const {
  CListUI* list = NameList();
  CControlUI* row = list ? list->GetItemAt(index) : nullptr;
  return row ? static_cast<CListTextElementUI*>(row->GetInterface(DUI_CTR_LISTTEXTELEMENT)) : nullptr;
}

// --- Fixed time, locking, the stop button ---

bool CMacroControlUI::IsFixedTimeChecked() const {
  auto* option = ChildAs<COptionUI>(m_children.checkTime, L"macro_check_time", DUI_CTR_OPTION);
  return option && option->IsSelected();
}

void CMacroControlUI::SetEditorUnlocked(bool enable) {
  auto mouse = [enable](CControlUI* c) {
    if (!c) return;
    c->SetMouseEnabled(enable);
    if (auto* box = static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER))) box->SetMouseChildEnabled(enable);
  };
  mouse(Child(m_children.nameTab, L"macro_name_tab"));
  mouse(ActionList());
  if (CControlUI* c = Child(m_children.actionTab, L"macro_tab_macroaction_edit")) c->SetEnabled(enable);
  if (CControlUI* c = Child(m_children.delayTab, L"macro_tab_macrodelay_edit")) c->SetEnabled(enable);
  if (CControlUI* c = Child(m_children.startButton, L"macro_btn_starredio")) c->SetVisible(enable);
  if (CControlUI* c = Child(m_children.stopButton, L"macro_btn_stopredio")) c->SetVisible(!enable);
}

CDuiString CMacroControlUI::FixedTimeText() const {
  CEditUI* edit = EditNamed(m_children.fixedTime, L"macro_fixed_time_edit");
  return edit ? edit->GetText() : CDuiString();
}

void CMacroControlUI::SetFixedTimeText(const CDuiString& text) {
  CEditUI* edit = EditNamed(m_children.fixedTime, L"macro_fixed_time_edit");
  if (!edit) return;
  edit->SetText(text);
  edit->SetSel(text.GetLength(), text.GetLength());
}

CDuiString CMacroControlUI::MoveDistanceText(MoveDirection direction) const {
  const auto i = static_cast<std::size_t>(direction);
  CEditUI* edit = EditNamed(m_children.moveEdits[i], kMoveEditNames[i]);
  return edit ? edit->GetText() : CDuiString();
}

bool CMacroControlUI::StopButtonScreenRect(MacroScreenRect& rect) const {
  // The window's top-left corner on the screen plus the button's place in it.
  CControlUI* stop = Child(m_children.stopButton, L"macro_btn_stopredio");
  RECT window{};
  if (!stop || !m_pManager || !GetWindowRect(m_pManager->GetPaintWindow(), &window)) return false;
  const RECT& pos = stop->GetPos();
  rect = {window.left + pos.left, window.top + pos.top, window.left + pos.right, window.top + pos.bottom};
  return true;
}

// --- The macro list ---

int CMacroControlUI::MacroRowCount() const {
  CListUI* list = NameList();
  return list ? list->GetCount() : 0;
}

int CMacroControlUI::SelectedMacroRow() const {
  CListUI* list = NameList();
  return list ? list->GetCurSel() : -1;
}

CDuiString CMacroControlUI::MacroRowName(int index) const {
  CListTextElementUI* row = MacroRow(index);
  return row ? row->GetText(0) : CDuiString();
}

CDuiString CMacroControlUI::MacroRowId(int index) const {
  CListTextElementUI* row = MacroRow(index);
  return row ? row->GetUserData() : CDuiString();
}

void CMacroControlUI::AppendMacroRow(const CDuiString& name, const CDuiString& id) {
  CListUI* list = NameList();
  if (!list) return;
  if (auto* ex = static_cast<CListExUI*>(list->GetInterface(L"ListEx"))) ex->InitListCtrl();
  auto* row = new CListTextElementUI;
  row->SetFixedHeight(kRowHeight);
  row->SetResourceText(false);  // a macro's name is the user's, never a language key
  list->Add(row);
  row->SetText(0, name);
  row->SetUserData(id);
}

void CMacroControlUI::SetMacroRowName(int index, const CDuiString& name) {
  if (CListTextElementUI* row = MacroRow(index)) row->SetText(0, name);
}

void CMacroControlUI::RemoveMacroRow(int index) {
  if (CListUI* list = NameList()) list->RemoveAt(index);
}

void CMacroControlUI::SelectMacroRow(int index) {
  // Selected by the editor: no "itemselect", so the router does not load it.
  if (CListUI* list = NameList()) list->SelectItem(index, false, false);
}

CDuiString CMacroControlUI::NewMacroNameText() const {
  CEditUI* edit = EditNamed(m_children.newName, L"macro_edit_macroname");
  return edit ? edit->GetText() : CDuiString();
}

void CMacroControlUI::SetNewMacroNameText(const CDuiString& text) {
  if (CEditUI* edit = EditNamed(m_children.newName, L"macro_edit_macroname")) edit->SetText(text);
}

void CMacroControlUI::EnableMacroEditing(bool enable) {
  for (std::size_t i = 0; i < std::size(kEditingNames); ++i)
    if (CControlUI* c = Child(m_children.editing[i], kEditingNames[i])) c->SetEnabled(enable);
}

// --- Action rows ---

int CMacroControlUI::ActionRowCount() const {
  CListUI* list = ActionList();
  return list ? list->GetCount() : 0;
}

int CMacroControlUI::SelectedActionRow() const {
  CListUI* list = ActionList();
  return list ? list->GetCurSel() : -1;
}

CDuiString CMacroControlUI::ActionRowData(int index) const {
  CListContainerElementUI* row = ActionRow(index);
  return row ? row->GetUserData() : CDuiString();
}

CDuiString CMacroControlUI::ActionRowDelay(int index) const {
  CListContainerElementUI* row = ActionRow(index);
  CControlUI* edit = row ? row->GetItemAt(kDelayPart) : nullptr;
  return edit ? edit->GetText() : CDuiString();
}

ActionRowLook CMacroControlUI::ActionRowLabels(int index) const {
  ActionRowLook look;
  CListContainerElementUI* row = ActionRow(index);
  if (!row) return look;
  if (CControlUI* name = row->GetItemAt(kNamePart)) {
    look.nameText = LabelText(name);
    look.nameStyle = name->GetUserData();
  }
  if (CControlUI* action = row->GetItemAt(kActionPart)) {
    look.actionStyle = action->GetUserData();
    // A press or release shows its style's text; only a distance is the row's own.
    if (look.actionStyle == kMacroLabelTextStyle) look.actionText = LabelText(action);
  }
  return look;
}

void CMacroControlUI::InsertActionRow(int index, const ActionRowLook& look, const CDuiString& delay,
                                      const CDuiString& data) {
  CListUI* list = ActionList();
  if (!list) return;
  if (index < 0 || index > list->GetCount()) index = list->GetCount();
  auto* row = new CListContainerElementUI;
  row->SetName(L"macro_action");
  row->SetFixedHeight(kRowHeight);
  row->SetChildVAlign(DT_VCENTER);
  auto* name = new CLabelUI;
  auto* action = new CLabelUI;
  action->SetFixedWidth(kActionWidth);
  auto* edit = new CEditUI;
  edit->SetName(L"macro_delay");
  row->Add(name);
  row->Add(action);
  row->Add(edit);
  list->AddAt(row, index);

  ApplyLabelLook(name, look.nameStyle, look.nameText);
  ApplyLabelLook(action, look.actionStyle, look.actionText);
  edit->SetAttribute(L"style", kMacroLabelTextStyle);
  edit->SetFixedWidth(kDelayWidth);
  edit->SetBkColor(kDelayEditBkColor);
  edit->SetFixedHeight(kDelayEditHeight);
  edit->SetMaxChar(kDelayEditMaxChars);
  edit->SetNumberOnly(true);
  edit->SetMinValue(0);
  edit->SetMaxValue(kMaxMacroDelay);
  edit->SetText(delay);
  row->SetUserData(data);
}

void CMacroControlUI::RemoveActionRow(int index) {
  if (CListUI* list = ActionList()) list->RemoveAt(index);
}

void CMacroControlUI::RemoveAllActionRows() {
  if (CListUI* list = ActionList()) list->RemoveAll();
}

void CMacroControlUI::SelectActionRow(int index, RowSelect how) {
  CListUI* list = ActionList();
  if (!list) return;
  // Rows selected by the editor raise no notifications: an "itemactivate"
  // of a row would open the row menu at every recorded event.
  list->SelectItem(index, how != RowSelect::kPlain, false);
}

void CMacroControlUI::SetActionRowData(int index, const CDuiString& data) {
  if (CListContainerElementUI* row = ActionRow(index)) row->SetUserData(data);
}

void CMacroControlUI::SetActionRowDelay(int index, const CDuiString& text) {
  CListContainerElementUI* row = ActionRow(index);
  if (CControlUI* edit = row ? row->GetItemAt(kDelayPart) : nullptr) edit->SetText(text);
}

void CMacroControlUI::SetActionRowLabels(int index, const ActionRowLook& look) {
  CListContainerElementUI* row = ActionRow(index);
  if (!row) return;
  ApplyLabelLook(row->GetItemAt(kNamePart), look.nameStyle, look.nameText);
  ApplyLabelLook(row->GetItemAt(kActionPart), look.actionStyle, look.actionText);
}

void CMacroControlUI::EnsureActionRowVisible(int index) {
  if (CListUI* list = ActionList()) list->EnsureVisible(index);
}

void CMacroControlUI::ScrollActionList(ListScroll how) {
  CListUI* list = ActionList();
  if (!list) return;
  switch (how) {
    case ListScroll::kHome: list->HomeUp(); break;
    case ListScroll::kEnd: list->EndDown(); break;
    case ListScroll::kLineDown: list->LineDown(); break;
  }
}

void CMacroControlUI::ArmScrollTimer() {
  if (m_pManager) m_pManager->SetTimer(this, TIMER_MACRO_SCROLL, kMacroScrollDelayMs);
}

void CMacroControlUI::StopScrollTimer() {
  if (m_pManager) m_pManager->KillTimer(this, TIMER_MACRO_SCROLL);
}
