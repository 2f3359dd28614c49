#pragma once
// Control lookups and texts shared by the key assignment and shooting-assist
// panels.
#include "platform/dui/UIContainer.h"
#include "platform/base/UIString.h"

// A control below `parent` by name, as the interface asked for (DUI_CTR_...);
// null when missing or of another kind.
template <typename T>
T* FindSubControlAs(CContainerUI* parent, const wchar_t* name, const wchar_t* iface) {
  CControlUI* c = parent ? parent->FindSubControl(name) : nullptr;
  return c ? static_cast<T*>(c->GetInterface(iface)) : nullptr;
}

// `prefix` followed by n in decimal ("bullet_op_" 3 -> "bullet_op_3").
inline CDuiString NumberedName(const wchar_t* prefix, int n) {
  CDuiString s;
  s.Format(L"%s%d", prefix, n);
  return s;
}

// A number as the edit boxes and labels show it.
inline CDuiString NumberText(int n) {
  CDuiString s;
  s.Format(L"%d", n);
  return s;
}
