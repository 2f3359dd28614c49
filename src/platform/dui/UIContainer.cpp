#include "platform/dui/UIContainer.h"

#include <cwchar>
#include <memory_resource>
#include <span>

#include "platform/dui/UIDlgBuilder.h"
#include "platform/dui/UILabel.h"
#include "platform/dui/UIManager.h"
#include "platform/dui/UIScrollBar.h"

using namespace std::literals;

using dui::ParseBool;
using dui::ParseInt;
using dui::ParseRect;
using dui::ParseSize;

namespace {

// Sizes along one axis: fixed items keep their size (within min/max),
// stretch items share what is left; a stretch item that would fall outside
// its min/max is pinned there and the rest is shared again.
struct AxisItem {
  int fixed = 0;  // 0: stretch
  int minv = 0;
  int maxv = 9999;
  int pad = 0;  // padding before + after
  int size = 0;
};

// Answers the space the items take (paddings and gaps included).
int Distribute(std::span<AxisItem> items, int available, int gap) {
  if (items.empty()) return 0;
  int used = gap * static_cast<int>(items.size() - 1);
  // Scratch on the stack for the usual row of a few dozen items.
  std::byte scratch[512];
  std::pmr::monotonic_buffer_resource arena(scratch, sizeof scratch);
  std::pmr::vector<AxisItem*> open(&arena);
  open.reserve(items.size());
  for (AxisItem& it : items) {
    used += it.pad;
    if (it.fixed > 0) {
      it.size = std::clamp(it.fixed, it.minv, std::max(it.minv, it.maxv));
      used += it.size;
    } else {
      open.push_back(&it);
    }
  }
  while (!open.empty()) {
    int left = std::max(0, available - used);
    int share = left / static_cast<int>(open.size());
    bool pinned = false;
    for (auto p = open.begin(); p != open.end();) {
      AxisItem& it = **p;
      int lo = it.minv, hi = std::max(it.minv, it.maxv);
      if (share < lo || share > hi) {
        it.size = share < lo ? lo : hi;
        used += it.size;
        p = open.erase(p);
        pinned = true;
      } else {
        ++p;
      }
    }
    if (pinned) continue;
    // The remainder goes to the last stretch item so the items fill exactly.
    int remainder = left - share * static_cast<int>(open.size());
    for (AxisItem* it : open) it->size = share;
    open.back()->size += remainder;
    for (AxisItem* it : open) used += it->size;
    open.clear();
  }
  return used;
}

int ClampSize(int v, int minv, int maxv) { return std::clamp(v, minv, std::max(minv, maxv)); }

}  // namespace

CContainerUI::CContainerUI() { m_pAsContainer = this; }

CContainerUI::~CContainerUI() {
  m_bDelayedDestroy = false;
  // The children go with us: no update to ask for (RemoveAll would).
  std::vector<CControlUI*> items;
  items.swap(m_items);
  for (CControlUI* c : items) ReleaseChild(c, false);
  delete m_pVerticalScrollBar;
  delete m_pHorizontalScrollBar;
}

LPCTSTR CContainerUI::GetClass() const { return L"ContainerUI"; }

void* CContainerUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_ICONTAINER)) return static_cast<IContainerUI*>(this);
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_CONTAINER)) return static_cast<CContainerUI*>(this);
  return CControlUI::GetInterface(pstrName);
}

CControlUI* CContainerUI::GetItemAt(int iIndex) const {
  if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return nullptr;
  return m_items[static_cast<std::size_t>(iIndex)];
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const {
  for (std::size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] == pControl) return static_cast<int>(i);
  return -1;
}

bool CContainerUI::SetItemIndex(CControlUI* pControl, int iNewIndex) {
  int old = GetItemIndex(pControl);
  if (old < 0 || iNewIndex < 0 || iNewIndex >= static_cast<int>(m_items.size())) return false;
  m_items.erase(m_items.begin() + old);
  m_items.insert(m_items.begin() + iNewIndex, pControl);
  NeedUpdate();
  return true;
}

int CContainerUI::GetCount() const { return static_cast<int>(m_items.size()); }

bool CContainerUI::Add(CControlUI* pControl) { return AddAt(pControl, static_cast<int>(m_items.size())); }

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
  if (!pControl || pControl == this) return false;
  if (iIndex < 0 || iIndex > static_cast<int>(m_items.size())) return false;
  if (pControl->m_pParent == this && GetItemIndex(pControl) >= 0) return false;
  if (m_items.capacity() == 0) m_items.reserve(8);  // one allocation for most rows
  if (iIndex == static_cast<int>(m_items.size())) m_items.push_back(pControl);
  else m_items.insert(m_items.begin() + iIndex, pControl);
  if (m_pManager || pControl->m_pManager) {
    pControl->SetManager(m_pManager, this, m_pManager != nullptr);
  } else {
    // Building: nothing to register yet.
    pControl->m_pParent = this;
  }
  if (pControl->m_bInternVisible != IsVisible()) pControl->SetInternVisible(IsVisible());
  NeedUpdate();
  return true;
}

