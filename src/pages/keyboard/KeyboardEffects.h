#pragma once
// The keyboard's per-key effects as the PC runs them: one state struct and
// the steps, set-ups, key reactions and music styles that work on it and
// write the LED colours. The page owns one and runs it under its LED lock
// (each call is one pass over at most 170 positions); nothing here locks,
// allocates or reads a clock.
#include <array>
#include <cstdint>
#include <functional>

#include "core/LightEngine.h"
#include "core/ProfileRecords.h"
#include "pages/keyboard/KeyboardEffectTables.h"

namespace qova::keyboard {

inline constexpr int kEffectPositions = 170;
inline constexpr int kEffectButtons = 126;  // positions with key buttons
inline constexpr int kSpectrumBands = 25;
inline constexpr int kAudioLevels = 6;

// Everything the effects keep between two steps. All 0 after construction.
struct KeyboardEffectState {
  using Positions = std::array<Byte, kEffectPositions>;
  Positions fade{};         // brightness envelope or twinkle phase
  Positions hue{};          // index into the colour wheel
  Positions keyState{};     // 1 pressed, 2 released
  Positions secondPhase{};  // the diagonal twinkle's phase
  Positions held{};         // 1 while held (reactions of mode 25)
  // Four bit planes: byte c is matrix column c, bit r row r (bits 6 and 7
  // carry seeds outside the matrix).
  std::array<std::array<Byte, kMatrixColumns>, 4> planes{};
  Byte counter = 0;
  Byte secondCounter = 0;
  Byte passByte = 0;
  Byte phase = 0;
  // The latest spectrum (full scale 2000), taken by each music step.
  std::array<std::int32_t, kSpectrumBands> spectrum{};
  // The falling bars' column flags: set while a column's bar stands.
  std::array<std::int32_t, kMatrixColumns> columnFlags{};
  // The PC's colour of mode 30 (the low bytes of the first three).
  std::array<std::int32_t, kAudioLevels> levels{};
};

class KeyboardEffects {
 public:
  // Non-negative values, taken modulo 104 or 192.
  using RandomSource = std::function<std::uint32_t()>;

  KeyboardEffects();

  KeyboardEffectState& State() { return state_; }
  const KeyboardEffectState& State() const { return state_; }
  // Null restores the built-in generator.
  void SetRandomSource(RandomSource source);
  // What the next steps read: the light record (brightness, direction,
  // colourful flag, colour, byte 11) and the music record.
  void SetInputs(const LightParams& light, const AudioLightRecord& audio) {
    light_ = light;
    audio_ = audio;
  }
  // Where the steps write: `count` LED colours (positions past it are not
  // written).
  void SetOutput(light::LedColor* leds, int count) {
    leds_ = leds;
    led_count_ = count < 0 ? 0 : count > kEffectPositions ? kEffectPositions : count;
  }

  // --- set-ups after a mode change ---
  void ResetEffectState();  // also ResetAudioLevels
  void InitHueRamp();
  void SetupMode13();
  void SetupMode15();
  void SetupMode16();
  void SetupMode22();
  void ResetAudioLevels();

  // --- bit planes ---
  void LightBitPlaneKeys();
  void ShiftBitPlanes();
  void SpreadBitPlanes();

  // --- steps ---
  void StepMode1();
  void StepMode2();
  void StepMode3();
  void StepBreathingWheel();  // mode 5
  void StepStaticColor();     // mode 6
  void StepMode7();           // modes 7 and 25
  void StepMode8();
  void StepMode9();
  void StepMode10();
  void StepMode11();
  void StepMode12();
  void StepMode13();
  void StepMode14();
  void StepMode15();
  void StepMode16();
  void StepMode17();
  void StepMode18();
  void StepMode19();
  void StepMode21();
  void StepMode22();
  void StepMode24();
  void StepMode30();

  // --- key reactions (action 1 press, 2 release) ---
  // By the light mode: 25, 8, 7, 9; other modes nothing.
  void DispatchKeyEffect(int mode, int position, int action);
  void ReactLightKey(int position, int action);
  void ReactMode9(int position, int action) { ReactLightKey(position, action); }
  void ReactMode7(int position, int action);
  void ReactMode25(int position, int action);
  // 1 when a held key other than `position` lies around (column, row).
  int ReactMode25Step(int column, int row, int position) const;

  // --- music (mode 29) ---
  void StepMusicMode();  // by the music style; 7 and more draw nothing
  void StepMusicStyle0();
  void StepMusicStyle1();
  void StepMusicStyle2();
  void StepMusicStyle3();
  void StepMusicStyle4();
  void StepMusicStyle5();
  void StepMusicStyle6();
  // No style selects it.
  void StepMusicEdgeBars();
  // Copies at most 25 values (the rest 0).
  void StoreSpectrum(const std::int32_t* values, int count);
  // Takes the stored spectrum (the store is cleared) and returns the beat
  // it makes: 25 - mean x 25 / 600 of the quietness values.
  int TakeSpectrumBeat();
  // Copies at most 6 values (the rest 0).
  void StoreLevels(const std::int32_t* values, int count);

 private:
  std::uint32_t Rand();
  void Put(int position, light::Rgb color, Byte level);
  light::Rgb ColorOf(int position) const;
  light::Rgb Fixed() const { return light::Rgb{light_.red, light_.green, light_.blue}; }
  Byte B() const { return light::Brightness(light_.brightness); }
  // Sets bit `bit` of column `column` in all four planes.
  void SetPlaneBit(int column, int bit);
  Byte PlaneColumn(int column) const;
  void Decay(int position, int rule) { state_.fade[static_cast<std::size_t>(position)] = light::DecayedFade(state_.fade[static_cast<std::size_t>(position)], rule); }
  // Positions below 126 at the colour of their fade (steps 7-9, 10, 13 ...).
  void ShowFaded(int position);
  // The spectrum copied out and cleared.
  std::array<std::int32_t, kSpectrumBands> TakeSpectrum();
  // One key of a music style: decays when asked, then is lit or shows its
  // fade, else the background. True when it took the foreground.
  bool MusicKey(int position, bool decay, bool lit, light::Rgb fg);
  light::Rgb Foreground(int hue) const;
  void MusicCounters(int secondLimit);

  KeyboardEffectState state_;
  LightParams light_;
  AudioLightRecord audio_;
  light::LedColor* leds_ = nullptr;
  int led_count_ = 0;
  RandomSource random_;
  std::uint32_t seed_ = 0x2545F491u;
};

}  // namespace qova::keyboard
