#include "core/ProfileRecords.h"

#include <cstring>

using qova::detail::PutWord;
using qova::detail::WordAt;

namespace {
// The bytes of a record and back.
template <typename Record>
std::array<BYTE, Record::kSize> BytesOf(const Record& r) {
  std::array<BYTE, Record::kSize> b{};
  std::memcpy(b.data(), &r, Record::kSize);
  return b;
}
template <typename Record>
Record RecordOf(const std::array<BYTE, Record::kSize>& b) {
  Record r;
  std::memcpy(&r, b.data(), Record::kSize);
  return r;
}
}  // namespace

std::array<BYTE, LightParams::kSize> LightParams::ToBytes() const { return BytesOf(*this); }

LightParams LightParams::FromBytes(const std::array<BYTE, kSize>& b) { return RecordOf<LightParams>(b); }

std::array<DWORD, 4> LightParams::ToWords() const {
  auto b = ToBytes();
  return {WordAt(b, 0), WordAt(b, 1), WordAt(b, 2), WordAt(b, 3)};
}

LightParams LightParams::FromWords(DWORD w0, DWORD w1, DWORD w2, DWORD w3) {
  std::array<BYTE, kSize> b{};
  PutWord(b, 0, w0);
  PutWord(b, 1, w1);
  PutWord(b, 2, w2);
  PutWord(b, 3, w3);
  return FromBytes(b);
}

std::array<BYTE, AudioLightRecord::kSize> AudioLightRecord::ToBytes() const { return BytesOf(*this); }

AudioLightRecord AudioLightRecord::FromBytes(const std::array<BYTE, kSize>& b) { return RecordOf<AudioLightRecord>(b); }

std::array<DWORD, 3> AudioLightRecord::ToValues() const {
  auto b = ToBytes();
  return {WordAt(b, 0), WordAt(b, 1), b[8]};
}

AudioLightRecord AudioLightRecord::FromValues(DWORD modeAndBackground, DWORD foregroundAndFlag, DWORD colorTypeFlag) {
  std::array<BYTE, kSize> bytes{};
  PutWord(bytes, 0, modeAndBackground);
  PutWord(bytes, 1, foregroundAndFlag);
  bytes[8] = static_cast<BYTE>(colorTypeFlag);
  return FromBytes(bytes);
}

namespace {
template <typename Stages, std::size_t N>
std::array<DWORD, N> PackHalves(const Stages& s) {
  WORD halves[2 * N];
  std::memcpy(halves, &s, sizeof halves);
  std::array<DWORD, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<DWORD>(halves[2 * i]) | static_cast<DWORD>(halves[2 * i + 1]) << 16;
  return out;
}

template <typename Stages, std::size_t N>
Stages UnpackHalves(const std::array<DWORD, N>& v) {
  WORD halves[2 * N];
  for (std::size_t i = 0; i < N; ++i) {
    halves[2 * i] = static_cast<WORD>(v[i]);
    halves[2 * i + 1] = static_cast<WORD>(v[i] >> 16);
  }
  Stages s;
  std::memcpy(&s, halves, sizeof halves);
  return s;
}
}  // namespace

static_assert(sizeof(KeyboardSystemStages) == 2 * 2 * KeyboardSystemStages::kValues);
static_assert(sizeof(MouseSystemStages) == 2 * 2 * MouseSystemStages::kValues);

std::array<DWORD, KeyboardSystemStages::kValues> KeyboardSystemStages::ToValues() const {
  return PackHalves<KeyboardSystemStages, kValues>(*this);
}

DWORD KeyboardSystemStages::Value(std::size_t i) const { return i < kValues ? ToValues()[i] : 0; }

KeyboardSystemStages KeyboardSystemStages::FromValues(DWORD v0, DWORD v1, DWORD v2, DWORD v3) {
  return UnpackHalves<KeyboardSystemStages, kValues>(std::array<DWORD, kValues>{v0, v1, v2, v3});
}

std::array<DWORD, MouseSystemStages::kValues> MouseSystemStages::ToValues() const {
  return PackHalves<MouseSystemStages, kValues>(*this);
}

DWORD MouseSystemStages::Value(std::size_t i) const { return i < kValues ? ToValues()[i] : 0; }

MouseSystemStages MouseSystemStages::FromValues(DWORD v0, DWORD v1, DWORD v2) {
  return UnpackHalves<MouseSystemStages, kValues>(std::array<DWORD, kValues>{v0, v1, v2});
}

std::array<BYTE, DpiStage::kSize> DpiStage::ToBytes() const { return BytesOf(*this); }

DpiStage DpiStage::FromBytes(const BYTE* b) {
  DpiStage s;
  std::memcpy(&s, b, kSize);
  return s;
}

std::array<std::int32_t, HeadsetSystemSetStages::kValues> HeadsetSystemSetStages::ToValues() const {
  return {magicEnable, magicType, eqType, customEqSelectIndex, micInSelect, micInValue, micMonitorSelect, micMonitorValue};
}

HeadsetSystemSetStages HeadsetSystemSetStages::FromValues(const std::array<std::int32_t, kValues>& v) {
  return HeadsetSystemSetStages{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
}
