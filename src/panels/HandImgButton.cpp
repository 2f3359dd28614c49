#include "panels/HandImgButton.h"

#include <algorithm>

#include "panels/ControlHelpers.h"
#include "platform/dui/UIManager.h"
#include "platform/dui/render/RenderEngine.h"
#include "platform/dui/x11/X11Window.h"

using qova::controls::DrawPicture;
using qova::controls::IsPicturePath;
using qova::controls::NameIs;
using qova::controls::PressButton;
using qova::controls::ReleaseButton;
using qova::controls::TrackPushed;

// ---------------------------------------------------------------------------
// CHandImgButtonUI

CHandImgButtonUI::CHandImgButtonUI() = default;
CHandImgButtonUI::~CHandImgButtonUI() = default;

LPCTSTR CHandImgButtonUI::GetClass() const { return L"HandImgButton"; }

void CHandImgButtonUI::SetHandImage(LPCTSTR pstrImage) {
  m_sHandImage = pstrImage ? pstrImage : L"";
  m_picture.Reset();
  Invalidate();
}

void CHandImgButtonUI::SetDeleteBadgeEnabled(bool enabled) {
  m_bBadge = enabled;
  m_bBadgePressed = false;
  m_sBadgeCurrent = m_sBadgeNormal;
  Invalidate();
}

RECT CHandImgButtonUI::GetDeleteBadgeRect() const {
  const int left = m_rcItem.right - ScaleValue(30);
  const int top = m_rcItem.bottom - ScaleValue(29);
  return RECT{left, top, left + ScaleValue(20), top + ScaleValue(20)};
}

void CHandImgButtonUI::DoEvent(TEventUI& event) {
  const bool inside = PtInRect(m_rcItem, event.ptMouse);
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (inside && IsEnabled()) {
        PressButton(m_uButtonState);
        m_bBadgePressed = m_bBadge && PtInRect(GetDeleteBadgeRect(), event.ptMouse);
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      if (m_uButtonState & UISTATE_CAPTURED) {
        const bool onBadge = m_bBadgePressed && m_bBadge && PtInRect(GetDeleteBadgeRect(), event.ptMouse);
        ReleaseButton(m_uButtonState);
        m_bBadgePressed = false;
        Invalidate();
        if (inside) {
          if (onBadge) {
            if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_HANDDELETE);
          } else {
            Activate();
          }
        }
      }
      return;
    case UIEVENT_MOUSEMOVE:
      if (m_bBadge) {
        const CDuiString& want = PtInRect(GetDeleteBadgeRect(), event.ptMouse) ? m_sBadgeHot : m_sBadgeNormal;
        if (want != m_sBadgeCurrent) {
          m_sBadgeCurrent = want;
          Invalidate();
        }
      }
      if (TrackPushed(m_uButtonState, inside)) Invalidate();
      return;
    default:
      break;
  }
  CButtonUI::DoEvent(event);
}

void CHandImgButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const wchar_t* v = pstrValue ? pstrValue : L"";
  if (NameIs(pstrName, L"handimage")) {
    SetHandImage(v);
  } else if (NameIs(pstrName, L"deletenormalimage")) {
    const bool current = m_sBadgeCurrent == m_sBadgeNormal;
    m_sBadgeNormal = v;
    if (current) m_sBadgeCurrent = m_sBadgeNormal;
  } else if (NameIs(pstrName, L"deletehotimage")) {
    m_sBadgeHot = v;
  } else if (NameIs(pstrName, L"deletebadge")) {
    SetDeleteBadgeEnabled(dui::ParseBool(v));
  } else {
    CButtonUI::SetAttribute(pstrName, pstrValue);
  }
}

void CHandImgButtonUI::PaintStatusImage(HDC hDC) {
  CButtonUI::PaintStatusImage(hDC);
  if (!m_sHandImage.IsEmpty()) {
    // A file of the user's is read afresh: the shared caches keep skin pictures.
    TDrawInfo info;
    info.Parse(m_sHandImage);
    if (IsPicturePath(m_pManager, info.sImageName)) {
      DrawPicture(hDC, m_pManager, m_rcItem, m_rcPaint, info, m_picture.Get(info.sImageName, info.dwMask));
    } else {
      CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, m_sHandImage);
    }
  }
  if (m_bBadge && (m_uButtonState & UISTATE_HOT) && !m_sBadgeCurrent.IsEmpty())
    CRenderEngine::DrawImageString(hDC, m_pManager, GetDeleteBadgeRect(), m_rcPaint, m_sBadgeCurrent);
}

// ---------------------------------------------------------------------------
// CHandImgSelectButtonUI

