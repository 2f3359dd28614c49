#include "pages/base/ZarvikUSBDevice.h"

#include <algorithm>
#include <cwchar>

#include "pages/base/DeviceOptionUI.h"
#include "pages/base/MpDevicePowerUI.h"
#include "core/StringHelpers.h"
#include "pages/base/ZarvikUSBDeviceFolders.h"
#include "panels/ZarvikUSBDeviceLinks.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Tick.h"
#include "platform/dui/UIDlgBuilder.h"

namespace {

constexpr const wchar_t* kSelectPanelClass = L"SelectPanel";
constexpr const wchar_t* kKeyButtonClass = L"DeviceKeyButton";
constexpr const wchar_t* kKeyButtonPrefix = L"key_";
constexpr const wchar_t* kLightButtonPrefix = L"light_";
constexpr const wchar_t* kFunctionTabName = L"device_function_switch";
constexpr const wchar_t* kKeyFunctionTabName = L"device_key_function_switch";

}  // namespace

int CZarvikUSBDevice::EntryNumber(const CDuiString& text, const wchar_t* prefix, std::size_t size) {
  CDuiString head;
  int number = 0;
  if (!SplitNameNumber(text, head, number)) return -1;
  if (head.CompareNoCase(prefix) != 0) return -1;
  if (number < 0 || static_cast<std::size_t>(number) >= size) return -1;
  return number;
}

namespace {

int ClampCount(int count, int limit, const char* what) {
  if (count < 0) return 0;
  if (count > limit) {
    DebugOutputF("device page: %s %d capped at %d", what, count, limit);
    return limit;
  }
  return count;
}

}  // namespace

FunctionTabPages FunctionTabPagesFor(int page, int kind) {
  switch (page) {
    case FUNCTION_PAGE_LIGHT: return {0, 0};
    case FUNCTION_PAGE_KEYS: return {0, 1};
    case FUNCTION_PAGE_MACRO: return {1, -1};
    case FUNCTION_PAGE_SYSTEM:
      // Keyboard and mouse by cable have a settings page of their own.
      if (kind == DEVICE_KIND_KEYBOARD || kind == DEVICE_KIND_MOUSE) return {3, -1};
      return {0, 2};
    case FUNCTION_PAGE_CURSOR: return {2, -1};
    case FUNCTION_PAGE_VOICE: return {0, 1};
    case FUNCTION_PAGE_MAGIC: return {0, 2};
    case FUNCTION_PAGE_VIRTUAL71: return {1, -1};
    case FUNCTION_PAGE_SCREEN: return {4, -1};
    default: return {0, 0};
  }
}

void RegisterDeviceCoreControls() {
  REGIST_DUICONTROL(CDeviceOptionUI);
  REGIST_DUICONTROL(CMpDevicePowerUI);
  REGIST_DUICONTROL(CZarvikUSBDevice);
}

CZarvikUSBDevice::CZarvikUSBDevice() = default;

CZarvikUSBDevice::~CZarvikUSBDevice() {
  // The entry outlives nothing of ours: it must not call into a page that is gone.
  if (m_pDeviceOption && m_pDeviceOption->GetDevice() == this) m_pDeviceOption->SetDevice(nullptr);
  m_keyButtons.clear();
  m_lightButtons.clear();
  m_keySlotMap.clear();
  m_keyLedMap.clear();
  m_pSelectPanel = nullptr;
  SetDeviceOptionUI(nullptr);
  m_pPowerWidget = nullptr;
}

CControlUI* CZarvikUSBDevice::CreateControl() { return new CZarvikUSBDevice; }

LPCTSTR CZarvikUSBDevice::GetClass() const { return L"ZarvikUSBDevice"; }

void* CZarvikUSBDevice::GetInterface(LPCTSTR pstrName) { return CHorizontalLayoutUI::GetInterface(pstrName); }

void CZarvikUSBDevice::Notify(TNotifyUI& msg) {
  if (!msg.pSender) return;
  // Most notifications come from outside the page (every tick brings the
  // device entries' timers): those are told apart by their parents, without
  // a search of the page by name.
  CControlUI* up = msg.pSender;
  while (up && up != this) up = up->GetParent();
  if (!up) return;
  const CDuiString name = msg.pSender->GetName();
  CControlUI* found = m_pManager ? m_pManager->FindSubControlByName(this, name) : FindSubControl(name);
  if (found != msg.pSender) return;
  DebugOutput(L"测试成功   、n");
  NotifyPump(msg);
}

// ---------------------------------------------------------------------------
// Binding

bool CZarvikUSBDevice::UnbindWithoutLayout() {
  if (!m_sPageLayoutName.IsEmpty()) return false;
  SetKeyCount(0);
  SetLedCount(0);
  m_keyButtons.clear();
  m_lightButtons.clear();
  return true;
}

