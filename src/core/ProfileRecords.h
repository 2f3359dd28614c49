#pragma once
// The fixed-width records that the profile data hands to pages, panels and
// the lighting code. Their byte layouts are the ones the pages copy into
// device blocks and pass around as 32-bit words. Every field sits at its
// natural alignment, so no record needs packing (and no field can be bound
// misaligned); the sizes and offsets are checked.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/KeyFunctionRecord.h"
#include "platform/base/WinTypes.h"
#include "platform/base/UIString.h"

namespace qova::detail {
// Little-endian word i of a byte record (the pages' 32-bit views).
template <std::size_t N>
constexpr DWORD WordAt(const std::array<BYTE, N>& b, std::size_t i) {
  DWORD v = 0;
  for (std::size_t k = 0; k < 4 && i * 4 + k < N; ++k) v |= static_cast<DWORD>(b[i * 4 + k]) << (8 * k);
  return v;
}
template <std::size_t N>
constexpr void PutWord(std::array<BYTE, N>& b, std::size_t i, DWORD v) {
  for (std::size_t k = 0; k < 4 && i * 4 + k < N; ++k) b[i * 4 + k] = static_cast<BYTE>(v >> (8 * k));
}
}  // namespace qova::detail

// A page's light record, 16 bytes. The profile's "LightInfo" stores bytes
// 0-7 and 11-13; bytes 8-10 belong to the page, 14-15 are unused.
struct LightParams {
  BYTE mode = 0;         // 0 "SelectItem": the lighting panel's mode row
  BYTE brightness = 0;   // 1 "Light", 0-4
  BYTE speed = 0;        // 2 "Speed", 0-4
  BYTE direction = 0;    // 3 "Fx"
  BYTE colorful = 0;     // 4 "MultiColor"
  BYTE red = 0;          // 5 "Red"
  BYTE green = 0;        // 6 "Green"
  BYTE blue = 0;         // 7 "Blue"
  BYTE pageBytes[3] = {0, 0, 0};  // 8-10
  BYTE deviceMode = 0;   // 11 "ZZCCLedMode": the keyboard's own mode value
  BYTE customGroup = 0;  // 12 "CustomGroup"
  BYTE oldMode = 0;      // 13 "OldLedmode": the mode saved while another is forced
  BYTE unused[2] = {0, 0};  // 14-15

  static constexpr std::size_t kSize = 16;

  std::array<BYTE, kSize> ToBytes() const;
  static LightParams FromBytes(const std::array<BYTE, kSize>& b);
  // The four little-endian 32-bit words pages pass it as.
  std::array<DWORD, 4> ToWords() const;
  static LightParams FromWords(DWORD w0, DWORD w1, DWORD w2, DWORD w3);

  friend bool operator==(const LightParams& a, const LightParams& b) { return a.ToBytes() == b.ToBytes(); }
};
static_assert(sizeof(LightParams) == LightParams::kSize);

// The 9-byte "AudioLightInfo": the colours a device lights up with to music.
struct AudioLightRecord {
  BYTE audioMode = 0;       // 0 "AudioMode": music style
  BYTE bkRed = 0;           // 1 "BkColorR"
  BYTE bkGreen = 0;         // 2 "BkColorG"
  BYTE bkBlue = 0;          // 3 "BkColorB"
  BYTE fgRed = 0;           // 4 "FgColorR"
  BYTE fgGreen = 0;         // 5 "FgColorG"
  BYTE fgBlue = 0;          // 6 "FgColorB"
  BYTE sevenColor = 0;      // 7 "7ColorFlags"
  BYTE colorType = 0;       // 8 "ColorTypeFlags"

  static constexpr std::size_t kSize = 9;

  std::array<BYTE, kSize> ToBytes() const;
  static AudioLightRecord FromBytes(const std::array<BYTE, kSize>& b);
  // Pages hold it as three values: bytes 0-3 (mode and background colour)
  // and 4-7 (foreground colour and seven-colour flag), little-endian, and byte 8.
  std::array<DWORD, 3> ToValues() const;
  static AudioLightRecord FromValues(DWORD modeAndBackground, DWORD foregroundAndFlag, DWORD colorTypeFlag);

  friend bool operator==(const AudioLightRecord& a, const AudioLightRecord& b) { return a.ToBytes() == b.ToBytes(); }
};
static_assert(sizeof(AudioLightRecord) == AudioLightRecord::kSize);

