#pragma once
// One frame of the keyboard's 160 x 96 screen: its cells and two colours,
// the frame file that stores it, the names the frame sets use, and the
// device's pixel format (RGB565 slots of 0x8000 bytes).
#include <json/json.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/WinTypes.h"

namespace qova::screen {

inline constexpr int kColumns = 160;
inline constexpr int kRows = 96;
inline constexpr int kCells = kColumns * kRows;  // 15360
inline constexpr std::size_t kSlotSize = 0x8000;
inline constexpr std::size_t kPixelBytes = static_cast<std::size_t>(kCells) * 2;  // 30720
// Most frames one set holds (the count labels read "n/80").
inline constexpr int kMaxFramesPerSet = 80;
inline constexpr int kSetCount = 2;

struct ScreenPixel {
  BYTE red = 0;
  BYTE green = 0;
  BYTE blue = 0;
  int Flag = 0;  // 1 drawn with the pen, 0 background
  friend bool operator==(const ScreenPixel&, const ScreenPixel&) = default;
};

struct ScreenColor {
  BYTE red = 0;
  BYTE green = 0;
  BYTE blue = 0;
  friend bool operator==(const ScreenColor&, const ScreenColor&) = default;
};

struct ScreenFrame {
  std::vector<ScreenPixel> cells = std::vector<ScreenPixel>(kCells);
  ScreenColor pen{255, 255, 255};
  ScreenColor background{};

  // Cell of row r, column c; false (nothing changed) outside the screen.
  bool SetPoint(int row, int column, const ScreenPixel& pixel);
  const ScreenPixel& At(int row, int column) const { return cells[static_cast<std::size_t>(row * kColumns + column)]; }
  friend bool operator==(const ScreenFrame&, const ScreenFrame&) = default;
};

// Every cell's colour and the background colour become their negatives
// (255 - value); Flags stay, so doing it twice gives the frame back.
void InvertColors(ScreenFrame& frame);

// Every cell becomes the background colour, undrawn.
void ClearToBackground(ScreenFrame& frame);

// --- the frame file ---
Json::Value FrameToJson(const ScreenFrame& frame);
// Missing members read as 0; a "Pixel" array shorter than the screen leaves
// the rest black.
ScreenFrame FrameFromJson(const Json::Value& doc);

// --- names ---
// "ScreenFrame1.json" / "ScreenFrame2.json"; null for another set.
const wchar_t* IndexFileName(int set);
// "e_ScreenCustom1_" / "e_ScreenCustom2_".
const char* FrameNamePrefix(int set);
// Prefix + i.
std::string FrameNameFor(int set, int i);
// "1.png" / "2.png".
const wchar_t* PreviewFileName(int set);
// A "FrameName" that names a file of the folder itself: not empty, no path
// separator, no "." or "..", no control character.
bool IsUsableFrameName(std::string_view utf8);
// The "FrameName" members of an index document, in order (a missing or
// non-array "Frame" gives none; unusable names come back as they are).
std::vector<std::string> IndexNames(const Json::Value& index);
Json::Value MakeIndex(const std::vector<std::string>& names);

// --- the device's pixel format ---
constexpr WORD Rgb565(BYTE red, BYTE green, BYTE blue) {
  return static_cast<WORD>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}
// Fills one 0x8000-byte slot: the pixels high byte first, then 0xFF padding.
void WriteRgb565Slot(const ScreenPixel* cells, BYTE* slot);
// The same from a frame file's "Pixel" cells; a null document gives black.
void WriteRgb565Slot(const Json::Value& frameFile, BYTE* slot);

// The frame interval of a text: 100 for none, else its leading decimal
// digits (0 for none) held to 60..65535 ms.
int FrameIntervalFromText(std::wstring_view text);

}  // namespace qova::screen
