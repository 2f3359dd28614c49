#pragma once
// The command channel of one device: frames the 64-byte command reports,
// sends them over the device's cable interface or its 2.4 GHz receiver,
// waits for the echo, splits blocks into chunks and keeps the UI thread, the
// lighting thread and the workers from crossing each other's answers.
//
// Locks: the command lock (or, for colours and light frames, the light lock)
// is held for one chunk; the I/O lock is held for one whole exchange (the
// write and the reads of its answer) and guards opening and closing the two
// records. No lock is held across the chunks of a sequence.
#include <atomic>

#include "core/HidTransportChannelReport.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/Event.h"
#include "platform/base/WinTypes.h"
#include "core/HidDeviceRecord.h"

// Chunks of WriteBulkData that the device answered (process-wide). The
// screen upload's progress display reads it and sets it back to 0.
extern std::atomic<int> BulkTransferCount;
// The name the upload code knows it by.
inline std::atomic<int>& BulkChunkCounter = BulkTransferCount;

class HidTransportChannel {
 public:
  static constexpr WORD kMaxPayloadSize = 512;
  static constexpr BYTE kCableChunkSize = 56;
  static constexpr BYTE kReceiverChunkSize = 24;
  static constexpr int kDeviceInfoSize = 42;

  HidTransportChannel();
  ~HidTransportChannel();
  HidTransportChannel(const HidTransportChannel&) = delete;
  HidTransportChannel& operator=(const HidTransportChannel&) = delete;

  // --- set-up ---
  // 2: the receiver record and 24-byte chunks; anything else: the cable
  // record and 56-byte chunks.
  void SetConnectionType(int type);
  // The key block size (a third of it for ReadKeyBlock3); 0 and no change
  // for a size above 512, else 1.
  int SetPayloadSize(WORD size);
  // Stretches the cable's answer time-out of TransferSlow by factor x 300 ms.
  void SetTimeoutFactor(int factor);

  // --- transfer primitives ---
  // Each copies the request into a 64-byte report (zero-filled, or cut at 64
  // bytes), sends it and reads the answer that echoes its command into
  // `answer` (up to answer_size bytes; *answer_count gets the bytes read).
  // Result: a TransferResult (1, 0, -1 or -101).
  int Transfer(const BYTE* request, DWORD request_size, BYTE* answer, DWORD answer_size, DWORD* answer_count);
  // Not logged, other time-outs: light frames.
  int TransferQuiet(const BYTE* request, DWORD request_size, BYTE* answer, DWORD answer_size, DWORD* answer_count);
  // The long time-outs: preparing the bulk area.
  int TransferSlow(const BYTE* request, DWORD request_size, BYTE* answer, DWORD answer_size, DWORD* answer_count);

  // --- command operations (each returns a TransferResult) ---
  int SendBegin();
  int SendEnd(int unused = 0);  // waits 10 ms first
  int StartLightStreaming();
  int PrepareBulkWrite();
  int ReadDeviceInfo(BYTE* out);  // 42 bytes
  int ReadKeyBlock(BYTE* out);    // payload-size bytes
  // The key LED table (each key slot's LED number): a third of the payload size.
  int ReadKeyBlock3(BYTE* out);
  int WriteKeyBlock(const BYTE* data, int bank);   // bank must be 0
  // The Fn layer's key block (the second key block); bank must be 0.
  int WriteKeyBlock2(const BYTE* data, int bank);
  int WriteMacroData(const BYTE* data, int count);
  int WriteShootData(const BYTE* data, int count);  // 56-byte chunks over either connection
  int WriteLightFrame(const BYTE* data, int count);  // chunks are dropped while another transfer runs
  // 24-bit addresses, 500 ms after the first chunk. With `stop`, a set event
  // ends the transfer between chunks (TRANSFER_NO_ANSWER).
  int WriteBulkData(const BYTE* data, DWORD count, qova::Event* stop = nullptr);
  int WriteKeyColorBank(const BYTE* data, int count, int bank, int stride);
  int WriteMemory(const BYTE* data, int count, int base);
  int ReadMemory(BYTE* out, int count, int base);
  int ReadStatus(BYTE* out, int count, WORD address);  // one report, count at most 56
  // Over the cable: true without any I/O. Through the receiver: the link query.
  bool IsWirelessLinkUp();

  // --- state the owners work with ---
  HidDeviceRecord& CableRecord() { return cable_; }
  HidDeviceRecord& ReceiverRecord() { return receiver_; }
  // The record transfers use now.
  HidDeviceRecord& CurrentRecord() { return IsReceiverMode() ? receiver_ : cable_; }
  // Held by the owner while it opens or closes a record and sets the open flag.
  qova::CriticalSection& IoLock() { return io_lock_; }
  // Not taken by the channel; the pages hold it while they reopen the second
  // channel's receiver record.
  qova::CriticalSection& SecondLock() { return second_lock_; }

  void SetOpen(bool open) { open_.store(open ? 1 : 0); }
  bool IsOpen() const { return open_.load() != 0; }
  // A second open flag for owners that keep both records open (the input
  // channels of keyboard and mouse: the receiver record's flag).
  void SetReceiverOpen(bool open) { receiver_open_.store(open ? 1 : 0); }
  bool IsReceiverOpen() const { return receiver_open_.load() != 0; }
  // Set while the main window drives the device's lighting itself; the
  // pages' lighting threads skip their steps. The channel does not read it.
  void SetLightSyncHold(int hold) { light_sync_hold_.store(hold); }
  int GetLightSyncHold() const { return light_sync_hold_.load(); }

  bool IsReceiverMode() const { return receiver_mode_.load() != 0; }
  BYTE GetChunkSize() const { return chunk_size_.load(); }
  WORD GetPayloadSize() const { return payload_size_.load(); }
  int GetTimeoutFactor() const { return timeout_factor_.load(); }
  // A transfer primitive is running.
  bool IsBusy() const { return busy_.load() > 0; }

 private:
  enum class Primitive { kStandard, kQuiet, kSlow };
  enum class ChunkLock { kCommand, kLight, kNone };

  int Exchange(Primitive primitive, const BYTE* request, DWORD request_size, BYTE* answer, DWORD answer_size,
               DWORD* answer_count);
  // One sealed request under `lock`, with the status rule applied.
  int ExchangeChecked(Primitive primitive, ChunkLock lock, CommandReport& request, CommandReport& answer);
  int SendControl(BYTE command, Primitive primitive);
  // Chunk loop of the block commands: writes from `data` or reads into `out`.
  int Chunked(BYTE command, const BYTE* data, BYTE* out, DWORD total, DWORD base, BYTE chunk, ChunkLock lock);
  qova::CriticalSection* LockFor(ChunkLock lock);

  HidDeviceRecord cable_;
  HidDeviceRecord receiver_;
  qova::CriticalSection io_lock_;
  qova::CriticalSection second_lock_;
  qova::CriticalSection command_lock_;
  qova::CriticalSection light_lock_;

  std::atomic<WORD> payload_size_{kMaxPayloadSize};
  std::atomic<int> busy_{0};
  std::atomic<int> open_{0};
  std::atomic<int> receiver_open_{0};
  std::atomic<int> light_sync_hold_{0};
  std::atomic<int> receiver_mode_{0};
  std::atomic<int> timeout_factor_{0};
  std::atomic<BYTE> chunk_size_{kReceiverChunkSize};
};

// The two debug lines of a report: bytes 0-31 and 32-63 in the channel's
// hex layout (exposed for tests).
void FormatCommandReportLines(const BYTE* report, wchar_t* line1, wchar_t* line2, std::size_t size);