void CZarvikUSBDevice::InitPage() {
  if (UnbindWithoutLayout()) return;
  m_pSelectPanel = nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* child = GetItemAt(i);
    if (child && std::wcscmp(child->GetClass(), kSelectPanelClass) == 0) {
      m_pSelectPanel = static_cast<CContainerUI*>(child->GetInterface(DUI_CTR_CONTAINER));
      break;
    }
  }
  if (!m_pSelectPanel) return;
  BindPictureButtons(m_pSelectPanel, false);
}

void CZarvikUSBDevice::BindPictureButtons(CContainerUI* container, bool lightsByName) {
  if (!container) return;
  auto bindLight = [this](CControlUI* button, int led) {
    if (led < 0) return;
    m_lightButtons[static_cast<std::size_t>(led)] = button;
    ShowBoundOverlay(button);
  };
  for (int i = 0; i < container->GetCount(); ++i) {
    CControlUI* button = container->GetItemAt(i);
    if (!button || std::wcscmp(button->GetClass(), kKeyButtonClass) != 0) continue;
    const int key = EntryNumber(button->GetName(), kKeyButtonPrefix, m_keyButtons.size());
    if (key >= 0) m_keyButtons[static_cast<std::size_t>(key)] = button;
    if (lightsByName) bindLight(button, EntryNumber(button->GetName(), kLightButtonPrefix, m_lightButtons.size()));
    bindLight(button, EntryNumber(button->GetUserData(), kLightButtonPrefix, m_lightButtons.size()));
  }
}

void CZarvikUSBDevice::ShowBoundOverlay(CControlUI* button) {
  // White until the first frame paints the LED's colour.
  if (ILightOverlayTarget* target = AsLightOverlayTarget(button)) target->SetLightOverlay(0xFFFFFF, 255, true);
}

CControlUI* CZarvikUSBDevice::GetKeyButton(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < m_keyButtons.size() ? m_keyButtons[static_cast<std::size_t>(index)]
                                                                              : nullptr;
}

CControlUI* CZarvikUSBDevice::GetLightButton(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < m_lightButtons.size()
             ? m_lightButtons[static_cast<std::size_t>(index)]
             : nullptr;
}

// ---------------------------------------------------------------------------
// Accessors that do more than store

void CZarvikUSBDevice::SetKeyCount(int count) {
  count = ClampCount(count, 0xFFFF, "key count");
  if (count == m_nKeyCount) return;
  m_nKeyCount = count;
  m_keyButtons.resize(static_cast<std::size_t>(count), nullptr);
}

void CZarvikUSBDevice::SetLedCount(int count) {
  // A frame holds 3 bytes for each of at most kMaxLeds LEDs.
  count = ClampCount(count, kMaxLeds, "LED count");
  // The frame timer reads the light buttons under the LED lock.
  qova::CriticalSectionLock lock(m_light.LedLock());
  if (count != m_nLedCount) {
    m_nLedCount = count;
    m_lightButtons.resize(static_cast<std::size_t>(count), nullptr);
  }
  m_light.SetLedCount(count);  // clears every colour and area record
}

void CZarvikUSBDevice::SetDeviceIdentity(const DeviceIdentity& identity) {
  m_identity = identity;
  SetDeviceKind(identity.modelId, 0);
  SetSubKind(identity.role);
}

void CZarvikUSBDevice::SetLightStreaming(int on) {
  m_nLightStreaming.store(on);
  if (on && m_nKind == DEVICE_KIND_KEYBOARD) m_commandChannel.StartLightStreaming();
  RequestLightFrame(true);
}

void CZarvikUSBDevice::SetPowerWidget(CMpDevicePowerUI* widget) {
  m_pPowerWidget = widget;
  if (widget) widget->ShowPowerLayout(m_nModeSwitch != 0);
}

void CZarvikUSBDevice::SetModeSwitchFlag(int flag) {
  m_nModeSwitch = flag;
  if (m_pPowerWidget) m_pPowerWidget->ShowPowerLayout(flag != 0);
}

CDuiString CZarvikUSBDevice::GetDefaultDataDir() const { return qova::device::DefaultDataDir(); }

CDuiString CZarvikUSBDevice::GetDefaultProfilePath() const {
  return qova::device::DefaultProfilePath(m_sDeviceFolderName);
}

CDuiString CZarvikUSBDevice::GetUserDataDir() const { return qova::device::UserDataDir(m_sDeviceFolderName); }

LightParams CZarvikUSBDevice::GetLightParams() const { return m_light.GetParams(); }

// ---------------------------------------------------------------------------
// Virtual operations: the base's bodies

