#include "panels/ChartView.h"

#include <algorithm>
#include <array>
#include <cwchar>

#include "panels/ControlHelpers.h"
#include "platform/dui/UIManager.h"
#include "platform/dui/render/Canvas.h"
#include "platform/dui/render/RenderEngine.h"

using qova::controls::NameIsExactly;

namespace {

constexpr std::array<DWORD, 18> kPalette = {
    MakeArgb(255, 63, 150, 245),  MakeArgb(255, 255, 90, 1),    MakeArgb(255, 106, 244, 192), MakeArgb(255, 245, 234, 106),
    MakeArgb(255, 252, 123, 151), MakeArgb(255, 162, 245, 63),  MakeArgb(255, 157, 144, 252), MakeArgb(255, 210, 144, 252),
    MakeArgb(255, 127, 176, 203), MakeArgb(255, 244, 196, 113), MakeArgb(255, 162, 194, 133), MakeArgb(255, 189, 23, 23),
    MakeArgb(255, 189, 23, 179),  MakeArgb(255, 97, 23, 189),   MakeArgb(255, 23, 43, 189),   MakeArgb(255, 18, 136, 76),
    MakeArgb(255, 136, 121, 18),  MakeArgb(255, 136, 38, 18),
};

}  // namespace

CChartViewUI::CChartViewUI() = default;
CChartViewUI::~CChartViewUI() = default;

DWORD CChartViewUI::PaletteColor(int j) { return kPalette[static_cast<std::size_t>(j % 18)]; }

void CChartViewUI::AddItem(LPCTSTR name, double value) {
  m_items.push_back(ChartItem{name ? name : L"", value});
  Invalidate();
}

void CChartViewUI::RemoveAllItems() {
  m_items.clear();
  Invalidate();
}

void CChartViewUI::SetTextColor(DWORD colour) {
  m_dwTextColor = colour;
  Invalidate();
}

void CChartViewUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  CControlUI::SetAttribute(pstrName, pstrValue);
  const wchar_t* v = pstrValue ? pstrValue : L"";
  if (NameIsExactly(pstrName, L"view")) {
    if (std::wcscmp(v, L"pie") == 0) m_nView = kPie;
    else if (std::wcscmp(v, L"histpgram") == 0) m_nView = kHistogram;
  } else if (NameIsExactly(pstrName, L"shadowimage")) {
    m_sShadowImage = v;
  } else if (NameIsExactly(pstrName, L"shadowimageheight")) {
    m_nShadowImageHeight = dui::ParseInt(v);
  } else if (NameIsExactly(pstrName, L"pillarimage")) {
    m_sPillarImage = v;
  } else if (NameIsExactly(pstrName, L"pillarimagewidth")) {
    m_nPillarImageWidth = dui::ParseInt(v);
  } else if (NameIsExactly(pstrName, L"showhtml")) {
    m_bShowHtml = std::wcscmp(v, L"true") == 0 ? 1 : 0;
  } else if (NameIsExactly(pstrName, L"showtext")) {
    m_bShowText = std::wcscmp(v, L"true") == 0 ? 1 : 0;
  } else if (NameIsExactly(pstrName, L"font")) {
    m_nFont = dui::ParseInt(v);
  }
}

bool CChartViewUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  RECT visible;
  if (!IntersectRect(&visible, rcPaint, m_rcItem)) return true;
  if (!CControlUI::DoPaint(hDC, rcPaint, pStopControl)) return false;
  if (m_nView == kPie) PaintPie(hDC);
  else if (m_nView == kHistogram) PaintHistogram(hDC);
  return true;
}

CChartViewUI::PieBox CChartViewUI::GetPieBox() const {
  const int legend = m_bShowText ? kLegendWidth : 0;
  const int w = m_rcItem.right - m_rcItem.left, h = m_rcItem.bottom - m_rcItem.top;
  const int aw = w - legend - 2 * kMargin, ah = h - 2 * kMargin;
  const int d = std::min(aw, ah);
  return PieBox{m_rcItem.left + kMargin + (aw - d) / 2, m_rcItem.top + kMargin + (ah - d) / 2, d};
}

void CChartViewUI::DrawLabel(HDC hDC, RECT rc, const CDuiString& text, UINT align) {
  const UINT style = align | DT_SINGLELINE | DT_VCENTER;
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, m_dwTextColor, nullptr, nullptr, links, m_nFont, style);
  } else {
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, m_dwTextColor, m_nFont, style);
  }
}

