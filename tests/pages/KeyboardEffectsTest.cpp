// The keyboard's per-key effects on their own state, with a fixed random
// source: the tables, the set-ups, the steps at their edges, the key
// reactions and the music styles.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "pages/keyboard/KeyboardEffects.h"

using namespace qova::keyboard;
using qova::light::kColorWheelTable;
using qova::light::LedColor;
using qova::light::Rgb;

namespace {

Rgb W(int i) { return kColorWheelTable[static_cast<std::size_t>(i)]; }
LedColor Led(Rgb c, int level) { return LedColor{c.r, c.g, c.b, static_cast<std::uint8_t>(level)}; }

class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.SetOutput(leds.data(), static_cast<int>(leds.size()));
    fx.SetRandomSource([this] { return next++; });
    light.brightness = 4;  // level 255
    light.colorful = 1;
    light.direction = 1;
    light.red = 10;
    light.green = 20;
    light.blue = 30;
    Inputs();
  }
  void Inputs() { fx.SetInputs(light, audio); }
  KeyboardEffectState& s() { return fx.State(); }
  // The position at column c, row r of the key matrix.
  static int At(int c, int r) { return kKeyMatrixTable[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)]; }
  void Spectrum(std::int32_t v) {
    std::vector<std::int32_t> values(kSpectrumBands, v);
    fx.StoreSpectrum(values.data(), kSpectrumBands);
  }
  int LitCount() {
    int n = 0;
    for (int p = 0; p < kEffectButtons; ++p) n += s().fade[static_cast<std::size_t>(p)] == 255;
    return n;
  }

  KeyboardEffects fx;
  std::array<LedColor, 170> leds{};
  LightParams light;
  AudioLightRecord audio;
  std::uint32_t next = 0;
};

}  // namespace

TEST(KeyboardEffectTables, ShapesOfTheTables) {
  // The key order: 107 keys, 19 without, 44 zeros.
  EXPECT_EQ(std::count(kLedIndexTable.begin(), kLedIndexTable.begin() + 107, kNoKey), 0);
  EXPECT_EQ(std::count(kLedIndexTable.begin() + 107, kLedIndexTable.begin() + 126, kNoKey), 19);
  EXPECT_EQ(std::count(kLedIndexTable.begin() + 126, kLedIndexTable.end(), 0), 44);
  EXPECT_EQ(kLedIndexTable[106], 77);
  // The path: 110 steps (two of them empty), 16 empty, 44 zeros.
  EXPECT_EQ(kKeyPathTable[16], 17);
  EXPECT_EQ(kKeyPathTable[20], 41);
  EXPECT_EQ(kKeyPathTable[66], kNoKey);
  EXPECT_EQ(kKeyPathTable[109], 105);
  EXPECT_EQ(std::count(kKeyPathTable.begin() + 110, kKeyPathTable.begin() + 126, kNoKey), 16);
  EXPECT_EQ(std::count(kKeyPathTable.begin() + 126, kKeyPathTable.end(), 0), 44);
  // Rings and sweep rows are padded with "no key".
  EXPECT_EQ(kKeyRingTable[0][1], kNoKey);
  EXPECT_EQ(kKeyRingTable[11][2], 41);
  EXPECT_EQ(kKeySweepTable[49][5], kNoKey);
  EXPECT_EQ(kKeySweepTable[51][8], 120);
  EXPECT_EQ(kKeySweepTable[51][9], kNoKey);
  EXPECT_EQ(kMode14OpeningTable[0][2], kNoKey7);
  EXPECT_EQ(kTwinkleCurve[87], 1);
  EXPECT_EQ(kTwinkleCurve[88], 0);
  EXPECT_EQ(kTwinkleCurve[24], 255);
  for (Byte s : kSparkleKeyTable) EXPECT_LT(s, 126);
  // CheckLedIndex: keys of the order, 0 (its zero tail), else 170.
  EXPECT_EQ(CheckLedIndex(51), 51);
  EXPECT_EQ(CheckLedIndex(0), 0);
  EXPECT_EQ(CheckLedIndex(100), kNoKey);
  EXPECT_EQ(CheckLedIndex(131), kNoKey);
  EXPECT_EQ(CheckLedIndex(300), kNoKey);
}

