#include "panels/ProgramControls.h"

#include <cwchar>

#include "panels/AudioRecord.h"
#include "panels/ChartView.h"
#include "panels/CircleProgress.h"
#include "panels/CloudShareListItem.h"
#include "panels/ComboEditContainerElement.h"
#include "panels/DeviceKeyButton.h"
#include "panels/DeviceProfileUI.h"
#include "panels/HandImgButton.h"
#include "panels/KeySetControl.h"
#include "panels/LightControlUI.h"
#include "panels/MacroControl.h"
#include "panels/MagicControlUI.h"
#include "panels/RedioMacroButton.h"
#include "panels/SelectPanel.h"
#include "panels/ShootControl.h"
#include "panels/Voice6533ControlUI.h"
#include "panels/WndUI.h"
#include "platform/dui/UIDlgBuilder.h"

namespace {

struct ControlClass {
  const wchar_t* className;   // the factory's name
  const wchar_t* layoutName;  // the builder callback's name, or null
  CreateClass create;
};

// In the order the program registers them.
constexpr ControlClass kControls[] = {
    {L"CCircleProgressUI", L"CircleProgress", &CCircleProgressUI::CreateControl},
    {L"CChartViewUI", nullptr, &CChartViewUI::CreateControl},
    {L"CWndUI", nullptr, &CWndUI::CreateControl},
    {L"CSelectPanelUI", L"SelectPanel", &CSelectPanelUI::CreateControl},
    {L"CDeviceKeyButtonUI", L"DeviceKeyButton", &CDeviceKeyButtonUI::CreateControl},
    {L"CCloudShareListItemUI", nullptr, &CreateCloudShareListItem},
    {L"CComboEditContainerElementUI", L"ComboEditContainerElement", &CreateComboEditContainerElement},
    {L"CHandImgButtonUI", L"HandImgButton", &CHandImgButtonUI::CreateControl},
    {L"CHandImgSelectButtonUI", L"HandImgSelectButton", &CHandImgSelectButtonUI::CreateControl},
    {L"CRedioMacroButtonUI", L"RedioMacroButton", &CRedioMacroButtonUI::CreateControl},
    {L"CAudioRecordUI", L"AudioRecord", &CAudioRecordUI::CreateControl},
    {L"CLightControlUI", nullptr, &CreateLightControl},
    {L"CMacroControlUI", nullptr, &CMacroControlUI::CreateMacroControl},
    {L"CKeySetControlUI", nullptr, &CKeySetControlUI::CreateKeySetControl},
    {L"CDeviceProfileUI", nullptr, &CreateDeviceProfile},
    {L"CShootControlUI", nullptr, &CShootControlUI::CreateShootControl},
    {L"CMagicControlUI", nullptr, &CreateMagicControl},
    {L"CVoice6533ControlUI", nullptr, &CreateVoice6533Control},
};

}  // namespace

void RegisterProgramControls() {
  CControlFactory* factory = CControlFactory::GetInstance();
  for (const ControlClass& c : kControls) factory->RegistControl(c.className, c.create);
}

CControlUI* CreateProgramControl(LPCTSTR pstrClass) {
  if (!pstrClass) return nullptr;
  for (const ControlClass& c : kControls)
    if (c.layoutName && std::wcscmp(c.layoutName, pstrClass) == 0) return c.create();
  return nullptr;
}
