#include "panels/RedioMacroButton.h"

#include "panels/ControlHelpers.h"
#include "platform/dui/UIManager.h"

CRedioMacroButtonUI::CRedioMacroButtonUI() = default;

CRedioMacroButtonUI::~CRedioMacroButtonUI() {
  if (m_pManager) m_pManager->KillTimer(this, kPulseTimer);
}

LPCTSTR CRedioMacroButtonUI::GetClass() const { return L"RedioMacroButton"; }

void CRedioMacroButtonUI::DoInit() {}

void CRedioMacroButtonUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_TIMER && event.wParam == kPulseTimer) PulseStep();
  CButtonUI::DoEvent(event);
}

void CRedioMacroButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (qova::controls::NameIs(pstrName, L"redioimage")) m_sRedioImage = pstrValue ? pstrValue : L"";
  else CButtonUI::SetAttribute(pstrName, pstrValue);
}

void CRedioMacroButtonUI::StartPulse() {
  if (m_nRunning) return;
  m_nRunning = 1;
  m_sSavedNormalImage = GetNormalImage();
  m_nFade = 255;
  m_nRising = 0;
  if (m_pManager) m_pManager->SetTimer(this, kPulseTimer, kPulseMs);
}

void CRedioMacroButtonUI::StopPulse() {
  if (!m_nRunning) return;
  m_nRunning = 0;
  if (m_pManager) m_pManager->KillTimer(this, kPulseTimer);
  SetNormalImage(m_sSavedNormalImage);
}

// One step of the pulse: the timer is armed again only while it runs.
void CRedioMacroButtonUI::PulseStep() {
  if (m_pManager) m_pManager->KillTimer(this, kPulseTimer);
  if (!m_sRedioImage.IsEmpty()) {
    if (m_nRising) {
      m_nFade += 20;
      if (m_nFade > 254) {
        m_nFade = 255;
        m_nRising = 0;
      }
    } else {
      m_nFade -= 20;
      if (m_nFade <= 80) {
        m_nFade = 80;
        m_nRising = 1;
      }
    }
    CDuiString res, fade;
    res.Format(L"res='%s' ", m_sRedioImage.GetData());
    fade.Format(L"fade='%d'", m_nFade);
    SetNormalImage(res + fade);
  }
  if (m_nRunning && m_pManager) m_pManager->SetTimer(this, kPulseTimer, kPulseMs);
}
