// Painting of the standard controls on the canvas: colours, images by
// description, text, borders, and each control's state pictures.
#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "platform/dui/UIButton.h"
#include "platform/dui/UIColorPalette.h"
#include "platform/dui/UIContainer.h"
#include "platform/dui/UIEdit.h"
#include "platform/dui/UIList.h"
#include "platform/dui/UIManager.h"
#include "platform/dui/UIProgress.h"
#include "platform/dui/UIScrollBar.h"
#include "platform/dui/popup/UIComboDrop.h"
#include "platform/dui/render/Canvas.h"
#include "platform/dui/render/RenderEngine.h"
#include "platform/dui/render/Text.h"

namespace {

// Text colours without their own fall back to the manager's.
DWORD TextColour(CPaintManagerUI* pm, DWORD own, bool enabled, DWORD disabledOwn) {
  if (!enabled) return disabledOwn ? disabledOwn : (pm ? pm->GetDefaultDisabledColor() : 0xFF6B7280);
  return own ? own : (pm ? pm->GetDefaultFontColor() : 0xFFE6E8EC);
}

RECT Inset(const RECT& r, const RECT& pad) {
  return RECT{r.left + pad.left, r.top + pad.top, r.right - pad.right, r.bottom - pad.bottom};
}

// Draws `image` (a description) over the control; false when it is empty or
// its picture cannot be loaded.
bool Draw(CControlUI* c, HDC hDC, const CDuiString& image, const CDuiString& modify = CDuiString()) {
  if (image.IsEmpty()) return false;
  return c->DrawImage(hDC, image, modify);
}

// Draws `image` (a description) into `dest` from `source` (empty: its own);
// false when it is empty or its picture cannot be loaded.
// `item` and `paint` are the control's rectangle and the part being painted.
bool DrawAt(CPaintManagerUI* pm, HDC hDC, const RECT& item, const RECT& paint, const CDuiString& image, const RECT& dest,
            const RECT* source = nullptr) {
  if (image.IsEmpty()) return false;
  const TDrawInfo& info = qova::dui::ResourcesOf(pm).DrawInfo(image, CDuiString());
  return qova::dui::DrawImageAt(hDC, pm, item, paint, info, dest, source ? *source : info.rcSource);
}

// Plain or tagged text in rc.
void Text(HDC hDC, CPaintManagerUI* pm, RECT rc, const CDuiString& text, DWORD colour, int font, UINT style, bool html) {
  if (text.IsEmpty() || !hDC) return;
  if (html) {
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, pm, rc, text, colour, nullptr, nullptr, links, font, style);
  } else {
    CRenderEngine::DrawText(hDC, pm, rc, text, colour, font, style);
  }
}

// The toolkit's own classes, whose paint starts with PaintBkColor over the
// whole control; a class derived elsewhere may paint otherwise.
bool PaintsBkFirst(const CControlUI* c) {
  static const std::type_info* const kOwn[] = {
      &typeid(CControlUI),  &typeid(CLabelUI),     &typeid(CTextUI),      &typeid(CButtonUI),         &typeid(COptionUI),
      &typeid(CCheckBoxUI), &typeid(CEditUI),      &typeid(CProgressUI),  &typeid(CSliderUI),         &typeid(CContainerUI),
      &typeid(CVerticalLayoutUI), &typeid(CHorizontalLayoutUI), &typeid(CTabLayoutUI)};
  const std::type_info* t = &typeid(*c);
  // The same object for the same class almost always: its address first, names only then.
  for (const std::type_info* k : kOwn)
    if (t == k) return true;
  for (const std::type_info* k : kOwn)
    if (*t == *k) return true;
  return false;
}

constexpr bool IsOpaque(DWORD c) { return (c >> 24) == 0xFF; }

// The container whose background is being painted before its children
// (which all get painted after it): only then may it leave out what they cover.
thread_local const CContainerUI* tFillingBeforeChildren = nullptr;

}  // namespace

bool CControlUI::Paint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  if (pStopControl == this) return false;
  if (!dui::RectIntersect(&m_rcPaint, rcPaint, m_rcItem)) return true;
  return DoPaint(hDC, m_rcPaint, pStopControl);
}

