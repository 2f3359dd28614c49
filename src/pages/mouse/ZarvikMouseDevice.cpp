// The mouse page: construction, binding, the profile and the name lists.
#include "pages/mouse/ZarvikMouseDevice.h"

#include <cwchar>

#include "core/BasicProfiledata.h"
#include "core/StringHelpers.h"
#include "pages/base/DeviceOptionUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControl.h"
#include "panels/LightControlUI.h"
#include "panels/MacroControl.h"
#include "panels/MacroFiles.h"
#include "panels/ShootControl.h"
#include "panels/ZarvikUSBDeviceLinks.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"

namespace {

constexpr const wchar_t* kSettingLayout = L"mouse_device_seting_layout";
constexpr const wchar_t* kOptionLayout = L"mouse_option_layout";
constexpr const wchar_t* kOptionPrefix = L"mouse_device_seting_option_";
constexpr const wchar_t* kTipLabel = L"device_tishi_info";
constexpr const wchar_t* kSelectPanelClass = L"SelectPanel";
constexpr const wchar_t* kKeyButtonClass = L"DeviceKeyButton";

bool IsClass(CControlUI* c, const wchar_t* name) { return c && std::wcscmp(c->GetClass(), name) == 0; }


}  // namespace

CZarvikMouseDevice::CZarvikMouseDevice() : m_random(0x4D53u) {
  SetDeviceKind(DEVICE_KIND_MOUSE, 0);
  m_light.SetLightSteps({});
  ResetLightState();
  SetLightRestart(1);
  SetPreviewLed(-1);
  m_profile.SetDefaultProfilePath(GetDefaultProfilePath());
  m_cableListener = std::make_unique<CDeviceInputListener>(m_inputChannel, false, "mouse listener (cable)");
  m_receiverListener = std::make_unique<CDeviceInputListener>(m_inputChannel, true, "mouse listener (receiver)");
  m_cableListener->SetHandler([this](USAGE code) { HandleInputCode(MOUSE_INPUT_CABLE, code); });
  m_receiverListener->SetHandler([this](USAGE code) { HandleInputCode(MOUSE_INPUT_RECEIVER, code); });
}

CZarvikMouseDevice::~CZarvikMouseDevice() {
  m_zoneButtons.clear();
  StopLightThread();
  StopSyncThread(MOUSE_INPUT_CABLE);
  StopSyncThread(MOUSE_INPUT_RECEIVER);
  if (m_pManager) m_pManager->KillTimer(this, kReportTimerId);
}

void CZarvikMouseDevice::InitPage() { BindPage(); }

CControlUI* CZarvikMouseDevice::Find(const CDuiString& name) {
  return m_pManager ? m_pManager->FindSubControlByName(this, name) : FindSubControl(name);
}

CControlUI* CZarvikMouseDevice::FindNumbered(const wchar_t* prefix, int n) {
  CDuiString name = prefix;
  name += CDuiString::FromUtf8(std::to_string(n));
  return Find(name);
}

template <class T>
T* CZarvikMouseDevice::FindAs(const CDuiString& name, const wchar_t* iface) {
  CControlUI* c = Find(name);
  return c ? static_cast<T*>(c->GetInterface(iface)) : nullptr;
}

template <class T>
T* CZarvikMouseDevice::Cached(T*& slot, const wchar_t* name, const wchar_t* iface) {
  if (!slot) slot = FindAs<T>(name, iface);
  return slot;
}

// Explicit uses by the other files of the page.
template CSliderUI* CZarvikMouseDevice::FindAs<CSliderUI>(const CDuiString&, const wchar_t*);
template COptionUI* CZarvikMouseDevice::FindAs<COptionUI>(const CDuiString&, const wchar_t*);
template CEditUI* CZarvikMouseDevice::FindAs<CEditUI>(const CDuiString&, const wchar_t*);
template CListUI* CZarvikMouseDevice::FindAs<CListUI>(const CDuiString&, const wchar_t*);
template CTabLayoutUI* CZarvikMouseDevice::FindAs<CTabLayoutUI>(const CDuiString&, const wchar_t*);
template CContainerUI* CZarvikMouseDevice::FindAs<CContainerUI>(const CDuiString&, const wchar_t*);
template CSliderUI* CZarvikMouseDevice::Cached<CSliderUI>(CSliderUI*&, const wchar_t*, const wchar_t*);
template COptionUI* CZarvikMouseDevice::Cached<COptionUI>(COptionUI*&, const wchar_t*, const wchar_t*);
template CListUI* CZarvikMouseDevice::Cached<CListUI>(CListUI*&, const wchar_t*, const wchar_t*);

