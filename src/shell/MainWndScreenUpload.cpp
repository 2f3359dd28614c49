// The keyboard screen's uploads as the main window runs them: the display
// (the upload picture, the progress bar and its percentage), the single
// frame's timed display, and the two threads of an all-frames upload: the
// data thread streams the page's frame buffer, the progress thread follows
// BulkChunkCounter and hands each value to the UI thread, where every
// control change runs.
#include <atomic>

#include "core/HidTransportChannel.h"
#include "core/MainWindowMessages.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "panels/MsgWnd.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"
#include "shell/MainWnd.h"
#include "shell/ScreenTransfer.h"

namespace {

constexpr UINT kUploadTickMs = 10;
constexpr int kUploadTicks = 100;
// The percentage at which the display gives the editor back.
constexpr int kEditorBackPercent = 99;
// A progress pass: one wait on the stop event (a system tick).
constexpr DWORD kProgressPassMs = 1;

}  // namespace

// What the two threads of one upload share; held by both, so neither
// outlives what it reads.
struct CMainWnd::ScreenUploadJob {
  CZarvikKeyboardDevice* page = nullptr;
  int length = 0;
  qova::Event done{true, false};  // set by the data thread at its end
  std::atomic<bool> transferred{false};
};

CZarvikKeyboardDevice* CMainWnd::CurrentKeyboardPage() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  if (!page || page->GetDeviceKind() != DEVICE_KIND_KEYBOARD) return nullptr;
  return dynamic_cast<CZarvikKeyboardDevice*>(page);
}

// ---------------------------------------------------------------------------
// The display

void CMainWnd::ShowUploadImage(bool visible) {
  if (CControlUI* picture = m_pm.FindControl(L"updateimg")) picture->SetVisible(visible);
  UpdateWindow(m_hWnd);
}

void CMainWnd::ShowUploadProgress(int value, int maximum) {
  // A maximum from 101 to 199 divides by 1: the value itself.
  const int percent = maximum <= 100 ? value : value / (maximum / 100);
  CDuiString text;
  text.Format(L"%d%%", percent);
  auto* progress = m_pScreenProgress ? static_cast<CProgressUI*>(m_pScreenProgress->GetInterface(DUI_CTR_PROGRESS)) : nullptr;
  if (progress) {
    progress->SetMaxValue(maximum);
    progress->SetValue(value);
  }
  if (m_pScreenProgressValue) m_pScreenProgressValue->SetText(text);
  if (percent == kEditorBackPercent) {
    ShowScreenEditor();
    ResetScreenFunctionSwitch();
    if (progress) progress->SetValue(0);
    ShowUploadImage(false);
  }
  UpdateWindow(m_hWnd);
}

void CMainWnd::ShowUploadError() {
  ShowMessageBox(m_hWnd, L"", L"upload_erro_text", m_nDpi, true, 1);
}

// ---------------------------------------------------------------------------
// The commands

void CMainWnd::UploadCurrentFrameCommand() {
  CZarvikKeyboardDevice* page = CurrentKeyboardPage();
  if (!page) return;
  if (page->UploadCurrentFrame() != -1) return;
  ShowUploadError();
  // Refused while all frames go: their display stays as it is.
  if (!IsScreenUploadRunning()) ShowUploadImage(false);
}

void CMainWnd::UploadAllFramesCommand() {
  HideScreenEditor();
  CZarvikKeyboardDevice* page = CurrentKeyboardPage();
  if (!page) return;
  const bool running = IsScreenUploadRunning();
  ShowUploadImage(true);
  if (page->UploadAllFrames() != -1) return;
  ShowUploadError();
  if (running) return;  // the upload in flight keeps its display
  ShowScreenEditor();
  ResetScreenFunctionSwitch();
  ShowUploadProgress(0, 100);
  ShowUploadImage(false);
}

bool CMainWnd::IsScreenUploadRunning() {
  return m_workers.Running(qova::shell::MAIN_THREAD_SCREEN_UPLOAD) ||
         m_workers.Running(qova::shell::MAIN_THREAD_SCREEN_PROGRESS);
}

// ---------------------------------------------------------------------------
// The single frame's display: 100 ticks of 10 ms, driven by the timer alone

void CMainWnd::OnUploadProgressTimer() {
  KillTimer(m_hWnd, TIMER_UPLOAD_PROGRESS);
  HideScreenEditor();
  ShowUploadImage(true);
  if (!CurrentKeyboardPage()) {
    // The keyboard went: the display ends instead of staying up.
    m_nUploadTicks = 0;
    ShowUploadProgress(0, 100);
    ShowUploadImage(false);
    return;
  }
  const int v = m_nUploadTicks++;
  ShowUploadProgress(v, kUploadTicks);
  if (m_nUploadTicks >= kUploadTicks) m_nUploadTicks = 0;
  else SetTimer(m_hWnd, TIMER_UPLOAD_PROGRESS, kUploadTickMs, nullptr);
}

