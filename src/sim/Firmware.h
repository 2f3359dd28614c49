#pragma once
// Firmware models of the family's devices: each keeps the device's memory
// and answers the command protocol the way the device does. A model is pure
// logic (request bytes in, answer bytes out); plugging it into the HID layer
// is VirtualDevice's job.
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace qova::sim {

enum class DeviceModel { kKeyboard, kMouse, kMousePad, kHeadset };

const char* ModelName(DeviceModel model);

// The memory areas a command addresses. Each has its own address space.
enum class Area : int {
  kInfo,        // device information, 42 bytes, read only
  kSettings,    // byte 0 the active profile, then the profile blocks
  kKeyCodes,    // each key slot's own function, 3 bytes a slot, read only
  kKeyAssign,   // the normal-layer key block as written
  kFnAssign,    // the Fn-layer key block as written
  kKeyLeds,     // each key slot's LED number, read only
  kColors,      // per-key colours, 512 bytes a bank
  kLightFrame,  // the last light frame, 3 bytes an LED
  kMacro,       // the macro image
  kShoot,       // the shooting-assist image
  kStatus,      // the power report at address 0
  kBulk,        // the screen frames, 24-bit addresses
  kCount
};

const char* AreaName(Area area);

// What one command does on a model.
struct CommandSpec {
  enum Access { kControl, kRead, kWrite };
  std::uint8_t command;
  Access access;
  Area area;  // for kRead / kWrite
};

// The answer a model gives: a 64-byte report, or none.
using Answer = std::vector<std::uint8_t>;

// Counters of what the firmware saw, for tests.
struct FirmwareStats {
  int requests = 0;       // command reports handled
  int rejected = 0;       // answered with a rejected / out-of-range status
  int begins = 0;
  int ends = 0;
  int lightFrames = 0;    // light-frame chunks stored
  int ledReports = 0;     // headset LED reports taken
  int bulkChunks = 0;
  int bulkPrepares = 0;
};

// Offsets of the device information block the models fill.
namespace info {
inline constexpr std::size_t kSize = 42;
inline constexpr std::size_t kKindCode = 0;
inline constexpr std::size_t kFirmwareVersion = 1;  // 16 bits
inline constexpr std::size_t kProfileSlots = 3;
inline constexpr std::size_t kKeyCount = 5;          // LED count on the pad and the headset
inline constexpr std::size_t kMacroUnits = 6;        // macro memory in 128-byte units
inline constexpr std::size_t kLedCount = 7;
inline constexpr std::size_t kSensorId = 9;          // mouse, 16 bits
inline constexpr std::size_t kDpiStep = 11;          // mouse
inline constexpr std::size_t kDpiSliderMax = 12;     // mouse, 16 bits
inline constexpr std::size_t kDpiBase = 14;          // mouse, 16 bits
inline constexpr std::size_t kFrameCapacity = 35;    // keyboard: screen frames; 0xA8 also means linked
}  // namespace info

class Firmware {
 public:
  explicit Firmware(DeviceModel model);

  DeviceModel Model() const { return model_; }
  // Back to the memory and state of a new device.
  void Reset();

  // One output report from the program. Returns the 64-byte answer, or an
  // empty answer when the report is not a command report (wrong id or size).
  Answer HandleCommand(const std::uint8_t* report, std::size_t size);
  // A report that is not a command: the headset's 17-byte LED report. True
  // when taken.
  bool HandleLedReport(const std::uint8_t* report, std::size_t size);

  // The commands this model knows, and the size of each area (the bulk area
  // grows as written, up to its size).
  const CommandSpec* FindCommand(std::uint8_t command) const;
  std::size_t AreaSize(Area area) const;
  // The area a command addresses on this model, or kCount.
  Area AreaOf(std::uint8_t command) const;

  // Memory access for tests (out-of-area bytes read as 0 / are dropped).
  std::vector<std::uint8_t> Peek(Area area, std::size_t offset, std::size_t length) const;
  void Poke(Area area, std::size_t offset, const std::vector<std::uint8_t>& bytes);

  std::uint8_t ActiveProfile() const;
  // The user changed profile or DPI stage on the device: memory follows, and
  // the code the device then reports on its consumer collection is returned.
  std::uint16_t ChangeProfileOnDevice(std::uint8_t profile);
  std::uint16_t ChangeStageOnDevice(std::uint8_t stage);  // keyboard state byte / mouse DPI stage

  // Where a profile's block lives in the settings area, per model.
  std::size_t ProfileBlockAddress(std::uint8_t profile) const;
  std::size_t ProfileBlockSize() const;

  // Session state: begins not yet closed by an end (never below 0), light
  // streaming switched on, bulk area prepared.
  int SessionDepth() const;
  bool LightStreaming() const;
  bool BulkPrepared() const;
  FirmwareStats Stats() const;

  // The headset's LEDs as its two targets (0x22, 0x44) last received them.
  static constexpr int kHeadsetLeds = 13;
  using LedFrame = std::array<std::array<std::uint8_t, 3>, kHeadsetLeds>;
  LedFrame HeadsetLeds(std::uint8_t target) const;

  // The device's key slots: its own functions (type, parameter 1, parameter 2).
  std::size_t KeyCount() const;

 private:
  Answer Execute(const std::uint8_t* request);
  std::vector<std::uint8_t>& Mem(Area area) { return memory_[static_cast<int>(area)]; }
  const std::vector<std::uint8_t>& Mem(Area area) const { return memory_[static_cast<int>(area)]; }
  void BuildDefaults();

  DeviceModel model_;
  mutable std::mutex mutex_;
  std::array<std::vector<std::uint8_t>, static_cast<int>(Area::kCount)> memory_;
  std::array<std::size_t, static_cast<int>(Area::kCount)> sizes_{};
  std::vector<CommandSpec> commands_;
  int session_depth_ = 0;
  bool light_streaming_ = false;
  bool bulk_prepared_ = false;
  FirmwareStats stats_;
  std::array<LedFrame, 2> headset_leds_{};
};

// Builds an answer report: echo of the request's header with `status`, the
// given data at byte 8, and the device's checksum.
Answer MakeAnswer(const std::uint8_t* request, std::uint8_t command, std::uint8_t status,
                  const std::uint8_t* data = nullptr, std::size_t length = 0);

}  // namespace qova::sim
