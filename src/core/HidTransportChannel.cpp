#include "core/HidTransportChannel.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "platform/base/DebugLog.h"
#include "platform/base/Tick.h"

std::atomic<int> BulkTransferCount{0};

namespace {

constexpr DWORD kTimeoutMs = 1000;
constexpr DWORD kMacroTimeoutMs = 2000;  // the receiver needs longer for the macro image
constexpr DWORD kLongTimeoutMs = 5000;
constexpr DWORD kSlowStepMs = 300;       // per unit of the time-out factor
constexpr DWORD kEndPauseMs = 10;        // the device needs a moment before the end command
constexpr DWORD kBulkFirstPauseMs = 500;  // and after the first chunk of a bulk write

// The record's I/O, in one place.
bool WriteRecord(HidDeviceRecord& record, const BYTE* report, DWORD size, DWORD timeout_ms) {
  DWORD written = 0;
  return record.WriteReport(report, size, &written, timeout_ms) != 0 && written == size;
}

// *got: the bytes the device sent (a short report is not padded out here).
bool ReadRecord(HidDeviceRecord& record, BYTE* report, DWORD size, DWORD* got, DWORD timeout_ms) {
  *got = 0;
  DWORD padded = 0;
  return record.ReadReport(report, size, &padded, timeout_ms, got) != 0;
}

// What the answer loop passed over: a report that is no answer to this
// request (another input report of a shared collection, a short read, a late
// answer to something else).
void LogSkipped(const BYTE* request, const BYTE* in, DWORD got) {
  DebugOutputF("command %02x: skipped a report of %u bytes (command byte %02x) while waiting for the answer\n",
               request[3], static_cast<unsigned>(got), got > 3 ? in[3] : 0);
}

void FlushRecord(HidDeviceRecord& record) { record.FlushQueue(); }

void LogReport(const wchar_t* label, const BYTE* report) {
  if (!qova::DebugEnabled()) return;
  wchar_t a[160], b[160];
  FormatCommandReportLines(report, a, b, 160);
  std::wstring text = label;
  text += L"\n";
  text += a;
  text += L"\n";
  text += b;
  text += L"\n";
  DebugOutput(text.c_str());
}

int StatusRule(int result, const CommandReport& answer) {
  if (result != TRANSFER_OK) return result;
  if (answer.status == COMMAND_STATUS_FF) return TRANSFER_STATUS_FF;
  if (answer.status == COMMAND_STATUS_FE) return TRANSFER_STATUS_FE;
  return TRANSFER_OK;
}

// Counts a running primitive for IsBusy; every exit clears it.
class BusyScope {
 public:
  explicit BusyScope(std::atomic<int>& busy) : busy_(busy) { busy_.fetch_add(1); }
  ~BusyScope() { busy_.fetch_sub(1); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  std::atomic<int>& busy_;
};

}  // namespace

void FormatCommandReportLines(const BYTE* r, wchar_t* line1, wchar_t* line2, std::size_t size) {
  static const wchar_t* kFormat =
      L"%02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x  "
      L"%02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x";
  wchar_t* lines[2] = {line1, line2};
  for (int half = 0; half < 2; ++half) {
    const BYTE* p = r + half * 32;
    std::swprintf(lines[half], size, kFormat, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10],
                  p[11], p[12], p[13], p[14], p[15], p[16], p[17], p[18], p[19], p[20], p[21], p[22], p[23], p[24],
                  p[25], p[26], p[27], p[28], p[29], p[30], p[31]);
  }
}

HidTransportChannel::HidTransportChannel() {
  cable_.Init();
  receiver_.Init();
}

HidTransportChannel::~HidTransportChannel() {
  qova::CriticalSectionLock io(io_lock_);
  cable_.Release();
  receiver_.Release();
}

void HidTransportChannel::SetConnectionType(int type) {
  const bool receiver = type == 2;
  receiver_mode_.store(receiver ? 1 : 0);
  chunk_size_.store(receiver ? kReceiverChunkSize : kCableChunkSize);
}

int HidTransportChannel::SetPayloadSize(WORD size) {
  if (size > kMaxPayloadSize) return 0;
  payload_size_.store(size);
  return 1;
}

void HidTransportChannel::SetTimeoutFactor(int factor) { timeout_factor_.store(factor); }

int HidTransportChannel::Transfer(const BYTE* request, DWORD request_size, BYTE* answer, DWORD answer_size,
                                  DWORD* answer_count) {
  return Exchange(Primitive::kStandard, request, request_size, answer, answer_size, answer_count);
}

