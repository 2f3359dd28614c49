#include "pages/mouse/MouseDeviceData.h"

#include <algorithm>
#include <numeric>

namespace qova::mouse {

namespace {

WORD Word16(const BYTE* bytes) { return static_cast<WORD>(bytes[0] | bytes[1] << 8); }
void PutWord16(BYTE* bytes, WORD value) {
  bytes[0] = static_cast<BYTE>(value & 0xFF);
  bytes[1] = static_cast<BYTE>(value >> 8);
}
int Clamp(int value, int lo, int hi) { return std::min(std::max(value, lo), hi); }

}  // namespace

MouseDeviceInfo MouseDeviceInfo::FromBlock(const BYTE* info) {
  MouseDeviceInfo out;
  if (!info) return out;
  out.keyCount = info[5];
  out.macroUnits = info[6];
  out.sensor = Word16(info + 9);
  out.dpiStep = info[11];
  out.sliderMax = Word16(info + 12);
  out.dpiBase = Word16(info + 14);
  return out;
}

int SliderToDpi(const MouseDeviceInfo& info, int position) {
  int p = position < 0 ? 0 : position;
  if (info.sensor == kTwoPartSensor && p > kTwoPartKnee)
    return info.dpiBase + info.dpiStep * kTwoPartKnee + kTwoPartUpperStep * (p - kTwoPartKnee);
  return info.dpiBase + info.dpiStep * p;
}

int DpiToSlider(const MouseDeviceInfo& info, int dpi) {
  if (info.dpiStep <= 0) return 0;
  const int v = std::max(dpi, info.dpiBase);
  int p;
  const int knee = SliderToDpi(info, kTwoPartKnee);
  if (info.sensor == kTwoPartSensor && v > knee && v > 5000)
    p = kTwoPartKnee + (v - knee) / kTwoPartUpperStep;
  else
    p = (v - info.dpiBase) / info.dpiStep;
  return info.sliderMax > 0 ? std::min(p, info.sliderMax) : p;
}

int MaxDpi(const MouseDeviceInfo& info) { return SliderToDpi(info, info.sliderMax); }

const std::array<KeyFunctionRecord, kKeyCount> MouseButtonFunctionTable = {{
    KeyFunctionRecord::Make(KEY_TYPE_MOUSE_BUTTON, 0x01, 0, 0),
    KeyFunctionRecord::Make(KEY_TYPE_MOUSE_BUTTON, 0x02, 0, 1),
    KeyFunctionRecord::Make(KEY_TYPE_MOUSE_BUTTON, 0x04, 0, 2),
    KeyFunctionRecord::Make(KEY_TYPE_MOUSE_BUTTON, 0x10, 0, 3),
    KeyFunctionRecord::Make(KEY_TYPE_MOUSE_BUTTON, 0x08, 0, 4),
    KeyFunctionRecord::Make(KEY_TYPE_DPI, 1, 0, 5),
    KeyFunctionRecord::Make(KEY_TYPE_DPI, 2, 0, 6),
    KeyFunctionRecord::Make(KEY_TYPE_DPI, 3, 0, 7),
    KeyFunctionRecord::Make(KEY_TYPE_SPECIAL, 0x1B, 0, 8),
    KeyFunctionRecord::Make(KEY_TYPE_DPI_SHIFT, 0x90, 0x01, 9),
    KeyFunctionRecord::Make(KEY_TYPE_FIRE, 120, 2, 10),
}};

const std::array<const wchar_t*, kKeyCount> MouseKeyNameList = {
    L"mouse_key_left",     L"mouse_key_right",   L"mouse_key_middle",  L"mouse_key_forward",
    L"mouse_key_back",     L"mouse_key_DPI_add", L"mouse_key_DPI_sub", L"mouse_key_DPI_loop",
    L"keyboard_key_GM",    L"mouse_key_M8_key",  L"mouse_key_fire_key"};

std::map<int, int> MapButtonFunctions(const BYTE* keyBlock, int keyCount) {
  std::map<int, int> map;
  keyCount = Clamp(keyCount, 0, kKeyBlockSize / 3);
  for (int p = 0; p < keyCount; ++p) map[p] = kNoKeyPosition;
  if (!keyBlock) return map;
  for (int r = 0; r < kKeyCount; ++r) {
    const KeyFunctionRecord& row = MouseButtonFunctionTable[static_cast<std::size_t>(r)];
    for (int p = 0; p < keyCount; ++p) {
      const BYTE* k = keyBlock + 3 * p;
      if (k[0] == row.type && k[1] == row.p1 && k[2] == row.p2) {
        map[r] = p;
        break;
      }
    }
  }
  return map;
}

BYTE ModeValueOf(int modeIndex, const std::vector<int>& modeValues) {
  const int row = modeIndex >= kModeValueRows || modeIndex < 0 ? 0 : modeIndex;
  if (static_cast<std::size_t>(row) < modeValues.size()) return static_cast<BYTE>(modeValues[static_cast<std::size_t>(row)]);
  return static_cast<BYTE>(row);
}

std::array<BYTE, kProfileBlockWriteSize> BuildProfileBlock(const ProfileBlockSource& source) {
  std::array<BYTE, kProfileBlockWriteSize> block{};
  block[0] = source.byte0;
  block[1] = ModeValueOf(source.light.mode, source.modeValues);
  block[2] = static_cast<BYTE>(Clamp(source.light.brightness, 0, 4));
  block[3] = static_cast<BYTE>(4 - Clamp(source.light.speed, 0, 4));
  block[4] = source.light.direction;
  block[5] = source.light.colorful;
  block[6] = source.light.red;
  block[7] = source.light.green;
  block[8] = source.light.blue;
  block[11] = static_cast<BYTE>(source.pollingOption & 0xFF);
  block[12] = static_cast<BYTE>(source.activeStage);
  for (std::size_t i = 0; i < source.stages.size() && i < static_cast<std::size_t>(kStageCount); ++i) {
    const std::array<BYTE, DpiStage::kSize> stage = source.stages[i].ToBytes();
    std::copy(stage.begin(), stage.end(), block.begin() + 14 + 9 * static_cast<std::ptrdiff_t>(i));
  }
  block[59] = source.byte59;
  PutWord16(&block[60], source.width);
  PutWord16(&block[62], source.height);
  for (const CorrectInfoEntry& entry : source.correct) {
    if (entry.select == 0) continue;
    block[64] = entry.minSq;
    block[65] = entry.pixThresh;
    break;
  }
  return block;
}

ProfileBlockState ReadProfileBlock(std::array<BYTE, kProfileBlockReadSize>& block, const std::vector<int>& modeValues) {
  auto it = std::find(modeValues.begin(), modeValues.end(), static_cast<int>(block[1]));
  if (it != modeValues.end()) block[1] = static_cast<BYTE>(it - modeValues.begin());
  block[9] = 0;
  ProfileBlockState st;
  st.modeIndex = block[1];
  st.brightness = Clamp(block[2], 0, 4);
  st.speed = 4 - Clamp(block[3], 0, 4);
  st.colorful = block[5];
  st.red = block[6];
  st.green = block[7];
  st.blue = block[8];
  st.activeStage = Clamp(block[12], 0, kStageCount - 1);
  return st;
}

int ClampProfileIndex(int profile) { return Clamp(profile, 0, kProfileSlots - 1); }

std::size_t EventImageSize(const std::vector<std::size_t>& counts) {
  return 16 + 6 * counts.size() + 4 * std::accumulate(counts.begin(), counts.end(), std::size_t{0});
}

std::vector<BYTE> BuildEventImage(const std::vector<std::vector<MacroEventRecord>>& records) {
  std::vector<std::size_t> counts;
  for (const auto& r : records) counts.push_back(r.size());
  const std::size_t size = EventImageSize(counts);
  if (size > kMaxEventImageSize) return {};
  std::vector<BYTE> image(size, 0);
  PutWord16(&image[0], 0x55AA);
  PutWord16(&image[2], static_cast<WORD>(size));
  PutWord16(&image[4], static_cast<WORD>(records.size()));
  std::size_t at = 16 + 2 * records.size();
  for (std::size_t i = 0; i < records.size(); ++i) {
    PutWord16(&image[16 + 2 * i], static_cast<WORD>(at));
    PutWord16(&image[at], static_cast<WORD>(records[i].size()));
    at += 4;
    for (const MacroEventRecord& e : records[i]) {
      image[at++] = e.delayLow;
      image[at++] = e.delayHigh;
      image[at++] = e.type;
      image[at++] = e.button;
    }
  }
  return image;
}

const std::array<std::array<int, 3>, kZoneCount> MouseZoneTable = {{
    {0, 13, -1},
    {1, 12, -1},
    {2, 11, -1},
    {3, 10, -1},
    {4, 9, -1},
    {5, 8, -1},
    {6, 14, 7},
}};

}  // namespace qova::mouse
