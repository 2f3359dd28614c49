#pragma once
// Buttons: CButtonUI ("click" on release inside after a press inside),
// COptionUI (selected state, exclusive groups, tab binding) and
// CCheckBoxUI (an option without a group).
#include "platform/dui/UILabel.h"

class CButtonUI : public CLabelUI {
 public:
  CButtonUI();

  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;

  bool Activate() override;
  void SetEnabled(bool bEnable = true) override;
  void DoEvent(TEventUI& event) override;

  LPCTSTR GetNormalImage() const { return m_sNormalImage; }
  void SetNormalImage(LPCTSTR pStrImage);
  LPCTSTR GetHotImage() const { return m_sHotImage; }
  void SetHotImage(LPCTSTR pStrImage);
  LPCTSTR GetPushedImage() const { return m_sPushedImage; }
  void SetPushedImage(LPCTSTR pStrImage);
  LPCTSTR GetFocusedImage() const { return m_sFocusedImage; }
  void SetFocusedImage(LPCTSTR pStrImage);
  LPCTSTR GetDisabledImage() const { return m_sDisabledImage; }
  void SetDisabledImage(LPCTSTR pStrImage);
  LPCTSTR GetForeImage() const { return m_sForeImage; }
  void SetForeImage(LPCTSTR pStrImage);
  LPCTSTR GetHotForeImage() const { return m_sHotForeImage; }
  void SetHotForeImage(LPCTSTR pStrImage);

  void SetHotBkColor(DWORD dwColor);
  DWORD GetHotBkColor() const { return m_dwHotBkColor; }
  void SetPushedBkColor(DWORD dwColor);
  DWORD GetPushedBkColor() const { return m_dwPushedBkColor; }
  void SetHotTextColor(DWORD dwColor);
  DWORD GetHotTextColor() const { return m_dwHotTextColor; }
  void SetPushedTextColor(DWORD dwColor);
  DWORD GetPushedTextColor() const { return m_dwPushedTextColor; }
  void SetFocusedTextColor(DWORD dwColor);
  DWORD GetFocusedTextColor() const { return m_dwFocusedTextColor; }
  void SetHotBorderColor(DWORD dwColor);
  DWORD GetHotBorderColor() const { return m_dwHotBorderColor; }

  // UISTATE_* bits: hot, pushed, captured, focused, disabled.
  UINT GetButtonState() const { return m_uButtonState; }
  void SetButtonState(UINT uState) { m_uButtonState = uState; }

  SIZE EstimateSize(SIZE szAvailable) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintText(HDC hDC) override;
  void PaintBkColor(HDC hDC) override;
  DWORD OpaqueBkColor() const override;
  void PaintStatusImage(HDC hDC) override;

 protected:
  UINT m_uButtonState = 0;
  DWORD m_dwHotBkColor = 0;
  DWORD m_dwPushedBkColor = 0;
  DWORD m_dwHotTextColor = 0;
  DWORD m_dwPushedTextColor = 0;
  DWORD m_dwFocusedTextColor = 0;
  DWORD m_dwHotBorderColor = 0;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sHotForeImage;
  CDuiString m_sPushedImage;
  CDuiString m_sPushedForeImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
};

class COptionUI : public CButtonUI {
 public:
  COptionUI() = default;
  ~COptionUI() override;

  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;

  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  bool Activate() override;
  void SetEnabled(bool bEnable = true) override;

  LPCTSTR GetSelectedImage() const { return m_sSelectedImage; }
  void SetSelectedImage(LPCTSTR pStrImage);
  LPCTSTR GetSelectedHotImage() const { return m_sSelectedHotImage; }
  void SetSelectedHotImage(LPCTSTR pStrImage);
  LPCTSTR GetSelectedForedImage() const { return m_sSelectedForeImage; }
  void SetSelectedForedImage(LPCTSTR pStrImage);
  void SetSelectedTextColor(DWORD dwTextColor);
  DWORD GetSelectedTextColor() const { return m_dwSelectedTextColor; }
  void SetSelectedBkColor(DWORD dwBkColor);
  DWORD GetSelectBkColor() const { return m_dwSelectedBkColor; }

  // The exclusive group, by name, within the manager.
  LPCTSTR GetGroup() const { return m_sGroupName; }
  void SetGroup(LPCTSTR pStrGroupName = nullptr);
  bool IsSelected() const { return m_bSelected; }
  // Selects or clears; in a group, selecting clears the others. With
  // bTriggerEvent each change sends "selectchanged".
  virtual void Selected(bool bSelected, bool bTriggerEvent = true);

  // Tab binding: selecting the option shows page `index` of the named tab
  // layout.
  void SetBindTabLayoutName(LPCTSTR pTabLayoutName) { m_sBindTabLayoutName = pTabLayoutName; }
  LPCTSTR GetBindTabLayoutName() const { return m_sBindTabLayoutName; }
  void SetBindTabLayoutIndex(int iIndex) { m_iBindTabIndex = iIndex; }
  int GetBindTabLayoutIndex() const { return m_iBindTabIndex; }

  SIZE EstimateSize(SIZE szAvailable) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;
  void PaintBkColor(HDC hDC) override;
  DWORD OpaqueBkColor() const override;

 protected:
  void SelectBoundTab();

  bool m_bSelected = false;
  CDuiString m_sGroupName;
  DWORD m_dwSelectedBkColor = 0;
  DWORD m_dwSelectedTextColor = 0;
  CDuiString m_sSelectedImage;
  CDuiString m_sSelectedHotImage;
  CDuiString m_sSelectedForeImage;
  CDuiString m_sBindTabLayoutName;
  int m_iBindTabIndex = -1;
};

class CCheckBoxUI : public COptionUI {
 public:
  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;
  void SetCheck(bool bCheck, bool bTriggerEvent = true);
  bool GetCheck() const;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
};
