#include "platform/base/DebugLog.h"

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/base/Utf.h"

namespace qova {
namespace {

constexpr std::size_t kMaxQueued = 4096;  // beyond this, texts are dropped

struct Logger {
  std::mutex mutex;
  std::condition_variable cv;
  std::condition_variable drained;
  std::deque<std::string> queue;
  bool writing = false;
  bool stderr_on = false;
  std::thread writer;
  std::mutex sink_mutex;
  std::function<void(const std::string&)> sink;
  std::atomic<bool> has_sink{false};

  Logger() {
    const char* v = std::getenv("QOVA_DEBUG");
    stderr_on = v && std::strcmp(v, "0") != 0 && *v;
  }

  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      cv.wait(lock, [&] { return !queue.empty(); });
      std::deque<std::string> batch;
      batch.swap(queue);
      writing = true;
      lock.unlock();
      for (const std::string& s : batch) {
        std::fwrite(s.data(), 1, s.size(), stderr);
        if (s.empty() || s.back() != '\n') std::fputc('\n', stderr);
      }
      std::fflush(stderr);
      lock.lock();
      writing = false;
      drained.notify_all();
    }
  }
};

Logger& Log() {
  static Logger* logger = new Logger();  // outlives every static user
  return *logger;
}

}  // namespace

bool DebugEnabled() {
  Logger& l = Log();
  return l.stderr_on || l.has_sink.load(std::memory_order_relaxed);
}

void DebugWrite(std::string_view utf8) {
  Logger& l = Log();
  if (l.has_sink.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(l.sink_mutex);
    if (l.sink) l.sink(std::string(utf8));
  }
  if (!l.stderr_on) return;
  std::lock_guard<std::mutex> lock(l.mutex);
  if (l.queue.size() >= kMaxQueued) return;
  l.queue.emplace_back(utf8);
  if (!l.writer.joinable()) {
    l.writer = std::thread([&l] { l.Run(); });
    l.writer.detach();
  }
  l.cv.notify_one();
}

void SetDebugSink(std::function<void(const std::string&)> sink) {
  Logger& l = Log();
  std::lock_guard<std::mutex> lock(l.sink_mutex);
  l.sink = std::move(sink);
  l.has_sink.store(static_cast<bool>(l.sink), std::memory_order_release);
}

void FlushDebugOutput() {
  Logger& l = Log();
  std::unique_lock<std::mutex> lock(l.mutex);
  l.drained.wait_for(lock, std::chrono::seconds(2), [&] { return l.queue.empty() && !l.writing; });
}

}  // namespace qova

void DebugOutput(const wchar_t* text) {
  if (!text || !qova::DebugEnabled()) return;
  qova::DebugWrite(qova::WideToUtf8String(text));
}

void DebugOutputF(const char* fmt, ...) {
  if (!qova::DebugEnabled()) return;
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof buf) {
    qova::DebugWrite(std::string_view(buf, static_cast<std::size_t>(n)));
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  va_start(ap, fmt);
  std::vsnprintf(big.data(), big.size(), fmt, ap);
  va_end(ap);
  big.resize(static_cast<std::size_t>(n));
  qova::DebugWrite(big);
}
