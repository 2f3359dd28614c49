// The mouse page's exchanges with the mouse: the reads on connection and on
// a sync request, the settings block, the key block, macros and shooting
// data. Every step goes through one gate: through the receiver the channel
// must be open and the link up (a link query before each step); by cable
// the channel itself refuses what it cannot send.
#include <algorithm>

#include "core/BasicProfiledata.h"
#include "pages/common/DeviceStatusLink.h"
#include "pages/mouse/ZarvikMouseDevice.h"
#include "panels/MacroFiles.h"
#include "panels/ShootFiles.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"

using namespace qova::mouse;

namespace {

// One begin ... end sequence: remembers the first failing result, and once
// begun it always ends, whatever happens between.
class Sequence {
 public:
  explicit Sequence(HidTransportChannel& channel) : channel_(channel) {}
  ~Sequence() { End(); }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;

  // The gate before each step.
  bool Gate() { return !channel_.IsReceiverMode() || (channel_.IsOpen() && channel_.IsWirelessLinkUp()); }
  void Note(int result) {
    if (result_ == TRANSFER_OK && result != TRANSFER_OK) result_ = result;
  }
  // The begin command, only when the channel is open.
  bool Begin() {
    if (!Gate()) return false;
    if (channel_.IsOpen()) {
      Note(channel_.SendBegin());
      begun_ = true;
    }
    return true;
  }
  void End() {
    if (!begun_) return;
    begun_ = false;
    Gate();  // a link query first, as before every step; the end goes out either way
    Note(channel_.SendEnd());
  }
  int Result() const { return result_; }

 private:
  HidTransportChannel& channel_;
  bool begun_ = false;
  int result_ = TRANSFER_OK;
};

std::vector<MacroEventRecord> EventsOf(const std::vector<Json::Value>& events) {
  std::vector<MacroEventRecord> out;
  out.reserve(events.size());
  for (const Json::Value& e : events) out.push_back(ReadMacroEvent(e));
  return out;
}

constexpr int kShootGuns = 4;

bool IsMacroType(BYTE type) { return type == KEY_TYPE_MACRO || type == KEY_TYPE_MACRO_CYCLE; }

}  // namespace

void CZarvikMouseDevice::ReadDeviceState(int) {
  HidTransportChannel& ch = m_commandChannel;
  if (!ch.IsOpen()) return;
  {
    Sequence seq(ch);
    if (!seq.Begin()) return;
    BYTE info[kDeviceInfoSize] = {};
    if (ch.ReadDeviceInfo(info) != TRANSFER_OK) return;
    std::copy(std::begin(info), std::end(info), m_deviceInfo);
    m_info = MouseDeviceInfo::FromBlock(m_deviceInfo);
    if (!ch.SetPayloadSize(static_cast<WORD>(m_info.keyCount * 3))) return;
    BYTE keys[kKeyBlockSize] = {};
    // A failed read keeps the key block of the last good one.
    if (ch.ReadKeyBlock(keys) != TRANSFER_OK) return;
    std::copy(std::begin(keys), std::end(keys), m_keyBlock);
  }
  MapButtonFunctions();
  for (int s = 0; s < kStageCount; ++s) {
    if (auto* slider = FindAs<CSliderUI>(CDuiString(L"DPI_slider_") + CDuiString::FromUtf8(std::to_string(s)), DUI_CTR_SLIDER)) {
      slider->SetMinValue(0);
      slider->SetMaxValue(m_info.sliderMax);
    }
    if (auto* edit = FindAs<CEditUI>(CDuiString(L"DPI_edit_") + CDuiString::FromUtf8(std::to_string(s)), DUI_CTR_EDIT)) {
      edit->SetMinValue(0);
      edit->SetMaxValue(MaxDpi(m_info));
    }
  }
}

void CZarvikMouseDevice::MapButtonFunctions() {
  m_functionRows = qova::mouse::MapButtonFunctions(m_keyBlock, m_info.keyCount);
  SetAuxMap(m_functionRows);
}

