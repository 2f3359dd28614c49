#include "pages/keyboard/ZarvikKeyboardDevice.h"

#include <cwchar>

#include "core/MainWindowMessages.h"
#include "pages/base/MpDevicePowerUI.h"
#include "core/ProfiledataJson.h"
#include "pages/base/ZarvikUSBDeviceFolders.h"
#include "core/StringHelpers.h"
#include "panels/ZarvikUSBDeviceLinks.h"
#include "pages/common/DeviceStatusLink.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControl.h"
#include "panels/KeyTables.h"
#include "panels/LightControlUI.h"
#include "panels/MacroControl.h"
#include "panels/MacroFiles.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"

namespace {

using qova::keyboard::kKeyButtonCount;
using qova::keyboard::kKeyPositions;

constexpr const wchar_t* kKeyButtonClass = L"DeviceKeyButton";
constexpr const wchar_t* kKeyPrefix = L"key_";
constexpr const wchar_t* kLightPrefix = L"light_";
constexpr const wchar_t* kDefaultLightFile = L"default_light.json";
constexpr const wchar_t* kLightEffectIndexFile = L"velmo_light.config";
constexpr const wchar_t* kConfigExtension = L".config";
// The Fn key's position: it is never assigned on the Fn layer.
constexpr int kFnKeyPosition = 110;

template <class T>
T* Find(CContainerUI* page, const wchar_t* name) {
  return dynamic_cast<T*>(page->FindSubControl(name));
}

}  // namespace

CZarvikKeyboardDevice::CZarvikKeyboardDevice() : m_profile(std::make_unique<CKeyboardProfiledata>()) {
  m_overlayShown.fill(kOverlayUnknown);
  SetDeviceKind(DEVICE_KIND_KEYBOARD, 0);
  m_profile->SetDefaultProfilePath(GetDefaultProfilePath());
}

CZarvikKeyboardDevice::~CZarvikKeyboardDevice() {
  StopLightThread();
  StopSyncThread(1);
  StopSyncThread(9);
  if (m_bNotifierAdded && m_pManager) m_pManager->RemoveNotifier(this);
}

CControlUI* CZarvikKeyboardDevice::CreateControl() { return new CZarvikKeyboardDevice; }

LPCTSTR CZarvikKeyboardDevice::GetClass() const { return kClassName; }

void* CZarvikKeyboardDevice::GetInterface(LPCTSTR pstrName) {
  if (pstrName && std::wcscmp(pstrName, kClassName) == 0) return this;
  return CZarvikUSBDevice::GetInterface(pstrName);
}

// ---------------------------------------------------------------------------
// Binding

void CZarvikKeyboardDevice::InitPage() {
  if (m_pManager && !m_bNotifierAdded) m_bNotifierAdded = m_pManager->AddNotifier(this);
  BindPage();
}