void CMainWnd::OnUploadDoneTimer() {
  KillTimer(m_hWnd, TIMER_UPLOAD_DONE);
  ShowScreenEditor();
  ResetScreenFunctionSwitch();
}

// ---------------------------------------------------------------------------
// All frames: the two threads

void CMainWnd::OnScreenUploadStart() {
  CZarvikKeyboardDevice* page = CurrentKeyboardPage();
  if (!page) return;
  if (IsScreenUploadRunning()) {
    // One upload at a time: a second pair would interleave its chunks with
    // the first's. This one's buffer goes; its display ends with the message.
    DebugOutput(L"screen upload: one is still running, refused");
    if (page->GetCommandChannel().IsOpen()) page->GetCommandChannel().SendEnd();  // the page's begin
    page->FinishUpload(true);
    qova::PostTask(m_hWnd, [this] { ShowUploadError(); });
    return;
  }
  auto job = std::make_shared<ScreenUploadJob>();
  job->page = page;
  job->length = page->GetUploadLength();
  // A count left over from an earlier transfer would end this display early.
  BulkChunkCounter = 0;
  using qova::shell::MAIN_THREAD_SCREEN_PROGRESS;
  using qova::shell::MAIN_THREAD_SCREEN_UPLOAD;
  const bool data = m_workers.Start(
      MAIN_THREAD_SCREEN_UPLOAD, [this, job](qova::Event& stop) { ScreenUploadThread(stop, job); }, "screen upload");
  if (!data) {
    page->FinishUpload(true);
    qova::PostTask(m_hWnd, [this] { FinishUploadDisplay(false); });
    return;
  }
  if (!m_workers.Start(
          MAIN_THREAD_SCREEN_PROGRESS, [this, job](qova::Event& stop) { ScreenProgressThread(stop, job); },
          "screen progress")) {
    DebugOutput(L"screen upload: no progress thread");
  }
}

void CMainWnd::ScreenUploadThread(qova::Event& stop, const std::shared_ptr<ScreenUploadJob>& job) {
  CZarvikKeyboardDevice& page = *job->page;
  HidTransportChannel& channel = page.GetCommandChannel();
  bool transferred = false;
  bool ended = false;  // the end command went out
  if (stop.IsSet()) {
    // Stopped before it began.
  } else if (channel.IsReceiverMode()) {
    // Moved to the receiver since the page prepared the upload: the radio
    // takes no frames.
    page.IsLinkUp();
  } else if (std::shared_ptr<const std::vector<BYTE>> buffer = page.GetUploadBuffer(); buffer && channel.IsOpen()) {
    const int result = qova::shell::TransferScreenFrames(channel, *buffer, &stop);
    transferred = result == TRANSFER_OK;
    ended = true;
    if (!transferred) DebugOutputF("screen upload: transfer failed (%d)", result);
  }
  // The begin command the page sent is closed however the upload went.
  if (!ended && channel.IsOpen()) channel.SendEnd();
  page.FinishUpload(true);
  job->transferred = transferred;
  job->done.Set();
}

void CMainWnd::ScreenProgressThread(qova::Event& stop, const std::shared_ptr<ScreenUploadJob>& job) {
  const int total = job->length / HidTransportChannel::kCableChunkSize - 1;
  const HWND wnd = m_hWnd;
  int shown = 0;
  qova::Event* events[] = {&stop, &job->done};
  for (;;) {
    const DWORD woke = qova::WaitForEvents(events, 2, false, kProgressPassMs);
    if (woke == WAIT_OBJECT_0) return;  // the program ends
    const int count = BulkChunkCounter.load();
    if (count != shown) {
      shown = count;
      qova::PostTask(wnd, [this, count, total] { ShowUploadProgress(count, total); });
    }
    if (woke == WAIT_OBJECT_0 + 1) break;  // the data thread has ended
  }
  const bool transferred = job->transferred.load();
  qova::PostTask(wnd, [this, transferred] { FinishUploadDisplay(transferred); });
}

void CMainWnd::FinishUploadDisplay(bool transferred) {
  ShowUploadProgress(0, 100);
  ShowUploadImage(false);
  if (m_pMinBtn) m_pMinBtn->SetFocus();
  BulkChunkCounter = 0;
  ShowScreenEditor();
  ResetScreenFunctionSwitch();
  InvalidateRect(m_hWnd, nullptr, TRUE);
  UpdateWindow(m_hWnd);
  SetTimer(m_hWnd, TIMER_UPLOAD_DONE, kUploadTickMs, nullptr);
  if (!transferred) ShowUploadError();
}
