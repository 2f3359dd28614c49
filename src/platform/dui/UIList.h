#pragma once
// Lists and combo boxes. A list owns a header and a body; its rows are list
// items (IListItemUI) numbered by their place. A combo box holds its rows as
// children and shows the selected row's text; its drop-down list is the
// window side's.
#include <vector>

#include "platform/dui/UIContainer.h"
#include "platform/dui/UILabel.h"

inline constexpr int UILIST_MAX_COLUMNS = 32;

struct TListInfoUI {
  int nColumns = 0;
  RECT rcColumn[UILIST_MAX_COLUMNS]{};
  int nFont = -1;
  UINT uTextStyle = DT_VCENTER_UI | DT_SINGLELINE_UI;
  RECT rcTextPadding{};
  DWORD dwTextColor = 0;
  DWORD dwBkColor = 0;
  CDuiString sBkImage;
  bool bAlternateBk = false;
  DWORD dwSelectedTextColor = 0;
  DWORD dwSelectedBkColor = 0;
  CDuiString sSelectedImage;
  DWORD dwHotTextColor = 0;
  DWORD dwHotBkColor = 0;
  CDuiString sHotImage;
  DWORD dwDisabledTextColor = 0;
  DWORD dwDisabledBkColor = 0;
  CDuiString sDisabledImage;
  DWORD dwLineColor = 0;
  bool bShowRowLine = false;
  bool bShowColumnLine = false;
  bool bShowHtml = false;
  bool bMultiExpandable = false;
};

class IListCallbackUI {
 public:
  virtual ~IListCallbackUI() = default;
  virtual LPCTSTR GetItemText(CControlUI* pList, int iItem, int iSubItem) = 0;
};

class IListOwnerUI {
 public:
  virtual ~IListOwnerUI() = default;
  virtual TListInfoUI* GetListInfo() = 0;
  virtual int GetCurSel() const = 0;
  virtual bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) = 0;
  virtual bool SelectMultiItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) = 0;
  virtual bool UnSelectItem(int iIndex, bool bOthers = false) = 0;
  virtual void DoEvent(TEventUI& event) = 0;
};

class CListHeaderUI;
class CListBodyUI;

class IListUI : public IListOwnerUI {
 public:
  virtual CListHeaderUI* GetHeader() const = 0;
  virtual CContainerUI* GetList() const = 0;
  virtual IListCallbackUI* GetTextCallback() const = 0;
  virtual void SetTextCallback(IListCallbackUI* pCallback) = 0;
};

class IListItemUI {
 public:
  virtual ~IListItemUI() = default;
  virtual int GetIndex() const = 0;
  virtual void SetIndex(int iIndex) = 0;
  virtual IListOwnerUI* GetOwner() = 0;
  virtual void SetOwner(CControlUI* pOwner) = 0;
  virtual bool IsSelected() const = 0;
  virtual bool Select(bool bSelect = true, bool bTriggerEvent = true) = 0;
  virtual bool SelectMulti(bool bSelect = true) = 0;
  virtual bool IsExpanded() const = 0;
  virtual bool Expand(bool bExpand = true) = 0;
  virtual void DrawItemText(HDC hDC, const RECT& rcItem) = 0;
};

// The list's selection logic, shared by CListUI and CComboUI: rows are the
// IListItemUI children of `rows`.
class CListSelection {
 public:
  int cur = -1;
  bool multi = false;
  std::vector<int> selected;  // multiple selection, in selection order
};

class CListUI : public CVerticalLayoutUI, public IListUI {
 public:
  CListUI();

  LPCTSTR GetClass() const override;
  UINT GetControlFlags() const override;
  void* GetInterface(LPCTSTR pstrName) override;

  bool GetScrollSelect() const { return m_bScrollSelect; }
  void SetScrollSelect(bool bScrollSelect) { m_bScrollSelect = bScrollSelect; }
  int GetCurSel() const override;
  bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
  bool SelectMultiItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
  bool UnSelectItem(int iIndex, bool bOthers = false) override;
  void SetMultiSelect(bool bMultiSel);
  bool IsMultiSelect() const { return m_sel.multi; }
  int GetSelectItemCount() const;
  // The selected index after iItem (-1 starts), or -1.
  int GetNextSelItem(int nItem) const;
  // Selects the row and activates it ("itemactivate").
  bool SelectItemActivate(int iIndex);

