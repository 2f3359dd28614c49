#include "platform/hook/ScriptedHookSource.h"

#include "platform/msg/WinMsg.h"

namespace qova::hook {

ScriptedHookSource::~ScriptedHookSource() { Uninstall(); }

bool ScriptedHookSource::Install(HookSinks sinks, bool swallowKeys) {
  Uninstall();
  if (failNext_) {
    failNext_ = false;
    log_.push_back("install failed");
    return false;
  }
  sinks_ = std::move(sinks);
  installed_ = true;
  ++installs_;
  std::string line = "install";
  if (sinks_.key) line += " keys";
  if (sinks_.mouse) line += " mouse";
  log_.push_back(line);
  if (swallowKeys) {
    grabbed_ = true;
    log_.push_back("grab");
  }
  return true;
}

bool ScriptedHookSource::Uninstall() {
  if (!installed_) return false;
  if (grabbed_) {
    grabbed_ = false;
    log_.push_back("ungrab");
  }
  installed_ = false;
  sinks_ = {};
  log_.push_back("uninstall");
  return true;
}

bool ScriptedHookSource::InjectKey(const HookKeyEvent& event) {
  if (!installed_ || !sinks_.key) return false;
  auto sink = sinks_.key;  // the sink may uninstall us
  sink(event);
  return true;
}

bool ScriptedHookSource::InjectMouse(const HookMouseEvent& event) {
  if (!installed_ || !sinks_.mouse) return false;
  auto sink = sinks_.mouse;
  sink(event);
  return true;
}

void ScriptedHookSource::TapKey(DWORD vk, DWORD scanCode, bool extended) {
  InjectKey({WM_KEYDOWN, vk, scanCode, extended, 0});
  InjectKey({WM_KEYUP, vk, scanCode, extended, 0});
}

}  // namespace qova::hook