TEST_F(Effects, SetUps) {
  fx.InitHueRamp();
  EXPECT_EQ(s().hue[0], 33);
  EXPECT_EQ(s().hue[1], 66);
  EXPECT_EQ(s().hue[2], 99);
  EXPECT_EQ(s().hue[5], 6);
  fx.ResetEffectState();
  fx.SetupMode15();
  EXPECT_EQ(s().fade[static_cast<std::size_t>(At(13, 0))], 192);
  EXPECT_EQ(s().hue[static_cast<std::size_t>(At(13, 0))], 78);
  fx.SetupMode22();
  // Column 0, row 6: 192 less 35 per row, wrapped at row 5 to 192 - (255 - 238).
  EXPECT_EQ(s().secondPhase[105], 140);
  EXPECT_EQ(s().hue[105], 0);
  fx.ResetEffectState();
  fx.SetupMode13();
  for (const auto& plane : s().planes) EXPECT_EQ(plane[9], 64);
  EXPECT_EQ(s().columnFlags[0], 1) << "the reset stands every bar";
}

TEST_F(Effects, Mode1FromTheLastWheelPosition) {
  s().counter = 191;
  fx.StepMode1();
  EXPECT_EQ(s().counter, 0);
  EXPECT_EQ(leds[static_cast<std::size_t>(At(0, 1))], Led(W(1), 255));
  EXPECT_EQ(leds[static_cast<std::size_t>(At(1, 1))], Led(W(8), 255));
  // Fixed colour: the 96-step breathing curve.
  light.colorful = 0;
  Inputs();
  s().counter = 95;
  fx.StepMode1();
  EXPECT_EQ(s().counter, 0);
  EXPECT_EQ(leds[static_cast<std::size_t>(At(0, 1))], Led(Rgb{10, 20, 30}, (255 * qova::light::kBreathingCurve96[1]) >> 8));
}

TEST_F(Effects, Mode21BothEnds) {
  // Forward: the dot walks the path; past it, one step without a dot.
  s().counter = 169;
  fx.StepMode21();
  EXPECT_EQ(s().counter, 170);
  fx.StepMode21();
  EXPECT_EQ(s().counter, 0);
  // Backward from 0: restarts at 170, lights nothing there, walks down.
  light.direction = 0;
  Inputs();
  s().fade.fill(0);
  s().counter = 0;
  fx.StepMode21();
  EXPECT_EQ(s().counter, 170);
  fx.StepMode21();
  EXPECT_EQ(s().counter, 169);
  EXPECT_EQ(std::accumulate(s().fade.begin(), s().fade.end(), 0), 0) << "entry 170 is past the path";
  s().counter = 1;
  fx.StepMode21();
  EXPECT_EQ(s().counter, 0);
  EXPECT_GT(s().fade[1], 0) << "entry 1 is key 1";
}

TEST_F(Effects, Mode24HueStopsAt255) {
  fx.StepMode24();  // row 1
  EXPECT_EQ(s().hue[0], 3);
  EXPECT_EQ(s().fade[0], 250);
  light.direction = 0;  // back to row 0 and on, so key 0 stays unlit
  Inputs();
  std::vector<int> hues;
  for (int i = 0; i < 100; ++i) {
    s().counter = 30;  // a row without key 0
    fx.StepMode24();
    hues.push_back(s().hue[0]);
  }
  EXPECT_EQ(hues[0], 6);
  EXPECT_EQ(hues[83], 255);
  EXPECT_EQ(hues[99], 255);
  EXPECT_EQ(leds[0], Led(W(255), 255));
  EXPECT_EQ(W(255), W(63));
}

TEST_F(Effects, Mode10PickWithoutKeyStillTakesTwoNumbers) {
  // A sparkle whose entry of the key order is empty (index 107).
  const auto empty = std::find(kSparkleKeyTable.begin(), kSparkleKeyTable.end(), 107) - kSparkleKeyTable.begin();
  std::vector<std::uint32_t> numbers = {0, 5, static_cast<std::uint32_t>(empty), 9};
  std::size_t at = 0;
  fx.SetRandomSource([&] { return at < numbers.size() ? numbers[at++] : (++at, 50u); });
  fx.StepMode10();
  EXPECT_EQ(at, 12u) << "six picks of two numbers";
  const Byte first = kLedIndexTable[kSparkleKeyTable[0]];
  EXPECT_EQ(s().hue[first], 5);
  EXPECT_GT(s().fade[first], 200);
  EXPECT_EQ(std::count(s().hue.begin(), s().hue.end(), 9), 0) << "the empty pick lit nothing";
}

