#include "pages/base/MpDevicePowerUI.h"

#include <algorithm>
#include <cstring>

#include "platform/dui/UIManager.h"
#include "platform/dui/UIProgress.h"

namespace {

constexpr std::size_t kReportBuffer = 64;

void Apply(CControlUI* control, PowerDisplay::Show show) {
  if (show != PowerDisplay::Show::kKeep) control->SetVisible(show == PowerDisplay::Show::kShow);
}

}  // namespace

CMpDevicePowerUI::CMpDevicePowerUI() = default;
CMpDevicePowerUI::~CMpDevicePowerUI() = default;

CControlUI* CMpDevicePowerUI::CreateControl() { return new CMpDevicePowerUI; }

LPCTSTR CMpDevicePowerUI::GetClass() const { return L"MpDevicePower"; }

void* CMpDevicePowerUI::GetInterface(LPCTSTR pstrName) { return CHorizontalLayoutUI::GetInterface(pstrName); }

bool CMpDevicePowerUI::Activate() {
  if (!CHorizontalLayoutUI::Activate()) return false;
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
  return true;
}

void CMpDevicePowerUI::DoEvent(TEventUI& event) { CHorizontalLayoutUI::DoEvent(event); }

void CMpDevicePowerUI::SetDeviceKind(int kind, int subKind) {
  m_nKind = kind;
  m_nSubKind = subKind;
}

void CMpDevicePowerUI::ShowPowerLayout(bool show) {
  if (!m_pPowerLayout) m_pPowerLayout = FindSubControl(L"device_power_Layout");
  if (m_pPowerLayout) m_pPowerLayout->SetVisible(show);
}

bool CMpDevicePowerUI::FindControls() {
  // Looked up in this order until each is found once.
  if (!m_pValue) m_pValue = FindSubControl(L"device_power_value");
  if (!m_pWirelessLogo) m_pWirelessLogo = FindSubControl(L"device_wuxian_logo");
  if (!m_pProgress) {
    CControlUI* c = FindSubControl(L"device_Power_progress");
    m_pProgress = c ? static_cast<CProgressUI*>(c->GetInterface(DUI_CTR_PROGRESS)) : nullptr;
  }
  if (!m_pStatus) m_pStatus = FindSubControl(L"device_power_status");
  if (!m_pPhoneType) m_pPhoneType = FindSubControl(L"device_phone_type");
  return m_pValue && m_pWirelessLogo && m_pProgress && m_pStatus && m_pPhoneType;
}

void CMpDevicePowerUI::UpdatePowerInfo(const BYTE* report, std::size_t length) {
  BYTE buffer[kReportBuffer] = {};
  if (report) std::memcpy(buffer, report, std::min(length, kReportBuffer));
  if (!FindControls()) return;
  const PowerDisplay d = DescribePowerReport(PowerReport::FromBytes(buffer, PowerReport::kSize), m_nKind);
  m_pProgress->SetValue(d.barValue);
  CDuiString text;
  text.Format(L"%d%s", d.percent, L"%");
  m_pValue->SetText(text);
  Apply(m_pWirelessLogo, d.wirelessLogo);
  Apply(m_pProgress, d.bar);
  if (d.statusImage) m_pStatus->SetBkImage(d.statusImage);
  if (d.phoneTip) {
    m_pPhoneType->SetToolTip(d.phoneTip);
    m_pPhoneType->SetBkImage(d.phoneImage);
  }
}
