#include "ShellTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

namespace qova::test {

ShellSkin::ShellSkin() {
  CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(kShellSkinDir));
  CResourceManager* res = CResourceManager::GetInstance();
  res->LoadResource(L"res.xml");
  res->LoadLanguage(L"lan_cn.xml");
}

ShellSkin::~ShellSkin() {
  CResourceManager::GetInstance()->Release();
  CPaintManagerUI::SetResourcePath(L"");
}

ProgramRun::ProgramRun(const std::string& program, const std::vector<std::string>& env, const std::string& stderrFile,
                       const std::vector<std::string>& args)
    : stderrFile_(stderrFile) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    auto eq = s.find('=');
    if (eq != std::string::npos) vars[s.substr(0, eq)] = s.substr(eq + 1);
  }
  for (const std::string& s : env) {
    auto eq = s.find('=');
    std::string name = s.substr(0, eq);
    if (eq == s.size() - 1) vars.erase(name);
    else vars[name] = s.substr(eq + 1);
  }
  std::vector<std::string> flat;
  for (auto& [k, v] : vars) flat.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (std::string& s : flat) envp.push_back(s.data());
  envp.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 0);
    ::dup2(err, 1);
    ::dup2(err, 2);
    // The test's blocked signals must not follow the program.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
}

ProgramRun::~ProgramRun() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

int ProgramRun::Wait(int timeoutMs) {
  if (pid_ <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
      return -1;
    }
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void ProgramRun::Signal(int sig) {
  if (pid_ > 0) ::kill(pid_, sig);
}

std::string ProgramRun::Output() const {
  std::ifstream in(stderrFile_);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool ProgramRun::WaitForOutput(const std::string& text, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Output().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return Output().find(text) != std::string::npos;
}

std::string MsgPeerPath() {
  const char* dir = std::getenv("QOVA_TOOLS_DIR");
  return std::string(dir ? dir : QOVA_SOURCE_DIR "/build/tools") + "/qova-msg-peer";
}

}  // namespace qova::test
