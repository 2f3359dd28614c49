#include "pages/keyboard/KeyboardBlocks.h"

#include <algorithm>

#include "panels/KeyTables.h"

namespace qova::keyboard {
namespace {

BYTE Level(BYTE value) { return std::min(value, kMaxLevel); }

bool IsMacro(BYTE type) { return type == KEY_TYPE_MACRO || type == KEY_TYPE_MACRO_CYCLE; }

int SlotOf(const std::map<int, int>& slots, int position) {
  auto it = slots.find(position);
  return it == slots.end() ? kNoSlot : it->second;
}

void Put16(std::vector<BYTE>& out, std::size_t at, std::size_t value) {
  out[at] = static_cast<BYTE>(value & 0xFF);
  out[at + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

// The position of a macro in the renumbering list, appended when new.
BYTE Renumber(std::vector<int>& order, int macro) {
  auto it = std::find(order.begin(), order.end(), macro);
  if (it != order.end()) return static_cast<BYTE>(it - order.begin());
  order.push_back(macro);
  return static_cast<BYTE>(order.size() - 1);
}

}  // namespace

KeyboardSettingsRead ParseSettingsBlock(KeyboardSettingsBlock& block, BYTE profile, const std::vector<int>& modeValues) {
  using B = KeyboardSettingsBlock;
  block[B::kProfile] = profile;
  const auto found = std::find(modeValues.begin(), modeValues.end(), static_cast<int>(block[B::kMode]));
  if (found != modeValues.end()) block[B::kMode] = static_cast<BYTE>(found - modeValues.begin());
  block[B::kCleared] = 0;

  KeyboardSettingsRead r;
  r.keepMode = block[B::kMode] == kModePcDriven;
  r.light.mode = block[B::kMode];
  r.light.brightness = Level(block[B::kBrightness]);
  // A speed byte beyond the scale would wrap; it counts as the slowest.
  r.light.speed = static_cast<BYTE>(kMaxLevel - Level(block[B::kSpeed]));
  r.light.direction = block[B::kDirection];
  r.light.colorful = block[B::kColorful];
  r.light.red = block[B::kRed];
  r.light.green = block[B::kGreen];
  r.light.blue = block[B::kBlue];
  r.light.areaMode = block[B::kAreaMode];
  r.light.customGroup = block[B::kCustomGroup];
  r.key6Flag = block[B::kKey6Flag];
  r.winFlag = block[B::kWinFlag];
  r.wFlag = block[B::kWFlag];
  r.keyShake = block[B::kKeyShake];
  r.frameInterval = block[B::kFrameInterval + 1] * 256 + block[B::kFrameInterval];
  return r;
}

BYTE ModeByteFor(int modeIndex, const std::vector<int>& modeValues) {
  const int value =
      modeIndex >= 0 && static_cast<std::size_t>(modeIndex) < modeValues.size() ? modeValues[modeIndex] : modeIndex;
  if (value == 29 || value == 30) return kModePcDriven;
  return static_cast<BYTE>(value);
}

void PutClock(KeyboardSettingsBlock& block, const std::tm& now) {
  using B = KeyboardSettingsBlock;
  const int fields[7] = {now.tm_sec, now.tm_min, now.tm_hour, now.tm_wday, now.tm_mday, now.tm_mon + 1, now.tm_year % 100};
  for (int i = 0; i < 7; ++i) block[B::kClock + i] = ToBcd(std::clamp(fields[i], 0, 99));
}

std::tm LocalTimeNow() {
  std::tm now{};
  const std::time_t t = std::time(nullptr);
  localtime_r(&t, &now);
  return now;
}

KeyboardSettingsBlock BuildSettingsBlock(const KeyboardSettingsBlock& image, BYTE profileByte, const LightParams& light,
                                         const KeyboardSystemStages& stages, int frameInterval,
                                         const std::vector<int>& modeValues, const std::tm& now) {
  using B = KeyboardSettingsBlock;
  KeyboardSettingsBlock block = image;
  block[B::kProfile] = profileByte;
  block[B::kMode] = ModeByteFor(light.mode, modeValues);
  block[B::kBrightness] = light.brightness;
  block[B::kSpeed] = static_cast<BYTE>(kMaxLevel - Level(light.speed));
  block[B::kDirection] = light.direction;
  block[B::kColorful] = light.colorful;
  block[B::kRed] = light.red;
  block[B::kGreen] = light.green;
  block[B::kBlue] = light.blue;
  block[B::kCleared] = 0;
  block[B::kAreaMode] = light.deviceMode;
  block[B::kWFlag] = static_cast<BYTE>(stages.wFlag);
  block[B::kKey6Flag] = static_cast<BYTE>(stages.key6Flag);
  block[B::kWinFlag] = static_cast<BYTE>(stages.winFlag);
  block[B::kPollingRate] = static_cast<BYTE>(stages.pollingRate);
  block[B::kCustomGroup] = light.customGroup;
  PutClock(block, now);
  block[B::kFrameInterval] = static_cast<BYTE>(frameInterval & 0xFF);
  block[B::kFrameInterval + 1] = static_cast<BYTE>((frameInterval >> 8) & 0xFF);
  block[B::kKeyShake] = static_cast<BYTE>(stages.keyShake);
  return block;
}

KeyMaps BuildKeyLedMap(const KeyTable& codes, const KeyTable& leds, int keyCount) {
  KeyMaps maps;
  const int slots = std::clamp(keyCount, 0, static_cast<int>(kKeyTableSize / 3));
  for (int j = 0; j < kKeyPositions; ++j) {
    maps.slots[j] = kNoSlot;
    maps.leds[j] = kNoSlot;
    const KeyboardPositionCode& row = KeyboardLedKeyTable[static_cast<std::size_t>(j)];
    for (int k = 0; k < slots; ++k) {
      const std::size_t at = static_cast<std::size_t>(k) * 3;
      if (!row.Matches(codes[at], codes[at + 1], codes[at + 2])) continue;
      maps.slots[j] = k;
      // An LED number past the positions names no LED (and no frame byte).
      const int led = leds[static_cast<std::size_t>(k)];
      maps.leds[j] = led < kKeyPositions ? led : kNoSlot;
      break;
    }
  }
  return maps;
}

KeyBlocks BuildKeyBlocks(const KeyTable& codes, int keyCount, std::vector<KeyAssignmentEntry>& entries,
                         const std::map<int, int>& slots, int macroCount) {
  KeyBlocks blocks;
  const std::size_t used = std::min(kKeyTableSize, static_cast<std::size_t>(std::max(keyCount, 0)) * 3);
  std::copy(codes.begin(), codes.begin() + static_cast<long>(used), blocks.normal.begin());
  std::copy(codes.begin(), codes.begin() + static_cast<long>(used), blocks.fn.begin());
  std::vector<int> order;
  const int positions = std::min(kKeyButtonCount, static_cast<int>(entries.size()));
  for (int i = 0; i < positions; ++i) {
    const int k = SlotOf(slots, i);
    if (k == kNoSlot || static_cast<std::size_t>(k) * 3 + 2 >= kKeyTableSize) continue;
    KeyAssignmentEntry& e = entries[static_cast<std::size_t>(i)];
    if (IsMacro(e.normal.type)) {
      if (e.normal.p1 < macroCount) {
        e.normal.p1 = Renumber(order, e.normal.p1);
      } else {
        e.normal.index = e.defaults.index;
        e.normal.type = e.defaults.type;
        e.normal.p1 = e.defaults.p1;
        e.normal.p2 = e.defaults.p2;
      }
    }
    if (IsMacro(e.fnLayer.type)) {
      if (e.fnLayer.p1 < macroCount) {
        e.fnLayer.p1 = Renumber(order, e.fnLayer.p1);
      } else {
        e.fnLayer.index = e.defaults.index;
        e.fnLayer.type = e.fnLayer.p1 = e.fnLayer.p2 = 0;
      }
    }
    const std::size_t at = static_cast<std::size_t>(k) * 3;
    if (e.fnLayer.KeyValueEquals(e.defaults)) {
      blocks.fn[at] = blocks.fn[at + 1] = blocks.fn[at + 2] = 0;
    } else {
      blocks.fn[at] = e.fnLayer.type;
      blocks.fn[at + 1] = e.fnLayer.p1;
      blocks.fn[at + 2] = e.fnLayer.p2;
    }
    blocks.normal[at] = e.normal.type;
    blocks.normal[at + 1] = e.normal.p1;
    blocks.normal[at + 2] = e.normal.p2;
  }
  return blocks;
}

std::vector<int> AssignedMacros(const std::vector<KeyAssignmentEntry>& entries, const std::map<int, int>& slots,
                                int macroCount) {
  std::vector<int> order;
  const int positions = std::min(kKeyButtonCount, static_cast<int>(entries.size()));
  for (int i = 0; i < positions; ++i) {
    if (SlotOf(slots, i) == kNoSlot) continue;
    const KeyAssignmentEntry& e = entries[static_cast<std::size_t>(i)];
    for (const KeyFunctionRecord* r : {&e.normal, &e.fnLayer}) {
      if (IsMacro(r->type) && r->p1 < macroCount) Renumber(order, r->p1);
    }
  }
  return order;
}

std::size_t MacroImageSize(const std::vector<std::vector<MacroEventRecord>>& macros) {
  std::size_t size = 16 + 6 * macros.size();
  for (const auto& m : macros) size += MacroEventRecord::kSize * m.size();
  return size;
}

std::vector<BYTE> BuildMacroImage(const std::vector<std::vector<MacroEventRecord>>& macros) {
  const std::size_t size = MacroImageSize(macros);
  std::vector<BYTE> image(size, 0);
  image[0] = 0xAA;
  image[1] = 0x55;
  Put16(image, 2, size);
  Put16(image, 4, macros.size());
  std::size_t at = 16 + 2 * macros.size();
  for (std::size_t m = 0; m < macros.size(); ++m) {
    Put16(image, 16 + 2 * m, at);
    Put16(image, at, macros[m].size());
    at += 4;
    for (const MacroEventRecord& e : macros[m]) {
      image[at] = e.delayLow;
      image[at + 1] = e.delayHigh;
      image[at + 2] = e.type;
      image[at + 3] = e.button;
      at += MacroEventRecord::kSize;
    }
  }
  return image;
}

}  // namespace qova::keyboard
