#pragma once
// A small GIF89a writer for tests: frames of palette indices over one
// global colour table, each frame's LZW data written with 8-bit codes and a
// clear code every 100 pixels (valid, if not small).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qova::test {

struct GifFrame {
  std::vector<std::uint8_t> indices;  // width x height, row by row, each < 128
};

// The file's bytes; `palette` holds up to 128 colours (red, green, blue).
std::string WriteGif(int width, int height, const std::vector<std::array<std::uint8_t, 3>>& palette,
                     const std::vector<GifFrame>& frames, int delayCentiseconds);

}  // namespace qova::test
