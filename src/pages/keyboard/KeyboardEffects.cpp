#include "pages/keyboard/KeyboardEffects.h"

#include <algorithm>
#include <utility>

namespace qova::keyboard {

using light::kColorWheelTable;
using light::LedColor;
using light::Rgb;
using light::StepWrapped;

namespace {

constexpr int kTurn = 192;
constexpr int kHueRampStep = 33;
constexpr int kCentreKey = 51;
constexpr int kMode14EndKey = 131;
constexpr int kLitFade = 255;
constexpr int kShownFade = 10;  // a music key below this shows the background

Rgb W(int i) { return kColorWheelTable[static_cast<std::size_t>(i & 0xFF)]; }

// 8-bit sum, then 192 off once when it reaches a turn.
Byte Mod192(int sum) {
  const int b = sum & 0xFF;
  return static_cast<Byte>(b >= kTurn ? b - kTurn : b);
}

Byte Scaled(int value, Byte level) { return static_cast<Byte>((value * level) >> 8); }

// The key position at (column, row) of the key matrix, or -1 when none.
int At(int column, int row) {
  if (column < 0 || column >= kMatrixColumns || row < 0 || row >= kMatrixRows) return -1;
  const Byte p = kKeyMatrixTable[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
  return p == kNoKey ? -1 : p;
}

// The first (column, row) of a key position, false when it is not on the matrix.
bool Find(int position, int& column, int& row) {
  for (int c = 0; c < kMatrixColumns; ++c)
    for (int r = 0; r < kMatrixRows; ++r)
      if (At(c, r) == position) {
        column = c;
        row = r;
        return true;
      }
  return false;
}

// Quietness of a band: 600 silent, 0 at full scale 2000; in the clamped
// styles a value past full scale counts as 500.
int Quiet(std::int64_t v, bool clamped) {
  std::int64_t u = 600 - v * 600 / 2000;
  if (clamped && u < 0) u = 500;
  return static_cast<int>(std::clamp<std::int64_t>(u, -(1 << 24), 1 << 24));
}

// The neighbours of a key in mode 25, with what a press adds to each.
struct Neighbour {
  int dc, dr, add;
};
constexpr Neighbour kNeighbours[] = {
    {0, -1, 150}, {0, 1, 150}, {-1, 0, 150}, {1, 0, 150}, {0, -2, 90}, {0, 2, 90},
    {-1, -1, 90}, {-1, 1, 90}, {1, -1, 90},  {1, 1, 90},  {-2, 0, 60}, {2, 0, 60},
};

// Runs of spectrum values that make the six bands of styles 5 and 6.
constexpr int kStyle5Runs[6] = {2, 3, 3, 4, 5, 7};
constexpr int kStyle6Runs[6] = {2, 2, 3, 4, 5, 5};

std::array<std::int64_t, 6> Bands(const std::array<std::int32_t, kSpectrumBands>& v, const int (&runs)[6]) {
  std::array<std::int64_t, 6> bands{};
  int k = 0;
  for (int b = 0; b < 6; ++b) {
    std::int64_t sum = 0;
    for (int n = 0; n < runs[b]; ++n) sum += v[static_cast<std::size_t>(k++)];
    bands[static_cast<std::size_t>(b)] = sum / 3;
  }
  return bands;
}

}  // namespace

KeyboardEffects::KeyboardEffects() = default;

void KeyboardEffects::SetRandomSource(RandomSource source) { random_ = std::move(source); }

std::uint32_t KeyboardEffects::Rand() {
  if (random_) return random_();
  // xorshift32, top bit off.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return seed_ & 0x7FFFFFFFu;
}

void KeyboardEffects::Put(int position, Rgb color, Byte level) {
  if (position < 0 || position >= led_count_ || !leds_) return;
  leds_[position] = LedColor{color.r, color.g, color.b, level};
}

Rgb KeyboardEffects::ColorOf(int position) const {
  return light_.colorful ? W(state_.hue[static_cast<std::size_t>(position)]) : Fixed();
}

void KeyboardEffects::SetPlaneBit(int column, int bit) {
  for (auto& plane : state_.planes) plane[static_cast<std::size_t>(column)] |= static_cast<Byte>(1u << bit);
}

Byte KeyboardEffects::PlaneColumn(int column) const {
  const std::size_t c = static_cast<std::size_t>(column);
  return static_cast<Byte>(state_.planes[0][c] | state_.planes[1][c] | state_.planes[2][c] | state_.planes[3][c]);
}

void KeyboardEffects::ShowFaded(int position) {
  Put(position, ColorOf(position), Scaled(B(), state_.fade[static_cast<std::size_t>(position)]));
}

// ---------------------------------------------------------------------------
// Set-ups

void KeyboardEffects::ResetEffectState() {
  state_.counter = 0;
  state_.phase = 0;
  state_.fade.fill(0);
  state_.hue.fill(0);
  state_.keyState.fill(0);
  for (auto& plane : state_.planes) plane.fill(0);
  ResetAudioLevels();
}

void KeyboardEffects::ResetAudioLevels() {
  state_.spectrum.fill(0);
  state_.columnFlags.fill(1);
}

void KeyboardEffects::InitHueRamp() {
  int s = 0;
  for (Byte& hue : state_.hue) {
    s += kHueRampStep;
    if (s >= kTurn) s -= kTurn;
    hue = static_cast<Byte>(s);
  }
}

void KeyboardEffects::SetupMode13() { SetPlaneBit(9, 6); }

void KeyboardEffects::SetupMode16() { SetPlaneBit(1, 0); }

void KeyboardEffects::SetupMode15() {
  for (int c = 0; c < kMatrixColumns; ++c)
    for (int r = 0; r < kMatrixRows; ++r) {
      const int p = At(c, r);
      if (p < 0 || p >= kEffectButtons) continue;
      state_.fade[static_cast<std::size_t>(p)] = kSetupMode15Phases[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
      state_.hue[static_cast<std::size_t>(p)] = static_cast<Byte>(6 * c);
    }
}

void KeyboardEffects::SetupMode22() {
  for (int c = 0; c < kMatrixColumns; ++c) {
    Byte t = static_cast<Byte>(kTurn - 8 * c);
    for (int r = 0; r < 7; ++r) {
      t = static_cast<Byte>(t - 35);
      if (t >= kTurn) t = static_cast<Byte>(kTurn - (255 - t));
      const Byte p = kKeyMatrix7Table[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
      if (p == kNoKey7) continue;
      state_.secondPhase[p] = t;
      state_.hue[p] = static_cast<Byte>(7 * c);
    }
  }
}

// ---------------------------------------------------------------------------
// Bit planes

void KeyboardEffects::LightBitPlaneKeys() {
  for (int c = 0; c < kMatrixColumns; ++c) {
    const Byte b = PlaneColumn(c);
    if (!b) continue;
    for (int r = 0; r < kMatrixRows; ++r) {
      if (!(b & (1u << r))) continue;
      const int p = At(c, r);
      if (p < 0) continue;
      state_.fade[static_cast<std::size_t>(p)] = kLitFade;
      if (light_.colorful) state_.hue[static_cast<std::size_t>(p)] = static_cast<Byte>(Rand() % kTurn);
    }
  }
}

void KeyboardEffects::ShiftBitPlanes() {
  auto& [p0, p1, p2, p3] = state_.planes;
  const auto o0 = p0, o1 = p1, o2 = p2, o3 = p3;
  constexpr int last = kMatrixColumns - 1;
  for (int c = 0; c < kMatrixColumns; ++c) {
    const std::size_t i = static_cast<std::size_t>(c);
    p0[i] = static_cast<Byte>((o0[i] >> 1) | (c < last ? o0[i + 1] : 0));
    p3[i] = static_cast<Byte>((o3[i] << 1) | (c < last ? o3[i + 1] : 0));
    p1[i] = static_cast<Byte>((o1[i] >> 1) | (c > 0 ? o1[i - 1] : 0));
    p2[i] = static_cast<Byte>((o2[i] << 1) | (c > 0 ? o2[i - 1] : 0));
  }
}

void KeyboardEffects::SpreadBitPlanes() {
  auto& [p0, p1, p2, p3] = state_.planes;
  p0.fill(0);
  p2.fill(0);
  const auto o1 = p1, o3 = p3;
  for (std::size_t c = 0; c < p1.size(); ++c) {
    p3[c] = c + 1 < p3.size() ? o3[c + 1] : 0;
    p1[c] = c > 0 ? o1[c - 1] : 0;
  }
}

// ---------------------------------------------------------------------------
// Steps

void KeyboardEffects::StepMode1() {
  Byte& counter = state_.counter;
  if (light_.colorful) {
    counter = StepWrapped(light_.direction, kTurn, counter, 1);
    Byte i = Mod192(counter + 1);
    for (int c = 0; c < kMatrixColumns; ++c) {
      for (int r = 0; r < kMatrixRows; ++r)
        if (const int p = At(c, r); p >= 0 && p < kEffectButtons) Put(p, W(i), B());
      i = Mod192(i + 7);
    }
    return;
  }
  counter = StepWrapped(light_.direction, 96, counter, 1);
  int i = counter + 1 >= 96 ? 0 : counter + 1;
  for (int c = 0; c < kMatrixColumns; ++c) {
    const Byte level = Scaled(B(), light::kBreathingCurve96[static_cast<std::size_t>(i)]);
    for (int r = 0; r < kMatrixRows; ++r)
      if (const int p = At(c, r); p >= 0 && p < kEffectButtons) Put(p, Fixed(), level);
    i += 7;
    if (i >= 96) i -= 96;
  }
}

void KeyboardEffects::StepMode2() {
  Byte& counter = state_.counter;
  if (light_.colorful) {
    counter = StepWrapped(light_.direction, kTurn, counter, 1);
    Byte i = counter;
    for (int c = 0; c < kMatrixColumns; ++c) {
      for (int r = 0; r < kMatrixRows; ++r)
        if (const int p = At(c, r); p >= 0 && p < kEffectButtons) Put(p, W(i), B());
      i = Mod192(i + 2);
    }
    return;
  }
  counter = StepWrapped(light_.direction, 96, counter, 1);
  int i = counter;
  for (int c = 0; c < kMatrixColumns; ++c) {
    const Byte level = Scaled(B(), kTwinkleCurve[static_cast<std::size_t>(i)]);
    for (int r = 0; r < kMatrixRows; ++r)
      if (const int p = At(c, r); p >= 0 && p < kEffectButtons) Put(p, Fixed(), level);
    if (++i >= 96) i -= 96;
  }
}

void KeyboardEffects::StepMode12() {
  if (!light_.colorful) return;
  Byte& counter = state_.counter;
  counter = StepWrapped(light_.direction, kTurn, counter, 1);
  Byte i = Mod192(counter + 1);
  for (int r = 0; r < kMatrixRows; ++r) {
    for (int c = 0; c < kMatrixColumns; ++c)
      if (const int p = At(c, r); p >= 0 && p < kEffectButtons) Put(p, W(i), B());
    i = Mod192(i + 24);
  }
}

void KeyboardEffects::StepMode3() {
  Byte& counter = state_.counter;
  if (light_.colorful) {
    Byte a = StepWrapped(light_.direction, kTurn, counter, 1);
    counter = a;
    for (int k = 0; k < kEffectButtons; ++k) {
      const Byte p = kLedIndexTable[static_cast<std::size_t>(k)];
      if (p == kNoKey) continue;
      Put(p, W(a), B());
      a = Mod192(a + 5);
    }
    return;
  }
  int i = StepWrapped(light_.direction, 96, counter, 1);
  counter = static_cast<Byte>(i);
  for (int k = 0; k < kEffectButtons; ++k) {
    const Byte p = kLedIndexTable[static_cast<std::size_t>(k)];
    if (p == kNoKey) continue;
    Put(p, Fixed(), Scaled(B(), light::kBreathingCurve96[static_cast<std::size_t>(i)]));
    i += 5;
    if (i >= 96) i -= 96;
  }
}

void KeyboardEffects::StepBreathingWheel() {
  Byte& counter = state_.counter;
  counter = static_cast<Byte>(counter + 1 >= 128 ? 0 : counter + 1);
  const Byte level = Scaled(light::kBreathingCurve[counter], B());
  for (int c = 0; c < kMatrixColumns; ++c) {
    const Rgb color = light_.colorful ? W(7 * c) : Fixed();
    for (int r = 0; r < kMatrixRows; ++r)
      if (const int p = At(c, r); p >= 0 && p < kEffectButtons) Put(p, color, level);
  }
}

void KeyboardEffects::StepStaticColor() {
  if (!light_.colorful) {
    for (int p = 0; p < led_count_; ++p) Put(p, Fixed(), B());
    return;
  }
  Byte h = 150;
  for (const auto& ring : kKeyRingTable) {
    h = static_cast<Byte>(h - 12);
    if (h >= kTurn) h = 150;
    for (Byte p : ring)
      if (p != kNoKey && CheckLedIndex(p) < kEffectButtons) Put(p, W(h), B());
  }
}

void KeyboardEffects::StepMode10() {
  for (int n = 0; n < 6; ++n) {
    const Byte s = kSparkleKeyTable[Rand() % kSparkleKeyTable.size()];
    const Byte p = kLedIndexTable[s];
    const Byte h = static_cast<Byte>(Rand() % kTurn);
    if (p >= kNoKey) continue;
    state_.hue[p] = h;
    state_.fade[p] = kLitFade;
  }
  for (int p = 0; p < kEffectButtons; ++p) {
    Decay(p, 10);
    ShowFaded(p);
  }
}

void KeyboardEffects::StepMode11() {
  for (int p = 0; p < kEffectPositions; ++p) {
    Byte& hue = state_.hue[static_cast<std::size_t>(p)];
    hue = static_cast<Byte>(hue + 1 >= kTurn ? 0 : hue + 1);
    if (p < kEffectButtons) Put(p, W(hue), B());
  }
}

void KeyboardEffects::StepMode13() {
  const Byte b = PlaneColumn(9);
  if (b == 1) SetPlaneBit(9, 0);
  if (b == 64) SetPlaneBit(9, 6);
  if (state_.phase >= 2) {
    state_.phase = 0;
    LightBitPlaneKeys();
    ShiftBitPlanes();
  }
  ++state_.phase;
  for (int p = 0; p < kEffectButtons; ++p) {
    Decay(p, 13);
    ShowFaded(p);
  }
}

void KeyboardEffects::StepMode14() {
  Byte& counter = state_.counter;
  auto light = [this](Byte p) {
    if (p >= kNoKey) return;
    state_.fade[p] = kLitFade;
    if (light_.colorful) state_.hue[p] = static_cast<Byte>(Rand() % kTurn);
  };
  switch (state_.phase) {
    case 0:
      for (Byte p : kMode14OpeningTable[counter % kMode14OpeningTable.size()]) light(p);
      if (++counter >= kMode14OpeningTable.size()) {
        counter = 0;
        state_.phase = 1;
      }
      break;
    case 1:
      if (counter < 31) {
        for (Byte p : kMode14CircleTable[counter % kMode14CircleTable.size()]) light(p);
        ++counter;
      } else if (state_.fade[kCentreKey] == 0) {
        state_.phase = 2;
        counter = 0;
      }
      break;
    case 2:
      ReactLightKey(kCentreKey, 1);
      state_.phase = 3;
      break;
    case 3:
      LightBitPlaneKeys();
      ShiftBitPlanes();
      if (state_.fade[kMode14EndKey] != 0) state_.phase = 4;
      break;
    case 4:
      if (state_.fade[kMode14EndKey] == 0) {
        state_.phase = 0;
        counter = 0;
      }
      break;
    default:
      break;
  }
  for (int p = 0; p < kEffectPositions; ++p) {
    Decay(p, 14);
    ShowFaded(p);
  }
}

void KeyboardEffects::StepMode15() {
  for (int k = 0; k < kEffectButtons; ++k) {
    const Byte p = kLedIndexTable[static_cast<std::size_t>(k)];
    if (p >= kEffectButtons) continue;
    Byte& f = state_.fade[p];
    f = static_cast<Byte>(f + 2);
    if (f >= kTurn) {
      f = 0;
      state_.hue[p] = static_cast<Byte>(Rand() % kTurn);
    }
    Put(p, ColorOf(p), Scaled(B(), kTwinkleCurve[f]));
  }
}

void KeyboardEffects::StepMode16() {
  if (PlaneColumn(1) == 1) SetPlaneBit(1, 0);
  if (PlaneColumn(22) == 64) SetPlaneBit(22, 6);
  LightBitPlaneKeys();
  ShiftBitPlanes();
  for (int k = 0; k < kEffectButtons; ++k) {
    const Byte p = kLedIndexTable[static_cast<std::size_t>(k)];
    if (p >= kEffectButtons) continue;
    Decay(p, 16);
    ShowFaded(p);
  }
}

void KeyboardEffects::StepMode17() {
  // Byte 11 picks one of four preset hues.
  switch (light_.deviceMode) {
    case 1: state_.counter = 25; break;
    case 2: state_.counter = 70; break;
    case 3: state_.counter = 95; break;
    default: state_.counter = 174; break;
  }
  for (int p = 0; p < led_count_; ++p) Put(p, W(state_.counter), B());
}

void KeyboardEffects::StepMode18() {
  Byte a = StepWrapped(light_.direction, kTurn, state_.counter, 1);
  state_.counter = a;
  for (const auto& ring : kKeyRingTable) {
    a = Mod192(a + 7);
    for (Byte p : ring)
      if (p != kNoKey && CheckLedIndex(p) < kNoKey) Put(p, W(a), B());
  }
}

void KeyboardEffects::StepMode19() {
  if (!leds_) return;
  for (int p = 0; p < std::min(led_count_, kEffectButtons); ++p) leds_[p].level = B();
}

void KeyboardEffects::StepMode21() {
  Byte& counter = state_.counter;
  // Only counters inside the path light a dot (170 is past its end).
  auto dot = [this](int at) {
    if (at < 0 || at >= static_cast<int>(kKeyPathTable.size())) return;
    const Byte p = kKeyPathTable[static_cast<std::size_t>(at)];
    if (p < kNoKey) state_.fade[p] = 254;
  };
  if (light_.direction) {
    if (counter < kNoKey) {
      dot(counter);
      ++counter;
    } else {
      counter = 0;
    }
  } else {
    if (counter > 0) {
      dot(counter);
      --counter;
    } else {
      counter = kNoKey;
    }
  }
  for (Byte p : kLedIndexTable) {
    if (p == kNoKey) continue;
    Decay(p, 21);
    ShowFaded(p);
  }
}

void KeyboardEffects::StepMode22() {
  for (Byte p : kLedIndexTable) {
    if (p == kNoKey) continue;
    Byte& t = state_.secondPhase[p];
    t = static_cast<Byte>(t + 1);
    if (t >= kTurn) {
      t = 0;
      state_.hue[p] = static_cast<Byte>(Rand() % kTurn);
    }
    Put(p, ColorOf(p), Scaled(B(), kTwinkleCurve[t]));
  }
}

void KeyboardEffects::StepMode24() {
  Byte& counter = state_.counter;
  counter = StepWrapped(light_.direction, static_cast<int>(kKeySweepTable.size()), counter, 1);
  for (Byte p : kKeySweepTable[counter]) {
    if (p >= kNoKey) continue;
    state_.fade[p] = kLitFade;
    state_.hue[p] = 0;
  }
  for (int p = 0; p < kEffectPositions; ++p) {
    Byte& f = state_.fade[static_cast<std::size_t>(p)];
    Byte& h = state_.hue[static_cast<std::size_t>(p)];
    if (f) f = static_cast<Byte>(f - 5);
    if (h != 255) h = static_cast<Byte>(h + 3);
    if (light_.colorful)
      Put(p, W(h), B());
    else
      Put(p, Fixed(), Scaled(B(), f));
  }
}

void KeyboardEffects::StepMode30() {
  const Rgb c{static_cast<Byte>(state_.levels[0] & 0xFF), static_cast<Byte>(state_.levels[1] & 0xFF),
              static_cast<Byte>(state_.levels[2] & 0xFF)};
  for (int p = 0; p < led_count_; ++p) Put(p, c, B());
}

// ---------------------------------------------------------------------------
// Key reactions

void KeyboardEffects::DispatchKeyEffect(int mode, int position, int action) {
  switch (mode) {
    case 25: ReactMode25(position, action); break;
    case 8: ReactLightKey(position, action); break;
    case 7: ReactMode7(position, action); break;
    case 9: ReactMode9(position, action); break;
    default: break;
  }
}

void KeyboardEffects::ReactLightKey(int position, int action) {
  if (action != 1) return;
  int c = 0, r = 0;
  if (Find(position, c, r)) SetPlaneBit(c, r);
}

void KeyboardEffects::ReactMode7(int position, int action) {
  if (position < 0 || position >= kEffectPositions) return;
  const std::size_t p = static_cast<std::size_t>(position);
  state_.keyState[p] = static_cast<Byte>(action);
  state_.fade[p] = kLitFade;
  state_.hue[p] = static_cast<Byte>(Rand() % kTurn);
}

int KeyboardEffects::ReactMode25Step(int column, int row, int position) const {
  auto heldAt = [&](int dc, int dr) {
    const int g = At(column + dc, row + dr);
    return g >= 0 && g != position && state_.held[static_cast<std::size_t>(g)] == 1;
  };
  if (heldAt(0, 0)) return 1;
  for (const Neighbour& n : kNeighbours)
    if (heldAt(n.dc, n.dr)) return 1;
  return 0;
}

void KeyboardEffects::ReactMode25(int position, int action) {
  if (position < 0 || position >= kEffectButtons) return;
  int c = 0, r = 0;
  if (!Find(position, c, r)) return;
  auto& fade = state_.fade;
  const std::size_t p = static_cast<std::size_t>(position);
  if (action == 1) {
    state_.keyState[p] = 1;
    state_.held[p] = 1;
    fade[p] = kLitFade;
    for (const Neighbour& n : kNeighbours) {
      const int g = At(c + n.dc, r + n.dr);
      if (g < 0) continue;
      state_.keyState[static_cast<std::size_t>(g)] = 1;
      fade[static_cast<std::size_t>(g)] = static_cast<Byte>(std::min(255, fade[static_cast<std::size_t>(g)] + n.add));
    }
    return;
  }
  if (action != 2) return;
  for (const Neighbour& n : kNeighbours) {
    const int g = At(c + n.dc, r + n.dr);
    if (g < 0 || ReactMode25Step(c + n.dc, r + n.dr, position)) continue;
    const int d = n.add == 150 ? 15 : 90;
    state_.keyState[static_cast<std::size_t>(g)] = 2;
    fade[static_cast<std::size_t>(g)] = static_cast<Byte>(std::max(0, fade[static_cast<std::size_t>(g)] - d));
  }
  if (!ReactMode25Step(c, r, position)) state_.keyState[p] = 2;
  state_.held[p] = 0;
}

void KeyboardEffects::StepMode7() {
  for (int p = 0; p < kEffectButtons; ++p) {
    Byte& f = state_.fade[static_cast<std::size_t>(p)];
    const Byte s = state_.keyState[static_cast<std::size_t>(p)];
    if (s == 1) f = static_cast<Byte>(std::min(255, f + 15));
    if (s == 2) f = static_cast<Byte>(std::max(0, f - 5));
    ShowFaded(p);
  }
}

void KeyboardEffects::StepMode8() {
  LightBitPlaneKeys();
  ShiftBitPlanes();
  for (int p = 0; p < kEffectButtons; ++p) {
    Decay(p, 8);
    Byte& h = state_.hue[static_cast<std::size_t>(p)];
    h = StepWrapped(1, kTurn, h, 7);
    ShowFaded(p);
  }
}

void KeyboardEffects::StepMode9() {
  LightBitPlaneKeys();
  SpreadBitPlanes();
  for (int p = 0; p < kEffectButtons; ++p) {
    Decay(p, 9);
    ShowFaded(p);
  }
}

// ---------------------------------------------------------------------------
// Music

void KeyboardEffects::StoreSpectrum(const std::int32_t* values, int count) {
  const int n = values ? std::clamp(count, 0, kSpectrumBands) : 0;
  state_.spectrum.fill(0);
  std::copy(values, values + n, state_.spectrum.begin());
}

void KeyboardEffects::StoreLevels(const std::int32_t* values, int count) {
  const int n = values ? std::clamp(count, 0, kAudioLevels) : 0;
  state_.levels.fill(0);
  std::copy(values, values + n, state_.levels.begin());
}

std::array<std::int32_t, kSpectrumBands> KeyboardEffects::TakeSpectrum() {
  const auto v = state_.spectrum;
  state_.spectrum.fill(0);
  return v;
}

int KeyboardEffects::TakeSpectrumBeat() {
  std::int64_t sum = 0;
  for (std::int32_t v : TakeSpectrum()) sum += Quiet(v, true);
  const std::int64_t mean = sum / kSpectrumBands;
  return static_cast<int>(25 - mean * 25 / 600);
}

Rgb KeyboardEffects::Foreground(int hue) const {
  return audio_.sevenColor ? W(hue) : Rgb{audio_.fgRed, audio_.fgGreen, audio_.fgBlue};
}

bool KeyboardEffects::MusicKey(int position, bool decay, bool lit, Rgb fg) {
  Byte& f = state_.fade[static_cast<std::size_t>(position)];
  if (decay) f = light::DecayedFade(f, 29);
  if (lit) {
    f = kLitFade;
    Put(position, fg, Scaled(B(), kLitFade));
    return true;
  }
  if (f >= kShownFade) {
    Put(position, fg, Scaled(B(), f));
    return true;
  }
  Put(position, Rgb{audio_.bkRed, audio_.bkGreen, audio_.bkBlue}, B());
  return false;
}

void KeyboardEffects::MusicCounters(int secondLimit) {
  state_.counter = StepWrapped(light_.direction, kTurn, state_.counter, 1);
  if (secondLimit > 0) state_.secondCounter = StepWrapped(light_.direction, secondLimit, state_.secondCounter, 1);
}

void KeyboardEffects::StepMusicMode() {
  switch (audio_.audioMode) {
    case 0: StepMusicStyle0(); break;
    case 1: StepMusicStyle1(); break;
    case 2: StepMusicStyle2(); break;
    case 3: StepMusicStyle3(); break;
    case 4: StepMusicStyle4(); break;
    case 5: StepMusicStyle5(); break;
    case 6: StepMusicStyle6(); break;
    default: break;
  }
}

namespace {

// Whether a key decays: its neighbour is missing or has faded below `below`.
bool NeighbourFaded(const KeyboardEffectState& s, int neighbour, int below) {
  return neighbour < 0 || s.fade[static_cast<std::size_t>(neighbour)] < below;
}

bool IsMusicKey(int p) { return p >= 0 && p < kEffectButtons; }

}  // namespace

void KeyboardEffects::StepMusicStyle0() {
  MusicCounters(0);
  if (state_.passByte > 30) {
    state_.passByte = 0;
    state_.secondCounter = StepWrapped(light_.direction, kSpectrumBands, state_.secondCounter, 1);
  }
  ++state_.passByte;
  const auto v = TakeSpectrum();
  for (int c = 0; c < kMatrixColumns; ++c) {
    const int t = (Quiet(v[static_cast<std::size_t>(c)], false) + 100) * 6 / 600;
    const Rgb fg = Foreground(Mod192(state_.counter + 10 * (c + 1)));
    for (int r = 0; r < kMatrixRows; ++r) {
      const int p = At(c, r);
      if (!IsMusicKey(p)) continue;
      MusicKey(p, NeighbourFaded(state_, At(c, r - 1), kShownFade), r >= t, fg);
    }
  }
}

void KeyboardEffects::StepMusicStyle1() {
  MusicCounters(kSpectrumBands);
  const auto v = TakeSpectrum();
  int k = state_.secondCounter;
  for (int i = 0; i < kMatrixRows; ++i) {
    k = (k + 3) % kSpectrumBands;
    const int left = (Quiet(v[static_cast<std::size_t>(k)], true) + 100) * 12 / 600;
    const int right = (Quiet(v[static_cast<std::size_t>(2 * i + 1)], true) + 100) * 12 / 600;
    for (int c = 0; c < kMatrixColumns; ++c) {
      const int p = At(c, i);
      if (!IsMusicKey(p)) continue;
      const int neighbour = c <= 8 ? At(c - 1, i) : c >= 21 ? -1 : At(c + 1, i);
      const bool lit = (c >= left && c <= 8) || (c >= 9 && c <= 21 - right);
      MusicKey(p, NeighbourFaded(state_, neighbour, kShownFade), lit, Foreground(Mod192(state_.counter + 7 * (c + 1))));
    }
  }
}

void KeyboardEffects::StepMusicStyle2() {
  LightBitPlaneKeys();
  ShiftBitPlanes();
  for (int p = 0; p < kEffectPositions; ++p) {
    Byte& h = state_.hue[static_cast<std::size_t>(p)];
    h = StepWrapped(1, kTurn, h, 9);
    MusicKey(p, true, false, Foreground(h));
  }
}

void KeyboardEffects::StepMusicStyle3() {
  const auto v = TakeSpectrum();
  std::int64_t sum = 0;
  for (std::int32_t x : v) sum += Quiet(x, true);
  const int s = static_cast<int>(sum / kSpectrumBands * 20 / 600);
  state_.counter = StepWrapped(light_.direction, kTurn, state_.counter, s);
  Byte h = state_.counter;
  for (int k = 0; k < static_cast<int>(kKeyRingTable.size()); ++k) {
    h = Mod192(h + 9);
    for (Byte p : kKeyRingTable[static_cast<std::size_t>(k)]) {
      if (p == kNoKey || CheckLedIndex(p) >= kEffectButtons) continue;
      Byte& f = state_.fade[p];
      if (k < 20 - s) {
        f = kLitFade;
        Put(p, W(h), Scaled(B(), f));
      } else {
        f = light::DecayedFade(f, 0);
        if (p < led_count_ && leds_) leds_[p].level = Scaled(B(), f);
      }
    }
  }
}

void KeyboardEffects::StepMusicStyle4() {
  MusicCounters(0);
  if (state_.passByte > 10) {
    state_.passByte = 0;
    state_.secondCounter = StepWrapped(light_.direction, kSpectrumBands, state_.secondCounter, 0);
  }
  ++state_.passByte;
  const auto v = TakeSpectrum();
  int k = state_.secondCounter;
  for (int c = 0; c < kMatrixColumns; ++c) {
    k = (k + 1) % kSpectrumBands;
    const int bottom = At(c, kMatrixRows - 1);
    if (!IsMusicKey(bottom)) continue;
    const int t = (Quiet(v[static_cast<std::size_t>(k)], false) + 100) * 6 / 600;
    std::int32_t& standing = state_.columnFlags[static_cast<std::size_t>(c)];
    for (int r = 0; r < kMatrixRows; ++r) {
      if (standing && state_.fade[static_cast<std::size_t>(bottom)] < kShownFade) standing = 0;
      const int p = At(c, r);
      if (!IsMusicKey(p)) continue;
      MusicKey(p, NeighbourFaded(state_, At(c, r - 1), 5), false, Foreground(state_.hue[static_cast<std::size_t>(p)]));
      if (r >= t && !standing) {
        state_.fade[static_cast<std::size_t>(p)] = kLitFade;
        standing = 1;
      }
    }
  }
}

void KeyboardEffects::StepMusicStyle5() {
  MusicCounters(8);
  const auto bands = Bands(TakeSpectrum(), kStyle5Runs);
  for (int i = 0; i < kMatrixRows; ++i) {
    const int w = 23 - (Quiet(bands[static_cast<std::size_t>(5 - i)], true) + 100) * 23 / 600;
    for (int c = 0; c < kMatrixColumns; ++c) {
      const int p = At(c, i);
      if (!IsMusicKey(p)) continue;
      const int neighbour = c >= 21 ? -1 : At(c + 1, i);
      MusicKey(p, NeighbourFaded(state_, neighbour, kShownFade), c <= w, Foreground(Mod192(state_.counter + 3 * (c + 1))));
    }
  }
}

void KeyboardEffects::StepMusicStyle6() {
  MusicCounters(kSpectrumBands);
  const auto bands = Bands(TakeSpectrum(), kStyle6Runs);
  for (int i = 0; i < kMatrixRows; ++i) {
    const int t = Quiet(bands[static_cast<std::size_t>(i)], true) * 23 / 600;
    const bool odd = i % 2 == 1;
    Byte h = state_.counter;
    for (int c = 0; c < kMatrixColumns; ++c) {
      const int p = At(c, i);
      if (!IsMusicKey(p)) continue;
      const int neighbour = odd ? (c >= 21 ? -1 : At(c + 1, i)) : (c <= 1 ? -1 : At(c - 1, i));
      const bool lit = odd ? c <= 23 - t : c >= t;
      if (MusicKey(p, NeighbourFaded(state_, neighbour, kShownFade), lit, Foreground(h)) && audio_.sevenColor)
        h = Mod192(h + 2);
    }
  }
}

void KeyboardEffects::StepMusicEdgeBars() {
  state_.counter = static_cast<Byte>(state_.counter + 1 >= 128 ? 0 : state_.counter + 1);
  const auto v = TakeSpectrum();
  for (int i = 0; i < kMatrixRows; ++i) {
    const int e = (Quiet(v[static_cast<std::size_t>(3 * i)], true) + 100) * 12 / 600;
    for (int c = 0; c < kMatrixColumns; ++c) {
      const int p = At(c, i);
      if (!IsMusicKey(p)) continue;
      Decay(p, 21);
      const bool lit = c <= 11 ? c <= 12 - e : c / 2 >= e;
      Byte& f = state_.fade[static_cast<std::size_t>(p)];
      if (lit) f = kLitFade;
      if (lit || f >= kShownFade)
        Put(p, W(7 * c), Scaled(B(), f));
      else
        Put(p, Fixed(), B());
    }
  }
}

}  // namespace qova::keyboard