int HidTransportChannel::TransferQuiet(const BYTE* request, DWORD request_size, BYTE* answer, DWORD answer_size,
                                       DWORD* answer_count) {
  return Exchange(Primitive::kQuiet, request, request_size, answer, answer_size, answer_count);
}

int HidTransportChannel::TransferSlow(const BYTE* request, DWORD request_size, BYTE* answer, DWORD answer_size,
                                      DWORD* answer_count) {
  return Exchange(Primitive::kSlow, request, request_size, answer, answer_size, answer_count);
}

int HidTransportChannel::Exchange(Primitive primitive, const BYTE* request, DWORD request_size, BYTE* answer,
                                  DWORD answer_size, DWORD* answer_count) {
  BusyScope busy(busy_);
  if (answer_count) *answer_count = 0;
  if (!IsOpen() || !request) return TRANSFER_NO_ANSWER;

  BYTE report[COMMAND_REPORT_SIZE] = {};
  std::memcpy(report, request, std::min<DWORD>(request_size, COMMAND_REPORT_SIZE));
  const bool logged = primitive != Primitive::kQuiet;
  if (logged) LogReport(L"命令", report);

  const bool receiver = IsReceiverMode();
  DWORD write_ms = kTimeoutMs;
  DWORD read_ms = kTimeoutMs;
  switch (primitive) {
    case Primitive::kStandard:
      if (receiver) write_ms = read_ms = report[3] == CMD_WRITE_MACRO ? kMacroTimeoutMs : kTimeoutMs;
      break;
    case Primitive::kQuiet:
      if (receiver) write_ms = read_ms = kLongTimeoutMs;
      break;
    case Primitive::kSlow:
      if (receiver) {
        write_ms = read_ms = kLongTimeoutMs;
      } else {
        read_ms = static_cast<DWORD>(std::max(0, GetTimeoutFactor())) * kSlowStepMs + kTimeoutMs;
      }
      break;
  }

  BYTE in[COMMAND_REPORT_SIZE] = {};
  DWORD got = 0;
  int result = TRANSFER_NO_ANSWER;
  {
    // One exchange at a time: the write and the reads of its answer stay
    // together, so no thread takes another's answer.
    qova::CriticalSectionLock io(io_lock_);
    HidDeviceRecord& record = receiver ? receiver_ : cable_;
    // An answer that came after an earlier exchange gave up must not pass
    // for this one's.
    FlushRecord(record);
    if (!WriteRecord(record, report, COMMAND_REPORT_SIZE, write_ms)) {
      result = TRANSFER_WRITE_FAILED;
    } else {
      // Reports that are no answer are passed over until the read time-out
      // has run out in all. An answer is a full report that echoes the
      // command (or, through the receiver, its 0xAA for a device out of
      // reach); its checksum, id, length and address are the device's
      // business and not read.
      const std::uint64_t deadline = qova::DeadlineAfterMs(read_ms);
      DWORD left = read_ms;
      for (;;) {
        std::memset(in, 0, sizeof in);
        if (!ReadRecord(record, in, COMMAND_REPORT_SIZE, &got, left)) {
          got = 0;
          break;  // nothing within the time-out
        }
        const bool full = got == COMMAND_REPORT_SIZE;
        if (full && in[3] == report[3]) {
          result = TRANSFER_OK;
          break;
        }
        if (full && receiver && in[3] == RECEIVER_UNREACHABLE) {
          result = TRANSFER_RECEIVER_ANSWERED;
          break;
        }
        LogSkipped(report, in, got);
        const std::uint64_t now = qova::GetClock().NowUs();
        if (deadline != UINT64_MAX && now >= deadline) {
          got = 0;
          break;
        }
        if (deadline != UINT64_MAX) left = static_cast<DWORD>((deadline - now + 999) / 1000);
      }
      if (result == TRANSFER_NO_ANSWER) {
        // No echo: nothing of this must pass for an answer.
        std::memset(in, 0, sizeof in);
        got = 0;
      }
    }
  }

  if (answer && answer_size) std::memcpy(answer, in, std::min<DWORD>(answer_size, COMMAND_REPORT_SIZE));
  if (answer_count) *answer_count = std::min<DWORD>(got, answer_size);
  if (logged) LogReport(L"返回", in);
  return result;
}

qova::CriticalSection* HidTransportChannel::LockFor(ChunkLock lock) {
  switch (lock) {
    case ChunkLock::kCommand: return &command_lock_;
    case ChunkLock::kLight: return &light_lock_;
    case ChunkLock::kNone: break;
  }
  return nullptr;
}

