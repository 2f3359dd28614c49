#pragma once
// CControlUI: the base of every control. A control has a name, a text (a
// language key unless resource text is switched off), geometry wishes
// (fixed/min/max sizes, padding, float position), colours and images as the
// layouts give them, and a place in the tree of its paint manager.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "platform/dui/UIDefs.h"

class CControlUI;
class CContainerUI;
class IListItemUI;
class IListOwnerUI;
using FINDCONTROLPROC = CControlUI* (*)(CControlUI*, void*);

namespace dui {
// Listeners few controls have: nothing is made until the first one comes.
template <class Signature>
class Listeners {
 public:
  using Function = std::function<Signature>;
  void push_back(Function f) {
    if (!list_) list_ = std::make_unique<std::vector<Function>>();
    list_->push_back(std::move(f));
  }
  Function* begin() { return list_ ? list_->data() : nullptr; }
  Function* end() { return list_ ? list_->data() + list_->size() : nullptr; }
  bool empty() const { return !list_ || list_->empty(); }
  std::size_t size() const { return list_ ? list_->size() : 0; }

 private:
  std::unique_ptr<std::vector<Function>> list_;
};
}  // namespace dui

class CControlUI {
 public:
  CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;
  virtual ~CControlUI();

  // Layouts make and drop controls by the thousand: their blocks are kept
  // per thread and reused instead of going back to the heap each time.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept;

  // Identity.
  virtual CDuiString GetName() const;
  virtual void SetName(LPCTSTR pstrName);
  virtual LPCTSTR GetClass() const;
  virtual void* GetInterface(LPCTSTR pstrName);
  virtual UINT GetControlFlags() const;
  virtual bool Activate();

  // The container behind a control (null for a plain control), without
  // the interface lookup by name.
  CContainerUI* AsContainer() { return m_pAsContainer; }
  // The list roles of the standard list classes, without an interface
  // lookup (null for other classes: ask GetInterface).
  IListItemUI* KnownListItem() const { return m_pAsListItem; }
  IListOwnerUI* KnownListOwner() const { return m_pAsListOwner; }
  virtual CPaintManagerUI* GetManager() const;
  virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
  virtual CControlUI* GetParent() const;

  // Texts. GetText answers the shown text: for resource text the
  // translation of the key (or the key itself when the language has none).
  virtual CDuiString GetText() const;
  virtual void SetText(LPCTSTR pstrText);
  // The text exactly as it was set (the key for resource text).
  const CDuiString& GetTextRaw() const { return m_sText; }
  bool HasName() const { return !m_sName.IsEmpty(); }
  // What CControlUI::SetManager does without init: the manager and parent
  // alone (a builder's, while it applies attributes).
  void SetManagerOnly(CPaintManagerUI* pManager, CControlUI* pParent) {
    m_pManager = pManager;
    m_pParent = pParent;
  }
  bool IsResourceText() const { return m_bResourceText; }
  void SetResourceText(bool bResource);

  // Colours (0xAARRGGBB; 0 means none) and images (description strings).
  DWORD GetBkColor() const { return m_dwBackColor; }
  void SetBkColor(DWORD dwBackColor);
  DWORD GetBkColor2() const { return m_dwBackColor2; }
  void SetBkColor2(DWORD dwBackColor);
  DWORD GetBkColor3() const { return m_dwBackColor3; }
  void SetBkColor3(DWORD dwBackColor);
  DWORD GetBorderColor() const { return m_dwBorderColor; }
  void SetBorderColor(DWORD dwBorderColor);
  DWORD GetFocusBorderColor() const { return m_dwFocusBorderColor; }
  void SetFocusBorderColor(DWORD dwBorderColor);
  LPCTSTR GetBkImage() const { return m_sBkImage; }
  void SetBkImage(LPCTSTR pStrImage);
  int GetBorderSize() const;
  void SetBorderSize(int nSize);
  RECT GetBorderRect() const;
  void SetBorderSize(RECT rc);
  SIZE GetBorderRound() const;
  void SetBorderRound(SIZE cxyRound);
  int GetBorderStyle() const { return m_nBorderStyle; }
  void SetBorderStyle(int nStyle);

