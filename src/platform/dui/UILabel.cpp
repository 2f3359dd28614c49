#include "platform/dui/UILabel.h"

#include <cwchar>

#include "platform/dui/UIManager.h"

using namespace std::literals;

using dui::ParseBool;
using dui::ParseColor;
using dui::ParseInt;
using dui::ParseRect;

CLabelUI::CLabelUI() = default;

LPCTSTR CLabelUI::GetClass() const { return L"LabelUI"; }

void* CLabelUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_LABEL)) return static_cast<CLabelUI*>(this);
  return CControlUI::GetInterface(pstrName);
}

void CLabelUI::SetText(LPCTSTR pstrText) {
  if (AssignText(pstrText) && (m_bAutoCalcWidth || m_bAutoCalcHeight)) NeedParentUpdate();
}

void CLabelUI::SetTextStyle(UINT uStyle) {
  m_uTextStyle = uStyle;
  Invalidate();
}
void CLabelUI::SetTextColor(DWORD dwTextColor) {
  m_dwTextColor = dwTextColor;
  Invalidate();
}
void CLabelUI::SetDisabledTextColor(DWORD dwTextColor) {
  m_dwDisabledTextColor = dwTextColor;
  Invalidate();
}
void CLabelUI::SetFont(int index) {
  m_iFont = index;
  Invalidate();
}
RECT CLabelUI::GetTextPadding() const { return ScaleRect(m_rcTextPadding); }
void CLabelUI::SetTextPadding(RECT rc) {
  m_rcTextPadding = rc;
  Invalidate();
}
void CLabelUI::SetShowHtml(bool bShowHtml) {
  m_bShowHtml = bShowHtml;
  Invalidate();
}
void CLabelUI::SetAutoCalcWidth(bool bAutoCalcWidth) {
  m_bAutoCalcWidth = bAutoCalcWidth;
  NeedParentUpdate();
}
void CLabelUI::SetAutoCalcHeight(bool bAutoCalcHeight) {
  m_bAutoCalcHeight = bAutoCalcHeight;
  NeedParentUpdate();
}

SIZE CLabelUI::EstimateSize(SIZE szAvailable) {
  SIZE sz = CControlUI::EstimateSize(szAvailable);
  if (!m_bAutoCalcWidth && !m_bAutoCalcHeight) return sz;
  RECT pad = GetTextPadding();
  int width = sz.cx > 0 ? sz.cx : szAvailable.cx;
  SIZE text = MeasureTextUI(m_pManager, GetText(), m_iFont, m_uTextStyle, width - pad.left - pad.right);
  if (m_bAutoCalcWidth) sz.cx = text.cx + pad.left + pad.right;
  if (m_bAutoCalcHeight) sz.cy = text.cy + pad.top + pad.bottom;
  return sz;
}

void CLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const dui::AttrName name(pstrName);
  const wchar_t* v = pstrValue ? pstrValue : L"";
  // By length first: a name is compared with the few of its length.
  switch (name.view().size()) {
    case 4:
      if (name == L"font") {
        SetFont(ParseInt(v, -1));
        return;
      }
      break;
    case 5:
      if (name == L"align") {
        if (std::wcsstr(v, L"left")) m_uTextStyle = (m_uTextStyle & ~(DT_CENTER_UI | DT_RIGHT_UI)) | DT_LEFT_UI;
        if (std::wcsstr(v, L"center")) m_uTextStyle = (m_uTextStyle & ~(DT_LEFT_UI | DT_RIGHT_UI)) | DT_CENTER_UI;
        if (std::wcsstr(v, L"right")) m_uTextStyle = (m_uTextStyle & ~(DT_LEFT_UI | DT_CENTER_UI)) | DT_RIGHT_UI;
        if (std::wcsstr(v, L"top")) m_uTextStyle = (m_uTextStyle & ~(DT_BOTTOM_UI | DT_VCENTER_UI)) | DT_TOP_UI;
        if (std::wcsstr(v, L"vcenter")) m_uTextStyle = (m_uTextStyle & ~(DT_TOP_UI | DT_BOTTOM_UI)) | DT_VCENTER_UI;
        if (std::wcsstr(v, L"bottom")) m_uTextStyle = (m_uTextStyle & ~(DT_TOP_UI | DT_VCENTER_UI)) | DT_BOTTOM_UI;
        Invalidate();
        return;
      }
      break;
    case 6:
      if (name == L"valign") {
        m_uTextStyle &= ~(DT_TOP_UI | DT_VCENTER_UI | DT_BOTTOM_UI);
        if (std::wcscmp(v, L"top") == 0) m_uTextStyle |= DT_TOP_UI;
        else if (std::wcscmp(v, L"bottom") == 0) m_uTextStyle |= DT_BOTTOM_UI;
        else m_uTextStyle |= DT_VCENTER_UI;
        Invalidate();
        return;
      }
      break;
    case 8:
      if (name == L"noprefix") {
        if (ParseBool(v)) m_uTextStyle |= DT_NOPREFIX_UI;
        else m_uTextStyle &= ~DT_NOPREFIX_UI;
        return;
      }
      if (name == L"showhtml") {
        SetShowHtml(ParseBool(v));
        return;
      }
      break;
    case 9:
      if (name == L"wordbreak" || name == L"multiline") {
        if (ParseBool(v)) {
          m_uTextStyle &= ~DT_SINGLELINE_UI;
          m_uTextStyle |= DT_WORDBREAK_UI;
        } else {
          m_uTextStyle &= ~DT_WORDBREAK_UI;
          m_uTextStyle |= DT_SINGLELINE_UI;
        }
        return;
      }
      if (name == L"textcolor") {
        SetTextColor(ParseColor(v));
        return;
      }
      break;
    case 11:
      if (name == L"endellipsis") {
        if (ParseBool(v)) m_uTextStyle |= DT_END_ELLIPSIS_UI;
        else m_uTextStyle &= ~DT_END_ELLIPSIS_UI;
        return;
      }
      if (name == L"textpadding") {
        SetTextPadding(ParseRect(v));
        return;
      }
      break;
    case 13:
      if (name == L"autocalcwidth") {
        SetAutoCalcWidth(ParseBool(v));
        return;
      }
      break;
    case 14:
      if (name == L"autocalcheight") {
        SetAutoCalcHeight(ParseBool(v));
        return;
      }
      break;
    case 17:
      if (name == L"disabledtextcolor") {
        SetDisabledTextColor(ParseColor(v));
        return;
      }
      break;
  }
  CControlUI::SetAttribute(pstrName, pstrValue);
}

CTextUI::CTextUI() { m_uTextStyle = DT_WORDBREAK_UI; }

LPCTSTR CTextUI::GetClass() const { return L"TextUI"; }

void* CTextUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_TEXT)) return static_cast<CTextUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

UINT CTextUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

void CTextUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    else CLabelUI::DoEvent(event);
    return;
  }
  CLabelUI::DoEvent(event);
}

SIZE CTextUI::EstimateSize(SIZE szAvailable) { return CLabelUI::EstimateSize(szAvailable); }
