#pragma once
// The frames of the cross-process bus: one frame per SOCK_SEQPACKET packet
// (and one in each endpoint's info file),
// a fixed little-endian header and then, in this order, the registered
// message name, the sender's endpoint id, a window class, a window title
// (all UTF-8, no NUL) and the copy-data bytes. Every length is checked
// against the packet and against its limit, and every frame type allows
// only its own fields: anything else is refused whole.
//
//   std::vector<std::uint8_t> bytes = bus::EncodeFrame(frame);
//   bus::Frame in;
//   if (bus::DecodeFrame(bytes.data(), bytes.size(), &in) != bus::DecodeError::kNone) drop it;
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qova::bus {

static_assert(std::endian::native == std::endian::little, "frames are read in place as little-endian");

enum class FrameType : std::uint8_t {
  kWindowInfo = 1,  // class and title: the endpoint's info file, read by FindWindowW
  kPost = 2,        // a message, no answer
  kSend = 3,        // a message -> kReply
  kReply = 4,       // result; kFlagHandled when the window handled it
  kCopyData = 5,    // WM_COPYDATA: kind and bytes -> kReply
};

inline constexpr std::uint32_t kFrameMagic = 0x534D5651;  // "QVMS"
inline constexpr std::uint8_t kFrameVersion = 1;
inline constexpr std::uint16_t kFlagHandled = 0x0001;

inline constexpr std::size_t kMaxNameBytes = 255;
inline constexpr std::size_t kMaxEndpointIdBytes = 48;
inline constexpr std::size_t kMaxTextBytes = 1024;
inline constexpr std::size_t kMaxCopyDataBytes = 64 * 1024;

#pragma pack(push, 1)
struct FrameHeader {
  std::uint32_t magic;
  std::uint8_t version;
  std::uint8_t type;
  std::uint16_t flags;
  std::uint32_t seq;
  std::uint32_t message;     // a numbered message; 0 when the name says which
  std::uint64_t wparam;
  std::int64_t lparam;       // the result in a reply
  std::uint64_t data_kind;   // WM_COPYDATA's dwData
  std::uint16_t name_len;
  std::uint16_t sender_len;
  std::uint16_t class_len;
  std::uint16_t title_len;
  std::uint32_t data_len;
};
#pragma pack(pop)
static_assert(sizeof(FrameHeader) == 52, "the header is part of the wire format");

inline constexpr std::size_t kMaxFrameBytes =
    sizeof(FrameHeader) + kMaxNameBytes + kMaxEndpointIdBytes + 2 * kMaxTextBytes + kMaxCopyDataBytes;

struct Frame {
  FrameType type = FrameType::kPost;
  std::uint16_t flags = 0;
  std::uint32_t seq = 0;
  std::uint32_t message = 0;
  std::uint64_t wparam = 0;
  std::int64_t lparam = 0;
  std::uint64_t data_kind = 0;
  std::string name;        // registered message name
  std::string sender;      // the sending window's endpoint id, may be empty
  std::string class_name;  // window info
  std::string title;       // window info
  std::vector<std::uint8_t> data;

  bool operator==(const Frame&) const = default;
};

enum class DecodeError {
  kNone,
  kTooShort,
  kBadMagic,
  kBadVersion,
  kBadType,
  kBadFlags,
  kLengthMismatch,
  kFieldTooLong,
  kFieldNotAllowed,
  kBadText,
  kBadEndpointId,
  kNoMessage,
};

const char* DecodeErrorText(DecodeError e);

// An endpoint id: digits and '-', 1 to kMaxEndpointIdBytes long (it names a
// socket file, so nothing else may pass).
bool IsValidEndpointId(const std::string& id);

// The bytes of a frame; empty when the frame would not decode (a field too
// long or not allowed for its type).
std::vector<std::uint8_t> EncodeFrame(const Frame& frame);
DecodeError DecodeFrame(const std::uint8_t* bytes, std::size_t size, Frame* out);

}  // namespace qova::bus
