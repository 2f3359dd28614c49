#include "platform/dui/UIList.h"

#include <cwchar>

#include "platform/dui/UIKeys.h"
#include "platform/dui/UIManager.h"
#include "platform/dui/UIResourceManager.h"
#include "platform/dui/UIScrollBar.h"

using namespace std::literals;

using dui::ParseBool;
using dui::ParseColor;
using dui::ParseInt;
using dui::ParseRect;

namespace {

IListItemUI* AsListItem(CControlUI* c) {
  if (!c) return nullptr;
  if (IListItemUI* known = c->KnownListItem()) return known;
  return static_cast<IListItemUI*>(c->GetInterface(DUI_CTR_ILISTITEM));
}

bool IsMouseEvent(int type) { return type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND; }

int DefaultFontHeight(CPaintManagerUI* pm) {
  if (!pm) return 14;
  TFontInfo* f = pm->GetDefaultFontInfo();
  return pm->GetDPIObj()->Scale(f ? f->iSize : 14);
}

// Applies the list-info attributes shared by lists and combo boxes;
// answers whether the name was one of them.
bool SetListInfoAttribute(TListInfoUI& info, const dui::AttrName& name, const wchar_t* v) {
  if (name == L"itemfont") info.nFont = ParseInt(v, -1);
  else if (name == L"itemalign") {
    info.uTextStyle &= ~(DT_LEFT_UI | DT_CENTER_UI | DT_RIGHT_UI);
    if (std::wcsstr(v, L"center")) info.uTextStyle |= DT_CENTER_UI;
    else if (std::wcsstr(v, L"right")) info.uTextStyle |= DT_RIGHT_UI;
  } else if (name == L"itemendellipsis") {
    if (ParseBool(v)) info.uTextStyle |= DT_END_ELLIPSIS_UI;
    else info.uTextStyle &= ~DT_END_ELLIPSIS_UI;
  } else if (name == L"itemtextpadding") info.rcTextPadding = ParseRect(v);
  else if (name == L"itemtextcolor") info.dwTextColor = ParseColor(v);
  else if (name == L"itembkcolor") info.dwBkColor = ParseColor(v);
  else if (name == L"itembkimage") info.sBkImage = v;
  else if (name == L"itemaltbk") info.bAlternateBk = ParseBool(v);
  else if (name == L"itemselectedtextcolor") info.dwSelectedTextColor = ParseColor(v);
  else if (name == L"itemselectedbkcolor") info.dwSelectedBkColor = ParseColor(v);
  else if (name == L"itemselectedimage") info.sSelectedImage = v;
  else if (name == L"itemhottextcolor") info.dwHotTextColor = ParseColor(v);
  else if (name == L"itemhotbkcolor") info.dwHotBkColor = ParseColor(v);
  else if (name == L"itemhotimage") info.sHotImage = v;
  else if (name == L"itemdisabledtextcolor") info.dwDisabledTextColor = ParseColor(v);
  else if (name == L"itemdisabledbkcolor") info.dwDisabledBkColor = ParseColor(v);
  else if (name == L"itemdisabledimage") info.sDisabledImage = v;
  else if (name == L"itemlinecolor") info.dwLineColor = ParseColor(v);
  else if (name == L"itemshowrowline") info.bShowRowLine = ParseBool(v);
  else if (name == L"itemshowcolumnline") info.bShowColumnLine = ParseBool(v);
  else if (name == L"itemshowhtml") info.bShowHtml = ParseBool(v);
  else if (name == L"multiexpanding") info.bMultiExpandable = ParseBool(v);
  else return false;
  return true;
}

// What the two row classes share: selection through the owner list and the
// row events. The parts are the row's own members.
struct RowParts {
  CControlUI* row;
  IListOwnerUI*& owner;
  int& index;
  bool& selected;
  UINT& state;
};

IListOwnerUI* OwnerOf(CControlUI* c) {
  if (!c) return nullptr;
  if (IListOwnerUI* known = c->KnownListOwner()) return known;
  return static_cast<IListOwnerUI*>(c->GetInterface(DUI_CTR_ILISTOWNER));
}

// A hidden row leaves the selection.
void RowHidden(const RowParts& p) {
  if (p.row->IsVisible() || !p.selected) return;
  p.selected = false;
  if (p.owner) p.owner->UnSelectItem(p.index);
}

bool RowSelect(const RowParts& p, bool bSelect, bool bTriggerEvent) {
  if (!p.row->IsEnabled()) return false;
  if (bSelect == p.selected) return true;
  p.selected = bSelect;
  if (bSelect && p.owner) p.owner->SelectItem(p.index, false, bTriggerEvent);
  p.row->Invalidate();
  return true;
}

bool RowSelectMulti(const RowParts& p, bool bSelect) {
  if (!p.row->IsEnabled()) return false;
  if (bSelect == p.selected) return true;
  p.selected = bSelect;
  if (p.owner) {
    if (bSelect) p.owner->SelectMultiItem(p.index);
    else p.owner->UnSelectItem(p.index);
  }
  p.row->Invalidate();
  return true;
}

void RowActivated(CControlUI* row) {
  if (CPaintManagerUI* pm = row->GetManager()) pm->SendNotify(row, DUI_MSGTYPE_ITEMACTIVATE);
}

enum class RowNext { Done, Base, Owner };

// The row events: activation by double click or Enter; with `clicks` a
// press selects the row ("itemclick" first) and the pointer's hover is
// kept. The rest goes to the row's own base handling or to the list.
RowNext RowEvent(const RowParts& p, TEventUI& event, bool clicks) {
  CControlUI* row = p.row;
  if (!row->IsMouseEnabled() && IsMouseEvent(event.Type)) return p.owner ? RowNext::Owner : RowNext::Base;
  switch (event.Type) {
    case UIEVENT_DBLCLICK:
      if (row->IsEnabled()) {
        row->Activate();
        row->Invalidate();
      }
      return RowNext::Done;
    case UIEVENT_KEYDOWN:
      if (row->IsEnabled() && event.chKey == duikeys::kReturn) {
        row->Activate();
        row->Invalidate();
        return RowNext::Done;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
      if (!clicks) break;
      if (row->IsEnabled()) {
        if (CPaintManagerUI* pm = row->GetManager()) pm->SendNotify(row, DUI_MSGTYPE_ITEMCLICK);
        RowSelect(p, true, true);
        row->Invalidate();
      }
      return RowNext::Done;
    case UIEVENT_BUTTONUP:
    case UIEVENT_MOUSEMOVE:
      if (!clicks) break;
      return RowNext::Done;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
      if (!clicks) break;
      row->TrackHotState(p.state, event, true);
      return RowNext::Done;
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
    case UIEVENT_TIMER:
    case UIEVENT_CONTEXTMENU:
      return RowNext::Base;
    default:
      break;
  }
  // Keys and the wheel go to the list.
  return p.owner ? RowNext::Owner : RowNext::Base;
}

}  // namespace

// ---------------------------------------------------------------------------
// CListUI

CListUI::CListUI() {
  m_pAsListOwner = static_cast<IListOwnerUI*>(this);
  m_pList = new CListBodyUI(this);
  m_pHeader = new CListHeaderUI;
  CVerticalLayoutUI::AddAt(m_pHeader, 0);
  CVerticalLayoutUI::AddAt(m_pList, 1);
}

LPCTSTR CListUI::GetClass() const { return L"ListUI"; }

UINT CListUI::GetControlFlags() const { return UIFLAG_TABSTOP; }

void* CListUI::GetInterface(LPCTSTR pstrName) {
  if (!pstrName) return nullptr;
  if (dui::NameEquals(pstrName, DUI_CTR_LIST)) return static_cast<CListUI*>(this);
  if (dui::NameEquals(pstrName, DUI_CTR_ILIST)) return static_cast<IListUI*>(this);
  if (dui::NameEquals(pstrName, DUI_CTR_ILISTOWNER)) return static_cast<IListOwnerUI*>(this);
  return CVerticalLayoutUI::GetInterface(pstrName);
}

CContainerUI* CListUI::GetList() const { return m_pList; }

CControlUI* CListUI::GetItemAt(int iIndex) const { return m_pList->GetItemAt(iIndex); }
int CListUI::GetItemIndex(CControlUI* pControl) const { return m_pList->GetItemIndex(pControl); }
int CListUI::GetCount() const { return m_pList->GetCount(); }

void CListUI::Renumber(int from) {
  for (int i = std::max(0, from); i < m_pList->GetCount(); ++i) {
    if (IListItemUI* li = AsListItem(m_pList->GetItemAt(i))) li->SetIndex(i);
  }
}

bool CListUI::SetItemIndex(CControlUI* pControl, int iIndex) {
  int old = m_pList->GetItemIndex(pControl);
  if (old < 0) return false;
  if (!m_pList->SetItemIndex(pControl, iIndex)) return false;
  // The selection follows its rows.
  Renumber(std::min(old, iIndex));
  m_sel.selected.clear();
  for (int i = 0; i < m_pList->GetCount(); ++i) {
    IListItemUI* li = AsListItem(m_pList->GetItemAt(i));
    if (li && li->IsSelected()) m_sel.selected.push_back(i);
  }
  if (m_sel.cur == old) m_sel.cur = iIndex;
  else if (old < m_sel.cur && iIndex >= m_sel.cur) --m_sel.cur;
  else if (old > m_sel.cur && iIndex <= m_sel.cur && m_sel.cur >= 0) ++m_sel.cur;
  return true;
}

bool CListUI::Add(CControlUI* pControl) {
  if (!pControl) return false;
  if (pControl->GetInterface(DUI_CTR_LISTHEADER)) {
    if (m_pHeader != pControl && m_pHeader->GetCount() == 0) {
      CVerticalLayoutUI::Remove(m_pHeader);
      m_pHeader = static_cast<CListHeaderUI*>(pControl);
    }
    m_ListInfo.nColumns = std::min(m_pHeader->GetCount(), UILIST_MAX_COLUMNS);
    return CVerticalLayoutUI::AddAt(pControl, 0);
  }
  if (pControl->GetInterface(DUI_CTR_LISTHEADERITEM)) {
    bool ok = m_pHeader->Add(pControl);
    m_ListInfo.nColumns = std::min(m_pHeader->GetCount(), UILIST_MAX_COLUMNS);
    return ok;
  }
  return AddAt(pControl, m_pList->GetCount());
}

bool CListUI::AddAt(CControlUI* pControl, int iIndex) {
  if (!pControl) return false;
  if (pControl->GetInterface(DUI_CTR_LISTHEADER) || pControl->GetInterface(DUI_CTR_LISTHEADERITEM)) return Add(pControl);
  if (!m_pList->AddAt(pControl, iIndex)) return false;
  if (IListItemUI* li = AsListItem(pControl)) li->SetOwner(this);
  Renumber(iIndex);
  if (m_sel.cur >= iIndex) ++m_sel.cur;
  for (int& s : m_sel.selected)
    if (s >= iIndex) ++s;
  return true;
}

bool CListUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  if (pControl && pControl->GetInterface(DUI_CTR_LISTHEADER)) return CVerticalLayoutUI::Remove(pControl, bDoNotDestroy);
  int index = m_pList->GetItemIndex(pControl);
  if (index < 0) return false;
  return RemoveAt(index, bDoNotDestroy);
}