void CZarvikKeyboardDevice::BindPage() {
  m_overlayShown.fill(kOverlayUnknown);
  if (UnbindWithoutLayout()) return;
  auto* panel = dynamic_cast<CContainerUI*>(FindSubControl(kKeyLightPanelName));
  if (panel) {
    for (int i = 0; i < panel->GetCount(); ++i) {
      CControlUI* child = panel->GetItemAt(i);
      if (!child || std::wcscmp(child->GetClass(), kKeyButtonClass) != 0) continue;
      const int key = EntryNumber(child->GetName(), kKeyPrefix, m_keyButtons.size());
      if (key >= 0) m_keyButtons[static_cast<std::size_t>(key)] = child;
      for (const CDuiString& binding : {child->GetName(), child->GetUserData()}) {
        const int led = EntryNumber(binding, kLightPrefix, m_lightButtons.size());
        if (led < 0) continue;
        m_lightButtons[static_cast<std::size_t>(led)] = child;
        if (ILightOverlayTarget* target = AsLightOverlayTarget(child)) {
          target->SetLightOverlay(255, 255, true);
          target->SetLightOverlay(0xFFFFFF, 255, true);
        }
      }
    }
  }
  if (!m_pSelectPanel) m_pSelectPanel = panel;
  if (!m_pSelectPanel) return;

  const CDuiString userDir = GetUserDataDir();
  m_profile->SetDefaultProfilePath(GetDefaultProfilePath());
  if ((m_pProfileItem = Find<CDeviceProfileUI>(this, L"DeviceProfileItem"))) {
    SetProfileBar(m_pProfileItem);
    m_pProfileItem->SetDeviceType(m_nKind);
    m_pProfileItem->SetProfileFolder(userDir, GetDefaultProfilePath());
    m_pProfileItem->LoadProfileList();
    m_pProfileItem->SelectOpTab(1);
    SetProfileFileName(m_pProfileItem->GetCurrentProfileId());
  }
  if ((m_pLightItem = Find<CLightControlUI>(this, L"LightControlItem"))) {
    SetLightPanel(m_pLightItem);
    m_pLightItem->SetDeviceType(m_nKind);
    LoadLightAndMacroLists();
    m_pLightItem->SetModeList(LightModeList{m_modeNames, m_modeVisible, 4, 4});
  }
  if ((m_pMacroItem = Find<CMacroControlUI>(this, L"MacroControlItem"))) {
    m_pMacroItem->SetMacroFolder(userDir);
    m_pMacroItem->LoadMacroList();
  }
  if ((m_pKeySetItem = Find<CKeySetControlUI>(this, L"KeySetControlItem"))) {
    m_pKeySetItem->BindControls();
    m_pKeySetItem->SetDeviceType(m_nKind);
    m_pKeySetItem->ShowKeyLayout(false);
    m_pKeySetItem->SetMainWindow(m_hMainWnd);
    if (m_pMacroItem) m_pKeySetItem->SetMacroList(m_pMacroItem->GetMacroNameList());
  }
  if (!m_pFrameIntervalEdit) m_pFrameIntervalEdit = Find<CEditUI>(this, L"frame_interval_time_edit");
  if (m_pFrameIntervalEdit) m_pFrameIntervalEdit->SetMaxValue(kFrameIntervalMaximum);
  if ((m_pKeyShakeSlider = Find<CSliderUI>(this, L"key_shake_slider"))) m_pKeyShakeSlider->SetMaxValue(m_nKeyShakeMax);
  if ((m_pKeyShakeEdit = Find<CEditUI>(this, L"key_shake_edit"))) {
    m_pKeyShakeEdit->SetMinValue(0);
    m_pKeyShakeEdit->SetMaxValue(m_nKeyShakeMax);
  }
}

// ---------------------------------------------------------------------------
// Connection, sync, status, link

void CZarvikKeyboardDevice::OnDeviceConnected() {
  ReadKeyTables();
  LoadProfile();
  BYTE profile = 0;
  ReadConfigBlock(&profile, 10);
  RefreshPage();
  StartLightThread();

  // The frames the active screen set may still take: what the other set's
  // index does not use.
  const wchar_t* indexFile = m_nScreenSet == 0 ? L"ScreenFrame2.json" : m_nScreenSet == 1 ? L"ScreenFrame1.json" : nullptr;
  const Json::Value index = indexFile ? ReadJsonFile(GetUserDataDir() + indexFile) : Json::Value();
  const Json::Value& frames = qova::profile_json::Member(index, "Frame");
  const int used = frames.isNull() ? 1 : static_cast<int>(frames.size());
  m_nFreeFrames = std::max(0, m_nFrameCapacity - used);

  if (m_hMainWnd)
    SendMessageW(m_hMainWnd, WM_DEVICE_LINK_STATE,
                 static_cast<WPARAM>(m_deviceInfo[qova::keyboard::kInfoFrameCapacity]), 0);
  WriteProfileToDevice(0, 0, 1, 0, 0);
}

void CZarvikKeyboardDevice::SyncCurrentProfile() {
  if (m_nSyncReload.load()) {
    if (m_pProfileItem) m_pProfileItem->ResetProfile();
    LoadProfile();
    m_nSyncReload.store(0);
  }
  BYTE profile = 0;
  ReadConfigBlock(&profile, 10);
  RefreshPage();
}

void CZarvikKeyboardDevice::PollDeviceStatus() { ReadStatusRecord(); }

void CZarvikKeyboardDevice::ReadStatusRecord() { qova::pages::PollStatusRecord(*this); }

