#pragma once
// A hook source for tests: the test hands in the events, and every install,
// grab and release is written to a log.
#include <string>
#include <vector>

#include "platform/hook/HookSource.h"

namespace qova::hook {

class ScriptedHookSource : public HookSource {
 public:
  ~ScriptedHookSource() override;

  bool Install(HookSinks sinks, bool swallowKeys) override;
  bool Uninstall() override;
  bool IsInstalled() const override { return installed_; }
  bool HoldsKeyboard() const override { return grabbed_; }

  // Delivered to the sink when installed and watching that kind; false
  // otherwise.
  bool InjectKey(const HookKeyEvent& event);
  bool InjectMouse(const HookMouseEvent& event);
  // A key pressed and released (WM_KEYDOWN, then WM_KEYUP).
  void TapKey(DWORD vk, DWORD scanCode, bool extended);

  // The next install fails (as with no display).
  void FailNextInstall() { failNext_ = true; }
  // "install keys mouse", "grab", "ungrab", "uninstall", "install failed".
  const std::vector<std::string>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  int Installs() const { return installs_; }

 private:
  HookSinks sinks_;
  bool installed_ = false;
  bool grabbed_ = false;
  bool failNext_ = false;
  int installs_ = 0;
  std::vector<std::string> log_;
};

}  // namespace qova::hook
