#pragma once
// CScrollBarUI: a bar with two step buttons and a thumb. Its model is the
// range and the position; the owner container scrolls when they change.
#include "platform/dui/UIControl.h"

class CContainerUI;

class CScrollBarUI : public CControlUI {
 public:
  CScrollBarUI();

  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;

  CContainerUI* GetOwner() const { return m_pOwner; }
  void SetOwner(CContainerUI* pOwner) { m_pOwner = pOwner; }

  void SetVisible(bool bVisible = true) override;
  void SetEnabled(bool bEnable = true) override;
  void SetFocus() override {}

  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool bHorizontal = true);
  int GetScrollRange() const { return m_nRange; }
  void SetScrollRange(int nRange);
  int GetScrollPos() const { return m_nScrollPos; }
  void SetScrollPos(int nPos);
  int GetLineSize() const;
  void SetLineSize(int nSize) { m_nLineSize = nSize; }

  bool GetShowButton1() const { return m_bShowButton1; }
  void SetShowButton1(bool bShow);
  bool GetShowButton2() const { return m_bShowButton2; }
  void SetShowButton2(bool bShow);

  // The parts, laid out by SetPos.
  const RECT& GetButton1Rect() const { return m_rcButton1; }
  const RECT& GetButton2Rect() const { return m_rcButton2; }
  const RECT& GetThumbRect() const { return m_rcThumb; }
  UINT GetThumbState() const { return m_uThumbState; }

  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;

  // Image descriptions of the parts (drawn by the painting side).
  CDuiString m_sButton1NormalImage, m_sButton1HotImage, m_sButton1PushedImage;
  CDuiString m_sButton2NormalImage, m_sButton2HotImage, m_sButton2PushedImage;
  CDuiString m_sThumbNormalImage, m_sThumbHotImage, m_sThumbPushedImage;
  CDuiString m_sRailNormalImage, m_sBkNormalImage;
  DWORD m_dwThumbColor = 0xFF5A6070;
  DWORD m_dwThumbHotColor = 0xFF7A8090;

 protected:
  void ScrollTo(int nPos);

  bool m_bHorizontal = false;
  int m_nRange = 100;
  int m_nScrollPos = 0;
  int m_nLineSize = 8;
  CContainerUI* m_pOwner = nullptr;
  POINT m_ptLastMouse{};
  int m_nLastScrollPos = 0;
  bool m_bShowButton1 = true;
  bool m_bShowButton2 = true;
  RECT m_rcButton1{};
  RECT m_rcButton2{};
  RECT m_rcThumb{};
  UINT m_uButton1State = 0;
  UINT m_uButton2State = 0;
  UINT m_uThumbState = 0;
};
