#pragma once
// Screen frames to and from picture and video files (OpenCV): pictures of
// any size drawn onto the 160 x 96 screen, videos read as frame sets, and
// the exports (picture, XVID video, the device bytes as hex text).
//
// OpenCV's failures (unknown extension, no codec, unreadable file) never
// leave these functions: each answers -1 instead.
#include <string>
#include <vector>

#include "pages/screen/ScreenFrame.h"

namespace cv {
class Mat;
}

namespace qova::screen {

// A picture of the screen's size: blue, green, red per cell.
cv::Mat FrameToMat(const ScreenFrame& frame);
// Draws an image onto the frame, stretched or squeezed to 160 x 96 (nearest
// neighbour) when its size differs; every cell becomes drawn (Flag 1).
// False for an empty image.
bool DrawImage(const cv::Mat& image, ScreenFrame& frame);

// The picture file (UTF-8 path) drawn onto `frame`: 0, or -1 when it cannot
// be read as a picture (nothing changed).
int ReadPictureInto(const std::string& path, ScreenFrame& frame);

// The frames of a video file (GIF, AVI): at most `keep` of them come back,
// `total` counts every frame read. -1 when the file does not open.
int ReadVideo(const std::string& path, int keep, std::vector<ScreenFrame>& frames, int& total);

// 0 written, -1 not (the format follows the extension).
int WritePicture(const std::string& path, const ScreenFrame& frame);
// One video frame per frame, XVID, at 1000 / interval frames per second.
int WriteVideo(const std::string& path, const std::vector<ScreenFrame>& frames, int intervalMs);

// Each frame's device slot as lower-case hex, 65536 characters a frame.
std::string HexTextOf(const std::vector<ScreenFrame>& frames);

}  // namespace qova::screen
