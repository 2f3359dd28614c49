#include "platform/dui/UIButton.h"

#include <cwchar>

#include "platform/dui/UIContainer.h"
#include "platform/dui/UIKeys.h"
#include "platform/dui/UIManager.h"

using namespace std::literals;

using dui::ParseBool;
using dui::ParseColor;
using dui::ParseInt;

CButtonUI::CButtonUI() { m_uTextStyle = DT_SINGLELINE_UI | DT_VCENTER_UI | DT_CENTER_UI; }

LPCTSTR CButtonUI::GetClass() const { return L"ButtonUI"; }

void* CButtonUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_BUTTON)) return static_cast<CButtonUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

UINT CButtonUI::GetControlFlags() const { return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0); }

bool CButtonUI::Activate() {
  if (!CLabelUI::Activate()) return false;
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
  return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
  CControlUI::SetEnabled(bEnable);
  if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    else CLabelUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      CLabelUI::DoEvent(event);
      return;
    case UIEVENT_KEYDOWN:
      if (IsKeyboardEnabled() && (event.chKey == duikeys::kSpace || event.chKey == duikeys::kReturn)) {
        Activate();
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (dui::RectContains(m_rcItem, event.ptMouse) && IsEnabled()) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        if (dui::RectContains(m_rcItem, event.ptMouse)) m_uButtonState |= UISTATE_PUSHED;
        else m_uButtonState &= ~UISTATE_PUSHED;
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        if (dui::RectContains(m_rcItem, event.ptMouse)) Activate();
      }
      return;
    case UIEVENT_CONTEXTMENU:
      if (IsContextMenuUsed() && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
      return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
      TrackHotState(m_uButtonState, event);
      return;
    case UIEVENT_SETCURSOR:
      return;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

void CButtonUI::SetNormalImage(LPCTSTR pStrImage) { m_sNormalImage = pStrImage; Invalidate(); }
void CButtonUI::SetHotImage(LPCTSTR pStrImage) { m_sHotImage = pStrImage; Invalidate(); }
void CButtonUI::SetPushedImage(LPCTSTR pStrImage) { m_sPushedImage = pStrImage; Invalidate(); }
void CButtonUI::SetFocusedImage(LPCTSTR pStrImage) { m_sFocusedImage = pStrImage; Invalidate(); }
void CButtonUI::SetDisabledImage(LPCTSTR pStrImage) { m_sDisabledImage = pStrImage; Invalidate(); }
void CButtonUI::SetForeImage(LPCTSTR pStrImage) { m_sForeImage = pStrImage; Invalidate(); }
void CButtonUI::SetHotForeImage(LPCTSTR pStrImage) { m_sHotForeImage = pStrImage; Invalidate(); }
void CButtonUI::SetHotBkColor(DWORD dwColor) { m_dwHotBkColor = dwColor; Invalidate(); }
void CButtonUI::SetPushedBkColor(DWORD dwColor) { m_dwPushedBkColor = dwColor; Invalidate(); }
void CButtonUI::SetHotTextColor(DWORD dwColor) { m_dwHotTextColor = dwColor; Invalidate(); }
void CButtonUI::SetPushedTextColor(DWORD dwColor) { m_dwPushedTextColor = dwColor; Invalidate(); }
void CButtonUI::SetFocusedTextColor(DWORD dwColor) { m_dwFocusedTextColor = dwColor; Invalidate(); }
void CButtonUI::SetHotBorderColor(DWORD dwColor) { m_dwHotBorderColor = dwColor; Invalidate(); }

SIZE CButtonUI::EstimateSize(SIZE szAvailable) {
  SIZE sz = CLabelUI::EstimateSize(szAvailable);
  return sz;
}

void CButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const dui::AttrName name(pstrName);
  const wchar_t* v = pstrValue ? pstrValue : L"";
  // By length first: a name is compared with the few of its length.
  switch (name.view().size()) {
    case 8:
      if (name == L"hotimage") {
        SetHotImage(v);
        return;
      }
      break;
    case 9:
      if (name == L"foreimage") {
        SetForeImage(v);
        return;
      }
      break;
    case 10:
      if (name == L"hotbkcolor") {
        SetHotBkColor(ParseColor(v));
        return;
      }
      break;
    case 11:
      if (name == L"normalimage") {
        SetNormalImage(v);
        return;
      }
      if (name == L"pushedimage") {
        SetPushedImage(v);
        return;
      }
      break;
    case 12:
      if (name == L"focusedimage") {
        SetFocusedImage(v);
        return;
      }
      if (name == L"hotforeimage") {
        SetHotForeImage(v);
        return;
      }
      if (name == L"hottextcolor") {
        SetHotTextColor(ParseColor(v));
        return;
      }
      break;
    case 13:
      if (name == L"disabledimage") {
        SetDisabledImage(v);
        return;
      }
      if (name == L"pushedbkcolor") {
        SetPushedBkColor(ParseColor(v));
        return;
      }
      break;
    case 14:
      if (name == L"hotbordercolor") {
        SetHotBorderColor(ParseColor(v));
        return;
      }
      break;
    case 15:
      if (name == L"pushedforeimage") {
        m_sPushedForeImage = v;
        return;
      }
      if (name == L"pushedtextcolor") {
        SetPushedTextColor(ParseColor(v));
        return;
      }
      break;
    case 16:
      if (name == L"focusedtextcolor") {
        SetFocusedTextColor(ParseColor(v));
        return;
      }
      break;
  }
  CLabelUI::SetAttribute(pstrName, pstrValue);
}

// ---------------------------------------------------------------------------

COptionUI::~COptionUI() {
  if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

LPCTSTR COptionUI::GetClass() const { return L"OptionUI"; }

void* COptionUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_OPTION)) return static_cast<COptionUI*>(this);
  return CButtonUI::GetInterface(pstrName);
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  CButtonUI::SetManager(pManager, pParent, bInit);
  if (bInit && !m_sGroupName.IsEmpty() && m_pManager) m_pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::SetGroup(LPCTSTR pStrGroupName) {
  CDuiString group(pStrGroupName);
  if (group == m_sGroupName) return;
  if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
  m_sGroupName = group;
  if (!m_sGroupName.IsEmpty() && m_pManager && m_bRegistered) {
    m_pManager->AddOptionGroup(m_sGroupName, this);
    // A selected option joining a group takes the selection quietly.
    if (m_bSelected) {
      if (auto* members = m_pManager->GetOptionGroup(m_sGroupName)) {
        for (CControlUI* c : std::vector<CControlUI*>(*members)) {
          auto* opt = static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION));
          if (opt && opt != this) opt->Selected(false, false);
        }
      }
    }
  }
  Invalidate();
}

