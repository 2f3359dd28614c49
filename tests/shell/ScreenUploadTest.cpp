// The keyboard screen's uploads from the main window with the virtual
// keyboard: all frames of both sets through the upload and progress
// threads (exact wire, the firmware's screen area, the display's end), the
// transfer's faults, one upload at a time, the stop at shutdown, the
// progress display's arithmetic and the single frame's timed display.
#include <gtest/gtest.h>

#include <algorithm>

#include "KeyboardWindowFixture.h"
#include "pages/screen/KeyboardScreen.h"
#include "panels/MsgWnd.h"
#include "platform/base/Tick.h"

namespace {

using channeltest::Request;
using qova::screen::ScreenFrame;
using qova::sim::Area;
using qova::sim::Fault;

constexpr DWORD kChunk = 56;

class ScreenUploadTest : public qova::test::KeyboardWindowFixture {
 protected:
  explicit ScreenUploadTest(std::string device = "keyboard") : KeyboardWindowFixture(std::move(device)) {}
  void SetUp() override {
    KeyboardWindowFixture::SetUp();
    SetMessageBoxScript([this](const MessageBoxRequest& r) {
      boxes_.push_back(r.text.ToUtf8());
      return 1;
    });
  }
  void TearDown() override {
    SetMessageBoxScript(nullptr);
    KeyboardWindowFixture::TearDown();
  }

