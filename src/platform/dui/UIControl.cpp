#include "platform/dui/UIControl.h"

#include <cstdlib>
#include <cwchar>

#include "platform/base/SmallBlocks.h"
#include "platform/dui/NameTable.h"
#include "platform/dui/UIManager.h"
#include "platform/dui/UIResourceManager.h"

using namespace std::literals;

using dui::ParseBool;
using dui::ParseColor;
using dui::ParseInt;
using dui::ParseRect;
using dui::ParseSize;

// Controls come and go by the thousand: their blocks are kept per thread.
void* CControlUI::operator new(std::size_t size) { return dui::AllocateSmall(size); }

void CControlUI::operator delete(void* p, std::size_t size) noexcept { dui::FreeSmall(p, size); }

void* CControlUI::operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }

void CControlUI::operator delete(void* p, std::size_t /*size*/, std::align_val_t align) noexcept {
  ::operator delete(p, align);
}

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
  for (auto& listener : OnDestroy) listener(this);
  if (m_pManager && !m_pManager->IsDestroying()) m_pManager->ReapObjects(this);
}

CDuiString CControlUI::GetName() const { return m_sName; }

void CControlUI::SetName(LPCTSTR pstrName) {
  const std::wstring_view name = dui::ShortText(pstrName);
  if (name == m_sName.view()) return;
  // A registered control keeps the manager's name table current.
  if (m_pManager && m_bRegistered) {
    m_pManager->UnregisterName(this);
    AssignName(name);
    m_pManager->RegisterControl(this);
  } else {
    AssignName(name);
  }
}

// The name's hash is taken while its characters are at hand: the name table
// reads it instead of the characters.
void CControlUI::AssignName(std::wstring_view name) {
  m_sName.Assign(name);
  m_nNameHash = dui::NameHash(name);
}

LPCTSTR CControlUI::GetClass() const { return L"ControlUI"; }

void* CControlUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_CONTROL)) return this;
  return nullptr;
}

UINT CControlUI::GetControlFlags() const { return 0; }

bool CControlUI::Activate() {
  if (!IsVisible()) return false;
  if (!IsEnabled()) return false;
  return true;
}

CPaintManagerUI* CControlUI::GetManager() const { return m_pManager; }

void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  m_pManager = pManager;
  m_pParent = pParent;
  if (bInit && m_pManager) {
    // (Most controls have no name: nothing to put in the table.)
    if (!m_bRegistered && m_sName.IsEmpty()) m_bRegistered = true;
    else m_pManager->RegisterControl(this);
    Init();
  }
}

CControlUI* CControlUI::GetParent() const { return m_pParent; }

void CControlUI::Translate(CDuiString& text) const {
  if (!m_bResourceText || text.IsEmpty()) return;
  text = CResourceManager::GetInstance()->TranslateText(text, GetClass());
}

CDuiString CControlUI::GetText() const {
  CDuiString text = m_sText;
  Translate(text);
  return text;
}

void CControlUI::SetText(LPCTSTR pstrText) { AssignText(pstrText); }

bool CControlUI::AssignText(LPCTSTR pstrText) {
  const std::wstring_view text = dui::ShortText(pstrText);
  if (m_sText.view() == text) return false;
  m_sText.Assign(text);
  Invalidate();
  return true;
}

void CControlUI::SetResourceText(bool bResource) {
  if (m_bResourceText == bResource) return;
  m_bResourceText = bResource;
  Invalidate();
}

void CControlUI::SetBkColor(DWORD dwBackColor) {
  if (m_dwBackColor == dwBackColor) return;
  m_dwBackColor = dwBackColor;
  Invalidate();
}
void CControlUI::SetBkColor2(DWORD dwBackColor) {
  if (m_dwBackColor2 == dwBackColor) return;
  m_dwBackColor2 = dwBackColor;
  Invalidate();
}
void CControlUI::SetBkColor3(DWORD dwBackColor) {
  if (m_dwBackColor3 == dwBackColor) return;
  m_dwBackColor3 = dwBackColor;
  Invalidate();
}
void CControlUI::SetBorderColor(DWORD dwBorderColor) {
  if (m_dwBorderColor == dwBorderColor) return;
  m_dwBorderColor = dwBorderColor;
  Invalidate();
}
void CControlUI::SetFocusBorderColor(DWORD dwBorderColor) {
  if (m_dwFocusBorderColor == dwBorderColor) return;
  m_dwFocusBorderColor = dwBorderColor;
  Invalidate();
}
void CControlUI::SetBkImage(LPCTSTR pStrImage) {
  if (m_sBkImage == pStrImage) return;
  m_sBkImage = pStrImage;
  Invalidate();
}

