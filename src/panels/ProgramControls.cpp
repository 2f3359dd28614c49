#include "panels/ProgramControls.h"

#include <cwchar>

#include "panels/DeviceKeyButton.h"
#include "panels/MacroControl.h"
#include "panels/SelectPanel.h"
#include "platform/dui/UIDlgBuilder.h"

namespace {

struct ControlClass {
  const wchar_t* className;    // the factory's name
  const wchar_t* layoutName;   // the builder callback's name, or null
  CreateClass create;
};

constexpr ControlClass kControls[] = {
    {L"CSelectPanelUI", L"SelectPanel", &CSelectPanelUI::CreateControl},
    {L"CDeviceKeyButtonUI", L"DeviceKeyButton", &CDeviceKeyButtonUI::CreateControl},
    {L"CMacroControlUI", nullptr, &CMacroControlUI::CreateMacroControl},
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