int CZarvikMouseDevice::ReadCurrentProfile(int* profile, int) {
  HidTransportChannel& ch = m_commandChannel;
  if (!ch.IsOpen()) return 0;
  Sequence gate(ch);
  if (!gate.Gate()) return 0;
  BYTE active = 0;
  if (ch.ReadMemory(&active, 1, 0) != TRANSFER_OK) return 0;
  const int index = ClampProfileIndex(active);
  if (!gate.Gate()) return 0;
  std::array<BYTE, kProfileBlockReadSize> block{};
  if (ch.ReadMemory(block.data(), static_cast<int>(block.size()), index * kProfileBlockStride) != TRANSFER_OK) return 0;
  block[0] = static_cast<BYTE>(index);
  if (profile) *profile = index;
  m_profileIndex = index;
  const ProfileBlockState state = ReadProfileBlock(block, m_modeValues);
  m_deviceBlock = block;
  ApplyLightState(state);
  m_profile.SetActiveDpiStage(state.activeStage);
  m_profile.SetLightInfo(GetLightParams());
  m_profile.Save();
  return 1;
}

void CZarvikMouseDevice::ApplyLightState(const ProfileBlockState& state) {
  LightParams p = GetLightParams();
  p.mode = static_cast<BYTE>(state.modeIndex);
  p.brightness = static_cast<BYTE>(state.brightness);
  p.speed = static_cast<BYTE>(state.speed);
  p.colorful = static_cast<BYTE>(state.colorful);
  p.red = state.red;
  p.green = state.green;
  p.blue = state.blue;
  m_light.SetParams(p);
}

int CZarvikMouseDevice::WriteProfileToDevice(int slot, int byte0, int byte59, int width, int height) {
  ProfileBlockSource src;
  src.byte0 = static_cast<BYTE>(byte0);
  src.light = m_profile.GetLightInfo();
  src.modeValues = m_modeValues;
  src.stages = m_profile.GetDpiStages();
  src.pollingOption = m_profile.GetMouseSystemStages().pollingOption;
  src.activeStage = m_profile.GetCachedDpiStage();
  src.byte59 = static_cast<BYTE>(byte59);
  src.width = static_cast<WORD>(width);
  src.height = static_cast<WORD>(height);
  src.correct = m_profile.GetCorrectInfo();
  const std::array<BYTE, kProfileBlockWriteSize> block = BuildProfileBlock(src);
  Sequence seq(m_commandChannel);
  if (!seq.Begin()) return 0;
  if (!seq.Gate()) return 0;
  seq.Note(m_commandChannel.WriteMemory(block.data(), static_cast<int>(block.size()), slot * kProfileBlockStride));
  seq.End();
  return seq.Result();
}

std::vector<int> CZarvikMouseDevice::GetAssignedMacros() {
  const std::vector<MacroInfoEntry> macros = ReadMacroList(GetUserDataDir());
  std::vector<int> used;
  if (macros.empty()) return used;
  const std::size_t n = macros.size();
  for (const auto& [row, position] : m_functionRows) {
    if (position == kNoKeyPosition || row < 0 || static_cast<std::size_t>(row) >= m_keyList.size()) continue;
    const KeyFunctionRecord& normal = m_keyList[static_cast<std::size_t>(row)].normal;
    if (!IsMacroType(normal.type) || normal.p1 >= n) continue;
    if (std::find(used.begin(), used.end(), normal.p1) == used.end()) used.push_back(normal.p1);
  }
  return used;
}

int CZarvikMouseDevice::WriteCurrentKeyAssignments(int bank) { return WriteKeyAssignments(bank, m_keyList); }

int CZarvikMouseDevice::WriteKeyAssignments(int bank, std::vector<KeyAssignmentEntry> entries) {
  HidTransportChannel& ch = m_commandChannel;
  BYTE buffer[kKeyBlockSize] = {};
  if (!ch.IsOpen()) return 0;
  {
    Sequence gate(ch);
    if (!gate.Gate()) return 0;
    BYTE info[kDeviceInfoSize] = {};
    if (ch.ReadDeviceInfo(info) != TRANSFER_OK) return 0;
  }
  const int bytes = std::min(m_info.keyCount * 3, kKeyBlockSize);
  if (bytes <= 0) return 0;  // no key block read yet: nothing to write over
  std::copy(m_keyBlock, m_keyBlock + bytes, buffer);
  const std::size_t n = ReadMacroList(GetUserDataDir()).size();
  std::vector<int> used;
  for (const auto& [row, position] : m_functionRows) {
    // Rows the list lacks, and positions outside the block, are left as the device has them.
    if (position == kNoKeyPosition || row < 0 || static_cast<std::size_t>(row) >= entries.size()) continue;
    if (position < 0 || 3 * position + 2 >= bytes) continue;
    KeyAssignmentEntry& e = entries[static_cast<std::size_t>(row)];
    if (IsMacroType(e.normal.type)) {
      if (e.normal.p1 < n) {
        auto it = std::find(used.begin(), used.end(), e.normal.p1);
        if (it == used.end()) it = used.insert(used.end(), e.normal.p1);
        e.normal.p1 = static_cast<BYTE>(it - used.begin());
      } else {
        const BYTE p3 = e.normal.p3;
        e.normal = e.defaults;
        e.normal.p3 = p3;
      }
    }
    buffer[3 * position] = e.normal.type;
    buffer[3 * position + 1] = e.normal.p1;
    buffer[3 * position + 2] = e.normal.p2;
  }
  Sequence seq(ch);
  if (!seq.Begin()) return 0;
  if (!seq.Gate()) return 0;
  ch.SetPayloadSize(static_cast<WORD>(bytes));
  seq.Note(ch.WriteKeyBlock(buffer, bank));
  seq.End();
  return seq.Result() == TRANSFER_OK ? 1 : seq.Result();
}

