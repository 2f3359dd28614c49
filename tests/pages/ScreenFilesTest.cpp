// The screen's files: pictures in (PNG, BMP exact, JPEG close, any size),
// videos in (AVI, GIF, at most 80 frames, the warning near the device's
// total), and the picture, XVID and hex text exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "KeyboardPageBench.h"
#include "core/StringHelpers.h"
#include "pages/screen/KeyboardScreen.h"
#include "pages/screen/ScreenImage.h"
#include "panels/MsgWnd.h"
#include "support/GifWriter.h"

using namespace kbtest;
using namespace qova::screen;

namespace {

cv::Mat Pattern(int rows, int cols) {
  cv::Mat m(rows, cols, CV_8UC3);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) m.at<cv::Vec3b>(r, c) = cv::Vec3b(static_cast<uchar>(c * 255 / cols), static_cast<uchar>(r * 255 / rows), 90);
  return m;
}

// Largest channel difference between the frame and a 160 x 96 picture.
int Distance(const ScreenFrame& f, const cv::Mat& m) {
  int worst = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const cv::Vec3b v = m.at<cv::Vec3b>(r, c);
      const ScreenPixel& p = f.At(r, c);
      worst = std::max({worst, std::abs(p.blue - v[0]), std::abs(p.green - v[1]), std::abs(p.red - v[2])});
    }
  return worst;
}

bool AllDrawn(const ScreenFrame& f) {
  return std::all_of(f.cells.begin(), f.cells.end(), [](const ScreenPixel& p) { return p.Flag == 1; });
}

ScreenFrame Flat(BYTE r, BYTE g, BYTE b) {
  ScreenFrame f;
  for (ScreenPixel& p : f.cells) p = {r, g, b, 1};
  return f;
}

void WriteOtherSet(const std::string& user, int entries) {
  std::vector<std::string> names;
  for (int i = 0; i < entries; ++i) names.push_back(FrameNameFor(1, i));
  WriteJsonFile(CDuiString::FromUtf8(user + "ScreenFrame2.json"), MakeIndex(names));
}

}  // namespace

TEST(ScreenFiles, PicturesInAtAnySize) {
  KeyboardBench b({});
  b.Build();
  KeyboardScreen& s = b.page().Screen();
  struct Case {
    const char* file;
    cv::Mat picture;
    int tolerance;
  };
  const cv::Mat big = Pattern(192, 320);
  cv::Mat halved(kRows, kColumns, CV_8UC3);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) halved.at<cv::Vec3b>(r, c) = big.at<cv::Vec3b>(r * 2, c * 2);
  const Case cases[] = {
      {"p.png", Pattern(96, 160), 0},
      {"p.bmp", Pattern(96, 160), 0},
      {"p.jpg", Pattern(96, 160), 24},
      {"big.png", big, 0},
      {"small.png", Pattern(100, 100), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = b.dir() / c.file;
    ASSERT_TRUE(cv::imwrite(path, c.picture));
    s.frames = {{FrameNameFor(0, 0), ScreenFrame()}};
    s.currentFrame = 0;
    ASSERT_EQ(b.page().ImportPicture(CDuiString::FromUtf8(path)), 0);
    cv::Mat want;
    if (c.picture.rows == 192) {
      want = halved;
    } else {
      cv::resize(c.picture, want, cv::Size(160, 96), 0, 0, cv::INTER_NEAREST);
    }
    EXPECT_LE(Distance(s.frames[0].frame, want), c.tolerance);
    EXPECT_TRUE(AllDrawn(s.frames[0].frame));
    // Saved, and the set's preview drawn from the first frame.
    EXPECT_EQ(s.frames[0].name, FrameNameFor(0, 0));
    EXPECT_EQ(FrameFromJson(ReadJsonFile(CDuiString::FromUtf8(b.UserDir() + s.frames[0].name + ".json"))),
              s.frames[0].frame);
    EXPECT_TRUE(std::filesystem::exists(b.UserDir() + "1.png"));
  }
  // Not a picture: -1, nothing changed.
  const std::string text = b.dir().Write("notes.png", "not a picture");
  s.frames = {{"", Flat(1, 2, 3)}};
  EXPECT_EQ(b.page().ImportPicture(CDuiString::FromUtf8(text)), -1);
  EXPECT_EQ(s.frames[0].frame, Flat(1, 2, 3));
}

