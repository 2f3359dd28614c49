#pragma once
// Small helpers the program's own controls share.
#include <cwchar>

#include "platform/dui/UIDefs.h"
#include "platform/dui/render/Canvas.h"

namespace qova::controls {

// Attribute names of the program's controls compare without regard to case.
inline bool NameIs(LPCTSTR name, const wchar_t* want) {
  return name && ::wcscasecmp(name, want) == 0;
}

// Attributes of the list rows compare exactly, letter case included.
inline bool NameIsExactly(LPCTSTR name, const wchar_t* want) { return name && std::wcscmp(name, want) == 0; }

inline bool IsMouseEvent(int type) { return type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND; }

// Button states of the program's buttons that handle their own presses.
inline void PressButton(UINT& state) { state |= UISTATE_PUSHED | UISTATE_CAPTURED; }
// While captured, pushed follows the pointer; false when not captured.
inline bool TrackPushed(UINT& state, bool inside) {
  if ((state & UISTATE_CAPTURED) == 0) return false;
  if (inside) state |= UISTATE_PUSHED;
  else state &= ~UISTATE_PUSHED;
  return true;
}
// Ends a capture; false when there was none.
inline bool ReleaseButton(UINT& state) {
  if ((state & UISTATE_CAPTURED) == 0) return false;
  state &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
  return true;
}

// Hot state of a list row: enter makes an enabled row hot, leave clears it.
// True when the state changed (the row repaints).
template <class Row>
bool TrackRowHot(const Row& row, UINT& state, const TEventUI& event) {
  if (event.Type == UIEVENT_MOUSEENTER) {
    if (!row.IsEnabled() || (state & UISTATE_HOT) != 0) return false;
    state |= UISTATE_HOT;
    return true;
  }
  if (event.Type != UIEVENT_MOUSELEAVE || (state & UISTATE_HOT) == 0) return false;
  state &= ~UISTATE_HOT;
  return true;
}

// Smooth edges for one drawing step; the canvas gets its setting back.
class AntiAliasScope {
 public:
  explicit AntiAliasScope(HDC hDC) : dc_(hDC), old_(hDC && hDC->GetAntiAlias()) {
    if (dc_) dc_->SetAntiAlias(true);
  }
  ~AntiAliasScope() {
    if (dc_) dc_->SetAntiAlias(old_);
  }
  AntiAliasScope(const AntiAliasScope&) = delete;
  AntiAliasScope& operator=(const AntiAliasScope&) = delete;

 private:
  HDC dc_;
  bool old_;
};

}  // namespace qova::controls
