#include "platform/msg/BusFrame.h"

#include <cstring>

namespace qova::bus {
namespace {

constexpr std::uint32_t kFirstRegistered = 0xC000;

// Well-formed UTF-8 without NUL (overlong forms and surrogates refused).
bool IsCleanUtf8(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c == 0) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

bool KnownType(std::uint8_t t) { return t >= 1 && t <= 5; }

// The one set of rules for what each frame type may carry.
DecodeError CheckFields(const Frame& f) {
  if (f.name.size() > kMaxNameBytes || f.sender.size() > kMaxEndpointIdBytes ||
      f.class_name.size() > kMaxTextBytes || f.title.size() > kMaxTextBytes || f.data.size() > kMaxCopyDataBytes)
    return DecodeError::kFieldTooLong;
  if (f.flags != 0 && !(f.type == FrameType::kReply && f.flags == kFlagHandled)) return DecodeError::kBadFlags;
  if (!IsCleanUtf8(f.name) || !IsCleanUtf8(f.class_name) || !IsCleanUtf8(f.title)) return DecodeError::kBadText;
  if (!f.sender.empty() && !IsValidEndpointId(f.sender)) return DecodeError::kBadEndpointId;

  bool has_text = !f.class_name.empty() || !f.title.empty();
  bool has_numbers = f.message || f.wparam || f.lparam || f.data_kind;
  switch (f.type) {
    case FrameType::kWindowInfo:
      if (has_numbers || !f.name.empty() || !f.sender.empty() || !f.data.empty())
        return DecodeError::kFieldNotAllowed;
      return DecodeError::kNone;
    case FrameType::kPost:
    case FrameType::kSend:
      if (has_text || !f.data.empty() || f.data_kind) return DecodeError::kFieldNotAllowed;
      if (f.name.empty() ? (f.message == 0 || f.message >= kFirstRegistered) : f.message != 0)
        return DecodeError::kNoMessage;
      return DecodeError::kNone;
    case FrameType::kCopyData:
      if (has_text || f.message || !f.name.empty()) return DecodeError::kFieldNotAllowed;
      return DecodeError::kNone;
    case FrameType::kReply:
      if (f.message || f.wparam || f.data_kind || has_text || !f.name.empty() || !f.sender.empty() ||
          !f.data.empty())
        return DecodeError::kFieldNotAllowed;
      return DecodeError::kNone;
  }
  return DecodeError::kBadType;
}

}  // namespace

const char* DecodeErrorText(DecodeError e) {
  switch (e) {
    case DecodeError::kNone: return "ok";
    case DecodeError::kTooShort: return "shorter than a header";
    case DecodeError::kBadMagic: return "not a bus frame";
    case DecodeError::kBadVersion: return "unknown version";
    case DecodeError::kBadType: return "unknown frame type";
    case DecodeError::kBadFlags: return "unknown flags";
    case DecodeError::kLengthMismatch: return "lengths do not match the frame size";
    case DecodeError::kFieldTooLong: return "field too long";
    case DecodeError::kFieldNotAllowed: return "field not allowed for the frame type";
    case DecodeError::kBadText: return "text is not clean UTF-8";
    case DecodeError::kBadEndpointId: return "bad endpoint id";
    case DecodeError::kNoMessage: return "no valid message";
  }
  return "?";
}

bool IsValidEndpointId(const std::string& id) {
  if (id.empty() || id.size() > kMaxEndpointIdBytes) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

std::vector<std::uint8_t> EncodeFrame(const Frame& f) {
  if (CheckFields(f) != DecodeError::kNone) return {};
  FrameHeader h{};
  h.magic = kFrameMagic;
  h.version = kFrameVersion;
  h.type = static_cast<std::uint8_t>(f.type);
  h.flags = f.flags;
  h.seq = f.seq;
  h.message = f.message;
  h.wparam = f.wparam;
  h.lparam = f.lparam;
  h.data_kind = f.data_kind;
  h.name_len = static_cast<std::uint16_t>(f.name.size());
  h.sender_len = static_cast<std::uint16_t>(f.sender.size());
  h.class_len = static_cast<std::uint16_t>(f.class_name.size());
  h.title_len = static_cast<std::uint16_t>(f.title.size());
  h.data_len = static_cast<std::uint32_t>(f.data.size());
  std::vector<std::uint8_t> out(sizeof h);
  std::memcpy(out.data(), &h, sizeof h);
  for (const std::string* s : {&f.name, &f.sender, &f.class_name, &f.title}) out.insert(out.end(), s->begin(), s->end());
  out.insert(out.end(), f.data.begin(), f.data.end());
  return out;
}

DecodeError DecodeFrame(const std::uint8_t* bytes, std::size_t size, Frame* out) {
  if (!bytes || size < sizeof(FrameHeader)) return DecodeError::kTooShort;
  FrameHeader h;
  std::memcpy(&h, bytes, sizeof h);
  if (h.magic != kFrameMagic) return DecodeError::kBadMagic;
  if (h.version != kFrameVersion) return DecodeError::kBadVersion;
  if (!KnownType(h.type)) return DecodeError::kBadType;
  // Sums in 64 bits: no length can wrap the total.
  std::uint64_t total = sizeof h + std::uint64_t{h.name_len} + h.sender_len + h.class_len + h.title_len + h.data_len;
  if (total != size) return DecodeError::kLengthMismatch;
  Frame f;
  f.type = static_cast<FrameType>(h.type);
  f.flags = h.flags;
  f.seq = h.seq;
  f.message = h.message;
  f.wparam = h.wparam;
  f.lparam = h.lparam;
  f.data_kind = h.data_kind;
  const auto* p = reinterpret_cast<const char*>(bytes) + sizeof h;
  auto take = [&p](std::string* s, std::size_t n) {
    s->assign(p, n);
    p += n;
  };
  take(&f.name, h.name_len);
  take(&f.sender, h.sender_len);
  take(&f.class_name, h.class_len);
  take(&f.title, h.title_len);
  f.data.assign(reinterpret_cast<const std::uint8_t*>(p), reinterpret_cast<const std::uint8_t*>(p) + h.data_len);
  DecodeError e = CheckFields(f);
  if (e != DecodeError::kNone) return e;
  *out = std::move(f);
  return DecodeError::kNone;
}

}  // namespace qova::bus