bool CControlUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* /*pStopControl*/) {
  if (!hDC) return true;
  m_rcPaint = rcPaint;
  const SIZE round = GetBorderRound();
  // Rounded controls clip everything they draw to their corners.
  const bool clipRound = round.cx > 0 && round.cy > 0;
  if (clipRound) hDC->PushRoundClip(m_rcItem, round.cx, round.cy);
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintStatusImage(hDC);
  PaintForeColor(hDC);
  PaintForeImage(hDC);
  PaintText(hDC);
  if (clipRound) hDC->PopClip();
  PaintBorder(hDC);
  return true;
}

void CControlUI::PaintBkColor(HDC hDC) {
  if (m_dwBackColor == 0) return;
  if (m_dwBackColor2 != 0) {
    if (m_dwBackColor3 != 0) {
      RECT top = m_rcItem, bottom = m_rcItem;
      top.bottom = bottom.top = (m_rcItem.top + m_rcItem.bottom) / 2;
      CRenderEngine::DrawGradient(hDC, top, m_dwBackColor, m_dwBackColor2, true);
      CRenderEngine::DrawGradient(hDC, bottom, m_dwBackColor2, m_dwBackColor3, true);
    } else {
      CRenderEngine::DrawGradient(hDC, m_rcItem, m_dwBackColor, m_dwBackColor2, true);
    }
    return;
  }
  CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwBackColor);
}

DWORD CControlUI::OpaqueBkColor() const {
  if (!IsOpaque(m_dwBackColor) || m_dwBackColor2 != 0 || !PaintsBkFirst(this)) return 0;
  const SIZE round = GetBorderRound();
  return (round.cx > 0 && round.cy > 0) ? 0 : m_dwBackColor;
}

void CContainerUI::PaintBkColor(HDC hDC) {
  if (tFillingBeforeChildren != this || m_dwBackColor == 0 || m_dwBackColor2 != 0) {
    CControlUI::PaintBkColor(hDC);
    return;
  }
  // Leaving the covered parts out pays where they are large; a small fill is cheaper whole.
  constexpr long long kWorthLeavingOut = 64 * 1024;
  RECT inner;
  if (!dui::RectIntersect(&inner, m_rcPaint, ContentRect()) ||
      static_cast<long long>(inner.right - inner.left) * (inner.bottom - inner.top) < kWorthLeavingOut) {
    CControlUI::PaintBkColor(hDC);
    return;
  }
  thread_local std::vector<RECT> covered;
  covered.clear();
  long long area = 0;
  for (CControlUI* c : m_items) {
    RECT r;
    if (c->IsVisible() && c->OpaqueBkColor() != 0 && dui::RectIntersect(&r, inner, c->GetPos())) {
      covered.push_back(r);
      area += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    }
  }
  if (ArgbA(m_dwBackColor) == 0) return;
  if (area < kWorthLeavingOut) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwBackColor);
    return;
  }
  hDC->FillRectAround(m_rcPaint, covered.data(), covered.size(), m_dwBackColor);
}

void CControlUI::PaintBkImage(HDC hDC) { Draw(this, hDC, m_sBkImage); }
void CControlUI::PaintStatusImage(HDC) {}
void CControlUI::PaintForeColor(HDC) {}
void CControlUI::PaintForeImage(HDC hDC) { Draw(this, hDC, m_sForeImage); }
void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hDC) {
  const DWORD colour = (IsFocused() && m_dwFocusBorderColor) ? m_dwFocusBorderColor : m_dwBorderColor;
  if (colour == 0) return;
  const RECT sides = GetBorderRect();
  if (sides.left > 0 || sides.top > 0 || sides.right > 0 || sides.bottom > 0) {
    // One width per side.
    if (sides.left > 0)
      hDC->FillRect(RECT{m_rcItem.left, m_rcItem.top, m_rcItem.left + sides.left, m_rcItem.bottom}, colour | 0xFF000000u);
    if (sides.top > 0)
      hDC->FillRect(RECT{m_rcItem.left, m_rcItem.top, m_rcItem.right, m_rcItem.top + sides.top}, colour | 0xFF000000u);
    if (sides.right > 0)
      hDC->FillRect(RECT{m_rcItem.right - sides.right, m_rcItem.top, m_rcItem.right, m_rcItem.bottom}, colour | 0xFF000000u);
    if (sides.bottom > 0)
      hDC->FillRect(RECT{m_rcItem.left, m_rcItem.bottom - sides.bottom, m_rcItem.right, m_rcItem.bottom}, colour | 0xFF000000u);
    return;
  }
  const int size = GetBorderSize();
  if (size <= 0) return;
  const SIZE round = GetBorderRound();
  if (round.cx > 0 || round.cy > 0) {
    CRenderEngine::DrawRoundRect(hDC, m_rcItem, round.cx, round.cy, size, colour, m_nBorderStyle);
  } else {
    CRenderEngine::DrawRect(hDC, m_rcItem, size, colour, m_nBorderStyle);
  }
}

