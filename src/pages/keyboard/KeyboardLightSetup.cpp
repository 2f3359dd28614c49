// The keyboard page's effect set-ups, the custom mode's per-key colours and
// the light frame.
#include "core/LightTables.h"
#include "pages/keyboard/KeyboardEffects.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "panels/LightControlUI.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Tick.h"

using namespace qova::keyboard;

namespace {

// The modes whose frames the PC computes and sends.
constexpr int kMusicMode = 29;
constexpr int kPcColorMode = 30;
constexpr std::uint32_t kFailedColorPauseMs = 200;

}  // namespace

void CZarvikKeyboardDevice::RunModeSetup(int mode, bool fromSettingsRead) {
  // The custom colours are sent outside the lock; the light thread steps
  // under it, so it never sees half a set-up.
  if (mode == kCustomColorMode) {
    if (fromSettingsRead)
      ReloadCustomLightColors();
    else
      LoadCustomLightColors();
  }
  qova::CriticalSectionLock lock(GetLightEngine().LedLock());
  ResetEffectState();
  switch (mode) {
    case 13: SetupMode13(); break;
    case 15: SetupMode15(); break;
    case 16: SetupMode16(); break;
    case 22: SetupMode22(); break;
    default: InitHueRamp(); break;
  }
}

void CZarvikKeyboardDevice::ResetEffectState() {
  WithEffects([](KeyboardEffects& fx) { fx.ResetEffectState(); });
}
void CZarvikKeyboardDevice::ResetAudioLevels() {
  WithEffects([](KeyboardEffects& fx) { fx.ResetAudioLevels(); });
}
void CZarvikKeyboardDevice::InitHueRamp() {
  WithEffects([](KeyboardEffects& fx) { fx.InitHueRamp(); });
}
void CZarvikKeyboardDevice::SetupMode13() {
  WithEffects([](KeyboardEffects& fx) { fx.SetupMode13(); });
}
void CZarvikKeyboardDevice::SetupMode15() {
  WithEffects([](KeyboardEffects& fx) { fx.SetupMode15(); });
}
void CZarvikKeyboardDevice::SetupMode16() {
  WithEffects([](KeyboardEffects& fx) { fx.SetupMode16(); });
}
void CZarvikKeyboardDevice::SetupMode22() {
  WithEffects([](KeyboardEffects& fx) { fx.SetupMode22(); });
}

// ---------------------------------------------------------------------------
// Custom per-key colours

void CZarvikKeyboardDevice::TakeCustomColors(const std::vector<CustomLightColor>& colors) {
  for (int i = 0; i < m_nLedCount && static_cast<std::size_t>(i) < colors.size(); ++i) {
    const CustomLightColor& c = colors[static_cast<std::size_t>(i)];
    SetLedColor(i, LedColor{c.red, c.green, c.blue, c.alpha});
  }
}

std::vector<CustomLightColor> CZarvikKeyboardDevice::CustomColorsOfLeds() {
  std::vector<CustomLightColor> colors(static_cast<std::size_t>(m_nLedCount));
  for (int i = 0; i < m_nLedCount; ++i) {
    const LedColor c = GetLedColor(i);
    colors[static_cast<std::size_t>(i)] = CustomLightColor{c.red, c.green, c.blue, c.level};
  }
  return colors;
}

void CZarvikKeyboardDevice::ReloadCustomLightColors() {
  TakeCustomColors(m_profile->GetCustomLightColors(GetLightParams().customGroup, m_nLedCount));
  SendKeyColors();
}

void CZarvikKeyboardDevice::LoadCustomLightColors() {
  const int group = m_profile->GetCustomLightModeGroupIndex();
  TakeCustomColors(m_profile->GetCustomLightColors(group, m_nLedCount));
  if (m_pLightItem) m_pLightItem->SelectCustomMode(group);
  SendKeyColors();
}

void CZarvikKeyboardDevice::LoadAndSendCustomLightColors() {
  const int group = m_profile->GetCustomLightModeGroupIndex();
  TakeCustomColors(m_profile->GetCustomLightColors(group, m_nLedCount));
  SendKeyColors();
}

void CZarvikKeyboardDevice::SetCustomLightGroup(int group) {
  if (m_pLightItem) m_pLightItem->SelectCustomMode(group);
  m_profile->SetCustomLightModeGroupIndex(group);
  m_lightImage.customGroup = static_cast<BYTE>(group);
  SaveProfile();
}

void CZarvikKeyboardDevice::FillCustomLightColors(bool lit) {
  const LightParams light = GetLightParams();
  for (int i = 0; i < std::min(m_nLedCount, kKeyButtonCount); ++i) {
    LedColor c = GetLedColor(i);
    c.red = lit ? light.red : 0;
    c.green = lit ? light.green : 0;
    c.blue = lit ? light.blue : 0;
    SetLedColor(i, c);
  }
  SendKeyColors();
  const int group = m_pLightItem ? m_pLightItem->GetCustomMode() : -1;
  if (group == -1) return;
  m_profile->SetCustomLightColors(CustomColorsOfLeds(), group);
  SaveProfile();
}