int CZarvikKeyboardDevice::IsLinkUp() { return qova::pages::ReceiverLinkUp(*this); }

// ---------------------------------------------------------------------------
// Profile

void CZarvikKeyboardDevice::SetProfileFilePaths() {
  const CDuiString userDir = GetUserDataDir();
  m_profile->SetDefaultProfilePath(GetDefaultProfilePath());
  m_profile->SetProfilePath(userDir + m_sProfileFileName + qova::device::kProfileExtension);
  m_profile->SetLightEffectIndexPath(userDir + m_sLightConfigName + kConfigExtension);
}

CDuiString CZarvikKeyboardDevice::GetProfileName() { return m_profile->GetProfilePath(); }

int CZarvikKeyboardDevice::LoadProfile() {
  SetProfileFilePaths();
  m_profile->LoadDeviceEntry(m_profile->GetProfilePath());
  m_profileLoadState = m_profile->LastLoadState();
  switch (m_profileLoadState) {
    case ProfileLoadState::kRecovered:
    case ProfileLoadState::kNotReplaced:
    case ProfileLoadState::kNoDefault:
    case ProfileLoadState::kWriteFailed:
      DebugOutputF("keyboard page: profile %s: %s (kept aside as \"%s\")", m_profile->GetProfilePath().ToUtf8().c_str(),
                   ProfileLoadStateName(m_profileLoadState), m_profile->LastSetAsideCopy().ToUtf8().c_str());
      break;
    default:
      break;
  }
  m_keyList = m_profile->GetKeyAssignments();
  ApplyProfile();
  m_stages = m_profile->GetKeyboardSystemStages();
  m_nFnKeysetFlag = m_profile->GetFnKeysetFlag();
  m_nFrameInterval = m_profile->GetFrameIntervalTime();
  return 1;
}

void CZarvikKeyboardDevice::ResetToDefaultProfile() {
  m_profile->SetDefaultProfilePath(GetDefaultProfilePath());
  m_profile->LoadDeviceEntry(m_profile->GetDefaultProfilePath());
  m_keyList = m_profile->GetKeyAssignments();
  ApplyProfile();
  m_stages = m_profile->GetKeyboardSystemStages();
  SaveProfile();
  RefreshPage();
}

int CZarvikKeyboardDevice::ApplyProfile() {
  const int oldMode = m_lightImage.mode;
  const LightParams light = m_profile->GetLightInfo();
  SetLightParamsOnly(light);
  {
    qova::CriticalSectionLock lock(GetLightEngine().LedLock());
    m_audioLight = m_profile->GetAudioLightInfo();
  }

  m_lightImage.mode = light.mode;
  m_lightImage.brightness = light.brightness;
  m_lightImage.speed = light.speed;
  m_lightImage.colorful = light.colorful;
  m_lightImage.red = light.red;
  m_lightImage.green = light.green;
  m_lightImage.blue = light.blue;
  m_lightImage.customGroup = light.customGroup;
  PublishLightImage();
  if (light.mode != oldMode || light.mode == kCustomColorMode) RunModeSetup(light.mode, false);

  {
    qova::light::LightEngine& engine = GetLightEngine();
    qova::CriticalSectionLock lock(engine.LedLock());
    engine.SetAreaRecords(m_profile->GetLightList());
    engine.ApplyAreaWheel(true);
    engine.ApplyAreaBlink(true);
    engine.ApplyAreaCycle(true);
  }
  WithEffects([&](qova::keyboard::KeyboardEffects& fx) {
    if (light.mode == kSweepMode) fx.State().hue.fill(0);
    fx.State().counter = 0;
  });

  m_profile->LoadLightEffectIndex(m_profile->GetLightEffectIndexPath());
  GetLightEngine().SetLightSteps(m_profile->GetLightEffectSteps());
  return 1;
}

void CZarvikKeyboardDevice::SaveProfile() { m_profile->Save(); }

void CZarvikKeyboardDevice::SetLightListIndex(int index) {
  CZarvikUSBDevice::SetLightListIndex(index);
  // The keyboard's entry is always the first of its profile file.
  m_profile->SetDeviceIndex(0);
}

