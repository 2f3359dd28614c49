#include "platform/dui/UIColorPalette.h"

#include <cmath>
#include <cwchar>

#include "platform/dui/UIManager.h"

using namespace std::literals;

namespace {
constexpr int kRange = 200;  // saturation and brightness steps
}

CColorPaletteUI::CColorPaletteUI() = default;

LPCTSTR CColorPaletteUI::GetClass() const { return L"ColorPaletteUI"; }

void* CColorPaletteUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_COLORPALETTE)) return static_cast<CColorPaletteUI*>(this);
  return CControlUI::GetInterface(pstrName);
}

DWORD CColorPaletteUI::HsbToArgb(int h, int s, int b) {
  double hh = std::fmod(std::max(0, h), 360) / 60.0;
  double ss = std::clamp(s, 0, kRange) / static_cast<double>(kRange);
  double vv = std::clamp(b, 0, kRange) / static_cast<double>(kRange);
  int sector = static_cast<int>(hh);
  double f = hh - sector;
  double p = vv * (1 - ss), q = vv * (1 - ss * f), t = vv * (1 - ss * (1 - f));
  double r = 0, g = 0, bl = 0;
  switch (sector) {
    case 0: r = vv; g = t; bl = p; break;
    case 1: r = q; g = vv; bl = p; break;
    case 2: r = p; g = vv; bl = t; break;
    case 3: r = p; g = q; bl = vv; break;
    case 4: r = t; g = p; bl = vv; break;
    default: r = vv; g = p; bl = q; break;
  }
  auto c = [](double x) { return static_cast<DWORD>(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(bl);
}

DWORD CColorPaletteUI::GetSelectColor() const { return HsbToArgb(m_nCurH, m_nCurS, m_nCurB); }

void CColorPaletteUI::SetSelectColor(DWORD dwColor) {
  double r = ((dwColor >> 16) & 0xFF) / 255.0, g = ((dwColor >> 8) & 0xFF) / 255.0, b = (dwColor & 0xFF) / 255.0;
  double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  double h = 0;
  if (d > 0) {
    if (mx == r) h = 60 * std::fmod((g - b) / d, 6.0);
    else if (mx == g) h = 60 * ((b - r) / d + 2);
    else h = 60 * ((r - g) / d + 4);
    if (h < 0) h += 360;
  }
  // A grey keeps its hue: only saturation and brightness change.
  if (d > 0) m_nCurH = static_cast<int>(std::lround(h)) % 360;
  m_nCurS = mx > 0 ? static_cast<int>(std::lround(d / mx * kRange)) : 0;
  m_nCurB = static_cast<int>(std::lround(mx * kRange));
  Invalidate();
}

RECT CColorPaletteUI::GetPalletRect() const {
  RECT rc = m_rcItem;
  rc.bottom = std::min<LONG>(rc.bottom, rc.top + ScaleValue(m_nPalletHeight));
  return rc;
}

RECT CColorPaletteUI::GetBarRect() const {
  RECT rc = m_rcItem;
  rc.top = GetPalletRect().bottom;
  rc.bottom = std::min<LONG>(m_rcItem.bottom, rc.top + ScaleValue(m_nBarHeight));
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

void CColorPaletteUI::SetPos(RECT rc, bool bNeedInvalidate) { CControlUI::SetPos(rc, bNeedInvalidate); }

void CColorPaletteUI::PickAt(POINT pt, bool bBar) {
  if (bBar) {
    RECT bar = GetBarRect();
    int w = std::max<int>(1, bar.right - bar.left - 1);
    m_nCurH = std::clamp<int>((pt.x - bar.left) * 359 / w, 0, 359);
  } else {
    RECT pal = GetPalletRect();
    int w = std::max<int>(1, pal.right - pal.left - 1), h = std::max<int>(1, pal.bottom - pal.top - 1);
    m_nCurS = std::clamp<int>((pt.x - pal.left) * kRange / w, 0, kRange);
    m_nCurB = std::clamp<int>(kRange - (pt.y - pal.top) * kRange / h, 0, kRange);
  }
  Invalidate();
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_COLORCHANGED);
}

void CColorPaletteUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      if (!IsEnabled()) return;
      if (dui::RectContains(GetPalletRect(), event.ptMouse)) {
        m_bInBar = false;
      } else if (dui::RectContains(GetBarRect(), event.ptMouse)) {
        m_bInBar = true;
      } else {
        return;
      }
      m_uButtonState |= UISTATE_PUSHED;
      PickAt(event.ptMouse, m_bInBar);
      return;
    case UIEVENT_MOUSEMOVE:
      if ((m_uButtonState & UISTATE_PUSHED) != 0) PickAt(event.ptMouse, m_bInBar);
      return;
    case UIEVENT_BUTTONUP:
      m_uButtonState &= ~UISTATE_PUSHED;
      return;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

void CColorPaletteUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const dui::AttrName name(pstrName);
  if (name == L"palletheight") SetPalletHeight(dui::ParseInt(pstrValue));
  else if (name == L"barheight") SetBarHeight(dui::ParseInt(pstrValue));
  else if (name == L"thumbimage") SetThumbImage(pstrValue);
  else if (name == L"selectcolor") SetSelectColor(dui::ParseColor(pstrValue));
  else CControlUI::SetAttribute(pstrName, pstrValue);
}
