// Painting of the standard controls. The model calls these; the drawing
// side fills them in on its canvas. Until then they walk the tree and draw
// nothing, so a window works (and is tested) without a surface.
#include "platform/dui/UIButton.h"
#include "platform/dui/UIColorPalette.h"
#include "platform/dui/UIContainer.h"
#include "platform/dui/UIEdit.h"
#include "platform/dui/UIList.h"
#include "platform/dui/UIManager.h"
#include "platform/dui/UIProgress.h"
#include "platform/dui/UIScrollBar.h"

bool CControlUI::Paint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  if (pStopControl == this) return false;
  if (!dui::RectIntersect(&m_rcPaint, rcPaint, m_rcItem)) return true;
  return DoPaint(hDC, m_rcPaint, pStopControl);
}

bool CControlUI::DoPaint(HDC hDC, const RECT& /*rcPaint*/, CControlUI* /*pStopControl*/) {
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintStatusImage(hDC);
  PaintForeColor(hDC);
  PaintForeImage(hDC);
  PaintText(hDC);
  PaintBorder(hDC);
  return true;
}

void CControlUI::PaintBkColor(HDC) {}
void CControlUI::PaintBkImage(HDC) {}
void CControlUI::PaintStatusImage(HDC) {}
void CControlUI::PaintForeColor(HDC) {}
void CControlUI::PaintForeImage(HDC) {}
void CControlUI::PaintText(HDC) {}
void CControlUI::PaintBorder(HDC) {}
void CControlUI::DoPostPaint(HDC, const RECT&) {}
bool CControlUI::DrawImage(HDC, const CDuiString&, const CDuiString&) { return false; }

bool CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  RECT rcTemp;
  if (!dui::RectIntersect(&rcTemp, rcPaint, m_rcItem)) return true;
  if (!CControlUI::DoPaint(hDC, rcPaint, pStopControl)) return false;
  RECT rcClient = ContentRect();
  for (CControlUI* c : m_items) {
    if (!c->IsVisible()) continue;
    if (!c->IsFloat() && !dui::RectIntersect(&rcTemp, rcClient, c->GetPos())) continue;
    if (!c->Paint(hDC, rcPaint, pStopControl)) return false;
  }
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    if (!m_pVerticalScrollBar->Paint(hDC, rcPaint, pStopControl)) return false;
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    if (!m_pHorizontalScrollBar->Paint(hDC, rcPaint, pStopControl)) return false;
  return true;
}

bool CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  return CControlUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CLabelUI::PaintText(HDC) {}
void CTextUI::PaintText(HDC) {}

void CButtonUI::PaintText(HDC) {}
void CButtonUI::PaintBkColor(HDC hDC) { CLabelUI::PaintBkColor(hDC); }
void CButtonUI::PaintStatusImage(HDC) {}

void COptionUI::PaintStatusImage(HDC hDC) { CButtonUI::PaintStatusImage(hDC); }
void COptionUI::PaintText(HDC hDC) { CButtonUI::PaintText(hDC); }
void COptionUI::PaintBkColor(HDC hDC) { CButtonUI::PaintBkColor(hDC); }

void CProgressUI::PaintForeColor(HDC) {}
void CProgressUI::PaintForeImage(HDC) {}
void CProgressUI::PaintStatusImage(HDC) {}
void CSliderUI::PaintStatusImage(HDC hDC) { CProgressUI::PaintStatusImage(hDC); }

void CEditUI::PaintStatusImage(HDC) {}
void CEditUI::PaintText(HDC) {}

void CListHeaderItemUI::PaintText(HDC) {}

void CListElementUI::DrawItemText(HDC, const RECT&) {}
void CListElementUI::DrawItemBk(HDC, const RECT&) {}
bool CListLabelElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  DrawItemBk(hDC, m_rcItem);
  DrawItemText(hDC, m_rcItem);
  return CControlUI::DoPaint(hDC, rcPaint, pStopControl);
}
void CListLabelElementUI::DrawItemText(HDC, const RECT&) {}
void CListTextElementUI::DrawItemText(HDC, const RECT&) {}

bool CListContainerElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  DrawItemBk(hDC, m_rcItem);
  return CHorizontalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
}
void CListContainerElementUI::DrawItemText(HDC, const RECT&) {}
void CListContainerElementUI::DrawItemBk(HDC, const RECT&) {}

bool CComboUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  return CControlUI::DoPaint(hDC, rcPaint, pStopControl);
}
void CComboUI::PaintText(HDC) {}
void CComboUI::PaintStatusImage(HDC) {}

// The drop-down list is a popup window of the window side; without one the
// box only reports that it was opened.
void CComboUI::ShowDropDown() {
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_DROPDOWN);
}

void CColorPaletteUI::PaintBkImage(HDC) {}

// Without a font engine: an estimate from the font size (half an em per
// character, one line per DT_WORDBREAK wrap).
SIZE MeasureTextUI(CPaintManagerUI* manager, const CDuiString& text, int font, UINT style, int width) {
  int size = 14;
  if (manager) {
    if (TFontInfo* f = manager->GetFontInfo(font)) size = f->iSize;
    size = manager->GetDPIObj()->Scale(size);
  }
  int charWidth = std::max(1, size / 2);
  int cx = text.GetLength() * charWidth;
  int lines = 1;
  if ((style & DT_WORDBREAK_UI) != 0 && width > 0 && cx > width) {
    lines = (cx + width - 1) / width;
    cx = width;
  }
  return SIZE{cx, lines * (size + size / 4)};
}