bool CListUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  if (!m_pList->RemoveAt(iIndex, bDoNotDestroy)) return false;
  Renumber(iIndex);
  // Removing the selected row leaves nothing selected.
  if (m_sel.cur == iIndex) m_sel.cur = -1;
  else if (m_sel.cur > iIndex) --m_sel.cur;
  std::vector<int> kept;
  for (int s : m_sel.selected) {
    if (s == iIndex) continue;
    kept.push_back(s > iIndex ? s - 1 : s);
  }
  m_sel.selected.swap(kept);
  return true;
}

void CListUI::RemoveAll() {
  m_sel.cur = -1;
  m_sel.selected.clear();
  m_pList->RemoveAll();
}

int CListUI::GetCurSel() const { return m_sel.cur; }

bool CListUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
  if (iIndex == m_sel.cur) {
    if (bTakeFocus && GetItemAt(iIndex)) GetItemAt(iIndex)->SetFocus();
    return true;
  }
  int iOldSel = m_sel.cur;
  // Leaving a multiple selection: every other row is cleared.
  for (int s : std::vector<int>(m_sel.selected)) {
    if (IListItemUI* li = AsListItem(GetItemAt(s))) li->Select(false, false);
  }
  m_sel.selected.clear();
  if (iOldSel >= 0) {
    if (IListItemUI* li = AsListItem(GetItemAt(iOldSel))) li->Select(false, false);
    m_sel.cur = -1;
  }
  if (iIndex < 0) return false;
  CControlUI* pControl = GetItemAt(iIndex);
  IListItemUI* li = AsListItem(pControl);
  if (!li || !pControl->IsVisible() || !pControl->IsEnabled()) return false;
  m_sel.cur = iIndex;
  m_sel.selected.push_back(iIndex);
  li->Select(true, bTriggerEvent);
  EnsureVisible(iIndex);
  if (bTakeFocus) pControl->SetFocus();
  if (bTriggerEvent && m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(iIndex), iOldSel);
  return true;
}