int CControlUI::GetBorderSize() const { return ScaleValue(m_nBorderSize); }
void CControlUI::SetBorderSize(int nSize) {
  if (m_nBorderSize == nSize) return;
  m_nBorderSize = nSize;
  Invalidate();
}
RECT CControlUI::GetBorderRect() const { return ScaleRect(m_rcBorderSize); }
void CControlUI::SetBorderSize(RECT rc) {
  m_rcBorderSize = rc;
  Invalidate();
}
SIZE CControlUI::GetBorderRound() const { return ScaleSize(m_cxyBorderRound); }
void CControlUI::SetBorderRound(SIZE cxyRound) {
  m_cxyBorderRound = cxyRound;
  Invalidate();
}
void CControlUI::SetBorderStyle(int nStyle) {
  m_nBorderStyle = nStyle;
  Invalidate();
}

const RECT& CControlUI::GetPos() const { return m_rcItem; }

RECT CControlUI::GetRelativePos() const {
  if (!m_pParent) return m_rcItem;
  RECT rcParent = m_pParent->GetPos();
  RECT rc = m_rcItem;
  rc.left -= rcParent.left;
  rc.right -= rcParent.left;
  rc.top -= rcParent.top;
  rc.bottom -= rcParent.top;
  return rc;
}

RECT CControlUI::GetClientPos() const { return m_rcItem; }

void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  RECT invalidateRc = m_rcItem;
  if (dui::RectEmpty(invalidateRc)) invalidateRc = rc;
  m_rcItem = rc;
  m_bUpdateNeeded = false;
  if (!m_pManager) return;
  if (bNeedInvalidate && IsVisible()) {
    invalidateRc = dui::RectUnion(invalidateRc, m_rcItem);
    m_pManager->Invalidate(invalidateRc);
  }
}

void CControlUI::Move(SIZE szOffset, bool bNeedInvalidate) {
  RECT invalidateRc = m_rcItem;
  m_rcItem.left += szOffset.cx;
  m_rcItem.top += szOffset.cy;
  m_rcItem.right += szOffset.cx;
  m_rcItem.bottom += szOffset.cy;
  if (bNeedInvalidate && m_pManager && IsVisible()) {
    invalidateRc = dui::RectUnion(invalidateRc, m_rcItem);
    m_pManager->Invalidate(invalidateRc);
  }
}

int CControlUI::GetWidth() const { return m_rcItem.right - m_rcItem.left; }
int CControlUI::GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
int CControlUI::GetX() const { return m_rcItem.left; }
int CControlUI::GetY() const { return m_rcItem.top; }

