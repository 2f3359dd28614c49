#include "sim/Firmware.h"

#include <algorithm>
#include <cstring>

#include "sim/WireProtocol.h"

namespace qova::sim {
namespace {

using namespace wire;

struct KeyFunction {
  std::uint8_t type, p1, p2;
};

// A keyboard key (type 0x20, no modifier, HID usage), a modifier key, and
// the keyboard's own special keys.
constexpr KeyFunction K(std::uint8_t usage) { return {0x20, 0x00, usage}; }
constexpr KeyFunction Mod(std::uint8_t bit) { return {0x20, bit, 0x00}; }
constexpr KeyFunction Special(std::uint8_t code) { return {0xA0, code, 0x00}; }
constexpr KeyFunction MacroKey(std::uint8_t n) { return {0xD0, 0xA2, n}; }

// The keyboard's key slots in matrix order, row by row as the switches are
// wired: function row, number row, the three letter rows, the bottom row.
constexpr KeyFunction kKeyboardSlots[] = {
    K(0x29), K(0x3A), K(0x3B), K(0x3C), K(0x3D), K(0x3E), K(0x3F), K(0x40), K(0x41), K(0x42), K(0x43),
    K(0x44), K(0x45), K(0x46), K(0x47), K(0x48), Special(0x1B), Special(0x24),
    K(0x35), K(0x1E), K(0x1F), K(0x20), K(0x21), K(0x22), K(0x23), K(0x24), K(0x25), K(0x26), K(0x27),
    K(0x2D), K(0x2E), K(0x2A), K(0x49), K(0x4A), K(0x4B), K(0x53), K(0x54), K(0x55), K(0x56),
    K(0x2B), K(0x14), K(0x1A), K(0x08), K(0x15), K(0x17), K(0x1C), K(0x18), K(0x0C), K(0x12), K(0x13),
    K(0x2F), K(0x30), K(0x31), K(0x4C), K(0x4D), K(0x4E), K(0x5F), K(0x60), K(0x61), K(0x32),
    K(0x39), K(0x04), K(0x16), K(0x07), K(0x09), K(0x0A), K(0x0B), K(0x0D), K(0x0E), K(0x0F), K(0x33),
    K(0x34), K(0x28), K(0x5C), K(0x5D), K(0x5E), K(0x8A), K(0x8B), K(0x90), K(0x91), K(0x88),
    Mod(0x02), K(0x1D), K(0x1B), K(0x06), K(0x19), K(0x05), K(0x11), K(0x10), K(0x36), K(0x37), K(0x38),
    Mod(0x20), K(0x52), K(0x59), K(0x5A), K(0x5B), K(0x87), K(0x89), K(0x64), K(0x85),
    Mod(0x01), Mod(0x08), Mod(0x04), K(0x2C), Mod(0x40), Special(0x01), K(0x65), Mod(0x10), K(0x50),
    K(0x51), K(0x4F), K(0x62), K(0x63), K(0x58), K(0x57), MacroKey(1), MacroKey(2), MacroKey(3),
    MacroKey(4), MacroKey(5), Mod(0x80),
};
constexpr std::size_t kKeyboardKeyCount = sizeof kKeyboardSlots / sizeof kKeyboardSlots[0];
static_assert(kKeyboardKeyCount * 3 <= 512, "the key block holds 512 bytes");

// The mouse's buttons in slot order: left, right, middle, back, forward, the
// three DPI buttons and the fire button.
constexpr KeyFunction kMouseSlots[] = {
    {0x10, 0x01, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x04, 0x00}, {0x10, 0x08, 0x00}, {0x10, 0x10, 0x00},
    {0x13, 0x01, 0x00}, {0x13, 0x02, 0x00}, {0x13, 0x03, 0x00}, {0x14, 120, 2},
};
constexpr std::size_t kMouseKeyCount = sizeof kMouseSlots / sizeof kMouseSlots[0];

constexpr std::size_t kSettingsSize = 1024;
constexpr std::size_t kKeyBlockSize = 512;
constexpr std::size_t kColorBankSize = 512;
constexpr std::size_t kKeyboardFrameCapacity = 0xA8;  // frames of 32 KB
constexpr std::size_t kFrameSlotSize = 0x8000;
constexpr std::uint8_t kKeyboardMacroUnits = 32;     // 4 KB
constexpr std::uint8_t kMouseMacroUnits = 16;        // 2 KB
constexpr std::uint8_t kProfileSlots = 5;

void Put16(std::vector<std::uint8_t>& v, std::size_t at, std::uint16_t value) {
  v[at] = static_cast<std::uint8_t>(value & 0xFF);
  v[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

const char* ModelName(DeviceModel model) {
  switch (model) {
    case DeviceModel::kKeyboard: return "keyboard";
    case DeviceModel::kMouse: return "mouse";
    case DeviceModel::kMousePad: return "mousepad";
    case DeviceModel::kHeadset: return "headset";
  }
  return "?";
}

const char* AreaName(Area area) {
  switch (area) {
    case Area::kInfo: return "info";
    case Area::kSettings: return "settings";
    case Area::kKeyCodes: return "key codes";
    case Area::kKeyAssign: return "key block";
    case Area::kFnAssign: return "Fn key block";
    case Area::kKeyLeds: return "key LEDs";
    case Area::kColors: return "key colours";
    case Area::kLightFrame: return "light frame";
    case Area::kMacro: return "macro";
    case Area::kShoot: return "shooting data";
    case Area::kStatus: return "status";
    case Area::kBulk: return "screen frames";
    case Area::kCount: break;
  }
  return "?";
}

Answer MakeAnswer(const std::uint8_t* request, std::uint8_t command, std::uint8_t status,
                  const std::uint8_t* data, std::size_t length) {
  Answer a(kReportSize, 0);
  a[kOffId] = kCommandReportId;
  a[kOffCommand] = command;
  if (request) {
    a[kOffLength] = request[kOffLength];
    a[kOffAddrLow] = request[kOffAddrLow];
    a[kOffAddrHigh] = request[kOffAddrHigh];
  }
  a[kOffStatus] = status;
  if (data && length) std::memcpy(&a[kOffData], data, std::min(length, kMaxData));
  std::uint16_t sum = Sum(a.data());
  a[kOffSumLow] = static_cast<std::uint8_t>(sum & 0xFF);
  a[kOffSumHigh] = static_cast<std::uint8_t>(sum >> 8);
  return a;
}

Firmware::Firmware(DeviceModel model) : model_(model) {
  using A = CommandSpec;
  // Every model: the session bracket, the information block, the settings
  // memory, light frames, the power report and the link query.
  commands_ = {
      {kBegin, A::kControl, Area::kCount},          {kEnd, A::kControl, Area::kCount},
      {kReadInfo, A::kRead, Area::kInfo},           {kReadMemory, A::kRead, Area::kSettings},
      {kWriteMemory, A::kWrite, Area::kSettings},   {kLightFrame, A::kWrite, Area::kLightFrame},
      {kReadStatus, A::kRead, Area::kStatus},       {kLinkQuery, A::kControl, Area::kCount},
  };
  sizes_[static_cast<int>(Area::kInfo)] = info::kSize;
  sizes_[static_cast<int>(Area::kSettings)] = kSettingsSize;
  sizes_[static_cast<int>(Area::kStatus)] = kMaxData;
  sizes_[static_cast<int>(Area::kLightFrame)] = 512;
  if (model == DeviceModel::kKeyboard || model == DeviceModel::kMouse) {
    commands_.push_back({kReadKeys, A::kRead, Area::kKeyCodes});
    commands_.push_back({kWriteKeys, A::kWrite, Area::kKeyAssign});
    commands_.push_back({kWriteMacro, A::kWrite, Area::kMacro});
    sizes_[static_cast<int>(Area::kKeyCodes)] = kKeyBlockSize;
    sizes_[static_cast<int>(Area::kKeyAssign)] = kKeyBlockSize;
    sizes_[static_cast<int>(Area::kMacro)] =
        128u * (model == DeviceModel::kKeyboard ? kKeyboardMacroUnits : kMouseMacroUnits);
  }
  if (model == DeviceModel::kKeyboard) {
    commands_.push_back({kReadKeyLeds, A::kRead, Area::kKeyLeds});
    commands_.push_back({kWriteFnKeys, A::kWrite, Area::kFnAssign});
    commands_.push_back({kWriteColors, A::kWrite, Area::kColors});
    commands_.push_back({kLightStream, A::kControl, Area::kCount});
    commands_.push_back({kBulkPrepare, A::kControl, Area::kCount});
    commands_.push_back({kWriteBulk, A::kWrite, Area::kBulk});
    sizes_[static_cast<int>(Area::kKeyLeds)] = kKeyBlockSize;
    sizes_[static_cast<int>(Area::kFnAssign)] = kKeyBlockSize;
    sizes_[static_cast<int>(Area::kColors)] = 4 * kColorBankSize;
    sizes_[static_cast<int>(Area::kBulk)] = kKeyboardFrameCapacity * kFrameSlotSize;
  }
  if (model == DeviceModel::kMouse) {
    commands_.push_back({kWriteShoot, A::kWrite, Area::kShoot});
    sizes_[static_cast<int>(Area::kShoot)] = 4096;
  }
  Reset();
}

void Firmware::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < static_cast<int>(Area::kCount); ++i) {
    // The screen area is large and mostly unused: it grows as it is written.
    std::vector<std::uint8_t>().swap(memory_[i]);
    if (static_cast<Area>(i) != Area::kBulk) memory_[i].assign(sizes_[i], 0);
  }
  session_depth_ = 0;
  light_streaming_ = false;
  bulk_prepared_ = false;
  stats_ = {};
  headset_leds_ = {};
  BuildDefaults();
}

std::size_t Firmware::KeyCount() const {
  switch (model_) {
    case DeviceModel::kKeyboard: return kKeyboardKeyCount;
    case DeviceModel::kMouse: return kMouseKeyCount;
    default: return 0;
  }
}

std::size_t Firmware::ProfileBlockAddress(std::uint8_t profile) const {
  return model_ == DeviceModel::kMouse ? profile * 128u : profile * 50u;
}

std::size_t Firmware::ProfileBlockSize() const { return model_ == DeviceModel::kMouse ? 71 : 49; }

void Firmware::BuildDefaults() {
  std::vector<std::uint8_t>& inf = Mem(Area::kInfo);
  std::vector<std::uint8_t>& status = Mem(Area::kStatus);
  std::vector<std::uint8_t>& settings = Mem(Area::kSettings);
  inf[info::kProfileSlots] = kProfileSlots;
  Put16(inf, info::kFirmwareVersion, 0x0105);
  switch (model_) {
    case DeviceModel::kKeyboard: {
      inf[info::kKindCode] = 0x01;
      inf[info::kKeyCount] = static_cast<std::uint8_t>(kKeyboardKeyCount);
      inf[info::kMacroUnits] = kKeyboardMacroUnits;
      inf[info::kLedCount] = static_cast<std::uint8_t>(kKeyboardKeyCount);
      inf[info::kFrameCapacity] = static_cast<std::uint8_t>(kKeyboardFrameCapacity);
      std::vector<std::uint8_t>& codes = Mem(Area::kKeyCodes);
      std::vector<std::uint8_t>& leds = Mem(Area::kKeyLeds);
      for (std::size_t k = 0; k < kKeyboardKeyCount; ++k) {
        codes[k * 3] = kKeyboardSlots[k].type;
        codes[k * 3 + 1] = kKeyboardSlots[k].p1;
        codes[k * 3 + 2] = kKeyboardSlots[k].p2;
        // The LED chain runs through the matrix in its own order.
        leds[k] = static_cast<std::uint8_t>((k * 7) % kKeyboardKeyCount);
      }
      Mem(Area::kKeyAssign) = codes;
      Mem(Area::kFnAssign).assign(kKeyBlockSize, 0);
      status = std::vector<std::uint8_t>(kMaxData, 0);
      status[0] = 85;  // battery percent
      status[1] = 2;   // on battery
      break;
    }
    case DeviceModel::kMouse: {
      inf[info::kKindCode] = 0x02;
      inf[info::kKeyCount] = static_cast<std::uint8_t>(kMouseKeyCount);
      inf[info::kMacroUnits] = kMouseMacroUnits;
      inf[info::kLedCount] = 15;
      Put16(inf, info::kSensorId, 0x3395);
      inf[info::kDpiStep] = 50;
      Put16(inf, info::kDpiSliderMax, 519);
      Put16(inf, info::kDpiBase, 50);
      std::vector<std::uint8_t>& codes = Mem(Area::kKeyCodes);
      for (std::size_t k = 0; k < kMouseKeyCount; ++k) {
        codes[k * 3] = kMouseSlots[k].type;
        codes[k * 3 + 1] = kMouseSlots[k].p1;
        codes[k * 3 + 2] = kMouseSlots[k].p2;
      }
      Mem(Area::kKeyAssign) = codes;
      status[0] = 62;
      status[1] = 2;
      break;
    }
    case DeviceModel::kMousePad:
      inf[info::kKindCode] = 0x03;
      inf[info::kKeyCount] = 15;  // the pad reports its LED count here
      inf[info::kLedCount] = 15;
      status[0] = 100;
      status[1] = 0;  // powered by its cable
      status[5] = 0;  // no phone on the charging pad
      break;
    case DeviceModel::kHeadset:
      inf[info::kKindCode] = 0x07;
      inf[info::kKeyCount] = kHeadsetLeds;
      inf[info::kLedCount] = kHeadsetLeds;
      status[0] = 100;
      status[1] = 0;
      break;
  }
  // Profile blocks: a red colour-wheel effect at full brightness in each.
  for (std::uint8_t p = 0; p < kProfileSlots; ++p) {
    std::size_t at = ProfileBlockAddress(p);
    if (at + ProfileBlockSize() > settings.size()) break;
    settings[at + 0] = p;
    settings[at + 1] = 1;    // light mode value
    settings[at + 2] = 4;    // brightness
    settings[at + 3] = 2;    // speed, device scale
    settings[at + 5] = 1;    // colourful
    settings[at + 6] = 255;  // red
    if (model_ == DeviceModel::kKeyboard) {
      settings[at + 43] = 100;  // frame interval, ms
      settings[at + 45] = 5;    // debounce
    }
    if (model_ == DeviceModel::kMouse) {
      settings[at + 11] = 3;  // polling option
      settings[at + 12] = 1;  // active DPI stage
      const std::uint16_t stages[5] = {15, 31, 63, 79, 127};
      for (int s = 0; s < 5; ++s) {
        std::size_t d = at + 14 + 9 * static_cast<std::size_t>(s);
        settings[d] = 1;
        Put16(settings, d + 2, stages[s]);
        Put16(settings, d + 4, stages[s]);
        settings[d + 6] = static_cast<std::uint8_t>(s == 0 ? 255 : 0);
        settings[d + 7] = static_cast<std::uint8_t>(s == 1 ? 255 : 0);
        settings[d + 8] = static_cast<std::uint8_t>(s >= 2 ? 255 : 0);
      }
    }
  }
  settings[0] = 0;  // the active profile
}

const CommandSpec* Firmware::FindCommand(std::uint8_t command) const {
  for (const CommandSpec& c : commands_)
    if (c.command == command) return &c;
  return nullptr;
}

std::size_t Firmware::AreaSize(Area area) const {
  return area == Area::kCount ? 0 : sizes_[static_cast<int>(area)];
}

Area Firmware::AreaOf(std::uint8_t command) const {
  const CommandSpec* c = FindCommand(command);
  return c ? c->area : Area::kCount;
}

Answer Firmware::HandleCommand(const std::uint8_t* report, std::size_t size) {
  if (!report || size != kReportSize || report[kOffId] != kCommandReportId) return {};
  std::lock_guard<std::mutex> lock(mutex_);
  ++stats_.requests;
  Answer a = Execute(report);
  if (a.size() == kReportSize && (a[kOffStatus] == kStatusRejected || a[kOffStatus] == kStatusOutOfRange))
    ++stats_.rejected;
  return a;
}

Answer Firmware::Execute(const std::uint8_t* req) {
  const std::uint8_t cmd = req[kOffCommand];
  const std::uint16_t sum = static_cast<std::uint16_t>(req[kOffSumLow] | (req[kOffSumHigh] << 8));
  if (sum != Sum(req)) return MakeAnswer(req, cmd, kStatusRejected);
  const CommandSpec* spec = FindCommand(cmd);
  if (!spec) return MakeAnswer(req, cmd, kStatusRejected);
  const std::size_t length = req[kOffLength];
  if (length > kMaxData) return MakeAnswer(req, cmd, kStatusRejected);
  std::size_t address = static_cast<std::size_t>(req[kOffAddrLow] | (req[kOffAddrHigh] << 8));
  if (cmd == kWriteBulk) {
    address |= static_cast<std::size_t>(req[kOffStatus]) << 16;
  } else if (req[kOffStatus] != 0) {
    return MakeAnswer(req, cmd, kStatusRejected);
  }

  switch (spec->access) {
    case CommandSpec::kControl:
      if (length != 0 || address != 0) return MakeAnswer(req, cmd, kStatusRejected);
      switch (cmd) {
        case kBegin: ++session_depth_; ++stats_.begins; break;
        case kEnd:
          if (session_depth_ > 0) --session_depth_;
          ++stats_.ends;
          break;
        case kLightStream: light_streaming_ = true; break;
        case kBulkPrepare:
          // Erasing the frame area: it reads as empty again.
          Mem(Area::kBulk).clear();
          bulk_prepared_ = true;
          ++stats_.bulkPrepares;
          break;
        case kLinkQuery: {
          // Over its own cable the device is always "linked".
          const std::uint8_t up = kLinkUp;
          return MakeAnswer(req, cmd, kStatusOk, &up, 1);
        }
        default: break;
      }
      return MakeAnswer(req, cmd, kStatusOk);
    case CommandSpec::kRead: {
      const std::vector<std::uint8_t>& m = Mem(spec->area);
      if (address + length > AreaSize(spec->area)) return MakeAnswer(req, cmd, kStatusOutOfRange);
      std::uint8_t data[kMaxData] = {};
      for (std::size_t i = 0; i < length; ++i) data[i] = address + i < m.size() ? m[address + i] : 0;
      return MakeAnswer(req, cmd, kStatusOk, data, length);
    }
    case CommandSpec::kWrite: {
      if (address + length > AreaSize(spec->area)) return MakeAnswer(req, cmd, kStatusOutOfRange);
      std::vector<std::uint8_t>& m = Mem(spec->area);
      if (m.size() < address + length) m.resize(address + length, 0);
      std::memcpy(m.data() + address, req + kOffData, length);
      if (cmd == kLightFrame) ++stats_.lightFrames;
      if (cmd == kWriteBulk) ++stats_.bulkChunks;
      return MakeAnswer(req, cmd, kStatusOk);
    }
  }
  return MakeAnswer(req, cmd, kStatusRejected);
}

bool Firmware::HandleLedReport(const std::uint8_t* report, std::size_t size) {
  if (model_ != DeviceModel::kHeadset || !report || size != kHeadsetLedReportSize ||
      report[0] != kHeadsetLedReportId)
    return false;
  const std::uint8_t target = report[1];
  const std::uint8_t block = report[2];
  if ((target != kHeadsetTargetA && target != kHeadsetTargetB) || block < 0xAA || block > 0xAF) return false;
  // Blocks 0xAA-0xAC: red, green, blue of LEDs 0-6; 0xAD-0xAF: of LEDs 7-12.
  const int component = (block - 0xAA) % 3;
  const bool upper = block >= 0xAD;
  const int first = upper ? 7 : 0;
  const int count = upper ? 6 : 7;
  std::lock_guard<std::mutex> lock(mutex_);
  LedFrame& leds = headset_leds_[target == kHeadsetTargetA ? 0 : 1];
  for (int i = 0; i < count; ++i) leds[first + i][component] = report[4 + i];
  ++stats_.ledReports;
  return true;
}

Firmware::LedFrame Firmware::HeadsetLeds(std::uint8_t target) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return headset_leds_[target == kHeadsetTargetB ? 1 : 0];
}

std::vector<std::uint8_t> Firmware::Peek(Area area, std::size_t offset, std::size_t length) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::uint8_t> out(length, 0);
  if (area == Area::kCount) return out;
  const std::vector<std::uint8_t>& m = Mem(area);
  for (std::size_t i = 0; i < length; ++i)
    if (offset + i < m.size()) out[i] = m[offset + i];
  return out;
}