bool CListUI::SelectMultiItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
  if (!m_sel.multi) return SelectItem(iIndex, bTakeFocus, bTriggerEvent);
  CControlUI* pControl = GetItemAt(iIndex);
  IListItemUI* li = AsListItem(pControl);
  if (!li || !pControl->IsVisible() || !pControl->IsEnabled()) return false;
  if (std::find(m_sel.selected.begin(), m_sel.selected.end(), iIndex) != m_sel.selected.end()) return true;
  int iOldSel = m_sel.cur;
  m_sel.selected.push_back(iIndex);
  m_sel.cur = iIndex;
  li->SelectMulti(true);
  EnsureVisible(iIndex);
  if (bTakeFocus) pControl->SetFocus();
  if (bTriggerEvent && m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(iIndex), iOldSel);
  return true;
}

bool CListUI::UnSelectItem(int iIndex, bool bOthers) {
  if (bOthers) {
    for (int s : std::vector<int>(m_sel.selected)) {
      if (s == iIndex) continue;
      if (IListItemUI* li = AsListItem(GetItemAt(s))) li->SelectMulti(false);
    }
    m_sel.selected.erase(std::remove_if(m_sel.selected.begin(), m_sel.selected.end(), [&](int s) { return s != iIndex; }),
                         m_sel.selected.end());
    m_sel.cur = m_sel.selected.empty() ? -1 : iIndex;
    return true;
  }
  auto it = std::find(m_sel.selected.begin(), m_sel.selected.end(), iIndex);
  if (it == m_sel.selected.end() && m_sel.cur != iIndex) return false;
  if (it != m_sel.selected.end()) m_sel.selected.erase(it);
  if (IListItemUI* li = AsListItem(GetItemAt(iIndex))) li->SelectMulti(false);
  if (m_sel.cur == iIndex) m_sel.cur = m_sel.selected.empty() ? -1 : m_sel.selected.back();
  return true;
}

void CListUI::SetMultiSelect(bool bMultiSel) {
  m_sel.multi = bMultiSel;
  if (!bMultiSel && m_sel.selected.size() > 1) UnSelectItem(m_sel.cur, true);
}

int CListUI::GetSelectItemCount() const { return static_cast<int>(m_sel.selected.size()); }

int CListUI::GetNextSelItem(int nItem) const {
  std::vector<int> sorted(m_sel.selected);
  std::sort(sorted.begin(), sorted.end());
  for (int s : sorted)
    if (s > nItem) return s;
  return -1;
}

bool CListUI::SelectItemActivate(int iIndex) {
  if (!SelectItem(iIndex, true)) return false;
  CControlUI* pControl = GetItemAt(iIndex);
  if (!pControl) return false;
  pControl->Activate();
  return true;
}