TEST_F(Effects, Mode12NeedsTheColourfulFlag) {
  light.colorful = 0;
  Inputs();
  leds.fill(LedColor{1, 2, 3, 4});
  fx.StepMode12();
  EXPECT_EQ(leds[0], (LedColor{1, 2, 3, 4}));
}

TEST_F(Effects, ReactionsByMode) {
  const int key = At(10, 2);  // 51
  struct Case {
    int mode;
    bool onRelease;
  };
  for (const Case c : {Case{8, false}, Case{9, false}, Case{7, true}}) {
    SCOPED_TRACE(c.mode);
    fx.ResetEffectState();
    fx.DispatchKeyEffect(c.mode, key, 2);
    const bool released = c.mode == 7 ? s().fade[static_cast<std::size_t>(key)] == 255 : s().planes[0][10] != 0;
    EXPECT_EQ(released, c.onRelease);
    fx.ResetEffectState();
    fx.DispatchKeyEffect(c.mode, key, 1);
    if (c.mode == 7) {
      EXPECT_EQ(s().keyState[static_cast<std::size_t>(key)], 1);
    } else {
      for (const auto& plane : s().planes) EXPECT_EQ(plane[10], 1 << 2);
    }
  }
  // Mode 8: the key lights, then the ripple moves off it.
  fx.ResetEffectState();
  fx.DispatchKeyEffect(8, key, 1);
  fx.StepMode8();
  EXPECT_GT(leds[static_cast<std::size_t>(key)].level, 200);
  fx.StepMode8();
  EXPECT_GT(s().fade[static_cast<std::size_t>(At(10, 1))], 200) << "a row up";
  EXPECT_GT(s().fade[static_cast<std::size_t>(At(10, 3))], 200) << "a row down";
  EXPECT_GT(s().fade[static_cast<std::size_t>(At(9, 2))], 200) << "a column left";
  EXPECT_EQ(s().fade[static_cast<std::size_t>(At(10, 0))], 0) << "not yet two rows up";
  // Another mode: nothing.
  fx.ResetEffectState();
  fx.DispatchKeyEffect(1, key, 1);
  EXPECT_EQ(LitCount(), 0);
}

TEST_F(Effects, Mode25KeepsANeighbourOfAnotherHeldKeyLit) {
  const int a = At(10, 2), b = At(12, 2), between = At(11, 2), onlyA = At(9, 2);
  fx.ReactMode25(a, 1);
  fx.ReactMode25(b, 1);
  EXPECT_EQ(s().fade[static_cast<std::size_t>(between)], 255);
  const Byte onlyABefore = s().fade[static_cast<std::size_t>(onlyA)];
  fx.ReactMode25(a, 2);
  EXPECT_EQ(s().fade[static_cast<std::size_t>(between)], 255) << "b still holds it";
  EXPECT_EQ(s().fade[static_cast<std::size_t>(onlyA)], onlyABefore - 15);
  EXPECT_EQ(s().keyState[static_cast<std::size_t>(onlyA)], 2);
  EXPECT_EQ(s().held[static_cast<std::size_t>(a)], 0);
  EXPECT_EQ(fx.ReactMode25Step(11, 2, a), 1);
  fx.ReactMode25(b, 2);
  EXPECT_EQ(fx.ReactMode25Step(11, 2, a), 0);
  // Positions without buttons: nothing.
  fx.ResetEffectState();
  fx.ReactMode25(130, 1);
  EXPECT_EQ(LitCount(), 0);
}

TEST_F(Effects, MusicStyle0BarsFromTheBottom) {
  audio.audioMode = 0;
  Inputs();
  fx.ResetEffectState();
  Spectrum(0);
  fx.StepMusicMode();
  EXPECT_EQ(LitCount(), 0) << "silence";
  Spectrum(2000);
  fx.StepMusicMode();
  for (int c = 0; c < kMatrixColumns; ++c)
    for (int r = 0; r < kMatrixRows; ++r) {
      const int p = At(c, r);
      if (p >= kEffectButtons) continue;
      EXPECT_EQ(s().fade[static_cast<std::size_t>(p)] == 255, r >= 1) << c << "," << r;
    }
  // The buffer was taken: the next step sees silence; a bar fades from its
  // top key down.
  fx.StepMusicMode();
  EXPECT_LT(s().fade[static_cast<std::size_t>(At(2, 1))], 255);
  EXPECT_EQ(s().fade[static_cast<std::size_t>(At(2, 2))], 255);
}