void CZarvikKeyboardDevice::SetLightParams(LightParams params) {
  CZarvikUSBDevice::SetLightParams(params);
  m_profile->SetLightInfo(GetLightParams());
}

void CZarvikKeyboardDevice::SetAudioLightInfo(AudioLightRecord record) {
  {
    // The music steps read the record on the light thread.
    qova::CriticalSectionLock lock(GetLightEngine().LedLock());
    CZarvikUSBDevice::SetAudioLightInfo(record);
  }
  m_profile->SetAudioLightInfo(m_audioLight);
}

AudioLightRecord CZarvikKeyboardDevice::GetAudioLightInfo(int take) {
  qova::CriticalSectionLock lock(GetLightEngine().LedLock());
  CZarvikUSBDevice::GetAudioLightInfo(take);
  return m_audioLight;
}

void CZarvikKeyboardDevice::SetSystemStages(DWORD v0, DWORD v1, DWORD v2, DWORD v3) {
  m_stages = KeyboardSystemStages::FromValues(v0, v1, v2, v3);
  m_profile->SetKeyboardSystemStages(m_stages);
}

// ---------------------------------------------------------------------------
// Key lists

void CZarvikKeyboardDevice::SetKeyList(std::vector<KeyAssignmentEntry> list) {
  m_keyList = std::move(list);
  m_profile->SetKeyAssignments(m_keyList);
}

void CZarvikKeyboardDevice::SetSecondKeyList(std::vector<KeyAssignmentEntry> list) {
  m_secondKeyList = std::move(list);
  m_profile->SetDefaultKeyAssignments(m_secondKeyList);
}

void CZarvikKeyboardDevice::SetCurrentKeyEntry(const KeyAssignmentEntry& entry) {
  if (m_nSelectedEntry < 0 || static_cast<std::size_t>(m_nSelectedEntry) >= m_keyList.size()) return;
  m_keyList[static_cast<std::size_t>(m_nSelectedEntry)] = entry;
  m_profile->SetKeyAssignments(m_keyList);
}

void CZarvikKeyboardDevice::SetSelectedEntry(int index) {
  // A key the list does not hold is never current.
  if (index < 0 || static_cast<std::size_t>(index) >= m_keyList.size()) return;
  CZarvikUSBDevice::SetSelectedEntry(index);
  if (!m_pKeySetItem) return;
  m_pKeySetItem->ShowKeyLayout(true);
  m_pKeySetItem->SetKeyValuesEx(m_keyList[static_cast<std::size_t>(index)], m_nFnKeysetFlag != 0);
}

// ---------------------------------------------------------------------------
// Lists and refresh

void CZarvikKeyboardDevice::LoadLightAndMacroLists() {
  namespace pj = qova::profile_json;
  const CDuiString userDir = GetUserDataDir();
  const Json::Value macros = ReadJsonFile(MacroListFilePath(userDir));
  if (pj::Member(macros, "MacroInfo").isArray()) {
    m_macroNames.clear();
    for (const MacroInfoEntry& e : MacroListOf(macros)) m_macroNames.push_back(e.name);
  }

  // Each file holds one row per device kind; ours is the light-list index.
  const Json::ArrayIndex row = static_cast<Json::ArrayIndex>(m_nLightListIndex < 0 ? 0 : m_nLightListIndex);
  const Json::Value lights = ReadJsonFile(GetDefaultDataDir() + kDefaultLightFile);
  const Json::Value& modes = pj::Element(pj::Member(lights, "DefaultLightName"), row);
  if (modes.isArray()) {
    m_modeNames.clear();
    m_modeValues.clear();
    m_modeVisible.clear();
    for (const Json::Value& m : modes) {
      m_modeNames.push_back(Utf8ToWide(pj::ToText(pj::Member(m, "LightName"))));
      m_modeVisible.push_back(pj::ToBool(pj::Member(m, "visible")) ? 1 : 0);
      m_modeValues.push_back(pj::ToInt(pj::Member(m, "value")));
    }
  }
  const Json::Value& areas = pj::Element(pj::Member(lights, "AreaLightName"), row);
  if (areas.isArray()) {
    m_areaNames.clear();
    for (const Json::Value& a : areas) m_areaNames.push_back(Utf8ToWide(pj::ToText(pj::Member(a, "LightName"))));
  }

  const Json::Value custom = ReadJsonFile(userDir + kLightEffectIndexFile);
  const Json::Value& names = pj::Element(pj::Member(custom, "LightInfo"), row);
  if (names.isArray()) {
    m_customLightNames.clear();
    for (const Json::Value& c : names) m_customLightNames.push_back(Utf8ToWide(pj::ToText(pj::Member(c, "LightName"))));
  }
}

