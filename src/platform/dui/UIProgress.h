#pragma once
// CProgressUI (a value between min and max) and CSliderUI (a progress the
// user drags: "movevaluechanged" while dragging when enabled, then
// "valuechanged").
#include "platform/dui/UILabel.h"

class CProgressUI : public CLabelUI {
 public:
  CProgressUI();

  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;

  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool bHorizontal = true);
  bool IsStretchForeImage() const { return m_bStretchForeImage; }
  void SetStretchForeImage(bool bStretchForeImage = true);
  int GetMinValue() const { return m_nMin; }
  void SetMinValue(int nMin);
  int GetMaxValue() const { return m_nMax; }
  void SetMaxValue(int nMax);
  int GetValue() const { return m_nValue; }
  // Clamped to [min, max].
  virtual void SetValue(int nValue);
  LPCTSTR GetForeImage() const { return m_sForeImage; }
  void SetForeImage(LPCTSTR pStrImage);
  DWORD GetForeColor() const { return m_dwForeColor; }
  void SetForeColor(DWORD dwColor);

  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintForeColor(HDC hDC) override;
  void PaintForeImage(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;

 protected:
  bool m_bHorizontal = true;
  bool m_bStretchForeImage = true;
  int m_nMax = 100;
  int m_nMin = 0;
  int m_nValue = 0;
  DWORD m_dwForeColor = 0;
};

class CSliderUI : public CProgressUI {
 public:
  CSliderUI();

  LPCTSTR GetClass() const override;
  UINT GetControlFlags() const override;
  void* GetInterface(LPCTSTR pstrName) override;

  void SetEnabled(bool bEnable = true) override;

  int GetChangeStep() const { return m_nStep; }
  void SetChangeStep(int step) { m_nStep = step; }
  void SetThumbSize(SIZE szXY) { m_szThumb = szXY; }
  SIZE GetThumbSize() const;
  // The thumb's rectangle for the current value.
  RECT GetThumbRect() const;
  bool IsCanSendMove() const { return m_bSendMove; }
  void SetCanSendMove(bool bCanSend) { m_bSendMove = bCanSend; }
  LPCTSTR GetThumbImage() const { return m_sThumbImage; }
  void SetThumbImage(LPCTSTR pStrImage);
  LPCTSTR GetThumbHotImage() const { return m_sThumbHotImage; }
  void SetThumbHotImage(LPCTSTR pStrImage);
  LPCTSTR GetThumbPushedImage() const { return m_sThumbPushedImage; }
  void SetThumbPushedImage(LPCTSTR pStrImage);
  DWORD GetThumbColor() const { return m_dwThumbColor; }
  UINT GetThumbState() const { return m_uButtonState; }

  // The value a pointer position stands for (along the slider's axis).
  int ValueFromPoint(POINT pt) const;

  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintStatusImage(HDC hDC) override;
  // The thumb goes over the bar, so it is drawn after the fore image.
  void PaintForeImage(HDC hDC) override;

 protected:
  SIZE m_szThumb{10, 10};
  UINT m_uButtonState = 0;
  int m_nStep = 1;
  bool m_bSendMove = false;
  DWORD m_dwThumbColor = 0;
  CDuiString m_sThumbImage;
  CDuiString m_sThumbHotImage;
  CDuiString m_sThumbPushedImage;
};