void CZarvikMouseDevice::BindPage() {
  if (UnbindWithoutLayout()) return;
  CContainerUI* layout = FindAs<CContainerUI>(kSettingLayout, DUI_CTR_CONTAINER);
  if (!layout) return;
  m_pSelectPanel = nullptr;
  m_pZonePanel = nullptr;
  for (int i = 0; i < layout->GetCount(); ++i) {
    CControlUI* child = layout->GetItemAt(i);
    if (!IsClass(child, kSelectPanelClass)) continue;
    CContainerUI* panel = static_cast<CContainerUI*>(child->GetInterface(DUI_CTR_CONTAINER));
    if (!panel) continue;
    for (int j = 0; j < panel->GetCount(); ++j) {
      CControlUI* button = panel->GetItemAt(j);
      if (!IsClass(button, kKeyButtonClass)) continue;
      CDuiString prefix;
      int number = 0;
      if (SplitNameNumber(button->GetName(), prefix, number) && number >= 0) {
        const std::size_t n = static_cast<std::size_t>(number);
        if (prefix.CompareNoCase(L"key_") == 0 && n < m_keyButtons.size()) {
          m_keyButtons[n] = button;
        } else if (prefix.CompareNoCase(L"light_") == 0 && n < m_lightButtons.size()) {
          m_lightButtons[n] = button;
          ShowBoundOverlay(button);
        } else if (prefix.CompareNoCase(L"light_0_") == 0 && n < static_cast<std::size_t>(kMaxLeds)) {
          // Entry n shows LED n, whatever order the layout lists them in.
          if (n >= m_zoneButtons.size()) m_zoneButtons.resize(n + 1, nullptr);
          m_zoneButtons[n] = button;
          ShowBoundOverlay(button);
          if (!m_pZonePanel) m_pZonePanel = panel;
        }
      }
      if (SplitNameNumber(button->GetUserData(), prefix, number) && number >= 0 &&
          prefix.CompareNoCase(L"light_") == 0 && static_cast<std::size_t>(number) < m_lightButtons.size()) {
        m_lightButtons[static_cast<std::size_t>(number)] = button;
        ShowBoundOverlay(button);
      }
      if (button->GetToolTip().CompareNoCase(L"logo") == 0) m_pLogoButton = button;
    }
    if (!m_pSelectPanel) m_pSelectPanel = panel;
  }
  if (!m_pSelectPanel) return;

  if (auto* bar = dynamic_cast<CDeviceProfileUI*>(Find(L"DeviceProfileItem"))) {
    bar->SetDeviceType(DEVICE_KIND_MOUSE);
    bar->SetProfileFolder(GetUserDataDir(), GetDefaultProfilePath());
    bar->LoadProfileList();
    bar->SelectOpTab(1);
    SetProfileFileName(bar->GetCurrentProfileId());
    SetProfileBar(bar);
  }
  {
    if (auto* light = dynamic_cast<CLightControlUI*>(Find(L"LightControlItem"))) {
      light->SetDeviceType(DEVICE_KIND_MOUSE);
      LoadLightAndMacroLists();
      LightModeList list;
      list.names = m_modeNames;
      list.visible = m_modeVisible;
      list.maxBrightness = 4;
      list.maxSpeed = 4;
      light->SetModeList(std::move(list));
      SetLightPanel(light);
    }
  }
  m_pMacro = dynamic_cast<CMacroControlUI*>(Find(L"MacroControlItem"));
  {
    if (m_pMacro) {
      m_pMacro->SetMacroFolder(GetUserDataDir());
      m_pMacro->LoadMacroList();
    }
  }
  m_pKeySet = dynamic_cast<CKeySetControlUI*>(Find(CKeySetControlUI::kInstanceName));
  {
    if (m_pKeySet) {
      m_pKeySet->BindControls();
      m_pKeySet->SetDeviceType(DEVICE_KIND_MOUSE);
      m_pKeySet->ShowKeyLayout(false);
      m_pKeySet->SetMainWindow(m_hMainWnd);
      if (m_pMacro) m_pKeySet->SetMacroList(m_pMacro->GetMacroNameList());
    }
  }
  m_pShoot = dynamic_cast<CShootControlUI*>(Find(CShootControlUI::kInstanceName));
  {
    if (m_pShoot) {
      m_pShoot->SetUserDataDir(GetUserDataDir());
      m_pShoot->SetDefaultDataDir(GetDefaultDataDir());
      m_pShoot->Init();
      m_pShoot->SelectGun(0);
      m_pShoot->SelectBullet(0);
    }
  }
  ShowOptionPage(0);
}