void CZarvikKeyboardDevice::RefreshPage() {
  LoadLightAndMacroLists();
  UpdateKeyTips();
  const LightParams light = GetLightParams();
  if (m_pLightItem) {
    m_pLightItem->SetLightInfo(light);
    m_pLightItem->SetAudioLightInfo(m_audioLight);
  }
  SetCustomLightGroup(light.customGroup);
  SetWinLockOption(m_stages.winFlag != 0);
  SetWFlagOption(m_stages.wFlag != 0);
  Set6FlagOption(m_stages.key6Flag != 0);
  SetRepeatRate(m_stages.repeat);
  SetRepeatDelayOption(m_stages.repeatDelay);
  ClearRepeatTestBox();
  UpdateRepeatTestTip();
  SetPollingRateOption(m_stages.pollingRate);
  SetFrameInterval(m_nFrameInterval);
  SetKeyShake(m_stages.keyShake);
  SetQuickStartOption(m_stages.quickStart != 0);
  UpdateFnOption();
  EnableKeysForLayer();
}

void CZarvikKeyboardDevice::RefreshMacroAssignments() {
  LoadLightAndMacroLists();
  const int n = static_cast<int>(m_macroNames.size());
  std::vector<KeyAssignmentEntry> list = m_keyList;
  bool changed = false;
  for (KeyAssignmentEntry& e : list) {
    if ((e.normal.type == KEY_TYPE_MACRO || e.normal.type == KEY_TYPE_MACRO_CYCLE) && e.normal.p1 >= n) {
      e.normal = e.defaults;
      changed = true;
    }
  }
  if (changed) SetKeyList(list);
  LoadLightAndMacroLists();
  if (changed) UpdateKeyTips();
}

void CZarvikKeyboardDevice::SetFunctionSwitchState(int state) {
  CZarvikUSBDevice::SetFunctionSwitchState(state);
  // The screen tab takes the keyboard picture's room: the editor window
  // sits over the middle of the page.
  if (CControlUI* keys = FindSubControl(kKeyLightPanelName)) keys->SetVisible(state != FUNCTION_PAGE_SCREEN);
  switch (state) {
    case 1:
      ShowFnLayout(0);
      for (CControlUI* button : m_keyButtons)
        if (button) button->SetEnabled(true);
      break;
    case 2:
      ShowFnLayout(1);
      if (m_nFnKeysetFlag) {
        for (int row = 0; row < FnKeyTableCount; ++row) {
          const KeyboardPositionCode& code = FnKeyTable[static_cast<std::size_t>(row)];
          const int position = FindKeyboardPosition(code.type, code.modifier, code.code);
          CControlUI* button = GetKeyButton(position);
          if (!button) continue;
          button->SetEnabled(false);
          SetFnKeyTip(row, position, button->GetToolTip());
        }
      }
      if (CControlUI* fn = GetKeyButton(kFnKeyPosition)) fn->SetEnabled(false);
      break;
    case 3:
    case 4:
      ShowFnLayout(0);
      if (m_pPowerWidget) m_pPowerWidget->ShowPowerLayout(false);
      break;
    default:
      break;
  }
}

BYTE CZarvikKeyboardDevice::GetHue(int position) const {
  qova::CriticalSectionLock lock(GetLightEngine().LedLock());
  return position >= 0 && position < kKeyPositions ? m_effects.State().hue[static_cast<std::size_t>(position)] : 0;
}

void CZarvikKeyboardDevice::SetHue(int position, BYTE hue) {
  qova::CriticalSectionLock lock(GetLightEngine().LedLock());
  if (position >= 0 && position < kKeyPositions) m_effects.State().hue[static_cast<std::size_t>(position)] = hue;
}
