// The screen uploads against the virtual keyboard: the current frame by
// cable byte for byte, the refusal through the receiver, a failing chunk,
// and the buffer of both sets handed to the main window's upload thread.
#include <gtest/gtest.h>

#include "KeyboardPageBench.h"
#include "core/StringHelpers.h"
#include "pages/screen/KeyboardScreen.h"
#include "sim/TrafficLog.h"

using namespace kbtest;
using namespace qova::screen;
using channeltest::Request;
using qova::sim::Area;
using qova::sim::Fault;

namespace {

ScreenFrame Gradient() {
  ScreenFrame f;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) f.SetPoint(r, c, {static_cast<BYTE>(c), static_cast<BYTE>(r * 2), 200, 1});
  return f;
}

Bytes SlotOf(const ScreenFrame& f) {
  Bytes slot(kSlotSize);
  WriteRgb565Slot(f.cells.data(), slot.data());
  return slot;
}

std::vector<Request> BulkChunks() {
  std::vector<Request> out;
  for (DWORD at = 0; at < kSlotSize; at += 56) out.push_back({CMD_WRITE_BULK, std::min<int>(56, kSlotSize - at), at});
  return out;
}

void WriteSet(const std::string& folder, int set, int frames) {
  std::vector<std::string> names;
  for (int i = 0; i < frames; ++i) {
    names.push_back(FrameNameFor(set, i));
    ScreenFrame f;
    f.cells[0] = {static_cast<BYTE>(8 * (set * 4 + i + 1)), 0, 0, 1};
    WriteJsonFile(CDuiString::FromUtf8(folder + names.back() + ".json"), FrameToJson(f));
  }
  WriteJsonFile(CDuiString::FromUtf8(folder + WideToUtf8(IndexFileName(set))), MakeIndex(names));
}

}  // namespace

TEST(ScreenUpload, CurrentFrameByCable) {
  KeyboardBench b({"keyboard"});
  b.Build();
  ASSERT_TRUE(b.Attach("keyboard"));
  KeyboardScreen& s = b.page().Screen();
  s.frames = {{"", ScreenFrame()}, {"", Gradient()}};
  s.currentFrame = 1;
  b.page().SettingsImage()[qova::keyboard::KeyboardSettingsBlock::kScreen2Frames] = 7;
  qova::sim::TrafficLog::Global().Clear();

  EXPECT_EQ(b.page().UploadCurrentFrame(), 0);
  std::vector<Request> want = {{CMD_BEGIN, 0, 0}, {CMD_BEGIN, 0, 0}, {CMD_WRITE_MEMORY, 49, 0}, {CMD_END, 0, 0},
                               {CMD_BULK_PREPARE, 0, 0}};
  const std::vector<Request> chunks = BulkChunks();
  ASSERT_EQ(chunks.size(), 586u);
  EXPECT_EQ(chunks.back(), (Request{CMD_WRITE_BULK, 8, 32760}));
  want.insert(want.end(), chunks.begin(), chunks.end());
  want.push_back({CMD_END, 0, 0});
  EXPECT_EQ(channeltest::SentRequests("keyboard"), want);
  // The settings block carries one frame for the first set, the second as it was.
  const Bytes settings = Fw("keyboard").Peek(Area::kSettings, 0, 49);
  EXPECT_EQ(settings[34], 1);
  EXPECT_EQ(settings[46], 7);
  EXPECT_EQ(Fw("keyboard").Peek(Area::kBulk, 0, kSlotSize), SlotOf(Gradient()));
  EXPECT_EQ(channeltest::CheckLog(), "");
  EXPECT_EQ(b.page().GetUploadLength(), 0x8000);
}

