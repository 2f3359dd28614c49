#include "platform/dui/UIEdit.h"

#include <cwchar>
#include <cwctype>

#include "platform/dui/UIKeys.h"
#include "platform/dui/UIManager.h"
#include "platform/dui/UIResourceManager.h"
#include "platform/dui/render/RenderEngine.h"
#include "platform/dui/render/Text.h"
#include "platform/dui/x11/Clipboard.h"

using namespace std::literals;

using dui::ParseBool;
using dui::ParseColor;
using dui::ParseInt;

CEditUI::CEditUI() {
  m_bResourceText = false;  // what the user types is never a key
  m_uTextStyle = DT_SINGLELINE_UI | DT_VCENTER_UI | DT_LEFT_UI;
  m_rcTextPadding = RECT{4, 3, 4, 3};
  m_nCursor = 2;
}

LPCTSTR CEditUI::GetClass() const { return L"EditUI"; }

void* CEditUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_EDIT)) return static_cast<CEditUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

UINT CEditUI::GetControlFlags() const {
  if (!IsEnabled()) return CControlUI::GetControlFlags();
  return UIFLAG_SETCURSOR | UIFLAG_TABSTOP;
}

void CEditUI::SetEnabled(bool bEnable) {
  CControlUI::SetEnabled(bEnable);
  if (!IsEnabled()) m_uButtonState = 0;
}

void CEditUI::SetText(LPCTSTR pstrText) {
  m_sText = pstrText;
  m_nCaret = m_nSelAnchor = m_sText.GetLength();
  Invalidate();
}

void CEditUI::SetMaxChar(UINT uMax) {
  m_uMaxChar = uMax;
}

void CEditUI::SetReadOnly(bool bReadOnly) {
  m_bReadOnly = bReadOnly;
  Invalidate();
}

void CEditUI::SetPasswordMode(bool bPasswordMode) {
  m_bPasswordMode = bPasswordMode;
  Invalidate();
}

CDuiString CEditUI::GetTipValue() const {
  CDuiString tip = m_sTipValue;
  if (!tip.IsEmpty()) tip = CResourceManager::GetInstance()->TranslateText(tip, GetClass());
  return tip;
}

void CEditUI::SetSel(long nStartChar, long nEndChar) {
  long len = m_sText.GetLength();
  // -1 / -1 as the rich edit's "all", an end of -1 as "to the end".
  if (nStartChar == 0 && nEndChar == -1) nEndChar = len;
  if (nStartChar < 0) {
    nStartChar = nEndChar = len;
  }
  if (nEndChar < 0) nEndChar = len;
  m_nSelAnchor = std::clamp<long>(nStartChar, 0, len);
  m_nCaret = std::clamp<long>(nEndChar, 0, len);
  Invalidate();
}

void CEditUI::SetSelAll() { SetSel(0, -1); }

void CEditUI::SetReplaceSel(LPCTSTR lpszReplace) {
  ReplaceSelection(CDuiString(lpszReplace));
  Invalidate();
}

CDuiString CEditUI::GetDisplayText() const {
  if (!m_bPasswordMode) return m_sText;
  return CDuiString(std::wstring(static_cast<std::size_t>(m_sText.GetLength()), m_cPasswordChar));
}

bool CEditUI::AcceptChar(wchar_t ch) const {
  if (ch < 0x20 && !(ch == L'\n' && m_bMultiLine)) return false;
  if (m_bNumberOnly) return ch >= L'0' && ch <= L'9';
  return true;
}

void CEditUI::ReplaceSelection(const CDuiString& text) {
  long start = GetSelStart(), end = GetSelEnd();
  std::wstring s = m_sText.str();
  s.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), text.str());
  m_sText = CDuiString(s);
  m_nCaret = m_nSelAnchor = start + text.GetLength();
}

void CEditUI::NotifyTextChanged() {
  Invalidate();
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
}

bool CEditUI::InsertText(const CDuiString& text) {
  if (m_bReadOnly || !IsEnabled()) return false;
  std::wstring accepted;
  for (wchar_t ch : text.str())
    if (AcceptChar(ch)) accepted += ch;
  long remaining = static_cast<long>(m_uMaxChar) - (m_sText.GetLength() - (GetSelEnd() - GetSelStart()));
  if (remaining < 0) remaining = 0;
  if (static_cast<long>(accepted.size()) > remaining) accepted.resize(static_cast<std::size_t>(remaining));
  if (accepted.empty()) return false;
  ReplaceSelection(CDuiString(accepted));
  NotifyTextChanged();
  return true;
}

bool CEditUI::DeleteBackward() {
  if (m_bReadOnly || !IsEnabled()) return false;
  if (GetSelStart() == GetSelEnd()) {
    if (m_nCaret == 0) return false;
    m_nSelAnchor = m_nCaret - 1;
  }
  ReplaceSelection(CDuiString());
  NotifyTextChanged();
  return true;
}

