// The screen frames' two costs: building an 80-frame device buffer from the
// frames' cells as a ratio to copying the same bytes (target: at most 30),
// and importing an 80-frame 640 x 360 XVID video (saving left out) as a
// ratio to a bare OpenCV read of it (target: at most 2).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <vector>

#include "pages/screen/ScreenFrame.h"
#include "pages/screen/ScreenImage.h"

using namespace qova::screen;

namespace {

std::vector<ScreenFrame> Frames() {
  std::vector<ScreenFrame> frames(80);
  for (std::size_t i = 0; i < frames.size(); ++i)
    for (int k = 0; k < kCells; ++k)
      frames[i].cells[static_cast<std::size_t>(k)] = {static_cast<BYTE>(k), static_cast<BYTE>(i), 7, 1};
  return frames;
}

void BM_BufferFromCells(benchmark::State& state) {
  const std::vector<ScreenFrame> frames = Frames();
  std::vector<BYTE> buffer(frames.size() * kSlotSize);
  for (auto _ : state) {
    for (std::size_t i = 0; i < frames.size(); ++i) WriteRgb565Slot(frames[i].cells.data(), buffer.data() + i * kSlotSize);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_BufferFromCells);

void BM_BufferMemcpy(benchmark::State& state) {
  std::vector<BYTE> from(80 * kSlotSize, 0x5A), to(80 * kSlotSize);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_BufferMemcpy);

const std::string& VideoPath() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "qova_bench_screen.avi").string();
    cv::VideoWriter w(p, cv::VideoWriter::fourcc('X', 'V', 'I', 'D'), 25, cv::Size(640, 360), true);
    for (int i = 0; i < 80; ++i) {
      cv::Mat m(360, 640, CV_8UC3, cv::Scalar(i * 3, 255 - i * 3, (i * 7) % 255));
      cv::rectangle(m, cv::Rect(i * 6, 40, 80, 80), cv::Scalar(255, 255, 255), -1);
      w.write(m);
    }
    return p;
  }();
  return path;
}

void BM_VideoImport(benchmark::State& state) {
  std::vector<ScreenFrame> frames;
  int total = 0;
  for (auto _ : state) {
    ReadVideo(VideoPath(), kMaxFramesPerSet, frames, total);
    benchmark::DoNotOptimize(frames.data());
  }
  state.counters["frames"] = total;
}
BENCHMARK(BM_VideoImport)->Unit(benchmark::kMillisecond);

void BM_VideoBareRead(benchmark::State& state) {
  int total = 0;
  for (auto _ : state) {
    cv::VideoCapture video(VideoPath());
    cv::Mat m;
    total = 0;
    while (video.read(m)) ++total;
    benchmark::DoNotOptimize(m.data);
  }
  state.counters["frames"] = total;
}
BENCHMARK(BM_VideoBareRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