void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
  if (m_bSelected == bSelected) return;
  m_bSelected = bSelected;
  if (m_bSelected) m_uButtonState |= UISTATE_SELECTED;
  else m_uButtonState &= ~UISTATE_SELECTED;

  // Group and tab effects only for a control in a live tree: a layout being
  // built must not change another window's options.
  if (m_pManager && m_bRegistered) {
    if (!m_sGroupName.IsEmpty() && m_bSelected) {
      // Copy: a handler may change the group while we walk it.
      if (auto* members = m_pManager->GetOptionGroup(m_sGroupName)) {
        std::vector<CControlUI*> others(*members);
        for (CControlUI* c : others) {
          auto* opt = static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION));
          if (opt && opt != this) opt->Selected(false, bTriggerEvent);
        }
      }
    }
    if (m_bSelected) SelectBoundTab();
    if (bTriggerEvent) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, m_bSelected ? 1 : 0, 0);
  }
  Invalidate();
}

// The bound tab layout is looked for from the nearest parent outwards, so a
// page built twice into one window binds to its own tabs.
void COptionUI::SelectBoundTab() {
  if (m_sBindTabLayoutName.IsEmpty() || m_iBindTabIndex < 0 || !m_pManager) return;
  for (CControlUI* scope = m_pParent; scope; scope = scope->GetParent()) {
    CControlUI* found = m_pManager->FindSubControlByName(scope, m_sBindTabLayoutName);
    if (!found) continue;
    if (auto* tab = static_cast<CTabLayoutUI*>(found->GetInterface(DUI_CTR_TABLAYOUT))) {
      tab->SelectItem(m_iBindTabIndex);
      return;
    }
  }
  if (CControlUI* found = m_pManager->FindControl(m_sBindTabLayoutName)) {
    if (auto* tab = static_cast<CTabLayoutUI*>(found->GetInterface(DUI_CTR_TABLAYOUT))) tab->SelectItem(m_iBindTabIndex);
  }
}