void CZarvikKeyboardDevice::SetKeyColor(int position) {
  if (m_lightImage.mode != kCustomColorMode) return;
  if (position < 0 || position >= m_nLedCount) return;
  const LightParams light = GetLightParams();
  LedColor c = GetLedColor(position);
  c.red = light.red;
  c.green = light.green;
  c.blue = light.blue;
  SetLedColor(position, c);
  const int group = m_pLightItem ? m_pLightItem->GetCustomMode() : -1;
  if (group == -1) return;
  m_profile->SetCustomLightColors(CustomColorsOfLeds(), group);
  SaveProfile();
  SendKeyColors();
}

int CZarvikKeyboardDevice::SendKeyColors() {
  if (m_lightImage.mode != kCustomColorMode) return 0;
  KeyTable frame{};
  for (int i = 0; i < m_nLedCount; ++i) {
    auto it = m_keyLedMap.find(i);
    if (it == m_keyLedMap.end() || it->second >= kKeyPositions) continue;
    const LedColor c = GetLedColor(i);
    const std::size_t at = static_cast<std::size_t>(it->second) * 3;
    frame[at] = c.red;
    frame[at + 1] = c.green;
    frame[at + 2] = c.blue;
  }
  HidTransportChannel& channel = GetCommandChannel();
  if (!channel.IsOpen()) return 0;
  // At most one colour per key position: never past the frame, whatever the
  // key count says.
  const int count = std::min(DeviceKeyCount(), kKeyPositions) * 3;
  channel.SendBegin();
  const int result = channel.WriteKeyColorBank(frame.data(), count, 0, static_cast<int>(kKeyTableSize));
  channel.SendEnd();
  if (result != TRANSFER_OK) {
    DebugOutputF("keyboard page: key colours not written (%d)", result);
    // A device that does not answer is not flooded by a burst of these.
    Sleep(kFailedColorPauseMs);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The light frame

bool CZarvikKeyboardDevice::FramesReachDevice() const {
  const int mode = m_nLightMode.load();
  return IsLightStreaming() && (mode == kMusicMode || mode == kPcColorMode);
}

void CZarvikKeyboardDevice::SendLightFrame() {
  if (!IsLightStreaming()) return;
  // One consistent copy: the light thread may step meanwhile.
  std::array<LedColor, qova::light::kMaxLeds> leds;
  int count = 0;
  GetLightEngine().Snapshot(leds, &count);
  BYTE frame[qova::light::kFrameBytes] = {};
  const bool preview = GetFunctionSwitchState() == FUNCTION_PAGE_LIGHT;
  // Only these modes write the frame: the others light the buttons alone.
  const int mode = m_nLightMode.load();
  const bool writes = mode == kMusicMode || mode == kPcColorMode;
  // A page out of sight leaves its buttons as they are (they keep what they
  // were last set to, and so does m_overlayShown).
  const bool paints = IsVisible();
  for (int i = 0; i < count; ++i) {
    const LedColor c = leds[static_cast<std::size_t>(i)];
    const DWORD colour = preview ? qova::light::PackOverlayColor(c.red, c.green, c.blue) : 0;
    const int level = preview ? c.level : 0;
    const std::uint64_t overlay = (std::uint64_t{colour} << 8) | static_cast<std::uint8_t>(level);
    std::uint64_t& shown = m_overlayShown[static_cast<std::size_t>(i)];
    if (paints && shown != overlay) {
      CControlUI* button = GetLightButton(i);
      ILightOverlayTarget* target = button && button->IsVisible() ? AsLightOverlayTarget(button) : nullptr;
      if (target) target->SetLightOverlay(colour, level, true);
      // A hidden button is set once it shows.
      shown = target ? overlay : kOverlayUnknown;
    }
    if (!writes) continue;
    auto it = m_keyLedMap.find(i);
    // LED numbers past the keyboard's 170 are never written.
    if (it == m_keyLedMap.end() || it->second < 0 || it->second >= kKeyPositions) continue;
    const std::size_t at = static_cast<std::size_t>(it->second) * 3;
    frame[at] = qova::light::Scale(c.red, c.level);
    frame[at + 1] = qova::light::Scale(c.green, c.level);
    frame[at + 2] = qova::light::Scale(c.blue, c.level);
  }
  if (!writes) return;
  // The keyboard cannot make these frames itself: they go over the
  // receiver too.
  WriteFrame(frame, std::min(DeviceKeyCount() * 3, static_cast<int>(sizeof frame)), true);
}
