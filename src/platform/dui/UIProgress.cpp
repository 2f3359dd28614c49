#include "platform/dui/UIProgress.h"

#include <cwchar>

#include "platform/dui/UIKeys.h"
#include "platform/dui/UIManager.h"

using namespace std::literals;

using dui::ParseBool;
using dui::ParseColor;
using dui::ParseInt;
using dui::ParseSize;

CProgressUI::CProgressUI() {
  m_uTextStyle = DT_SINGLELINE_UI | DT_CENTER_UI | DT_VCENTER_UI;
}

LPCTSTR CProgressUI::GetClass() const { return L"ProgressUI"; }

void* CProgressUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_PROGRESS)) return static_cast<CProgressUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

void CProgressUI::SetHorizontal(bool bHorizontal) {
  if (m_bHorizontal == bHorizontal) return;
  m_bHorizontal = bHorizontal;
  Invalidate();
}

void CProgressUI::SetStretchForeImage(bool bStretchForeImage) {
  m_bStretchForeImage = bStretchForeImage;
  Invalidate();
}

void CProgressUI::SetMinValue(int nMin) {
  m_nMin = nMin;
  if (m_nValue < m_nMin) m_nValue = m_nMin;
  Invalidate();
}

void CProgressUI::SetMaxValue(int nMax) {
  m_nMax = nMax;
  if (m_nValue > m_nMax && m_nMax >= m_nMin) m_nValue = m_nMax;
  Invalidate();
}

void CProgressUI::SetValue(int nValue) {
  if (m_nMax >= m_nMin) nValue = std::clamp(nValue, m_nMin, m_nMax);
  if (nValue == m_nValue) return;
  m_nValue = nValue;
  Invalidate();
}

void CProgressUI::SetForeImage(LPCTSTR pStrImage) {
  m_sForeImage = pStrImage;
  Invalidate();
}

void CProgressUI::SetForeColor(DWORD dwColor) {
  m_dwForeColor = dwColor;
  Invalidate();
}

void CProgressUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const dui::AttrName name(pstrName);
  const wchar_t* v = pstrValue ? pstrValue : L"";
  // By length first: a name is compared with the few of its length.
  switch (name.view().size()) {
    case 3:
      if (name == L"hor") {
        SetHorizontal(ParseBool(v));
        return;
      }
      if (name == L"min") {
        SetMinValue(ParseInt(v));
        return;
      }
      if (name == L"max") {
        SetMaxValue(ParseInt(v));
        return;
      }
      break;
    case 5:
      if (name == L"value") {
        SetValue(ParseInt(v));
        return;
      }
      break;
    case 9:
      if (name == L"foreimage") {
        SetForeImage(v);
        return;
      }
      if (name == L"forecolor") {
        SetForeColor(ParseColor(v));
        return;
      }
      break;
    case 13:
      if (name == L"isstretchfore") {
        SetStretchForeImage(ParseBool(v));
        return;
      }
      break;
  }
  CLabelUI::SetAttribute(pstrName, pstrValue);
}

// ---------------------------------------------------------------------------

CSliderUI::CSliderUI() { m_uTextStyle = DT_SINGLELINE_UI | DT_CENTER_UI; }

LPCTSTR CSliderUI::GetClass() const { return L"SliderUI"; }

UINT CSliderUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR | UIFLAG_TABSTOP : 0; }

void* CSliderUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_SLIDER)) return static_cast<CSliderUI*>(this);
  return CProgressUI::GetInterface(pstrName);
}

void CSliderUI::SetEnabled(bool bEnable) {
  CControlUI::SetEnabled(bEnable);
  if (!IsEnabled()) m_uButtonState = 0;
}

SIZE CSliderUI::GetThumbSize() const { return ScaleSize(m_szThumb); }

RECT CSliderUI::GetThumbRect() const {
  SIZE thumb = GetThumbSize();
  int span = std::max(1, m_nMax - m_nMin);
  int v = std::clamp(m_nValue, m_nMin, std::max(m_nMin, m_nMax)) - m_nMin;
  if (m_bHorizontal) {
    int track = std::max<int>(0, (m_rcItem.right - m_rcItem.left) - thumb.cx);
    int left = m_rcItem.left + static_cast<int>(static_cast<long long>(track) * v / span);
    int top = (m_rcItem.bottom + m_rcItem.top - thumb.cy) / 2;
    return RECT{left, top, left + thumb.cx, top + thumb.cy};
  }
  int track = std::max<int>(0, (m_rcItem.bottom - m_rcItem.top) - thumb.cy);
  int top = m_rcItem.bottom - thumb.cy - static_cast<int>(static_cast<long long>(track) * v / span);
  int left = (m_rcItem.right + m_rcItem.left - thumb.cx) / 2;
  return RECT{left, top, left + thumb.cx, top + thumb.cy};
}

