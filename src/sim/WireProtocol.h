#pragma once
// What travels on the wire between the program and a device of the family,
// as the firmware sees it. Kept apart from the program's channel on purpose:
// the virtual devices must not share a mistake with the code they check.
#include <cstddef>
#include <cstdint>

namespace qova::sim::wire {

// Command reports: 64 bytes with the report id, on every device.
inline constexpr std::uint8_t kCommandReportId = 0x04;
inline constexpr std::size_t kReportSize = 64;
inline constexpr std::size_t kMaxData = 56;  // bytes 8-63

// Byte offsets inside a command report.
inline constexpr std::size_t kOffId = 0;
inline constexpr std::size_t kOffSumLow = 1;
inline constexpr std::size_t kOffSumHigh = 2;
inline constexpr std::size_t kOffCommand = 3;
inline constexpr std::size_t kOffLength = 4;
inline constexpr std::size_t kOffAddrLow = 5;
inline constexpr std::size_t kOffAddrHigh = 6;
inline constexpr std::size_t kOffStatus = 7;  // also address bits 16-23 of a bulk write
inline constexpr std::size_t kOffData = 8;

// Command codes.
inline constexpr std::uint8_t kBegin = 0x01;
inline constexpr std::uint8_t kEnd = 0x02;
inline constexpr std::uint8_t kReadInfo = 0x03;
inline constexpr std::uint8_t kReadMemory = 0x05;
inline constexpr std::uint8_t kWriteMemory = 0x06;
inline constexpr std::uint8_t kReadKeys = 0x07;
inline constexpr std::uint8_t kWriteKeys = 0x09;
inline constexpr std::uint8_t kWriteColors = 0x0B;
inline constexpr std::uint8_t kLightFrame = 0x12;
inline constexpr std::uint8_t kWriteMacro = 0x15;
inline constexpr std::uint8_t kWriteShoot = 0x17;
inline constexpr std::uint8_t kReadStatus = 0x1A;
inline constexpr std::uint8_t kReadKeyLeds = 0x1B;
inline constexpr std::uint8_t kLightStream = 0x1C;
inline constexpr std::uint8_t kWriteBulk = 0x21;
inline constexpr std::uint8_t kBulkPrepare = 0x23;
inline constexpr std::uint8_t kWriteFnKeys = 0x27;
inline constexpr std::uint8_t kLinkQuery = 0xAA;

// Answer status byte.
inline constexpr std::uint8_t kStatusOk = 0x00;
inline constexpr std::uint8_t kStatusRejected = 0xFF;     // bad checksum, layout or command
inline constexpr std::uint8_t kStatusOutOfRange = 0xFE;   // address or length beyond the area

// The receiver's own answers: byte 3 0xAA, byte 8 the link state.
inline constexpr std::uint8_t kReceiverReport = 0xAA;
inline constexpr std::uint8_t kLinkUp = 0xFF;
inline constexpr std::uint8_t kLinkDown = 0x00;

// Input reports of the consumer collection carry one 16-bit code.
inline constexpr std::uint8_t kConsumerReportId = 0x03;      // keyboard, mouse, pad (interface 1)
inline constexpr std::uint8_t kHeadsetConsumerReportId = 0x01;
inline constexpr std::uint16_t kCodeSyncRequest = 0x0401;
inline constexpr std::uint16_t kCodeSyncRequestMarked = 0x0402;
inline constexpr std::uint16_t kCodeKeyFlash = 0x0403;
inline constexpr std::uint16_t kCodeTick = 0x0404;
inline constexpr std::uint16_t kCodeKeyPress = 0x0500;    // + key slot
inline constexpr std::uint16_t kCodeKeyRelease = 0x0600;  // + key slot
inline constexpr std::uint16_t kCodeProfile = 0x1000;     // + profile
inline constexpr std::uint16_t kCodeProfileStage = 0x1100;  // + stage << 4 | profile

// The headset's LED report: 17 bytes with report id 0xFF.
inline constexpr std::uint8_t kHeadsetLedReportId = 0xFF;
inline constexpr std::size_t kHeadsetLedReportSize = 17;
inline constexpr std::uint8_t kHeadsetTargetA = 0x22;
inline constexpr std::uint8_t kHeadsetTargetB = 0x44;

inline std::uint16_t Sum(const std::uint8_t* report) {
  unsigned sum = 0;
  for (std::size_t i = kOffCommand; i < kReportSize; ++i) sum += report[i];
  return static_cast<std::uint16_t>(sum & 0xFFFF);
}

inline bool IsDataless(std::uint8_t command) {
  return command == kBegin || command == kEnd || command == kLightStream || command == kBulkPrepare ||
         command == kLinkQuery;
}

}  // namespace qova::sim::wire