RECT CControlUI::GetPadding() const { return ScaleRect(m_rcPadding); }
void CControlUI::SetPadding(RECT rcPadding) {
  m_rcPadding = rcPadding;
  NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY() const { return ScaleSize(m_cXY); }
void CControlUI::SetFixedXY(SIZE szXY) {
  m_cXY = szXY;
  if (!m_bFloat) NeedParentUpdate();
  else NeedUpdate();
}

int CControlUI::GetFixedWidth() const { return ScaleValue(m_cxyFixed.cx); }
void CControlUI::SetFixedWidth(int cx) {
  if (cx < 0 || m_cxyFixed.cx == cx) return;
  m_cxyFixed.cx = cx;
  if (!m_bFloat) NeedParentUpdate();
  else NeedUpdate();
}
int CControlUI::GetFixedHeight() const { return ScaleValue(m_cxyFixed.cy); }
void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0 || m_cxyFixed.cy == cy) return;
  m_cxyFixed.cy = cy;
  if (!m_bFloat) NeedParentUpdate();
  else NeedUpdate();
}
int CControlUI::GetMinWidth() const { return ScaleValue(m_cxyMin.cx); }
void CControlUI::SetMinWidth(int cx) {
  if (cx < 0 || m_cxyMin.cx == cx) return;
  m_cxyMin.cx = cx;
  NeedParentUpdate();
}
int CControlUI::GetMaxWidth() const { return ScaleValue(m_cxyMax.cx); }
void CControlUI::SetMaxWidth(int cx) {
  if (cx < 0 || m_cxyMax.cx == cx) return;
  m_cxyMax.cx = cx;
  NeedParentUpdate();
}
int CControlUI::GetMinHeight() const { return ScaleValue(m_cxyMin.cy); }
void CControlUI::SetMinHeight(int cy) {
  if (cy < 0 || m_cxyMin.cy == cy) return;
  m_cxyMin.cy = cy;
  NeedParentUpdate();
}
int CControlUI::GetMaxHeight() const { return ScaleValue(m_cxyMax.cy); }
void CControlUI::SetMaxHeight(int cy) {
  if (cy < 0 || m_cxyMax.cy == cy) return;
  m_cxyMax.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetFloat(bool bFloat) {
  if (m_bFloat == bFloat) return;
  m_bFloat = bFloat;
  NeedParentUpdate();
}

CControlUI::Extras& CControlUI::MakeExtras() {
  if (!m_pExtras) m_pExtras = std::make_unique<Extras>();
  return *m_pExtras;
}

namespace {
const CDuiString kNoText;
}  // namespace

CDuiString CControlUI::GetToolTip() const {
  CDuiString text = m_pExtras ? m_pExtras->toolTip : CDuiString();
  Translate(text);
  return text;
}
void CControlUI::SetToolTip(LPCTSTR pstrText) {
  if (m_pExtras || (pstrText && *pstrText)) MakeExtras().toolTip = pstrText;
}
void CControlUI::SetUserToolTitle(LPCTSTR pstrText) {
  if (m_pExtras || (pstrText && *pstrText)) MakeExtras().userToolTitle = pstrText;
}
CDuiString CControlUI::GetUserToolTitle() const {
  CDuiString text = m_pExtras ? m_pExtras->userToolTitle : CDuiString();
  Translate(text);
  return text;
}
void CControlUI::SetUserToolText(LPCTSTR pstrText) {
  if (m_pExtras || (pstrText && *pstrText)) MakeExtras().userToolText = pstrText;
}
CDuiString CControlUI::GetUserToolText() const {
  CDuiString text = m_pExtras ? m_pExtras->userToolText : CDuiString();
  Translate(text);
  return text;
}

const CDuiString& CControlUI::GetUserData() const { return m_pExtras ? m_pExtras->userData : kNoText; }
void CControlUI::SetUserData(LPCTSTR pstrText) {
  if (m_pExtras || (pstrText && *pstrText)) MakeExtras().userData = pstrText;
}

void CControlUI::SetVirtualWnd(LPCTSTR pstrValue) {
  if (m_pExtras || (pstrValue && *pstrValue)) MakeExtras().virtualWnd = pstrValue;
}

bool CControlUI::IsVisible() const { return m_bVisible && m_bInternVisible; }

void CControlUI::SetVisible(bool bVisible) {
  if (m_bVisible == bVisible) return;
  bool wasVisible = IsVisible();
  m_bVisible = bVisible;
  if (m_bFocused) m_bFocused = false;
  if (!bVisible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
  if (IsVisible() != wasVisible) NeedParentUpdate();
}

void CControlUI::SetInternVisible(bool bVisible) {
  m_bInternVisible = bVisible;
  if (!bVisible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

bool CControlUI::IsEnabled() const { return m_bEnabled; }

void CControlUI::SetEnabled(bool bEnabled) {
  if (m_bEnabled == bEnabled) return;
  m_bEnabled = bEnabled;
  if (!bEnabled && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
  Invalidate();
}

void CControlUI::SetFocus() {
  if (m_pManager) m_pManager->SetFocus(this, false);
}

CDuiString CControlUI::GetVirtualWnd() const {
  if (m_pExtras && !m_pExtras->virtualWnd.IsEmpty()) return m_pExtras->virtualWnd;
  return m_pParent ? m_pParent->GetVirtualWnd() : CDuiString();
}

CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) {
  if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  if ((uFlags & UIFIND_HITTEST) != 0 &&
      (!m_bMouseEnabled || !dui::RectContains(m_rcItem, *static_cast<POINT*>(pData))))
    return nullptr;
  return Proc(this, pData);
}

void CControlUI::Invalidate() {
  // (The cheap tests first: a tree being built has no places yet.)
  if (!m_pManager || dui::RectEmpty(m_rcItem) || !IsVisible()) return;
  RECT rc = m_rcItem;
  // Clip to the parents: a control scrolled out of its container is not
  // on screen.
  for (CControlUI* p = m_pParent; p; p = p->GetParent()) {
    if (!dui::RectIntersect(&rc, rc, p->GetPos())) return;
  }
  m_pManager->Invalidate(rc);
}

void CControlUI::NeedUpdate() {
  // Not in a window yet (a tree being built): only the flag to set.
  if (!m_pManager && m_bUpdateNeeded) return;
  if (!IsVisible()) return;
  m_bUpdateNeeded = true;
  Invalidate();
  if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
  if (m_pParent) {
    m_pParent->NeedUpdate();
    m_pParent->Invalidate();
  } else {
    NeedUpdate();
  }
  if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::TrackHotState(UINT& state, const TEventUI& event, bool keepWhileInside) {
  if (event.Type == UIEVENT_MOUSEENTER) {
    if (!IsEnabled() || (state & UISTATE_HOT) != 0) return;
    state |= UISTATE_HOT;
  } else if (event.Type == UIEVENT_MOUSELEAVE) {
    if ((state & UISTATE_HOT) == 0) return;
    if (keepWhileInside && dui::RectContains(m_rcItem, event.ptMouse)) return;
    state &= ~UISTATE_HOT;
  } else {
    return;
  }
  Invalidate();
}

void CControlUI::Init() {
  DoInit();
  for (auto& listener : OnInit) listener(this);
}

void CControlUI::DoInit() {}

void CControlUI::Event(TEventUI& event) {
  for (auto& listener : OnEvent) {
    if (!listener(event)) return;
  }
  DoEvent(event);
}

void CControlUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      return;
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      Invalidate();
      return;
    case UIEVENT_TIMER:
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
      return;
    case UIEVENT_CONTEXTMENU:
      if (IsContextMenuUsed()) {
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
        return;
      }
      break;
    case UIEVENT_DBLCLICK:
      if (event.pSender == this && IsEnabled() && m_pManager) {
        m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK, event.wParam, event.lParam);
        return;
      }
      break;
    default:
      break;
  }
  // Whatever the control does not take goes up (the wheel scrolls the
  // container under a label, for example).
  if (m_pParent) m_pParent->DoEvent(event);
}

void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const dui::AttrName name(pstrName);
  const wchar_t* v = pstrValue ? pstrValue : L"";
  // By length first: a name is compared with the few of its length.
  switch (name.view().size()) {
    case 3:
      if (name == L"pos") {
        RECT rc = ParseRect(v);
        SIZE szXY{rc.left >= 0 ? rc.left : rc.right, rc.top >= 0 ? rc.top : rc.bottom};
        m_cXY = szXY;
        m_cxyFixed.cx = std::abs(rc.right - rc.left);
        m_cxyFixed.cy = std::abs(rc.bottom - rc.top);
        NeedParentUpdate();
        return;
      }
      if (name == L"tag") {
        SetTag(static_cast<UINT_PTR>(ParseInt(v)));
        return;
      }
      break;
    case 4:
      if (name == L"name") {
        SetName(v);
        return;
      }
      if (name == L"text") {
        SetText(v);
        return;
      }
      if (name == L"menu") {
        SetContextMenuUsed(ParseBool(v));
        return;
      }
      break;
    case 5:
      if (name == L"width") {
        SetFixedWidth(ParseInt(v));
        return;
      }
      if (name == L"mouse") {
        SetMouseEnabled(ParseBool(v));
        return;
      }
      if (name == L"float") {
        SetFloat(ParseBool(v));
        return;
      }
      if (name == L"style") {
        CDuiString style = CPaintManagerUI::LookupStyle(m_pManager, v);
        if (!style.IsEmpty()) ApplyAttributeList(style);
        return;
      }
      break;
    case 6:
      if (name == L"height") {
        SetFixedHeight(ParseInt(v));
        return;
      }
      if (name == L"cursor") {
        if (std::wcscmp(v, L"hand") == 0) SetCursor(1);
        else if (std::wcscmp(v, L"ibeam") == 0) SetCursor(2);
        else if (std::wcscmp(v, L"arrow") == 0) SetCursor(0);
        else SetCursor(ParseInt(v));
        return;
      }
      break;
    case 7:
      if (name == L"padding") {
        SetPadding(ParseRect(v));
        return;
      }
      if (name == L"bkcolor") {
        SetBkColor(ParseColor(v));
        return;
      }
      if (name == L"bkimage") {
        SetBkImage(v);
        return;
      }
      if (name == L"tooltip") {
        SetToolTip(v);
        return;
      }
      if (name == L"enabled") {
        SetEnabled(ParseBool(v));
        return;
      }
      if (name == L"visible") {
        SetVisible(ParseBool(v));
        return;
      }
      break;
    case 8:
      if (name == L"bkcolor1") {
        SetBkColor(ParseColor(v));
        return;
      }
      if (name == L"bkcolor2") {
        SetBkColor2(ParseColor(v));
        return;
      }
      if (name == L"bkcolor3") {
        SetBkColor3(ParseColor(v));
        return;
      }
      if (name == L"colorhsl") {
        m_bColorHSL = ParseBool(v);
        return;
      }
      if (name == L"minwidth") {
        SetMinWidth(ParseInt(v));
        return;
      }
      if (name == L"maxwidth") {
        SetMaxWidth(ParseInt(v));
        return;
      }
      if (name == L"userdata") {
        SetUserData(v);
        return;
      }
      if (name == L"keyboard") {
        SetKeyboardEnabled(ParseBool(v));
        return;
      }
      if (name == L"shortcut") {
        SetShortcut(v[0]);
        return;
      }
      break;
    case 9:
      if (name == L"minheight") {
        SetMinHeight(ParseInt(v));
        return;
      }
      if (name == L"maxheight") {
        SetMaxHeight(ParseInt(v));
        return;
      }
      break;
    case 10:
      if (name == L"bordersize") {
        if (std::wcschr(v, L',')) SetBorderSize(ParseRect(v));
        else SetBorderSize(ParseInt(v));
        return;
      }
      if (name == L"virtualwnd") {
        SetVirtualWnd(v);
        return;
      }
      break;
    case 11:
      if (name == L"bordercolor") {
        SetBorderColor(ParseColor(v));
        return;
      }
      if (name == L"borderstyle") {
        SetBorderStyle(ParseInt(v));
        return;
      }
      if (name == L"borderround") {
        SetBorderRound(ParseSize(v));
        return;
      }
      break;
    case 12:
      if (name == L"resourcetext") {
        SetResourceText(ParseBool(v));
        return;
      }
      if (name == L"usertooltext") {
        SetUserToolText(v);
        return;
      }
      if (name == L"tooltipwidth") {
        SetToolTipWidth(ParseInt(v));
        return;
      }
      break;
    case 13:
      if (name == L"topbordersize") {
        m_rcBorderSize.top = ParseInt(v);
        return;
      }
      if (name == L"usertooltitle") {
        SetUserToolTitle(v);
        return;
      }
      break;
    case 14:
      if (name == L"leftbordersize") {
        m_rcBorderSize.left = ParseInt(v);
        return;
      }
      break;
    case 15:
      if (name == L"rightbordersize") {
        m_rcBorderSize.right = ParseInt(v);
        return;
      }
      break;
    case 16:
      if (name == L"focusbordercolor") {
        SetFocusBorderColor(ParseColor(v));
        return;
      }
      if (name == L"bottombordersize") {
        m_rcBorderSize.bottom = ParseInt(v);
        return;
      }
      break;
  }
}

// `name="value" name2='value2'`: values in either quote kind; the other
// kind may appear inside.
CControlUI* CControlUI::ApplyAttributeList(LPCTSTR pstrList) {
  if (!pstrList) return this;
  std::wstring s(pstrList);
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == L' ' || s[i] == L'\t' || s[i] == L'\r' || s[i] == L'\n')) ++i;
    std::size_t keyStart = i;
    while (i < s.size() && s[i] != L'=' && s[i] != L' ') ++i;
    std::wstring key = s.substr(keyStart, i - keyStart);
    while (i < s.size() && s[i] == L' ') ++i;
    if (key.empty() || i >= s.size() || s[i] != L'=') break;
    ++i;
    while (i < s.size() && s[i] == L' ') ++i;
    if (i >= s.size() || (s[i] != L'"' && s[i] != L'\'')) break;
    wchar_t quote = s[i++];
    std::size_t valStart = i;
    while (i < s.size() && s[i] != quote) ++i;
    if (i >= s.size()) break;
    std::wstring value = s.substr(valStart, i - valStart);
    ++i;
    SetAttribute(key.c_str(), value.c_str());
  }
  return this;
}

SIZE CControlUI::EstimateSize(SIZE /*szAvailable*/) { return SIZE{GetFixedWidth(), GetFixedHeight()}; }

int CControlUI::ScaleValue(int v) const { return m_pManager ? m_pManager->GetDPIObj()->Scale(v) : v; }
RECT CControlUI::ScaleRect(RECT rc) const {
  if (m_pManager) m_pManager->GetDPIObj()->Scale(&rc);
  return rc;
}
SIZE CControlUI::ScaleSize(SIZE sz) const {
  if (m_pManager) m_pManager->GetDPIObj()->Scale(&sz);
  return sz;
}
