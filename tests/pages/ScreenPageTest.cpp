// The keyboard page's screen frames: the first load from the defaults with
// its preview picture, and loads that overtake each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/imgcodecs.hpp>

#include "KeyboardPageBench.h"
#include "core/StringHelpers.h"
#include "pages/screen/KeyboardScreen.h"

using namespace kbtest;
using namespace qova::screen;

TEST(ScreenPage, FirstLoadCopiesTheDefaultsAndDrawsThePreview) {
  KeyboardBench b({});
  b.Build();
  for (int set : {0, 1}) {
    SCOPED_TRACE(set);
    b.page().SetScreenSet(set);
    b.page().LoadFrames();
    const KeyboardScreen& s = b.page().Screen();
    ASSERT_EQ(s.frames.size(), 1u);
    EXPECT_EQ(s.frames[0].name, FrameNameFor(set, 0));
    EXPECT_TRUE(std::filesystem::exists(b.UserDir() + WideToUtf8(IndexFileName(set))));
    EXPECT_TRUE(std::filesystem::exists(b.UserDir() + FrameNameFor(set, 0) + ".json"));
    // The preview is the first frame, pixel for pixel (blue, green, red).
    const cv::Mat preview = cv::imread(b.UserDir() + WideToUtf8(PreviewFileName(set)), cv::IMREAD_COLOR);
    ASSERT_EQ(preview.rows, kRows);
    ASSERT_EQ(preview.cols, kColumns);
    int differing = 0;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        const ScreenPixel& p = s.frames[0].frame.At(r, c);
        differing += preview.at<cv::Vec3b>(r, c) != cv::Vec3b(p.blue, p.green, p.red);
      }
    EXPECT_EQ(differing, 0);
  }
}

TEST(ScreenPage, EmptyIndexLoadsOneBlankFrameWithoutPreview) {
  KeyboardBench b({});
  b.Build();
  WriteJsonFile(CDuiString::FromUtf8(b.UserDir() + "ScreenFrame1.json"), MakeIndex({}));
  b.page().LoadFrames();
  ASSERT_EQ(b.page().Screen().frames.size(), 1u);
  EXPECT_EQ(b.page().Screen().frames[0].frame, ScreenFrame());
  EXPECT_FALSE(std::filesystem::exists(b.UserDir() + "1.png"));
}

// Two set switches in quick succession: the later set alone lands.
TEST(ScreenPage, TheLatestLoadAloneLands) {
  KeyboardBench b({});
  b.Build();
  b.page().SetScreenSet(0);
  b.page().StartLoadFrames();
  b.page().SetScreenSet(1);
  b.page().StartLoadFrames();
  const KeyboardScreen& s = b.page().Screen();
  ASSERT_TRUE(b.PumpUntil([&] { return !s.frames.empty(); }));
  b.PumpUntil([] { return false; }, 200);
  ASSERT_EQ(s.frames.size(), 1u);
  EXPECT_EQ(s.frames[0].name, FrameNameFor(1, 0));
}

// A page destroyed while its load runs: the result lands nowhere.
TEST(ScreenPage, LoadOutlivedByNoPage) {
  auto b = std::make_unique<KeyboardBench>(std::vector<std::string>{});
  b->Build();
  b->page().StartLoadFrames();
  b.reset();
  for (int i = 0; i < 50; ++i) qova::PumpMessages();
  SUCCEED();
}
