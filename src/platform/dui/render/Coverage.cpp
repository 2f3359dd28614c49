#include "platform/dui/render/Coverage.h"

#include <algorithm>
#include <cwchar>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <memory>
#include <unordered_map>

#include "platform/dui/render/Text.h"

namespace qova::dui {
namespace {

constexpr int kMaxSide = 1024;
constexpr std::size_t kKeptShapes = 512;

struct KeyHash {
  std::size_t operator()(const ShapeKey& k) const {
    std::size_t h = std::hash<int>()(k.kind);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(k.width) << 16 | static_cast<std::size_t>(k.height));
    mix(std::hash<double>()(k.a));
    mix(std::hash<double>()(k.b));
    mix(static_cast<std::size_t>(k.line));
    return h;
  }
};

using Kept = std::unordered_map<ShapeKey, std::unique_ptr<ShapeCoverage>, KeyHash>;

Kept& Shapes() {
  thread_local Kept kept;
  return kept;
}

// The path filled in opaque white on an alpha surface: each pixel's alpha
// is the coverage cairo's rasteriser gave it.
std::unique_ptr<ShapeCoverage> Rasterise(const ShapeKey& key, ShapePath path) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, key.width, key.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  path(cr, key);
  if (key.line > 0) {
    cairo_set_line_width(cr, key.line);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  auto shape = std::make_unique<ShapeCoverage>();
  shape->width = key.width;
  shape->height = key.height;
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < key.height; ++y) {
    shape->rows.push_back(static_cast<std::uint32_t>(shape->runs.size()));
    const unsigned char* row = data + y * stride;
    for (int x = 0; x < key.width;) {
      const unsigned char a = row[x];
      int end = x + 1;
      while (end < key.width && row[end] == a) ++end;
      if (a) shape->runs.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(end), a});
      x = end;
    }
  }
  shape->rows.push_back(static_cast<std::uint32_t>(shape->runs.size()));
  cairo_surface_destroy(s);
  return shape;
}

// Two channels (bits 0-7 and 16-23) times an 8-bit alpha, and a saturating
// add of two such pairs: the byte arithmetic of cairo's span blending.
inline std::uint32_t Mul8x2(std::uint32_t v, std::uint32_t a) {
  const std::uint32_t t = (v & 0xff00ffu) * a + 0x7f007fu;
  return ((t + ((t >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
}
inline std::uint32_t Add8x2(std::uint32_t a, std::uint32_t b) {
  std::uint32_t t = a + b;
  t |= 0x1000100u - ((t >> 8) & 0xff00ffu);
  return t & 0xff00ffu;
}
inline std::uint32_t Lerp(std::uint32_t src, std::uint32_t a, std::uint32_t dst) {
  const std::uint32_t ia = 255 - a;
  return Add8x2(Mul8x2(src, a), Mul8x2(dst, ia)) | Add8x2(Mul8x2(src >> 8, a), Mul8x2(dst >> 8, ia)) << 8;
}

}  // namespace

const ShapeCoverage* KeptCoverage(const ShapeKey& key, ShapePath path) {
  if (key.width <= 0 || key.height <= 0 || key.width > kMaxSide || key.height > kMaxSide) return nullptr;
  Kept& kept = Shapes();
  auto found = kept.find(key);
  if (found != kept.end()) return found->second.get();
  auto shape = Rasterise(key, path);
  if (!shape) return nullptr;
  if (kept.size() >= kKeptShapes) kept.clear();  // sizes seldom change: a full cache is a rare event
  return kept.emplace(key, std::move(shape)).first->second.get();
}

void FillLongPixels(std::uint32_t* row, std::size_t count, std::uint32_t value) {
  // wchar_t is a 32-bit unit here: the C library's wide fill is the fastest row fill at hand.
  static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
  std::wmemset(reinterpret_cast<wchar_t*>(row), static_cast<wchar_t>(value), count);
}

bool AllPixels(const std::uint32_t* row, std::size_t count, std::uint32_t value) {
  std::size_t i = 0;
#ifdef __SSE2__
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  for (; i + 4 <= count; i += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(p, v)) != 0xFFFF) return false;
  }
#endif
  for (; i < count; ++i)
    if (row[i] != value) return false;
  return true;
}

std::size_t KeptCoverageCount() { return Shapes().size(); }
void DropKeptCoverage() { Shapes().clear(); }

void CompositeCoverage(const DirectPixels& to, const ShapeCoverage& shape, int x, int y, RECT clip, std::uint32_t pixel) {
  if (!IntersectRect(&clip, clip, to.clip) ||
      !IntersectRect(&clip, clip, RECT{x, y, x + shape.width, y + shape.height}))
    return;
  cairo_surface_flush(to.surface);
  for (LONG py = clip.top; py < clip.bottom; ++py) {
    const int sy = static_cast<int>(py - y);
    std::uint32_t* row = to.bits + static_cast<std::ptrdiff_t>(py) * to.stride;
    for (std::uint32_t r = shape.rows[sy]; r < shape.rows[sy + 1]; ++r) {
      const ShapeCoverage::Run& run = shape.runs[r];
      const LONG x0 = std::max<LONG>(x + run.x0, clip.left), x1 = std::min<LONG>(x + run.x1, clip.right);
      if (x0 >= x1) continue;
      if (run.coverage == 255) {
        FillPixels(row + x0, static_cast<std::size_t>(x1 - x0), pixel);
      } else {
        for (LONG px = x0; px < x1; ++px) row[px] = Lerp(pixel, run.coverage, row[px]);
      }
    }
  }
  cairo_surface_mark_dirty_rectangle(to.surface, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
}

}  // namespace qova::dui
