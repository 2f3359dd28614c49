#pragma once
// Shapes rasterised once per size: the coverage cairo gives a path, kept as
// runs of equal coverage per row, so a repaint of the same rounded
// background or thumb writes the pixels cairo would without rasterising.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dui/render/RenderTypes.h"

namespace qova::dui {

struct DirectPixels;

// What a shape is: a kind and its measures; its top left is the origin.
struct ShapeKey {
  int kind = 0;
  int width = 0, height = 0;
  double a = 0, b = 0;  // the kind's own measures (corner radii)
  int line = 0;         // a solid pen's width the path is stroked with; 0: filled
  bool operator==(const ShapeKey&) const = default;
};
// Adds the shape's path at the origin to cr.
using ShapePath = void (*)(cairo_t* cr, const ShapeKey& key);

struct ShapeCoverage {
  struct Run {
    std::int16_t x0, x1;  // pixels [x0, x1) of the row
    std::uint8_t coverage;
  };
  int width = 0, height = 0;
  std::vector<std::uint32_t> rows;  // first run of each row; one more at the end
  std::vector<Run> runs;
};

// The kept coverage of the shape, antialiased as cairo's default fill (or
// stroke with butt caps and mitred joins) does;
// null where the shape is too large to keep.
const ShapeCoverage* KeptCoverage(const ShapeKey& key, ShapePath path);
// How many shapes this thread keeps, and forgetting them.
std::size_t KeptCoverageCount();
void DropKeptCoverage();

// Rows of a8r8g8b8 pixels: `count` pixels set to `value`, and whether
// `count` pixels all hold `value`.
void FillLongPixels(std::uint32_t* row, std::size_t count, std::uint32_t value);
inline void FillPixels(std::uint32_t* row, std::size_t count, std::uint32_t value) {
  if (count >= 16) {
    FillLongPixels(row, count, value);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) row[i] = value;  // a border's side, a corner's run
}
bool AllPixels(const std::uint32_t* row, std::size_t count, std::uint32_t value);

// Writes the coverage in the opaque pixel (a8r8g8b8) with its origin at
// x, y, within `clip`, as cairo's fill of an opaque colour blends it.
void CompositeCoverage(const DirectPixels& to, const ShapeCoverage& shape, int x, int y, RECT clip, std::uint32_t pixel);

}  // namespace qova::dui
