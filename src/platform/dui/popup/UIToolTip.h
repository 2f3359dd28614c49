#pragma once
// The tool-tip pop-up: a small window near the pointer with a control's tip
// (plain, or title and text). Shown by the paint manager after the pointer
// rests on a control, hidden when it moves on. Without a display the tip is
// kept (and painted) offscreen, so tests can read it.
#include <memory>

#include "platform/base/UIString.h"
#include "platform/dui/render/Canvas.h"
#include "platform/dui/render/RenderTypes.h"

class CPaintManagerUI;

namespace qova::dui {

class ToolTipWindow {
 public:
  ToolTipWindow();
  ~ToolTipWindow();
  ToolTipWindow(const ToolTipWindow&) = delete;
  ToolTipWindow& operator=(const ToolTipWindow&) = delete;

  // `at` is the pointer on the screen; the tip opens below and right of it,
  // kept inside `work`. Texts wrap at maxWidth pixels.
  void Show(const CDuiString& title, const CDuiString& text, POINT at, int maxWidth, const RECT& work);
  void Hide();
  bool IsShown() const { return shown_; }
  RECT GetRect() const { return rect_; }
  const CDuiString& Text() const { return text_; }
  const CCanvas* Picture() const { return canvas_.get(); }

 private:
  struct Native;
  bool shown_ = false;
  RECT rect_{};
  CDuiString title_, text_;
  std::unique_ptr<CCanvas> canvas_;
  std::unique_ptr<Native> native_;
};

// The window's tool tip: after the pointer rests on a control with a tip,
// the window layer calls ShowToolTipAt (client coordinates); any move,
// press or leave hides it. One tip is shown at a time.
void ShowToolTipAt(CPaintManagerUI* manager, POINT client);
void HideToolTip();
const ToolTipWindow* ActiveToolTip();

}  // namespace qova::dui
