#include "panels/DeviceKeyButton.h"

#include <cwchar>

#include "core/LightTables.h"
#include "panels/ControlHelpers.h"
#include "platform/dui/UIManager.h"
#include "platform/dui/render/RenderEngine.h"

using qova::controls::NameIs;

CDeviceKeyButtonUI::CDeviceKeyButtonUI() = default;
CDeviceKeyButtonUI::~CDeviceKeyButtonUI() = default;

LPCTSTR CDeviceKeyButtonUI::GetClass() const { return L"DeviceKeyButton"; }

void* CDeviceKeyButtonUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && std::wcscmp(pstrName, kLightOverlayTargetInterface) == 0) return static_cast<ILightOverlayTarget*>(this);
  return CButtonUI::GetInterface(pstrName);
}

void CDeviceKeyButtonUI::DoInit() {}

void CDeviceKeyButtonUI::DoEvent(TEventUI& event) {
  // A double click is ours alone: the base would take it for a second press.
  if (event.Type == UIEVENT_DBLCLICK) {
    if (PtInRect(m_rcItem, event.ptMouse) && IsEnabled()) {
      qova::controls::PressButton(m_uButtonState);
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK);
      Invalidate();
    }
    return;
  }
  // The release after a double click ends the capture and clicks as usual.
  CButtonUI::DoEvent(event);
}

void CDeviceKeyButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const wchar_t* v = pstrValue ? pstrValue : L"";
  if (NameIs(pstrName, L"lightimage")) {
    m_sLightImage = v;
    Invalidate();
  } else if (NameIs(pstrName, L"keysetimage")) {
    m_sKeySetImage = v;
    Invalidate();
  } else {
    CButtonUI::SetAttribute(pstrName, pstrValue);
  }
}

DWORD CDeviceKeyButtonUI::GetOverlayArgb() const {
  const qova::light::Rgb c = qova::light::UnpackOverlayColor(m_dwOverlayColor);
  return MakeArgb(0xFF, c.r, c.g, c.b);
}

void CDeviceKeyButtonUI::PaintStatusImage(HDC hDC) {
  CButtonUI::PaintStatusImage(hDC);
  if (m_bOverlayOn && !m_sLightImage.IsEmpty())
    CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, m_sLightImage, nullptr, nullptr, GetOverlayArgb(),
                                   m_nOverlayValue, true);
  if (m_nKeySetImageHidden == 0 && !m_sKeySetImage.IsEmpty())
    CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, m_sKeySetImage, nullptr, nullptr, 0, 0, false);
}

void CDeviceKeyButtonUI::SetLightOverlay(DWORD colour, int value, bool on) {
  m_dwOverlayColor = colour;
  m_nOverlayValue = value;
  m_bOverlayOn = on ? 1 : 0;
}

void CDeviceKeyButtonUI::SetKeySetImageHidden(int hidden) {
  if (hidden == m_nKeySetImageHidden) return;
  m_nKeySetImageHidden = hidden;
  Invalidate();
}

void CDeviceKeyButtonUI::SetBandSelected(int selected) {
  if (selected != m_nBandSelected) m_nBandSelected = selected;
}
