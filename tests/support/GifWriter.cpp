#include "support/GifWriter.h"

namespace qova::test {

namespace {

void Put16(std::string& out, int v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

std::string WriteGif(int width, int height, const std::vector<std::array<std::uint8_t, 3>>& palette,
                     const std::vector<GifFrame>& frames, int delayCentiseconds) {
  constexpr int kMinCodeSize = 7;
  constexpr int kClear = 1 << kMinCodeSize;
  constexpr int kEnd = kClear + 1;
  std::string out = "GIF89a";
  Put16(out, width);
  Put16(out, height);
  out += static_cast<char>(0xF6);  // global table of 128 colours
  out += '\0';
  out += '\0';
  for (int i = 0; i < 128; ++i)
    for (int ch = 0; ch < 3; ++ch) out += static_cast<char>(i < static_cast<int>(palette.size()) ? palette[i][ch] : 0);
  for (const GifFrame& f : frames) {
    out += "\x21\xF9\x04";
    out += '\x04';
    Put16(out, delayCentiseconds);
    out += '\0';
    out += '\0';
    out += '\x2C';
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height);
    out += '\0';
    out += static_cast<char>(kMinCodeSize);
    // 8-bit codes: a clear code keeps the table from growing past 8 bits.
    std::string codes;
    for (std::size_t i = 0; i < f.indices.size(); ++i) {
      if (i % 100 == 0) codes += static_cast<char>(kClear);
      codes += static_cast<char>(f.indices[i] & 0x7F);
    }
    codes += static_cast<char>(kEnd);
    for (std::size_t at = 0; at < codes.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
      out += static_cast<char>(n);
      out += codes.substr(at, n);
    }
    out += '\0';
  }
  out += '\x3B';
  return out;
}

}  // namespace qova::test