void CChartViewUI::PaintPie(HDC hDC) {
  if (!hDC || m_items.empty()) return;
  double total = 0;
  for (const ChartItem& item : m_items) total += item.value;
  // Nothing to share out: no slices (and no division by zero).
  if (!(total > 0)) return;
  qova::controls::AntiAliasScope smooth(hDC);
  const PieBox box = GetPieBox();
  if (box.diameter <= 0) return;
  const int n = static_cast<int>(m_items.size());
  const int ah = (m_rcItem.bottom - m_rcItem.top) - 2 * kMargin;
  int legendTop = std::max<int>(m_rcItem.top + (ah - n * kSwatch - n * 4) / 2, m_rcItem.top + kMargin);

  hDC->FillEllipse(RECT{box.left - 4, box.top - 4, box.left + box.diameter + 4, box.top + box.diameter + 4},
                   MakeArgb(30, 30, 30, 30));
  hDC->FillEllipse(RECT{box.left - 1, box.top - 1, box.left + box.diameter + 1, box.top + box.diameter + 1},
                   MakeArgb(100, 100, 100, 100));
  const RECT pie{box.left, box.top, box.left + box.diameter, box.top + box.diameter};
  double start = 0;
  for (int j = 0; j < n; ++j) {
    const double sweep = m_items[static_cast<std::size_t>(j)].value / total * 360;
    hDC->FillPie(pie, start, sweep, PaletteColor(j));
    start += sweep;
  }
  if (!m_bShowText) return;
  for (int j = 0; j < n; ++j) {
    const int left = box.left + box.diameter + 10;
    const RECT legend{left, legendTop, left + kLegendWidth + kSwatch, legendTop + kSwatch};
    RECT hit;
    if (IntersectRect(&hit, legend, m_rcItem)) {
      hDC->FillRect(RECT{legend.left, legend.top, legend.left + kSwatch, legend.top + kSwatch}, PaletteColor(j));
      DrawLabel(hDC, RECT{legend.left + kSwatch + 5, legend.top, legend.right, legend.bottom},
                m_items[static_cast<std::size_t>(j)].name, DT_LEFT);
    }
    legendTop += kSwatch + 4;
  }
}

void CChartViewUI::PaintHistogram(HDC hDC) {
  if (!hDC) return;
  const int band = m_bShowText ? kTextBand : 0;
  if (!m_sShadowImage.IsEmpty()) {
    const RECT shadow{m_rcItem.left, m_rcItem.bottom - m_nShadowImageHeight - band, m_rcItem.right, m_rcItem.bottom - band};
    // A picture that cannot be drawn is not tried again.
    if (!CRenderEngine::DrawImageString(hDC, m_pManager, shadow, m_rcPaint, m_sShadowImage)) m_sShadowImage.Empty();
  }
  if (m_items.empty()) return;
  double max = m_items.front().value;
  for (const ChartItem& item : m_items) max = std::max(max, item.value);
  // No pillar width or no positive maximum: no scale to draw pillars on.
  if (m_nPillarImageWidth <= 0 || !(max > 0)) return;
  const int w = m_rcItem.right - m_rcItem.left;
  const int h = (m_rcItem.bottom - m_rcItem.top) - band;
  const int gap = 2 * (w / m_nPillarImageWidth);
  int x = gap;
  for (const ChartItem& item : m_items) {
    if (!m_sPillarImage.IsEmpty()) {
      const int left = m_rcItem.left + x;
      const int bottom = m_rcItem.bottom - band;
      const RECT pillar{left, bottom - static_cast<int>(h * item.value / max), left + m_nPillarImageWidth, bottom};
      if (!CRenderEngine::DrawImageString(hDC, m_pManager, pillar, m_rcPaint, m_sPillarImage)) m_sPillarImage.Empty();
    }
    if (m_bShowText)
      DrawLabel(hDC,
                RECT{m_rcItem.left + x - gap, m_rcItem.bottom - band, m_rcItem.left + x + m_nPillarImageWidth + gap,
                     m_rcItem.bottom},
                item.name, DT_CENTER);
    x += gap + m_nPillarImageWidth;
  }
}