void CListUI::EnsureVisible(int iIndex) {
  CControlUI* pControl = GetItemAt(iIndex);
  if (!pControl) return;
  // Positions are only known after a layout pass.
  if (m_pManager && m_pManager->IsUpdateNeeded() && !m_pManager->IsInLayout()) m_pManager->UpdateLayout();
  RECT rcItem = pControl->GetPos();
  RECT rcList = m_pList->GetPos();
  RECT inset = m_pList->GetInset();
  rcList.top += inset.top;
  rcList.bottom -= inset.bottom;
  if (CScrollBarUI* hbar = m_pList->GetHorizontalScrollBar(); hbar && hbar->IsVisible()) rcList.bottom -= hbar->GetFixedHeight();
  int dy = 0;
  if (rcItem.top < rcList.top) dy = rcItem.top - rcList.top;
  if (rcItem.bottom > rcList.bottom) dy = rcItem.bottom - rcList.bottom;
  if (dy != 0) Scroll(0, dy);
}

void CListUI::Scroll(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  SIZE sz = m_pList->GetScrollPos();
  m_pList->SetScrollPos(SIZE{sz.cx + dx, sz.cy + dy});
}

int CListUI::GetChildPadding() const { return m_pList->GetChildPadding(); }
void CListUI::SetChildPadding(int iPadding) { m_pList->SetChildPadding(iPadding); }

void CListUI::SetItemFont(int index) { m_ListInfo.nFont = index; NeedUpdate(); }
void CListUI::SetItemTextStyle(UINT uStyle) { m_ListInfo.uTextStyle = uStyle; NeedUpdate(); }
void CListUI::SetItemTextPadding(RECT rc) { m_ListInfo.rcTextPadding = rc; NeedUpdate(); }
void CListUI::SetItemTextColor(DWORD dwTextColor) { m_ListInfo.dwTextColor = dwTextColor; Invalidate(); }
void CListUI::SetItemBkColor(DWORD dwBkColor) { m_ListInfo.dwBkColor = dwBkColor; Invalidate(); }
void CListUI::SetItemBkImage(LPCTSTR pStrImage) { m_ListInfo.sBkImage = pStrImage; Invalidate(); }
void CListUI::SetAlternateBk(bool bAlternateBk) { m_ListInfo.bAlternateBk = bAlternateBk; Invalidate(); }
void CListUI::SetSelectedItemTextColor(DWORD dwTextColor) { m_ListInfo.dwSelectedTextColor = dwTextColor; Invalidate(); }
void CListUI::SetSelectedItemBkColor(DWORD dwBkColor) { m_ListInfo.dwSelectedBkColor = dwBkColor; Invalidate(); }
void CListUI::SetSelectedItemImage(LPCTSTR pStrImage) { m_ListInfo.sSelectedImage = pStrImage; Invalidate(); }
void CListUI::SetHotItemTextColor(DWORD dwTextColor) { m_ListInfo.dwHotTextColor = dwTextColor; Invalidate(); }
void CListUI::SetHotItemBkColor(DWORD dwBkColor) { m_ListInfo.dwHotBkColor = dwBkColor; Invalidate(); }
void CListUI::SetHotItemImage(LPCTSTR pStrImage) { m_ListInfo.sHotImage = pStrImage; Invalidate(); }
void CListUI::SetDisabledItemTextColor(DWORD dwTextColor) { m_ListInfo.dwDisabledTextColor = dwTextColor; Invalidate(); }
void CListUI::SetDisabledItemBkColor(DWORD dwBkColor) { m_ListInfo.dwDisabledBkColor = dwBkColor; Invalidate(); }
void CListUI::SetItemLineColor(DWORD dwLineColor) { m_ListInfo.dwLineColor = dwLineColor; Invalidate(); }
void CListUI::SetItemShowHtml(bool bShowHtml) { m_ListInfo.bShowHtml = bShowHtml; NeedUpdate(); }

SIZE CListUI::GetScrollPos() const { return m_pList->GetScrollPos(); }
SIZE CListUI::GetScrollRange() const { return m_pList->GetScrollRange(); }
void CListUI::SetScrollPos(SIZE szPos, bool bMsg) { m_pList->SetScrollPos(szPos, bMsg); }
void CListUI::LineUp() { m_pList->LineUp(); }
void CListUI::LineDown() { m_pList->LineDown(); }
void CListUI::PageUp() { m_pList->PageUp(); }
void CListUI::PageDown() { m_pList->PageDown(); }
void CListUI::HomeUp() { m_pList->HomeUp(); }
void CListUI::EndDown() { m_pList->EndDown(); }
void CListUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
  m_pList->EnableScrollBar(bEnableVertical, bEnableHorizontal);
}
CScrollBarUI* CListUI::GetVerticalScrollBar() const { return m_pList->GetVerticalScrollBar(); }
CScrollBarUI* CListUI::GetHorizontalScrollBar() const { return m_pList->GetHorizontalScrollBar(); }

void CListUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // An empty header takes no room.
  if (m_pHeader) m_pHeader->SetInternVisible(IsVisible() && m_pHeader->GetCount() > 0);
  CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
  if (!m_pHeader) return;
  m_ListInfo.nColumns = std::min(m_pHeader->GetCount(), UILIST_MAX_COLUMNS);
  for (int i = 0; i < m_ListInfo.nColumns; ++i) {
    CControlUI* item = m_pHeader->GetItemAt(i);
    m_ListInfo.rcColumn[i] = item && item->IsVisible() ? item->GetPos() : RECT{};
  }
}

void CListUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (m_pParent) m_pParent->DoEvent(event);
    else CVerticalLayoutUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      return;
    case UIEVENT_KEYDOWN: {
      UINT vk = event.chKey;
      int target = -2;
      if (vk == duikeys::kUp) target = FindSelectable(m_sel.cur - 1, false);
      else if (vk == duikeys::kDown) target = FindSelectable(m_sel.cur + 1, true);
      else if (vk == duikeys::kHome) target = FindSelectable(0, true);
      else if (vk == duikeys::kEnd) target = FindSelectable(GetCount() - 1, false);
      else if (vk == duikeys::kPrior) PageUp();
      else if (vk == duikeys::kNext) PageDown();
      else if (vk == duikeys::kReturn && m_sel.cur >= 0) {
        if (CControlUI* c = GetItemAt(m_sel.cur)) c->Activate();
      } else break;
      if (target >= 0) SelectItem(target, true);
      return;
    }
    case UIEVENT_SCROLLWHEEL:
      if (m_bScrollSelect) {
        bool down = event.wParam != 0;
        int target = down ? FindSelectable(m_sel.cur + 1, true) : FindSelectable(m_sel.cur - 1, false);
        if (target >= 0) SelectItem(target, true);
      } else if (event.wParam != 0) {
        LineDown();
      } else {
        LineUp();
      }
      return;
    default:
      break;
  }
  CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const dui::AttrName name(pstrName);
  const wchar_t* v = pstrValue ? pstrValue : L"";
  if (name == L"header") {
    m_pHeader->SetVisible(std::wcscmp(v, L"hidden") != 0);
  } else if (name == L"headerbkimage") {
    m_pHeader->SetBkImage(v);
  } else if (name == L"scrollselect") {
    SetScrollSelect(ParseBool(v));
  } else if (name == L"multiselect") {
    SetMultiSelect(ParseBool(v));
  } else if (!SetListInfoAttribute(m_ListInfo, name, v)) {
    CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
  } else {
    NeedUpdate();
  }
}

LPCTSTR CListExUI::GetClass() const { return L"ListExUI"; }

void* CListExUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && std::wcscmp(pstrName, L"ListEx") == 0) return static_cast<CListExUI*>(this);
  return CListUI::GetInterface(pstrName);
}

void CListBodyUI::SetScrollPos(SIZE szPos, bool bMsg) { CVerticalLayoutUI::SetScrollPos(szPos, bMsg); }

void CListBodyUI::DoEvent(TEventUI& event) { CVerticalLayoutUI::DoEvent(event); }

// ---------------------------------------------------------------------------

LPCTSTR CListHeaderUI::GetClass() const { return L"ListHeaderUI"; }

void* CListHeaderUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_LISTHEADER)) return static_cast<CListHeaderUI*>(this);
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

SIZE CListHeaderUI::EstimateSize(SIZE szAvailable) {
  SIZE sz{0, GetFixedHeight()};
  if (sz.cy == 0) {
    for (int i = 0; i < GetCount(); ++i) sz.cy = std::max<LONG>(sz.cy, GetItemAt(i)->EstimateSize(szAvailable).cy);
    if (sz.cy == 0) sz.cy = DefaultFontHeight(m_pManager) + 6;
  }
  return sz;
}

CListHeaderItemUI::CListHeaderItemUI() = default;

LPCTSTR CListHeaderItemUI::GetClass() const { return L"ListHeaderItemUI"; }

void* CListHeaderItemUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_LISTHEADERITEM)) return static_cast<CListHeaderItemUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

UINT CListHeaderItemUI::GetControlFlags() const { return IsEnabled() && m_iSepWidth != 0 ? UIFLAG_SETCURSOR : 0; }

void CListHeaderItemUI::SetEnabled(bool bEnable) {
  CContainerUI::SetEnabled(bEnable);
  if (!IsEnabled()) m_uButtonState = 0;
}

void CListHeaderItemUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (m_pParent) m_pParent->DoEvent(event);
    else CContainerUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK: {
      if (!IsEnabled()) return;
      RECT sep = m_rcItem;
      sep.left = sep.right - ScaleValue(std::abs(m_iSepWidth));
      if (m_bDragable && m_iSepWidth != 0 && dui::RectContains(sep, event.ptMouse)) {
        m_uButtonState |= UISTATE_CAPTURED;
      } else {
        m_uButtonState |= UISTATE_PUSHED;
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_HEADERCLICK);
      }
      Invalidate();
      return;
    }
    case UIEVENT_BUTTONUP:
      m_uButtonState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
      if (GetParent()) GetParent()->NeedParentUpdate();
      Invalidate();
      return;
    case UIEVENT_MOUSEMOVE:
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        int width = event.ptMouse.x - m_rcItem.left;
        if (width > 0) {
          auto* dpi = m_pManager ? m_pManager->GetDPIObj() : nullptr;
          m_cxyFixed.cx = dpi ? dpi->ScaleBack(width) : width;
          if (GetParent()) GetParent()->NeedParentUpdate();
        }
      }
      return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
      TrackHotState(m_uButtonState, event);
      return;
    default:
      break;
  }
  CContainerUI::DoEvent(event);
}

SIZE CListHeaderItemUI::EstimateSize(SIZE /*szAvailable*/) {
  SIZE sz{GetFixedWidth(), GetFixedHeight()};
  if (sz.cy == 0) sz.cy = DefaultFontHeight(m_pManager) + 14;
  return sz;
}

void CListHeaderItemUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const dui::AttrName name(pstrName);
  const wchar_t* v = pstrValue ? pstrValue : L"";
  if (name == L"dragable") SetDragable(ParseBool(v));
  else if (name == L"sepwidth") SetSepWidth(ParseInt(v));
  else if (name == L"textcolor") SetTextColor(ParseColor(v));
  else if (name == L"font") SetFont(ParseInt(v, -1));
  else if (name == L"align") {
    m_uTextStyle &= ~(DT_LEFT_UI | DT_CENTER_UI | DT_RIGHT_UI);
    if (std::wcscmp(v, L"left") == 0) m_uTextStyle |= DT_LEFT_UI;
    else if (std::wcscmp(v, L"right") == 0) m_uTextStyle |= DT_RIGHT_UI;
    else m_uTextStyle |= DT_CENTER_UI;
  } else CContainerUI::SetAttribute(pstrName, pstrValue);
}

// ---------------------------------------------------------------------------
// Rows

LPCTSTR CListElementUI::GetClass() const { return L"ListElementUI"; }

UINT CListElementUI::GetControlFlags() const { return UIFLAG_WANTRETURN; }

void* CListElementUI::GetInterface(LPCTSTR pstrName) {
  if (!pstrName) return nullptr;
  if (dui::NameEquals(pstrName, DUI_CTR_LISTITEM) || dui::NameEquals(pstrName, DUI_CTR_ILISTITEM))
    return static_cast<IListItemUI*>(this);
  if (dui::NameEquals(pstrName, DUI_CTR_LISTELEMENT)) return static_cast<CListElementUI*>(this);
  return CControlUI::GetInterface(pstrName);
}

void CListElementUI::SetEnabled(bool bEnable) {
  CControlUI::SetEnabled(bEnable);
  if (!IsEnabled()) m_uButtonState = 0;
}

void CListElementUI::SetOwner(CControlUI* pOwner) { m_pOwner = OwnerOf(pOwner); }

void CListElementUI::SetVisible(bool bVisible) {
  CControlUI::SetVisible(bVisible);
  RowHidden(RowParts{this, m_pOwner, m_iIndex, m_bSelected, m_uButtonState});
}

bool CListElementUI::Select(bool bSelect, bool bTriggerEvent) {
  return RowSelect(RowParts{this, m_pOwner, m_iIndex, m_bSelected, m_uButtonState}, bSelect, bTriggerEvent);
}

bool CListElementUI::SelectMulti(bool bSelect) {
  return RowSelectMulti(RowParts{this, m_pOwner, m_iIndex, m_bSelected, m_uButtonState}, bSelect);
}

void CListElementUI::Invalidate() { CControlUI::Invalidate(); }

bool CListElementUI::Activate() {
  if (!CControlUI::Activate()) return false;
  RowActivated(this);
  return true;
}

void CListElementUI::RowDoEvent(TEventUI& event, bool clicks) {
  switch (RowEvent(RowParts{this, m_pOwner, m_iIndex, m_bSelected, m_uButtonState}, event, clicks)) {
    case RowNext::Done: return;
    case RowNext::Owner: m_pOwner->DoEvent(event); return;
    case RowNext::Base: CControlUI::DoEvent(event); return;
  }
}

void CListElementUI::DoEvent(TEventUI& event) { RowDoEvent(event, false); }

void CListElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (dui::AttrName(pstrName) == L"selected") Select(ParseBool(pstrValue), false);
  else CControlUI::SetAttribute(pstrName, pstrValue);
}

LPCTSTR CListLabelElementUI::GetClass() const { return L"ListLabelElementUI"; }

void* CListLabelElementUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_LISTLABELELEMENT)) return static_cast<CListLabelElementUI*>(this);
  return CListElementUI::GetInterface(pstrName);
}

void CListLabelElementUI::DoEvent(TEventUI& event) { RowDoEvent(event, true); }

SIZE CListLabelElementUI::EstimateSize(SIZE /*szAvailable*/) {
  SIZE sz{GetFixedWidth(), GetFixedHeight()};
  if (sz.cy == 0) sz.cy = DefaultFontHeight(m_pManager) + 8;
  return sz;
}

LPCTSTR CListTextElementUI::GetClass() const { return L"ListTextElementUI"; }

void* CListTextElementUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_LISTTEXTELEMENT)) return static_cast<CListTextElementUI*>(this);
  return CListLabelElementUI::GetInterface(pstrName);
}

UINT CListTextElementUI::GetControlFlags() const { return UIFLAG_WANTRETURN; }

CDuiString CListTextElementUI::GetText(int iIndex) const {
  if (m_pOwnerList && m_pOwnerList->GetTextCallback()) {
    LPCTSTR t = m_pOwnerList->GetTextCallback()->GetItemText(const_cast<CListTextElementUI*>(this), m_iIndex, iIndex);
    return CDuiString(t);
  }
  if (iIndex < 0 || iIndex >= static_cast<int>(m_aTexts.size())) return CDuiString();
  CDuiString text = m_aTexts[static_cast<std::size_t>(iIndex)];
  Translate(text);
  return text;
}

void CListTextElementUI::SetText(int iIndex, LPCTSTR pstrText) {
  if (iIndex < 0 || iIndex >= UILIST_MAX_COLUMNS) return;
  if (static_cast<int>(m_aTexts.size()) <= iIndex) m_aTexts.resize(static_cast<std::size_t>(iIndex) + 1);
  m_aTexts[static_cast<std::size_t>(iIndex)] = pstrText;
  Invalidate();
}

void CListTextElementUI::SetOwner(CControlUI* pOwner) {
  CListElementUI::SetOwner(pOwner);
  m_pOwnerList = pOwner ? static_cast<IListUI*>(pOwner->GetInterface(DUI_CTR_ILIST)) : nullptr;
}

