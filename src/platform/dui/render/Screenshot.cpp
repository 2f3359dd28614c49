#include "platform/dui/render/Screenshot.h"

#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/base/DebugLog.h"
#include "platform/msg/Window.h"

namespace qova::dui {

std::string ScreenshotName(const std::wstring& className) {
  std::string out;
  for (wchar_t c : className) {
    if ((c < 0x80 && std::iswalnum(c)) || c == L'-' || c == L'_') out += static_cast<char>(c);
  }
  return out.empty() ? std::string("window") : out;
}

std::string WriteFirstPaintScreenshot(HWND hwnd, const CCanvas& picture) {
  const char* dir = std::getenv(kScreenshotDirVariable);
  if (!dir || !*dir) return "";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  wchar_t cls[128] = {};
  if (hwnd) GetClassNameW(hwnd, cls, 128);
  const std::string base = ScreenshotName(cls);
  static std::mutex m;
  static std::map<std::string, int> counts;
  int n;
  {
    std::lock_guard<std::mutex> g(m);
    n = ++counts[base];
  }
  const std::string path = (std::filesystem::path(dir) / (base + "-" + std::to_string(n) + ".png")).string();
  if (!picture.WritePng(path)) {
    DebugOutputF("screenshot not written: %s", path.c_str());
    return "";
  }
  return path;
}

}  // namespace qova::dui
