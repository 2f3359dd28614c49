#pragma once
// Shared types of the toolkit: geometry, events and notifications, control
// flags and states, notification type names and the drawing-side forward
// declarations. Everything lives in the global namespace, like CDuiString.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/base/WinTypes.h"
#include "platform/base/UIString.h"

// Geometry (RECT, POINT, SIZE) and the image-description record are the
// drawing layer's.
#include "platform/dui/render/DrawInfo.h"
#include "platform/dui/render/RenderTypes.h"

// The drawing surface. The painting side defines it; the model only passes
// it through.
class CCanvas;
using HDC = CCanvas*;

class CControlUI;
class CPaintManagerUI;

// Small rectangle helpers of the model (named apart from the drawing layer's).
namespace dui {
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline bool RectContains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
inline bool RectIntersect(RECT* out, const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  bool hit = !RectEmpty(r);
  if (out) *out = hit ? r : RECT{};
  return hit;
}
inline RECT RectUnion(const RECT& a, const RECT& b) {
  if (RectEmpty(a)) return b;
  if (RectEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
inline bool RectEqual(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline LONG RectWidth(const RECT& r) { return r.right - r.left; }
inline LONG RectHeight(const RECT& r) { return r.bottom - r.top; }
}  // namespace dui

// Events a control receives (TEventUI::Type), in the toolkit's order: the
// mouse events lie between UIEVENT__MOUSEBEGIN and UIEVENT__MOUSEEND.
enum EVENTTYPE_UI {
  UIEVENT__FIRST = 1,
  UIEVENT__KEYBEGIN,
  UIEVENT_KEYDOWN,
  UIEVENT_KEYUP,
  UIEVENT_CHAR,
  UIEVENT_SYSKEY,
  UIEVENT__KEYEND,
  UIEVENT__MOUSEBEGIN,
  UIEVENT_MOUSEMOVE,
  UIEVENT_MOUSELEAVE,
  UIEVENT_MOUSEENTER,
  UIEVENT_MOUSEHOVER,
  UIEVENT_BUTTONDOWN,
  UIEVENT_BUTTONUP,
  UIEVENT_RBUTTONDOWN,
  UIEVENT_RBUTTONUP,
  UIEVENT_DBLCLICK,
  UIEVENT_CONTEXTMENU,
  UIEVENT_SCROLLWHEEL,
  UIEVENT__MOUSEEND,
  UIEVENT_KILLFOCUS,
  UIEVENT_SETFOCUS,
  UIEVENT_WINDOWSIZE,
  UIEVENT_SETCURSOR,
  UIEVENT_TIMER,
  UIEVENT__LAST,
};

// Key-state bits of TEventUI::wKeyState (the Windows MK_ values).
inline constexpr WORD MK_LBUTTON = 0x0001;
inline constexpr WORD MK_RBUTTON = 0x0002;
inline constexpr WORD MK_SHIFT = 0x0004;
inline constexpr WORD MK_CONTROL = 0x0008;
inline constexpr WORD MK_MBUTTON = 0x0010;
inline constexpr WORD MK_ALT = 0x0020;  // the toolkit's own bit for Alt

struct TEventUI {
  int Type = 0;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse{};
  TCHAR chKey = 0;
  WORD wKeyState = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

struct TNotifyUI {
  CDuiString sType;
  CDuiString sVirtualWnd;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse{};
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Control flags (GetControlFlags).
inline constexpr UINT UIFLAG_TABSTOP = 0x00000001;
inline constexpr UINT UIFLAG_SETCURSOR = 0x00000002;
inline constexpr UINT UIFLAG_WANTRETURN = 0x00000004;

// FindControl flags.
inline constexpr UINT UIFIND_ALL = 0x00000000;
inline constexpr UINT UIFIND_VISIBLE = 0x00000001;
inline constexpr UINT UIFIND_ENABLED = 0x00000002;
inline constexpr UINT UIFIND_HITTEST = 0x00000004;
inline constexpr UINT UIFIND_UPDATETEST = 0x00000008;
inline constexpr UINT UIFIND_TOP_FIRST = 0x00000010;
inline constexpr UINT UIFIND_ME_FIRST = 0x80000000;

// Button and item states.
inline constexpr UINT UISTATE_FOCUSED = 0x00000001;
inline constexpr UINT UISTATE_SELECTED = 0x00000002;
inline constexpr UINT UISTATE_DISABLED = 0x00000004;
inline constexpr UINT UISTATE_HOT = 0x00000008;
inline constexpr UINT UISTATE_PUSHED = 0x00000010;
inline constexpr UINT UISTATE_READONLY = 0x00000020;
inline constexpr UINT UISTATE_CAPTURED = 0x00000040;

// Notification types.
#define DUI_MSGTYPE_MENU L"menu"
#define DUI_MSGTYPE_LINK L"link"
#define DUI_MSGTYPE_TIMER L"timer"
#define DUI_MSGTYPE_CLICK L"click"
#define DUI_MSGTYPE_DBCLICK L"dbclick"
#define DUI_MSGTYPE_RETURN L"return"
#define DUI_MSGTYPE_SCROLL L"scroll"
#define DUI_MSGTYPE_WINDOWINIT L"windowinit"
#define DUI_MSGTYPE_WINDOWSIZE L"windowsize"
#define DUI_MSGTYPE_SETFOCUS L"setfocus"
#define DUI_MSGTYPE_KILLFOCUS L"killfocus"
#define DUI_MSGTYPE_ITEMCLICK L"itemclick"
#define DUI_MSGTYPE_TABSELECT L"tabselect"
#define DUI_MSGTYPE_ITEMSELECT L"itemselect"
#define DUI_MSGTYPE_ITEMEXPAND L"itemexpand"
#define DUI_MSGTYPE_ITEMACTIVATE L"itemactivate"
#define DUI_MSGTYPE_TEXTCHANGED L"textchanged"
#define DUI_MSGTYPE_HEADERCLICK L"headerclick"
#define DUI_MSGTYPE_SELECTCHANGED L"selectchanged"
#define DUI_MSGTYPE_VALUECHANGED L"valuechanged"
#define DUI_MSGTYPE_MOVEVALUECHANGED L"movevaluechanged"
#define DUI_MSGTYPE_MOUSEENTER L"msenter"
#define DUI_MSGTYPE_MOUSELEAVE L"msleave"
#define DUI_MSGTYPE_COLORCHANGED L"colorchanged"
#define DUI_MSGTYPE_DROPDOWN L"dropdown"

// Interface names of GetInterface.
#define DUI_CTR_CONTROL L"Control"
#define DUI_CTR_CONTAINER L"Container"
#define DUI_CTR_ICONTAINER L"IContainer"
#define DUI_CTR_VERTICALLAYOUT L"VerticalLayout"
#define DUI_CTR_HORIZONTALLAYOUT L"HorizontalLayout"
#define DUI_CTR_TILELAYOUT L"TileLayout"
#define DUI_CTR_TABLAYOUT L"TabLayout"
#define DUI_CTR_CHILDLAYOUT L"ChildLayout"
#define DUI_CTR_LABEL L"Label"
#define DUI_CTR_TEXT L"Text"
#define DUI_CTR_BUTTON L"Button"
#define DUI_CTR_OPTION L"Option"
#define DUI_CTR_CHECKBOX L"CheckBox"
#define DUI_CTR_EDIT L"Edit"
#define DUI_CTR_RICHEDIT L"RichEdit"
#define DUI_CTR_COMBO L"Combo"
#define DUI_CTR_LIST L"List"
#define DUI_CTR_ILIST L"IList"
#define DUI_CTR_ILISTOWNER L"IListOwner"
#define DUI_CTR_LISTHEADER L"ListHeader"
#define DUI_CTR_LISTHEADERITEM L"ListHeaderItem"
#define DUI_CTR_LISTBODY L"ListBody"
#define DUI_CTR_LISTITEM L"ListItem"
#define DUI_CTR_ILISTITEM L"IListItem"
#define DUI_CTR_LISTELEMENT L"ListElement"
#define DUI_CTR_LISTLABELELEMENT L"ListLabelElement"
#define DUI_CTR_LISTTEXTELEMENT L"ListTextElement"
#define DUI_CTR_LISTCONTAINERELEMENT L"ListContainerElement"
#define DUI_CTR_SLIDER L"Slider"
#define DUI_CTR_PROGRESS L"Progress"
#define DUI_CTR_SCROLLBAR L"ScrollBar"
#define DUI_CTR_COLORPALETTE L"ColorPalette"

// A font of the manager's font table. Sizes are in the toolkit's units
// (pixels at 96 DPI); the drawing side realises the face.
#ifndef QOVA_HAVE_TFONTINFO
#define QOVA_HAVE_TFONTINFO
struct TFontInfo {
  CDuiString sFontName;
  int iSize = 14;
  bool bBold = false;
  bool bUnderline = false;
  bool bItalic = false;
  bool bShared = false;
};
#endif

// Parses the attribute value forms of the layouts.
namespace dui {
// "#FF112233" or "0xFF112233" or "FF112233"; 6 digits get alpha FF.
DWORD ParseColor(const wchar_t* value);
// "l,t,r,b"; missing parts stay 0.
RECT ParseRect(const wchar_t* value);
SIZE ParseSize(const wchar_t* value);
bool ParseBool(const wchar_t* value);
int ParseIntSlow(const wchar_t* value, int fallback);
// Most values are a few plain digits: those are read here, inline.
inline int ParseInt(const wchar_t* value, int fallback = 0) {
  if (value) {
    int v = 0;
    for (int i = 0; i < 6; ++i) {
      const auto digit = static_cast<unsigned>(value[i] - L'0');
      if (digit >= 10) {
        if (i > 0 && value[i] == L'\0') return v;
        break;
      }
      v = v * 10 + static_cast<int>(digit);
    }
  }
  return ParseIntSlow(value, fallback);
}

// The name of the attribute a builder is setting and its length, while it
// sets it: each class of the control's SetAttribute chain takes the length
// from here instead of counting it again. Only that one pointer is
// answered; names that come another way are counted.
struct KnownAttrName {
  const wchar_t* name = nullptr;
  std::size_t length = 0;
};
inline thread_local KnownAttrName t_knownAttrName;

// (Cleared, not restored, when done: a name set inside, by a nested build,
// is cleared the same way, and names it does not answer are counted.)
class AttrNameHint {
 public:
  AttrNameHint(const wchar_t* name, std::size_t length) { t_knownAttrName = {name, length}; }
  ~AttrNameHint() { t_knownAttrName.name = nullptr; }
  AttrNameHint(const AttrNameHint&) = delete;
  AttrNameHint& operator=(const AttrNameHint&) = delete;
};

// An attribute name as the SetAttribute chains compare it: the length is
// taken once, and each comparison with a literal is an inline byte compare.
class AttrName {
 public:
  explicit AttrName(const wchar_t* s) : p_(s ? s : L"") {
    if (p_ == t_knownAttrName.name) {
      n_ = t_knownAttrName.length;
      return;
    }
    while (p_[n_]) ++n_;
  }
  template <std::size_t N>
  bool operator==(const wchar_t (&literal)[N]) const {
    return n_ == N - 1 && __builtin_memcmp(p_, literal, (N - 1) * sizeof(wchar_t)) == 0;
  }
  std::wstring_view view() const { return {p_, n_}; }

 private:
  const wchar_t* p_;
  std::size_t n_ = 0;
};

// A short text's length, counted inline (no call for the few characters
// of a name or label); null counts as empty.
inline std::wstring_view ShortText(const wchar_t* s) {
  if (!s) return {};
  std::size_t n = 0;
  while (s[n]) ++n;
  return {s, n};
}

// Whether `s` is the literal, compared inline character by character, so
// nothing past the end of `s` is read. For the interface lookups.
template <std::size_t N>
inline bool NameEquals(const wchar_t* s, const wchar_t (&literal)[N]) {
  if (!s) return false;
  for (std::size_t i = 0; i < N - 1; ++i)
    if (s[i] != literal[i]) return false;
  return s[N - 1] == 0;
}

// Hash of std::string keys that also finds by std::string_view.
struct StringViewHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};
}  // namespace dui
