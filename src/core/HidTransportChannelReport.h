#pragma once
// The 64-byte command report of the devices' protocol, its command codes and
// the result codes of the command channel. Requests and answers share the
// layout; numbers are little-endian.
#include <cstddef>
#include <cstring>

#include "platform/base/WinTypes.h"

enum HidCommand : BYTE {
  CMD_BEGIN = 0x01,
  CMD_END = 0x02,
  CMD_READ_INFO = 0x03,
  CMD_READ_MEMORY = 0x05,
  CMD_WRITE_MEMORY = 0x06,
  CMD_READ_KEYS = 0x07,
  CMD_WRITE_KEYS = 0x09,
  CMD_WRITE_COLORS = 0x0B,
  CMD_LIGHT_FRAME = 0x12,
  CMD_WRITE_MACRO = 0x15,
  CMD_WRITE_SHOOT = 0x17,
  CMD_READ_STATUS = 0x1A,
  CMD_READ_KEYS3 = 0x1B,
  CMD_LIGHT_STREAM = 0x1C,
  CMD_WRITE_BULK = 0x21,
  CMD_BULK_PREPARE = 0x23,
  CMD_WRITE_KEYS2 = 0x27,
  CMD_LINK_QUERY = 0xAA,
};

// Results of the transfer primitives and the command operations.
enum TransferResult : int {
  TRANSFER_OK = 1,
  TRANSFER_NO_ANSWER = 0,  // refused (channel not open, bad argument) or no answer in time
  TRANSFER_WRITE_FAILED = -1,
  TRANSFER_RECEIVER_ANSWERED = -101,  // the receiver answered for a device it cannot reach
  TRANSFER_STATUS_FF = -102,
  TRANSFER_STATUS_FE = -103,
  TRANSFER_BAD_BANK = -201,
};

inline constexpr BYTE COMMAND_REPORT_ID = 0x04;
inline constexpr std::size_t COMMAND_REPORT_SIZE = 64;
inline constexpr std::size_t COMMAND_DATA_SIZE = 56;
inline constexpr BYTE COMMAND_STATUS_FF = 0xFF;
inline constexpr BYTE COMMAND_STATUS_FE = 0xFE;
// Byte 3 of an answer the receiver gives for a device it cannot reach.
inline constexpr BYTE RECEIVER_UNREACHABLE = 0xAA;
// Answer byte 8 of the link query while the device behind the receiver is linked.
inline constexpr BYTE LINK_UP = 0xFF;

#pragma pack(push, 1)
struct CommandReport {
  BYTE reportId;
  BYTE checksumLow;   // sum of bytes 3-63, low byte
  BYTE checksumHigh;  // and the next byte
  BYTE command;       // request: a HidCommand; answer: its echo
  BYTE length;        // data bytes in this chunk
  BYTE addressLow;
  BYTE addressHigh;
  BYTE status;        // request: 0, or address bits 16-23 of a bulk write; answer: status
  BYTE data[COMMAND_DATA_SIZE];

  void Clear() { std::memset(this, 0, sizeof *this); }
  BYTE* Bytes() { return reinterpret_cast<BYTE*>(this); }
  const BYTE* Bytes() const { return reinterpret_cast<const BYTE*>(this); }

  // The sum of bytes 3 to 63 as unsigned bytes; 32 bits, of which the
  // report keeps the low 16.
  DWORD Sum() const {
    const BYTE* b = Bytes();
    DWORD sum = 0;
    for (std::size_t i = 3; i < COMMAND_REPORT_SIZE; ++i) sum += b[i];
    return sum;
  }
  WORD Checksum() const { return static_cast<WORD>(checksumLow | (checksumHigh << 8)); }
  DWORD Address() const { return static_cast<DWORD>(addressLow | (addressHigh << 8)); }

  // Sets the header of a request; `address` carries 24 bits for the bulk
  // write, 16 otherwise. The data area is left as it is.
  void SetHeader(BYTE cmd, BYTE len, DWORD address) {
    reportId = COMMAND_REPORT_ID;
    command = cmd;
    length = len;
    addressLow = static_cast<BYTE>(address & 0xFF);
    addressHigh = static_cast<BYTE>((address >> 8) & 0xFF);
    status = cmd == CMD_WRITE_BULK ? static_cast<BYTE>((address >> 16) & 0xFF) : 0;
  }
  void SetData(const BYTE* src, std::size_t len) {
    if (src && len) std::memcpy(data, src, len < COMMAND_DATA_SIZE ? len : COMMAND_DATA_SIZE);
  }
  // Stores the checksum over the bytes as they stand.
  void Seal() {
    DWORD sum = Sum();
    checksumLow = static_cast<BYTE>(sum & 0xFF);
    checksumHigh = static_cast<BYTE>((sum >> 8) & 0xFF);
  }
};
#pragma pack(pop)
static_assert(sizeof(CommandReport) == COMMAND_REPORT_SIZE, "a command report is 64 bytes");
static_assert(offsetof(CommandReport, data) == 8, "data starts at byte 8");
