#pragma once
// CChartViewUI: named values drawn as a pie with a legend ("view" "pie") or
// as pillars from a picture over a shadow picture ("view" "histpgram").
#include <vector>

#include "platform/dui/UIControl.h"
#include "platform/dui/UIDlgBuilder.h"

struct ChartItem {
  CDuiString name;
  double value = 0;
};

class CChartViewUI : public CControlUI {
  DECLARE_DUICONTROL(CChartViewUI)
 public:
  enum View { kPie = 0, kHistogram = 1 };
  // Pie: legend swatch, legend width, margin. Histogram: text band height.
  static constexpr int kSwatch = 18;
  static constexpr int kLegendWidth = 100;
  static constexpr int kMargin = 5;
  static constexpr int kTextBand = 25;

  CChartViewUI();
  ~CChartViewUI() override;

  // Every attribute reaches CControlUI first; then "view", "shadowimage",
  // "shadowimageheight", "pillarimage", "pillarimagewidth", "showhtml",
  // "showtext" and "font" (names compared exactly).
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
  virtual void PaintPie(HDC hDC);
  virtual void PaintHistogram(HDC hDC);

  void AddItem(LPCTSTR name, double value);
  void RemoveAllItems();
  const std::vector<ChartItem>& GetItems() const { return m_items; }

  int GetView() const { return m_nView; }
  const CDuiString& GetShadowImage() const { return m_sShadowImage; }
  const CDuiString& GetPillarImage() const { return m_sPillarImage; }
  int GetPillarImageWidth() const { return m_nPillarImageWidth; }
  int GetShadowImageHeight() const { return m_nShadowImageHeight; }
  bool IsShowText() const { return m_bShowText != 0; }
  bool IsShowHtml() const { return m_bShowHtml != 0; }
  int GetFont() const { return m_nFont; }
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetTextColor(DWORD colour);

  // Colour j of the pie, opaque.
  static DWORD PaletteColor(int j);
  // Where the pie goes inside the item: left, top and diameter.
  struct PieBox {
    int left, top, diameter;
  };
  PieBox GetPieBox() const;

 private:
  void DrawLabel(HDC hDC, RECT rc, const CDuiString& text, UINT align);

  std::vector<ChartItem> m_items;
  int m_nView = kPie;
  CDuiString m_sShadowImage;
  int m_nShadowImageHeight = 0;
  CDuiString m_sPillarImage;
  int m_nPillarImageWidth = 0;
  DWORD m_dwTextColor = 0;
  BYTE m_bShowHtml = 0;
  BYTE m_bShowText = 1;
  int m_nFont = -1;
};
