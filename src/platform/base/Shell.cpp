#include "platform/base/Shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/base/DebugLog.h"

extern char** environ;

namespace qova {
namespace {

pid_t Spawn(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    DebugOutputF("cannot start %s: %s\n", argv[0].c_str(), std::strerror(rc));
    return -1;
  }
  return pid;
}

int WaitChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool LaunchProgram(const std::vector<std::string>& argv) {
  pid_t pid = Spawn(argv);
  if (pid < 0) return false;
  std::thread([pid] { WaitChild(pid); }).detach();
  return true;
}

int RunProgram(const std::vector<std::string>& argv) {
  pid_t pid = Spawn(argv);
  return pid < 0 ? -1 : WaitChild(pid);
}

std::string FindProgramOnPath(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    // An empty entry is the current folder. Built by appending: GCC 12 warns
    // falsely on assigning a literal to the substring here.
    std::string full = end > start ? dirs.substr(start, end - start) : std::string(".");
    full += '/';
    full += name;
    if (::access(full.c_str(), X_OK) == 0) return full;
    start = end + 1;
  }
  return "";
}

bool ShellOpen(const std::string& target) {
  if (target.empty()) return false;
  // "--" is not understood by xdg-open; a target starting with '-' is made
  // a path so it cannot be read as an option.
  std::string t = target[0] == '-' ? "./" + target : target;
  return LaunchProgram({"xdg-open", t});
}

}  // namespace qova
