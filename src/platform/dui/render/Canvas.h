#pragma once
// The device-context stand-in that every DoPaint draws on: a cairo context
// over an ARGB32 surface (a window's back buffer, an offscreen picture, or a
// memory canvas of its own). Colours are 0xAARRGGBB and honour their alpha;
// CRenderEngine adds the toolkit's conventions on top (opaque pens, no fill
// for alpha 0). Coordinates are pixels; RECT right/bottom are exclusive.
#include <cairo.h>

#include <string>
#include <vector>

#include "platform/base/UIString.h"
#include "platform/dui/render/Coverage.h"
#include "platform/dui/render/RenderTypes.h"
#include "platform/dui/render/Text.h"

struct TImageInfo;
struct TFontInfo;

class CCanvas;
using HDC = CCanvas*;

// Where an image lands: a nine-slice of `source` into `dest`, with optional
// tiling, a hole (no centre), fade and tint.
struct ImageBlit {
  RECT dest{};
  RECT source{};    // empty: the whole image
  RECT corner{};    // left, top, right, bottom insets of the nine-slice
  BYTE fade = 255;  // 255 opaque
  bool hole = false;
  bool xtiled = false;
  bool ytiled = false;
  // Tint: the image's alpha becomes a mask for `tintColor` at `tintValue`/255.
  bool tint = false;
  DWORD tintColor = 0;
  int tintValue = 255;
};

class CCanvas {
 public:
  // A memory canvas of its own, transparent black.
  CCanvas(int width, int height);
  // Draws on an existing image surface; takes a reference of its own.
  explicit CCanvas(cairo_surface_t* target);
  ~CCanvas();
  CCanvas(const CCanvas&) = delete;
  CCanvas& operator=(const CCanvas&) = delete;

