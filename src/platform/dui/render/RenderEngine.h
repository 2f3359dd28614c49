#pragma once
// CRenderEngine: the toolkit's static drawing calls on a CCanvas, with its
// conventions: fills with alpha 0 draw nothing, pens and text are opaque (the
// alpha byte of their colour is ignored), images come by description string
// through the image cache, fonts by id through the font table.
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "platform/dui/render/Canvas.h"
#include "platform/dui/render/DrawInfo.h"
#include "platform/dui/render/Font.h"
#include "platform/dui/render/Image.h"
#include "platform/dui/render/Text.h"

class CPaintManagerUI;

namespace qova::dui {

// Images, fonts and parsed descriptions that a paint manager draws with.
class RenderResources {
 public:
  ImageCache images;
  FontTable fonts;
  // DPI scale of destinations and corners given in descriptions.
  double scale = 1.0;

  // The parsed form of a description (cached; the cache holds every string
  // the skin uses, a few hundred at most).
  TDrawInfo& DrawInfo(const CDuiString& image, const CDuiString& modify);
  void ClearDrawInfos();
  void ReloadImages() { images.Clear(); }

  // Resources shared by every paint manager that has none of its own.
  static RenderResources& Shared();

 private:
  // Looked up by view: a repaint builds no key string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::wstring_view k) const { return std::hash<std::wstring_view>()(k); }
  };
  std::mutex mutex_;
  std::unordered_map<std::wstring, std::unique_ptr<TDrawInfo>, KeyHash, std::equal_to<>> infos_;
};

// How CRenderEngine finds the resources of a paint manager. The default gives
// RenderResources::Shared() for every manager.
using ResourcesHook = std::function<RenderResources*(CPaintManagerUI*)>;
void SetResourcesHook(ResourcesHook hook);
RenderResources& ResourcesOf(CPaintManagerUI* manager);
// A manager's font `id` (its own, the shared ones, then the default) and
// its DPI scale (DPI / 96).
const TFontInfo* FontOf(CPaintManagerUI* manager, int id);
double ScaleOf(CPaintManagerUI* manager);
// A parsed description drawn into `dest` (window pixels) from `source`, in
// place of the places it names itself: what moves with a value (a thumb, a
// bar) is placed without a description string made per paint.
bool DrawImageAt(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint, const TDrawInfo& info, RECT dest,
                 const RECT& source, DWORD tintColor = 0, int tintValue = 0, bool tint = false);

}  // namespace qova::dui

class CRenderEngine {
 public:
  static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
  static void DrawGradient(HDC hDC, const RECT& rc, DWORD first, DWORD second, bool vertical, int steps = 64);
  // A line from (left, top) to (right, bottom).
  static void DrawLine(HDC hDC, const RECT& rc, int size, DWORD penColor, int style = PS_SOLID);
  static void DrawRect(HDC hDC, const RECT& rc, int size, DWORD penColor, int style = PS_SOLID);
  static void DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int size, DWORD penColor, int style = PS_SOLID);
  static void DrawText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCTSTR text, DWORD textColor, int font, UINT style);
  // Text with the toolkit's simple tags; links are not reported (nLinkRects = 0).
  static void DrawHtmlText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCTSTR text, DWORD textColor, RECT* links,
                           CDuiString* linkNames, int& nLinkRects, int font, UINT style);
  static SIZE GetTextSize(HDC hDC, CPaintManagerUI* manager, LPCTSTR text, int font, UINT style);

  // A picture part into rc (nine-slice by corners), clipped to rcPaint.
  static void DrawImage(HDC hDC, const TImageInfo* image, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                        const RECT& rcCorners, bool alpha, BYTE fade = 255, bool hole = false, bool xtiled = false,
                        bool ytiled = false);
  // A parsed description over the item. False when the picture cannot be
  // loaded; true when drawn or when it lies outside the paint area.
  static bool DrawImageInfo(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint, TDrawInfo* info,
                            DWORD tintColor = 0, int tintValue = 0, bool tint = false);
  static bool DrawImage(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint, TDrawInfo& info) {
    return DrawImageInfo(hDC, manager, rcItem, rcPaint, &info);
  }
  // The description string form. The three trailing arguments tint the
  // picture: with `tint` true it is drawn as `tintColor` through its own
  // alpha, at `tintValue` / 255 (a key's LED colour and brightness).
  static bool DrawImageString(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint, LPCTSTR image,
                              LPCTSTR modify = nullptr, void* instance = nullptr, DWORD tintColor = 0, int tintValue = 0,
                              bool tint = false);

  static const TImageInfo* LoadImage(CPaintManagerUI* manager, LPCTSTR name, DWORD mask = 0);
};
