#include <gtest/gtest.h>

#include <memory>

#include "panels/ProgramControls.h"
#include "platform/dui/UIlib.h"

// Layout files name the program's classes by these tags; each must come out
// of the factory as the class whose interface it answers to.
TEST(ProgramControls, EveryRegisteredClassComesOutOfTheFactory) {
  RegisterProgramControls();
  RegisterProgramControls();  // a second call changes nothing
  const wchar_t* const names[] = {
      L"CCircleProgressUI", L"CChartViewUI",       L"CWndUI",           L"CSelectPanelUI",
      L"CDeviceKeyButtonUI", L"CCloudShareListItemUI", L"CComboEditContainerElementUI",
      L"CHandImgButtonUI",  L"CHandImgSelectButtonUI", L"CRedioMacroButtonUI", L"CAudioRecordUI",
      L"CLightControlUI",   L"CMacroControlUI",    L"CKeySetControlUI", L"CDeviceProfileUI",
      L"CShootControlUI",   L"CMagicControlUI",    L"CVoice6533ControlUI",
  };
  CControlFactory* factory = CControlFactory::GetInstance();
  for (const wchar_t* name : names) {
    EXPECT_TRUE(factory->IsRegistered(name)) << CDuiString(name).ToUtf8();
    std::unique_ptr<CControlUI> control(factory->CreateControl(name));
    EXPECT_NE(control, nullptr) << CDuiString(name).ToUtf8();
  }
  EXPECT_EQ(factory->CreateControl(L"CNoSuchControlUI"), nullptr);
}
