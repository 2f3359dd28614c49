#pragma once
// What the mouse page exchanges with the mouse, without any I/O: the fields
// of the information block, the DPI scale, the profile block as written and
// as read, the map from standard functions to key positions, the macro and
// shooting event images, and the mouse's light zones. The page does the
// transfers; everything here is plain data in, bytes out.
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "core/KeyFunctionRecord.h"
#include "core/ProfileRecords.h"
#include "platform/base/WinTypes.h"

namespace qova::mouse {

inline constexpr int kKeyCount = 11;       // key buttons of the page and standard function rows
inline constexpr int kLedCount = 15;
inline constexpr int kStageCount = 5;
inline constexpr int kProfileSlots = 5;    // profile blocks the mouse keeps
inline constexpr int kModeValueRows = 10;  // rows of the mode list the device knows
inline constexpr int kKeyBlockSize = 512;
inline constexpr BYTE kNoKeyPosition = 170;  // a function row no key holds
inline constexpr WORD kTwoPartSensor = 0x3325;
// Above slider position 48 that sensor's DPI rises by 200 per position.
inline constexpr int kTwoPartKnee = 48;
inline constexpr int kTwoPartUpperStep = 200;

inline constexpr std::size_t kProfileBlockWriteSize = 66;
inline constexpr std::size_t kProfileBlockReadSize = 71;
inline constexpr int kProfileBlockStride = 128;
// The event images carry their size in 16 bits.
inline constexpr std::size_t kMaxEventImageSize = 0xFFFF;
inline constexpr int kMacroUnitBytes = 128;

// The fields of the 42-byte information block the page uses.
struct MouseDeviceInfo {
  int keyCount = 0;     // byte 5: the key block has 3 bytes per key
  int macroUnits = 0;   // byte 6: macro memory in 128-byte units
  WORD sensor = 0;      // bytes 9-10
  int dpiStep = 0;      // byte 11: DPI per slider position
  int sliderMax = 0;    // bytes 12-13: slider positions above 0
  int dpiBase = 0;      // bytes 14-15: the DPI of position 0

  static MouseDeviceInfo FromBlock(const BYTE* info);
};

// Slider position <-> DPI. A step of 0 (no block read yet) maps every DPI
// to position 0; positions are kept within the slider's range.
int SliderToDpi(const MouseDeviceInfo& info, int position);
int DpiToSlider(const MouseDeviceInfo& info, int dpi);
// The edit box's range: the DPI of the slider's last position.
int MaxDpi(const MouseDeviceInfo& info);

// The standard function rows, in key list order.
extern const std::array<KeyFunctionRecord, kKeyCount> MouseButtonFunctionTable;
// Language keys of the rows (the key names of the page's key list).
extern const std::array<const wchar_t*, kKeyCount> MouseKeyNameList;

// Row -> key position of the key block that holds the row's factory
// function; every position below the key count first maps to 170. The map
// is built afresh, so nothing of a mouse with more keys survives.
std::map<int, int> MapButtonFunctions(const BYTE* keyBlock, int keyCount);

// The active profile block.
struct ProfileBlockSource {
  BYTE byte0 = 0;
  LightParams light;
  std::vector<int> modeValues;  // the device's code of each mode row
  std::vector<DpiStage> stages;
  WORD pollingOption = 0;
  int activeStage = 0;
  BYTE byte59 = 1;
  WORD width = 0, height = 0;
  std::vector<CorrectInfoEntry> correct;
};
std::array<BYTE, kProfileBlockWriteSize> BuildProfileBlock(const ProfileBlockSource& source);
// The mode value written for a mode row: rows of 10 and more count as row
// 0; a row the values list lacks is sent as it is.
BYTE ModeValueOf(int modeIndex, const std::vector<int>& modeValues);

// What a block read from the mouse says, clamped to the page's ranges.
struct ProfileBlockState {
  int modeIndex = 0;
  int brightness = 0;  // 0-4
  int speed = 0;       // 0-4
  int colorful = 0;
  BYTE red = 0, green = 0, blue = 0;
  int activeStage = 0; // 0-4
};
// Translates the block in place (byte 1 to a mode row, byte 9 cleared) and
// reads it.
ProfileBlockState ReadProfileBlock(std::array<BYTE, kProfileBlockReadSize>& block,
                                   const std::vector<int>& modeValues);
int ClampProfileIndex(int profile);

// Macro and shooting event images: one record of events per macro or gun.
std::size_t EventImageSize(const std::vector<std::size_t>& eventCounts);
// Empty when the image would not fit its 16-bit size field.
std::vector<BYTE> BuildEventImage(const std::vector<std::vector<MacroEventRecord>>& records);

// The mouse's seven light zones: up to three LEDs each, -1 for none.
inline constexpr int kZoneCount = 7;
extern const std::array<std::array<int, 3>, kZoneCount> MouseZoneTable;

}  // namespace qova::mouse