namespace {

using qova::dui::x11::PointerShape;

struct CursorName {
  const wchar_t* name;
  PointerShape shape;
};

// The standard cursors by the names layouts give them ("size" and "icon"
// are the old names of the four-way arrow and the arrow).
constexpr CursorName kCursors[] = {
    {L"arrow", PointerShape::Arrow},       {L"ibeam", PointerShape::IBeam},       {L"wait", PointerShape::Wait},
    {L"cross", PointerShape::Cross},       {L"uparrow", PointerShape::UpArrow},   {L"size", PointerShape::SizeAll},
    {L"icon", PointerShape::Arrow},        {L"sizenwse", PointerShape::SizeNWSE}, {L"sizenesw", PointerShape::SizeNESW},
    {L"sizewe", PointerShape::SizeWE},     {L"sizens", PointerShape::SizeNS},     {L"sizeall", PointerShape::SizeAll},
    {L"no", PointerShape::No},             {L"hand", PointerShape::Hand},
};

}  // namespace

CHandImgSelectButtonUI::CHandImgSelectButtonUI() = default;
CHandImgSelectButtonUI::~CHandImgSelectButtonUI() = default;

LPCTSTR CHandImgSelectButtonUI::GetClass() const { return L"HandImgSelectButton"; }

const TImageInfo* CHandImgSelectButtonUI::LoadPicture(DWORD mask) {
  if (m_sPicture.IsEmpty()) return nullptr;
  if (IsPicturePath(m_pManager, m_sPicture)) return m_picture.Get(m_sPicture, mask);
  return CRenderEngine::LoadImage(m_pManager, m_sPicture, mask);
}

void CHandImgSelectButtonUI::SetHandImage(LPCTSTR pstrImage) {
  m_sPicture = pstrImage ? pstrImage : L"";
  m_picture.Reset();
  const TImageInfo* image = LoadPicture(0);
  if (image) {
    m_nPictureWidth = image->nX;
    m_nPictureHeight = image->nY;
    // The size the control has now (0 x 0 while a layout is being built).
    const int cx = GetWidth(), cy = GetHeight();
    m_rcSource = RECT{0, 0, cx, cy};
    if (cx >= m_nPictureWidth && cy >= m_nPictureHeight) m_sDrawImage = m_sPicture;
    else BuildSourceDescription();
  }
  Invalidate();
}

void CHandImgSelectButtonUI::BuildSourceDescription() {
  CDuiString file, source;
  file.Format(L"file='%s' ", m_sPicture.GetData());
  source.Format(L"source='%d,%d,%d,%d'", static_cast<int>(m_rcSource.left), static_cast<int>(m_rcSource.top),
                static_cast<int>(m_rcSource.right), static_cast<int>(m_rcSource.bottom));
  m_sDrawImage = file + source;
}

// The picture follows the pointer; the part shown keeps its size and stays
// inside the picture (a part wider than the picture does not move).
void CHandImgSelectButtonUI::Pan(POINT pt) {
  auto shift = [](LONG moved, LONG& lo, LONG& hi, LONG extent) {
    LONG step = 0;
    if (moved < 0) step = std::max<LONG>(0, std::min<LONG>(-moved, extent - hi));
    else if (moved > 0) step = -std::max<LONG>(0, std::min<LONG>(moved, lo));
    lo += step;
    hi += step;
  };
  shift(pt.x - m_ptLast.x, m_rcSource.left, m_rcSource.right, m_nPictureWidth);
  shift(pt.y - m_ptLast.y, m_rcSource.top, m_rcSource.bottom, m_nPictureHeight);
  m_ptLast = pt;
  BuildSourceDescription();
}

void CHandImgSelectButtonUI::DoEvent(TEventUI& event) {
  const bool inside = PtInRect(m_rcItem, event.ptMouse);
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (inside && IsEnabled()) {
        PressButton(m_uButtonState);
        m_ptLast = event.ptMouse;
        Invalidate();
      }
      m_bDragging = 1;
      return;
    case UIEVENT_BUTTONUP:
      // A viewport: releasing it is no click.
      if (ReleaseButton(m_uButtonState)) Invalidate();
      m_bDragging = 0;
      return;
    case UIEVENT_MOUSEMOVE:
      if (m_bDragging) Pan(event.ptMouse);
      TrackPushed(m_uButtonState, inside);
      Invalidate();
      return;
    default:
      break;
  }
  CButtonUI::DoEvent(event);
}

void CHandImgSelectButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const wchar_t* v = pstrValue ? pstrValue : L"";
  if (NameIs(pstrName, L"handimage")) {
    SetHandImage(v);
  } else if (NameIs(pstrName, L"cursor") && *v) {
    for (const CursorName& c : kCursors) {
      if (::wcscasecmp(c.name, v) == 0) {
        SetCursor(static_cast<int>(c.shape));
        break;
      }
    }
  } else {
    CButtonUI::SetAttribute(pstrName, pstrValue);
  }
}

void CHandImgSelectButtonUI::PaintStatusImage(HDC hDC) {
  CButtonUI::PaintStatusImage(hDC);
  if (m_sDrawImage.IsEmpty()) return;
  // Each drag step makes a new description: parse it here rather than fill
  // the shared description cache with them.
  if (m_drawInfo.sDrawString != m_sDrawImage) m_drawInfo.Parse(m_sDrawImage);
  DrawPicture(hDC, m_pManager, m_rcItem, m_rcPaint, m_drawInfo, LoadPicture(m_drawInfo.dwMask));
}
