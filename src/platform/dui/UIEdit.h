#pragma once
// Text input. CEditUI is one line with a caret and a selection; CRichEditUI
// is the plain-text subset of the rich edit (several lines, limit, read
// only, the selection calls). Edits never translate their text.
#include "platform/dui/UILabel.h"

class CEditUI : public CLabelUI {
 public:
  CEditUI();

  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;

  void SetEnabled(bool bEnable = true) override;
  void SetText(LPCTSTR pstrText) override;
  void SetMaxChar(UINT uMax);
  UINT GetMaxChar() const { return m_uMaxChar; }
  void SetReadOnly(bool bReadOnly);
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetPasswordMode(bool bPasswordMode);
  bool IsPasswordMode() const { return m_bPasswordMode; }
  void SetPasswordChar(TCHAR cPasswordChar) { m_cPasswordChar = cPasswordChar; }
  TCHAR GetPasswordChar() const { return m_cPasswordChar; }
  void SetNumberOnly(bool bNumberOnly) { m_bNumberOnly = bNumberOnly; }
  bool IsNumberOnly() const { return m_bNumberOnly; }
  // Range of a number box: a value outside is brought inside when the box
  // loses the focus. Unset while min > max.
  void SetMinValue(int nMin) { m_nMinValue = nMin; m_bRangeSet = true; }
  int GetMinValue() const { return m_nMinValue; }
  void SetMaxValue(int nMax) { m_nMaxValue = nMax; m_bRangeSet = true; }
  int GetMaxValue() const { return m_nMaxValue; }
  void SetNativeEditBkColor(DWORD dwBkColor) { m_dwEditbkColor = dwBkColor; }
  DWORD GetNativeEditBkColor() const { return m_dwEditbkColor; }
  void SetNativeEditTextColor(DWORD dwColor) { m_dwEditTextColor = dwColor; }
  DWORD GetNativeEditTextColor() const { return m_dwEditTextColor; }
  void SetTipValue(LPCTSTR pStrTipValue) { m_sTipValue = pStrTipValue; }
  CDuiString GetTipValue() const;
  void SetTipValueColor(DWORD dwColor) { m_dwTipValueColor = dwColor; }
  DWORD GetTipValueColor() const { return m_dwTipValueColor; }

  // Caret and selection, in characters; the selection runs from the anchor
  // to the caret.
  void SetSel(long nStartChar, long nEndChar);
  void SetSelAll();
  void SetReplaceSel(LPCTSTR lpszReplace);
  long GetSelStart() const { return std::min(m_nSelAnchor, m_nCaret); }
  long GetSelEnd() const { return std::max(m_nSelAnchor, m_nCaret); }
  long GetCaretPos() const { return m_nCaret; }
  // The shown text (dots for a password).
  CDuiString GetDisplayText() const;

  // Editing operations the input handling drives (each answers whether
  // the text changed; a change sends "textchanged").
  bool InsertText(const CDuiString& text);
  bool DeleteBackward();
  bool DeleteForward();
  void MoveCaret(long nPos, bool bExtendSelection);

  LPCTSTR GetNormalImage() const { return m_sNormalImage; }
  void SetNormalImage(LPCTSTR pStrImage) { m_sNormalImage = pStrImage; Invalidate(); }
  LPCTSTR GetHotImage() const { return m_sHotImage; }
  void SetHotImage(LPCTSTR pStrImage) { m_sHotImage = pStrImage; Invalidate(); }
  LPCTSTR GetFocusedImage() const { return m_sFocusedImage; }
  void SetFocusedImage(LPCTSTR pStrImage) { m_sFocusedImage = pStrImage; Invalidate(); }
  LPCTSTR GetDisabledImage() const { return m_sDisabledImage; }
  void SetDisabledImage(LPCTSTR pStrImage) { m_sDisabledImage = pStrImage; Invalidate(); }
  UINT GetButtonState() const { return m_uButtonState; }

  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;

 protected:
  // Whether a typed character may go in (number only, limit).
  virtual bool AcceptChar(wchar_t ch) const;
  // Brings a number into the range (on kill focus).
  void ApplyValueRange();
  void ReplaceSelection(const CDuiString& text);
  void NotifyTextChanged();

  UINT m_uMaxChar = 255;
  bool m_bReadOnly = false;
  bool m_bPasswordMode = false;
  bool m_bNumberOnly = false;
  bool m_bRangeSet = false;
  bool m_bMultiLine = false;
  bool m_bWantReturn = false;
  int m_nMinValue = 0;
  int m_nMaxValue = 0;
  TCHAR m_cPasswordChar = L'*';
  UINT m_uButtonState = 0;
  long m_nCaret = 0;
  long m_nSelAnchor = 0;
  DWORD m_dwEditbkColor = 0xFFFFFFFF;
  DWORD m_dwEditTextColor = 0;
  DWORD m_dwTipValueColor = 0xFFBAC0CC;
  CDuiString m_sTipValue;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
};

// The plain-text rich edit: several lines when "multiline", Enter breaks a
// line when "wantreturn", a character limit, read only.
class CRichEditUI : public CEditUI {
 public:
  CRichEditUI();

  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;

  bool IsMultiLine() const { return m_bMultiLine; }
  void SetMultiLine(bool bMultiLine) { m_bMultiLine = bMultiLine; }
  bool IsWantReturn() const { return m_bWantReturn; }
  void SetWantReturn(bool bWantReturn = true) { m_bWantReturn = bWantReturn; }
  long GetLimitText() const { return static_cast<long>(m_uMaxChar); }
  void SetLimitText(long iChars);
  long GetTextLength() const { return m_sText.GetLength(); }
  // Selection as the rich edit names it.
  void GetSel(long& nStartChar, long& nEndChar) const;
  void ReplaceSel(LPCTSTR lpszNewText, bool bCanUndo = false);
  CDuiString GetSelText() const;
  void AppendText(LPCTSTR pstrText);

  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
};