bool CEditUI::DeleteForward() {
  if (m_bReadOnly || !IsEnabled()) return false;
  if (GetSelStart() == GetSelEnd()) {
    if (m_nCaret >= m_sText.GetLength()) return false;
    m_nSelAnchor = m_nCaret + 1;
  }
  ReplaceSelection(CDuiString());
  NotifyTextChanged();
  return true;
}

void CEditUI::MoveCaret(long nPos, bool bExtendSelection) {
  m_nCaret = std::clamp<long>(nPos, 0, m_sText.GetLength());
  if (!bExtendSelection) m_nSelAnchor = m_nCaret;
  Invalidate();
}

void CEditUI::ApplyValueRange() {
  if (!m_bRangeSet || m_nMinValue > m_nMaxValue || m_sText.IsEmpty()) return;
  wchar_t* end = nullptr;
  long long v = std::wcstoll(m_sText.GetData(), &end, 10);
  long long clamped = std::clamp<long long>(v, m_nMinValue, m_nMaxValue);
  if (clamped == v && end && *end == 0) return;
  CDuiString text;
  text.Format(L"%lld", clamped);
  m_sText = text;
  m_nCaret = m_nSelAnchor = m_sText.GetLength();
  Invalidate();
}

void CEditUI::SetVisible(bool bVisible) {
  CControlUI::SetVisible(bVisible);
  if (!IsVisible() && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

void CEditUI::SetInternVisible(bool bVisible) {
  CControlUI::SetInternVisible(bVisible);
}

SIZE CEditUI::EstimateSize(SIZE szAvailable) { return CControlUI::EstimateSize(szAvailable); }

namespace {
// The character position under the pointer, from the text as shown.
long CaretAtPoint(CEditUI* edit, POINT pt) {
  const RECT pos = edit->GetPos();
  const RECT pad = edit->GetTextPadding();
  CPaintManagerUI* pm = edit->GetManager();
  return qova::dui::CharIndexAtX(edit->GetDisplayText(), qova::dui::FontOf(pm, edit->GetFont()),
                                 static_cast<int>(pt.x - pos.left - pad.left), qova::dui::ScaleOf(pm));
}
}  // namespace

void CEditUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    else CLabelUI::DoEvent(event);
    return;
  }
  const bool shift = (event.wKeyState & MK_SHIFT) != 0;
  const bool ctrl = (event.wKeyState & MK_CONTROL) != 0;
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      return;
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      m_uButtonState |= UISTATE_FOCUSED;
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      m_uButtonState &= ~UISTATE_FOCUSED;
      ApplyValueRange();
      Invalidate();
      return;
    case UIEVENT_BUTTONDOWN:
      if (IsEnabled()) {
        if (m_pManager && m_pManager->GetFocus() != this) m_pManager->SetFocus(this);
        MoveCaret(CaretAtPoint(this, event.ptMouse), shift);
        m_uButtonState |= UISTATE_CAPTURED;
      }
      return;
    case UIEVENT_DBLCLICK:
      if (IsEnabled()) SetSelAll();
      return;
    case UIEVENT_BUTTONUP:
      m_uButtonState &= ~UISTATE_CAPTURED;
      return;
    case UIEVENT_MOUSEMOVE:
      // Dragging selects.
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) MoveCaret(CaretAtPoint(this, event.ptMouse), true);
      return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
      TrackHotState(m_uButtonState, event);
      return;
    case UIEVENT_CHAR:
      if (IsEnabled() && !ctrl && event.chKey >= 0x20) InsertText(CDuiString(static_cast<wchar_t>(event.chKey)));
      return;
    case UIEVENT_KEYDOWN: {
      if (!IsEnabled()) break;
      UINT vk = event.chKey;
      if (vk == duikeys::kBack) DeleteBackward();
      else if (vk == duikeys::kDelete) DeleteForward();
      else if (vk == duikeys::kLeft) MoveCaret(m_nCaret - 1, shift);
      else if (vk == duikeys::kRight) MoveCaret(m_nCaret + 1, shift);
      else if (vk == duikeys::kHome) MoveCaret(0, shift);
      else if (vk == duikeys::kEnd) MoveCaret(m_sText.GetLength(), shift);
      else if (ctrl && (vk == L'A' || vk == L'a')) SetSelAll();
      else if (ctrl && (vk == L'C' || vk == L'X') && !m_bPasswordMode) {
        if (GetSelEnd() > GetSelStart()) {
          qova::dui::SetClipboardText(m_sText.Mid(GetSelStart(), GetSelEnd() - GetSelStart()));
          if (vk == L'X' && !m_bReadOnly) {
            ReplaceSelection(CDuiString());
            NotifyTextChanged();
          }
        }
      } else if (ctrl && vk == L'V') {
        InsertText(qova::dui::GetClipboardText());
      }
      else if (vk == duikeys::kReturn) {
        if (m_bMultiLine && m_bWantReturn) InsertText(CDuiString(L'\n'));
        else if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
      } else {
        break;
      }
      return;
    }
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

void CEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const dui::AttrName name(pstrName);
  const wchar_t* v = pstrValue ? pstrValue : L"";
  // By length first: a name is compared with the few of its length.
  switch (name.view().size()) {
    case 7:
      if (name == L"maxchar") {
        SetMaxChar(static_cast<UINT>(std::max(0, ParseInt(v))));
        return;
      }
      break;
    case 8:
      if (name == L"readonly") {
        SetReadOnly(ParseBool(v));
        return;
      }
      if (name == L"password") {
        SetPasswordMode(ParseBool(v));
        return;
      }
      if (name == L"minvalue") {
        SetMinValue(ParseInt(v));
        return;
      }
      if (name == L"maxvalue") {
        SetMaxValue(ParseInt(v));
        return;
      }
      if (name == L"hotimage") {
        SetHotImage(v);
        return;
      }
      if (name == L"tipvalue") {
        SetTipValue(v);
        return;
      }
      break;
    case 10:
      if (name == L"numberonly") {
        SetNumberOnly(ParseBool(v));
        return;
      }
      break;
    case 11:
      if (name == L"normalimage") {
        SetNormalImage(v);
        return;
      }
      break;
    case 12:
      if (name == L"passwordchar") {
        SetPasswordChar(v[0] ? v[0] : L'*');
        return;
      }
      if (name == L"focusedimage") {
        SetFocusedImage(v);
        return;
      }
      break;
    case 13:
      if (name == L"disabledimage") {
        SetDisabledImage(v);
        return;
      }
      if (name == L"tipvaluecolor") {
        SetTipValueColor(ParseColor(v));
        return;
      }
      if (name == L"nativebkcolor") {
        SetNativeEditBkColor(ParseColor(v));
        return;
      }
      break;
    case 15:
      if (name == L"nativetextcolor") {
        SetNativeEditTextColor(ParseColor(v));
        return;
      }
      break;
  }
  CLabelUI::SetAttribute(pstrName, pstrValue);
}

// ---------------------------------------------------------------------------

CRichEditUI::CRichEditUI() {
  m_uTextStyle = DT_LEFT_UI | DT_TOP_UI;
  m_uMaxChar = 30000;
}

LPCTSTR CRichEditUI::GetClass() const { return L"RichEditUI"; }

void* CRichEditUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && dui::NameEquals(pstrName, DUI_CTR_RICHEDIT)) return static_cast<CRichEditUI*>(this);
  return CEditUI::GetInterface(pstrName);
}

UINT CRichEditUI::GetControlFlags() const {
  if (!IsEnabled()) return CControlUI::GetControlFlags();
  return UIFLAG_SETCURSOR | UIFLAG_TABSTOP | (m_bWantReturn ? UIFLAG_WANTRETURN : 0);
}

void CRichEditUI::SetLimitText(long iChars) { m_uMaxChar = static_cast<UINT>(std::max<long>(0, iChars)); }

void CRichEditUI::GetSel(long& nStartChar, long& nEndChar) const {
  nStartChar = GetSelStart();
  nEndChar = GetSelEnd();
}

void CRichEditUI::ReplaceSel(LPCTSTR lpszNewText, bool /*bCanUndo*/) { SetReplaceSel(lpszNewText); }

CDuiString CRichEditUI::GetSelText() const { return m_sText.Mid(GetSelStart(), GetSelEnd() - GetSelStart()); }

void CRichEditUI::AppendText(LPCTSTR pstrText) {
  m_sText += pstrText;
  m_nCaret = m_nSelAnchor = m_sText.GetLength();
  Invalidate();
}

void CRichEditUI::DoEvent(TEventUI& event) { CEditUI::DoEvent(event); }

void CRichEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const dui::AttrName name(pstrName);
  const wchar_t* v = pstrValue ? pstrValue : L"";
  if (name == L"multiline") {
    SetMultiLine(ParseBool(v));
    if (m_bMultiLine) m_uTextStyle = (m_uTextStyle & ~DT_SINGLELINE_UI) | DT_WORDBREAK_UI;
  } else if (name == L"want return" || name == L"wantreturn") {
    SetWantReturn(ParseBool(v));
  } else if (name == L"limittext") {
    SetLimitText(ParseInt(v));
  } else {
    CEditUI::SetAttribute(pstrName, pstrValue);
  }
}
