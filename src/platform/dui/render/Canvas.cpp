#include "platform/dui/render/Canvas.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "platform/dui/render/Image.h"
#include "platform/dui/render/Text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Rad(double deg) { return deg * kPi / 180.0; }

// Ellipse path inscribed in rc (inset by `inset` on every side).
void EllipsePath(cairo_t* cr, const RECT& rc, double inset) {
  const double w = (rc.right - rc.left) - 2 * inset;
  const double h = (rc.bottom - rc.top) - 2 * inset;
  if (w <= 0 || h <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, rc.left + inset + w / 2, rc.top + inset + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

void ArcPath(cairo_t* cr, const RECT& rc, double inset, double startDeg, double sweepDeg, bool pie) {
  const double w = (rc.right - rc.left) - 2 * inset;
  const double h = (rc.bottom - rc.top) - 2 * inset;
  if (w <= 0 || h <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, rc.left + inset + w / 2, rc.top + inset + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  cairo_new_sub_path(cr);
  if (pie) cairo_move_to(cr, 0, 0);
  const double a0 = Rad(startDeg);
  const double a1 = Rad(startDeg + sweepDeg);
  if (sweepDeg >= 0) {
    cairo_arc(cr, 0, 0, 1, a0, a1);
  } else {
    cairo_arc_negative(cr, 0, 0, 1, a0, a1);
  }
  if (pie) cairo_close_path(cr);
  cairo_restore(cr);
}

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
  rx = std::min(rx, w / 2);
  ry = std::min(ry, h / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  cairo_new_sub_path(cr);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  const double W = w / rx, H = h / ry;
  cairo_arc(cr, W - 1, 1, 1, -kPi / 2, 0);
  cairo_arc(cr, W - 1, H - 1, 1, 0, kPi / 2);
  cairo_arc(cr, 1, H - 1, 1, kPi / 2, kPi);
  cairo_arc(cr, 1, 1, 1, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
  cairo_restore(cr);
}

int RectW(const RECT& r) { return r.right - r.left; }
int RectH(const RECT& r) { return r.bottom - r.top; }

std::uint32_t OpaquePixel(DWORD argb) {
  return 0xFF000000u | (static_cast<std::uint32_t>(ArgbR(argb)) << 16) | (static_cast<std::uint32_t>(ArgbG(argb)) << 8) |
         ArgbB(argb);
}

}  // namespace

CCanvas::CCanvas(int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return;
  }
  width_ = width;
  height_ = height;
  cr_ = cairo_create(surface_);
}

CCanvas::CCanvas(cairo_surface_t* target) {
  if (!target || cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) return;
  surface_ = cairo_surface_reference(target);
  if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
    width_ = cairo_image_surface_get_width(target);
    height_ = cairo_image_surface_get_height(target);
  } else {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_t* probe = cairo_create(target);
    cairo_clip_extents(probe, &x1, &y1, &x2, &y2);
    cairo_destroy(probe);
    width_ = static_cast<int>(x2 - x1);
    height_ = static_cast<int>(y2 - y1);
  }
  cr_ = cairo_create(surface_);
}

CCanvas::~CCanvas() {
  if (direct_.image) pixman_image_unref(direct_.image);
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

void CCanvas::PushClip(const RECT& rc) {
  if (!cr_) return;
  ClipEntry e;
  e.shape = rc;
  if (!IntersectRect(&e.box, CurrentBox(), rc)) e.box = RECT{};
  clips_.push_back(e);
  if (handedOut_) ApplyAllClips();  // whoever holds the context draws with the clip
}

void CCanvas::PushRoundClip(const RECT& rc, int width, int height) {
  if (!cr_) return;
  ClipEntry e;
  e.shape = rc;
  if (!IntersectRect(&e.box, CurrentBox(), rc)) e.box = RECT{};
  e.rx = width / 2.0;
  e.ry = height / 2.0;
  clips_.push_back(e);
  if (handedOut_) ApplyAllClips();
}

void CCanvas::ApplyClips(std::size_t count) const {
  for (; applied_ < count; ++applied_) {
    const ClipEntry& e = clips_[applied_];
    const RECT& rc = e.shape;
    cairo_save(cr_);
    if (e.Round()) {
      RoundRectPath(cr_, rc.left, rc.top, std::max(0, RectW(rc)), std::max(0, RectH(rc)), e.rx, e.ry);
    } else {
      cairo_rectangle(cr_, rc.left, rc.top, std::max(0, RectW(rc)), std::max(0, RectH(rc)));
    }
    cairo_clip(cr_);
  }
}

bool CCanvas::ReachesCorners(const ClipEntry& e, const RECT& bounds) const {
  if (!e.Round() || IsRectEmpty(bounds)) return false;
  const RECT& rc = e.shape;
  if (bounds.left < rc.left || bounds.top < rc.top || bounds.right > rc.right || bounds.bottom > rc.bottom) return true;
  const LONG cx = static_cast<LONG>(std::ceil(std::min(e.rx, RectW(rc) / 2.0)));
  const LONG cy = static_cast<LONG>(std::ceil(std::min(e.ry, RectH(rc) / 2.0)));
  const bool left = bounds.left < rc.left + cx, right = bounds.right > rc.right - cx;
  const bool top = bounds.top < rc.top + cy, bottom = bounds.bottom > rc.bottom - cy;
  return (left || right) && (top || bottom);
}

bool CCanvas::Cuts(const ClipEntry& e, const RECT& bounds) const {
  if (e.Round()) return ReachesCorners(e, bounds);
  const RECT& rc = e.shape;
  return bounds.left < rc.left || bounds.top < rc.top || bounds.right > rc.right || bounds.bottom > rc.bottom;
}

void CCanvas::Guard(const RECT& bounds) const {
  if (handedOut_) {
    ApplyAllClips();
    return;
  }
  for (std::size_t i = clips_.size(); i > applied_; --i) {
    if (Cuts(clips_[i - 1], bounds)) {
      ApplyClips(i);
      return;
    }
  }
}

void CCanvas::PopClip() {
  if (!cr_ || clips_.empty()) return;
  if (applied_ == clips_.size()) {
    cairo_restore(cr_);
    --applied_;
  }
  clips_.pop_back();
}

const qova::dui::DirectPixels* CCanvas::DirectPixelsFor(const RECT& ink) {
  if (const qova::dui::DirectPixels* to = Direct(ink)) return to;
  Guard(ink);  // cairo draws it
  return nullptr;
}

const qova::dui::DirectPixels* CCanvas::Direct(const RECT& bounds) {
  // A rounded clip that cuts the drawing, or a context someone else may
  // have clipped: cairo draws. Plain rectangles cut to their box.
  if (handedOut_) return nullptr;
  for (const ClipEntry& e : clips_)
    if (ReachesCorners(e, bounds)) return nullptr;
  if (!directTried_) {
    directTried_ = true;
    double dx = 0, dy = 0, sx = 1, sy = 1;
    cairo_surface_get_device_offset(surface_, &dx, &dy);
    cairo_surface_get_device_scale(surface_, &sx, &sy);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    const bool plain = m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == 0 && m.y0 == 0 && dx == 0 && dy == 0 &&
                       sx == 1 && sy == 1;
    if (plain && cairo_surface_get_type(surface_) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_ARGB32) {
      cairo_surface_flush(surface_);
      if (unsigned char* data = cairo_image_surface_get_data(surface_)) {
        direct_.surface = surface_;
        direct_.bits = reinterpret_cast<std::uint32_t*>(data);
        direct_.stride = cairo_image_surface_get_stride(surface_) / 4;
        direct_.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, direct_.bits, direct_.stride * 4);
      }
    }
  }
  if (!direct_.image) return nullptr;
  direct_.clip = CurrentBox();
  return &direct_;
}

RECT CCanvas::GetClipBox() const {
  if (!cr_) return RECT{};
  if (!handedOut_) return CurrentBox();
  double x1, y1, x2, y2;
  cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
  return RECT{static_cast<LONG>(std::floor(x1)), static_cast<LONG>(std::floor(y1)), static_cast<LONG>(std::ceil(x2)),
              static_cast<LONG>(std::ceil(y2))};
}

void CCanvas::SetAntiAlias(bool on) {
  antialias_ = on;
  if (cr_) cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void CCanvas::SetSource(DWORD argb) {
  cairo_set_source_rgba(cr_, ArgbR(argb) / 255.0, ArgbG(argb) / 255.0, ArgbB(argb) / 255.0, ArgbA(argb) / 255.0);
}

void CCanvas::ApplyPen(int size, int style) {
  cairo_set_line_width(cr_, std::max(1, size));
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
  if (style == PS_DASH) {
    const double d[] = {6.0 * std::max(1, size), 2.0 * std::max(1, size)};
    cairo_set_dash(cr_, d, 2, 0);
  } else if (style == PS_DOT) {
    const double d[] = {1.0 * std::max(1, size), 1.0 * std::max(1, size)};
    cairo_set_dash(cr_, d, 2, 0);
  } else {
    cairo_set_dash(cr_, nullptr, 0, 0);
  }
}

void CCanvas::Clear(DWORD argb) {
  if (!cr_) return;
  ApplyAllClips();
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  SetSource(argb);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void CCanvas::FillRect(const RECT& rc, DWORD argb) {
  if (!cr_ || IsRectEmpty(rc)) return;
  if (!clips_.empty() && applied_ < clips_.size() && clips_.back().Round()) {
    const ClipEntry& top = clips_.back();
    const RECT& r = top.shape;
    if (rc.left <= r.left && rc.top <= r.top && rc.right >= r.right && rc.bottom >= r.bottom) {
      // All of the rounded clip filled: the rounded shape itself.
      FillRoundShape(r, top.rx, top.ry, argb, clips_.size() - 1);
      return;
    }
  }
  if (DirectFill(&rc, 1, argb)) return;
  Guard(rc);
  SetSource(argb);
  cairo_rectangle(cr_, rc.left, rc.top, RectW(rc), RectH(rc));
  cairo_fill(cr_);
}

bool CCanvas::DirectFill(const RECT* boxes, std::size_t count, DWORD argb) {
  RECT bounds{};
  for (std::size_t i = 0; i < count; ++i) bounds = UnionRects(bounds, boxes[i]);
  const qova::dui::DirectPixels* to = Direct(bounds);
  if (!to) return false;
  const std::uint32_t a = ArgbA(argb);
  if (a == 0) return true;  // OVER with nothing changes nothing
  pixman_image_t* source = nullptr;
  if (a != 255) {
    const pixman_color_t colour = qova::dui::CairoSolidColour(argb);
    source = pixman_image_create_solid_fill(&colour);
    if (!source) return false;
  }
  cairo_surface_flush(surface_);
  const std::uint32_t pixel = OpaquePixel(argb);
  RECT drawn{};
  for (std::size_t i = 0; i < count; ++i) {
    RECT box;
    if (!IntersectRect(&box, boxes[i], to->clip)) continue;
    const int w = box.right - box.left, h = box.bottom - box.top;
    // Opaque: cairo makes OVER a SOURCE fill; else it composites the colour.
    if (source)
      pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, to->image, 0, 0, 0, 0, box.left, box.top, w, h);
    else
      for (LONG y = box.top; y < box.bottom; ++y)
        qova::dui::FillPixels(to->bits + static_cast<std::ptrdiff_t>(y) * to->stride + box.left, static_cast<std::size_t>(w), pixel);
    drawn = UnionRects(drawn, box);
  }
  if (!IsRectEmpty(drawn)) cairo_surface_mark_dirty_rectangle(surface_, drawn.left, drawn.top, RectW(drawn), RectH(drawn));
  if (source) pixman_image_unref(source);
  return true;
}

namespace {
enum ShapeKind { kRoundRect = 1, kEllipse };

// The kept shapes' paths at the origin (round rectangles: radii a and b),
// as the canvas draws them: a border's path lies half its pen inside.
void ShapeAt(cairo_t* cr, const qova::dui::ShapeKey& k) {
  const RECT rc{0, 0, k.width, k.height};
  const double half = k.line / 2.0;
  switch (k.kind) {
    case kRoundRect:
      RoundRectPath(cr, half, half, std::max(0.0, k.width - 2 * half), std::max(0.0, k.height - 2 * half), k.a, k.b);
      break;
    case kEllipse: EllipsePath(cr, rc, half); break;
    default: break;
  }
}
}  // namespace

bool CCanvas::DirectShape(const qova::dui::ShapeKey& key, const RECT& rc, DWORD argb) {
  if (ArgbA(argb) != 255 || !antialias_ || !Direct(rc)) return false;
  const qova::dui::ShapeCoverage* shape = qova::dui::KeptCoverage(key, ShapeAt);
  if (!shape) return false;
  qova::dui::CompositeCoverage(direct_, *shape, rc.left, rc.top, direct_.clip, OpaquePixel(argb));
  return true;
}

void CCanvas::FillRoundShape(const RECT& rc, double rx, double ry, DWORD argb, std::size_t clips) {
  // Only the first `clips` clips cut it (the one it fills is not among them).
  const std::size_t all = clips_.size();
  bool cut = handedOut_;
  for (std::size_t i = 0; i < clips && !cut; ++i) cut = ReachesCorners(clips_[i], rc);
  if (!cut && ArgbA(argb) == 255 && antialias_ && Direct(RECT{})) {
    const qova::dui::ShapeKey key{kRoundRect, RectW(rc), RectH(rc), rx, ry};
    if (const qova::dui::ShapeCoverage* shape = qova::dui::KeptCoverage(key, ShapeAt)) {
      const RECT box = clips ? clips_[clips - 1].box : RECT{0, 0, width_, height_};
      qova::dui::CompositeCoverage(direct_, *shape, rc.left, rc.top, box, OpaquePixel(argb));
      return;
    }
  }
  if (handedOut_) {
    ApplyAllClips();
  } else {
    for (std::size_t i = std::min(clips, all); i > applied_; --i)
      if (Cuts(clips_[i - 1], rc)) {
        ApplyClips(i);
        break;
      }
  }
  SetSource(argb);
  RoundRectPath(cr_, rc.left, rc.top, RectW(rc), RectH(rc), rx, ry);
  cairo_fill(cr_);
}

void CCanvas::FillRectAround(const RECT& rc, const RECT* covered, std::size_t count, DWORD argb) {
  if (!cr_ || IsRectEmpty(rc)) return;
  if (Direct(rc)) {
    // The even-odd fill of rc and the covered rectangles, as boxes: in each
    // band between their edges, the runs inside an odd number of them.
    std::vector<RECT> all{rc};
    for (std::size_t i = 0; i < count; ++i)
      if (!IsRectEmpty(covered[i])) all.push_back(covered[i]);
    std::vector<LONG> ys;
    for (const RECT& r : all) ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<RECT> boxes;
    std::vector<std::pair<LONG, int>> xs;
    for (std::size_t b = 0; b + 1 < ys.size(); ++b) {
      xs.clear();
      for (const RECT& r : all)
        if (r.top <= ys[b] && r.bottom >= ys[b + 1]) xs.insert(xs.end(), {{r.left, 1}, {r.right, -1}});
      std::sort(xs.begin(), xs.end());
      int inside = 0;
      for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        ++inside;  // every edge flips the parity
        if ((inside & 1) && xs[k].first < xs[k + 1].first) boxes.push_back(RECT{xs[k].first, ys[b], xs[k + 1].first, ys[b + 1]});
      }
    }
    if (DirectFill(boxes.data(), boxes.size(), argb)) return;
  }
  Guard(rc);
  SetSource(argb);
  cairo_rectangle(cr_, rc.left, rc.top, RectW(rc), RectH(rc));
  for (std::size_t i = 0; i < count; ++i) {
    const RECT& h = covered[i];
    if (!IsRectEmpty(h)) cairo_rectangle(cr_, h.left, h.top, RectW(h), RectH(h));
  }
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr_);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

void CCanvas::FillGradient(const RECT& rc, DWORD first, DWORD second, bool vertical) {
  if (!cr_ || IsRectEmpty(rc)) return;
  Guard(rc);
  cairo_pattern_t* p = vertical ? cairo_pattern_create_linear(0, rc.top, 0, rc.bottom)
                                : cairo_pattern_create_linear(rc.left, 0, rc.right, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, ArgbR(first) / 255.0, ArgbG(first) / 255.0, ArgbB(first) / 255.0, ArgbA(first) / 255.0);
  cairo_pattern_add_color_stop_rgba(p, 1, ArgbR(second) / 255.0, ArgbG(second) / 255.0, ArgbB(second) / 255.0,
                                    ArgbA(second) / 255.0);
  cairo_set_source(cr_, p);
  cairo_rectangle(cr_, rc.left, rc.top, RectW(rc), RectH(rc));
  cairo_fill(cr_);
  cairo_pattern_destroy(p);
}

void CCanvas::DrawRect(const RECT& rc, int size, DWORD argb, int style) {
  if (!cr_ || IsRectEmpty(rc) || size <= 0) return;
  if (style == PS_SOLID && antialias_ && RectW(rc) > 2 * size && RectH(rc) > 2 * size) {
    // A whole-pixel pen on whole pixels: the stroke is four boxes that do not overlap.
    const RECT sides[] = {RECT{rc.left, rc.top, rc.right, rc.top + size}, RECT{rc.left, rc.bottom - size, rc.right, rc.bottom},
                          RECT{rc.left, rc.top + size, rc.left + size, rc.bottom - size},
                          RECT{rc.right - size, rc.top + size, rc.right, rc.bottom - size}};
    if (DirectFill(sides, 4, argb)) return;
  }
  Guard(rc);
  const double half = size / 2.0;
  SetSource(argb);
  ApplyPen(size, style);
  cairo_rectangle(cr_, rc.left + half, rc.top + half, std::max(0.0, RectW(rc) - 2 * half), std::max(0.0, RectH(rc) - 2 * half));
  cairo_stroke(cr_);
}

void CCanvas::DrawRoundRect(const RECT& rc, int width, int height, int size, DWORD argb, int style) {
  if (!cr_ || IsRectEmpty(rc) || size <= 0) return;
  if (style == PS_SOLID && DirectShape({kRoundRect, RectW(rc), RectH(rc), width / 2.0, height / 2.0, size}, rc, argb)) return;
  Guard(rc);
  const double half = size / 2.0;
  SetSource(argb);
  ApplyPen(size, style);
  RoundRectPath(cr_, rc.left + half, rc.top + half, std::max(0.0, RectW(rc) - 2 * half), std::max(0.0, RectH(rc) - 2 * half),
                width / 2.0, height / 2.0);
  cairo_stroke(cr_);
}

void CCanvas::FillRoundRect(const RECT& rc, int width, int height, DWORD argb) {
  if (!cr_ || IsRectEmpty(rc)) return;
  FillRoundShape(rc, width / 2.0, height / 2.0, argb, clips_.size());
}

void CCanvas::DrawLine(int x1, int y1, int x2, int y2, int size, DWORD argb, int style) {
  if (!cr_ || size <= 0) return;
  // Odd widths sit on pixel centres so a 1-pixel line covers one pixel row.
  const double off = (size % 2) ? 0.5 : 0.0;
  if (style == PS_SOLID && antialias_ && (x1 == x2) != (y1 == y2)) {
    // Across or down with butt ends: a box of whole pixels.
    const LONG across = (size - (size % 2)) / 2;  // the pen's half below the centre line
    const RECT box = y1 == y2 ? RECT{std::min(x1, x2), y1 - across, std::max(x1, x2), y1 - across + size}
                              : RECT{x1 - across, std::min(y1, y2), x1 - across + size, std::max(y1, y2)};
    if (DirectFill(&box, 1, argb)) return;
  }
  Guard(RECT{std::min(x1, x2) - size, std::min(y1, y2) - size, std::max(x1, x2) + size, std::max(y1, y2) + size});
  SetSource(argb);
  ApplyPen(size, style);
  const double xo = (y1 == y2) ? 0.0 : off;
  const double yo = (x1 == x2) ? 0.0 : off;
  cairo_move_to(cr_, x1 + xo, y1 + yo);
  cairo_line_to(cr_, x2 + xo, y2 + yo);
  cairo_stroke(cr_);
}

void CCanvas::FillEllipse(const RECT& rc, DWORD argb) {
  if (!cr_ || IsRectEmpty(rc)) return;
  if (DirectShape({kEllipse, RectW(rc), RectH(rc), 0, 0, 0}, rc, argb)) return;
  Guard(rc);
  SetSource(argb);
  EllipsePath(cr_, rc, 0);
  cairo_fill(cr_);
}

void CCanvas::DrawEllipse(const RECT& rc, int size, DWORD argb) {
  if (!cr_ || IsRectEmpty(rc) || size <= 0) return;
  if (DirectShape({kEllipse, RectW(rc), RectH(rc), 0, 0, size}, rc, argb)) return;
  Guard(rc);
  SetSource(argb);
  ApplyPen(size, PS_SOLID);
  EllipsePath(cr_, rc, size / 2.0);
  cairo_stroke(cr_);
}

void CCanvas::FillPie(const RECT& rc, double startDeg, double sweepDeg, DWORD argb) {
  if (!cr_ || IsRectEmpty(rc) || sweepDeg == 0) return;
  Guard(rc);
  SetSource(argb);
  if (std::fabs(sweepDeg) >= 360) {
    EllipsePath(cr_, rc, 0);
  } else {
    ArcPath(cr_, rc, 0, startDeg, sweepDeg, true);
  }
  cairo_fill(cr_);
}

void CCanvas::StrokeArc(const RECT& rc, double startDeg, double sweepDeg, int size, DWORD argb, bool pie) {
  if (!cr_ || IsRectEmpty(rc) || sweepDeg == 0 || size <= 0) return;
  Guard(rc);
  SetSource(argb);
  ApplyPen(size, PS_SOLID);
  ArcPath(cr_, rc, size / 2.0, startDeg, sweepDeg, pie);
  cairo_stroke(cr_);
}

void CCanvas::DrawPie(const RECT& rc, double startDeg, double sweepDeg, int size, DWORD argb) {
  StrokeArc(rc, startDeg, sweepDeg, size, argb, true);
}

void CCanvas::DrawArc(const RECT& rc, double startDeg, double sweepDeg, int size, DWORD argb) {
  StrokeArc(rc, startDeg, sweepDeg, size, argb, false);
}

void CCanvas::FillPolygon(const std::vector<POINT>& pts, DWORD argb) {
  if (!cr_ || pts.size() < 3) return;
  ApplyAllClips();
  SetSource(argb);
  cairo_move_to(cr_, pts[0].x, pts[0].y);
  for (std::size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr_, pts[i].x, pts[i].y);
  cairo_close_path(cr_);
  cairo_fill(cr_);
}

void CCanvas::DrawImage(const TImageInfo& image, const ImageBlit& blit) { DrawSurface(image.surface, blit); }

namespace {

// The part `src` of the picture as a pattern that lands it on `dst`,
// scaled unless tiled. A sub-surface with PAD keeps scaled edges from
// bleeding in neighbours.
cairo_pattern_t* SubImagePattern(cairo_surface_t* image, const RECT& src, const RECT& dst, bool xtiled, bool ytiled) {
  const int sw = RectW(src), sh = RectH(src), dw = RectW(dst), dh = RectH(dst);
  cairo_surface_t* sub = cairo_surface_create_for_rectangle(image, src.left, src.top, sw, sh);
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(sub);
  cairo_surface_destroy(sub);  // the pattern holds it
  cairo_pattern_set_extend(pat, (xtiled || ytiled) ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  const bool scaled = (!xtiled && sw != dw) || (!ytiled && sh != dh);
  cairo_pattern_set_filter(pat, scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  const double sx = xtiled ? 1.0 : static_cast<double>(sw) / dw;
  const double sy = ytiled ? 1.0 : static_cast<double>(sh) / dh;
  cairo_matrix_init_scale(&m, sx, sy);
  cairo_matrix_translate(&m, -dst.left, -dst.top);
  cairo_pattern_set_matrix(pat, &m);
  return pat;
}

// Scaled copies of parts of a picture, kept on the picture's own surface
// (so they go with it): a repaint of a stretched background or of a row of
// keys' light bars is a blit. Scaling samples where the pattern's matrix
// says, and cairo rounds that matrix by where the picture lands, so a copy
// is made for one place; a picture keeps as many places as fit its budget,
// the least recently used going first. Pictures are shared by every
// window's thread.
struct ScaledCopies {
  struct Entry {
    cairo_surface_t* surface;
    long long pixels;
    unsigned long used;  // when last drawn, in this picture's draws
  };
  struct Place {
    RECT src, dst;
    bool operator==(const Place& o) const {
      return src.left == o.src.left && src.top == o.src.top && src.right == o.src.right && src.bottom == o.src.bottom &&
             dst.left == o.dst.left && dst.top == o.dst.top && dst.right == o.dst.right && dst.bottom == o.dst.bottom;
    }
  };
  struct PlaceHash {
    std::size_t operator()(const Place& p) const {
      std::size_t h = 1469598103934665603ull;
      for (LONG v : {p.src.left, p.src.top, p.src.right, p.src.bottom, p.dst.left, p.dst.top, p.dst.right, p.dst.bottom})
        h = (h ^ static_cast<std::size_t>(static_cast<std::uint32_t>(v))) * 1099511628211ull;
      return h;
    }
  };
  std::unordered_map<Place, Entry, PlaceHash> entries;
  long long pixels = 0;
  unsigned long draws = 0;
  ~ScaledCopies() {
    for (auto& [place, e] : entries) cairo_surface_destroy(e.surface);
  }
  // Forgets the least recently used copies until `more` pixels fit.
  void MakeRoom(long long more);
};
const cairo_user_data_key_t kScaledCopies{};
constexpr std::size_t kCopiesPerPicture = 512;
constexpr long long kMaxCopyPixels = 1024 * 1024;      // one copy
constexpr long long kCopyPixelsPerPicture = 4 * 1024 * 1024;  // all of a picture's
constexpr LONG kMaxCopyPlace = 8192;

void ScaledCopies::MakeRoom(long long more) {
  while (!entries.empty() && (entries.size() >= kCopiesPerPicture || pixels + more > kCopyPixelsPerPicture)) {
    auto oldest = entries.begin();
    for (auto it = entries.begin(); it != entries.end(); ++it)
      if (it->second.used < oldest->second.used) oldest = it;
    pixels -= oldest->second.pixels;
    cairo_surface_destroy(oldest->second.surface);
    entries.erase(oldest);
  }
}

std::mutex& ScaledCopiesMutex() {
  static std::mutex m;
  return m;
}

// The part `src` of the picture scaled onto `dst` as the canvas would draw
// it there, as a picture of dst's size (a reference the caller releases);
// null where none is made.
cairo_surface_t* ScaledCopy(cairo_surface_t* image, const RECT& src, const RECT& dst) {
  const int dw = RectW(dst), dh = RectH(dst);
  if (static_cast<long long>(dw) * dh > kMaxCopyPixels || dst.left < 0 || dst.top < 0 || dst.right > kMaxCopyPlace ||
      dst.bottom > kMaxCopyPlace)
    return nullptr;
  std::lock_guard<std::mutex> g(ScaledCopiesMutex());
  auto* copies = static_cast<ScaledCopies*>(cairo_surface_get_user_data(image, &kScaledCopies));
  if (!copies) {
    copies = new ScaledCopies();  // owned by the picture's surface from here
    if (cairo_surface_set_user_data(image, &kScaledCopies, copies, [](void* p) { delete static_cast<ScaledCopies*>(p); }) !=
        CAIRO_STATUS_SUCCESS) {
      delete copies;
      return nullptr;
    }
  }
  const ScaledCopies::Place at{src, dst};
  if (auto it = copies->entries.find(at); it != copies->entries.end()) {
    it->second.used = ++copies->draws;
    return cairo_surface_reference(it->second.surface);
  }
  // Drawn as the canvas draws it, at its place on a transparent surface
  // reaching that far (untouched rows cost no memory), then cut out.
  cairo_surface_t* place = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, dst.right, dst.bottom);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, dw, dh);
  if (cairo_surface_status(place) != CAIRO_STATUS_SUCCESS || cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(place);
    cairo_surface_destroy(copy);
    return nullptr;
  }
  cairo_t* cr = cairo_create(place);
  cairo_pattern_t* pat = SubImagePattern(image, src, dst, false, false);
  cairo_rectangle(cr, dst.left, dst.top, dw, dh);
  cairo_clip(cr);
  cairo_set_source(cr, pat);
  cairo_paint(cr);
  cairo_pattern_destroy(pat);
  cairo_destroy(cr);
  cairo_surface_flush(place);
  cairo_surface_flush(copy);
  const unsigned char* from = cairo_image_surface_get_data(place);
  unsigned char* to = cairo_image_surface_get_data(copy);
  const int fs = cairo_image_surface_get_stride(place), ts = cairo_image_surface_get_stride(copy);
  for (int y = 0; y < dh; ++y)
    std::copy_n(from + static_cast<std::ptrdiff_t>(dst.top + y) * fs + dst.left * 4, dw * 4, to + static_cast<std::ptrdiff_t>(y) * ts);
  cairo_surface_destroy(place);
  cairo_surface_mark_dirty(copy);
  const long long pixels = static_cast<long long>(dw) * dh;
  copies->MakeRoom(pixels);
  copies->entries.emplace(at, ScaledCopies::Entry{copy, pixels, ++copies->draws});
  copies->pixels += pixels;
  return cairo_surface_reference(copy);
}

}  // namespace

bool CCanvas::DirectImage(cairo_surface_t* image, const RECT& src, const RECT& dst, const ImageBlit& blit) {
  const qova::dui::DirectPixels* to = Direct(dst);
  if (!to || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t format = cairo_image_surface_get_format(image);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  // A tint is its colour through the picture's alpha, the picture's pixels
  // the mask; a fade is the picture through a mask of one alpha. Both as
  // cairo makes the solid colour of them.
  pixman_color_t solid{};
  if (blit.tint) {
    const double a = (blit.fade / 255.0) * (std::clamp(blit.tintValue, 0, 255) / 255.0);
    solid = qova::dui::CairoSolidColour(blit.tintColor, a);
    if (solid.alpha < 0x100) return true;  // clear to cairo: it draws nothing
  } else if (blit.fade < 255) {
    solid = qova::dui::CairoSolidColour(0, blit.fade / 255.0);
  }
  const bool withSolid = blit.tint || blit.fade < 255;
  const int dw = RectW(dst), dh = RectH(dst);
  cairo_surface_t* from = nullptr;
  RECT part = src;
  if (RectW(src) != dw || RectH(src) != dh) {
    from = ScaledCopy(image, src, dst);
    if (!from) return false;
    part = RECT{0, 0, dw, dh};
  } else {
    from = cairo_surface_reference(image);
  }
  cairo_surface_flush(from);
  const bool alpha = cairo_image_surface_get_format(from) == CAIRO_FORMAT_ARGB32;
  pixman_image_t* pixels = pixman_image_create_bits(
      alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, cairo_image_surface_get_width(from), cairo_image_surface_get_height(from),
      reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(from)), cairo_image_surface_get_stride(from));
  pixman_image_t* colour = withSolid ? pixman_image_create_solid_fill(&solid) : nullptr;
  const bool ready = pixels && (colour || !withSolid);
  RECT box;
  if (ready && IntersectRect(&box, dst, to->clip)) {
    cairo_surface_flush(surface_);
    const int px = part.left + (box.left - dst.left), py = part.top + (box.top - dst.top);
    if (blit.tint)
      pixman_image_composite32(PIXMAN_OP_OVER, colour, pixels, to->image, 0, 0, px, py, box.left, box.top, RectW(box), RectH(box));
    else
      pixman_image_composite32(PIXMAN_OP_OVER, pixels, colour, to->image, px, py, 0, 0, box.left, box.top, RectW(box), RectH(box));
    cairo_surface_mark_dirty_rectangle(surface_, box.left, box.top, RectW(box), RectH(box));
  }
  if (colour) pixman_image_unref(colour);
  if (pixels) pixman_image_unref(pixels);
  cairo_surface_destroy(from);
  return ready;
}

void CCanvas::DrawSubImage(cairo_surface_t* image, const RECT& src, const RECT& dst, bool xtiled, bool ytiled,
                           const ImageBlit& blit) {
  const int sw = RectW(src), sh = RectH(src), dw = RectW(dst), dh = RectH(dst);
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // Pictures go straight in, tinted and faded ones too; tiles through cairo.
  if (!xtiled && !ytiled && DirectImage(image, src, dst, blit)) return;
  Guard(dst);
  cairo_pattern_t* pat = SubImagePattern(image, src, dst, xtiled, ytiled);
  cairo_save(cr_);
  cairo_rectangle(cr_, dst.left, dst.top, dw, dh);
  cairo_clip(cr_);
  if (blit.tint) {
    const double a = (blit.fade / 255.0) * (std::clamp(blit.tintValue, 0, 255) / 255.0);
    cairo_set_source_rgba(cr_, ArgbR(blit.tintColor) / 255.0, ArgbG(blit.tintColor) / 255.0, ArgbB(blit.tintColor) / 255.0, a);
    cairo_mask(cr_, pat);
  } else {
    cairo_set_source(cr_, pat);
    if (blit.fade >= 255) {
      cairo_paint(cr_);
    } else {
      cairo_paint_with_alpha(cr_, blit.fade / 255.0);
    }
  }
  cairo_restore(cr_);
  cairo_pattern_destroy(pat);
}

void CCanvas::DrawSurface(cairo_surface_t* image, const ImageBlit& blit) {
  if (!cr_ || !image || IsRectEmpty(blit.dest) || blit.fade == 0) return;
  const int iw = cairo_image_surface_get_width(image);
  const int ih = cairo_image_surface_get_height(image);
  RECT src = blit.source;
  if (IsRectEmpty(src)) src = RECT{0, 0, iw, ih};
  // A source beyond the picture is cut at its edges.
  if (!IntersectRect(&src, src, RECT{0, 0, iw, ih})) return;
  const RECT& dst = blit.dest;
  RECT c = blit.corner;
  c.left = std::clamp<LONG>(c.left, 0, RectW(src));
  c.right = std::clamp<LONG>(c.right, 0, RectW(src) - c.left);
  c.top = std::clamp<LONG>(c.top, 0, RectH(src));
  c.bottom = std::clamp<LONG>(c.bottom, 0, RectH(src) - c.top);
  if (c.left == 0 && c.top == 0 && c.right == 0 && c.bottom == 0) {
    if (!blit.hole) DrawSubImage(image, src, dst, blit.xtiled, blit.ytiled, blit);
    return;
  }
  // Nine-slice: corners keep their size (shrunk when the target is smaller).
  LONG dl = c.left, dr = c.right, dt = c.top, db = c.bottom;
  if (dl + dr > RectW(dst)) {
    const double k = static_cast<double>(RectW(dst)) / (dl + dr);
    dl = static_cast<LONG>(dl * k);
    dr = RectW(dst) - dl;
  }
  if (dt + db > RectH(dst)) {
    const double k = static_cast<double>(RectH(dst)) / (dt + db);
    dt = static_cast<LONG>(dt * k);
    db = RectH(dst) - dt;
  }
  const LONG sx[4] = {src.left, src.left + c.left, src.right - c.right, src.right};
  const LONG sy[4] = {src.top, src.top + c.top, src.bottom - c.bottom, src.bottom};
  const LONG dx[4] = {dst.left, dst.left + dl, dst.right - dr, dst.right};
  const LONG dy[4] = {dst.top, dst.top + dt, dst.bottom - db, dst.bottom};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (blit.hole && row == 1 && col == 1) continue;
      const RECT s{sx[col], sy[row], sx[col + 1], sy[row + 1]};
      const RECT d{dx[col], dy[row], dx[col + 1], dy[row + 1]};
      DrawSubImage(image, s, d, blit.xtiled && col == 1, blit.ytiled && row == 1, blit);
    }
  }
}