// One element of a profile's "LightList": the area light of one LED.
struct LightListEntry {
  BYTE mode = 0;        // 0 "LEDREGMode"
  BYTE brightness = 0;  // 1 "LEDBrightness"
  BYTE speed = 0;       // 2 "LEDSpeed"
  BYTE direction = 0;   // 3 "LEDDirection" (boolean)
  BYTE colorful = 0;    // 4 "LEDMultiColor" (boolean)
  BYTE red = 0;         // 5
  BYTE green = 0;       // 6
  BYTE blue = 0;        // 7
  BYTE zero1[2] = {0, 0};   // 8-9
  BYTE inUse = 0;       // 10: 1 for an object element, 0 for a null one
  BYTE zero2[3] = {0, 0, 0};  // 11-13

  static constexpr std::size_t kSize = 14;
};
static_assert(sizeof(LightListEntry) == LightListEntry::kSize);

// One "LEDEffectList" element of a custom light effect file.
struct LightListStep {
  BYTE mode = 0;        // 0 "LEDREGMode"
  BYTE brightness = 0;  // 1 "LEDBrightness"
  BYTE speed = 0;       // 2 "LEDSpeed"
  BYTE direction = 0;   // 3 "LEDDirection"
  BYTE colorful = 0;    // 4 "LEDMultiColor"
  BYTE red = 0;         // 5
  BYTE green = 0;       // 6
  BYTE blue = 0;        // 7
  BYTE zero[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // 8-15
  std::int32_t time = 0;   // 16-19 "Time", ms
  std::int32_t cycle = 0;  // 20-23 "Cyle"

  static constexpr std::size_t kSize = 24;
};
static_assert(sizeof(LightListStep) == LightListStep::kSize);
static_assert(offsetof(LightListStep, time) == 16 && offsetof(LightListStep, cycle) == 20);

// The keyboard's eight settings; the profile data passes them as four
// 32-bit values, each low half first.
struct KeyboardSystemStages {
  WORD repeat = 0;       // "Repeat"
  WORD repeatDelay = 0;  // "RepeatDelay": index 0-3
  WORD key6Flag = 0;     // "Key6Flag"
  WORD pollingRate = 0;  // "PollingRate": index 0-3
  WORD wFlag = 0;        // "WFlag"
  WORD winFlag = 0;      // "WinFlag": Windows-key lock
  WORD keyShake = 0;     // "KeyShake": debounce
  WORD quickStart = 0;   // "QuickStart": start with the desktop session

  static constexpr std::size_t kSize = 16;
  static constexpr std::size_t kValues = 4;

  DWORD Value(std::size_t i) const;
  std::array<DWORD, kValues> ToValues() const;
  static KeyboardSystemStages FromValues(DWORD v0, DWORD v1, DWORD v2, DWORD v3);

  friend bool operator==(const KeyboardSystemStages&, const KeyboardSystemStages&) = default;
};
static_assert(sizeof(KeyboardSystemStages) == KeyboardSystemStages::kSize);

// One key's colour in a custom colour group ("LightColorInfo"[group][key]).
struct CustomLightColor {
  BYTE red = 0;    // "Red"
  BYTE green = 0;  // "Green"
  BYTE blue = 0;   // "Blue"
  BYTE alpha = 0;  // "Alpha"

  static constexpr std::size_t kSize = 4;
  friend bool operator==(const CustomLightColor&, const CustomLightColor&) = default;
};
static_assert(sizeof(CustomLightColor) == CustomLightColor::kSize);

// One mouse DPI stage, laid out as in the mouse's profile block. The DPI
// values are slider positions; the page converts them to DPI.
struct DpiStage {
  BYTE active = 0;         // 0 "StageActive": the stage is in the DPI cycle
  BYTE xy = 0;             // 1 "StageXY": separate X and Y values
  BYTE dpiX[2] = {0, 0};   // 2-3 "StageDPIX", little-endian
  BYTE dpiY[2] = {0, 0};   // 4-5 "StageDPIY", little-endian
  BYTE colorR = 0;         // 6 "StageColorR"
  BYTE colorG = 0;         // 7 "StageColorG"
  BYTE colorB = 0;         // 8 "StageColorB"

  static constexpr std::size_t kSize = 9;

