#include "sim/TrafficLog.h"

#include <cstdlib>

#include "platform/base/DebugLog.h"
#include "platform/base/Tick.h"

namespace qova::sim {

TrafficLog& TrafficLog::Global() {
  static TrafficLog* log = [] {
    auto* l = new TrafficLog();  // outlives every device thread
    if (const char* path = std::getenv("QOVA_TRAFFIC_LOG"); path && *path) {
      if (!l->OpenFile(path)) DebugOutputF("traffic log: cannot open %s\n", path);
    }
    return l;
  }();
  return *log;
}

TrafficLog::TrafficLog() : start_us_(GetClock().NowUs()) {}

TrafficLog::~TrafficLog() {
  if (file_) std::fclose(file_);
}

void TrafficLog::Record(const std::string& device, Direction direction, const std::uint8_t* bytes,
                        std::size_t size) {
  {
    // Nothing kept and no file: a long run with the devices costs nothing here.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!capture_ && !file_) return;
  }
  TrafficEntry e;
  e.timeUs = GetClock().NowUs();
  e.device = device;
  e.direction = direction;
  if (bytes && size) e.bytes.assign(bytes, bytes + size);
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_) {
    std::string line = FormatLine(e, start_us_);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
  }
  if (!capture_) return;
  if (entries_.size() >= kMaxEntries) entries_.pop_front();
  entries_.push_back(std::move(e));
}

void TrafficLog::SetCapture(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  capture_ = on;
  if (!on) entries_.clear();
}

std::vector<TrafficEntry> TrafficLog::Entries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

std::vector<TrafficEntry> TrafficLog::Entries(const std::string& device) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<TrafficEntry> out;
  for (const TrafficEntry& e : entries_)
    if (e.device == device) out.push_back(e);
  return out;
}

std::size_t TrafficLog::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

void TrafficLog::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
}

bool TrafficLog::OpenFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (path.empty()) return true;
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

std::string TrafficLog::Hex(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) s += ' ';
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

std::string TrafficLog::FormatLine(const TrafficEntry& entry, std::uint64_t start_us) {
  const std::uint64_t ms = entry.timeUs >= start_us ? (entry.timeUs - start_us) / 1000 : 0;
  std::string line = std::to_string(ms);
  line += ' ';
  line += entry.device;
  line += entry.IsOut() ? " out " : " in ";
  line += Hex(entry.bytes);
  return line;
}

}  // namespace qova::sim
