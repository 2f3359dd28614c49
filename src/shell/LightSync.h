#pragma once
// One effect on every device: the shared record that "deng_same_mode"
// writes and the light-sync thread reads, the thread's step table and the
// step state all synchronised pages share.
#include <array>
#include <cstdint>

#include "core/LightEngine.h"

namespace qova::shell {

// SyncLightParams: shared effect (0-4), then bytes 1-7 of the current page's
// light record. Process-wide; kept as one 8-byte word so a pass of the
// thread never mixes two records.
struct SyncLightRecord {
  std::uint8_t effect = 0;
  std::uint8_t brightness = 0;
  std::uint8_t speed = 0;
  std::uint8_t direction = 0;
  std::uint8_t sevenColor = 0;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};
static_assert(sizeof(SyncLightRecord) == 8);

void StoreSyncLightParams(const SyncLightRecord& record);
SyncLightRecord LoadSyncLightParams();

inline constexpr int kSharedEffectCount = 5;
inline constexpr int kSharedEffectNone = -1;

// Ticks between two steps, by shared effect and speed 0-14 (speeds 5 and up
// step on every pass).
extern const std::array<std::array<std::uint8_t, 15>, kSharedEffectCount> LightSyncStepTable;
// The table with effect and speed brought into its range.
std::uint8_t LightSyncStepTicks(int effect, int speed);
// A blink phase lasts this many milliseconds per tick of the table.
inline constexpr std::uint32_t kBlinkMsPerTick = 200;

// The step state of the synchronised lighting, and its tick counting. It
// survives idle periods and changes of the shared effect.
class LightSyncState {
 public:
  // Restarts the tick count (the thread's start).
  void Start(std::uint32_t nowMs);
  // One pass of the thread: a tick is counted when the tick count moved by
  // more than 1 ms; answers the shared effect whose step is due, or
  // kSharedEffectNone.
  int DuePass(std::uint32_t nowMs, const SyncLightRecord& params);
  // The steps; each answers the colour every LED gets.
  qova::light::LedColor Step(int effect, const SyncLightRecord& params, std::uint32_t nowMs);
  qova::light::LedColor StepBreathing(const SyncLightRecord& params);
  qova::light::LedColor StepStatic(const SyncLightRecord& params);
  qova::light::LedColor StepBlink(const SyncLightRecord& params, std::uint32_t nowMs);
  qova::light::LedColor StepColorCycle(const SyncLightRecord& params);
  qova::light::LedColor StepOff();

  std::uint8_t breathPhase = 0;
  std::uint8_t breathColor = 0;
  std::uint8_t cycleIndex = 0;
  std::uint8_t blinkOn = 0;
  std::uint32_t blinkToggleMs = 0;
  std::uint8_t blinkColor = 0;

 private:
  std::uint32_t ticks_ = 0;
  std::uint32_t lastTickMs_ = 0;
};

}  // namespace qova::shell
