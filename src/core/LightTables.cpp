#include "core/LightTables.h"

namespace qova::light {
namespace {

constexpr std::array<std::uint8_t, 32> kRise = {1,   3,   5,   7,   10,  14,  18,  22,  26,  32,  38,
                                                44,  50,  57,  65,  73,  81,  89,  99,  109, 119, 129,
                                                140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
constexpr std::array<std::uint8_t, 32> kFall = {248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124,
                                                114, 104, 94,  85,  77,  69,  61,  53,  47,  41,  35,
                                                29,  24,  20,  16,  12,  8,   6,   4,   2,   0};

constexpr std::array<Rgb, 256> MakeWheel() {
  std::array<Rgb, 256> w{};
  for (int k = 0; k < 32; ++k) {
    const std::uint8_t u = kRise[static_cast<std::size_t>(k)];
    const std::uint8_t d = kFall[static_cast<std::size_t>(k)];
    w[static_cast<std::size_t>(0 + k)] = {255, u, 0};
    w[static_cast<std::size_t>(32 + k)] = {d, 255, 0};
    w[static_cast<std::size_t>(64 + k)] = {0, 255, u};
    w[static_cast<std::size_t>(96 + k)] = {0, d, 255};
    w[static_cast<std::size_t>(128 + k)] = {u, 0, 255};
    w[static_cast<std::size_t>(160 + k)] = {255, 0, d};
  }
  for (int i = 192; i < 256; ++i) w[static_cast<std::size_t>(i)] = w[static_cast<std::size_t>(i - 192)];
  return w;
}

constexpr std::array<std::uint8_t, 64> kBreathRise = {
    0,  1,  2,  3,  4,  5,  6,   7,   8,   9,   10,  12,  14,  16,  18,  20,  22,  24,  27,  30,  33,  36,
    39, 42, 45, 49, 53, 57, 61,  65,  69,  73,  77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124,
    129, 134, 140, 146, 152, 158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};

constexpr std::array<std::uint8_t, 128> MakeBreath() {
  std::array<std::uint8_t, 128> c{};
  for (int k = 0; k < 64; ++k) {
    c[static_cast<std::size_t>(k)] = kBreathRise[static_cast<std::size_t>(k)];
    c[static_cast<std::size_t>(64 + k)] = kBreathRise[static_cast<std::size_t>(63 - k)];
  }
  return c;
}

constexpr std::array<std::uint8_t, 96> MakeBreath96() {
  std::array<std::uint8_t, 96> c{};
  for (int k = 0; k < 48; ++k) {
    c[static_cast<std::size_t>(k)] = kBreathRise[static_cast<std::size_t>(16 + k)];
    c[static_cast<std::size_t>(95 - k)] = kBreathRise[static_cast<std::size_t>(16 + k)];
  }
  return c;
}

constexpr std::array<std::array<std::uint8_t, 15>, 15> MakeSpeed() {
  std::array<std::array<std::uint8_t, 15>, 15> t{};
  for (auto& row : t) {
    row[0] = 28; row[1] = 23; row[2] = 18; row[3] = 13; row[4] = 7;
  }
  return t;
}

}  // namespace

const std::array<std::uint8_t, 5> kBrightnessTable = {0, 80, 135, 195, 255};
const std::array<std::array<std::uint8_t, 15>, 15> kEffectSpeedTable = MakeSpeed();
const std::array<Rgb, 256> kColorWheelTable = MakeWheel();
const std::array<Rgb, 4> kFourColorTable = {Rgb{0, 255, 180}, Rgb{0, 255, 0}, Rgb{255, 255, 255}, Rgb{255, 0, 0}};
const std::array<std::uint8_t, 128> kBreathingCurve = MakeBreath();
const std::array<std::uint8_t, 96> kBreathingCurve96 = MakeBreath96();

}  // namespace qova::light
