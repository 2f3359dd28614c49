#include "platform/dui/popup/UIToolTip.h"

#include <algorithm>

#include "platform/dui/UIManager.h"
#include "platform/dui/WindowBackend.h"
#include "platform/dui/popup/UIComboDrop.h"
#include "platform/dui/render/Font.h"
#include "platform/dui/x11/X11Window.h"

namespace qova::dui {

namespace {
constexpr DWORD kBack = 0xF02A2E37;
constexpr DWORD kBorder = 0xFF3A3F4B;
constexpr DWORD kText = 0xFFE6E8EC;
constexpr int kPad = 6;
}  // namespace

struct ToolTipWindow::Native {
  std::unique_ptr<x11::X11Window> window;
};

ToolTipWindow::ToolTipWindow() = default;
ToolTipWindow::~ToolTipWindow() { Hide(); }

void ToolTipWindow::Show(const CDuiString& title, const CDuiString& text, POINT at, int maxWidth, const RECT& work) {
  Hide();
  if (title.IsEmpty() && text.IsEmpty()) return;
  title_ = title;
  text_ = text;
  static const TFontInfo body = MakeFontInfo(L"", 13);
  static const TFontInfo head = MakeFontInfo(L"", 13, true);
  const int wrap = std::max(60, maxWidth);
  CCanvas probe(1, 1);
  const SIZE ts = title.IsEmpty() ? SIZE{} : probe.MeasureText(title, &head, DT_WORDBREAK, wrap);
  const SIZE xs = text.IsEmpty() ? SIZE{} : probe.MeasureText(text, &body, DT_WORDBREAK, wrap);
  const int w = std::max(ts.cx, xs.cx) + 2 * kPad;
  const int h = ts.cy + xs.cy + 2 * kPad + (ts.cy && xs.cy ? 2 : 0);
  // Below and right of the pointer, clear of the cursor picture.
  RECT r{at.x + 12, at.y + 20, at.x + 12 + w, at.y + 20 + h};
  if (r.right > work.right) OffsetRectBy(r, work.right - r.right, 0);
  if (r.bottom > work.bottom) OffsetRectBy(r, 0, at.y - 4 - r.bottom);
  if (r.left < work.left) OffsetRectBy(r, work.left - r.left, 0);
  if (r.top < work.top) OffsetRectBy(r, 0, work.top - r.top);
  rect_ = r;
  canvas_ = std::make_unique<CCanvas>(w, h);
  canvas_->Clear(kBack);
  canvas_->DrawRect(RECT{0, 0, w, h}, 1, kBorder);
  RECT tr{kPad, kPad, w - kPad, kPad + ts.cy};
  if (ts.cy) canvas_->DrawText(tr, title, kText, &head, DT_WORDBREAK);
  RECT xr{kPad, kPad + ts.cy + (ts.cy ? 2 : 0), w - kPad, h - kPad};
  if (xs.cy) canvas_->DrawText(xr, text, kText, &body, DT_WORDBREAK);
  shown_ = true;
  if (x11::Connection* conn = x11::Connection::Get()) {
    x11::WindowParams p;
    p.rect = r;
    p.popup = true;
    p.className = "ToolTip";
    native_ = std::make_unique<Native>();
    native_->window = std::make_unique<x11::X11Window>(*conn, p);
    native_->window->onEvent = [this](const x11::InputEvent& e) {
      if (e.type == x11::InputEvent::Exposed && native_) native_->window->PresentAll();
    };
    native_->window->Show(false);
    native_->window->BackBuffer().BitBlt(0, 0, *canvas_);
    native_->window->PresentAll();
  }
}

void ToolTipWindow::Hide() {
  native_.reset();
  shown_ = false;
}

namespace {
ToolTipWindow& TheTip() {
  static ToolTipWindow tip;
  return tip;
}
}  // namespace

void ShowToolTipAt(CPaintManagerUI* manager, POINT client) {
  if (!manager) return;
  CControlUI* c = manager->FindControl(client);
  CDuiString title, text;
  if (c) {
    text = c->GetToolTip();
    if (text.IsEmpty()) {
      title = c->GetUserToolTitle();
      text = c->GetUserToolText();
    }
  }
  if (title.IsEmpty() && text.IsEmpty()) {
    HideToolTip();
    return;
  }
  const POINT origin = ClientOrigin(manager);
  const RECT work = GetWindowBackend() ? GetWindowBackend()->WorkArea() : RECT{0, 0, 1920, 1080};
  TheTip().Show(title, text, POINT{origin.x + client.x, origin.y + client.y}, c->GetToolTipWidth(), work);
}

void HideToolTip() {
  if (TheTip().IsShown()) TheTip().Hide();
}

const ToolTipWindow* ActiveToolTip() { return TheTip().IsShown() ? &TheTip() : nullptr; }

}  // namespace qova::dui