  // Geometry. Sizes given in the layouts are at 96 DPI; the getters answer
  // them scaled to the manager's DPI.
  virtual const RECT& GetPos() const;
  virtual RECT GetRelativePos() const;
  virtual RECT GetClientPos() const;
  virtual void SetPos(RECT rc, bool bNeedInvalidate = true);
  virtual void Move(SIZE szOffset, bool bNeedInvalidate = true);
  virtual int GetWidth() const;
  virtual int GetHeight() const;
  virtual int GetX() const;
  virtual int GetY() const;
  virtual RECT GetPadding() const;
  virtual void SetPadding(RECT rcPadding);
  virtual SIZE GetFixedXY() const;
  virtual void SetFixedXY(SIZE szXY);
  virtual int GetFixedWidth() const;
  virtual void SetFixedWidth(int cx);
  virtual int GetFixedHeight() const;
  virtual void SetFixedHeight(int cy);
  virtual int GetMinWidth() const;
  virtual void SetMinWidth(int cx);
  virtual int GetMaxWidth() const;
  virtual void SetMaxWidth(int cx);
  virtual int GetMinHeight() const;
  virtual void SetMinHeight(int cy);
  virtual int GetMaxHeight() const;
  virtual void SetMaxHeight(int cy);
  // Float controls are placed by their fixed XY inside the parent; a
  // negative coordinate counts from the parent's right or bottom edge.
  virtual bool IsFloat() const { return m_bFloat; }
  virtual void SetFloat(bool bFloat = true);

  // Tool tips: a plain tip, and the two-part tip (title and text).
  virtual CDuiString GetToolTip() const;
  virtual void SetToolTip(LPCTSTR pstrText);
  virtual void SetToolTipWidth(int nWidth) { m_nTooltipWidth = nWidth; }
  virtual int GetToolTipWidth() const { return m_nTooltipWidth; }
  virtual void SetUserToolTitle(LPCTSTR pstrText);
  virtual CDuiString GetUserToolTitle() const;
  virtual void SetUserToolText(LPCTSTR pstrText);
  virtual CDuiString GetUserToolText() const;

  virtual TCHAR GetShortcut() const { return m_chShortcut; }
  virtual void SetShortcut(TCHAR ch) { m_chShortcut = ch; }
  virtual bool IsContextMenuUsed() const { return m_bMenuUsed; }
  virtual void SetContextMenuUsed(bool bMenuUsed) { m_bMenuUsed = bMenuUsed; }

  virtual const CDuiString& GetUserData() const;
  virtual void SetUserData(LPCTSTR pstrText);
  virtual UINT_PTR GetTag() const { return m_pTag; }
  virtual void SetTag(UINT_PTR pTag) { m_pTag = pTag; }

  // State. IsVisible is the own flag and every parent's; GetVisibleOwn is
  // the own flag alone.
  virtual bool IsVisible() const;
  bool GetVisibleOwn() const { return m_bVisible; }
  virtual void SetVisible(bool bVisible = true);
  virtual void SetInternVisible(bool bVisible = true);
  virtual bool IsEnabled() const;
  virtual void SetEnabled(bool bEnable = true);
  virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
  virtual void SetMouseEnabled(bool bEnable = true) { m_bMouseEnabled = bEnable; }
  virtual bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
  virtual void SetKeyboardEnabled(bool bEnable = true) { m_bKeyboardEnabled = bEnable; }
  virtual bool IsFocused() const { return m_bFocused; }
  virtual void SetFocus();

  // The notification routing name ("virtualwnd"): own or the nearest parent's.
  void SetVirtualWnd(LPCTSTR pstrValue);
  CDuiString GetVirtualWnd() const;

  // Cursor id of the window backend (0 arrow, 1 hand, 2 text beam...).
  int GetCursor() const { return m_nCursor; }
  void SetCursor(int nCursor) { m_nCursor = nCursor; }

