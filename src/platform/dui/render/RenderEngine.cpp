#include "platform/dui/render/RenderEngine.h"

#include "platform/dui/UIManager.h"

namespace qova::dui {

namespace {
std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}
ResourcesHook& Hook() {
  static ResourcesHook h;
  return h;
}
}  // namespace

RenderResources& RenderResources::Shared() {
  static RenderResources* shared = [] {
    auto* r = new RenderResources();  // lives to the end of the process: controls keep its pointers
    SetMarkupFontLookup([r](int id) -> const TFontInfo* { return r->fonts.Get(id); });
    return r;
  }();
  return *shared;
}

TDrawInfo& RenderResources::DrawInfo(const CDuiString& image, const CDuiString& modify) {
  std::lock_guard<std::mutex> g(mutex_);
  std::wstring joined;
  std::wstring_view key = image.view();
  if (!modify.IsEmpty()) {
    joined = image.str() + L'\x1F' + modify.str();
    key = joined;
  }
  auto found = infos_.find(key);
  if (found != infos_.end()) return *found->second;
  auto info = std::make_unique<TDrawInfo>();
  info->Parse(image, modify);
  return *infos_.emplace(std::wstring(key), std::move(info)).first->second;
}

void RenderResources::ClearDrawInfos() {
  std::lock_guard<std::mutex> g(mutex_);
  infos_.clear();
}

void SetResourcesHook(ResourcesHook hook) {
  std::lock_guard<std::mutex> g(HookMutex());
  Hook() = std::move(hook);
}

RenderResources& ResourcesOf(CPaintManagerUI* manager) {
  ResourcesHook hook;
  {
    std::lock_guard<std::mutex> g(HookMutex());
    hook = Hook();
  }
  if (hook) {
    if (RenderResources* r = hook(manager)) return *r;
  }
  RenderResources& shared = RenderResources::Shared();
  // Pictures are looked up below the skin folder the program set (checked
  // again only when either folder changed since this thread last looked).
  thread_local struct {
    CDuiString skin;
    std::string folder;
  } seen;
  const CDuiString& path = CPaintManagerUI::GetResourcePath();
  if (path == seen.skin && shared.images.ResourcePath() == seen.folder) return shared;
  const std::string skin = path.ToUtf8();
  if (!skin.empty() && shared.images.ResourcePath() != (skin.back() == '/' ? skin : skin + "/")) shared.images.SetResourcePath(skin);
  seen.skin = path;
  seen.folder = shared.images.ResourcePath();
  return shared;
}

const TFontInfo* FontOf(CPaintManagerUI* manager, int id) {
  if (manager) {
    if (const TFontInfo* f = manager->GetFontInfo(id)) return f;
  }
  return ResourcesOf(manager).fonts.Get(id);
}

double ScaleOf(CPaintManagerUI* manager) {
  if (manager) return manager->GetDPIObj()->GetScale() / 100.0;
  return ResourcesOf(nullptr).scale;
}

}  // namespace qova::dui

namespace {
constexpr DWORD Opaque(DWORD c) { return c | 0xFF000000u; }

RECT Scaled(const RECT& r, double s) {
  if (s == 1.0) return r;
  auto f = [s](LONG v) { return static_cast<LONG>(v * s + (v >= 0 ? 0.5 : -0.5)); };
  return RECT{f(r.left), f(r.top), f(r.right), f(r.bottom)};
}
}  // namespace

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
  if (!hDC || ArgbA(color) == 0) return;
  hDC->FillRect(rc, color);
}

void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD first, DWORD second, bool vertical, int) {
  if (!hDC) return;
  hDC->FillGradient(rc, first, second, vertical);
}

void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int size, DWORD penColor, int style) {
  if (!hDC) return;
  hDC->DrawLine(rc.left, rc.top, rc.right, rc.bottom, size, Opaque(penColor), style);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int size, DWORD penColor, int style) {
  if (!hDC) return;
  hDC->DrawRect(rc, size, Opaque(penColor), style);
}

void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int size, DWORD penColor, int style) {
  if (!hDC) return;
  hDC->DrawRoundRect(rc, width, height, size, Opaque(penColor), style);
}

void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCTSTR text, DWORD textColor, int font, UINT style) {
  if (!text) return;
  const TFontInfo* f = qova::dui::FontOf(manager, font);
  if (hDC) {
    hDC->SetDpiScale(qova::dui::ScaleOf(manager));
    hDC->DrawText(rc, text, Opaque(textColor), f, style, false);
  } else if (style & DT_CALCRECT) {
    qova::dui::DrawLayoutText(nullptr, rc, text, 0, f, style, false, qova::dui::ScaleOf(manager));
  }
}

