#include "panels/CircleProgress.h"

#include "panels/ControlHelpers.h"
#include "platform/dui/render/Canvas.h"

CCircleProgressUI::CCircleProgressUI() = default;
CCircleProgressUI::~CCircleProgressUI() = default;

LPCTSTR CCircleProgressUI::GetClass() const { return L"CircleProgress"; }

int CCircleProgressUI::GetSweepDegrees() const {
  const int range = m_nMax - m_nMin;
  if (range <= 0) return 0;
  return static_cast<int>(m_nValue * 1.0 / range * 360);
}

void CCircleProgressUI::PaintBkColor(HDC hDC) {
  if (!hDC || ArgbA(m_dwBackColor) == 0) return;
  qova::controls::AntiAliasScope smooth(hDC);
  hDC->FillPie(m_rcItem, 0, 360, m_dwBackColor);
}

void CCircleProgressUI::PaintForeColor(HDC hDC) {
  // An empty range has no defined sweep: nothing is drawn over the disc.
  if (!hDC || m_nMax - m_nMin <= 0) return;
  qova::controls::AntiAliasScope smooth(hDC);
  if (ArgbA(m_dwForeColor) != 0) hDC->FillPie(m_rcItem, 90, GetSweepDegrees(), m_dwForeColor);
  const RECT inner{m_rcItem.left + kRingWidth, m_rcItem.top + kRingWidth, m_rcItem.right - kRingWidth,
                   m_rcItem.bottom - kRingWidth};
  if (!IsRectEmpty(inner)) hDC->FillPie(inner, 0, 360, 0xFFFFFFFF);
}

void CCircleProgressUI::PaintForeImage(HDC) {}
