#pragma once
// The drop-down list of a combo box: a pop-up under (or above) the box with
// its rows; a click on a row selects it ("itemselect") and closes the list,
// as do Escape and a click elsewhere. One list is open at a time.
#include <functional>
#include <memory>
#include <vector>

#include "platform/dui/render/Canvas.h"
#include "platform/dui/render/RenderTypes.h"

class CComboUI;
class CPaintManagerUI;

namespace qova::dui {

class ComboDropDown {
 public:
  // Opens the list of `combo` (closing any other).
  static ComboDropDown* Open(CComboUI* combo);
  static ComboDropDown* Active();
  static void CloseActive();
  ~ComboDropDown();

  CComboUI* Combo() const { return combo_; }
  RECT GetRect() const { return rect_; }  // on the screen
  // Row `index` on the screen (empty when scrolled out of view).
  RECT RowRect(int index) const;
  int HotRow() const { return hot_; }
  const CCanvas* Picture() const { return canvas_.get(); }

  // Input in screen coordinates.
  void OnMouseMove(POINT screen);
  void OnButtonDown(POINT screen);
  void OnButtonUp(POINT screen);
  void OnWheel(int delta);
  void OnKey(UINT vk);

 private:
  explicit ComboDropDown(CComboUI* combo);
  void Layout();
  void Paint();
  int RowAt(POINT screen) const;
  void Choose(int index);

  struct Native;
  CComboUI* combo_;
  RECT rect_{};
  std::vector<int> rowTop_;  // content y of each row
  std::vector<int> rowHeight_;
  int contentHeight_ = 0;
  int scroll_ = 0;
  int hot_ = -1;
  std::unique_ptr<CCanvas> canvas_;
  std::unique_ptr<Native> native_;
};

// Where a paint manager's client area sits on the screen (the window layer
// installs this; offscreen windows sit at 0, 0).
void SetClientOriginResolver(std::function<POINT(CPaintManagerUI*)> resolve);
POINT ClientOrigin(CPaintManagerUI* manager);

}  // namespace qova::dui