SIZE CListTextElementUI::EstimateSize(SIZE szAvailable) { return CListLabelElementUI::EstimateSize(szAvailable); }

// ---------------------------------------------------------------------------

LPCTSTR CListContainerElementUI::GetClass() const { return L"ListContainerElementUI"; }

UINT CListContainerElementUI::GetControlFlags() const { return UIFLAG_WANTRETURN; }

void* CListContainerElementUI::GetInterface(LPCTSTR pstrName) {
  if (!pstrName) return nullptr;
  if (dui::NameEquals(pstrName, DUI_CTR_LISTITEM) || dui::NameEquals(pstrName, DUI_CTR_ILISTITEM))
    return static_cast<IListItemUI*>(this);
  if (dui::NameEquals(pstrName, DUI_CTR_LISTCONTAINERELEMENT)) return static_cast<CListContainerElementUI*>(this);
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

void CListContainerElementUI::SetOwner(CControlUI* pOwner) { m_pOwner = OwnerOf(pOwner); }

void CListContainerElementUI::SetVisible(bool bVisible) {
  CContainerUI::SetVisible(bVisible);
  RowHidden(RowParts{this, m_pOwner, m_iIndex, m_bSelected, m_uButtonState});
}

void CListContainerElementUI::SetEnabled(bool bEnable) {
  CContainerUI::SetEnabled(bEnable);
  if (!IsEnabled()) m_uButtonState = 0;
}

bool CListContainerElementUI::Select(bool bSelect, bool bTriggerEvent) {
  return RowSelect(RowParts{this, m_pOwner, m_iIndex, m_bSelected, m_uButtonState}, bSelect, bTriggerEvent);
}

bool CListContainerElementUI::SelectMulti(bool bSelect) {
  return RowSelectMulti(RowParts{this, m_pOwner, m_iIndex, m_bSelected, m_uButtonState}, bSelect);
}

void CListContainerElementUI::Invalidate() { CControlUI::Invalidate(); }

bool CListContainerElementUI::Activate() {
  if (!CContainerUI::Activate()) return false;
  RowActivated(this);
  return true;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
  switch (RowEvent(RowParts{this, m_pOwner, m_iIndex, m_bSelected, m_uButtonState}, event, true)) {
    case RowNext::Done: return;
    case RowNext::Owner: m_pOwner->DoEvent(event); return;
    case RowNext::Base: CContainerUI::DoEvent(event); return;
  }
}

void CListContainerElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (dui::AttrName(pstrName) == L"selected") Select(ParseBool(pstrValue), false);
  else CHorizontalLayoutUI::SetAttribute(pstrName, pstrValue);
}

// ---------------------------------------------------------------------------
// CComboUI

CComboUI::CComboUI() {
  m_pAsListOwner = this;
  m_rcTextPadding = RECT{6, 0, 24, 0};
  m_szDropBox = SIZE{0, 150};
}

LPCTSTR CComboUI::GetClass() const { return L"ComboUI"; }

void* CComboUI::GetInterface(LPCTSTR pstrName) {
  if (!pstrName) return nullptr;
  if (dui::NameEquals(pstrName, DUI_CTR_COMBO)) return static_cast<CComboUI*>(this);
  if (dui::NameEquals(pstrName, DUI_CTR_ILISTOWNER)) return static_cast<IListOwnerUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

UINT CComboUI::GetControlFlags() const { return UIFLAG_TABSTOP | (IsEnabled() ? UIFLAG_SETCURSOR : 0); }

void CComboUI::DoInit() {}

CDuiString CComboUI::GetText() const {
  if (m_iCurSel < 0) return CDuiString();
  CControlUI* c = GetItemAt(m_iCurSel);
  return c ? c->GetText() : CDuiString();
}

void CComboUI::SetEnabled(bool bEnable) {
  CContainerUI::SetEnabled(bEnable);
  if (!IsEnabled()) m_uButtonState = 0;
}

void CComboUI::Renumber(int from) {
  for (int i = std::max(0, from); i < GetCount(); ++i) {
    if (IListItemUI* li = AsListItem(GetItemAt(i))) li->SetIndex(i);
  }
}

bool CComboUI::SelectItemImpl(int iIndex, bool bTakeFocus, bool bTriggerEvent, bool bForce) {
  if (iIndex == m_iCurSel && !bForce) return true;
  int iOldSel = m_iCurSel;
  if (m_iCurSel >= 0) {
    if (IListItemUI* li = AsListItem(GetItemAt(m_iCurSel))) li->Select(false, false);
    m_iCurSel = -1;
  }
  if (iIndex < 0 || GetCount() == 0) {
    Invalidate();
    return false;
  }
  if (iIndex >= GetCount()) iIndex = GetCount() - 1;
  CControlUI* pControl = GetItemAt(iIndex);
  IListItemUI* li = AsListItem(pControl);
  // A row hidden on its own is skipped; a combo inside a hidden group or tab
  // page still takes its selection, so a page can fill it before showing it.
  if (!li || !pControl->GetVisibleOwn() || !pControl->IsEnabled()) {
    Invalidate();
    return false;
  }
  m_iCurSel = iIndex;
  li->Select(true, bTriggerEvent);
  // The rows are not on screen; focus goes to the box.
  if (bTakeFocus) SetFocus();
  if (bTriggerEvent && m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(m_iCurSel), iOldSel);
  Invalidate();
  return true;
}

bool CComboUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
  return SelectItemImpl(iIndex, bTakeFocus, bTriggerEvent, false);
}