  // `count` frames of set `set` in the user folder, frame k with a colour of its own.
  void SaveSet(int set, int count) {
    std::vector<ScreenFrame> frames(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
      for (int r = 0; r < 96; r += 7)
        frames[static_cast<std::size_t>(k)].SetPoint(r, (r + k * 11) % 160,
                                                     {static_cast<BYTE>(40 * (set + 1)), static_cast<BYTE>(20 * k), 99, 1});
    ASSERT_EQ(page_->Screen().store->SaveAllNow(page_->GetScreenFolders(), set, frames), 0);
  }
  std::vector<BYTE> ExpectedBuffer() { return page_->Screen().store->BuildDeviceBuffer(page_->GetScreenFolders()).bytes; }
  // Runs until both threads ended and the display was taken down.
  bool UploadEnds(int ms = 8000) {
    return PumpUntil([&] { return !wnd_.IsScreenUploadRunning() && !Find(L"updateimg")->IsVisible(); }, ms);
  }
  std::vector<BYTE> Commands(const std::string& device = "keyboard") {
    std::vector<BYTE> out;
    for (const auto& e : channeltest::Sent(device)) out.push_back(e.At(3));
    return out;
  }
  CProgressUI* Progress() { return static_cast<CProgressUI*>(Find(L"screen_progress")->GetInterface(DUI_CTR_PROGRESS)); }
  std::string Percent() { return Find(L"screen_progress_value")->GetText().ToUtf8(); }

  std::vector<std::string> boxes_;
};

std::vector<Request> BulkChunks(DWORD total) {
  std::vector<Request> out;
  for (DWORD at = 0; at < total; at += kChunk) out.push_back({CMD_WRITE_BULK, static_cast<int>(std::min(kChunk, total - at)), at});
  return out;
}

TEST_F(ScreenUploadTest, AllFramesOfBothSetsGoOutWholeBehindTheProgressDisplay) {
  SaveSet(0, 2);
  SaveSet(1, 1);
  const std::vector<BYTE> buffer = ExpectedBuffer();
  ASSERT_EQ(buffer.size(), 3u * 32768u);
  BulkChunkCounter = 77;  // a stale count from an earlier transfer
  Settle(50);

  wnd_.UploadAllFramesCommand();
  EXPECT_TRUE(Find(L"updateimg")->IsVisible());
  ASSERT_TRUE(UploadEnds());

  std::vector<Request> want = {{CMD_BEGIN, 0, 0}, {CMD_BEGIN, 0, 0}, {CMD_WRITE_MEMORY, 49, 0}, {CMD_END, 0, 0},
                               {CMD_BULK_PREPARE, 0, 0}};
  const std::vector<Request> chunks = BulkChunks(static_cast<DWORD>(buffer.size()));
  ASSERT_EQ(chunks.size(), 1756u);
  EXPECT_EQ(chunks.back(), (Request{CMD_WRITE_BULK, 24, 98280}));
  want.insert(want.end(), chunks.begin(), chunks.end());
  want.push_back({CMD_END, 0, 0});
  EXPECT_EQ(channeltest::SentRequests("keyboard"), want);
  // Byte 7 carries the address's third byte from 65536 on.
  for (const auto& e : channeltest::Sent("keyboard")) {
    if (e.At(3) == CMD_WRITE_BULK) {
      EXPECT_EQ(e.At(7), channeltest::Decode(e).address >= 65536 ? 1 : 0);
    }
  }
  EXPECT_EQ(channeltest::Fw("keyboard").Peek(Area::kBulk, 0, buffer.size()), buffer);
  EXPECT_EQ(channeltest::Fw("keyboard").SessionDepth(), 0);
  EXPECT_EQ(channeltest::CheckLog(), "");

  // The display ended: no message, counter and buffer given back.
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(BulkChunkCounter.load(), 0);
  EXPECT_EQ(page_->GetUploadBuffer(), nullptr);
  EXPECT_FALSE(page_->Screen().IsUploading());
  EXPECT_EQ(Progress()->GetValue(), 0);
  EXPECT_EQ(Percent(), "0%");
}

TEST_F(ScreenUploadTest, AFailedTransferEndsTheDisplayWithTheMessage) {
  SaveSet(0, 1);
  struct Case {
    const char* what;
    Fault fault;
    std::size_t chunks;  // bulk chunks the device logged
    bool end;            // the end command reached the device
  };
  // Last: the unplugged keyboard stays away.
  const Case cases[] = {
      {"0xFE at chunk 300", Fault::Status(0xFE, 1, 299).OnCommand(CMD_WRITE_BULK), 300, true},
      {"silence at chunk 300", Fault::Silence(1, 299).OnCommand(CMD_WRITE_BULK), 300, true},
      {"unplugged at chunk 300", Fault::Unplug(299).OnCommand(CMD_WRITE_BULK), 299, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.clear();
    Settle(50);
    channeltest::Dev("keyboard").Faults().Add(c.fault);
    wnd_.UploadAllFramesCommand();
    ASSERT_TRUE(UploadEnds());
    const std::vector<BYTE> sent = Commands();
    EXPECT_EQ(static_cast<std::size_t>(std::count(sent.begin(), sent.end(), CMD_WRITE_BULK)), c.chunks);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back() == CMD_END, c.end);
    if (c.end) {
      EXPECT_EQ(channeltest::Fw("keyboard").SessionDepth(), 0);
    }
    EXPECT_EQ(boxes_, (std::vector<std::string>{"upload_erro_text"}));
    EXPECT_EQ(BulkChunkCounter.load(), 0);
    EXPECT_EQ(page_->GetUploadBuffer(), nullptr);
    EXPECT_FALSE(page_->Screen().IsUploading());
    channeltest::Dev("keyboard").Faults().Clear();
  }
}

TEST_F(ScreenUploadTest, ASecondClickMeanwhileIsRefusedAndTheFirstArrivesWhole) {
  SaveSet(0, 1);
  const std::vector<BYTE> buffer = ExpectedBuffer();
  channeltest::Dev("keyboard").SetWirePace(1000);  // about a second on the wire
  Settle(50);
  wnd_.UploadAllFramesCommand();
  ASSERT_TRUE(PumpUntil([] { return BulkChunkCounter.load() > 20; }));
  wnd_.UploadAllFramesCommand();
  page_->Screen().frames = {{"", ScreenFrame()}};  // a frame the single upload would send
  wnd_.UploadCurrentFrameCommand();
  EXPECT_EQ(boxes_, (std::vector<std::string>{"upload_erro_text", "upload_erro_text"}));
  EXPECT_TRUE(Find(L"updateimg")->IsVisible());  // the first one's display stays
  ASSERT_TRUE(UploadEnds());
  EXPECT_EQ(boxes_.size(), 2u);
  const std::vector<BYTE> sent = Commands();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), CMD_BULK_PREPARE), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), CMD_WRITE_BULK), 586);
  EXPECT_EQ(channeltest::Fw("keyboard").Peek(Area::kBulk, 0, buffer.size()), buffer);
  EXPECT_EQ(channeltest::CheckLog(), "");
}

TEST_F(ScreenUploadTest, ShutdownStopsAnUploadBetweenChunksAndClosesItsBegin) {
  SaveSet(0, 2);
  channeltest::Dev("keyboard").SetWirePace(1000);
  Settle(50);
  wnd_.UploadAllFramesCommand();
  ASSERT_TRUE(PumpUntil([] { return BulkChunkCounter.load() > 20; }));
  // The program's stop of the two slots: both end within their stop time.
  wnd_.Workers().StopEvent(qova::shell::MAIN_THREAD_SCREEN_UPLOAD).Set();
  wnd_.Workers().StopEvent(qova::shell::MAIN_THREAD_SCREEN_PROGRESS).Set();
  EXPECT_TRUE(PumpUntil([&] { return !wnd_.IsScreenUploadRunning(); }, 1000));
  const std::vector<BYTE> sent = Commands();
  EXPECT_LT(std::count(sent.begin(), sent.end(), CMD_WRITE_BULK), 1171);
  EXPECT_EQ(sent.back(), CMD_END);
  EXPECT_EQ(channeltest::Fw("keyboard").SessionDepth(), 0);
  EXPECT_EQ(page_->GetUploadBuffer(), nullptr);
}

