#include "platform/dui/popup/UIComboDrop.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/dui/UIList.h"
#include "platform/dui/UIManager.h"
#include "platform/dui/UIWinApi.h"
#include "platform/dui/render/RenderEngine.h"
#include "platform/dui/x11/X11Window.h"

namespace qova::dui {
namespace {

std::mutex& OriginMutex() {
  static std::mutex m;
  return m;
}
std::function<POINT(CPaintManagerUI*)>& OriginResolver() {
  static std::function<POINT(CPaintManagerUI*)> r;
  return r;
}
std::unique_ptr<ComboDropDown>& Current() {
  static std::unique_ptr<ComboDropDown> c;
  return c;
}
// Combos that tell us when they go (once each).
std::set<CControlUI*>& Watched() {
  static std::set<CControlUI*> w;
  return w;
}

constexpr DWORD kBack = 0xFF242830;
constexpr DWORD kBorder = 0xFF3A3F4B;
constexpr DWORD kHot = 0xFF2F3440;
constexpr DWORD kSelected = 0xFF3D8BFD;

}  // namespace

void SetClientOriginResolver(std::function<POINT(CPaintManagerUI*)> resolve) {
  std::lock_guard<std::mutex> g(OriginMutex());
  OriginResolver() = std::move(resolve);
}

POINT ClientOrigin(CPaintManagerUI* manager) {
  std::function<POINT(CPaintManagerUI*)> r;
  {
    std::lock_guard<std::mutex> g(OriginMutex());
    r = OriginResolver();
  }
  if (r) return r(manager);
  // The window's client area sits where its surface is.
  if (!manager || !manager->GetPaintWindow()) return POINT{0, 0};
  RECT rc{};
  GetWindowRect(manager->GetPaintWindow(), &rc);
  return POINT{rc.left, rc.top};
}

struct ComboDropDown::Native {
  std::unique_ptr<x11::X11Window> window;
};

ComboDropDown* ComboDropDown::Open(CComboUI* combo) {
  CloseActive();
  if (!combo) return nullptr;
  Current().reset(new ComboDropDown(combo));
  return Current().get();
}

ComboDropDown* ComboDropDown::Active() { return Current().get(); }

void ComboDropDown::CloseActive() {
  if (!Current()) return;
  // Released first: the combo's state change may repaint and ask again.
  std::unique_ptr<ComboDropDown> gone = std::move(Current());
  gone->combo_->SetDropped(false);
  gone->combo_->Invalidate();
}

ComboDropDown::ComboDropDown(CComboUI* combo) : combo_(combo) {
  // A page that removes its combo while the list is open closes the list.
  if (Watched().insert(combo_).second) {
    combo_->OnDestroy.push_back([](CControlUI* gone) {
      Watched().erase(gone);
      if (Current() && Current()->combo_ == gone) Current().reset();
    });
  }
  combo_->SetDropped(true);
  Layout();
  Paint();
  if (x11::Connection* conn = x11::Connection::Get()) {
    x11::WindowParams p;
    p.rect = rect_;
    p.popup = true;
    p.className = "ComboDrop";
    native_ = std::make_unique<Native>();
    native_->window = std::make_unique<x11::X11Window>(*conn, p);
    native_->window->onEvent = [this](const x11::InputEvent& e) {
      const POINT s{e.rootX, e.rootY};
      switch (e.type) {
        case x11::InputEvent::MouseMove: OnMouseMove(s); break;
        case x11::InputEvent::ButtonDown: OnButtonDown(s); break;
        case x11::InputEvent::ButtonUp: OnButtonUp(s); break;
        case x11::InputEvent::Wheel: OnWheel(e.wheel); break;
        case x11::InputEvent::KeyDown: OnKey(e.vk); break;
        case x11::InputEvent::Exposed:
          if (native_) native_->window->PresentAll();
          break;
        default: break;
      }
    };
    native_->window->Show(false);
    native_->window->BackBuffer().BitBlt(0, 0, *canvas_);
    native_->window->PresentAll();
    native_->window->GrabInput();
  }
}

ComboDropDown::~ComboDropDown() {
  if (native_ && native_->window) native_->window->ReleaseInput();
}

void ComboDropDown::Layout() {
  CPaintManagerUI* pm = combo_->GetManager();
  const int rowDefault = combo_->ScaleValue(30);
  rowTop_.clear();
  rowHeight_.clear();
  int y = 0;
  for (int i = 0; i < combo_->GetCount(); ++i) {
    CControlUI* item = combo_->GetItemAt(i);
    const int h = (item && item->IsVisible()) ? (item->GetFixedHeight() > 0 ? item->GetFixedHeight() : rowDefault) : 0;
    rowTop_.push_back(y);
    rowHeight_.push_back(h);
    y += h;
  }
  contentHeight_ = y;
  const RECT box = combo_->GetPos();
  const SIZE want = combo_->GetDropBoxSize();
  const int width = std::max<int>(box.right - box.left, combo_->ScaleValue(want.cx));
  const int maxHeight = want.cy > 0 ? combo_->ScaleValue(want.cy) : combo_->ScaleValue(150);
  const int height = std::max(1, std::min(contentHeight_, maxHeight)) + 2;
  const POINT origin = ClientOrigin(pm);
  RECT r{origin.x + box.left, origin.y + box.bottom, origin.x + box.left + width, origin.y + box.bottom + height};
  // Above the box when it does not fit below it.
  RECT work{0, 0, 1 << 15, 1 << 15};
  if (x11::Connection* conn = x11::Connection::Get()) work = conn->WorkArea();
  if (r.bottom > work.bottom && origin.y + box.top - height >= work.top) {
    r.top = origin.y + box.top - height;
    r.bottom = origin.y + box.top;
  }
  rect_ = r;
  // The selected row in view.
  const int cur = combo_->GetCurSel();
  if (cur >= 0 && cur < static_cast<int>(rowTop_.size())) {
    const int view = rect_.bottom - rect_.top - 2;
    if (rowTop_[cur] + rowHeight_[cur] > view) scroll_ = std::min(rowTop_[cur], std::max(0, contentHeight_ - view));
  }
}

RECT ComboDropDown::RowRect(int index) const {
  if (index < 0 || index >= static_cast<int>(rowTop_.size()) || rowHeight_[index] == 0) return RECT{};
  const int top = rect_.top + 1 + rowTop_[index] - scroll_;
  const int bottom = top + rowHeight_[index];
  if (bottom <= rect_.top + 1 || top >= rect_.bottom - 1) return RECT{};
  return RECT{rect_.left + 1, std::max<LONG>(top, rect_.top + 1), rect_.right - 1, std::min<LONG>(bottom, rect_.bottom - 1)};
}

void ComboDropDown::Paint() {
  const int w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
  if (!canvas_ || canvas_->Width() != w || canvas_->Height() != h) canvas_ = std::make_unique<CCanvas>(w, h);
  CCanvas& c = *canvas_;
  CPaintManagerUI* pm = combo_->GetManager();
  if (pm) c.SetDpiScale(pm->GetDPIObj()->GetScale() / 100.0);
  const TListInfoUI* info = combo_->GetListInfo();
  c.Clear(info && info->dwBkColor ? info->dwBkColor : kBack);
  {
    CCanvas::ClipScope clip(c, RECT{1, 1, w - 1, h - 1});
    for (int i = 0; i < static_cast<int>(rowTop_.size()); ++i) {
      if (rowHeight_[i] == 0) continue;
      const RECT row{1, 1 + rowTop_[i] - scroll_, w - 1, 1 + rowTop_[i] - scroll_ + rowHeight_[i]};
      if (row.bottom <= 0 || row.top >= h) continue;
      CControlUI* item = combo_->GetItemAt(i);
      const bool selected = i == combo_->GetCurSel();
      const bool enabled = item->IsEnabled();
      DWORD bk = 0, fg = 0;
      if (selected) {
        bk = info && info->dwSelectedBkColor ? info->dwSelectedBkColor : kSelected;
        fg = info ? info->dwSelectedTextColor : 0;
      } else if (i == hot_ && enabled) {
        bk = info && info->dwHotBkColor ? info->dwHotBkColor : kHot;
        fg = info ? info->dwHotTextColor : 0;
      }
      if (!enabled) fg = info && info->dwDisabledTextColor ? info->dwDisabledTextColor : (pm ? pm->GetDefaultDisabledColor() : 0xFF6B7280);
      if (!fg) fg = info && info->dwTextColor ? info->dwTextColor : (pm ? pm->GetDefaultFontColor() : 0xFFE6E8EC);
      if (bk) c.FillRect(row, bk);
      RECT tr{row.left + 8, row.top, row.right - 8, row.bottom};
      if (info) {
        tr.left = row.left + std::max<LONG>(8, info->rcTextPadding.left);
        tr.right = row.right - std::max<LONG>(8, info->rcTextPadding.right);
      }
      CRenderEngine::DrawText(&c, pm, tr, item->GetText(), fg, info ? info->nFont : -1,
                              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
  }
  // A thin scroll thumb when the rows do not all fit.
  const int view = h - 2;
  if (contentHeight_ > view && view > 0) {
    const int th = std::max(12, view * view / contentHeight_);
    const int ty = 1 + (view - th) * scroll_ / std::max(1, contentHeight_ - view);
    c.FillRoundRect(RECT{w - 6, ty, w - 2, ty + th}, 4, 4, 0xFF5A6070);
  }
  c.DrawRect(RECT{0, 0, w, h}, 1, kBorder);
  if (native_ && native_->window) {
    native_->window->BackBuffer().BitBlt(0, 0, c);
    native_->window->PresentAll();
  }
}

int ComboDropDown::RowAt(POINT screen) const {
  for (int i = 0; i < static_cast<int>(rowTop_.size()); ++i)
    if (PtInRect(RowRect(i), screen)) return i;
  return -1;
}

void ComboDropDown::OnMouseMove(POINT screen) {
  const int row = RowAt(screen);
  if (row == hot_ || row < 0) return;
  hot_ = row;
  Paint();
}

void ComboDropDown::OnButtonDown(POINT screen) {
  if (!PtInRect(rect_, screen)) CloseActive();  // destroys this
}

void ComboDropDown::OnButtonUp(POINT screen) {
  const int row = RowAt(screen);
  if (row >= 0) Choose(row);
}

void ComboDropDown::OnWheel(int delta) {
  const int view = rect_.bottom - rect_.top - 2;
  const int s = std::clamp(scroll_ - delta * combo_->ScaleValue(30), 0, std::max(0, contentHeight_ - view));
  if (s == scroll_) return;
  scroll_ = s;
  Paint();
}

void ComboDropDown::OnKey(UINT vk) {
  constexpr UINT kEscape = 0x1B, kReturn = 0x0D, kUp = 0x26, kDown = 0x28;
  if (vk == kEscape) {
    CloseActive();
    return;
  }
  if (vk == kReturn) {
    if (hot_ >= 0) {
      Choose(hot_);
    } else {
      CloseActive();
    }
    return;
  }
  if (vk == kUp || vk == kDown) {
    const int n = static_cast<int>(rowTop_.size());
    int row = hot_ >= 0 ? hot_ : combo_->GetCurSel();
    for (int k = 0; k < n; ++k) {
      row = std::clamp(row + (vk == kDown ? 1 : -1), 0, n - 1);
      if (rowHeight_[row] > 0 && combo_->GetItemAt(row)->IsEnabled()) break;
    }
    hot_ = row;
    const int view = rect_.bottom - rect_.top - 2;
    if (rowTop_[row] < scroll_) scroll_ = rowTop_[row];
    if (rowTop_[row] + rowHeight_[row] > scroll_ + view) scroll_ = rowTop_[row] + rowHeight_[row] - view;
    Paint();
  }
}

void ComboDropDown::Choose(int index) {
  CComboUI* combo = combo_;
  CControlUI* item = combo->GetItemAt(index);
  if (!item || !item->IsEnabled()) return;
  CloseActive();  // destroys this; only locals below
  combo->SelectItem(index, true, true);
}

}  // namespace qova::dui