  WORD DpiX() const { return static_cast<WORD>(dpiX[0] | dpiX[1] << 8); }
  WORD DpiY() const { return static_cast<WORD>(dpiY[0] | dpiY[1] << 8); }
  void SetDpiX(WORD v) { dpiX[0] = static_cast<BYTE>(v); dpiX[1] = static_cast<BYTE>(v >> 8); }
  void SetDpiY(WORD v) { dpiY[0] = static_cast<BYTE>(v); dpiY[1] = static_cast<BYTE>(v >> 8); }

  std::array<BYTE, kSize> ToBytes() const;
  static DpiStage FromBytes(const BYTE* b);

  friend bool operator==(const DpiStage&, const DpiStage&) = default;
};
static_assert(sizeof(DpiStage) == DpiStage::kSize);
static_assert(offsetof(DpiStage, dpiX) == 2 && offsetof(DpiStage, colorR) == 6);

// The mouse's settings kept in its profile; three 32-bit values, each low
// half first. Only the polling option reaches the mouse.
struct MouseSystemStages {
  WORD doubleClickTime = 0;    // "DoubleClickTime"
  WORD mouseSpeed = 0;         // "MouseSpeed"
  WORD pointerPrecision = 0;   // "PointerPrecision"
  WORD scrollPage = 0;         // "ScorllPage"
  WORD wheelScrollLines = 0;   // "WheelScorlllinse"
  WORD pollingOption = 0;      // "ReportStages"."StageActive", 0-4

  static constexpr std::size_t kSize = 12;
  static constexpr std::size_t kValues = 3;

  DWORD Value(std::size_t i) const;
  std::array<DWORD, kValues> ToValues() const;
  static MouseSystemStages FromValues(DWORD v0, DWORD v1, DWORD v2);

  friend bool operator==(const MouseSystemStages&, const MouseSystemStages&) = default;
};
static_assert(sizeof(MouseSystemStages) == MouseSystemStages::kSize);

// The headset's audio settings ("SystemSetStages"), in stored order.
struct HeadsetSystemSetStages {
  std::int32_t magicEnable = 0;         // "MagicEnable"
  std::int32_t magicType = 0;           // "MagicType"
  std::int32_t eqType = 0;              // "EqType": preset 1-12, 13 custom
  std::int32_t customEqSelectIndex = 0; // "CustomEqSeletIndex"
  std::int32_t micInSelect = 0;         // "MicInSelect"
  std::int32_t micInValue = 0;          // "MicInValue"
  std::int32_t micMonitorSelect = 0;    // "MicMoniterSelect"
  std::int32_t micMonitorValue = 0;     // "MicMoniterValue"

  static constexpr std::size_t kSize = 32;
  static constexpr std::size_t kValues = 8;

  std::array<std::int32_t, kValues> ToValues() const;
  static HeadsetSystemSetStages FromValues(const std::array<std::int32_t, kValues>& v);

  friend bool operator==(const HeadsetSystemSetStages&, const HeadsetSystemSetStages&) = default;
};
static_assert(sizeof(HeadsetSystemSetStages) == HeadsetSystemSetStages::kSize);

// The device form of one macro or shooting event.
struct MacroEventRecord {
  BYTE delayLow = 0;
  BYTE delayHigh = 0;
  BYTE type = 0;    // bit 7 set for "down"
  BYTE button = 0;

  static constexpr std::size_t kSize = 4;
  friend bool operator==(const MacroEventRecord&, const MacroEventRecord&) = default;
};
static_assert(sizeof(MacroEventRecord) == MacroEventRecord::kSize);

// A macro delay in milliseconds as the devices take it and the macro editor
// shows and saves it: 0..65535, where a larger or negative value stands for
// the longest delay instead of being cut to 16 bits.
inline constexpr WORD kMaxMacroDelay = 0xFFFF;
constexpr WORD ClampMacroDelay(std::int64_t delay) {
  return delay < 0 || delay >= kMaxMacroDelay ? kMaxMacroDelay : static_cast<WORD>(delay);
}

// One pointer-correction entry of a mouse profile ("CorrectInfo").
struct CorrectInfoEntry {
  BYTE pixThresh = 0;  // "CorrectPixThresh"
  BYTE minSq = 0;      // "CorrectMinSq"
  BYTE select = 0;     // "CorrectSelect"
  CDuiString name;     // "CorrectName"
};

// Ten equaliser bands, band 1 first.
using EqBandList = std::vector<std::int32_t>;
inline constexpr std::size_t kEqBandCount = 10;