void CControlUI::DoPostPaint(HDC, const RECT&) {}

bool CControlUI::DrawImage(HDC hDC, const CDuiString& image, const CDuiString& modify) {
  return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, image, modify);
}

bool CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  RECT rcTemp;
  if (!dui::RectIntersect(&rcTemp, rcPaint, m_rcItem)) return true;
  if (hDC) hDC->PushClip(rcTemp);
  struct Pop {
    HDC dc;
    ~Pop() {
      if (dc) dc->PopClip();
    }
  } pop{hDC};
  // Every visible child is painted next unless the paint stops at one.
  tFillingBeforeChildren = pStopControl ? nullptr : this;
  const bool painted = CControlUI::DoPaint(hDC, rcTemp, pStopControl);
  tFillingBeforeChildren = nullptr;
  if (!painted) return false;
  const RECT rcClient = ContentRect();
  RECT inner;
  // Children draw inside the container's client area only (floats too).
  if (!dui::RectIntersect(&inner, rcTemp, rcClient)) inner = RECT{};
  if (!dui::RectEmpty(inner)) {
    if (hDC) hDC->PushClip(inner);
    for (CControlUI* c : m_items) {
      if (!c->IsVisible()) continue;
      if (!dui::RectIntersect(&rcTemp, inner, c->GetPos())) continue;
      if (!c->Paint(hDC, inner, pStopControl)) {
        if (hDC) hDC->PopClip();
        return false;
      }
    }
    if (hDC) hDC->PopClip();
  }
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    if (!m_pVerticalScrollBar->Paint(hDC, rcPaint, pStopControl)) return false;
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    if (!m_pHorizontalScrollBar->Paint(hDC, rcPaint, pStopControl)) return false;
  return true;
}

bool CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  if (!CControlUI::DoPaint(hDC, rcPaint, pStopControl) || !hDC) return true;
  auto state = [](UINT s, const CDuiString& normal, const CDuiString& hot, const CDuiString& pushed) -> const CDuiString& {
    if ((s & UISTATE_PUSHED) && !pushed.IsEmpty()) return pushed;
    if ((s & UISTATE_HOT) && !hot.IsEmpty()) return hot;
    return normal;
  };
  Draw(this, hDC, m_sBkNormalImage);
  if (m_bShowButton1 && !dui::RectEmpty(m_rcButton1)) {
    const CDuiString& img = state(m_uButton1State, m_sButton1NormalImage, m_sButton1HotImage, m_sButton1PushedImage);
    if (!img.IsEmpty()) CRenderEngine::DrawImageString(hDC, m_pManager, m_rcButton1, m_rcPaint, img);
  }
  if (m_bShowButton2 && !dui::RectEmpty(m_rcButton2)) {
    const CDuiString& img = state(m_uButton2State, m_sButton2NormalImage, m_sButton2HotImage, m_sButton2PushedImage);
    if (!img.IsEmpty()) CRenderEngine::DrawImageString(hDC, m_pManager, m_rcButton2, m_rcPaint, img);
  }
  if (!dui::RectEmpty(m_rcThumb)) {
    const CDuiString& img = state(m_uThumbState, m_sThumbNormalImage, m_sThumbHotImage, m_sThumbPushedImage);
    if (img.IsEmpty() || !CRenderEngine::DrawImageString(hDC, m_pManager, m_rcThumb, m_rcPaint, img)) {
      // No pictures: a rounded bar in the thumb colours.
      const DWORD c = (m_uThumbState & (UISTATE_HOT | UISTATE_PUSHED)) ? m_dwThumbHotColor : m_dwThumbColor;
      RECT t = m_rcThumb;
      const int inset = m_bHorizontal ? (t.bottom - t.top) / 4 : (t.right - t.left) / 4;
      if (m_bHorizontal) {
        t.top += inset;
        t.bottom -= inset;
      } else {
        t.left += inset;
        t.right -= inset;
      }
      const int r = m_bHorizontal ? t.bottom - t.top : t.right - t.left;
      hDC->FillRoundRect(t, r, r, c);
    }
    if (!m_sRailNormalImage.IsEmpty()) CRenderEngine::DrawImageString(hDC, m_pManager, m_rcThumb, m_rcPaint, m_sRailNormalImage);
  }
  return true;
}