TEST(ScreenFiles, VideoOutAndBackAtTheIntervalsRate) {
  KeyboardBench b({});
  b.Build();
  KeyboardScreen& s = b.page().Screen();
  s.frames = {{"", Flat(200, 40, 40)}, {"", Flat(40, 200, 40)}, {"", Flat(40, 40, 200)}};
  s.frameLimit = 80;
  const std::string path = b.dir() / "out.avi";
  ASSERT_EQ(b.page().ExportAvi(CDuiString::FromUtf8(path)), 0);  // interval 100 (no edit): 10 fps
  cv::VideoCapture video(path);
  ASSERT_TRUE(video.isOpened());
  EXPECT_NEAR(video.get(cv::CAP_PROP_FPS), 10.0, 0.01);
  video.release();

  s.frames = {{"", ScreenFrame()}};
  EXPECT_EQ(b.page().ImportVideo(CDuiString::FromUtf8(path)), 0);
  ASSERT_EQ(s.frames.size(), 3u);
  const BYTE want[3][3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}};
  for (int i = 0; i < 3; ++i) {
    const ScreenPixel& p = s.frames[static_cast<std::size_t>(i)].frame.At(48, 80);
    EXPECT_NEAR(p.red, want[i][0], 12) << i;
    EXPECT_NEAR(p.green, want[i][1], 12) << i;
    EXPECT_NEAR(p.blue, want[i][2], 12) << i;
  }
  EXPECT_EQ(s.currentFrame, 2);
  s.store->WaitForSaves();
  EXPECT_EQ(ScreenFrameStore::EntryCount(b.page().GetScreenFolders(), 0), 3);

  // A file that holds no frame changes nothing.
  const std::string junk = b.dir().Write("junk.avi", "no video here");
  EXPECT_EQ(b.page().ImportVideo(CDuiString::FromUtf8(junk)), 0);
  EXPECT_EQ(s.frames.size(), 3u);
  // Failed exports answer -1 and throw nothing.
  EXPECT_EQ(b.page().ExportFramePng(CDuiString::FromUtf8(b.dir() / "x.unknown")), -1);
  EXPECT_EQ(b.page().ExportAvi(CDuiString::FromUtf8(b.dir() / "missing/dir/x.avi")), -1);
}

TEST(ScreenFiles, LongGifKeepsEightyFramesAndWarnsNearTheTotal) {
  std::vector<std::array<std::uint8_t, 3>> palette;
  for (int i = 0; i < 120; ++i) palette.push_back({static_cast<std::uint8_t>(i * 2), 100, 50});
  std::vector<qova::test::GifFrame> frames;
  for (int i = 0; i < 120; ++i) frames.push_back({std::vector<std::uint8_t>(16 * 12, static_cast<std::uint8_t>(i))});
  for (auto [other, warned] : {std::pair{30, 0}, {40, 1}}) {
    SCOPED_TRACE(other);
    KeyboardBench b({});
    b.Build();
    const std::string path = b.dir().Write("long.gif", qova::test::WriteGif(16, 12, palette, frames, 4));
    WriteOtherSet(b.UserDir(), other);
    b.page().Screen().frameLimit = 80;
    std::vector<CDuiString> shown;
    SetMessageBoxScript([&](const MessageBoxRequest& r) {
      shown.push_back(r.text);
      return 1;
    });
    EXPECT_EQ(b.page().ImportVideo(CDuiString::FromUtf8(path)), 0);
    SetMessageBoxScript(nullptr);
    EXPECT_EQ(static_cast<int>(shown.size()), warned);
    if (warned) {
      EXPECT_EQ(shown[0], L"message_erro_over_text");
    }
    const KeyboardScreen& s = b.page().Screen();
    ASSERT_EQ(s.frames.size(), 80u);
    EXPECT_NEAR(s.frames[79].frame.At(0, 0).red, 158, 2);
    EXPECT_TRUE(AllDrawn(s.frames[40].frame));
  }
}

TEST(ScreenFiles, HexTextIsTheDeviceSlots) {
  KeyboardBench b({});
  b.Build();
  KeyboardScreen& s = b.page().Screen();
  s.frames = {{"", Flat(255, 255, 255)}, {"", ScreenFrame()}, {"", Flat(255, 0, 0)}};
  ASSERT_EQ(b.page().ExportHexText(), 0);
  const std::string text = qova::test::ScratchDir::Read(b.UserDir() + "data.txt");
  ASSERT_EQ(text.size(), 196608u);
  const char* starts[] = {"ffff", "0000", "f800"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(text.substr(static_cast<std::size_t>(k) * 65536, 4), starts[k]) << k;
    EXPECT_EQ(text.substr(static_cast<std::size_t>(k) * 65536 + 61440, 4096), std::string(4096, 'f')) << k;
  }
}

TEST(ScreenFiles, FrameIntervalText) {
  const std::pair<const wchar_t*, int> cases[] = {
      {L"", 100}, {L"30", 60}, {L"abc", 60}, {L"70000", 65535}, {L"100", 100}, {L"65535", 65535}, {L"99999999999", 65535}};
  for (const auto& [text, want] : cases) EXPECT_EQ(FrameIntervalFromText(text), want) << CDuiString(text).ToUtf8();
}
