#pragma once
// The keyboard's per-key effect tables: where each key sits on the 23 x 6
// key matrix, the key orders of the runs and twinkles, the rings, sweeps and
// paths the effects follow, and their level curves. The values are part of
// the look of every effect. 170 means "no key" unless said otherwise.
#include <array>
#include <cstdint>

namespace qova::keyboard {

inline constexpr int kMatrixColumns = 23;
inline constexpr int kMatrixRows = 6;
inline constexpr std::uint8_t kNoKey = 170;
inline constexpr std::uint8_t kNoKey7 = 255;  // the 7-row matrix and the opening table

using Byte = std::uint8_t;

// Column c, row r -> key position.
extern const std::array<std::array<Byte, kMatrixRows>, kMatrixColumns> kKeyMatrixTable;
// The 7-row matrix of the diagonal twinkle (255 = none).
extern const std::array<std::array<Byte, 7>, kMatrixColumns> kKeyMatrix7Table;
// The key order of the run and twinkle effects.
extern const std::array<Byte, 170> kLedIndexTable;
// The path of the running dot.
extern const std::array<Byte, 170> kKeyPathTable;
// 12 rings of keys around position 51 (the rainbow rings).
extern const std::array<std::array<Byte, 12>, 12> kKeyRingTable;
// 52 rows of keys of the sweeping line.
extern const std::array<std::array<Byte, 12>, 52> kKeySweepTable;
// Indexes into kLedIndexTable of the sparkles.
extern const std::array<Byte, 104> kSparkleKeyTable;
// Start phases of the twinkle, by column and row.
extern const std::array<std::array<Byte, kMatrixRows>, kMatrixColumns> kSetupMode15Phases;
// Level of a twinkle by its phase (0-191).
extern const std::array<Byte, 192> kTwinkleCurve;
// The opening of the circling dots (255 = none) and the circle's pairs.
extern const std::array<std::array<Byte, 6>, 20> kMode14OpeningTable;
extern const std::array<std::array<Byte, 2>, 16> kMode14CircleTable;

// The value when kLedIndexTable holds it, else 170.
Byte CheckLedIndex(int value);

}  // namespace qova::keyboard