int HidTransportChannel::ExchangeChecked(Primitive primitive, ChunkLock lock, CommandReport& request,
                                         CommandReport& answer) {
  request.Seal();
  int result;
  if (qova::CriticalSection* cs = LockFor(lock)) {
    qova::CriticalSectionLock hold(*cs);
    result = Exchange(primitive, request.Bytes(), sizeof request, answer.Bytes(), sizeof answer, nullptr);
  } else {
    result = Exchange(primitive, request.Bytes(), sizeof request, answer.Bytes(), sizeof answer, nullptr);
  }
  return StatusRule(result, answer);
}

int HidTransportChannel::SendControl(BYTE command, Primitive primitive) {
  CommandReport request, answer;
  request.Clear();
  request.SetHeader(command, 0, 0);
  return ExchangeChecked(primitive, ChunkLock::kCommand, request, answer);
}

int HidTransportChannel::SendBegin() { return SendControl(CMD_BEGIN, Primitive::kStandard); }

int HidTransportChannel::SendEnd(int) {
  Sleep(kEndPauseMs);
  return SendControl(CMD_END, Primitive::kStandard);
}

int HidTransportChannel::StartLightStreaming() { return SendControl(CMD_LIGHT_STREAM, Primitive::kStandard); }

int HidTransportChannel::PrepareBulkWrite() { return SendControl(CMD_BULK_PREPARE, Primitive::kSlow); }

int HidTransportChannel::Chunked(BYTE command, const BYTE* data, BYTE* out, DWORD total, DWORD base, BYTE chunk,
                                 ChunkLock lock) {
  if (total && !data && !out) return TRANSFER_NO_ANSWER;
  if (chunk == 0) chunk = kCableChunkSize;
  CommandReport request, answer;
  request.Clear();
  for (DWORD offset = 0; offset < total; offset += chunk) {
    const BYTE length = static_cast<BYTE>(offset + chunk < total ? chunk : total - offset);
    request.SetHeader(command, length, base + offset);
    if (data) request.SetData(data + offset, length);
    const int result = ExchangeChecked(Primitive::kStandard, lock, request, answer);
    if (result != TRANSFER_OK) return result;
    if (out) std::memcpy(out + offset, answer.data, length);
  }
  return TRANSFER_OK;
}

int HidTransportChannel::ReadDeviceInfo(BYTE* out) {
  if (!out) return TRANSFER_NO_ANSWER;
  BYTE info[kDeviceInfoSize] = {};
  const int result = Chunked(CMD_READ_INFO, nullptr, info, kDeviceInfoSize, 0, GetChunkSize(), ChunkLock::kCommand);
  if (result == TRANSFER_OK) std::memcpy(out, info, sizeof info);
  return result;
}

int HidTransportChannel::ReadKeyBlock(BYTE* out) {
  if (!out) return TRANSFER_NO_ANSWER;
  return Chunked(CMD_READ_KEYS, nullptr, out, GetPayloadSize(), 0, GetChunkSize(), ChunkLock::kCommand);
}

int HidTransportChannel::ReadKeyBlock3(BYTE* out) {
  if (!out) return TRANSFER_NO_ANSWER;
  return Chunked(CMD_READ_KEYS3, nullptr, out, GetPayloadSize() / 3u, 0, GetChunkSize(), ChunkLock::kCommand);
}

int HidTransportChannel::WriteKeyBlock(const BYTE* data, int bank) {
  if (bank != 0) return TRANSFER_BAD_BANK;
  if (!data) return TRANSFER_NO_ANSWER;
  return Chunked(CMD_WRITE_KEYS, data, nullptr, GetPayloadSize(), 0, GetChunkSize(), ChunkLock::kCommand);
}

int HidTransportChannel::WriteKeyBlock2(const BYTE* data, int bank) {
  if (bank != 0) return TRANSFER_BAD_BANK;
  if (!data) return TRANSFER_NO_ANSWER;
  return Chunked(CMD_WRITE_KEYS2, data, nullptr, GetPayloadSize(), 0, GetChunkSize(), ChunkLock::kCommand);
}

int HidTransportChannel::WriteMacroData(const BYTE* data, int count) {
  if (count < 0) return TRANSFER_NO_ANSWER;
  return Chunked(CMD_WRITE_MACRO, data, nullptr, static_cast<DWORD>(count), 0, GetChunkSize(), ChunkLock::kCommand);
}

int HidTransportChannel::WriteShootData(const BYTE* data, int count) {
  if (count < 0) return TRANSFER_NO_ANSWER;
  // The device takes shooting data in full-size chunks over either connection.
  return Chunked(CMD_WRITE_SHOOT, data, nullptr, static_cast<DWORD>(count), 0, kCableChunkSize, ChunkLock::kNone);
}