void CZarvikMouseDevice::ShowOptionPage(int page) {
  CTabLayoutUI* tab = FindAs<CTabLayoutUI>(kSettingLayout, DUI_CTR_TABLAYOUT);
  if (!tab) return;
  if (page < 0 || page >= tab->GetCount()) page = 0;
  tab->SelectItem(page);
  CContainerUI* options = FindAs<CContainerUI>(kOptionLayout, DUI_CTR_CONTAINER);
  if (!options) return;
  CDuiString want = kOptionPrefix;
  want += CDuiString::FromUtf8(std::to_string(page));
  for (int i = 0; i < options->GetCount(); ++i) {
    CControlUI* child = options->GetItemAt(i);
    auto* option = child ? static_cast<COptionUI*>(child->GetInterface(DUI_CTR_OPTION)) : nullptr;
    if (!option || std::wcscmp(child->GetClass(), L"OptionUI") != 0) continue;
    option->Selected(child->GetName().CompareNoCase(want) == 0, false);
  }
}

void CZarvikMouseDevice::SetFunctionSwitchState(int page) {
  CZarvikUSBDevice::SetFunctionSwitchState(page);
  if (!m_pTipLabel) m_pTipLabel = Find(kTipLabel);
  if (m_pTipLabel) m_pTipLabel->SetVisible(false);
}

// ---------------------------------------------------------------------------
// Profile

void CZarvikMouseDevice::SetProfileFilePaths() {
  const CDuiString folder = GetUserDataDir();
  m_profile.SetProfilePath(folder + GetProfileFileName() + L".Json");
  m_profile.SetProfileName(folder + GetConfigFileName() + L".config");
  m_profile.SetDefaultProfilePath(GetDefaultProfilePath());
}

CDuiString CZarvikMouseDevice::GetProfileName() { return m_profile.GetProfilePath(); }

void CZarvikMouseDevice::SaveProfile() { m_profile.Save(); }

void CZarvikMouseDevice::SetLightListIndex(int index) {
  CZarvikUSBDevice::SetLightListIndex(index);
  m_profile.SetDeviceIndex(0);
}

void CZarvikMouseDevice::SetLightParams(LightParams params) {
  CZarvikUSBDevice::SetLightParams(params);
  m_profile.SetLightInfo(GetLightParams());
}

int CZarvikMouseDevice::LoadProfile() {
  SetProfileFilePaths();
  m_profile.LoadDeviceEntry(m_profile.GetProfilePath());
  m_keyList = m_profile.GetKeyAssignments();
  ApplyProfile();
  m_dpiStages = m_profile.GetDpiStages();
  m_systemStages = m_profile.GetMouseSystemStages();
  return 1;
}

int CZarvikMouseDevice::ApplyProfile() {
  // The page's light record is what the lighting thread plays.
  LightParams record = m_profile.GetLightInfo();
  record.unused[0] = record.unused[1] = 0;
  const BYTE oldMode = GetLightParams().mode;
  m_light.SetParams(record);
  if (oldMode != record.mode) {
    ResetLightState();
    {
      qova::CriticalSectionLock lock(m_light.LedLock());
      m_light.marquee[0] = 1;  // one marked position circulates through the zones
      m_reactive.fill(0);
    }
    SetLightRestart(1);
  }
  m_light.SetAreaRecords(m_profile.GetLightList());
  m_light.ApplyAreaWheel(true);
  m_light.ApplyAreaBlink(true);
  m_light.ApplyAreaCycle(true);
  m_profile.LoadLightEffectIndex(m_profile.GetLightEffectIndexPath());
  m_light.SetLightSteps(m_profile.GetLightEffectSteps());
  return 1;
}

void CZarvikMouseDevice::ResetToDefaultProfile() {
  m_profile.LoadDeviceEntry(m_profile.GetDefaultProfilePath());
  m_keyList = m_profile.GetKeyAssignments();
  ApplyProfile();
  m_dpiStages = m_profile.GetDpiStages();
  m_systemStages = m_profile.GetMouseSystemStages();
  SaveProfile();
  RefreshPage();
}