void CLabelUI::PaintText(HDC hDC) {
  Text(hDC, m_pManager, Inset(m_rcItem, GetTextPadding()), GetText(),
       TextColour(m_pManager, m_dwTextColor, IsEnabled(), m_dwDisabledTextColor), m_iFont, m_uTextStyle, m_bShowHtml);
}

void CTextUI::PaintText(HDC hDC) {
  Text(hDC, m_pManager, Inset(m_rcItem, GetTextPadding()), GetText(),
       TextColour(m_pManager, m_dwTextColor, IsEnabled(), m_dwDisabledTextColor), m_iFont, m_uTextStyle & ~DT_SINGLELINE_UI,
       true);
}

// Buttons: the picture and colours of the state they are in, the normal
// ones when that state has none.
namespace {
// A button's colour for the state it is in (0: the normal colours).
DWORD StateBkColor(bool enabled, UINT state, DWORD pushed, DWORD hot) {
  if (enabled && (state & UISTATE_PUSHED) && pushed) return pushed;
  if (enabled && (state & UISTATE_HOT) && hot) return hot;
  return 0;
}
}  // namespace

void CButtonUI::PaintBkColor(HDC hDC) {
  if (const DWORD c = StateBkColor(IsEnabled(), m_uButtonState, m_dwPushedBkColor, m_dwHotBkColor)) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, c);
    return;
  }
  CLabelUI::PaintBkColor(hDC);
}

DWORD CButtonUI::OpaqueBkColor() const {
  const DWORD c = StateBkColor(IsEnabled(), m_uButtonState, m_dwPushedBkColor, m_dwHotBkColor);
  if (!c) return CLabelUI::OpaqueBkColor();
  const SIZE round = GetBorderRound();
  return (IsOpaque(c) && PaintsBkFirst(this) && !(round.cx > 0 && round.cy > 0)) ? c : 0;
}

void CButtonUI::PaintStatusImage(HDC hDC) {
  const UINT s = m_uButtonState;
  const bool enabled = IsEnabled();
  bool drawn = false;
  if (!enabled) {
    drawn = Draw(this, hDC, m_sDisabledImage);
  } else if (s & UISTATE_PUSHED) {
    drawn = Draw(this, hDC, m_sPushedImage);
  } else if (s & UISTATE_HOT) {
    drawn = Draw(this, hDC, m_sHotImage);
  } else if (IsFocused()) {
    drawn = Draw(this, hDC, m_sFocusedImage);
  }
  if (!drawn) Draw(this, hDC, m_sNormalImage);
  // The fore picture over it.
  if (enabled && (s & UISTATE_PUSHED) && Draw(this, hDC, m_sPushedForeImage)) return;
  if (enabled && (s & (UISTATE_HOT | UISTATE_PUSHED)) && Draw(this, hDC, m_sHotForeImage)) return;
  Draw(this, hDC, m_sForeImage);
}

void CButtonUI::PaintText(HDC hDC) {
  DWORD own = m_dwTextColor;
  const UINT s = m_uButtonState;
  if (IsEnabled()) {
    if ((s & UISTATE_PUSHED) && m_dwPushedTextColor) {
      own = m_dwPushedTextColor;
    } else if ((s & UISTATE_HOT) && m_dwHotTextColor) {
      own = m_dwHotTextColor;
    } else if (IsFocused() && m_dwFocusedTextColor) {
      own = m_dwFocusedTextColor;
    }
  }
  Text(hDC, m_pManager, Inset(m_rcItem, GetTextPadding()), GetText(),
       TextColour(m_pManager, own, IsEnabled(), m_dwDisabledTextColor), m_iFont, m_uTextStyle, m_bShowHtml);
}