TEST(ScreenUpload, RefusalsAndFailures) {
  {
    SCOPED_TRACE("receiver: refused, nothing sent");
    KeyboardBench b({"keyboard-receiver"});
    b.Build();
    ASSERT_TRUE(b.Attach("keyboard-receiver"));
    b.page().Screen().frames = {{"", Gradient()}};
    qova::sim::TrafficLog::Global().Clear();
    EXPECT_EQ(b.page().UploadCurrentFrame(), -1);
    EXPECT_EQ(b.page().UploadAllFrames(), -1);
    EXPECT_TRUE(channeltest::Sent("keyboard-receiver").empty());
  }
  {
    SCOPED_TRACE("0xFE on chunk 100: -1, then the end command alone");
    KeyboardBench b({"keyboard"});
    b.Build();
    ASSERT_TRUE(b.Attach("keyboard"));
    b.page().Screen().frames = {{"", Gradient()}};
    Dev("keyboard").Faults().Add(Fault::Status(0xFE, 1, 99).OnCommand(CMD_WRITE_BULK));
    qova::sim::TrafficLog::Global().Clear();
    EXPECT_EQ(b.page().UploadCurrentFrame(), -1);
    const std::vector<BYTE> sent = Commands("keyboard");
    ASSERT_EQ(sent.size(), 5u + 100u + 1u);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), CMD_WRITE_BULK), 100);
    EXPECT_EQ(sent.back(), CMD_END);
    EXPECT_EQ(Fw("keyboard").SessionDepth(), 0);
  }
  {
    SCOPED_TRACE("no frame at the current index: nothing sent");
    KeyboardBench b({"keyboard"});
    b.Build();
    ASSERT_TRUE(b.Attach("keyboard"));
    b.page().Screen().currentFrame = 3;
    qova::sim::TrafficLog::Global().Clear();
    EXPECT_EQ(b.page().UploadCurrentFrame(), 0);
    EXPECT_TRUE(channeltest::Sent("keyboard").empty());
  }
}

TEST(ScreenUpload, AllFramesBufferAndOneUploadAtATime) {
  for (int second : {1, 0}) {
    SCOPED_TRACE(second);
    KeyboardBench b({"keyboard"});
    b.Build();
    ASSERT_TRUE(b.Attach("keyboard"));
    WriteSet(b.UserDir(), 0, 2);
    if (second) WriteSet(b.UserDir(), 1, second);
    qova::sim::TrafficLog::Global().Clear();

    EXPECT_EQ(b.page().UploadAllFrames(), 0);
    EXPECT_EQ(channeltest::SentRequests("keyboard"),
              (std::vector<Request>{{CMD_BEGIN, 0, 0}, {CMD_BEGIN, 0, 0}, {CMD_WRITE_MEMORY, 49, 0}, {CMD_END, 0, 0}}));
    const Bytes settings = Fw("keyboard").Peek(Area::kSettings, 0, 49);
    EXPECT_EQ(settings[34], 2);
    EXPECT_EQ(settings[46], second);
    EXPECT_EQ(b.page().GetCommandChannel().GetTimeoutFactor(), 2 + second);
    const auto buffer = b.page().GetUploadBuffer();
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(b.page().GetUploadLength(), (2 + second) * 32768);
    for (int k = 0; k < 2 + second; ++k) {
      const int red = 8 * (k < 2 ? k + 1 : 5);
      EXPECT_EQ((*buffer)[static_cast<std::size_t>(k) * 32768], static_cast<BYTE>(Rgb565(red, 0, 0) >> 8)) << k;
    }

    // While the upload thread holds it, no other upload starts or frees it.
    b.page().Screen().frames = {{"", Gradient()}};
    EXPECT_EQ(b.page().UploadCurrentFrame(), -1);
    EXPECT_EQ(b.page().UploadAllFrames(), -1);
    EXPECT_EQ(b.page().GetUploadBuffer(), buffer);
    b.page().FinishUpload(true);
    EXPECT_EQ(b.page().GetUploadBuffer(), nullptr);
    EXPECT_EQ((*buffer)[0], static_cast<BYTE>(Rgb565(8, 0, 0) >> 8));  // still the holder's
    EXPECT_EQ(b.page().UploadAllFrames(), 0);
  }
}
