// The keyboard page's device commands: key tables, settings block, key
// blocks and macros. Each sequence that starts with a begin command ends
// with an end command, whatever happened between.
#include <algorithm>

#include "core/StringHelpers.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "panels/MacroFiles.h"
#include "platform/base/DebugLog.h"

using namespace qova::keyboard;

namespace {

// The first failure of a sequence, or success.
int FirstFailure(std::initializer_list<int> results) {
  for (int r : results)
    if (r != TRANSFER_OK) return r;
  return TRANSFER_OK;
}

}  // namespace

void CZarvikKeyboardDevice::ClearKeyTables() {
  m_keyCodes.fill(0);
  m_keyLeds.fill(0);
  BuildKeyLedMap();
}

void CZarvikKeyboardDevice::ReadKeyTables() {
  HidTransportChannel& channel = GetCommandChannel();
  if (!channel.IsOpen()) return;
  channel.SendBegin();
  if (channel.ReadDeviceInfo(m_deviceInfo) == TRANSFER_OK) m_nFrameCapacity = m_deviceInfo[kInfoFrameCapacity];
  const int keyCount = DeviceKeyCount();
  if (!channel.SetPayloadSize(static_cast<WORD>(keyCount * 3))) {
    DebugOutputF("keyboard page: %d keys do not fit the key tables", keyCount);
    channel.SendEnd();
    ClearKeyTables();
    return;
  }
  KeyTable buffer{};
  const int codes = channel.ReadKeyBlock(buffer.data());
  m_keyCodes = buffer;
  buffer.fill(0);
  const int leds = channel.ReadKeyBlock3(buffer.data());
  m_keyLeds = buffer;
  channel.SendEnd();
  if (codes != TRANSFER_OK || leds != TRANSFER_OK) {
    DebugOutputF("keyboard page: key tables not read (%d, %d)", codes, leds);
    ClearKeyTables();
    return;
  }
  BuildKeyLedMap();
}

void CZarvikKeyboardDevice::BuildKeyLedMap() {
  KeyMaps maps = qova::keyboard::BuildKeyLedMap(m_keyCodes, m_keyLeds, DeviceKeyCount());
  // The listeners look key slots up under the LED lock.
  qova::CriticalSectionLock lock(GetLightEngine().LedLock());
  m_keySlotMap = std::move(maps.slots);
  m_keyLedMap = std::move(maps.leds);
}

int CZarvikKeyboardDevice::ReadConfigBlock(BYTE* profileOut, int) {
  HidTransportChannel& channel = GetCommandChannel();
  if (!channel.IsOpen()) return TRANSFER_NO_ANSWER;
  channel.SetLightSyncHold(0);
  if (m_modeValues.empty()) LoadLightAndMacroLists();
  LightParams light = GetLightParams();
  const BYTE oldMode = light.mode;

  BYTE profile = 0;
  int result = channel.ReadMemory(&profile, 1, 0);
  KeyboardSettingsBlock block;
  if (result == TRANSFER_OK)
    result = channel.ReadMemory(block.bytes.data(), static_cast<int>(KeyboardSettingsBlock::kSize),
                                profile * KeyboardSettingsBlock::kStride);
  if (result != TRANSFER_OK) {
    DebugOutputF("keyboard page: settings not read (%d)", result);
    return result;
  }
  const KeyboardSettingsRead read = ParseSettingsBlock(block, profile, m_modeValues);
  m_settings = block;
  m_nProfileIndex = profile;
  if (profileOut) *profileOut = profile;

  m_lightImage = read.light;
  if (read.keepMode) m_lightImage.mode = oldMode;
  PublishLightImage();
  light.mode = m_lightImage.mode;
  light.brightness = m_lightImage.brightness;
  light.speed = m_lightImage.speed;
  light.colorful = m_lightImage.colorful;
  light.red = m_lightImage.red;
  light.green = m_lightImage.green;
  light.blue = m_lightImage.blue;
  light.direction = m_lightImage.direction;
  light.deviceMode = m_lightImage.areaMode;
  light.customGroup = m_lightImage.customGroup;
  SetLightParamsOnly(light);
  if (light.mode != oldMode || light.mode == kCustomColorMode) RunModeSetup(light.mode, true);

  m_stages.key6Flag = read.key6Flag;
  m_stages.winFlag = read.winFlag;
  m_stages.wFlag = read.wFlag;
  m_stages.keyShake = read.keyShake;
  m_nFrameInterval = read.frameInterval;
  m_profile->SetFrameIntervalTime(m_nFrameInterval);
  m_profile->SetKeyboardSystemStages(m_stages);
  m_profile->SetLightInfo(GetLightParams());
  m_profile->Save();
  return TRANSFER_OK;
}