void CRenderEngine::DrawHtmlText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCTSTR text, DWORD textColor, RECT*, CDuiString*,
                                 int& nLinkRects, int font, UINT style) {
  nLinkRects = 0;
  if (!text || !hDC) return;
  const TFontInfo* f = qova::dui::FontOf(manager, font);
  hDC->SetDpiScale(qova::dui::ScaleOf(manager));
  // {f n} tags name this window's fonts.
  qova::dui::ScopedMarkupFonts fonts([manager](int id) { return qova::dui::FontOf(manager, id); });
  hDC->DrawText(rc, text, Opaque(textColor), f, style, true);
}

SIZE CRenderEngine::GetTextSize(HDC hDC, CPaintManagerUI* manager, LPCTSTR text, int font, UINT style) {
  if (!text) return SIZE{};
  const TFontInfo* f = qova::dui::FontOf(manager, font);
  if (hDC) {
    hDC->SetDpiScale(qova::dui::ScaleOf(manager));
    return hDC->MeasureText(text, f, style);
  }
  return qova::dui::MeasureLayoutText(nullptr, text, f, style, -1, false, qova::dui::ScaleOf(manager));
}

void CRenderEngine::DrawImage(HDC hDC, const TImageInfo* image, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                              const RECT& rcCorners, bool, BYTE fade, bool hole, bool xtiled, bool ytiled) {
  if (!hDC || !image) return;
  RECT visible;
  if (!IntersectRect(&visible, rc, rcPaint)) return;
  CCanvas::ClipScope clip(*hDC, rcPaint);
  ImageBlit b;
  b.dest = rc;
  b.source = rcBmpPart;
  b.corner = rcCorners;
  b.fade = fade;
  b.hole = hole;
  b.xtiled = xtiled;
  b.ytiled = ytiled;
  hDC->DrawImage(*image, b);
}

bool CRenderEngine::DrawImageInfo(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint, TDrawInfo* info,
                                  DWORD tintColor, int tintValue, bool tint) {
  if (!info || info->sImageName.IsEmpty()) return false;
  RECT dest = rcItem;
  if (info->bDestSet) {
    const RECT d = Scaled(info->rcDest, qova::dui::ScaleOf(manager));
    dest = RECT{rcItem.left + d.left, rcItem.top + d.top, rcItem.left + d.right, rcItem.top + d.bottom};
  }
  return qova::dui::DrawImageAt(hDC, manager, rcItem, rcPaint, *info, dest, info->rcSource, tintColor, tintValue, tint);
}

namespace qova::dui {

bool DrawImageAt(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint, const TDrawInfo& info, RECT dest,
                 const RECT& source, DWORD tintColor, int tintValue, bool tint) {
  if (info.sImageName.IsEmpty()) return false;
  auto& res = ResourcesOf(manager);
  const TImageInfo* image = res.images.Get(info.sImageName, info.dwMask);
  if (!image) return false;
  dest.right = std::min(dest.right, rcItem.right);
  dest.bottom = std::min(dest.bottom, rcItem.bottom);
  RECT visible;
  if (!hDC || !IntersectRect(&visible, dest, rcPaint) || !IntersectRect(&visible, dest, rcItem)) return true;
  CCanvas::ClipScope clip(*hDC, rcPaint);
  ImageBlit b;
  b.dest = dest;
  b.source = source;
  b.corner = info.rcCorner;
  b.fade = info.uFade;
  b.hole = info.bHole;
  b.xtiled = info.bTiledX;
  b.ytiled = info.bTiledY;
  b.tint = tint;
  b.tintColor = tintColor;
  b.tintValue = tintValue;
  hDC->DrawImage(*image, b);
  return true;
}

}  // namespace qova::dui

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint, LPCTSTR image,
                                    LPCTSTR modify, void*, DWORD tintColor, int tintValue, bool tint) {
  if (!image || !*image) return false;
  auto& res = qova::dui::ResourcesOf(manager);
  // The cached description keeps its picture pointer, so a repaint costs a lookup.
  TDrawInfo& info = res.DrawInfo(image, modify ? modify : L"");
  return DrawImageInfo(hDC, manager, rcItem, rcPaint, &info, tintColor, tintValue, tint);
}

const TImageInfo* CRenderEngine::LoadImage(CPaintManagerUI* manager, LPCTSTR name, DWORD mask) {
  if (!name) return nullptr;
  return qova::dui::ResourcesOf(manager).images.Get(name, mask);
}