void CContainerUI::ReleaseChild(CControlUI* pControl, bool bDoNotDestroy) {
  if (!pControl) return;
  if (bDoNotDestroy || !m_bAutoDestroy) {
    // Detached: the manager forgets the subtree, which keeps no manager.
    if (m_pManager) {
      pControl->FindControl([](CControlUI* c, void* pm) -> CControlUI* {
        static_cast<CPaintManagerUI*>(pm)->ReapObjects(c);
        return nullptr;
      }, m_pManager, UIFIND_ALL);
    }
    pControl->SetManager(nullptr, nullptr, false);
    return;
  }
  if (m_pManager && m_bDelayedDestroy && m_pManager->IsDispatching()) {
    // A handler may still run on the removed control; it dies later.
    m_pManager->AddDelayedCleanup(pControl);
    return;
  }
  delete pControl;
}

bool CContainerUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  int index = GetItemIndex(pControl);
  if (index < 0) return false;
  return CContainerUI::RemoveAt(index, bDoNotDestroy);
}

bool CContainerUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  CControlUI* pControl = GetItemAt(iIndex);
  if (!pControl) return false;
  m_items.erase(m_items.begin() + iIndex);
  NeedUpdate();
  ReleaseChild(pControl, bDoNotDestroy);
  return true;
}

void CContainerUI::RemoveAll() {
  std::vector<CControlUI*> items;
  items.swap(m_items);
  for (CControlUI* c : items) ReleaseChild(c, false);
  NeedUpdate();
}

void CContainerUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      return;
    case UIEVENT_SCROLLWHEEL: {
      bool down = event.wParam != 0;
      if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible() && m_pVerticalScrollBar->IsEnabled()) {
        if (down) LineDown();
        else LineUp();
        return;
      }
      if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible() && m_pHorizontalScrollBar->IsEnabled()) {
        if (down) LineRight();
        else LineLeft();
        return;
      }
      break;
    }
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

void CContainerUI::SetVisible(bool bVisible) {
  if (m_bVisible == bVisible) return;
  CControlUI::SetVisible(bVisible);
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible) {
  CControlUI::SetInternVisible(bVisible);
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool bEnabled) {
  CControlUI::SetEnabled(bEnabled);
  if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetEnabled(bEnabled);
  if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetEnabled(bEnabled);
}

void CContainerUI::SetMouseEnabled(bool bEnable) {
  if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetMouseEnabled(bEnable);
  if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetMouseEnabled(bEnable);
  CControlUI::SetMouseEnabled(bEnable);
}

RECT CContainerUI::GetInset() const { return ScaleRect(m_rcInset); }
void CContainerUI::SetInset(RECT rcInset) {
  m_rcInset = rcInset;
  NeedUpdate();
}
int CContainerUI::GetChildPadding() const { return ScaleValue(m_iChildPadding); }
void CContainerUI::SetChildPadding(int iPadding) {
  m_iChildPadding = iPadding;
  NeedUpdate();
}
void CContainerUI::SetChildAlign(UINT iAlign) {
  m_iChildAlign = iAlign;
  NeedUpdate();
}
void CContainerUI::SetChildVAlign(UINT iVAlign) {
  m_iChildVAlign = iVAlign;
  NeedUpdate();
}

CControlUI* CContainerUI::FindSubControl(LPCTSTR pstrSubControlName) {
  if (m_pManager) return m_pManager->FindSubControlByName(this, pstrSubControlName);
  if (!pstrSubControlName) return nullptr;
  CDuiString target(pstrSubControlName);
  return FindControl([](CControlUI* c, void* data) -> CControlUI* {
    return c->GetName().CompareNoCase(*static_cast<CDuiString*>(data)) == 0 ? c : nullptr;
  }, &target, UIFIND_ALL);
}

int CContainerUI::FindSelectable(int iIndex, bool bForward) const {
  int count = GetCount();
  if (count == 0) return -1;
  iIndex = std::clamp(iIndex, 0, count - 1);
  for (int i = iIndex; bForward ? i < count : i >= 0; i += bForward ? 1 : -1) {
    CControlUI* c = m_items[static_cast<std::size_t>(i)];
    if (c->GetInterface(DUI_CTR_ILISTITEM) && c->IsVisible() && c->IsEnabled()) return i;
  }
  return -1;
}

