#include "shell/UpdateInfoListItem.h"

#include "platform/dui/UIManager.h"
#include "platform/dui/render/RenderEngine.h"

namespace {

struct RowLook {
  const wchar_t* statusKey;
  bool working;
  bool ok;
  bool checkEnabled;
  bool quiet;  // white name, grey when disabled
};

constexpr RowLook kRowLooks[] = {
    {L"LessUpdateText", false, false, false, true},     // 0
    {L"NeedUpdateText", false, false, true, false},     // 1
    {L"NeedUpdateText", false, false, true, false},     // 2
    {L"DownloadWaitText", false, false, false, false},  // 3
    {L"DownloadIngText", true, false, false, false},    // 4
    {L"DownloadOkText", false, true, false, false},     // 5
    {L"UpdateIngText", true, false, false, false},      // 6
    {L"UpdateOkText", false, false, false, true},       // 7
    {L"UpdateFailText", false, false, true, false},     // 8
};

constexpr DWORD kQuietName = 0xFFFFFFFF;
constexpr DWORD kQuietDisabled = 0xFF666666;
constexpr DWORD kActiveName = 0xFF0099FF;
constexpr DWORD kActiveDisabled = 0xFF0078C8;

// A descendant by name (without regard to case), also before the row has a
// paint manager.
CControlUI* FindDescendant(CContainerUI* parent, const wchar_t* name) {
  for (int i = 0; i < parent->GetCount(); ++i) {
    CControlUI* child = parent->GetItemAt(i);
    if (!child) continue;
    if (child->GetName().CompareNoCase(name) == 0) return child;
    if (auto* container = dynamic_cast<CContainerUI*>(child))
      if (CControlUI* found = FindDescendant(container, name)) return found;
  }
  return nullptr;
}

}  // namespace

CControlUI* CreateUpdateInfoListItem() { return new CUpdateInfoListItemUI; }

CUpdateInfoListItemUI::CUpdateInfoListItemUI() = default;
CUpdateInfoListItemUI::~CUpdateInfoListItemUI() = default;

LPCTSTR CUpdateInfoListItemUI::GetClass() const { return L"UpdateInfoListItemUI"; }

void CUpdateInfoListItemUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
  CListContainerElementUI::DrawItemBk(hDC, rcItem);  // not the cloud row's frame
  const TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
  if (!hDC || !info || IsItemChecked() || !IsHot() || info->sHotImage.IsEmpty()) return;
  CRenderEngine::DrawRect(hDC, m_rcItem, 1, info->dwDisabledBkColor);
}

CControlUI* CUpdateInfoListItemUI::Child(CControlUI*& kept, const wchar_t* name) {
  if (!kept) kept = FindDescendant(this, name);
  return kept;
}

COptionUI* CUpdateInfoListItemUI::CheckOption() {
  if (!m_checkOption) m_checkOption = dynamic_cast<COptionUI*>(FindDescendant(this, L"check_name_select"));
  return m_checkOption;
}

void CUpdateInfoListItemUI::SetUpdateRev(const CDuiString& text) {
  if (CControlUI* label = Child(m_updateRevLabel, L"updateRev")) {
    label->SetText(text);
    label->SetVisible(!text.IsEmpty());
  }
}

CDuiString CUpdateInfoListItemUI::GetUpdateRev() {
  CControlUI* label = Child(m_updateRevLabel, L"updateRev");
  return label ? label->GetText() : CDuiString();
}

void CUpdateInfoListItemUI::SetOldRev(const CDuiString& text) {
  if (CControlUI* label = Child(m_oldRevLabel, L"OldRev")) label->SetText(text);
}

void CUpdateInfoListItemUI::SetItemName(const CDuiString& text) {
  if (COptionUI* option = CheckOption()) option->SetText(text);
}

void CUpdateInfoListItemUI::SetStatusText(const CDuiString& text) {
  if (CControlUI* label = Child(m_statusTextLabel, L"update_status_text")) label->SetText(text);
}

void CUpdateInfoListItemUI::ShowUpdating(bool shown) {
  CControlUI* mark = Child(m_workingMark, L"update_status_ing");
  if (!mark) return;
  mark->SetVisible(shown);
  if (CControlUI* value = Child(m_progressLabel, L"update_progress_value")) {
    value->SetVisible(shown);
    SetProgress(0);
  }
}

void CUpdateInfoListItemUI::ShowUpdateOk(bool shown) {
  if (CControlUI* mark = Child(m_okMark, L"update_status_ok")) mark->SetVisible(shown);
}

void CUpdateInfoListItemUI::SetState(int state) {
  if (state == m_rowState) return;
  m_rowState = state;
  if (state < 0 || state > UPDATE_ROW_FAILED) return;
  const RowLook& look = kRowLooks[state];
  SetStatusText(look.statusKey);
  ShowUpdating(look.working);
  ShowUpdateOk(look.ok);
  SetItemCheckEnabled(look.checkEnabled);
  SetItemNameColor(look.quiet ? kQuietName : kActiveName);
  SetItemNameSelectedColor(look.quiet ? kQuietName : kActiveName);
  SetItemNameDisabledColor(look.quiet ? kQuietDisabled : kActiveDisabled);
}

void CUpdateInfoListItemUI::SetProgress(int percent) {
  m_progress = percent;
  if (CControlUI* value = Child(m_progressLabel, L"update_progress_value")) {
    CDuiString text;
    text.Format(L"%d%ls", percent, L"%");
    value->SetText(text);
  }
}

bool CUpdateInfoListItemUI::IsItemChecked() {
  COptionUI* option = CheckOption();
  return option && option->IsSelected();
}

void CUpdateInfoListItemUI::SetItemChecked(bool checked) {
  if (COptionUI* option = CheckOption()) option->Selected(checked, true);
}

void CUpdateInfoListItemUI::SetItemCheckEnabled(bool enabled) {
  if (COptionUI* option = CheckOption()) option->SetEnabled(enabled);
}

void CUpdateInfoListItemUI::SetItemNameColor(DWORD color) {
  if (COptionUI* option = CheckOption()) option->SetTextColor(color);
}

void CUpdateInfoListItemUI::SetItemNameDisabledColor(DWORD color) {
  if (COptionUI* option = CheckOption()) option->SetDisabledTextColor(color);
}

void CUpdateInfoListItemUI::SetItemNameSelectedColor(DWORD color) {
  if (COptionUI* option = CheckOption()) option->SetSelectedTextColor(color);
}
