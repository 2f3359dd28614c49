#include "pages/screen/ScreenViewControl.h"

#include <cwctype>
#include <string_view>

#include "platform/dui/render/Canvas.h"

using namespace qova::screen;

namespace {

DWORD Argb(BYTE r, BYTE g, BYTE b) {
  return 0xFF000000u | static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | b;
}

bool SameNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

// Attributes of edits and buttons that a frame item has no use for.
constexpr std::wstring_view kIgnored[] = {L"readonly",      L"numberonly",     L"password",      L"passwordchar",
                                          L"maxchar",       L"normalimage",    L"hotimage",      L"focusedimage",
                                          L"disabledimage", L"nativetextcolor", L"nativebkcolor", L"min",
                                          L"max"};

}  // namespace

CScreenViewControlUI::CScreenViewControlUI() {
  m_frame.background = ScreenColor{0, 0, 0};
  SetCursor(1);  // the hand
}

LPCTSTR CScreenViewControlUI::GetClass() const { return kClassName; }

void* CScreenViewControlUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && std::wstring_view(pstrName) == kClassName) return this;
  return COptionUI::GetInterface(pstrName);
}

UINT CScreenViewControlUI::GetControlFlags() const {
  return IsEnabled() ? (UIFLAG_TABSTOP | UIFLAG_SETCURSOR) : COptionUI::GetControlFlags();
}

void CScreenViewControlUI::SetPos(RECT rc, bool bNeedInvalidate) { CControlUI::SetPos(rc, bNeedInvalidate); }

void CScreenViewControlUI::Move(SIZE szOffset, bool bNeedInvalidate) { CControlUI::Move(szOffset, bNeedInvalidate); }

void CScreenViewControlUI::SetVisible(bool bVisible) { CControlUI::SetVisible(bVisible); }

void CScreenViewControlUI::SetInternVisible(bool /*bVisible*/) {}

void CScreenViewControlUI::PaintText(HDC /*hDC*/) {}

void CScreenViewControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (!pstrName) return;
  for (std::wstring_view ignored : kIgnored)
    if (SameNoCase(pstrName, ignored)) return;
  COptionUI::SetAttribute(pstrName, pstrValue);
}

void CScreenViewControlUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    return;
  }
  if (IsEnabled()) {
    switch (event.Type) {
      case UIEVENT_SETCURSOR:
        return;  // the hand, through GetCursor
      case UIEVENT_SETFOCUS:
      case UIEVENT_KILLFOCUS:
        Invalidate();
        break;
      case UIEVENT_MOUSEENTER:
        m_bHot = true;
        Invalidate();
        break;
      case UIEVENT_MOUSELEAVE:
        m_bHot = false;
        Invalidate();
        break;
      default:
        break;
    }
  }
  if (event.Type == UIEVENT_CONTEXTMENU) return;
  COptionUI::DoEvent(event);
}

void CScreenViewControlUI::SetPoint(HDC /*hDC*/, int on, int position) {
  const int column = position & 0xFF;
  const int row = position >> 16;
  const ScreenColor& c = on ? m_frame.pen : m_frame.background;
  if (!m_frame.SetPoint(row, column, ScreenPixel{c.red, c.green, c.blue, on ? 1 : 0})) return;
  m_mask[static_cast<std::size_t>(row * kColumns + column)] = on ? 1 : 0;
  Invalidate();
}

void CScreenViewControlUI::SetPenColor(DWORD rgb) {
  m_frame.pen = ScreenColor{static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb)};
}

void CScreenViewControlUI::SetBackColor(DWORD rgb) {
  m_frame.background = ScreenColor{static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb)};
}

bool CScreenViewControlUI::DoPaint(HDC hDC, const RECT& /*rcPaint*/, CControlUI* /*pStopControl*/) {
  if (!hDC) return true;
  const RECT& rc = m_rcItem;
  const double cell = static_cast<double>(rc.right - rc.left) / (kColumns + 2);
  hDC->FillRect(rc, 0xFF000000);
  for (int i = 0; i < kRows; ++i) {
    for (int j = 0; j < kColumns; ++j) {
      const ScreenPixel& p = m_frame.At(i, j);
      hDC->SetPixel(rc.left + static_cast<int>((j + 1) * cell), rc.top + static_cast<int>((i + 1) * cell),
                    Argb(p.red, p.green, p.blue));
    }
  }
  PaintBorder(hDC);
  return true;
}

void CScreenViewControlUI::PaintBorder(HDC hDC) {
  if (!hDC) return;
  hDC->DrawRect(m_rcItem, 1, IsSelected() || m_bHot ? 0xFFFFFFFF : 0xFF000000);
}