  bool IsValid() const { return cr_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The context to draw on directly (with every clip pushed set on it).
  cairo_t* Context() const {
    if (cr_) ApplyAllClips();
    handedOut_ = true;  // whoever draws on it may clip it any way
    return cr_;
  }
  cairo_surface_t* Surface() const { return surface_; }

  // Clipping. PushClip intersects with the current clip; PopClip restores.
  void PushClip(const RECT& rc);
  void PushRoundClip(const RECT& rc, int width, int height);
  void PopClip();
  RECT GetClipBox() const;
  // RAII form for a paint step.
  class ClipScope {
   public:
    ClipScope(CCanvas& c, const RECT& rc) : c_(c) { c_.PushClip(rc); }
    ~ClipScope() { c_.PopClip(); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

   private:
    CCanvas& c_;
  };

  // DPI scale (DPI / 96) that fonts are realised at.
  void SetDpiScale(double scale) { scale_ = scale > 0 ? scale : 1.0; }
  double DpiScale() const { return scale_; }

  void SetAntiAlias(bool on);
  bool GetAntiAlias() const { return antialias_; }

  // Fills and shapes.
  void Clear(DWORD argb);  // replaces every pixel in the clip, alpha included
  void FillRect(const RECT& rc, DWORD argb);
  // Fills rc except the `count` rectangles in it that something opaque will
  // cover next (where they overlap each other the fill may show: that
  // part is covered too).
  void FillRectAround(const RECT& rc, const RECT* covered, std::size_t count, DWORD argb);
  void FillGradient(const RECT& rc, DWORD first, DWORD second, bool vertical);
  // Borders are drawn inside rc, `size` pixels wide.
  void DrawRect(const RECT& rc, int size, DWORD argb, int style = PS_SOLID);
  void DrawRoundRect(const RECT& rc, int width, int height, int size, DWORD argb, int style = PS_SOLID);
  void FillRoundRect(const RECT& rc, int width, int height, DWORD argb);
  void DrawLine(int x1, int y1, int x2, int y2, int size, DWORD argb, int style = PS_SOLID);
  void FillEllipse(const RECT& rc, DWORD argb);
  void DrawEllipse(const RECT& rc, int size, DWORD argb);
  // Angles in degrees, clockwise from the positive x axis (screen y grows down).
  void FillPie(const RECT& rc, double startDeg, double sweepDeg, DWORD argb);
  void DrawPie(const RECT& rc, double startDeg, double sweepDeg, int size, DWORD argb);
  void DrawArc(const RECT& rc, double startDeg, double sweepDeg, int size, DWORD argb);
  void FillPolygon(const std::vector<POINT>& pts, DWORD argb);

  // Images.
  void DrawImage(const TImageInfo& image, const ImageBlit& blit);
  void DrawSurface(cairo_surface_t* image, const ImageBlit& blit);
  // Copies another canvas 1:1 (a memory surface's flush).
  void BitBlt(int x, int y, const CCanvas& src);

  // Text through pango. `markup` takes the toolkit's simple tags ({b}, {i},
  // {u}, {s}, {c #RRGGBB}, {f n}, {n}); fonts by TFontInfo (null: default).
  // With DT_CALCRECT nothing is drawn and rc becomes the text's extent.
  void DrawText(RECT& rc, const CDuiString& text, DWORD argb, const TFontInfo* font, UINT format, bool markup = false);
  SIZE MeasureText(const CDuiString& text, const TFontInfo* font, UINT format, int maxWidth = -1, bool markup = false);

  // Pixels (non-premultiplied ARGB).
  void SetPixel(int x, int y, DWORD argb);
  DWORD GetPixel(int x, int y) const;

  // Writes the canvas as a PNG file (via a temp file and rename).
  bool WritePng(const std::string& path) const;

 private:
  // Clips are kept here and set on the context only once cairo draws
  // something they cut; what is drawn straight into the pixels is cut to
  // their box. A rounded clip is set only when a drawing reaches into its
  // corners or out of it; a fill of all of it becomes the rounded shape
  // itself, which is what the clip would have left of it.
  struct ClipEntry {
    RECT shape{};  // the rectangle pushed (rounded: its rounded rectangle)
    RECT box{};    // the clip's bounding box with it
    double rx = 0, ry = 0;  // corner radii; 0: a plain rectangle
    bool Round() const { return rx > 0 && ry > 0; }
  };
  // Sets the first `count` clips on the context (one save each).
  void ApplyClips(std::size_t count) const;
  void ApplyAllClips() const { ApplyClips(clips_.size()); }
  // Sets what cuts a cairo drawing within `bounds`.
  void Guard(const RECT& bounds) const;
  bool Cuts(const ClipEntry& e, const RECT& bounds) const;
  bool ReachesCorners(const ClipEntry& e, const RECT& bounds) const;
  RECT CurrentBox() const { return clips_.empty() ? RECT{0, 0, width_, height_} : clips_.back().box; }
  // Where text may be composited straight into the pixels: while the clip
  // is a rectangle we know (null otherwise).
  const qova::dui::DirectPixels* DirectPixelsFor(const RECT& ink);
  // The pixels for a drawing within `bounds`, with every clip that cuts it
  // left to `clip`; null where cairo must draw.
  const qova::dui::DirectPixels* Direct(const RECT& bounds);
  // Fills the boxes with the colour straight into the pixels (as cairo
  // would, OVER); false, having drawn nothing, where cairo must draw.
  bool DirectFill(const RECT* boxes, std::size_t count, DWORD argb);
  // The kept shape drawn over rc in an opaque colour as cairo would; false
  // where cairo must draw it.
  bool DirectShape(const qova::dui::ShapeKey& key, const RECT& rc, DWORD argb);
  // The rounded rectangle rc filled, cut by the first `clips` clips only.
  void FillRoundShape(const RECT& rc, double rx, double ry, DWORD argb, std::size_t clips);
  void SetSource(DWORD argb);
  void ApplyPen(int size, int style);
  void StrokeArc(const RECT& rc, double startDeg, double sweepDeg, int size, DWORD argb, bool pie);
  // The part src of the picture on dst straight into the pixels (scaled
  // through a kept copy), tinted or faded as the blit says; false where
  // cairo must draw it.
  bool DirectImage(cairo_surface_t* image, const RECT& src, const RECT& dst, const ImageBlit& blit);
  void DrawSubImage(cairo_surface_t* image, const RECT& src, const RECT& dst, bool xtiled, bool ytiled, const ImageBlit& blit);

  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool antialias_ = true;
  double scale_ = 1.0;
  std::vector<ClipEntry> clips_;
  // Clips [0, applied_) are set on the context, each with a save of its own.
  mutable std::size_t applied_ = 0;
  mutable bool handedOut_ = false;
  bool directTried_ = false;
  qova::dui::DirectPixels direct_;
};