  CListHeaderUI* GetHeader() const override { return m_pHeader; }
  CContainerUI* GetList() const override;
  TListInfoUI* GetListInfo() override { return &m_ListInfo; }
  IListCallbackUI* GetTextCallback() const override { return m_pCallback; }
  void SetTextCallback(IListCallbackUI* pCallback) override { m_pCallback = pCallback; }

  // Rows live in the body.
  CControlUI* GetItemAt(int iIndex) const override;
  int GetItemIndex(CControlUI* pControl) const override;
  bool SetItemIndex(CControlUI* pControl, int iIndex) override;
  int GetCount() const override;
  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
  bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
  void RemoveAll() override;

  // Scrolls the body so the row is in view.
  void EnsureVisible(int iIndex);
  void Scroll(int dx, int dy);

  int GetChildPadding() const override;
  void SetChildPadding(int iPadding) override;

  void SetItemFont(int index);
  void SetItemTextStyle(UINT uStyle);
  void SetItemTextPadding(RECT rc);
  void SetItemTextColor(DWORD dwTextColor);
  void SetItemBkColor(DWORD dwBkColor);
  void SetItemBkImage(LPCTSTR pStrImage);
  void SetAlternateBk(bool bAlternateBk);
  void SetSelectedItemTextColor(DWORD dwTextColor);
  void SetSelectedItemBkColor(DWORD dwBkColor);
  void SetSelectedItemImage(LPCTSTR pStrImage);
  void SetHotItemTextColor(DWORD dwTextColor);
  void SetHotItemBkColor(DWORD dwBkColor);
  void SetHotItemImage(LPCTSTR pStrImage);
  void SetDisabledItemTextColor(DWORD dwTextColor);
  void SetDisabledItemBkColor(DWORD dwBkColor);
  void SetItemLineColor(DWORD dwLineColor);
  bool IsItemShowHtml() const { return m_ListInfo.bShowHtml; }
  void SetItemShowHtml(bool bShowHtml = true);

  SIZE GetScrollPos() const override;
  SIZE GetScrollRange() const override;
  void SetScrollPos(SIZE szPos, bool bMsg = true) override;
  void LineUp() override;
  void LineDown() override;
  void PageUp() override;
  void PageDown() override;
  void HomeUp() override;
  void EndDown() override;
  void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false) override;
  CScrollBarUI* GetVerticalScrollBar() const override;
  CScrollBarUI* GetHorizontalScrollBar() const override;

  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

 protected:
  void Renumber(int from);

  bool m_bScrollSelect = false;
  CListSelection m_sel;
  CListBodyUI* m_pList = nullptr;
  CListHeaderUI* m_pHeader = nullptr;
  TListInfoUI m_ListInfo;
  IListCallbackUI* m_pCallback = nullptr;
};

// The list of the extended list control: the plain list plus the set-up
// call its users make.
class CListExUI : public CListUI {
 public:
  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;
  // Prepares the header columns (nothing beyond the plain list here).
  void InitListCtrl() {}
};

class CListBodyUI : public CVerticalLayoutUI {
 public:
  explicit CListBodyUI(CListUI* pOwner) : m_pOwner(pOwner) {}
  void SetScrollPos(SIZE szPos, bool bMsg = true) override;
  void DoEvent(TEventUI& event) override;

 protected:
  CListUI* m_pOwner;
};

class CListHeaderUI : public CHorizontalLayoutUI {
 public:
  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;
  SIZE EstimateSize(SIZE szAvailable) override;
};

class CListHeaderItemUI : public CContainerUI {
 public:
  CListHeaderItemUI();
  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;

  void SetEnabled(bool bEnable = true) override;
  bool IsDragable() const { return m_bDragable; }
  void SetDragable(bool bDragable) { m_bDragable = bDragable; }
  DWORD GetSepWidth() const { return static_cast<DWORD>(m_iSepWidth); }
  void SetSepWidth(int iWidth) { m_iSepWidth = iWidth; }
  DWORD GetTextStyle() const { return m_uTextStyle; }
  void SetTextStyle(UINT uStyle) { m_uTextStyle = uStyle; }
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetTextColor(DWORD dwTextColor) { m_dwTextColor = dwTextColor; }
  void SetFont(int index) { m_iFont = index; }
  int GetFont() const { return m_iFont; }