void Firmware::Poke(Area area, std::size_t offset, const std::vector<std::uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (area == Area::kCount) return;
  std::vector<std::uint8_t>& m = Mem(area);
  const std::size_t limit = AreaSize(area);
  for (std::size_t i = 0; i < bytes.size() && offset + i < limit; ++i) {
    if (m.size() <= offset + i) m.resize(offset + i + 1, 0);
    m[offset + i] = bytes[i];
  }
}

std::uint8_t Firmware::ActiveProfile() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return Mem(Area::kSettings)[0];
}

std::uint16_t Firmware::ChangeProfileOnDevice(std::uint8_t profile) {
  profile &= 0x0F;
  std::lock_guard<std::mutex> lock(mutex_);
  Mem(Area::kSettings)[0] = profile;
  return static_cast<std::uint16_t>(kCodeProfile | profile);
}

std::uint16_t Firmware::ChangeStageOnDevice(std::uint8_t stage) {
  stage &= 0x0F;
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::uint8_t>& settings = Mem(Area::kSettings);
  const std::uint8_t profile = settings[0] & 0x0F;
  const std::size_t block = ProfileBlockAddress(profile);
  // The mouse keeps its active DPI stage in byte 12 of the profile block,
  // the keyboard its state byte in byte 17.
  const std::size_t at = block + (model_ == DeviceModel::kMouse ? 12 : 17);
  if (at < settings.size()) settings[at] = stage;
  return static_cast<std::uint16_t>(kCodeProfileStage | (stage << 4) | profile);
}

int Firmware::SessionDepth() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return session_depth_;
}

bool Firmware::LightStreaming() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return light_streaming_;
}

bool Firmware::BulkPrepared() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bulk_prepared_;
}

FirmwareStats Firmware::Stats() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stats_;
}

}  // namespace qova::sim