RECT CContainerUI::ContentRect() const {
  RECT rc = m_rcItem;
  RECT inset = GetInset();
  rc.left += inset.left;
  rc.top += inset.top;
  rc.right -= inset.right;
  rc.bottom -= inset.bottom;
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rc.right -= m_pVerticalScrollBar->GetFixedWidth();
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

void CContainerUI::SetFloatPos(int iIndex) {
  CControlUI* c = GetItemAt(iIndex);
  if (!c || !c->IsVisible() || !c->IsFloat()) return;
  SIZE xy = c->GetFixedXY();
  int cx = ClampSize(c->GetFixedWidth(), c->GetMinWidth(), c->GetMaxWidth());
  int cy = ClampSize(c->GetFixedHeight(), c->GetMinHeight(), c->GetMaxHeight());
  RECT rc;
  if (xy.cx >= 0) {
    rc.left = m_rcItem.left + xy.cx;
    rc.right = rc.left + cx;
  } else {
    rc.right = m_rcItem.right + xy.cx;
    rc.left = rc.right - cx;
  }
  if (xy.cy >= 0) {
    rc.top = m_rcItem.top + xy.cy;
    rc.bottom = rc.top + cy;
  } else {
    rc.bottom = m_rcItem.bottom + xy.cy;
    rc.top = rc.bottom - cy;
  }
  c->SetPos(rc, false);
}

void CContainerUI::LayoutFill(RECT rc) {
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* c = m_items[static_cast<std::size_t>(i)];
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    RECT pad = c->GetPadding();
    RECT r{rc.left + pad.left, rc.top + pad.top, rc.right - pad.right, rc.bottom - pad.bottom};
    int fw = c->GetFixedWidth(), fh = c->GetFixedHeight();
    if (fw > 0) r.right = r.left + ClampSize(fw, c->GetMinWidth(), c->GetMaxWidth());
    if (fh > 0) r.bottom = r.top + ClampSize(fh, c->GetMinHeight(), c->GetMaxHeight());
    c->SetPos(r, false);
  }
}

void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  if (m_items.empty()) return;
  RECT content = ContentRect();
  LayoutFill(content);
  ProcessScrollBar(content, 0, 0);
}

void CContainerUI::Move(SIZE szOffset, bool bNeedInvalidate) {
  CControlUI::Move(szOffset, bNeedInvalidate);
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) m_pVerticalScrollBar->Move(szOffset, false);
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) m_pHorizontalScrollBar->Move(szOffset, false);
  for (CControlUI* c : m_items) {
    if (c->IsVisible()) c->Move(szOffset, false);
  }
}

void CContainerUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const dui::AttrName name(pstrName);
  const wchar_t* v = pstrValue ? pstrValue : L"";
  // By length first: a name is compared with the few of its length.
  switch (name.view().size()) {
    case 5:
      if (name == L"inset") {
        SetInset(ParseRect(v));
        return;
      }
      break;
    case 10:
      if (name == L"mousechild") {
        SetMouseChildEnabled(ParseBool(v));
        return;
      }
      if (name == L"vscrollbar") {
        EnableScrollBar(ParseBool(v), GetHorizontalScrollBar() != nullptr);
        return;
      }
      if (name == L"hscrollbar") {
        EnableScrollBar(GetVerticalScrollBar() != nullptr, ParseBool(v));
        return;
      }
      if (name == L"childalign") {
        if (std::wcscmp(v, L"left") == 0) SetChildAlign(DT_LEFT_UI);
        else if (std::wcscmp(v, L"center") == 0) SetChildAlign(DT_CENTER_UI);
        else if (std::wcscmp(v, L"right") == 0) SetChildAlign(DT_RIGHT_UI);
        return;
      }
      break;
    case 11:
      if (name == L"childvalign") {
        if (std::wcscmp(v, L"top") == 0) SetChildVAlign(DT_TOP_UI);
        else if (std::wcscmp(v, L"vcenter") == 0 || std::wcscmp(v, L"center") == 0) SetChildVAlign(DT_VCENTER_UI);
        else if (std::wcscmp(v, L"bottom") == 0) SetChildVAlign(DT_BOTTOM_UI);
        return;
      }
      if (name == L"autodestroy") {
        SetAutoDestroy(ParseBool(v));
        return;
      }
      break;
    case 12:
      if (name == L"childpadding") {
        SetChildPadding(ParseInt(v));
        return;
      }
      break;
    case 14:
      if (name == L"scrollstepsize") {
        SetScrollStepSize(ParseInt(v));
        return;
      }
      break;
    case 15:
      if (name == L"vscrollbarstyle") {
        EnableScrollBar(true, GetHorizontalScrollBar() != nullptr);
        if (GetVerticalScrollBar()) GetVerticalScrollBar()->ApplyAttributeList(v);
        return;
      }
      if (name == L"hscrollbarstyle") {
        EnableScrollBar(GetVerticalScrollBar() != nullptr, true);
        if (GetHorizontalScrollBar()) GetHorizontalScrollBar()->ApplyAttributeList(v);
        return;
      }
      break;
  }
  CControlUI::SetAttribute(pstrName, pstrValue);
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  for (CControlUI* c : m_items) c->SetManager(pManager, this, bInit);
  if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetManager(pManager, this, bInit);
  if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetManager(pManager, this, bInit);
  CControlUI::SetManager(pManager, pParent, bInit);
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) {
  if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  if ((uFlags & UIFIND_HITTEST) != 0 && !dui::RectContains(m_rcItem, *static_cast<POINT*>(pData))) return nullptr;
  if ((uFlags & UIFIND_UPDATETEST) != 0 && Proc(this, pData) != nullptr) return nullptr;

  CControlUI* pResult = nullptr;
  if ((uFlags & UIFIND_ME_FIRST) != 0) {
    if ((uFlags & UIFIND_HITTEST) == 0 || IsMouseEnabled()) pResult = Proc(this, pData);
  }
  if (!pResult && m_pVerticalScrollBar) pResult = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
  if (!pResult && m_pHorizontalScrollBar) pResult = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
  if (pResult) return pResult;

  if ((uFlags & UIFIND_HITTEST) == 0 || IsMouseChildEnabled()) {
    if ((uFlags & UIFIND_HITTEST) != 0) {
      // A point outside the content area hits no child (scrolled-out rows).
      RECT rc = ContentRect();
      POINT pt = *static_cast<POINT*>(pData);
      bool inContent = dui::RectContains(rc, pt);
      // Float children and the topmost first: later children paint above.
      for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        CControlUI* c = *it;
        if (!inContent && !c->IsFloat()) continue;
        if ((pResult = c->FindControl(Proc, pData, uFlags)) != nullptr) return pResult;
      }
    } else {
      for (CControlUI* c : m_items) {
        if ((pResult = c->FindControl(Proc, pData, uFlags)) != nullptr) return pResult;
      }
    }
  }
  if ((uFlags & UIFIND_ME_FIRST) == 0 && ((uFlags & UIFIND_HITTEST) == 0 || IsMouseEnabled()))
    pResult = Proc(this, pData);
  return pResult;
}

SIZE CContainerUI::GetScrollPos() const {
  SIZE sz{};
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) sz.cy = m_pVerticalScrollBar->GetScrollPos();
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) sz.cx = m_pHorizontalScrollBar->GetScrollPos();
  return sz;
}

SIZE CContainerUI::GetScrollRange() const {
  SIZE sz{};
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) sz.cy = m_pVerticalScrollBar->GetScrollRange();
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) sz.cx = m_pHorizontalScrollBar->GetScrollRange();
  return sz;
}

void CContainerUI::SetScrollPos(SIZE szPos, bool bMsg) {
  int cx = 0, cy = 0;
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) {
    int old = m_pVerticalScrollBar->GetScrollPos();
    m_pVerticalScrollBar->SetScrollPos(szPos.cy);
    cy = m_pVerticalScrollBar->GetScrollPos() - old;
  }
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) {
    int old = m_pHorizontalScrollBar->GetScrollPos();
    m_pHorizontalScrollBar->SetScrollPos(szPos.cx);
    cx = m_pHorizontalScrollBar->GetScrollPos() - old;
  }
  if (cx == 0 && cy == 0) return;
  for (CControlUI* c : m_items) {
    if (!c->IsVisible() || c->IsFloat()) continue;
    c->Move(SIZE{-cx, -cy}, false);
  }
  Invalidate();
  if (bMsg && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SCROLL, static_cast<WPARAM>(cx), cy);
}

int CContainerUI::GetScrollStepSize() const {
  return m_nScrollStepSize > 0 ? ScaleValue(m_nScrollStepSize) : ScaleValue(8);
}