bool COptionUI::Activate() {
  if (!CButtonUI::Activate()) return false;
  if (!m_sGroupName.IsEmpty()) Selected(true);
  else Selected(!m_bSelected);
  return true;
}

void COptionUI::SetEnabled(bool bEnable) {
  CControlUI::SetEnabled(bEnable);
  if (!IsEnabled()) m_uButtonState = m_bSelected ? UISTATE_SELECTED : 0;
}

void COptionUI::SetSelectedImage(LPCTSTR pStrImage) { m_sSelectedImage = pStrImage; Invalidate(); }
void COptionUI::SetSelectedHotImage(LPCTSTR pStrImage) { m_sSelectedHotImage = pStrImage; Invalidate(); }
void COptionUI::SetSelectedForedImage(LPCTSTR pStrImage) { m_sSelectedForeImage = pStrImage; Invalidate(); }
void COptionUI::SetSelectedTextColor(DWORD dwTextColor) { m_dwSelectedTextColor = dwTextColor; Invalidate(); }
void COptionUI::SetSelectedBkColor(DWORD dwBkColor) { m_dwSelectedBkColor = dwBkColor; Invalidate(); }

SIZE COptionUI::EstimateSize(SIZE szAvailable) { return CButtonUI::EstimateSize(szAvailable); }

void COptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const dui::AttrName name(pstrName);
  const wchar_t* v = pstrValue ? pstrValue : L"";
  // By length first: a name is compared with the few of its length.
  switch (name.view().size()) {
    case 5:
      if (name == L"group") {
        SetGroup(v);
        return;
      }
      break;
    case 8:
      if (name == L"selected") {
        Selected(ParseBool(v), false);
        return;
      }
      break;
    case 12:
      if (name == L"bindtabindex") {
        SetBindTabLayoutIndex(ParseInt(v, -1));
        return;
      }
      break;
    case 13:
      if (name == L"selectedimage") {
        SetSelectedImage(v);
        return;
      }
      break;
    case 15:
      if (name == L"selectedbkcolor") {
        SetSelectedBkColor(ParseColor(v));
        return;
      }
      break;
    case 16:
      if (name == L"selectedhotimage") {
        SetSelectedHotImage(v);
        return;
      }
      break;
    case 17:
      if (name == L"selectedforeimage") {
        SetSelectedForedImage(v);
        return;
      }
      if (name == L"selectedtextcolor") {
        SetSelectedTextColor(ParseColor(v));
        return;
      }
      if (name == L"bindtablayoutname") {
        SetBindTabLayoutName(v);
        return;
      }
      break;
  }
  CButtonUI::SetAttribute(pstrName, pstrValue);
}

// ---------------------------------------------------------------------------

LPCTSTR CCheckBoxUI::GetClass() const { return L"CheckBoxUI"; }

void* CCheckBoxUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_CHECKBOX)) return static_cast<CCheckBoxUI*>(this);
  return COptionUI::GetInterface(pstrName);
}

void CCheckBoxUI::SetCheck(bool bCheck, bool bTriggerEvent) { Selected(bCheck, bTriggerEvent); }

bool CCheckBoxUI::GetCheck() const { return IsSelected(); }

void CCheckBoxUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName && std::wcscmp(pstrName, L"checked") == 0) SetCheck(ParseBool(pstrValue), false);
  else COptionUI::SetAttribute(pstrName, pstrValue);
}
