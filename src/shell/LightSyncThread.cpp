// The light-sync thread (worker slot 8): while a connected page follows the
// synchronised lighting, one colour is stepped each pass and written into
// every LED of every synchronised page; the pages' frame timers carry it to
// the devices. With nothing to do it waits for its stop or wake event.
#include "pages/base/ZarvikUSBDevice.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Tick.h"
#include "shell/LightSync.h"
#include "shell/MainWnd.h"

namespace {

// A pass while active: the tick is the step clock (64 Hz).
constexpr DWORD kActivePassMs = 1;

}  // namespace

bool CMainWnd::StartLightSync() {
  return m_workers.Start(
      qova::shell::MAIN_THREAD_LIGHT_SYNC, [this](qova::Event& stop) { LightSyncThread(stop); }, "light sync");
}

void CMainWnd::WakeLightSync() { m_lightSyncWake.Set(); }

void CMainWnd::AddPageToList(std::vector<CZarvikUSBDevice*>& list, CZarvikUSBDevice* page) {
  qova::CriticalSectionLock lock(m_pageListLock);
  list.push_back(page);
}

void CMainWnd::LightSyncThread(qova::Event& stop) {
  m_lightSync.Start(GetTickCount());
  qova::Event* events[2] = {&stop, &m_lightSyncWake};
  for (;;) {
    // Active: a connected page follows the synchronised lighting (mice,
    // keyboards, pads, headsets; the first hit ends the search).
    bool active = false;
    {
      qova::CriticalSectionLock lock(m_pageListLock);
      for (const auto* list : {&m_mousePages, &m_keyboardPages, &m_mousePadPages, &m_headsetPages}) {
        for (CZarvikUSBDevice* page : *list) {
          if (page->GetCommandChannel().IsOpen() && page->IsLightSynced()) {
            active = true;
            break;
          }
        }
        if (active) break;
      }
    }
    const DWORD result = WaitForMultipleObjects(2, events, FALSE, active ? kActivePassMs : INFINITE);
    m_lightSyncWakeups.fetch_add(1);
    if (result == WAIT_OBJECT_0) break;
    if (result != WAIT_TIMEOUT) continue;  // woken: look again
    const qova::shell::SyncLightRecord params = qova::shell::LoadSyncLightParams();
    switch (m_lightSync.DuePass(GetTickCount(), params)) {
      case 0: SyncLightStep0(); break;
      case 1: SyncLightStep1(); break;
      case 2: SyncLightStep2(); break;
      case 3: SyncLightStep3(); break;
      case 4: SyncLightStep4(); break;
      default: break;
    }
  }
  DebugOutput(L"同步灯光线程设定退出");
}

namespace {

void ApplyColour(CMainWnd& wnd, const qova::light::LedColor& c) { wnd.SyncLightApply(c.red, c.green, c.blue, c.level); }

}  // namespace

void CMainWnd::SyncLightStep0() { ApplyColour(*this, m_lightSync.StepBreathing(qova::shell::LoadSyncLightParams())); }
void CMainWnd::SyncLightStep1() { ApplyColour(*this, m_lightSync.StepStatic(qova::shell::LoadSyncLightParams())); }
void CMainWnd::SyncLightStep2() {
  ApplyColour(*this, m_lightSync.StepBlink(qova::shell::LoadSyncLightParams(), GetTickCount()));
}
void CMainWnd::SyncLightStep3() { ApplyColour(*this, m_lightSync.StepColorCycle(qova::shell::LoadSyncLightParams())); }
void CMainWnd::SyncLightStep4() { ApplyColour(*this, m_lightSync.StepOff()); }

void CMainWnd::SyncLightApply(BYTE red, BYTE green, BYTE blue, BYTE level) {
  const LedColor colour{red, green, blue, level};
  qova::CriticalSectionLock lock(m_pageListLock);
  // Connected or not: a synchronised page keeps the shared colour.
  for (const auto* list : {&m_mousePages, &m_mousePadPages, &m_headsetPages, &m_keyboardPages}) {
    for (CZarvikUSBDevice* page : *list) {
      if (!page->IsLightSynced()) continue;
      const int count = page->GetLedCount();
      for (int n = 0; n < count; ++n) page->SetLedColor(n, colour);
      page->RequestLightFrame();
    }
  }
}