TEST_F(ScreenUploadTest, TheProgressDisplayShowsItsPercentage) {
  struct Case {
    int value, maximum;
    const char* text;
    int bar;  // the bar's value afterwards
  };
  const Case cases[] = {
      {37, 100, "37%", 37},
      {1000, 2000, "50%", 1000},
      {150, 150, "150%", 150},  // a maximum from 101 to 199 divides by 1
      {99, 100, "99%", 0},      // 99 %: the editor back, the bar and the picture cleared
      {1683, 1754, "99%", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Find(L"updateimg")->SetVisible(true);
    wnd_.ShowUploadProgress(c.value, c.maximum);
    EXPECT_EQ(Percent(), c.text);
    EXPECT_EQ(Progress()->GetMaxValue(), c.maximum);
    EXPECT_EQ(Progress()->GetValue(), c.bar);
    EXPECT_EQ(Find(L"updateimg")->IsVisible(), c.bar != 0);
  }
}

TEST_F(ScreenUploadTest, TheSingleFrameDisplayRunsAHundredTicksOnTheClock) {
  // The page's light thread times its passes on the clock: it rests while
  // the test holds the clock.
  page_->StopLightThread();
  qova::test::LiveManualClock clock;
  SetTimer(wnd_.GetHWND(), TIMER_UPLOAD_PROGRESS, 10, nullptr);
  int shown = 0;
  for (int tick = 0; tick < 100; ++tick) {
    clock->AdvanceUs(qova::kTickUs);
    CPaintManagerUI::PumpMessages();
    shown += Find(L"updateimg")->IsVisible();
  }
  EXPECT_EQ(wnd_.GetUploadTicks(), 0);
  EXPECT_EQ(Percent(), "99%");
  EXPECT_EQ(shown, 99);  // up from the first tick until 99 %
  // The timer stays off.
  clock->AdvanceMs(1000);
  CPaintManagerUI::PumpMessages();
  EXPECT_EQ(Percent(), "99%");
  EXPECT_FALSE(Find(L"updateimg")->IsVisible());
}

}  // namespace

namespace {

// A buffer handed over the way the page's all-frames upload hands it, for
// a channel the page would not have started on.
void HandOver(CZarvikKeyboardDevice& page) {
  ASSERT_TRUE(page.Screen().BeginUpload());
  page.Screen().SetUploadBuffer(std::make_shared<const std::vector<BYTE>>(32768, 0x5A));
}

TEST_F(ScreenUploadTest, AClosedChannelEndsTheUploadWithTheMessage) {
  page_->GetCommandChannel().SetOpen(false);
  HandOver(*page_);
  SendMessageW(wnd_.GetHWND(), WM_SCREEN_UPLOAD_START, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !wnd_.IsScreenUploadRunning() && !boxes_.empty(); }));
  EXPECT_EQ(boxes_, (std::vector<std::string>{"upload_erro_text"}));
  EXPECT_TRUE(channeltest::Sent("keyboard").empty());
  EXPECT_EQ(page_->GetUploadBuffer(), nullptr);
  EXPECT_FALSE(page_->Screen().IsUploading());
  page_->GetCommandChannel().SetOpen(true);
}

class ScreenUploadReceiverTest : public ScreenUploadTest {
 protected:
  ScreenUploadReceiverTest() : ScreenUploadTest("keyboard-receiver") {}
};

TEST_F(ScreenUploadReceiverTest, ThroughTheReceiverNoFrameGoesAndTheBeginIsClosed) {
  // The page refuses by itself; a buffer handed over anyway is not sent.
  EXPECT_EQ(page_->UploadAllFrames(), -1);
  HandOver(*page_);
  SendMessageW(wnd_.GetHWND(), WM_SCREEN_UPLOAD_START, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !wnd_.IsScreenUploadRunning() && !boxes_.empty(); }));
  EXPECT_EQ(boxes_, (std::vector<std::string>{"upload_erro_text"}));
  const std::vector<BYTE> sent = Commands("keyboard-receiver");
  EXPECT_GE(std::count(sent.begin(), sent.end(), CMD_LINK_QUERY), 1);  // the thread asks for the link
  EXPECT_EQ(std::count(sent.begin(), sent.end(), CMD_BULK_PREPARE), 0);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), CMD_WRITE_BULK), 0);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), CMD_END);
  EXPECT_EQ(page_->GetUploadBuffer(), nullptr);
  EXPECT_FALSE(page_->Screen().IsUploading());
}

}  // namespace
