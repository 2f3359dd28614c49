#pragma once
// The shell's tests: the real skin folder for offscreen windows, and the
// program itself started as a child process with its own environment.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Tick.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"

namespace qova::test {

// A manual clock for tests with a live main window, installed for the
// object's lifetime. The window's threads read the clock while it is
// swapped: it starts at their time and is never destroyed.
class LiveManualClock {
 public:
  LiveManualClock() {
    Shared().SetUs(qova::GetClock().NowUs());
    qova::SetClock(&Shared());
  }
  ~LiveManualClock() { qova::SetClock(nullptr); }
  LiveManualClock(const LiveManualClock&) = delete;
  LiveManualClock& operator=(const LiveManualClock&) = delete;
  qova::ManualClock* operator->() { return &Shared(); }

 private:
  static qova::ManualClock& Shared() {
    static qova::ManualClock clock;
    return clock;
  }
};

// Runs this thread's window messages until `done` holds; false after `ms`.
inline bool PumpWindowsUntil(const std::function<bool()>& done, int ms = 5000, int waitMs = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    CPaintManagerUI::PumpMessages();
    if (done()) return true;
    qova::WaitForQueue(-1, static_cast<DWORD>(waitMs));
  }
  CPaintManagerUI::PumpMessages();
  return done();
}

inline const std::string kShellSkinDir = std::string(QOVA_SOURCE_DIR) + "/resources/skin";
inline const std::string kProgramPath = std::string(QOVA_RUNTIME_DIR) + "/Mirel 26";

// Points the toolkit at the skin folder (resource index, Chinese texts
// first, as the program loads them) for the lifetime of the object.
class ShellSkin {
 public:
  ShellSkin();
  ~ShellSkin();
  ShellSkin(const ShellSkin&) = delete;
  ShellSkin& operator=(const ShellSkin&) = delete;
};

// A started program: its stdout and stderr go to a file that the test reads.
class ProgramRun {
 public:
  // `env` entries "NAME=value" replace or add to the test's environment;
  // "NAME=" alone removes the variable.
  ProgramRun(const std::string& program, const std::vector<std::string>& env, const std::string& stderrFile,
             const std::vector<std::string>& args = {});
  ~ProgramRun();  // kills a program still running
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Waits for the end; the exit status, -1 on time-out, 128 + n for signal n.
  int Wait(int timeoutMs);
  void Signal(int sig);
  // Waits until the stderr file holds `text`.
  bool WaitForOutput(const std::string& text, int timeoutMs) const;
  std::string Output() const;

 private:
  int pid_ = -1;
  std::string stderrFile_;
};

// The message peer tool (tools/qova-msg-peer).
std::string MsgPeerPath();

}  // namespace qova::test