int CSliderUI::ValueFromPoint(POINT pt) const {
  SIZE thumb = GetThumbSize();
  int span = m_nMax - m_nMin;
  if (span <= 0) return m_nMin;
  long long value;
  if (m_bHorizontal) {
    int track = std::max<int>(1, (m_rcItem.right - m_rcItem.left) - thumb.cx);
    int x = pt.x - m_rcItem.left - thumb.cx / 2;
    value = m_nMin + (static_cast<long long>(x) * span + track / 2) / track;
  } else {
    int track = std::max<int>(1, (m_rcItem.bottom - m_rcItem.top) - thumb.cy);
    int y = m_rcItem.bottom - thumb.cy / 2 - pt.y;
    value = m_nMin + (static_cast<long long>(y) * span + track / 2) / track;
  }
  return static_cast<int>(std::clamp<long long>(value, m_nMin, m_nMax));
}

void CSliderUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    else CProgressUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_CAPTURED;
        // A press on the track moves the thumb there at once.
        if (!dui::RectContains(GetThumbRect(), event.ptMouse)) SetValue(ValueFromPoint(event.ptMouse));
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        m_uButtonState &= ~UISTATE_CAPTURED;
        SetValue(ValueFromPoint(event.ptMouse));
        Invalidate();
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
      }
      return;
    case UIEVENT_MOUSEMOVE:
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        int before = m_nValue;
        SetValue(ValueFromPoint(event.ptMouse));
        if (m_nValue != before && m_bSendMove && m_pManager)
          m_pManager->SendNotify(this, DUI_MSGTYPE_MOVEVALUECHANGED);
        Invalidate();
      }
      return;
    case UIEVENT_SCROLLWHEEL:
      if (IsEnabled()) {
        SetValue(m_nValue + (event.wParam != 0 ? -m_nStep : m_nStep));
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
      }
      return;
    case UIEVENT_KEYDOWN:
      if (IsEnabled() && IsKeyboardEnabled()) {
        UINT vk = event.chKey;
        int delta = 0;
        if (vk == duikeys::kLeft || vk == duikeys::kDown) delta = -m_nStep;
        else if (vk == duikeys::kRight || vk == duikeys::kUp) delta = m_nStep;
        if (delta != 0) {
          SetValue(m_nValue + delta);
          if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
          return;
        }
      }
      break;
    case UIEVENT_SETCURSOR:
      return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
      TrackHotState(m_uButtonState, event);
      return;
    default:
      break;
  }
  CProgressUI::DoEvent(event);
}

void CSliderUI::SetThumbImage(LPCTSTR pStrImage) { m_sThumbImage = pStrImage; Invalidate(); }
void CSliderUI::SetThumbHotImage(LPCTSTR pStrImage) { m_sThumbHotImage = pStrImage; Invalidate(); }
void CSliderUI::SetThumbPushedImage(LPCTSTR pStrImage) { m_sThumbPushedImage = pStrImage; Invalidate(); }

void CSliderUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const dui::AttrName name(pstrName);
  const wchar_t* v = pstrValue ? pstrValue : L"";
  // By length first: a name is compared with the few of its length.
  switch (name.view().size()) {
    case 4:
      if (name == L"step") {
        SetChangeStep(ParseInt(v, 1));
        return;
      }
      break;
    case 8:
      if (name == L"sendmove") {
        SetCanSendMove(ParseBool(v));
        return;
      }
      break;
    case 9:
      if (name == L"thumbsize") {
        SetThumbSize(ParseSize(v));
        return;
      }
      break;
    case 10:
      if (name == L"thumbimage") {
        SetThumbImage(v);
        return;
      }
      if (name == L"thumbcolor") {
        m_dwThumbColor = ParseColor(v);
        return;
      }
      break;
    case 13:
      if (name == L"thumbhotimage") {
        SetThumbHotImage(v);
        return;
      }
      break;
    case 16:
      if (name == L"thumbpushedimage") {
        SetThumbPushedImage(v);
        return;
      }
      break;
  }
  CProgressUI::SetAttribute(pstrName, pstrValue);
}