int CZarvikUSBDevice::ApplyProfile() { return 0; }
void CZarvikUSBDevice::OnDeviceConnected() {}
void CZarvikUSBDevice::SyncCurrentProfile() {}
void CZarvikUSBDevice::OnDeviceTimer1003() {}
void CZarvikUSBDevice::OnDeviceTimer1004() {}
void CZarvikUSBDevice::PollDeviceStatus() {}
int CZarvikUSBDevice::IsLinkUp() { return 1; }
int CZarvikUSBDevice::LoadProfile() { return 0; }
void CZarvikUSBDevice::RefreshPage() {}
void CZarvikUSBDevice::RefreshMacroAssignments() {}
void CZarvikUSBDevice::ResetToDefaultProfile() {}
std::vector<int> CZarvikUSBDevice::GetAssignedMacros() { return {}; }
int CZarvikUSBDevice::WriteKeyAssignments(int, std::vector<KeyAssignmentEntry>) { return 0; }
int CZarvikUSBDevice::WriteCurrentKeyAssignments(int) { return 0; }
int CZarvikUSBDevice::WriteMacro(std::vector<int>) { return 0; }
int CZarvikUSBDevice::WriteProfileToDevice(int, int, int, int, int) { return 0; }
void CZarvikUSBDevice::LoadLightAndMacroLists() {}
void CZarvikUSBDevice::SetAuxMap(std::map<int, int> map) { m_auxMap = std::move(map); }
void CZarvikUSBDevice::SetProfileFilePaths() {}
CDuiString CZarvikUSBDevice::GetProfileName() { return CDuiString(); }
void CZarvikUSBDevice::SaveProfile() {}
void CZarvikUSBDevice::SetLightListIndex(int index) { m_nLightListIndex = index; }
int CZarvikUSBDevice::GetLightListIndex() { return m_nLightListIndex; }
void CZarvikUSBDevice::SetLightParams(LightParams params) {
  params.unused[0] = params.unused[1] = 0;  // the page keeps bytes 0-13
  m_light.SetParams(params);
}
void CZarvikUSBDevice::SetSelectedEntry(int index) { m_nSelectedEntry = index; }
void CZarvikUSBDevice::SetAudioSpectrum(const std::int32_t*, int) {}
void CZarvikUSBDevice::SetAudioLevels(const std::int32_t*, int) {}
bool CZarvikUSBDevice::OpenInputInterface(const wchar_t*, int) { return false; }
void CZarvikUSBDevice::CloseInputInterface(int) {}
bool CZarvikUSBDevice::IsInputInterfaceOpen(int) { return false; }
int CZarvikUSBDevice::GetFunctionSwitchState() { return m_nFunctionPage; }

void CZarvikUSBDevice::SetFunctionSwitchState(int page) {
  m_nFunctionPage = page;
  // The buttons of the new page show the colours at once.
  RequestLightFrame(true);
  if (!m_pFunctionTab)
    m_pFunctionTab = static_cast<CTabLayoutUI*>(FindInterface(kFunctionTabName, DUI_CTR_TABLAYOUT));
  if (!m_pKeyFunctionTab)
    m_pKeyFunctionTab = static_cast<CTabLayoutUI*>(FindInterface(kKeyFunctionTabName, DUI_CTR_TABLAYOUT));
  if (!m_pFunctionTab || !m_pKeyFunctionTab) return;
  const FunctionTabPages pages = FunctionTabPagesFor(page, m_nKind);
  m_pFunctionTab->SelectItem(pages.function);
  if (pages.keyFunction >= 0) m_pKeyFunctionTab->SelectItem(pages.keyFunction);
}

void* CZarvikUSBDevice::FindInterface(LPCTSTR name, LPCTSTR interfaceName) {
  CControlUI* control = FindSubControl(name);
  return control ? control->GetInterface(interfaceName) : nullptr;
}

void CZarvikUSBDevice::SetAudioLightInfo(AudioLightRecord record) {
  m_audioLight = record;
  if (IAudioLightPanel* panel = AsAudioLightPanel(m_pLightPanel)) {
    const std::array<DWORD, 3> v = record.ToValues();
    panel->SetAudioLightInfo(v[0], v[1], v[2]);
  }
}

AudioLightRecord CZarvikUSBDevice::GetAudioLightInfo(int take) {
  if (IAudioLightPanel* panel = AsAudioLightPanel(m_pLightPanel)) m_audioLight = panel->GetAudioLightInfo(take != 0);
  return m_audioLight;
}

// ---------------------------------------------------------------------------
// Lighting

