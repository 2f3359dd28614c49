#include "panels/ComboEditContainerElement.h"

#include <cwchar>

#include "panels/ControlHelpers.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIKeys.h"

using qova::controls::IsMouseEvent;
using qova::controls::NameIsExactly;

CControlUI* CreateComboEditContainerElement() { return new CComboEditContainerElementUI; }

CComboEditContainerElementUI::CComboEditContainerElementUI() = default;

CComboEditContainerElementUI::~CComboEditContainerElementUI() { RemoveAll(); }

LPCTSTR CComboEditContainerElementUI::GetClass() const { return L"ComboEditContainerElement"; }

void* CComboEditContainerElementUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && std::wcscmp(pstrName, L"ComboEditContainerElement") == 0) return this;
  return CListContainerElementUI::GetInterface(pstrName);
}

UINT CComboEditContainerElementUI::GetControlFlags() const { return CListContainerElementUI::GetControlFlags(); }

void CComboEditContainerElementUI::DoInit() {
  CDialogBuilder builder;
  CControlUI* content = builder.Create(COMBO_EDIT_ELEMENT_XML, nullptr, nullptr, m_pManager, nullptr);
  RemoveAll();
  m_pText1 = m_pText2 = m_pDelayEdit = nullptr;
  if (!content) {
    DebugOutputF("ComboEditElementItem.xml: %s\n", builder.GetLastErrorMessage().ToUtf8().c_str());
    return;
  }
  Add(content);
  // Inside this row: several rows share the layout and its names.
  m_pText1 = FindSubControl(L"text1");
  m_pText2 = FindSubControl(L"text2");
  m_pDelayEdit = FindSubControl(L"delay_edit");
}

void CComboEditContainerElementUI::SetHot(const TEventUI& event) {
  if (qova::controls::TrackRowHot(*this, m_uButtonState, event)) Invalidate();
}

void CComboEditContainerElementUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (m_pOwner) m_pOwner->DoEvent(event);
    else CContainerUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_DBLCLICK:
      if (IsEnabled()) {
        CListContainerElementUI::Activate();
        Invalidate();
      }
      return;
    case UIEVENT_KEYDOWN:
      if (event.chKey != duikeys::kReturn) break;
      if (IsEnabled()) {
        CListContainerElementUI::Activate();
        Invalidate();
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
      }
      return;
    case UIEVENT_BUTTONDOWN:
      if (IsEnabled()) {
        if (event.wKeyState & MK_CONTROL) SelectMulti(!IsSelected());
        else Select();
      }
      return;
    case UIEVENT_BUTTONUP:
      if (IsEnabled() && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
      return;
    case UIEVENT_MOUSEMOVE:
      return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
      SetHot(event);
      return;
    case UIEVENT_TIMER:
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
      return;
    case UIEVENT_CONTEXTMENU:
      if (IsContextMenuUsed()) {
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
        return;
      }
      break;
    default:
      break;
  }
  if (m_pOwner) m_pOwner->DoEvent(event);
  else CControlUI::DoEvent(event);
}

void CComboEditContainerElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (NameIsExactly(pstrName, L"normalimage") || NameIsExactly(pstrName, L"hotimage") ||
      NameIsExactly(pstrName, L"selectedimage"))
    return;
  CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CComboEditContainerElementUI::PaintStatusImage(HDC) {}

void CComboEditContainerElementUI::Notify(TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_SELECTCHANGED || (msg.sType == DUI_MSGTYPE_RETURN && msg.pSender && msg.pSender == m_pDelayEdit))
    m_bMarked = true;
}
