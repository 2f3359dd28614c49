#include "platform/dui/UIScrollBar.h"

#include <cwchar>

#include "platform/dui/UIContainer.h"
#include "platform/dui/UIManager.h"

using namespace std::literals;

namespace {
constexpr int kDefaultBarSize = 8;
constexpr int kMinThumb = 16;
}  // namespace

CScrollBarUI::CScrollBarUI() {
  m_cxyFixed.cx = kDefaultBarSize;
  m_cXY.cy = 0;
}

LPCTSTR CScrollBarUI::GetClass() const { return L"ScrollBarUI"; }

void* CScrollBarUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_SCROLLBAR)) return static_cast<CScrollBarUI*>(this);
  return CControlUI::GetInterface(pstrName);
}

void CScrollBarUI::SetVisible(bool bVisible) {
  if (m_bVisible == bVisible) return;
  m_bVisible = bVisible;
  if (m_bFocused) m_bFocused = false;
}

void CScrollBarUI::SetEnabled(bool bEnable) {
  CControlUI::SetEnabled(bEnable);
  if (!IsEnabled()) {
    m_uButton1State = m_uButton2State = m_uThumbState = 0;
  }
}

void CScrollBarUI::SetHorizontal(bool bHorizontal) {
  if (m_bHorizontal == bHorizontal) return;
  m_bHorizontal = bHorizontal;
  if (m_bHorizontal) {
    if (m_cxyFixed.cy == 0) {
      m_cxyFixed.cx = 0;
      m_cxyFixed.cy = kDefaultBarSize;
    }
  } else if (m_cxyFixed.cx == 0) {
    m_cxyFixed.cx = kDefaultBarSize;
    m_cxyFixed.cy = 0;
  }
  if (m_pOwner) m_pOwner->NeedUpdate();
  else NeedParentUpdate();
}

void CScrollBarUI::SetScrollRange(int nRange) {
  if (nRange < 0) nRange = 0;
  if (m_nRange == nRange) return;
  m_nRange = nRange;
  if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
  SetPos(m_rcItem, false);
}

void CScrollBarUI::SetScrollPos(int nPos) {
  nPos = std::clamp(nPos, 0, m_nRange);
  if (m_nScrollPos == nPos) return;
  m_nScrollPos = nPos;
  SetPos(m_rcItem, false);
}

int CScrollBarUI::GetLineSize() const { return ScaleValue(m_nLineSize); }

void CScrollBarUI::SetShowButton1(bool bShow) {
  m_bShowButton1 = bShow;
  SetPos(m_rcItem, false);
}

void CScrollBarUI::SetShowButton2(bool bShow) {
  m_bShowButton2 = bShow;
  SetPos(m_rcItem, false);
}

void CScrollBarUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  rc = m_rcItem;
  // Buttons are squares at both ends; the thumb runs between them with a
  // length in proportion to the view.
  if (m_bHorizontal) {
    int cy = rc.bottom - rc.top;
    m_rcButton1 = m_bShowButton1 ? RECT{rc.left, rc.top, rc.left + cy, rc.bottom} : RECT{rc.left, rc.top, rc.left, rc.bottom};
    m_rcButton2 = m_bShowButton2 ? RECT{rc.right - cy, rc.top, rc.right, rc.bottom} : RECT{rc.right, rc.top, rc.right, rc.bottom};
    int track = std::max<int>(0, m_rcButton2.left - m_rcButton1.right);
    int thumb = m_nRange > 0 ? std::max(std::min(track, kMinThumb), track * track / (track + m_nRange)) : track;
    int offset = m_nRange > 0 ? (track - thumb) * m_nScrollPos / m_nRange : 0;
    m_rcThumb = RECT{m_rcButton1.right + offset, rc.top, m_rcButton1.right + offset + thumb, rc.bottom};
  } else {
    int cx = rc.right - rc.left;
    m_rcButton1 = m_bShowButton1 ? RECT{rc.left, rc.top, rc.right, rc.top + cx} : RECT{rc.left, rc.top, rc.right, rc.top};
    m_rcButton2 = m_bShowButton2 ? RECT{rc.left, rc.bottom - cx, rc.right, rc.bottom} : RECT{rc.left, rc.bottom, rc.right, rc.bottom};
    int track = std::max<int>(0, m_rcButton2.top - m_rcButton1.bottom);
    int thumb = m_nRange > 0 ? std::max(std::min(track, kMinThumb), track * track / (track + m_nRange)) : track;
    int offset = m_nRange > 0 ? (track - thumb) * m_nScrollPos / m_nRange : 0;
    m_rcThumb = RECT{rc.left, m_rcButton1.bottom + offset, rc.right, m_rcButton1.bottom + offset + thumb};
  }
  Invalidate();
}