  virtual CControlUI* FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags);

  void Invalidate();
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  void NeedUpdate();
  void NeedParentUpdate();

  virtual void Init();
  virtual void DoInit();

  // Events: Event runs the listeners of OnEvent and then DoEvent.
  virtual void Event(TEventUI& event);
  virtual void DoEvent(TEventUI& event);

  // Attributes by name, as the layouts give them.
  virtual void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
  // Applies `name="value" name2='value2'` lists (also the named styles).
  CControlUI* ApplyAttributeList(LPCTSTR pstrList);

  virtual SIZE EstimateSize(SIZE szAvailable);

  // Painting; the bodies are the drawing side's.
  virtual bool Paint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = nullptr);
  virtual bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl);
  virtual void PaintBkColor(HDC hDC);
  // The opaque colour PaintBkColor covers all of the control with before
  // anything else is drawn, or 0: a parent need not fill what it covers.
  virtual DWORD OpaqueBkColor() const;
  virtual void PaintBkImage(HDC hDC);
  virtual void PaintStatusImage(HDC hDC);
  virtual void PaintForeColor(HDC hDC);
  virtual void PaintForeImage(HDC hDC);
  virtual void PaintText(HDC hDC);
  virtual void PaintBorder(HDC hDC);
  virtual void DoPostPaint(HDC hDC, const RECT& rcPaint);
  bool DrawImage(HDC hDC, const CDuiString& image, const CDuiString& modify = CDuiString());

  // Listeners: called before the control's own handling; a listener that
  // answers false stops the event.
  dui::Listeners<bool(TEventUI&)> OnEvent;
  dui::Listeners<void(CControlUI*)> OnInit;
  dui::Listeners<void(CControlUI*)> OnDestroy;

  // Hover in a button state: set on entering (when enabled), cleared on
  // leaving; a row that gets the events of its children too keeps it while
  // the pointer is still inside.
  void TrackHotState(UINT& state, const TEventUI& event, bool keepWhileInside = false);

  // DPI helpers of the control's manager (1:1 without one).
  int ScaleValue(int v) const;
  RECT ScaleRect(RECT rc) const;
  SIZE ScaleSize(SIZE sz) const;

 protected:
  // Places a float child of this control's parent; used by containers.
  friend class CContainerUI;
  friend class CPaintManagerUI;
  void Translate(CDuiString& text) const;
  // Sets the own text; answers whether it changed.
  bool AssignText(LPCTSTR pstrText);
  void AssignName(std::wstring_view name);

  CPaintManagerUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  CContainerUI* m_pAsContainer = nullptr;
  IListItemUI* m_pAsListItem = nullptr;
  IListOwnerUI* m_pAsListOwner = nullptr;
  CDuiString m_sName;
  std::uint32_t m_nNameHash = 0;  // of m_sName, for the manager's name table
  RECT m_rcItem{};
  RECT m_rcPadding{};
  SIZE m_cXY{};
  SIZE m_cxyFixed{};
  SIZE m_cxyMin{};
  SIZE m_cxyMax{9999, 9999};
  bool m_bUpdateNeeded = true;
  bool m_bMenuUsed = false;
  bool m_bVisible = true;
  bool m_bInternVisible = true;
  bool m_bEnabled = true;
  bool m_bMouseEnabled = true;
  bool m_bKeyboardEnabled = true;
  bool m_bFocused = false;
  bool m_bFloat = false;
  bool m_bSetPos = false;  // guards SetPos against re-entry from NeedUpdate
  bool m_bResourceText = true;
  bool m_bRegistered = false;  // in the manager's name map

  CDuiString m_sText;
  TCHAR m_chShortcut = 0;
  // Texts few controls have, made when one is first set.
  struct Extras {
    CDuiString toolTip, userToolTitle, userToolText, userData, virtualWnd;
  };
  std::unique_ptr<Extras> m_pExtras;
  Extras& MakeExtras();
  UINT_PTR m_pTag = 0;
  int m_nTooltipWidth = 300;
  int m_nCursor = 0;

  DWORD m_dwBackColor = 0;
  DWORD m_dwBackColor2 = 0;
  DWORD m_dwBackColor3 = 0;
  CDuiString m_sBkImage;
  CDuiString m_sForeImage;
  DWORD m_dwBorderColor = 0;
  DWORD m_dwFocusBorderColor = 0;
  bool m_bColorHSL = false;
  int m_nBorderStyle = 0;  // PS_SOLID
  int m_nBorderSize = 0;
  RECT m_rcBorderSize{};
  SIZE m_cxyBorderRound{};
  RECT m_rcPaint{};
};