void CZarvikMouseDevice::LoadLightAndMacroLists() {
  const CDuiString user = GetUserDataDir();
  m_macroNames.clear();
  for (const MacroInfoEntry& e : ReadMacroList(user)) m_macroNames.push_back(e.name);
  const int row = GetLightListIndex();
  const Json::Value defaults = ReadJsonFile(GetDefaultDataDir() + L"default_light.json");
  if (!defaults.isNull() && defaults.isObject()) {
    const Json::Value& modes = defaults["DefaultLightName"][row];
    if (!modes.isNull()) {
      m_modeNames.clear();
      m_modeValues.clear();
      m_modeVisible.clear();
      for (const Json::Value& m : modes) {
        m_modeNames.push_back(CDuiString::FromUtf8(m["LightName"].isString() ? m["LightName"].asString() : ""));
        m_modeVisible.push_back(m["visible"].isBool() ? (m["visible"].asBool() ? 1 : 0) : (m["visible"].isInt() ? (m["visible"].asInt() ? 1 : 0) : 0));
        m_modeValues.push_back(m["value"].isInt() ? m["value"].asInt() : 0);
      }
    }
    const Json::Value& areas = defaults["AreaLightName"][row];
    if (!areas.isNull()) {
      m_areaNames.clear();
      for (const Json::Value& a : areas)
        m_areaNames.push_back(CDuiString::FromUtf8(a["LightName"].isString() ? a["LightName"].asString() : ""));
    }
  }
  const Json::Value custom = ReadJsonFile(user + L"velmo_light.config");
  if (custom.isNull() || !custom.isObject()) return;
  const Json::Value& lights = custom["LightInfo"][row];
  if (lights.isNull()) return;
  m_customLightNames.clear();
  for (const Json::Value& l : lights)
    m_customLightNames.push_back(CDuiString::FromUtf8(l["LightName"].isString() ? l["LightName"].asString() : ""));
}

void CZarvikMouseDevice::RefreshPage() {
  LoadLightAndMacroLists();
  RefreshKeyInfoList();
  if (auto* light = dynamic_cast<CLightControlUI*>(m_pLightPanel))
    light->SetLightInfo(GetLightParams());
  for (std::size_t i = 0; i < m_dpiStages.size() && i < static_cast<std::size_t>(qova::mouse::kStageCount); ++i) {
    const DpiStage& s = m_dpiStages[i];
    const int stage = static_cast<int>(i);
    SetDpiStageEnabled(stage, s.active);
    SetDpiValue(stage, s.DpiX());
    SetDpiStageColor(stage, 0xFF000000u | static_cast<DWORD>(s.colorR) << 16 | static_cast<DWORD>(s.colorG) << 8 | s.colorB);
  }
  SetPollingRateOption(m_systemStages.pollingOption);
}

void CZarvikMouseDevice::RefreshMacroAssignments() {
  LoadLightAndMacroLists();
  const std::size_t n = m_macroNames.size();
  bool changed = false;
  for (KeyAssignmentEntry& e : m_keyList) {
    if ((e.normal.type == KEY_TYPE_MACRO || e.normal.type == KEY_TYPE_MACRO_CYCLE) && e.normal.p1 >= n) {
      e.normal = e.defaults;
      changed = true;
    }
  }
  if (!changed) return;
  SetKeyAssignments(m_keyList);
  RefreshKeyInfoList();
}

// ---------------------------------------------------------------------------
// Lists the handlers change

void CZarvikMouseDevice::SetDpiStages(std::vector<DpiStage> stages) {
  m_dpiStages = std::move(stages);
  m_profile.SetDpiStages(m_dpiStages);
}

void CZarvikMouseDevice::SetSystemStages(MouseSystemStages stages) {
  m_systemStages = stages;
  m_profile.SetMouseSystemStages(stages);
}

void CZarvikMouseDevice::SetKeyAssignments(std::vector<KeyAssignmentEntry> entries) {
  m_keyList = std::move(entries);
  m_profile.SetKeyAssignments(m_keyList);
}

void CZarvikMouseDevice::SetKeyAssignment(KeyAssignmentEntry entry) {
  // A selection outside the list changes nothing.
  if (m_nSelectedEntry < 0 || static_cast<std::size_t>(m_nSelectedEntry) >= m_keyList.size()) return;
  m_keyList[static_cast<std::size_t>(m_nSelectedEntry)] = entry;
  m_profile.SetKeyAssignments(m_keyList);
}

void CZarvikMouseDevice::SetSecondKeyList(std::vector<KeyAssignmentEntry> entries) {
  m_secondKeyList = std::move(entries);
  m_profile.SetDefaultKeyAssignments(m_secondKeyList);
}

void CZarvikMouseDevice::SetSelectedEntry(int index) {
  CZarvikUSBDevice::SetSelectedEntry(index);
  if (!m_pKeySet) return;
  m_pKeySet->ShowKeyLayout(true);
  if (index >= 0 && static_cast<std::size_t>(index) < m_keyList.size())
    m_pKeySet->SetKeyValues(m_keyList[static_cast<std::size_t>(index)]);
}

// ---------------------------------------------------------------------------
// The bar entry's timers

void CZarvikMouseDevice::OnDeviceConnected() {
  ReadDeviceState();
  LoadProfile();
  RefreshPage();
  StartLightThread();
}

void CZarvikMouseDevice::SyncCurrentProfile() {
  int profile = 0;
  ReadCurrentProfile(&profile, 10);
  RefreshPage();
}