void CZarvikUSBDevice::StepBreathingWheel() { m_light.StepBreathingWheel(); }
void CZarvikUSBDevice::StepFourColorCycle() { m_light.StepFourColorCycle(); }
void CZarvikUSBDevice::StepStaticColor() { m_light.StepStaticColor(); }
void CZarvikUSBDevice::StepWheelCycle() { m_light.StepWheelCycle(); }
void CZarvikUSBDevice::StepBlink() { m_light.StepBlink(); }
void CZarvikUSBDevice::StepFourColorBlink() { m_light.StepFourColorBlink(); }
void CZarvikUSBDevice::StepLightsOff() { m_light.StepLightsOff(); }
void CZarvikUSBDevice::SetLedColor(int index, LedColor color) { m_light.SetLedColor(index, color); }
LedColor CZarvikUSBDevice::GetLedColor(int index) { return m_light.GetLedColor(index); }
void CZarvikUSBDevice::DecayLedFade(int index, int rule) { m_light.DecayLedFade(index, rule); }
void CZarvikUSBDevice::FlashMarkedLeds() { m_light.FlashMarkedLeds(); }
void CZarvikUSBDevice::RotateMarquee(int direction) { m_light.RotateMarquee(direction); }
void CZarvikUSBDevice::ResetLightState() { m_light.ResetLightState(); }

int CZarvikUSBDevice::BuildLightFrame(BYTE (&frame)[qova::light::kFrameBytes]) {
  // The overlay runs under the LED lock; it only stores into the buttons.
  return m_light.BuildFrame(frame, [this](int i, std::uint32_t colour, std::uint8_t level) {
    CControlUI* button = GetLightButton(i);
    if (!button || !button->IsVisible()) return;
    if (ILightOverlayTarget* target = AsLightOverlayTarget(button)) target->SetLightOverlay(colour, level, true);
  });
}

bool CZarvikUSBDevice::IsFrameHeld() const {
  return m_bFrameHeld && static_cast<std::int32_t>(GetTickCount() - m_frameHeldUntil) < 0;
}

int CZarvikUSBDevice::WriteFrame(const BYTE* frame, int count, bool overReceiver) {
  // Over the receiver the device runs its own lighting; the buttons still show it.
  if (m_commandChannel.IsReceiverMode() && !overReceiver) return TRANSFER_OK;
  if (IsFrameHeld()) return TRANSFER_OK;
  m_bFrameHeld = false;
  const int result = m_commandChannel.WriteLightFrame(frame, count);
  if (result != TRANSFER_OK) {
    // Never sleep on the UI thread: the frame timer keeps running and the
    // frames are simply not written until the hold ends.
    m_bFrameHeld = true;
    m_frameHeldUntil = GetTickCount() + kFailedFrameHoldMs;
  }
  return result;
}

void CZarvikUSBDevice::SetDeviceOptionUI(CDeviceOptionUI* entry) {
  std::lock_guard<std::mutex> lock(m_frameRequestLock);
  m_pDeviceOption = entry;
}

void CZarvikUSBDevice::RequestLightFrame(bool force) {
  if (force) m_bFrameForced.store(true);
  std::lock_guard<std::mutex> lock(m_frameRequestLock);
  if (m_pDeviceOption) m_pDeviceOption->RequestLightFrame();
}

void CZarvikUSBDevice::LightPassDone() {
  // Soon: within two ticks and the entry's few milliseconds after a pass.
  constexpr std::uint64_t kSoonUs = 2 * qova::kTickUs + 5'000;
  const std::uint64_t due = m_frameTimerDueUs.load(std::memory_order_relaxed);
  if (due == 0) return;  // the entry asks nothing of the thread (receiver, closed)
  if (due > qova::GetClock().NowUs() + kSoonUs) RequestLightFrame();
}

bool CZarvikUSBDevice::TakeLightFrameChange(int shown) {
  FrameShown now;
  m_light.Snapshot(now.leds, &now.count);
  now.params = GetLightParams();
  now.streaming = IsLightStreaming();
  now.function = GetFunctionSwitchState();
  now.shown = shown;
  const FrameShown& was = m_frameShown;
  const auto used = static_cast<std::size_t>(std::max(now.count, 0)) * sizeof(LedColor);
  bool changed = m_bFrameForced.exchange(false) || now.count != was.count ||
                 std::memcmp(now.leds.data(), was.leds.data(), used) != 0 ||
                 std::memcmp(&now.params, &was.params, sizeof now.params) != 0 || now.streaming != was.streaming ||
                 now.function != was.function || now.shown != was.shown;
  if (changed) m_frameShown = now;
  return changed;
}

void CZarvikUSBDevice::SendLightFrame() {
  if (!IsLightStreaming()) return;
  BYTE frame[qova::light::kFrameBytes];
  const int count = BuildLightFrame(frame);
  WriteFrame(frame, count);
}