void CScrollBarUI::ScrollTo(int nPos) {
  nPos = std::clamp(nPos, 0, m_nRange);
  if (m_pOwner) {
    SIZE sz = m_pOwner->GetScrollPos();
    if (m_bHorizontal) sz.cx = nPos;
    else sz.cy = nPos;
    m_pOwner->SetScrollPos(sz);
  } else {
    SetScrollPos(nPos);
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SCROLL);
  }
}

void CScrollBarUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pOwner) m_pOwner->DoEvent(event);
    else CControlUI::DoEvent(event);
    return;
  }
  const POINT pt = event.ptMouse;
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK: {
      if (!IsEnabled()) return;
      int page = m_bHorizontal ? m_rcItem.right - m_rcItem.left : m_rcItem.bottom - m_rcItem.top;
      if (dui::RectContains(m_rcButton1, pt)) {
        m_uButton1State |= UISTATE_PUSHED;
        ScrollTo(m_nScrollPos - GetLineSize());
      } else if (dui::RectContains(m_rcButton2, pt)) {
        m_uButton2State |= UISTATE_PUSHED;
        ScrollTo(m_nScrollPos + GetLineSize());
      } else if (dui::RectContains(m_rcThumb, pt)) {
        m_uThumbState |= UISTATE_CAPTURED | UISTATE_PUSHED;
        m_ptLastMouse = pt;
        m_nLastScrollPos = m_nScrollPos;
      } else {
        bool before = m_bHorizontal ? pt.x < m_rcThumb.left : pt.y < m_rcThumb.top;
        ScrollTo(m_nScrollPos + (before ? -page : page));
      }
      Invalidate();
      return;
    }
    case UIEVENT_BUTTONUP:
      if ((m_uThumbState & UISTATE_CAPTURED) != 0) {
        m_uThumbState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
        Invalidate();
      } else if ((m_uButton1State | m_uButton2State) & UISTATE_PUSHED) {
        m_uButton1State &= ~UISTATE_PUSHED;
        m_uButton2State &= ~UISTATE_PUSHED;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      if ((m_uThumbState & UISTATE_CAPTURED) != 0) {
        int track, thumb, delta;
        if (m_bHorizontal) {
          track = m_rcButton2.left - m_rcButton1.right;
          thumb = m_rcThumb.right - m_rcThumb.left;
          delta = pt.x - m_ptLastMouse.x;
        } else {
          track = m_rcButton2.top - m_rcButton1.bottom;
          thumb = m_rcThumb.bottom - m_rcThumb.top;
          delta = pt.y - m_ptLastMouse.y;
        }
        int span = std::max(1, track - thumb);
        ScrollTo(m_nLastScrollPos + static_cast<int>(static_cast<long long>(delta) * m_nRange / span));
      }
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uThumbState |= UISTATE_HOT;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      m_uThumbState &= ~UISTATE_HOT;
      Invalidate();
      return;
    case UIEVENT_SCROLLWHEEL:
      if (m_pOwner) m_pOwner->DoEvent(event);
      else ScrollTo(m_nScrollPos + (event.wParam != 0 ? GetLineSize() : -GetLineSize()));
      return;
    default:
      break;
  }
  if (m_pOwner) m_pOwner->DoEvent(event);
  else CControlUI::DoEvent(event);
}

void CScrollBarUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const dui::AttrName name(pstrName);
  const wchar_t* v = pstrValue ? pstrValue : L"";
  if (name == L"button1normalimage") m_sButton1NormalImage = v;
  else if (name == L"button1hotimage") m_sButton1HotImage = v;
  else if (name == L"button1pushedimage") m_sButton1PushedImage = v;
  else if (name == L"button2normalimage") m_sButton2NormalImage = v;
  else if (name == L"button2hotimage") m_sButton2HotImage = v;
  else if (name == L"button2pushedimage") m_sButton2PushedImage = v;
  else if (name == L"thumbnormalimage") m_sThumbNormalImage = v;
  else if (name == L"thumbhotimage") m_sThumbHotImage = v;
  else if (name == L"thumbpushedimage") m_sThumbPushedImage = v;
  else if (name == L"railnormalimage") m_sRailNormalImage = v;
  else if (name == L"bknormalimage") m_sBkNormalImage = v;
  else if (name == L"thumbcolor") m_dwThumbColor = dui::ParseColor(v);
  else if (name == L"thumbhotcolor") m_dwThumbHotColor = dui::ParseColor(v);
  else if (name == L"hor") SetHorizontal(dui::ParseBool(v));
  else if (name == L"linesize") SetLineSize(dui::ParseInt(v));
  else if (name == L"range") SetScrollRange(dui::ParseInt(v));
  else if (name == L"value") SetScrollPos(dui::ParseInt(v));
  else if (name == L"showbutton1") SetShowButton1(dui::ParseBool(v));
  else if (name == L"showbutton2") SetShowButton2(dui::ParseBool(v));
  else CControlUI::SetAttribute(pstrName, pstrValue);
}
