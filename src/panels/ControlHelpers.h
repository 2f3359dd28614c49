#pragma once
// Small helpers the program's own controls share.
#include <cwchar>

#include "platform/dui/UIDefs.h"

namespace qova::controls {

// Attribute names of the program's controls compare without regard to case.
inline bool NameIs(LPCTSTR name, const wchar_t* want) {
  return name && ::wcscasecmp(name, want) == 0;
}

// Attributes of the list rows compare exactly, letter case included.
inline bool NameIsExactly(LPCTSTR name, const wchar_t* want) { return name && std::wcscmp(name, want) == 0; }

inline bool IsMouseEvent(int type) { return type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND; }

}  // namespace qova::controls