void CContainerUI::LineUp() {
  SIZE sz = GetScrollPos();
  sz.cy -= GetScrollStepSize();
  SetScrollPos(sz);
}
void CContainerUI::LineDown() {
  SIZE sz = GetScrollPos();
  sz.cy += GetScrollStepSize();
  SetScrollPos(sz);
}
void CContainerUI::PageUp() {
  SIZE sz = GetScrollPos();
  sz.cy -= std::max(1, ContentRect().bottom - ContentRect().top);
  SetScrollPos(sz);
}
void CContainerUI::PageDown() {
  SIZE sz = GetScrollPos();
  sz.cy += std::max(1, ContentRect().bottom - ContentRect().top);
  SetScrollPos(sz);
}
void CContainerUI::HomeUp() {
  SIZE sz = GetScrollPos();
  sz.cy = 0;
  SetScrollPos(sz);
}
void CContainerUI::EndDown() {
  SIZE sz = GetScrollPos();
  sz.cy = GetScrollRange().cy;
  SetScrollPos(sz);
}
void CContainerUI::LineLeft() {
  SIZE sz = GetScrollPos();
  sz.cx -= GetScrollStepSize();
  SetScrollPos(sz);
}
void CContainerUI::LineRight() {
  SIZE sz = GetScrollPos();
  sz.cx += GetScrollStepSize();
  SetScrollPos(sz);
}
void CContainerUI::PageLeft() {
  SIZE sz = GetScrollPos();
  sz.cx -= std::max(1, ContentRect().right - ContentRect().left);
  SetScrollPos(sz);
}
void CContainerUI::PageRight() {
  SIZE sz = GetScrollPos();
  sz.cx += std::max(1, ContentRect().right - ContentRect().left);
  SetScrollPos(sz);
}
void CContainerUI::HomeLeft() {
  SIZE sz = GetScrollPos();
  sz.cx = 0;
  SetScrollPos(sz);
}
void CContainerUI::EndRight() {
  SIZE sz = GetScrollPos();
  sz.cx = GetScrollRange().cx;
  SetScrollPos(sz);
}

void CContainerUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
  if (bEnableVertical && !m_pVerticalScrollBar) {
    m_pVerticalScrollBar = new CScrollBarUI;
    m_pVerticalScrollBar->SetOwner(this);
    m_pVerticalScrollBar->SetManager(m_pManager, nullptr, false);
    m_pVerticalScrollBar->SetVisible(false);
    CDuiString style = m_pManager ? m_pManager->GetDefaultAttributeList(L"VScrollBar") : CDuiString();
    if (!style.IsEmpty()) m_pVerticalScrollBar->ApplyAttributeList(style);
  } else if (!bEnableVertical && m_pVerticalScrollBar) {
    delete m_pVerticalScrollBar;
    m_pVerticalScrollBar = nullptr;
  }
  if (bEnableHorizontal && !m_pHorizontalScrollBar) {
    m_pHorizontalScrollBar = new CScrollBarUI;
    m_pHorizontalScrollBar->SetHorizontal(true);
    m_pHorizontalScrollBar->SetOwner(this);
    m_pHorizontalScrollBar->SetManager(m_pManager, nullptr, false);
    m_pHorizontalScrollBar->SetVisible(false);
    CDuiString style = m_pManager ? m_pManager->GetDefaultAttributeList(L"HScrollBar") : CDuiString();
    if (!style.IsEmpty()) m_pHorizontalScrollBar->ApplyAttributeList(style);
  } else if (!bEnableHorizontal && m_pHorizontalScrollBar) {
    delete m_pHorizontalScrollBar;
    m_pHorizontalScrollBar = nullptr;
  }
  NeedUpdate();
}

void CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired) {
  bool relayout = false;
  if (m_pHorizontalScrollBar) {
    int range = cxRequired - (rc.right - rc.left);
    if (range > 0) {
      if (!m_pHorizontalScrollBar->IsVisible()) relayout = true;
      m_pHorizontalScrollBar->SetVisible(true);
      m_pHorizontalScrollBar->SetScrollRange(range);
      int h = m_pHorizontalScrollBar->GetFixedHeight();
      m_pHorizontalScrollBar->SetPos(RECT{rc.left, rc.bottom, rc.right, rc.bottom + h}, false);
    } else if (m_pHorizontalScrollBar->IsVisible()) {
      SetScrollPos(SIZE{0, GetScrollPos().cy}, false);
      m_pHorizontalScrollBar->SetScrollRange(0);
      m_pHorizontalScrollBar->SetVisible(false);
      relayout = true;
    }
  }
  if (m_pVerticalScrollBar) {
    int range = cyRequired - (rc.bottom - rc.top);
    if (range > 0) {
      if (!m_pVerticalScrollBar->IsVisible()) relayout = true;
      m_pVerticalScrollBar->SetVisible(true);
      m_pVerticalScrollBar->SetScrollRange(range);
      int w = m_pVerticalScrollBar->GetFixedWidth();
      m_pVerticalScrollBar->SetPos(RECT{rc.right, rc.top, rc.right + w, rc.bottom}, false);
    } else if (m_pVerticalScrollBar->IsVisible()) {
      SetScrollPos(SIZE{GetScrollPos().cx, 0}, false);
      m_pVerticalScrollBar->SetScrollRange(0);
      m_pVerticalScrollBar->SetVisible(false);
      relayout = true;
    }
  }
  // A bar that came or went changes the content width: lay out once more.
  if (relayout && !m_bSetPos) {
    m_bSetPos = true;
    SetPos(m_rcItem, false);
    m_bSetPos = false;
  }
}