  void DoEvent(TEventUI& event) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintText(HDC hDC) override;

 protected:
  UINT m_uButtonState = 0;
  bool m_bDragable = true;
  int m_iSepWidth = 4;
  DWORD m_dwTextColor = 0;
  int m_iFont = -1;
  UINT m_uTextStyle = DT_VCENTER_UI | DT_SINGLELINE_UI | DT_CENTER_UI;
};

// The row behaviour shared by the element classes.
class CListElementUI : public CControlUI, public IListItemUI {
 public:
  CListElementUI() { m_pAsListItem = this; }
  LPCTSTR GetClass() const override;
  UINT GetControlFlags() const override;
  void* GetInterface(LPCTSTR pstrName) override;

  void SetEnabled(bool bEnable = true) override;

  int GetIndex() const override { return m_iIndex; }
  void SetIndex(int iIndex) override { m_iIndex = iIndex; }
  IListOwnerUI* GetOwner() override { return m_pOwner; }
  void SetOwner(CControlUI* pOwner) override;
  void SetVisible(bool bVisible = true) override;

  bool IsSelected() const override { return m_bSelected; }
  bool Select(bool bSelect = true, bool bTriggerEvent = true) override;
  bool SelectMulti(bool bSelect = true) override;
  bool IsExpanded() const override { return false; }
  bool Expand(bool /*bExpand*/ = true) override { return false; }

  void Invalidate();  // also the owner's row rectangle
  bool Activate() override;

  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void DrawItemText(HDC hDC, const RECT& rcItem) override;
  virtual void DrawItemBk(HDC hDC, const RECT& rcItem);
  UINT GetButtonState() const { return m_uButtonState; }

 protected:
  // The row events; `clicks`: a press selects the row.
  void RowDoEvent(TEventUI& event, bool clicks);

  int m_iIndex = -1;
  bool m_bSelected = false;
  UINT m_uButtonState = 0;
  IListOwnerUI* m_pOwner = nullptr;
};

class CListLabelElementUI : public CListElementUI {
 public:
  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;
  void DoEvent(TEventUI& event) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
  void DrawItemText(HDC hDC, const RECT& rcItem) override;
};

// A row with one text per header column.
class CListTextElementUI : public CListLabelElementUI {
 public:
  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;

  using CListLabelElementUI::GetText;
  using CListLabelElementUI::SetText;
  CDuiString GetText(int iIndex) const;
  void SetText(int iIndex, LPCTSTR pstrText);
  int GetTextCount() const { return static_cast<int>(m_aTexts.size()); }

  void SetOwner(CControlUI* pOwner) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void DrawItemText(HDC hDC, const RECT& rcItem) override;

 protected:
  std::vector<CDuiString> m_aTexts;
  IListUI* m_pOwnerList = nullptr;
};

// A row that is a horizontal container of its own controls.
class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
 public:
  CListContainerElementUI() { m_pAsListItem = this; }
  LPCTSTR GetClass() const override;
  UINT GetControlFlags() const override;
  void* GetInterface(LPCTSTR pstrName) override;

  int GetIndex() const override { return m_iIndex; }
  void SetIndex(int iIndex) override { m_iIndex = iIndex; }
  IListOwnerUI* GetOwner() override { return m_pOwner; }
  void SetOwner(CControlUI* pOwner) override;
  void SetVisible(bool bVisible = true) override;
  void SetEnabled(bool bEnable = true) override;

  bool IsSelected() const override { return m_bSelected; }
  bool Select(bool bSelect = true, bool bTriggerEvent = true) override;
  bool SelectMulti(bool bSelect = true) override;
  bool IsExpanded() const override { return false; }
  bool Expand(bool /*bExpand*/ = true) override { return false; }

  void Invalidate();
  bool Activate() override;

  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
  void DrawItemText(HDC hDC, const RECT& rcItem) override;
  virtual void DrawItemBk(HDC hDC, const RECT& rcItem);
  UINT GetButtonState() const { return m_uButtonState; }

 protected:
  int m_iIndex = -1;
  bool m_bSelected = false;
  UINT m_uButtonState = 0;
  IListOwnerUI* m_pOwner = nullptr;
};

class CComboUI : public CContainerUI, public IListOwnerUI {
 public:
  CComboUI();

  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;

