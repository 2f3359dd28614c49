#pragma once
// Text controls: CLabelUI (one line, aligned) and CTextUI (word-wrapped).
#include "platform/dui/UIControl.h"

// Text alignment flags of labels (the DrawText values).
inline constexpr UINT DT_TOP_UI = 0x0;
inline constexpr UINT DT_LEFT_UI = 0x0;
inline constexpr UINT DT_CENTER_UI = 0x1;
inline constexpr UINT DT_RIGHT_UI = 0x2;
inline constexpr UINT DT_VCENTER_UI = 0x4;
inline constexpr UINT DT_BOTTOM_UI = 0x8;
inline constexpr UINT DT_WORDBREAK_UI = 0x10;
inline constexpr UINT DT_SINGLELINE_UI = 0x20;
inline constexpr UINT DT_NOPREFIX_UI = 0x800;
inline constexpr UINT DT_END_ELLIPSIS_UI = 0x8000;

class CLabelUI : public CControlUI {
 public:
  CLabelUI();

  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;

  void SetText(LPCTSTR pstrText) override;

  void SetTextStyle(UINT uStyle);
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextColor(DWORD dwTextColor);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetDisabledTextColor(DWORD dwTextColor);
  DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
  void SetFont(int index);
  int GetFont() const { return m_iFont; }
  RECT GetTextPadding() const;
  void SetTextPadding(RECT rc);
  bool IsShowHtml() const { return m_bShowHtml; }
  void SetShowHtml(bool bShowHtml = true);
  bool GetAutoCalcWidth() const { return m_bAutoCalcWidth; }
  void SetAutoCalcWidth(bool bAutoCalcWidth);
  bool GetAutoCalcHeight() const { return m_bAutoCalcHeight; }
  void SetAutoCalcHeight(bool bAutoCalcHeight);

  SIZE EstimateSize(SIZE szAvailable) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintText(HDC hDC) override;

 protected:
  DWORD m_dwTextColor = 0;
  DWORD m_dwDisabledTextColor = 0;
  int m_iFont = -1;
  UINT m_uTextStyle = DT_VCENTER_UI | DT_SINGLELINE_UI;
  RECT m_rcTextPadding{};
  bool m_bShowHtml = false;
  bool m_bAutoCalcWidth = false;
  bool m_bAutoCalcHeight = false;
};

class CTextUI : public CLabelUI {
 public:
  CTextUI();
  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;
  void DoEvent(TEventUI& event) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void PaintText(HDC hDC) override;
};

// Text measuring, provided by the drawing side: the size of `text` in font
// `font` of `manager` (wrapped at `width` when it is above 0 and
// DT_WORDBREAK is in `style`).
SIZE MeasureTextUI(CPaintManagerUI* manager, const CDuiString& text, int font, UINT style, int width);
