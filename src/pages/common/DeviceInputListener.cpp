#include "pages/common/DeviceInputListener.h"

#include <utility>

#include "platform/base/DebugLog.h"

namespace {

constexpr const wchar_t* kReportText = L"接收到自动添加设备的同步信息要求  TEST";
constexpr const wchar_t* kEndedText = L"线程退出：：对象处于激发状态\n";

}  // namespace

CDeviceInputListener::CDeviceInputListener(HidTransportChannel& channel, bool receiver, Options options)
    : channel_(channel), receiver_(receiver), options_(std::move(options)) {
  thread_.SetAbortHook([this] { CloseRecord(); });
}

CDeviceInputListener::~CDeviceInputListener() { Close(); }

bool CDeviceInputListener::IsOpen() const { return receiver_ ? channel_.IsReceiverOpen() : channel_.IsOpen(); }

void CDeviceInputListener::SetOpenFlag(bool open) {
  if (receiver_) channel_.SetReceiverOpen(open);
  else channel_.SetOpen(open);
}

void CDeviceInputListener::CloseRecord() {
  qova::CriticalSectionLock lock(Lock());
  SetOpenFlag(false);
  Record().Close();  // wakes a read pending on the listener thread
}

bool CDeviceInputListener::Open(const wchar_t* path) {
  if (!options_.reopenOpenInterface && IsOpen()) return true;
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

bool CDeviceInputListener::Reopen(const wchar_t* path) {
  Close();
  return Open(path);
}

void CDeviceInputListener::Close() {
  Stop();
  CloseRecord();
}

bool CDeviceInputListener::Start() {
  HidTransportChannel* channel = &channel_;
  HidDeviceRecord* record = &Record();
  const bool receiver = receiver_;
  CodeHandler handler = handler_;
  const wchar_t* exitText = options_.exitText;
  return thread_.Start(
      [channel, record, receiver, handler, exitText](qova::Event& stop) {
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
        DebugOutput(exitText);
      },
      options_.name);
}

bool CDeviceInputListener::Stop(DWORD timeoutMs) {
  if (!thread_.Running()) return true;
  const bool ended = thread_.Stop(timeoutMs);
  if (ended) DebugOutput(kEndedText);
  return ended;
}
