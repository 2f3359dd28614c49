#include "pages/common/InputListener.h"

#include "platform/base/DebugLog.h"

namespace {

constexpr const wchar_t* kReportText = L"接收到自动添加设备的同步信息要求  TEST";
constexpr const wchar_t* kExitText = L"MS 设备同步线程设定退出";
constexpr const wchar_t* kEndedText = L"线程退出：：对象处于激发状态\n";

}  // namespace

CInputListener::CInputListener(HidTransportChannel& channel, bool receiver, std::string name)
    : m_channel(channel), m_receiver(receiver), m_name(std::move(name)) {
  m_thread.SetAbortHook([this] { CloseRecord(); });
}

CInputListener::~CInputListener() { Close(); }

bool CInputListener::IsOpen() const { return m_receiver ? m_channel.IsReceiverOpen() : m_channel.IsOpen(); }

void CInputListener::SetOpenFlag(bool open) {
  if (m_receiver) m_channel.SetReceiverOpen(open);
  else m_channel.SetOpen(open);
}

void CInputListener::CloseRecord() {
  qova::CriticalSectionLock lock(Lock());
  SetOpenFlag(false);
  Record().Close();  // wakes a read pending on the listener thread
}

bool CInputListener::Open(const wchar_t* path) {
  // A listener that a failed open left behind would otherwise run twice.
  Stop();
  bool open = false;
  {
    qova::CriticalSectionLock lock(Lock());
    Record().Close();
    open = path && Record().Open(path, TRUE, TRUE, TRUE, FALSE);
    SetOpenFlag(open);
  }
  Start();
  return open;
}

bool CInputListener::Reopen(const wchar_t* path) {
  Close();
  return Open(path);
}

void CInputListener::Close() {
  Stop();
  CloseRecord();
}

bool CInputListener::Start() {
  HidTransportChannel* channel = &m_channel;
  HidDeviceRecord* record = &Record();
  const bool receiver = m_receiver;
  CodeHandler handler = m_handler;
  return m_thread.Start(
      [channel, record, receiver, handler](qova::Event& stop) {
        for (;;) {
          if (stop.IsSet()) break;
          if (!(receiver ? channel->IsReceiverOpen() : channel->IsOpen())) {
            // Nothing to read until a later open, which starts a new thread.
            stop.Wait(INFINITE);
            continue;
          }
          USAGE code = 0;
          if (!record->ReadInputCode(INFINITE, &code)) {
            stop.Wait(kFailedReadPauseMs);
            continue;
          }
          DebugOutput(kReportText);
          if (handler) handler(code);
        }
        DebugOutput(kExitText);
      },
      m_name);
}

bool CInputListener::Stop(DWORD timeoutMs) {
  if (!m_thread.Running()) return true;
  const bool ended = m_thread.Stop(timeoutMs);
  if (ended) DebugOutput(kEndedText);
  return ended;
}