  void DoInit() override;
  CDuiString GetText() const override;
  void SetEnabled(bool bEnable = true) override;

  CDuiString GetDropBoxAttributeList() const { return m_sDropBoxAttributes; }
  void SetDropBoxAttributeList(LPCTSTR pstrList) { m_sDropBoxAttributes = pstrList; }
  SIZE GetDropBoxSize() const { return m_szDropBox; }
  void SetDropBoxSize(SIZE szDropBox) { m_szDropBox = szDropBox; }

  int GetCurSel() const override { return m_iCurSel; }
  bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
  // Selects the row even when it is the current one (texts and state are
  // re-applied); "itemselect" only with bTriggerEvent.
  bool SelectItem1(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true);
  bool SelectMultiItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
  bool UnSelectItem(int iIndex, bool bOthers = false) override;

  bool SetItemIndex(CControlUI* pControl, int iIndex) override;
  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
  bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
  void RemoveAll() override;

  // The drop-down list: open while the window side shows it.
  bool Activate() override;
  bool IsDropped() const { return m_bDropped; }
  void SetDropped(bool bDropped) { m_bDropped = bDropped; }
  // Opens the drop-down window; the window side provides it.
  virtual void ShowDropDown();

  bool GetShowText() const { return m_bShowText; }
  void SetShowText(bool flag) { m_bShowText = flag; }
  RECT GetTextPadding() const;
  void SetTextPadding(RECT rc) { m_rcTextPadding = rc; Invalidate(); }
  LPCTSTR GetNormalImage() const { return m_sNormalImage; }
  void SetNormalImage(LPCTSTR pStrImage) { m_sNormalImage = pStrImage; Invalidate(); }
  LPCTSTR GetHotImage() const { return m_sHotImage; }
  void SetHotImage(LPCTSTR pStrImage) { m_sHotImage = pStrImage; Invalidate(); }
  LPCTSTR GetPushedImage() const { return m_sPushedImage; }
  void SetPushedImage(LPCTSTR pStrImage) { m_sPushedImage = pStrImage; Invalidate(); }
  LPCTSTR GetFocusedImage() const { return m_sFocusedImage; }
  void SetFocusedImage(LPCTSTR pStrImage) { m_sFocusedImage = pStrImage; Invalidate(); }
  LPCTSTR GetDisabledImage() const { return m_sDisabledImage; }
  void SetDisabledImage(LPCTSTR pStrImage) { m_sDisabledImage = pStrImage; Invalidate(); }
  DWORD GetTextColor() const { return m_dwTextColor; }
  int GetFont() const { return m_iFont; }
  UINT GetButtonState() const { return m_uButtonState; }

  TListInfoUI* GetListInfo() override { return &m_ListInfo; }
  void SetItemFont(int index) { m_ListInfo.nFont = index; Invalidate(); }
  void SetItemTextColor(DWORD dwTextColor) { m_ListInfo.dwTextColor = dwTextColor; Invalidate(); }
  void SetSelectedItemTextColor(DWORD dwTextColor) { m_ListInfo.dwSelectedTextColor = dwTextColor; Invalidate(); }
  void SetSelectedItemBkColor(DWORD dwBkColor) { m_ListInfo.dwSelectedBkColor = dwBkColor; Invalidate(); }
  void SetHotItemBkColor(DWORD dwBkColor) { m_ListInfo.dwHotBkColor = dwBkColor; Invalidate(); }
  void SetItemBkColor(DWORD dwBkColor) { m_ListInfo.dwBkColor = dwBkColor; Invalidate(); }

  SIZE EstimateSize(SIZE szAvailable) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
  // Only the box itself is hit: its rows are shown by the drop-down.
  CControlUI* FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
  void PaintText(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;

 protected:
  bool SelectItemImpl(int iIndex, bool bTakeFocus, bool bTriggerEvent, bool bForce);
  void Renumber(int from);

  int m_iCurSel = -1;
  bool m_bDropped = false;
  bool m_bShowText = true;
  RECT m_rcTextPadding{};
  CDuiString m_sDropBoxAttributes;
  SIZE m_szDropBox{0, 150};
  UINT m_uButtonState = 0;
  DWORD m_dwTextColor = 0;
  int m_iFont = -1;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sPushedImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
  TListInfoUI m_ListInfo;
};
