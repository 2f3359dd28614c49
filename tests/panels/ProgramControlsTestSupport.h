#pragma once
// What the tests of the program's own controls share: a skin folder of their
// own with generated pictures, a layout built into a paint manager, an
// offscreen paint, and a log of the notifications.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panels/ProgramControls.h"
#include "platform/dui/UIlib.h"
#include "platform/dui/render/Canvas.h"
#include "platform/dui/render/RenderEngine.h"
#include "support/ScratchDir.h"

namespace qova::test {

// Records notifications as "type:sender name"; focus changes are left out
// unless asked for.
class NotifyLog : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    const std::string type = msg.sType.ToUtf8();
    if (!keepFocus && (type == "setfocus" || type == "killfocus")) return;
    if (!keepHover && (type == "msenter" || type == "msleave")) return;
    if (type == "windowinit") return;  // the first paint's
    entries.push_back(type + ":" + (msg.pSender ? msg.pSender->GetName().ToUtf8() : std::string()));
    params.push_back({msg.wParam, msg.lParam});
  }
  void Clear() {
    entries.clear();
    params.clear();
  }
  bool keepFocus = false;
  bool keepHover = false;
  std::vector<std::string> entries;
  std::vector<std::pair<WPARAM, LPARAM>> params;
};

// Channels may differ by a rounding step of premultiplied alpha.
inline ::testing::AssertionResult ColourNear(DWORD got, DWORD want, int tol = 3) {
  for (int s = 0; s < 32; s += 8) {
    const int a = static_cast<int>((got >> s) & 0xFF), b = static_cast<int>((want >> s) & 0xFF);
    if (std::abs(a - b) > tol) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "got %08X want %08X", got, want);
      return ::testing::AssertionFailure() << buf;
    }
  }
  return ::testing::AssertionSuccess();
}

inline std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// What every paint starts from.
inline constexpr DWORD kBackground = 0xFF000000;

class ControlsTest : public ::testing::Test {
 protected:

  void SetUp() override {
    RegisterProgramControls();
    CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(skin_.path() + "/"));
    auto& res = qova::dui::RenderResources::Shared();
    res.images.SetResourcePath(skin_.path());
    res.images.Clear();
    res.ClearDrawInfos();
    pm_.AddNotifier(&log_);
  }
  void TearDown() override {
    pm_.RemoveNotifier(&log_);
    auto& res = qova::dui::RenderResources::Shared();
    res.images.Clear();
    res.ClearDrawInfos();
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourcePath(L"");
  }

  // Builds `xml` into the manager at the client size and lays it out.
  CControlUI* Attach(const std::string& xml, int cx = 400, int cy = 300, IDialogBuilderCallback* callback = nullptr) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(CDuiString::FromUtf8(xml), nullptr, callback, &pm_);
    EXPECT_NE(root, nullptr) << builder.GetLastErrorMessage().ToUtf8();
    if (!root) return nullptr;
    pm_.SetClientSize(SIZE{cx, cy});
    pm_.AttachDialog(root);
    pm_.UpdateLayout();
    return root;
  }

  template <class T>
  T* Find(const wchar_t* name) {
    auto* c = dynamic_cast<T*>(pm_.FindControl(name));
    EXPECT_NE(c, nullptr) << "no control " << CDuiString(name).ToUtf8();
    return c;
  }

  // Paints the whole window on a canvas cleared to kBackground.
  std::unique_ptr<CCanvas> PaintAll() {
    const SIZE sz = pm_.GetClientSize();
    auto canvas = std::make_unique<CCanvas>(static_cast<int>(sz.cx), static_cast<int>(sz.cy));
    canvas->Clear(kBackground);
    pm_.Invalidate();
    pm_.Paint(canvas.get());
    return canvas;
  }

  // A picture of one colour below the skin folder.
  std::string Picture(const std::string& name, int w, int h, DWORD argb) {
    return PictureOf(name, w, h, [argb](int, int) { return argb; });
  }
  std::string PictureOf(const std::string& name, int w, int h, const std::function<DWORD(int, int)>& f) {
    CCanvas c(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) c.SetPixel(x, y, f(x, y));
    const std::string path = skin_ / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(c.WritePng(path));
    return path;
  }

  void Click(int x, int y) {
    pm_.OnButtonDown(POINT{x, y}, 0);
    pm_.OnButtonUp(POINT{x, y}, 0);
  }
  // Press at `from`, move through the steps to `to`, release there.
  void Drag(POINT from, POINT to, int steps = 4) {
    pm_.OnButtonDown(from, 0);
    for (int i = 1; i <= steps; ++i)
      pm_.OnMouseMove(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, MK_LBUTTON);
    pm_.OnButtonUp(to, 0);
  }

  ScratchDir skin_;
  CPaintManagerUI pm_;
  NotifyLog log_;
};

}  // namespace qova::test
