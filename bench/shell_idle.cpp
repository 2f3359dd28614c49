// The program at rest: "Mirel 26" on a private X server with its window
// shown and no device, against a bare toolkit window measured alike. Over
// the measuring time (10 s, QOVA_IDLE_SECONDS to change it) it counts the
// wake-ups of all threads of each process (their context switches) and the
// CPU time they used, and prints both per second with the difference.
// Targets: under 3 wake-ups/s above the bare window while no discovery
// thread runs, no more than its 100 ms pass adds once it does (about
// 10/s); CPU under 0.1 % of a core.
//
//   build/bench/bench_shell_idle     (QOVA_IDLE_VERBOSE=1 also prints the raw counters)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dui/UIlib.h"
#include "platform/dui/x11/X11Backend.h"
#include "platform/msg/Window.h"
#include "support/Xvfb.cpp"  // the tests' private X server, compiled in here

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Usage {
  long long switches = 0;  // voluntary and involuntary, all threads
  long long ticks = 0;     // user + system clock ticks, all threads
  int threads = 0;
};

long long Field(const std::string& status, const char* key) {
  auto at = status.find(key);
  return at == std::string::npos ? 0 : std::atoll(status.c_str() + at + std::strlen(key));
}

Usage Sample(int pid) {
  Usage u;
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& t : fs::directory_iterator(tasks, ec)) {
    std::ifstream st(t.path() / "status");
    std::stringstream ss;
    ss << st.rdbuf();
    const std::string s = ss.str();
    u.switches += Field(s, "voluntary_ctxt_switches:") + Field(s, "nonvoluntary_ctxt_switches:");
    std::ifstream stat(t.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command's closing parenthesis: utime is the 12th, stime the 13th.
    auto close = line.rfind(')');
    if (close != std::string::npos) {
      std::istringstream rest(line.substr(close + 2));
      std::string f;
      long long ut = 0, stime = 0;
      for (int i = 1; i <= 13 && rest >> f; ++i) {
        if (i == 12) ut = std::atoll(f.c_str());
        if (i == 13) stime = std::atoll(f.c_str());
      }
      u.ticks += ut + stime;
    }
    ++u.threads;
  }
  return u;
}

struct Result {
  double wakeupsPerSecond = 0;
  double cpuPercent = 0;
  int threads = 0;
};

Result Measure(int pid, double seconds) {
  Usage a = Sample(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  Usage b = Sample(pid);
  const double hz = static_cast<double>(::sysconf(_SC_CLK_TCK));
  if (std::getenv("QOVA_IDLE_VERBOSE")) std::printf("pid %d: switches %lld -> %lld, ticks %lld -> %lld\n", pid, a.switches, b.switches, a.ticks, b.ticks);
  return Result{(b.switches - a.switches) / seconds, 100.0 * (b.ticks - a.ticks) / hz / seconds, b.threads};
}

// The baseline: a toolkit window with a plain layout, shown, in its loop.
class BareWnd : public WindowImplBase {
 protected:
  LPCTSTR GetWindowClassName() const override { return L"BareWnd"; }
  CDuiString GetSkinFile() override {
    return L"<Window size='800,572'><VerticalLayout bkcolor='#FF15171C'><Label text='bare'/></VerticalLayout></Window>";
  }
};

int RunBareWindow() {
  if (!qova::dui::x11::InstallDisplayBackend()) return 2;
  BareWnd wnd;
  wnd.Create(nullptr, L"bare", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 572);
  CPaintManagerUI::MessageLoop();
  return 0;
}

std::vector<std::string> ChildEnv(const std::string& display, const std::string& home) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    if (s.rfind("DISPLAY=", 0) == 0 || s.rfind("XDG_", 0) == 0 || s.rfind("QOVA_", 0) == 0 ||
        s.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0)
      continue;
    env.push_back(s);
  }
  env.push_back("DISPLAY=" + display);
  env.push_back("XDG_RUNTIME_DIR=" + home + "/run");
  env.push_back("XDG_CONFIG_HOME=" + home + "/config");
  env.push_back("XDG_DATA_HOME=" + home + "/data");
  env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + home + "/no-bus");
  return env;
}

int Spawn(const std::string& program, const std::vector<std::string>& env, bool bare) {
  int pid = ::fork();
  if (pid != 0) return pid;
  int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  ::clearenv();
  for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
  if (bare) ::_exit(RunBareWindow());
  ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

void Stop(int pid) {
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace

int main() {
  const char* secondsText = std::getenv("QOVA_IDLE_SECONDS");
  const double seconds = secondsText ? std::max(1.0, std::atof(secondsText)) : 10.0;
  qova::test::Xvfb x;
  if (x.name().empty()) {
    std::printf("shell_idle: skipped (no Xvfb)\n");
    return 0;
  }
  const std::string home = (fs::temp_directory_path() / ("qova-idle-" + std::to_string(::getpid()))).string();
  fs::create_directories(home + "/run");
  fs::permissions(home + "/run", fs::perms::owner_all);
  const std::vector<std::string> env = ChildEnv(x.name(), home);
  const std::string program = std::string(QOVA_RUNTIME_DIR) + "/Mirel 26";

  // Each process settles for two seconds (first paint, the relayout, the
  // window raised) before it is measured.
  int bare = Spawn("", env, true);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  Result base = Measure(bare, seconds);
  Stop(bare);

  int app = Spawn(program, env, false);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  Result prog = Measure(app, seconds);
  Stop(app);
  fs::remove_all(home);

  std::printf("over %.0f s          %10s %10s %8s\n", seconds, "wakeups/s", "cpu %", "threads");
  std::printf("%-22s %10.2f %10.3f %8d\n", "bare toolkit window", base.wakeupsPerSecond, base.cpuPercent, base.threads);
  std::printf("%-22s %10.2f %10.3f %8d\n", "Mirel 26, no device", prog.wakeupsPerSecond, prog.cpuPercent, prog.threads);
  std::printf("%-22s %10.2f %10.3f\n", "difference", prog.wakeupsPerSecond - base.wakeupsPerSecond,
              prog.cpuPercent - base.cpuPercent);
  return 0;
}
