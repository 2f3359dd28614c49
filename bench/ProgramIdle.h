#pragma once
// "Mirel 26" started as a child with the four virtual devices (its window on
// a given display, private XDG folders) and measured at rest: CPU time and
// wake-ups of every thread, read from /proc. Shared by the benchmarks that
// report the program's idle figure.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qova::bench {

struct ThreadUsage {
  std::string name;
  double cpu_seconds = 0;  // time on a CPU (schedstat, nanoseconds)
  long long switches = 0;  // voluntary and involuntary context switches
};

inline std::string ReadSmallFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline long long StatusField(const std::string& status, const char* key) {
  const auto at = status.find(key);
  return at == std::string::npos ? 0 : std::atoll(status.c_str() + at + std::char_traits<char>::length(key));
}

// Every thread of a process by thread id; empty when the process is gone.
inline std::map<int, ThreadUsage> SampleThreads(pid_t pid) {
  std::map<int, ThreadUsage> out;
  std::error_code ec;
  for (const auto& t : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    const std::string dir = t.path().string();
    ThreadUsage u;
    u.name = ReadSmallFile(dir + "/comm");
    while (!u.name.empty() && u.name.back() == '\n') u.name.pop_back();
    u.cpu_seconds = std::atof(ReadSmallFile(dir + "/schedstat").c_str()) * 1e-9;
    const std::string status = ReadSmallFile(dir + "/status");
    u.switches = StatusField(status, "voluntary_ctxt_switches:") + StatusField(status, "nonvoluntary_ctxt_switches:");
    out[std::atoi(t.path().filename().c_str())] = u;
  }
  return out;
}

// Per thread over a measured time: CPU share of one core and wake-ups a
// second. Threads of the same name are listed one by one in id order.
struct IdleFigures {
  struct Row {
    std::string name;
    double share = 0;
    double wakeups = 0;
  };
  std::vector<Row> threads;
  double share = 0;  // the whole process
  double wakeups = 0;
};

inline IdleFigures MeasureIdle(pid_t pid, double seconds) {
  const auto a = SampleThreads(pid);
  const auto wall0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const auto b = SampleThreads(pid);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  IdleFigures f;
  for (const auto& [tid, end] : b) {
    const auto start = a.find(tid);
    // A thread born in the window counts from zero.
    const ThreadUsage zero;
    const ThreadUsage& s = start == a.end() ? zero : start->second;
    IdleFigures::Row r{end.name, (end.cpu_seconds - s.cpu_seconds) / wall,
                       static_cast<double>(end.switches - s.switches) / wall};
    f.share += r.share;
    f.wakeups += r.wakeups;
    f.threads.push_back(r);
  }
  return f;
}

// The program with the four virtual devices, started on `display` with its
// folders under `home`; stopped (SIGTERM, then SIGKILL) when destroyed.
class IdleProgram {
 public:
  IdleProgram(const std::string& display, const std::string& home) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("DISPLAY=", 0) && v.rfind("XDG_", 0) && v.rfind("QOVA_", 0) && v.rfind("DBUS_SESSION_BUS_ADDRESS=", 0))
        env.push_back(v);
    }
    for (const char* d : {"run", "config", "data"}) std::filesystem::create_directories(home + "/" + d);
    std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all);
    env.push_back("DISPLAY=" + display);
    env.push_back("XDG_RUNTIME_DIR=" + home + "/run");
    env.push_back("XDG_CONFIG_HOME=" + home + "/config");
    env.push_back("XDG_DATA_HOME=" + home + "/data");
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + home + "/no-bus");
    env.push_back("QOVA_VIRTUAL_DEVICES=keyboard,mouse,mousepad,headset");
    env.push_back("QOVA_HID_BACKEND=virtual");
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string program = std::string(QOVA_RUNTIME_DIR) + "/Mirel 26";
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, (home + "/stderr.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, program.c_str(), &fa, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~IdleProgram() {
    if (pid_ <= 0) return;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) return;
    kill(pid_, SIGTERM);  // our own child
    for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  IdleProgram(const IdleProgram&) = delete;
  IdleProgram& operator=(const IdleProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Still running (not ended by itself).
  bool Alive() const {
    int status = 0;
    return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace qova::bench