void CCanvas::BitBlt(int x, int y, const CCanvas& src) {
  if (!cr_ || !src.surface_) return;
  Guard(RECT{x, y, x + src.width_, y + src.height_});
  cairo_surface_flush(src.surface_);
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr_, src.surface_, x, y);
  cairo_rectangle(cr_, x, y, src.width_, src.height_);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void CCanvas::DrawText(RECT& rc, const CDuiString& text, DWORD argb, const TFontInfo* font, UINT format, bool markup) {
  if (!cr_) return;
  // The text's ink, just before it is drawn, decides whether a rounded clip
  // must be set, and whether it can go straight into the pixels.
  auto before = [](void* canvas, const RECT& ink) { return static_cast<CCanvas*>(canvas)->DirectPixelsFor(ink); };
  qova::dui::DrawLayoutText(cr_, rc, text, argb, font, format, markup, scale_, +before, this);
}

SIZE CCanvas::MeasureText(const CDuiString& text, const TFontInfo* font, UINT format, int maxWidth, bool markup) {
  return qova::dui::MeasureLayoutText(cr_, text, font, format, maxWidth, markup, scale_);
}

void CCanvas::SetPixel(int x, int y, DWORD argb) {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE) {
    FillRect(RECT{x, y, x + 1, y + 1}, argb);
    return;
  }
  cairo_surface_flush(surface_);
  unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const unsigned a = ArgbA(argb);
  auto pm = [a](unsigned v) { return (v * a + 127) / 255; };
  const std::uint32_t px = (a << 24) | (pm(ArgbR(argb)) << 16) | (pm(ArgbG(argb)) << 8) | pm(ArgbB(argb));
  *reinterpret_cast<std::uint32_t*>(data + y * stride + x * 4) = px;
  cairo_surface_mark_dirty_rectangle(surface_, x, y, 1, 1);
}

DWORD CCanvas::GetPixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_ || cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE)
    return 0;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const std::uint32_t px = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
  const unsigned a = px >> 24;
  if (a == 0) return 0;
  auto un = [a](unsigned v) { return std::min(255u, (v * 255 + a / 2) / a); };
  return (a << 24) | (un((px >> 16) & 0xFF) << 16) | (un((px >> 8) & 0xFF) << 8) | un(px & 0xFF);
}

bool CCanvas::WritePng(const std::string& path) const {
  if (!surface_) return false;
  cairo_surface_flush(surface_);
  const std::string tmp = path + ".tmp";
  if (cairo_surface_write_to_png(surface_, tmp.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::remove(tmp.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}