int HidTransportChannel::WriteMemory(const BYTE* data, int count, int base) {
  if (count < 0 || base < 0) return TRANSFER_NO_ANSWER;
  return Chunked(CMD_WRITE_MEMORY, data, nullptr, static_cast<DWORD>(count), static_cast<DWORD>(base),
                 GetChunkSize(), ChunkLock::kCommand);
}

int HidTransportChannel::ReadMemory(BYTE* out, int count, int base) {
  if (count < 0 || base < 0) return TRANSFER_NO_ANSWER;
  return Chunked(CMD_READ_MEMORY, nullptr, out, static_cast<DWORD>(count), static_cast<DWORD>(base),
                 GetChunkSize(), ChunkLock::kCommand);
}

int HidTransportChannel::WriteKeyColorBank(const BYTE* data, int count, int bank, int stride) {
  if (count < 0 || bank < 0 || stride < 0) return TRANSFER_NO_ANSWER;
  return Chunked(CMD_WRITE_COLORS, data, nullptr, static_cast<DWORD>(count), static_cast<DWORD>(bank * stride),
                 GetChunkSize(), ChunkLock::kLight);
}

int HidTransportChannel::WriteLightFrame(const BYTE* data, int count) {
  if (count < 0 || (count && !data)) return TRANSFER_NO_ANSWER;
  const BYTE chunk = GetChunkSize();
  CommandReport request, answer;
  request.Clear();
  for (DWORD offset = 0; offset < static_cast<DWORD>(count); offset += chunk) {
    // A frame never waits for a command: while another transfer runs, the
    // chunk is dropped and the next frame brings the colours anyway.
    if (IsBusy()) {
      DebugOutput(L"放弃灯光数据");
      continue;
    }
    const BYTE length = static_cast<BYTE>(offset + chunk < static_cast<DWORD>(count) ? chunk : count - offset);
    request.SetHeader(CMD_LIGHT_FRAME, length, offset);
    request.SetData(data + offset, length);
    const int result = ExchangeChecked(Primitive::kQuiet, ChunkLock::kLight, request, answer);
    if (result != TRANSFER_OK) return result;
  }
  return TRANSFER_OK;
}

int HidTransportChannel::WriteBulkData(const BYTE* data, DWORD count, qova::Event* stop) {
  if (count && !data) return TRANSFER_NO_ANSWER;
  const BYTE chunk = GetChunkSize();
  CommandReport request, answer;
  request.Clear();
  for (DWORD offset = 0; offset < count; offset += chunk) {
    if (stop && stop->IsSet()) return TRANSFER_NO_ANSWER;
    const BYTE length = static_cast<BYTE>(offset + chunk < count ? chunk : count - offset);
    request.SetHeader(CMD_WRITE_BULK, length, offset);
    request.SetData(data + offset, length);
    request.Seal();
    int result;
    {
      qova::CriticalSectionLock hold(command_lock_);
      result = Exchange(Primitive::kStandard, request.Bytes(), sizeof request, answer.Bytes(), sizeof answer,
                        nullptr);
    }
    // Progress counts what the device answered, errors included; a report
    // that was never answered is not progress.
    if (result == TRANSFER_OK) BulkTransferCount.fetch_add(1);
    result = StatusRule(result, answer);
    if (result != TRANSFER_OK) return result;
    if (offset == 0) {
      // The device erases the first sector.
      if (!stop) Sleep(kBulkFirstPauseMs);
      else if (stop->Wait(kBulkFirstPauseMs) == WAIT_OBJECT_0) return TRANSFER_NO_ANSWER;
    }
  }
  return TRANSFER_OK;
}

int HidTransportChannel::ReadStatus(BYTE* out, int count, WORD address) {
  if (!out || count < 0 || count > static_cast<int>(COMMAND_DATA_SIZE)) return TRANSFER_NO_ANSWER;
  CommandReport request, answer;
  request.Clear();
  request.SetHeader(CMD_READ_STATUS, static_cast<BYTE>(count), address);
  const int result = ExchangeChecked(Primitive::kStandard, ChunkLock::kCommand, request, answer);
  if (result == TRANSFER_OK) std::memcpy(out, answer.data, static_cast<std::size_t>(count));
  return result;
}

bool HidTransportChannel::IsWirelessLinkUp() {
  if (!IsReceiverMode()) return true;
  CommandReport request, answer;
  request.Clear();
  request.SetHeader(CMD_LINK_QUERY, 0, 0);
  return ExchangeChecked(Primitive::kStandard, ChunkLock::kCommand, request, answer) == TRANSFER_OK &&
         answer.data[0] == LINK_UP;
}