int CZarvikMouseDevice::WriteMacro(std::vector<int> macros) {
  HidTransportChannel& ch = m_commandChannel;
  if (ch.IsOpen()) {
    Sequence gate(ch);
    if (!gate.Gate()) return -1;
    BYTE info[kDeviceInfoSize] = {};
    if (ch.ReadDeviceInfo(info) == TRANSFER_OK) {
      std::copy(std::begin(info), std::end(info), m_deviceInfo);
      m_info = MouseDeviceInfo::FromBlock(m_deviceInfo);
    }
  }
  const CDuiString folder = GetUserDataDir();
  const std::vector<MacroInfoEntry> list = ReadMacroList(folder);
  if (list.empty() || macros.empty()) return 0;
  std::vector<std::vector<MacroEventRecord>> records;
  std::vector<std::size_t> counts;
  for (int index : macros) {
    std::vector<MacroEventRecord> events;
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) {
      const CDuiString path = MacroFilePath(folder, list[static_cast<std::size_t>(index)].id);
      if (!path.IsEmpty()) events = EventsOf(ReadMacroEvents(path));
    }
    counts.push_back(events.size());
    records.push_back(std::move(events));
  }
  const std::size_t size = EventImageSize(counts);
  const std::size_t capacity = static_cast<std::size_t>(m_info.macroUnits) * kMacroUnitBytes;
  if (size > capacity) return static_cast<int>((size - capacity) / 4 + 1);
  const std::vector<BYTE> image = BuildEventImage(records);
  if (image.empty()) return -1;
  Sequence seq(ch);
  if (!seq.Begin()) return -1;
  if (!seq.Gate()) return -1;
  seq.Note(ch.WriteMacroData(image.data(), static_cast<int>(image.size())));
  seq.End();
  return seq.Result() == TRANSFER_OK ? 0 : -1;
}

int CZarvikMouseDevice::WriteShootData() {
  HidTransportChannel& ch = m_commandChannel;
  if (ch.IsOpen()) {
    Sequence gate(ch);
    if (!gate.Gate()) return 0;
    BYTE info[kDeviceInfoSize] = {};
    ch.ReadDeviceInfo(info);
  }
  const CDuiString folder = GetUserDataDir();
  std::vector<std::vector<MacroEventRecord>> records;
  std::vector<std::size_t> counts;
  for (int gun = 0; gun < kShootGuns; ++gun) {
    records.push_back(EventsOf(ReadMacroEvents(folder + ShootFileName(gun))));
    counts.push_back(records.back().size());
  }
  const std::vector<BYTE> image = BuildEventImage(records);
  if (image.empty()) {
    // Its size field has 16 bits: a larger image would tell the mouse a wrong size.
    DebugOutputF("mouse: shooting data of %zu bytes does not fit its image; not sent", EventImageSize(counts));
    return 0;
  }
  Sequence seq(ch);
  if (!seq.Begin()) return 0;
  if (!seq.Gate()) return 0;
  seq.Note(ch.WriteShootData(image.data(), static_cast<int>(image.size())));
  seq.End();
  return seq.Result() == TRANSFER_OK ? 1 : seq.Result();
}

// ---------------------------------------------------------------------------
// Status poll and link test: the keyboard's, on the mouse's channel

int CZarvikMouseDevice::IsLinkUp() { return qova::pages::ReceiverLinkUp(*this); }

void CZarvikMouseDevice::PollDeviceStatus() { qova::pages::PollStatusRecord(*this); }
