#pragma once
// CColorPaletteUI: a saturation/brightness field above a hue bar. The model
// is hue, saturation and brightness; the selected colour is ARGB. A pick
// with the mouse sends "colorchanged".
#include "platform/dui/UIControl.h"

class CColorPaletteUI : public CControlUI {
 public:
  CColorPaletteUI();

  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;

  // 0xFFRRGGBB of the current pick.
  DWORD GetSelectColor() const;
  // Moves the pick to the colour (no notification).
  void SetSelectColor(DWORD dwColor);

  int GetPalletHeight() const { return m_nPalletHeight; }
  void SetPalletHeight(int nHeight) { m_nPalletHeight = nHeight; NeedUpdate(); }
  int GetBarHeight() const { return m_nBarHeight; }
  void SetBarHeight(int nHeight) { m_nBarHeight = nHeight; NeedUpdate(); }
  LPCTSTR GetThumbImage() const { return m_strThumbImage; }
  void SetThumbImage(LPCTSTR pszImage) { m_strThumbImage = pszImage; Invalidate(); }

  // Hue 0..359, saturation and brightness 0..200 (the field's resolution).
  int GetHue() const { return m_nCurH; }
  int GetSaturation() const { return m_nCurS; }
  int GetBrightness() const { return m_nCurB; }

  // The field and the bar, laid out by SetPos.
  RECT GetPalletRect() const;
  RECT GetBarRect() const;

  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintBkImage(HDC hDC) override;

  static DWORD HsbToArgb(int h, int s, int b);

 protected:
  void PickAt(POINT pt, bool bBar);

  int m_nPalletHeight = 200;
  int m_nBarHeight = 10;
  int m_nCurH = 180;
  int m_nCurS = 200;
  int m_nCurB = 100;
  UINT m_uButtonState = 0;
  bool m_bInBar = false;
  CDuiString m_strThumbImage;
};
