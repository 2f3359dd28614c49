#include "panels/SelectPanel.h"

#include <algorithm>
#include <cwchar>

#include "panels/DeviceKeyButton.h"
#include "platform/dui/UIManager.h"

CSelectPanelUI::CSelectPanelUI() = default;
CSelectPanelUI::~CSelectPanelUI() = default;

LPCTSTR CSelectPanelUI::GetClass() const { return L"SelectPanel"; }

void CSelectPanelUI::DoEvent(TEventUI& event) {
  CVerticalLayoutUI::DoEvent(event);
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      if (IsEnabled()) {
        m_nPressed = 1;
        m_ptStart = event.ptMouse;
      }
      break;
    case UIEVENT_MOUSEMOVE:
      if (m_nPressed) m_bBanding = 1;
      if (m_bBanding) {
        m_ptCurrent = event.ptMouse;
        m_rcBand = RECT{std::min(m_ptStart.x, m_ptCurrent.x), std::min(m_ptStart.y, m_ptCurrent.y),
                        std::max(m_ptStart.x, m_ptCurrent.x), std::max(m_ptStart.y, m_ptCurrent.y)};
        NeedUpdate();
      }
      break;
    case UIEVENT_BUTTONUP:
      m_nPressed = 0;
      if (m_bBanding) EndBand();
      break;
    default:
      break;
  }
}

void CSelectPanelUI::EndBand() {
  m_bBanding = 0;
  m_ptStart = m_ptCurrent;
  for (CControlUI* child : m_items) {
    // Exactly the key buttons: other children of the picture stay as they are.
    if (!child || std::wcscmp(child->GetClass(), L"DeviceKeyButton") != 0) continue;
    auto* key = dynamic_cast<CDeviceKeyButtonUI*>(child);
    if (!key) continue;
    RECT hit;
    key->SetBandSelected(IntersectRect(&hit, key->GetPos(), m_rcBand) ? 1 : 0);
  }
  NeedUpdate();
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTEND);
}
