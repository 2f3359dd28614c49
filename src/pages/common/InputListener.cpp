#include "pages/common/InputListener.h"

#include "platform/base/DebugLog.h"

namespace {

constexpr const wchar_t* kReportText = L"接收到自动添加设备的同步信息要求  TEST";
constexpr const wchar_t* kExitText = L"MS 设备同步线程设定退出";
constexpr const wchar_t* kEndedText = L"线程退出：：对象处于激发状态\n";

}  // namespace

CInputListener::CInputListener(HidTransportChannel& channel, bool receiver, std::string name)
    : channel_(channel), receiver_(receiver), name_(std::move(name)) {
  thread_.SetAbortHook([this] { CloseRecord(); });
}

CInputListener::~CInputListener() { Close(); }

bool CInputListener::IsOpen() const { return receiver_ ? channel_.IsReceiverOpen() : channel_.IsOpen(); }

void CInputListener::SetOpenFlag(bool open) {
  if (receiver_) channel_.SetReceiverOpen(open);
  else channel_.SetOpen(open);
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
  HidTransportChannel* channel = &channel_;
  HidDeviceRecord* record = &Record();
  const bool receiver = receiver_;
  CodeHandler handler = handler_;
  return thread_.Start(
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
      name_);
}

bool CInputListener::Stop(DWORD timeoutMs) {
  if (!thread_.Running()) return true;
  const bool ended = thread_.Stop(timeoutMs);
  if (ended) DebugOutput(kEndedText);
  return ended;
}