int CZarvikKeyboardDevice::MacroCount() {
  return static_cast<int>(ReadMacroList(GetUserDataDir()).size());
}

std::vector<int> CZarvikKeyboardDevice::GetAssignedMacros() {
  return AssignedMacros(m_keyList, m_keySlotMap, MacroCount());
}

int CZarvikKeyboardDevice::WriteKeyAssignments(int bank, std::vector<KeyAssignmentEntry> entries) {
  HidTransportChannel& channel = GetCommandChannel();
  if (!channel.IsOpen()) return TRANSFER_NO_ANSWER;
  channel.ReadDeviceInfo(m_deviceInfo);
  const KeyBlocks blocks = BuildKeyBlocks(m_keyCodes, DeviceKeyCount(), entries, m_keySlotMap, MacroCount());
  const int begin = channel.SendBegin();
  int normal = TRANSFER_OK, fn = TRANSFER_OK;
  if (begin == TRANSFER_OK) {
    normal = channel.WriteKeyBlock(blocks.normal.data(), bank);
    fn = channel.WriteKeyBlock2(blocks.fn.data(), bank);
  }
  const int end = channel.SendEnd();
  const int result = FirstFailure({begin, normal, fn, end});
  if (result != TRANSFER_OK) DebugOutputF("keyboard page: key blocks not written (%d)", result);
  return result;
}

int CZarvikKeyboardDevice::WriteCurrentKeyAssignments(int bank) { return WriteKeyAssignments(bank, m_keyList); }

int CZarvikKeyboardDevice::WriteMacro(std::vector<int> macros) {
  HidTransportChannel& channel = GetCommandChannel();
  const bool open = channel.IsOpen();
  if (open) channel.ReadDeviceInfo(m_deviceInfo);
  const CDuiString folder = GetUserDataDir();
  const Json::Value list = ReadJsonFile(MacroListFilePath(folder));
  if (list.isNull() || macros.empty()) return 0;
  const std::vector<MacroInfoEntry> entries = MacroListOf(list);

  std::vector<std::vector<MacroEventRecord>> events;
  events.reserve(macros.size());
  for (int index : macros) {
    std::vector<MacroEventRecord>& out = events.emplace_back();
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) continue;
    // Only a checked identifier names a file; anything else has no events.
    const CDuiString path = MacroFilePath(folder, entries[static_cast<std::size_t>(index)].id);
    if (path.IsEmpty()) {
      DebugOutputF("keyboard page: macro %d has no usable identifier", index);
      continue;
    }
    for (const Json::Value& e : ReadMacroEvents(path)) out.push_back(ReadMacroEvent(e));
  }
  const std::size_t size = MacroImageSize(events);
  const std::size_t capacity = static_cast<std::size_t>(m_deviceInfo[kInfoMacroUnits]) * kMacroUnitBytes;
  if (size > capacity) return static_cast<int>((size - capacity) / MacroEventRecord::kSize) + 1;

  std::vector<BYTE> image;
  try {
    image = BuildMacroImage(events);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (open) {
    const int begin = channel.SendBegin();
    const int data = begin == TRANSFER_OK ? channel.WriteMacroData(image.data(), static_cast<int>(image.size())) : begin;
    const int end = channel.SendEnd();
    if (FirstFailure({begin, data, end}) != TRANSFER_OK)
      DebugOutputF("keyboard page: macros not written (%d, %d, %d)", begin, data, end);
  }
  return 0;
}

int CZarvikKeyboardDevice::WriteProfileToDevice(int slot, int profileByte, int, int, int) {
  const KeyboardSettingsBlock block =
      BuildSettingsBlock(m_settings, static_cast<BYTE>(profileByte), m_profile->GetLightInfo(),
                         m_profile->GetKeyboardSystemStages(), m_nFrameInterval, m_modeValues, LocalTimeNow());
  HidTransportChannel& channel = GetCommandChannel();
  if (!channel.IsOpen()) return TRANSFER_NO_ANSWER;
  const int begin = channel.SendBegin();
  const int write = begin == TRANSFER_OK
                        ? channel.WriteMemory(block.bytes.data(), static_cast<int>(KeyboardSettingsBlock::kSize),
                                              slot * KeyboardSettingsBlock::kStride)
                        : begin;
  const int end = channel.SendEnd();
  const int result = FirstFailure({begin, write, end});
  if (result != TRANSFER_OK) DebugOutputF("keyboard page: settings not written (%d)", result);
  return result;
}
