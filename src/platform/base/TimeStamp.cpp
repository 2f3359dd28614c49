#include "platform/base/TimeStamp.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace qova {

std::string FormatLocalTimeStamp(std::int64_t epoch_ms) {
  std::time_t secs = static_cast<std::time_t>(epoch_ms / 1000);
  int ms = static_cast<int>(epoch_ms % 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d_%02d_%02d_%02d_%02d_%02d_%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}

std::string UniqueLocalTimeStamp() {
  static std::mutex mutex;
  static std::int64_t last_ms = 0;
  using namespace std::chrono;
  std::int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  std::lock_guard<std::mutex> lock(mutex);
  if (now <= last_ms) now = last_ms + 1;
  last_ms = now;
  return FormatLocalTimeStamp(now);
}

}  // namespace qova
