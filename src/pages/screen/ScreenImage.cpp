#include "pages/screen/ScreenImage.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "platform/base/DebugLog.h"

namespace qova::screen {

namespace {

// Three channels, blue, green, red, whatever the source held.
cv::Mat AsBgr(const cv::Mat& image) {
  if (image.depth() != CV_8U) {
    cv::Mat converted;
    image.convertTo(converted, CV_8U);
    return AsBgr(converted);
  }
  cv::Mat out;
  switch (image.channels()) {
    case 1: cv::cvtColor(image, out, cv::COLOR_GRAY2BGR); return out;
    case 4: cv::cvtColor(image, out, cv::COLOR_BGRA2BGR); return out;
    default: return image;
  }
}

void LogFailure(const char* what, const cv::Exception& e) { DebugOutputF("screen files: %s failed (%s)", what, e.what()); }

}  // namespace

cv::Mat FrameToMat(const ScreenFrame& frame) {
  cv::Mat out(kRows, kColumns, CV_8UC3);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const ScreenPixel& p = frame.At(r, c);
      out.at<cv::Vec3b>(r, c) = cv::Vec3b(p.blue, p.green, p.red);
    }
  return out;
}

bool DrawImage(const cv::Mat& image, ScreenFrame& frame) {
  if (image.empty() || image.channels() == 2 || image.channels() > 4) return false;
  cv::Mat bgr = AsBgr(image);
  if (bgr.rows != kRows || bgr.cols != kColumns) {
    cv::Mat sized;
    cv::resize(bgr, sized, cv::Size(kColumns, kRows), 0, 0, cv::INTER_NEAREST);
    bgr = sized;
  }
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const cv::Vec3b v = bgr.at<cv::Vec3b>(r, c);
      frame.SetPoint(r, c, {v[2], v[1], v[0], 1});
    }
  return true;
}

int ReadPictureInto(const std::string& path, ScreenFrame& frame) {
  try {
    const cv::Mat picture = cv::imread(path, cv::IMREAD_COLOR);
    ScreenFrame drawn = frame;
    if (!DrawImage(picture, drawn)) return -1;
    frame = std::move(drawn);
    return 0;
  } catch (const cv::Exception& e) {
    LogFailure("picture import", e);
    return -1;
  }
}

int ReadVideo(const std::string& path, int keep, std::vector<ScreenFrame>& frames, int& total) {
  frames.clear();
  total = 0;
  try {
    cv::VideoCapture video(path, cv::CAP_FFMPEG);
    if (!video.isOpened()) return -1;
    cv::Mat image;
    while (video.read(image)) {
      ++total;
      if (static_cast<int>(frames.size()) >= keep) continue;
      ScreenFrame f;
      if (DrawImage(image, f)) frames.push_back(std::move(f));
    }
    return 0;
  } catch (const cv::Exception& e) {
    LogFailure("video import", e);
    return -1;
  }
}

int WritePicture(const std::string& path, const ScreenFrame& frame) {
  try {
    return cv::imwrite(path, FrameToMat(frame)) ? 0 : -1;
  } catch (const cv::Exception& e) {
    LogFailure("picture export", e);
    return -1;
  }
}

int WriteVideo(const std::string& path, const std::vector<ScreenFrame>& frames, int intervalMs) {
  if (intervalMs <= 0) return -1;
  try {
    cv::VideoWriter video(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('X', 'V', 'I', 'D'), 1000.0 / intervalMs,
                          cv::Size(kColumns, kRows), true);
    if (!video.isOpened()) return -1;
    for (const ScreenFrame& f : frames) video.write(FrameToMat(f));
    video.release();
    return 0;
  } catch (const cv::Exception& e) {
    LogFailure("video export", e);
    return -1;
  }
}

std::string HexTextOf(const std::vector<ScreenFrame>& frames) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(frames.size() * kSlotSize * 2);
  std::vector<BYTE> slot(kSlotSize);
  for (const ScreenFrame& f : frames) {
    WriteRgb565Slot(f.cells.data(), slot.data());
    for (BYTE b : slot) {
      out += kDigits[b >> 4];
      out += kDigits[b & 0xF];
    }
  }
  return out;
}

}  // namespace qova::screen
