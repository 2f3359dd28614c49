#pragma once
// Child-control lookup for the feature panels: a control is found by name
// inside the panel and taken only when it is of the asked type. A panel keeps
// what it found; what it did not find is looked for again on the next call,
// and each miss is logged once per name, so a layout lacking a control shows
// in the log without flooding it.
#include <set>
#include <string>

#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"

namespace qova::panels {

// The toolkit's interface name of each control type the panels use.
template <class T> struct ControlInterface;
template <> struct ControlInterface<CControlUI> { static constexpr const wchar_t* kName = DUI_CTR_CONTROL; };
template <> struct ControlInterface<CContainerUI> { static constexpr const wchar_t* kName = DUI_CTR_CONTAINER; };
template <> struct ControlInterface<CTabLayoutUI> { static constexpr const wchar_t* kName = DUI_CTR_TABLAYOUT; };
template <> struct ControlInterface<CLabelUI> { static constexpr const wchar_t* kName = DUI_CTR_LABEL; };
template <> struct ControlInterface<CButtonUI> { static constexpr const wchar_t* kName = DUI_CTR_BUTTON; };
template <> struct ControlInterface<COptionUI> { static constexpr const wchar_t* kName = DUI_CTR_OPTION; };
template <> struct ControlInterface<CEditUI> { static constexpr const wchar_t* kName = DUI_CTR_EDIT; };
template <> struct ControlInterface<CComboUI> { static constexpr const wchar_t* kName = DUI_CTR_COMBO; };
template <> struct ControlInterface<CSliderUI> { static constexpr const wchar_t* kName = DUI_CTR_SLIDER; };
template <> struct ControlInterface<CColorPaletteUI> { static constexpr const wchar_t* kName = DUI_CTR_COLORPALETTE; };

class PanelLookup {
 public:
  explicit PanelLookup(const char* panel) : panel_(panel) {}

  // The named control below `owner` when it is a T, else null (logged).
  template <class T>
  T* Find(CContainerUI* owner, const wchar_t* name) {
    CControlUI* c = owner->FindSubControl(name);
    T* typed = c ? static_cast<T*>(c->GetInterface(ControlInterface<T>::kName)) : nullptr;
    if (!typed) Missing(name, c != nullptr);
    return typed;
  }
  // The same, kept in `slot` once found.
  template <class T>
  T* Cached(CContainerUI* owner, T*& slot, const wchar_t* name) {
    if (!slot) slot = Find<T>(owner, name);
    return slot;
  }

 private:
  void Missing(const wchar_t* name, bool wrongType) {
    std::string n = CDuiString(name).ToUtf8();
    if (!logged_.insert(n).second) return;
    DebugOutputF("%s: control \"%s\" %s\n", panel_, n.c_str(), wrongType ? "is of another type" : "is missing");
  }

  const char* panel_;
  std::set<std::string> logged_;
};

// prefix + n in decimal ("magic_option_" 3 -> "magic_option_3").
inline CDuiString NumberedName(const wchar_t* prefix, int n) {
  CDuiString s;
  s.Format(L"%s%d", prefix, n);
  return s;
}

// Appends a list-label row whose text and user data are `text`: a language
// key when textIsKey, else shown exactly as given (a user's own name).
inline CControlUI* AddComboRow(CComboUI* combo, const CDuiString& text, int height, bool textIsKey) {
  auto* row = new CListLabelElementUI;
  row->SetResourceText(textIsKey);
  row->SetFixedHeight(height);
  row->SetText(text);
  row->SetUserData(text);
  combo->Add(row);
  return row;
}

// The option family prefix + 1 .. prefix + count: every member cleared, then
// member n selected when n is in the range; no notifications. A missing
// member is skipped.
inline void SelectNumberedOption(PanelLookup& lookup, CContainerUI* owner, const wchar_t* prefix, int count, int n) {
  for (int i = 1; i <= count; ++i) {
    if (COptionUI* o = lookup.Find<COptionUI>(owner, NumberedName(prefix, i))) o->Selected(false, false);
  }
  if (n < 1 || n > count) return;
  if (COptionUI* o = lookup.Find<COptionUI>(owner, NumberedName(prefix, n))) o->Selected(true, false);
}

// The first selected member of the family, 0 when none is.
inline int SelectedNumberedOption(PanelLookup& lookup, CContainerUI* owner, const wchar_t* prefix, int count) {
  for (int i = 1; i <= count; ++i) {
    COptionUI* o = lookup.Find<COptionUI>(owner, NumberedName(prefix, i));
    if (o && o->IsSelected()) return i;
  }
  return 0;
}

}  // namespace qova::panels