bool CContainerUI::SetSubControlText(LPCTSTR pstrSubControlName, LPCTSTR pstrText) {
  CControlUI* c = FindSubControl(pstrSubControlName);
  if (!c) return false;
  c->SetText(pstrText);
  return true;
}

CDuiString CContainerUI::GetSubControlText(LPCTSTR pstrSubControlName) {
  CControlUI* c = FindSubControl(pstrSubControlName);
  return c ? c->GetText() : CDuiString();
}

// ---------------------------------------------------------------------------
// Box layouts: one routine for both axes.

namespace {

struct BoxChild {
  CControlUI* c;
  RECT pad;
  SIZE est;
};

// Lays out `items` in `rc` along x (horizontal) or y; answers the space
// needed along the main and the cross axis.
SIZE LayoutBox(std::vector<CControlUI*>& items, RECT rc, bool horizontal, int gap, UINT mainAlign, UINT crossAlign,
               SIZE scroll, bool stopOnOverflow) {
  // Scratch on the stack for the usual row of a few dozen children.
  std::byte scratch[3072];
  std::pmr::monotonic_buffer_resource arena(scratch, sizeof scratch);
  std::pmr::vector<BoxChild> kids(&arena);
  std::pmr::vector<AxisItem> axis(&arena);
  kids.reserve(items.size());
  axis.reserve(items.size());
  SIZE avail{rc.right - rc.left, rc.bottom - rc.top};
  for (CControlUI* c : items) {
    if (!c->IsVisible() || c->IsFloat()) continue;
    BoxChild k{c, c->GetPadding(), c->EstimateSize(avail)};
    AxisItem a;
    if (horizontal) {
      a.fixed = k.est.cx;
      a.minv = c->GetMinWidth();
      a.maxv = c->GetMaxWidth();
      a.pad = k.pad.left + k.pad.right;
    } else {
      a.fixed = k.est.cy;
      a.minv = c->GetMinHeight();
      a.maxv = c->GetMaxHeight();
      a.pad = k.pad.top + k.pad.bottom;
    }
    kids.push_back(k);
    axis.push_back(a);
  }
  int mainAvail = horizontal ? avail.cx : avail.cy;
  int needed = Distribute(axis, mainAvail, gap);
  // A scroll bar about to appear narrows the content: the caller lays out
  // again with it, so placing the children now would be wasted.
  if (stopOnOverflow && needed > mainAvail) return horizontal ? SIZE{needed, 0} : SIZE{0, needed};
  bool anyStretch = false;
  for (const BoxChild& k : kids) anyStretch |= (horizontal ? k.est.cx : k.est.cy) <= 0;

  int pos = horizontal ? rc.left - scroll.cx : rc.top - scroll.cy;
  if (!anyStretch && needed < mainAvail) {
    int slack = mainAvail - needed;
    UINT centre = horizontal ? DT_CENTER_UI : DT_VCENTER_UI;
    UINT end = horizontal ? DT_RIGHT_UI : DT_BOTTOM_UI;
    if (mainAlign == centre) pos += slack / 2;
    else if (mainAlign == end) pos += slack;
  }
  int crossNeeded = 0;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    BoxChild& k = kids[i];
    CControlUI* c = k.c;
    int size = axis[i].size;
    // Cross axis: the fixed size or the whole width/height.
    int crossAvail = horizontal ? avail.cy - k.pad.top - k.pad.bottom : avail.cx - k.pad.left - k.pad.right;
    int cross = horizontal ? k.est.cy : k.est.cx;
    if (cross <= 0) cross = crossAvail;
    cross = horizontal ? ClampSize(cross, c->GetMinHeight(), c->GetMaxHeight())
                       : ClampSize(cross, c->GetMinWidth(), c->GetMaxWidth());
    if (cross < 0) cross = 0;
    int crossStart = horizontal ? rc.top + k.pad.top - scroll.cy : rc.left + k.pad.left - scroll.cx;
    int crossSlack = crossAvail - cross;
    if (crossSlack > 0) {
      UINT centre = horizontal ? DT_VCENTER_UI : DT_CENTER_UI;
      UINT end = horizontal ? DT_BOTTOM_UI : DT_RIGHT_UI;
      if (crossAlign == centre) crossStart += crossSlack / 2;
      else if (crossAlign == end) crossStart += crossSlack;
    }
    RECT r;
    if (horizontal) {
      r.left = pos + k.pad.left;
      r.right = r.left + size;
      r.top = crossStart;
      r.bottom = crossStart + cross;
      pos = r.right + k.pad.right + gap;
      crossNeeded = std::max<int>(crossNeeded, cross + k.pad.top + k.pad.bottom);
    } else {
      r.top = pos + k.pad.top;
      r.bottom = r.top + size;
      r.left = crossStart;
      r.right = crossStart + cross;
      pos = r.bottom + k.pad.bottom + gap;
      crossNeeded = std::max<int>(crossNeeded, cross + k.pad.left + k.pad.right);
    }
    c->SetPos(r, false);
  }
  return horizontal ? SIZE{needed, crossNeeded} : SIZE{crossNeeded, needed};
}

}  // namespace

LPCTSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

void* CVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_VERTICALLAYOUT)) return static_cast<CVerticalLayoutUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT content = ContentRect();
  for (int i = 0; i < GetCount(); ++i) SetFloatPos(i);
  const bool barComing = m_pVerticalScrollBar && !m_pVerticalScrollBar->IsVisible() && !m_pHorizontalScrollBar && !m_bSetPos;
  SIZE needed =
      LayoutBox(m_items, content, false, GetChildPadding(), m_iChildVAlign, m_iChildAlign, GetScrollPos(), barComing);
  ProcessScrollBar(content, needed.cx, needed.cy);
}

LPCTSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

void* CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_HORIZONTALLAYOUT))
    return static_cast<CHorizontalLayoutUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT content = ContentRect();
  for (int i = 0; i < GetCount(); ++i) SetFloatPos(i);
  const bool barComing = m_pHorizontalScrollBar && !m_pHorizontalScrollBar->IsVisible() && !m_pVerticalScrollBar && !m_bSetPos;
  SIZE needed =
      LayoutBox(m_items, content, true, GetChildPadding(), m_iChildAlign, m_iChildVAlign, GetScrollPos(), barComing);
  ProcessScrollBar(content, needed.cx, needed.cy);
}

// ---------------------------------------------------------------------------

LPCTSTR CTileLayoutUI::GetClass() const { return L"TileLayoutUI"; }

void* CTileLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_TILELAYOUT)) return static_cast<CTileLayoutUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

SIZE CTileLayoutUI::GetItemSize() const { return ScaleSize(m_szItem); }
void CTileLayoutUI::SetItemSize(SIZE szItem) {
  m_szItem = szItem;
  NeedUpdate();
}
void CTileLayoutUI::SetColumns(int nCols) {
  if (nCols <= 0) return;
  m_nColumns = nCols;
  NeedUpdate();
}

void CTileLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT content = ContentRect();
  for (int i = 0; i < GetCount(); ++i) SetFloatPos(i);
  int width = content.right - content.left;
  int gap = GetChildPadding();
  SIZE item = GetItemSize();
  int columns = m_nColumns;
  if (item.cx > 0) columns = std::max(1, (width + gap) / (item.cx + gap));
  int cellW = item.cx > 0 ? item.cx : std::max(0, (width - gap * (columns - 1)) / columns);

  std::vector<CControlUI*> cells;
  for (CControlUI* c : m_items)
    if (c->IsVisible() && !c->IsFloat()) cells.push_back(c);
  SIZE scroll = GetScrollPos();
  int y = content.top - scroll.cy;
  int cyNeeded = 0;
  for (std::size_t rowStart = 0; rowStart < cells.size(); rowStart += static_cast<std::size_t>(columns)) {
    std::size_t rowEnd = std::min(cells.size(), rowStart + static_cast<std::size_t>(columns));
    // A row is as tall as the item size or its tallest cell.
    int rowH = item.cy;
    if (rowH <= 0) {
      for (std::size_t i = rowStart; i < rowEnd; ++i) {
        RECT pad = cells[i]->GetPadding();
        SIZE est = cells[i]->EstimateSize(SIZE{cellW, 0});
        rowH = std::max<int>(rowH, est.cy + pad.top + pad.bottom);
      }
    }
    for (std::size_t i = rowStart; i < rowEnd; ++i) {
      CControlUI* c = cells[i];
      int col = static_cast<int>(i - rowStart);
      RECT tile{content.left + col * (cellW + gap) - scroll.cx, y, 0, y + rowH};
      tile.right = tile.left + cellW;
      RECT pad = c->GetPadding();
      tile.left += pad.left;
      tile.top += pad.top;
      tile.right -= pad.right;
      tile.bottom -= pad.bottom;
      SIZE est = c->EstimateSize(SIZE{cellW, rowH});
      int cx = est.cx > 0 ? est.cx : tile.right - tile.left;
      int cy = est.cy > 0 ? est.cy : tile.bottom - tile.top;
      cx = ClampSize(cx, c->GetMinWidth(), c->GetMaxWidth());
      cy = ClampSize(cy, c->GetMinHeight(), c->GetMaxHeight());
      // A cell smaller than its tile sits in the tile's middle.
      RECT r{(tile.left + tile.right - cx) / 2, (tile.top + tile.bottom - cy) / 2, 0, 0};
      r.right = r.left + cx;
      r.bottom = r.top + cy;
      c->SetPos(r, false);
    }
    y += rowH + gap;
    cyNeeded += rowH + (rowEnd < cells.size() ? gap : 0);
  }
  ProcessScrollBar(content, 0, cyNeeded);
}

void CTileLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const dui::AttrName name(pstrName);
  if (name == L"itemsize") SetItemSize(ParseSize(pstrValue));
  else if (name == L"columns") SetColumns(ParseInt(pstrValue));
  else CContainerUI::SetAttribute(pstrName, pstrValue);
}

// ---------------------------------------------------------------------------

LPCTSTR CTabLayoutUI::GetClass() const { return L"TabLayoutUI"; }

void* CTabLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_TABLAYOUT)) return static_cast<CTabLayoutUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

bool CTabLayoutUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
  if (!CContainerUI::AddAt(pControl, iIndex)) return false;
  int index = GetItemIndex(pControl);
  if (m_iCurSel == -1 && pControl->GetVisibleOwn()) {
    m_iCurSel = index;
  } else {
    if (m_iCurSel >= index) ++m_iCurSel;
    pControl->SetVisible(false);
  }
  return true;
}

bool CTabLayoutUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  int index = GetItemIndex(pControl);
  if (index < 0) return false;
  if (!CContainerUI::RemoveAt(index, bDoNotDestroy)) return false;
  if (m_iCurSel == index) {
    m_iCurSel = -1;
    if (GetCount() > 0) {
      m_iCurSel = 0;
      GetItemAt(0)->SetVisible(true);
    }
    NeedParentUpdate();
  } else if (m_iCurSel > index) {
    --m_iCurSel;
  }
  return true;
}

void CTabLayoutUI::RemoveAll() {
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
  NeedParentUpdate();
}

bool CTabLayoutUI::SelectItem(int iIndex, bool bTriggerEvent) {
  if (iIndex < 0 || iIndex >= GetCount()) return false;
  if (iIndex == m_iCurSel) return true;
  int iOldSel = m_iCurSel;
  m_iCurSel = iIndex;
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == iIndex);
  NeedParentUpdate();
  if (bTriggerEvent && m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_TABSELECT, static_cast<WPARAM>(m_iCurSel), iOldSel);
  return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* pControl, bool bTriggerEvent) {
  int index = GetItemIndex(pControl);
  return index >= 0 && SelectItem(index, bTriggerEvent);
}

void CTabLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT content = ContentRect();
  // Only the shown page is visible, so only it is placed.
  LayoutFill(content);
  ProcessScrollBar(content, 0, 0);
}

void CTabLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName && std::wcscmp(pstrName, L"selectedid") == 0) SelectItem(ParseInt(pstrValue), false);
  else CContainerUI::SetAttribute(pstrName, pstrValue);
}

// ---------------------------------------------------------------------------

LPCTSTR CChildLayoutUI::GetClass() const { return L"ChildLayoutUI"; }

void* CChildLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_CHILDLAYOUT)) return static_cast<CChildLayoutUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

void CChildLayoutUI::Init() {
  if (!m_pstrXMLFile.IsEmpty() && GetCount() == 0) {
    CDialogBuilder builder;
    CControlUI* child = builder.Create(m_pstrXMLFile, nullptr, nullptr, m_pManager, nullptr);
    if (child) Add(child);
  }
  CContainerUI::Init();
}

void CChildLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName && std::wcscmp(pstrName, L"xmlfile") == 0) SetChildLayoutXML(pstrValue);
  else CContainerUI::SetAttribute(pstrName, pstrValue);
}
