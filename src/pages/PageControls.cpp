#include "pages/PageControls.h"

#include "pages/headset/ZarvikHS6533Device.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "pages/mouse/ZarvikMouseDevice.h"
#include "pages/mousepad/ZarvikMousePadDevice.h"
#include "platform/base/UIString.h"
#include "platform/dui/UIDlgBuilder.h"

namespace {

struct PageControlRow {
  std::wstring_view tag;
  CControlUI* (*create)();
};

// One row per device page; each page adds its own. The empty row ends the
// table.
constexpr PageControlRow kPageControls[] = {
    {L"ZarvikMousePadDevice", &CZarvikMousePadDevice::CreateControl},
    {L"ZarvikKeyboardDevice", &CZarvikKeyboardDevice::CreateControl},
    {L"ZarvikHS6533Device", &CZarvikHS6533Device::CreateControl},
    {L"ZarvikMouseDevice", []() -> CControlUI* { return new CZarvikMouseDevice; }},
    {L"", nullptr},
};

}  // namespace

CControlUI* CreatePageControl(std::wstring_view className) {
  if (className.empty()) return nullptr;
  for (const PageControlRow& row : kPageControls)
    if (row.create && CDuiString(className).CompareNoCase(CDuiString(row.tag)) == 0) return row.create();
  return nullptr;
}

void RegisterPageControls() {
  CControlFactory* factory = CControlFactory::GetInstance();
  for (const PageControlRow& row : kPageControls)
    if (row.create) factory->RegistControl(CDuiString(L"C") + CDuiString(row.tag), row.create);
}
