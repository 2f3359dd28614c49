#include "panels/CloudShareListItem.h"

#include "panels/ControlHelpers.h"
#include "platform/dui/render/RenderEngine.h"

CControlUI* CreateCloudShareListItem() { return new CCloudShareListItemUI; }

CCloudShareListItemUI::CCloudShareListItemUI() = default;
CCloudShareListItemUI::~CCloudShareListItemUI() = default;

LPCTSTR CCloudShareListItemUI::GetClass() const { return L"CloudShareListItemUI"; }

void* CCloudShareListItemUI::GetInterface(LPCTSTR pstrName) { return CListContainerElementUI::GetInterface(pstrName); }

bool CCloudShareListItemUI::Activate() {
  if (!CControlUI::Activate()) return false;
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
  return true;
}

void CCloudShareListItemUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
      if (qova::controls::TrackRowHot(*this, m_uButtonState, event)) Invalidate();
      return;
    case UIEVENT_CONTEXTMENU:
      if (IsContextMenuUsed() && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
      return;
    default:
      break;
  }
  CListContainerElementUI::DoEvent(event);
}

DWORD CCloudShareListItemUI::GetHoverFrameColor() const {
  const TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
  if (!info) return 0;
  return info->dwLineColor ? info->dwLineColor : info->dwSelectedBkColor;
}

void CCloudShareListItemUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
  CListContainerElementUI::DrawItemBk(hDC, rcItem);
  const TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
  if (!hDC || !info || IsSelected() || !IsHot() || info->sHotImage.IsEmpty()) return;
  CRenderEngine::DrawRect(hDC, m_rcItem, 1, GetHoverFrameColor());
}
