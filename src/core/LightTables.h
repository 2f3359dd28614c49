#pragma once
// The constant tables every lighting effect uses, and the small arithmetic
// around them. The values are part of the look of every effect.
#include <array>
#include <cstdint>

namespace qova::light {

inline constexpr int kMaxLeds = 170;      // LEDs a page drives at most
inline constexpr int kWheelTurn = 192;    // positions of one turn of the colour wheel
inline constexpr int kMarqueeBytes = 23;
inline constexpr int kFrameBytes = 512;   // a light frame as the channel sends it

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

extern const std::array<std::uint8_t, 5> kBrightnessTable;
extern const std::array<std::array<std::uint8_t, 15>, 15> kEffectSpeedTable;
extern const std::array<Rgb, 256> kColorWheelTable;
extern const std::array<Rgb, 4> kFourColorTable;
extern const std::array<std::uint8_t, 128> kBreathingCurve;
extern const std::array<std::uint8_t, 96> kBreathingCurve96;

// Table lookups with the indexes clamped: brightness and speed levels come
// from files and from devices.
inline std::uint8_t Brightness(int level) {
  return kBrightnessTable[static_cast<std::size_t>(level < 0 ? 0 : level > 4 ? 4 : level)];
}
inline std::uint8_t EffectSpeed(int mode, int speed) {
  int m = mode < 0 ? 0 : mode > 14 ? 14 : mode;
  int s = speed < 0 ? 0 : speed > 4 ? 4 : speed;
  return kEffectSpeedTable[static_cast<std::size_t>(m)][static_cast<std::size_t>(s)];
}

// The next value of a cyclic 8-bit index: upward (direction != 0) it runs
// to limit - 1 and jumps to 0; downward it jumps to limit - step.
inline std::uint8_t StepWrapped(int direction, int limit, std::uint8_t value, int step) {
  if (direction != 0) {
    std::uint8_t v = static_cast<std::uint8_t>(value + step);
    return v < limit ? v : 0;
  }
  std::uint8_t v = static_cast<std::uint8_t>(value - step);
  return v < limit ? v : static_cast<std::uint8_t>(limit - step);
}

// The colour handed to a key button's light overlay. One packing for whoever
// sets it and for the button that draws it: red | blue << 8 | green << 16.
inline constexpr std::uint32_t PackOverlayColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(b) << 8) |
         (static_cast<std::uint32_t>(g) << 16);
}
inline constexpr Rgb UnpackOverlayColor(std::uint32_t c) {
  return Rgb{static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 16) & 0xFF),
             static_cast<std::uint8_t>((c >> 8) & 0xFF)};
}

// A fade byte after one decay by `rule` (the effect's number; 29 and 0
// have rules of their own).
inline constexpr std::uint8_t DecayedFade(std::uint8_t fade, int rule) {
  const int f = fade;
  if (f == 0) return 0;
  int d;
  if (rule == 29 && f >= 64) {
    d = f >= 144 ? 45 : f >= 128 ? 40 : f >= 112 ? 35 : f >= 96 ? 30 : f >= 80 ? 25 : 20;
  } else if (f >= 128) {
    d = 40;
  } else if (f >= 64) {
    d = 30;
  } else if (f >= 32) {
    d = rule == 0 ? 15 : 10;
  } else if (f > 16) {
    d = rule == 29 ? 5 : 8;
  } else {
    d = 1;
  }
  return static_cast<std::uint8_t>(f > d ? f - d : 0);
}

// component x level >> 8, as LEDs are shown and sent.
inline constexpr std::uint8_t Scale(std::uint8_t component, std::uint8_t level) {
  return static_cast<std::uint8_t>((component * level) >> 8);
}

}  // namespace qova::light

// The name the main window's light-sync code uses.
inline std::uint8_t StepWrapped(int direction, int limit, std::uint8_t value, int step) {
  return qova::light::StepWrapped(direction, limit, value, step);
}
