#pragma once
// Every report between the program and a virtual device, both ways, with
// the time it passed. Tests read the entries; with QOVA_TRAFFIC_LOG=<file>
// each report is also appended to that file as one line:
//   <ms since start> <device> <out|in> <hex bytes separated by spaces>
// "out" is program to device, "in" device to program.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace qova::sim {

enum class Direction { kOut, kIn };

struct TrafficEntry {
  std::uint64_t timeUs = 0;  // on the program's clock (qova::GetClock)
  std::string device;        // "keyboard", "keyboard-receiver", "mouse", ...
  Direction direction = Direction::kOut;
  std::vector<std::uint8_t> bytes;

  bool IsOut() const { return direction == Direction::kOut; }
  // Byte i, or 0 beyond the report.
  std::uint8_t At(std::size_t i) const { return i < bytes.size() ? bytes[i] : 0; }
};

class TrafficLog {
 public:
  // The log the virtual devices write to. Opens QOVA_TRAFFIC_LOG on first use.
  static TrafficLog& Global();

  TrafficLog();
  ~TrafficLog();
  TrafficLog(const TrafficLog&) = delete;
  TrafficLog& operator=(const TrafficLog&) = delete;

  void Record(const std::string& device, Direction direction, const std::uint8_t* bytes, std::size_t size);

  // Keeping entries in memory (on by default; a long demo run switches it
  // off and only writes the file). Beyond kMaxEntries the oldest go.
  static constexpr std::size_t kMaxEntries = 200000;
  void SetCapture(bool on);

  std::vector<TrafficEntry> Entries() const;
  std::vector<TrafficEntry> Entries(const std::string& device) const;
  std::size_t Size() const;
  void Clear();

  // Appends every later report to `path` (empty closes the file). False when
  // the file cannot be opened.
  bool OpenFile(const std::string& path);

  // One file line for an entry, times relative to `start_us`.
  static std::string FormatLine(const TrafficEntry& entry, std::uint64_t start_us);
  // The hex bytes alone ("04 12 00 ...").
  static std::string Hex(const std::vector<std::uint8_t>& bytes);

 private:
  mutable std::mutex mutex_;
  std::deque<TrafficEntry> entries_;
  bool capture_ = true;
  std::FILE* file_ = nullptr;
  std::uint64_t start_us_ = 0;
};

}  // namespace qova::sim
