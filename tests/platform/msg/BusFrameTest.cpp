#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/msg/BusFrame.h"

namespace qova::bus {
namespace {

Frame Make(FrameType t) {
  Frame f;
  f.type = t;
  f.seq = 42;
  return f;
}

TEST(BusFrame, EveryKindRoundTripsExactly) {
  std::vector<Frame> frames;
  Frame info = Make(FrameType::kWindowInfo);
  info.seq = 0;
  info.class_name = "QOVA T318 Pro DeviceAudioRecord";
  info.title = "设备 QOVA";
  frames.push_back(info);
  Frame post = Make(FrameType::kPost);
  post.name = "Game_Start";
  post.wparam = 2;
  post.lparam = -5;
  frames.push_back(post);
  Frame numbered = Make(FrameType::kSend);
  numbered.message = 0x0C12;
  numbered.sender = "1234-7";
  frames.push_back(numbered);
  Frame reply = Make(FrameType::kReply);
  reply.flags = kFlagHandled;
  reply.lparam = 77;
  frames.push_back(reply);
  Frame copy = Make(FrameType::kCopyData);
  copy.data_kind = 1;
  copy.data.assign(2000, 0xA5);
  copy.sender = "99-1";
  frames.push_back(copy);
  Frame biggest = Make(FrameType::kCopyData);
  biggest.data.assign(kMaxCopyDataBytes, 1);
  frames.push_back(biggest);
  for (const Frame& f : frames) {
    std::vector<std::uint8_t> bytes = EncodeFrame(f);
    ASSERT_FALSE(bytes.empty()) << static_cast<int>(f.type);
    Frame back;
    ASSERT_EQ(DecodeFrame(bytes.data(), bytes.size(), &back), DecodeError::kNone);
    EXPECT_EQ(back, f);
  }
}

TEST(BusFrame, FieldsOutsideTheirTypeOrLimitsAreRefused) {
  struct Case {
    const char* what;
    Frame frame;
    DecodeError expected;
  };
  auto with = [](FrameType t, auto change) {
    Frame f = Make(t);
    change(f);
    return f;
  };
  Case cases[] = {
      {"post without a message", Make(FrameType::kPost), DecodeError::kNoMessage},
      {"post with name and number", with(FrameType::kPost, [](Frame& f) { f.name = "a"; f.message = 5; }),
       DecodeError::kNoMessage},
      {"numbered id in the registered range", with(FrameType::kSend, [](Frame& f) { f.message = 0xC001; }),
       DecodeError::kNoMessage},
      {"post carrying bytes", with(FrameType::kPost, [](Frame& f) { f.message = 5; f.data = {1}; }),
       DecodeError::kFieldNotAllowed},
      {"reply with a name", with(FrameType::kReply, [](Frame& f) { f.name = "x"; }), DecodeError::kFieldNotAllowed},
      {"copy-data with a message", with(FrameType::kCopyData, [](Frame& f) { f.message = 5; }),
       DecodeError::kFieldNotAllowed},
      {"info with numbers", with(FrameType::kWindowInfo, [](Frame& f) { f.wparam = 1; }),
       DecodeError::kFieldNotAllowed},
      {"flags on a post", with(FrameType::kPost, [](Frame& f) { f.message = 5; f.flags = 1; }),
       DecodeError::kBadFlags},
      {"sender with a path", with(FrameType::kCopyData, [](Frame& f) { f.sender = "../x"; }),
       DecodeError::kBadEndpointId},
      {"NUL in a name", with(FrameType::kPost, [](Frame& f) { f.name = std::string("a\0b", 3); }),
       DecodeError::kBadText},
      {"overlong UTF-8", with(FrameType::kPost, [](Frame& f) { f.name = "\xC0\xAF"; }), DecodeError::kBadText},
      {"surrogate in UTF-8", with(FrameType::kWindowInfo, [](Frame& f) { f.title = "\xED\xA0\x80"; }),
       DecodeError::kBadText},
      {"name too long", with(FrameType::kPost, [](Frame& f) { f.name.assign(kMaxNameBytes + 1, 'n'); }),
       DecodeError::kFieldTooLong},
      {"copy-data too big", with(FrameType::kCopyData, [](Frame& f) { f.data.resize(kMaxCopyDataBytes + 1); }),
       DecodeError::kFieldTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(EncodeFrame(c.frame).empty());
    // Built by hand past the encoder, the decoder refuses it the same way.
    Frame ok = Make(FrameType::kCopyData);
    std::vector<std::uint8_t> bytes = EncodeFrame(ok);
    FrameHeader h;
    std::memcpy(&h, bytes.data(), sizeof h);
    h.type = static_cast<std::uint8_t>(c.frame.type);
    h.flags = c.frame.flags;
    h.message = c.frame.message;
    h.wparam = c.frame.wparam;
    h.lparam = c.frame.lparam;
    h.data_kind = c.frame.data_kind;
    h.name_len = static_cast<std::uint16_t>(c.frame.name.size());
    h.sender_len = static_cast<std::uint16_t>(c.frame.sender.size());
    h.class_len = static_cast<std::uint16_t>(c.frame.class_name.size());
    h.title_len = static_cast<std::uint16_t>(c.frame.title.size());
    h.data_len = static_cast<std::uint32_t>(c.frame.data.size());
    std::vector<std::uint8_t> raw(sizeof h);
    std::memcpy(raw.data(), &h, sizeof h);
    for (const std::string* s : {&c.frame.name, &c.frame.sender, &c.frame.class_name, &c.frame.title})
      raw.insert(raw.end(), s->begin(), s->end());
    raw.insert(raw.end(), c.frame.data.begin(), c.frame.data.end());
    Frame out;
    EXPECT_EQ(DecodeFrame(raw.data(), raw.size(), &out), c.expected);
  }
}

TEST(BusFrame, LengthsMustMatchThePacket) {
  Frame f = Make(FrameType::kCopyData);
  f.data = {1, 2, 3};
  std::vector<std::uint8_t> bytes = EncodeFrame(f);
  Frame out;
  EXPECT_EQ(DecodeFrame(bytes.data(), bytes.size() - 1, &out), DecodeError::kLengthMismatch);
  bytes.push_back(0);
  EXPECT_EQ(DecodeFrame(bytes.data(), bytes.size(), &out), DecodeError::kLengthMismatch);
  // Lengths that would wrap a 32-bit sum are still caught.
  bytes.pop_back();
  FrameHeader h;
  std::memcpy(&h, bytes.data(), sizeof h);
  h.data_len = 0xFFFFFFFFu;
  std::memcpy(bytes.data(), &h, sizeof h);
  EXPECT_EQ(DecodeFrame(bytes.data(), bytes.size(), &out), DecodeError::kLengthMismatch);
  EXPECT_EQ(DecodeFrame(bytes.data(), 10, &out), DecodeError::kTooShort);
  EXPECT_EQ(DecodeFrame(nullptr, 0, &out), DecodeError::kTooShort);
}

TEST(BusFrame, SeedCorpusDecodes) {
  std::string dir = std::string(QOVA_SOURCE_DIR) + "/fuzz/corpus/msg_bus_frame";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Frame f;
    EXPECT_EQ(DecodeFrame(bytes.data(), bytes.size(), &f), DecodeError::kNone) << entry.path();
    EXPECT_EQ(EncodeFrame(f), bytes) << entry.path();
    ++seen;
  }
  EXPECT_GE(seen, 5);
}

}  // namespace
}  // namespace qova::bus
