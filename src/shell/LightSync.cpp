#include "shell/LightSync.h"

#include <atomic>
#include <bit>

#include "core/LightTables.h"

namespace qova::shell {
namespace {

std::atomic<std::uint64_t>& SharedWord() {
  static std::atomic<std::uint64_t> word{0};
  return word;
}

constexpr std::array<std::uint8_t, 15> kStepRow = {28, 23, 18, 13, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

qova::light::LedColor Wheel(std::uint8_t index, std::uint8_t level) {
  const qova::light::Rgb c = qova::light::kColorWheelTable[index % qova::light::kWheelTurn];
  return {c.r, c.g, c.b, level};
}

}  // namespace

const std::array<std::array<std::uint8_t, 15>, kSharedEffectCount> LightSyncStepTable = {kStepRow, kStepRow, kStepRow,
                                                                                         kStepRow, kStepRow};

void StoreSyncLightParams(const SyncLightRecord& record) {
  SharedWord().store(std::bit_cast<std::uint64_t>(record));
}

SyncLightRecord LoadSyncLightParams() {
  return std::bit_cast<SyncLightRecord>(SharedWord().load());
}

std::uint8_t LightSyncStepTicks(int effect, int speed) {
  const int e = effect < 0 ? 0 : effect >= kSharedEffectCount ? kSharedEffectCount - 1 : effect;
  const int s = speed < 0 ? 0 : speed > 14 ? 14 : speed;
  return LightSyncStepTable[static_cast<std::size_t>(e)][static_cast<std::size_t>(s)];
}

void LightSyncState::Start(std::uint32_t nowMs) {
  ticks_ = 0;
  lastTickMs_ = nowMs;
}

int LightSyncState::DuePass(std::uint32_t nowMs, const SyncLightRecord& params) {
  if (nowMs - lastTickMs_ > 1) {
    lastTickMs_ = nowMs;
    ++ticks_;
  }
  if (params.effect >= kSharedEffectCount) return kSharedEffectNone;
  if (ticks_ < LightSyncStepTicks(params.effect, params.speed)) return kSharedEffectNone;
  ticks_ = 0;
  return params.effect;
}

qova::light::LedColor LightSyncState::Step(int effect, const SyncLightRecord& params, std::uint32_t nowMs) {
  switch (effect) {
    case 0: return StepBreathing(params);
    case 1: return StepStatic(params);
    case 2: return StepBlink(params, nowMs);
    case 3: return StepColorCycle(params);
    default: return StepOff();
  }
}

qova::light::LedColor LightSyncState::StepBreathing(const SyncLightRecord& params) {
  breathPhase = qova::light::StepWrapped(params.direction, 128, breathPhase, 1);
  const auto level = static_cast<std::uint8_t>(
      (qova::light::Brightness(params.brightness) * qova::light::kBreathingCurve[breathPhase % 128]) >> 8);
  if (!params.sevenColor) return {params.red, params.green, params.blue, level};
  // Twice a cycle (phases 0 and 1): 32 wheel positions a breath.
  if (breathPhase == 0 || breathPhase == 1)
    breathColor = qova::light::StepWrapped(1, qova::light::kWheelTurn, breathColor, 16);
  return Wheel(breathColor, level);
}

qova::light::LedColor LightSyncState::StepStatic(const SyncLightRecord& params) {
  return {params.red, params.green, params.blue, qova::light::Brightness(params.brightness)};
}

qova::light::LedColor LightSyncState::StepBlink(const SyncLightRecord& params, std::uint32_t nowMs) {
  if (nowMs - blinkToggleMs >= LightSyncStepTicks(0, params.speed) * kBlinkMsPerTick) {
    blinkOn = blinkOn ? 0 : 1;
    blinkToggleMs = nowMs;
    blinkColor = static_cast<std::uint8_t>(blinkColor + 14);
    if (blinkColor >= qova::light::kWheelTurn) blinkColor = 0;
  }
  if (!blinkOn) return {0, 0, 0, 0};
  const std::uint8_t level = qova::light::Brightness(params.brightness);
  if (params.sevenColor) return Wheel(blinkColor, level);
  return {params.red, params.green, params.blue, level};
}

qova::light::LedColor LightSyncState::StepColorCycle(const SyncLightRecord& params) {
  cycleIndex = qova::light::StepWrapped(1, qova::light::kWheelTurn, cycleIndex, 1);
  return Wheel(cycleIndex, qova::light::Brightness(params.brightness));
}

qova::light::LedColor LightSyncState::StepOff() { return {0, 0, 0, 0}; }

}  // namespace qova::shell