void COptionUI::PaintBkColor(HDC hDC) {
  if (m_bSelected && m_dwSelectedBkColor) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwSelectedBkColor);
    return;
  }
  CButtonUI::PaintBkColor(hDC);
}

DWORD COptionUI::OpaqueBkColor() const {
  if (!(m_bSelected && m_dwSelectedBkColor)) return CButtonUI::OpaqueBkColor();
  const SIZE round = GetBorderRound();
  return (IsOpaque(m_dwSelectedBkColor) && PaintsBkFirst(this) && !(round.cx > 0 && round.cy > 0)) ? m_dwSelectedBkColor : 0;
}

void COptionUI::PaintStatusImage(HDC hDC) {
  if (m_bSelected) {
    bool drawn = false;
    if ((m_uButtonState & UISTATE_HOT) && IsEnabled()) drawn = Draw(this, hDC, m_sSelectedHotImage);
    if (!drawn) drawn = Draw(this, hDC, m_sSelectedImage);
    if (drawn) {
      if (!Draw(this, hDC, m_sSelectedForeImage)) Draw(this, hDC, m_sForeImage);
      return;
    }
  }
  CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::PaintText(HDC hDC) {
  if (m_bSelected && m_dwSelectedTextColor) {
    const DWORD keep = m_dwTextColor;
    const DWORD keepHot = m_dwHotTextColor;
    m_dwTextColor = m_dwHotTextColor = m_dwSelectedTextColor;
    CButtonUI::PaintText(hDC);
    m_dwTextColor = keep;
    m_dwHotTextColor = keepHot;
    return;
  }
  CButtonUI::PaintText(hDC);
}

namespace {
// The part of a progress bar its value covers.
RECT ProgressRect(const RECT& item, bool horizontal, int min, int max, int value) {
  RECT rc = item;
  const int span = max - min;
  if (span <= 0) return RECT{item.left, item.top, item.left, item.top};
  const int v = std::clamp(value, min, max) - min;
  if (horizontal) {
    rc.right = item.left + static_cast<LONG>(static_cast<long long>(item.right - item.left) * v / span);
  } else {
    rc.top = item.bottom - static_cast<LONG>(static_cast<long long>(item.bottom - item.top) * v / span);
  }
  return rc;
}
}  // namespace

void CProgressUI::PaintForeColor(HDC hDC) {
  if (!m_dwForeColor) return;
  const RECT rc = ProgressRect(m_rcItem, m_bHorizontal, m_nMin, m_nMax, m_nValue);
  RECT visible;
  if (dui::RectIntersect(&visible, rc, m_rcPaint)) CRenderEngine::DrawColor(hDC, visible, m_dwForeColor);
}

void CProgressUI::PaintForeImage(HDC hDC) {
  if (m_sForeImage.IsEmpty()) return;
  const RECT rc = ProgressRect(m_rcItem, m_bHorizontal, m_nMin, m_nMax, m_nValue);
  if (dui::RectEmpty(rc)) return;
  // Stretched over the covered part, or that part of the picture 1:1.
  const RECT rel{rc.left - m_rcItem.left, rc.top - m_rcItem.top, rc.right - m_rcItem.left, rc.bottom - m_rcItem.top};
  DrawAt(m_pManager, hDC, m_rcItem, m_rcPaint, m_sForeImage, rc, m_bStretchForeImage ? nullptr : &rel);
}

void CProgressUI::PaintStatusImage(HDC) {}

void CSliderUI::PaintStatusImage(HDC hDC) { CProgressUI::PaintStatusImage(hDC); }

void CSliderUI::PaintForeImage(HDC hDC) {
  CProgressUI::PaintForeImage(hDC);
  const RECT thumb = GetThumbRect();
  const UINT s = m_uButtonState;
  if ((s & UISTATE_CAPTURED) && DrawAt(m_pManager, hDC, m_rcItem, m_rcPaint, m_sThumbPushedImage, thumb)) return;
  if ((s & UISTATE_HOT) && DrawAt(m_pManager, hDC, m_rcItem, m_rcPaint, m_sThumbHotImage, thumb)) return;
  if (DrawAt(m_pManager, hDC, m_rcItem, m_rcPaint, m_sThumbImage, thumb)) return;
  if (m_dwThumbColor && hDC) hDC->FillEllipse(thumb, m_dwThumbColor);
}

void CEditUI::PaintStatusImage(HDC hDC) {
  bool drawn = false;
  if (!IsEnabled()) {
    drawn = Draw(this, hDC, m_sDisabledImage);
  } else if (IsFocused()) {
    drawn = Draw(this, hDC, m_sFocusedImage);
  } else if (m_uButtonState & UISTATE_HOT) {
    drawn = Draw(this, hDC, m_sHotImage);
  }
  if (!drawn) Draw(this, hDC, m_sNormalImage);
}

void CEditUI::PaintText(HDC hDC) {
  if (!hDC) return;
  const RECT rc = Inset(m_rcItem, GetTextPadding());
  const CDuiString shown = GetDisplayText();
  const TFontInfo* font = m_pManager ? m_pManager->GetFontInfo(m_iFont) : nullptr;
  const UINT style = DT_SINGLELINE | DT_VCENTER | (m_uTextStyle & (DT_CENTER | DT_RIGHT));
  CCanvas::ClipScope clip(*hDC, rc);
  if (shown.IsEmpty()) {
    const CDuiString tip = GetTipValue();
    if (!tip.IsEmpty() && !IsFocused()) {
      RECT r = rc;
      CRenderEngine::DrawText(hDC, m_pManager, r, tip, m_dwTipValueColor, m_iFont, style);
    }
  }
  // Caret and selection positions from the width of the text before them.
  auto xAt = [&](long chars) { return rc.left + qova::dui::CaretX(shown, font, chars, hDC->DpiScale()); };
  const long selStart = GetSelStart(), selEnd = GetSelEnd();
  if (IsFocused() && selEnd > selStart) {
    const RECT sel{xAt(selStart), rc.top + 2, xAt(selEnd), rc.bottom - 2};
    hDC->FillRect(sel, m_pManager ? m_pManager->GetDefaultSelectedBkColor() : 0xFF3D8BFD);
  }
  if (!shown.IsEmpty()) {
    RECT r = rc;
    const DWORD colour = TextColour(m_pManager, m_dwEditTextColor ? m_dwEditTextColor : m_dwTextColor, IsEnabled(),
                                    m_dwDisabledTextColor);
    CRenderEngine::DrawText(hDC, m_pManager, r, shown, colour, m_iFont, style);
  }
  if (IsFocused() && !m_bReadOnly) {
    // A steady caret: no blink timer, so an idle window stays idle.
    const int x = std::min<int>(xAt(m_nCaret), rc.right - 1);
    hDC->DrawLine(x, rc.top + 4, x, rc.bottom - 4, 1,
                  TextColour(m_pManager, m_dwEditTextColor ? m_dwEditTextColor : m_dwTextColor, true, 0));
  }
}

void CListHeaderItemUI::PaintText(HDC hDC) {
  CDuiString text = GetText();
  if (text.IsEmpty() || !hDC) return;
  RECT rc = m_rcItem;
  rc.left += 4;
  rc.right -= 4;
  CRenderEngine::DrawText(hDC, m_pManager, rc, text, TextColour(m_pManager, m_dwTextColor, IsEnabled(), 0), m_iFont, m_uTextStyle);
}

namespace {

// A row's background: the owner list's colours and pictures for its state.
void RowBackground(CControlUI* row, HDC hDC, const RECT& rc, IListOwnerUI* owner, bool selected, UINT state, int index,
                   bool enabled) {
  if (!owner || !hDC) return;
  const TListInfoUI* info = owner->GetListInfo();
  if (!info) return;
  DWORD colour = 0;
  const CDuiString* image = nullptr;
  if (!enabled) {
    colour = info->dwDisabledBkColor;
    image = &info->sDisabledImage;
  } else if (selected) {
    colour = info->dwSelectedBkColor;
    image = &info->sSelectedImage;
  } else if (state & UISTATE_HOT) {
    colour = info->dwHotBkColor;
    image = &info->sHotImage;
  }
  if (!colour && (!image || image->IsEmpty())) {
    colour = (!info->bAlternateBk || index % 2 == 0) ? info->dwBkColor : 0;
    image = &info->sBkImage;
  }
  if (colour) CRenderEngine::DrawColor(hDC, rc, colour);
  if (image && !image->IsEmpty()) row->DrawImage(hDC, *image);
  if (info->bShowRowLine && info->dwLineColor) {
    CRenderEngine::DrawLine(hDC, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom - 1}, 1, info->dwLineColor);
  }
}

DWORD RowTextColour(CPaintManagerUI* pm, const TListInfoUI* info, bool selected, UINT state, bool enabled) {
  if (!info) return TextColour(pm, 0, enabled, 0);
  if (!enabled) return TextColour(pm, 0, false, info->dwDisabledTextColor);
  if (selected && info->dwSelectedTextColor) return info->dwSelectedTextColor;
  if ((state & UISTATE_HOT) && info->dwHotTextColor) return info->dwHotTextColor;
  return TextColour(pm, info->dwTextColor, true, 0);
}

void RowText(CPaintManagerUI* pm, HDC hDC, RECT rc, const CDuiString& text, const TListInfoUI* info, DWORD colour) {
  Text(hDC, pm, Inset(rc, info ? info->rcTextPadding : RECT{}), text, colour, info ? info->nFont : -1,
       info ? info->uTextStyle : (DT_SINGLELINE | DT_VCENTER), info && info->bShowHtml);
}

}  // namespace

void CListElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
  RowBackground(this, hDC, rcItem, m_pOwner, m_bSelected, m_uButtonState, m_iIndex, IsEnabled());
}
void CListElementUI::DrawItemText(HDC, const RECT&) {}

bool CListLabelElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  m_rcPaint = rcPaint;
  DrawItemBk(hDC, m_rcItem);
  DrawItemText(hDC, m_rcItem);
  return CControlUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CListLabelElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {
  const TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
  RowText(m_pManager, hDC, rcItem, GetText(), info, RowTextColour(m_pManager, info, m_bSelected, m_uButtonState, IsEnabled()));
}

void CListTextElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {
  const TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
  const DWORD colour = RowTextColour(m_pManager, info, m_bSelected, m_uButtonState, IsEnabled());
  if (!info || info->nColumns <= 0) {
    RowText(m_pManager, hDC, rcItem, GetText(0), info, colour);
    return;
  }
  IListCallbackUI* callback = m_pOwnerList ? m_pOwnerList->GetTextCallback() : nullptr;
  for (int i = 0; i < info->nColumns && i < UILIST_MAX_COLUMNS; ++i) {
    const RECT col{info->rcColumn[i].left, rcItem.top, info->rcColumn[i].right, rcItem.bottom};
    const CDuiString text = callback ? CDuiString(callback->GetItemText(this, m_iIndex, i)) : GetText(i);
    RowText(m_pManager, hDC, col, text, info, colour);
    if (info->bShowColumnLine && info->dwLineColor && i + 1 < info->nColumns) {
      CRenderEngine::DrawLine(hDC, RECT{col.right - 1, col.top, col.right - 1, col.bottom}, 1, info->dwLineColor);
    }
  }
}

