#pragma once
// The keyboard's memory blocks as the page reads and writes them: the
// settings block of a profile slot, the two key tables and the maps built
// from them, the two key blocks and the macro image. Every byte the page
// puts on the wire for these is built here, and every byte it takes from
// them is parsed here.
#include <array>
#include <cstddef>
#include <ctime>
#include <map>
#include <vector>

#include "core/KeyFunctionRecord.h"
#include "core/ProfileRecords.h"
#include "platform/base/WinTypes.h"

namespace qova::keyboard {

// Key positions of the page (rows of the keyboard's key table); positions
// below kKeyButtonCount have key buttons and key-list entries.
inline constexpr int kKeyPositions = 170;
inline constexpr int kKeyButtonCount = 126;
// A key position without a device slot or LED.
inline constexpr int kNoSlot = 255;
// Each key table the keyboard answers fits one 512-byte buffer.
inline constexpr std::size_t kKeyTableSize = 512;
using KeyTable = std::array<BYTE, kKeyTableSize>;

// Bytes of the device information the keyboard page uses.
inline constexpr int kInfoKeyCount = 5;
inline constexpr int kInfoMacroUnits = 6;    // macro memory in 128-byte units
inline constexpr int kInfoFrameCapacity = 35;
inline constexpr int kMacroUnitBytes = 128;

// Brightness and speed levels run 0..4; the keyboard counts speed downwards.
inline constexpr BYTE kMaxLevel = 4;
// The mode byte of a PC-driven mode: the keyboard keeps what the PC sends.
inline constexpr BYTE kModePcDriven = 0xFE;

// The settings of one profile slot, at slot x kStride.
struct KeyboardSettingsBlock {
  static constexpr std::size_t kSize = 49;
  static constexpr int kStride = 50;
  static constexpr std::size_t kProfile = 0;
  static constexpr std::size_t kMode = 1;
  static constexpr std::size_t kBrightness = 2;
  static constexpr std::size_t kSpeed = 3;
  static constexpr std::size_t kDirection = 4;
  static constexpr std::size_t kColorful = 5;
  static constexpr std::size_t kRed = 6;
  static constexpr std::size_t kGreen = 7;
  static constexpr std::size_t kBlue = 8;
  static constexpr std::size_t kCleared = 16;
  static constexpr std::size_t kStateByte = 17;
  static constexpr std::size_t kAreaMode = 18;
  static constexpr std::size_t kWFlag = 19;
  static constexpr std::size_t kKey6Flag = 20;
  static constexpr std::size_t kWinFlag = 21;
  static constexpr std::size_t kPollingRate = 22;
  static constexpr std::size_t kCustomGroup = 25;
  static constexpr std::size_t kScreen1Frames = 34;
  static constexpr std::size_t kClock = 35;  // second, minute, hour, weekday, day, month, year (BCD)
  static constexpr std::size_t kFrameInterval = 43;  // little-endian
  static constexpr std::size_t kKeyShake = 45;
  static constexpr std::size_t kScreen2Frames = 46;

  std::array<BYTE, kSize> bytes{};

  BYTE& operator[](std::size_t i) { return bytes[i]; }
  BYTE operator[](std::size_t i) const { return bytes[i]; }
};

// The light settings the page runs its effects on, as the keyboard keeps
// them in a settings block.
struct KeyboardLightImage {
  BYTE mode = 0;  // the page's mode index
  BYTE brightness = 0;
  BYTE speed = 0;  // page scale: 4 is the fastest
  BYTE direction = 0;
  BYTE colorful = 0;
  BYTE red = 0;
  BYTE green = 0;
  BYTE blue = 0;
  BYTE areaMode = 0;  // "ZZCCLedMode"
  BYTE customGroup = 0;

  friend bool operator==(const KeyboardLightImage&, const KeyboardLightImage&) = default;
};

// What a settings block read gives the page.
struct KeyboardSettingsRead {
  KeyboardLightImage light;
  // The raw mode byte was kModePcDriven: the page keeps its own mode.
  bool keepMode = false;
  WORD wFlag = 0;
  WORD key6Flag = 0;
  WORD winFlag = 0;
  WORD keyShake = 0;
  int frameInterval = 0;
};

// A BCD byte of 0..99.
constexpr BYTE ToBcd(int value) {
  return static_cast<BYTE>(((value / 10) % 10) << 4 | (value % 10));
}

// The block as read for profile p: byte 0 becomes p and byte 16 is cleared,
// the mode byte is translated to the page's mode index (the first index
// whose mode value equals it; a value not in the list stays), brightness
// and speed above 4 are taken as 4.
KeyboardSettingsRead ParseSettingsBlock(KeyboardSettingsBlock& block, BYTE profile, const std::vector<int>& modeValues);

// The mode byte written for a page mode: its mode value (the index itself
// when the list has none), kModePcDriven for the values 29 and 30.
BYTE ModeByteFor(int modeIndex, const std::vector<int>& modeValues);

// The block written from the last one read: the profile byte, the light
// record, the settings and the frame interval; the clock bytes from `now`.
KeyboardSettingsBlock BuildSettingsBlock(const KeyboardSettingsBlock& image, BYTE profileByte, const LightParams& light,
                                         const KeyboardSystemStages& stages, int frameInterval,
                                         const std::vector<int>& modeValues, const std::tm& now);

// Clock bytes 35..41 from a broken-down local time.
void PutClock(KeyboardSettingsBlock& block, const std::tm& now);
// The PC's local time now.
std::tm LocalTimeNow();

// Key position -> device key slot and -> LED number (kNoSlot for none),
// for all kKeyPositions positions: the first slot below keyCount whose three
// code bytes equal the position's row of the keyboard's key table; the LED
// of that slot from the LED table, none when it is not a key position.
struct KeyMaps {
  std::map<int, int> slots;
  std::map<int, int> leds;
};
KeyMaps BuildKeyLedMap(const KeyTable& codes, const KeyTable& leds, int keyCount);

// The two key blocks for the keyboard, each keyCount x 3 bytes of a
// kKeyTableSize buffer: the normal layer and the Fn layer of each mapped slot
// (slots without a key position keep the device's own codes). Macro
// functions are renumbered to the order of first use; a macro that no
// longer exists (index >= macroCount) becomes the key's default function on
// the normal layer and "default" on the Fn layer. `entries` is changed
// accordingly (it is the caller's copy).
struct KeyBlocks {
  KeyTable normal{};
  KeyTable fn{};
};
KeyBlocks BuildKeyBlocks(const KeyTable& codes, int keyCount, std::vector<KeyAssignmentEntry>& entries,
                         const std::map<int, int>& slots, int macroCount);

// The macro indexes the key list uses, in the order of first use (normal
// layer before Fn layer of each key); the same order BuildKeyBlocks numbers.
std::vector<int> AssignedMacros(const std::vector<KeyAssignmentEntry>& entries, const std::map<int, int>& slots,
                                int macroCount);

// The macro image: header 0xAA 0x55, total size, macro count, 10 reserved
// bytes; the offset of each macro; then each macro's event count, 2
// reserved bytes and its 4-byte events. All numbers little-endian.
std::size_t MacroImageSize(const std::vector<std::vector<MacroEventRecord>>& macros);
std::vector<BYTE> BuildMacroImage(const std::vector<std::vector<MacroEventRecord>>& macros);

}  // namespace qova::keyboard