TEST_F(Effects, MusicStyle5And6) {
  audio.audioMode = 5;
  Inputs();
  // Band values of 2000: the runs of 2, 3, 3, 4, 5 and 7 values, /3.
  std::vector<std::int32_t> v(kSpectrumBands, 0);
  const int runs[6] = {2, 3, 3, 4, 5, 7};
  int k = 0;
  for (int run : runs)
    for (int n = 0; n < run; ++n) v[static_cast<std::size_t>(k++)] = n == 0 ? 6000 : 0;
  fx.StoreSpectrum(v.data(), kSpectrumBands);
  fx.StepMusicMode();
  for (int r = 0; r < kMatrixRows; ++r)
    for (int c = 0; c < kMatrixColumns; ++c) {
      const int p = At(c, r);
      if (p >= kEffectButtons) continue;
      EXPECT_EQ(s().fade[static_cast<std::size_t>(p)] == 255, c <= 20) << c << "," << r;
    }
  fx.ResetEffectState();
  fx.StepMusicMode();
  EXPECT_EQ(LitCount(), 0);
  // Style 6, silence: column 0 of the odd rows only.
  audio.audioMode = 6;
  Inputs();
  fx.StepMusicMode();
  for (int r = 0; r < kMatrixRows; ++r)
    for (int c = 0; c < kMatrixColumns; ++c) {
      const int p = At(c, r);
      if (p >= kEffectButtons) continue;
      EXPECT_EQ(s().fade[static_cast<std::size_t>(p)] == 255, r % 2 == 1 && c == 0) << c << "," << r;
    }
}

TEST_F(Effects, MusicStyle4FallingBars) {
  audio.audioMode = 4;
  Inputs();
  fx.ResetEffectState();
  // The bars stand after the reset: their bottom keys (fade 0) let them fall first.
  Spectrum(2000);
  fx.StepMusicMode();
  for (int c : {5, 6, 8, 9, 14, 22})
    for (int r = 0; r < kMatrixRows; ++r)
      if (At(c, r) < kEffectButtons) {
        EXPECT_EQ(s().fade[static_cast<std::size_t>(At(c, r))], 0) << c;
      }
  // Column 2: a loud value lights rows 1 to 5 at once.
  for (int r = 0; r < kMatrixRows; ++r) EXPECT_EQ(s().fade[static_cast<std::size_t>(At(2, r))] == 255, r >= 1) << r;
  // While its bottom key stays at 10 or more no new bar rises.
  Spectrum(2000);
  fx.StepMusicMode();
  EXPECT_LT(s().fade[static_cast<std::size_t>(At(2, 1))], 255);
  EXPECT_EQ(s().columnFlags[2], 1);
  // Silence lights nothing.
  fx.ResetEffectState();
  fx.StepMusicMode();
  EXPECT_EQ(LitCount(), 0);
}

TEST_F(Effects, MusicStyle7DrawsNothing) {
  audio.audioMode = 7;
  Inputs();
  leds.fill(LedColor{1, 2, 3, 4});
  Spectrum(2000);
  fx.StepMusicMode();
  EXPECT_EQ(leds[40], (LedColor{1, 2, 3, 4}));
}

TEST_F(Effects, SpectrumBeatsAndLevels) {
  Spectrum(2000);
  EXPECT_EQ(fx.TakeSpectrumBeat(), 25);
  EXPECT_EQ(fx.State().spectrum[0], 0) << "taken";
  Spectrum(2004);
  EXPECT_EQ(fx.TakeSpectrumBeat(), 5) << "past full scale counts as nearly quiet";
  EXPECT_EQ(fx.TakeSpectrumBeat(), 0) << "silence";
  // At most 25 values and 6 levels; a short count leaves the rest 0.
  std::vector<std::int32_t> v(500, 7);
  fx.StoreSpectrum(v.data(), 3);
  EXPECT_EQ(s().spectrum[2], 7);
  EXPECT_EQ(s().spectrum[3], 0);
  const std::int32_t levels[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  fx.StoreLevels(levels, 10);
  EXPECT_EQ(s().levels[5], 6);
  fx.StoreLevels(nullptr, 6);
  EXPECT_EQ(s().levels[0], 0);
}