bool CComboUI::SelectItem1(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
  return SelectItemImpl(iIndex, bTakeFocus, bTriggerEvent, true);
}

bool CComboUI::SelectMultiItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
  return SelectItem(iIndex, bTakeFocus, bTriggerEvent);
}

bool CComboUI::UnSelectItem(int iIndex, bool /*bOthers*/) {
  if (iIndex != m_iCurSel) return false;
  if (IListItemUI* li = AsListItem(GetItemAt(iIndex))) li->Select(false, false);
  m_iCurSel = -1;
  Invalidate();
  return true;
}

bool CComboUI::SetItemIndex(CControlUI* pControl, int iIndex) {
  int old = GetItemIndex(pControl);
  if (old < 0 || !CContainerUI::SetItemIndex(pControl, iIndex)) return false;
  Renumber(std::min(old, iIndex));
  if (m_iCurSel == old) m_iCurSel = iIndex;
  else if (old < m_iCurSel && iIndex >= m_iCurSel) --m_iCurSel;
  else if (old > m_iCurSel && iIndex <= m_iCurSel && m_iCurSel >= 0) ++m_iCurSel;
  return true;
}

bool CComboUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CComboUI::AddAt(CControlUI* pControl, int iIndex) {
  if (!CContainerUI::AddAt(pControl, iIndex)) return false;
  IListItemUI* li = AsListItem(pControl);
  if (li) li->SetOwner(this);
  if (li && iIndex == GetCount() - 1) li->SetIndex(iIndex);  // appended: the others keep their numbers
  else Renumber(iIndex);
  if (m_iCurSel >= iIndex) ++m_iCurSel;
  return true;
}

bool CComboUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  int index = GetItemIndex(pControl);
  if (index < 0) return false;
  return RemoveAt(index, bDoNotDestroy);
}

bool CComboUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
  Renumber(iIndex);
  if (m_iCurSel == iIndex) m_iCurSel = -1;
  else if (m_iCurSel > iIndex) --m_iCurSel;
  Invalidate();
  return true;
}

void CComboUI::RemoveAll() {
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
  Invalidate();
}

bool CComboUI::Activate() {
  if (!CControlUI::Activate()) return false;
  if (m_bDropped) return true;
  ShowDropDown();
  return true;
}

RECT CComboUI::GetTextPadding() const { return ScaleRect(m_rcTextPadding); }

SIZE CComboUI::EstimateSize(SIZE /*szAvailable*/) {
  SIZE sz{GetFixedWidth(), GetFixedHeight()};
  if (sz.cy == 0) sz.cy = DefaultFontHeight(m_pManager) + 12;
  return sz;
}

void CComboUI::SetPos(RECT rc, bool bNeedInvalidate) { CControlUI::SetPos(rc, bNeedInvalidate); }

void CComboUI::Move(SIZE szOffset, bool bNeedInvalidate) { CControlUI::Move(szOffset, bNeedInvalidate); }

CControlUI* CComboUI::FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) {
  if ((uFlags & UIFIND_HITTEST) != 0) return CControlUI::FindControl(Proc, pData, uFlags);
  return CContainerUI::FindControl(Proc, pData, uFlags);
}

void CComboUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (m_pParent) m_pParent->DoEvent(event);
    else CContainerUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      m_uButtonState |= UISTATE_FOCUSED;
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      m_uButtonState &= ~UISTATE_FOCUSED;
      Invalidate();
      return;
    case UIEVENT_BUTTONDOWN:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Activate();
      }
      return;
    case UIEVENT_BUTTONUP:
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      return;
    case UIEVENT_KEYDOWN: {
      if (!IsEnabled()) return;
      UINT vk = event.chKey;
      if (vk == duikeys::kUp) SelectItem(FindSelectable(m_iCurSel - 1, false));
      else if (vk == duikeys::kDown) SelectItem(FindSelectable(m_iCurSel + 1, true));
      else if (vk == duikeys::kF4 || vk == duikeys::kReturn) Activate();
      return;
    }
    case UIEVENT_SCROLLWHEEL:
      if (IsEnabled()) {
        bool down = event.wParam != 0;
        int target = down ? FindSelectable(m_iCurSel + 1, true) : FindSelectable(m_iCurSel - 1, false);
        if (target >= 0) SelectItem(target);
      }
      return;
    case UIEVENT_CONTEXTMENU:
      return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
      TrackHotState(m_uButtonState, event);
      return;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

void CComboUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const dui::AttrName name(pstrName);
  const wchar_t* v = pstrValue ? pstrValue : L"";
  if (name == L"textpadding") SetTextPadding(ParseRect(v));
  else if (name == L"showtext") SetShowText(ParseBool(v));
  else if (name == L"normalimage") SetNormalImage(v);
  else if (name == L"hotimage") SetHotImage(v);
  else if (name == L"pushedimage") SetPushedImage(v);
  else if (name == L"focusedimage") SetFocusedImage(v);
  else if (name == L"disabledimage") SetDisabledImage(v);
  else if (name == L"dropbox") SetDropBoxAttributeList(v);
  else if (name == L"dropboxsize") SetDropBoxSize(dui::ParseSize(v));
  else if (name == L"textcolor") m_dwTextColor = ParseColor(v);
  else if (name == L"font") m_iFont = ParseInt(v, -1);
  else if (!SetListInfoAttribute(m_ListInfo, name, v)) CContainerUI::SetAttribute(pstrName, pstrValue);
}