bool CListContainerElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  m_rcPaint = rcPaint;
  DrawItemBk(hDC, m_rcItem);
  return CHorizontalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
}
void CListContainerElementUI::DrawItemText(HDC, const RECT&) {}
void CListContainerElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
  RowBackground(this, hDC, rcItem, m_pOwner, m_bSelected, m_uButtonState, m_iIndex, IsEnabled());
}

bool CComboUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  // The rows live in the drop-down, not in the box.
  return CControlUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CComboUI::PaintStatusImage(HDC hDC) {
  bool drawn = false;
  if (!IsEnabled()) {
    drawn = Draw(this, hDC, m_sDisabledImage);
  } else if ((m_uButtonState & UISTATE_PUSHED) || m_bDropped) {
    drawn = Draw(this, hDC, m_sPushedImage);
  } else if (m_uButtonState & UISTATE_HOT) {
    drawn = Draw(this, hDC, m_sHotImage);
  } else if (IsFocused()) {
    drawn = Draw(this, hDC, m_sFocusedImage);
  }
  if (!drawn) Draw(this, hDC, m_sNormalImage);
}

void CComboUI::PaintText(HDC hDC) {
  if (!m_bShowText || !hDC) return;
  const CDuiString text = GetText();
  if (text.IsEmpty()) return;
  RECT rc = Inset(m_rcItem, GetTextPadding());
  const DWORD own = m_dwTextColor ? m_dwTextColor : m_ListInfo.dwTextColor;
  CRenderEngine::DrawText(hDC, m_pManager, rc, text, TextColour(m_pManager, own, IsEnabled(), m_ListInfo.dwDisabledTextColor),
                          m_iFont >= 0 ? m_iFont : m_ListInfo.nFont, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void CColorPaletteUI::PaintBkImage(HDC hDC) {
  if (!hDC) return;
  const RECT pal = GetPalletRect();
  const RECT bar = GetBarRect();
  constexpr int kRange = 200;
  // Saturation across, brightness down, at the current hue. Drawn in blocks
  // of 2 pixels: the field is smooth and a repaint stays cheap.
  const int w = pal.right - pal.left, h = pal.bottom - pal.top;
  if (w > 0 && h > 0) {
    for (int y = 0; y < h; y += 2) {
      const int b = kRange - y * kRange / std::max(1, h - 1);
      for (int x = 0; x < w; x += 2) {
        const int s = x * kRange / std::max(1, w - 1);
        hDC->FillRect(RECT{pal.left + x, pal.top + y, pal.left + std::min(x + 2, w), pal.top + std::min(y + 2, h)},
                      HsbToArgb(m_nCurH, s, b));
      }
    }
    const int cx = pal.left + m_nCurS * (w - 1) / kRange;
    const int cy = pal.top + (kRange - m_nCurB) * (h - 1) / kRange;
    if (!m_strThumbImage.IsEmpty()) {
      DrawAt(m_pManager, hDC, m_rcItem, m_rcPaint, m_strThumbImage, RECT{cx - 6, cy - 6, cx + 6, cy + 6});
    } else {
      hDC->DrawEllipse(RECT{cx - 6, cy - 6, cx + 6, cy + 6}, 2, 0xFFFFFFFF);
    }
  }
  const int bw = bar.right - bar.left;
  if (bw > 0 && bar.bottom > bar.top) {
    for (int x = 0; x < bw; ++x) {
      hDC->FillRect(RECT{bar.left + x, bar.top, bar.left + x + 1, bar.bottom}, HsbToArgb(x * 359 / std::max(1, bw - 1), kRange, kRange));
    }
    const int hx = bar.left + m_nCurH * (bw - 1) / 359;
    hDC->DrawRect(RECT{hx - 2, bar.top, hx + 3, bar.bottom}, 1, 0xFFFFFFFF);
  }
}

// Text extents through pango, in the manager's fonts and DPI.
SIZE MeasureTextUI(CPaintManagerUI* manager, const CDuiString& text, int font, UINT style, int width) {
  const TFontInfo* f = manager ? manager->GetFontInfo(font) : nullptr;
  const double scale = manager ? manager->GetDPIObj()->GetScale() / 100.0 : 1.0;
  if (text.IsEmpty()) {
    const qova::dui::FontMetrics m = qova::dui::MeasureFont(f, scale);
    return SIZE{0, m.height};
  }
  return qova::dui::MeasureLayoutText(nullptr, text, f, style, (style & DT_WORDBREAK) ? width : -1, false, scale);
}

// The drop-down list is a pop-up of its own; "dropdown" tells the window first.
void CComboUI::ShowDropDown() {
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_DROPDOWN);
  qova::dui::ComboDropDown::Open(this);
}

const TImageInfo* CPaintManagerUI::GetImageEx(LPCTSTR bitmap, LPCTSTR /*type*/, DWORD mask, bool /*bUseHSL*/,
                                              void* /*instance*/) {
  return CRenderEngine::LoadImage(this, bitmap, mask);
}
