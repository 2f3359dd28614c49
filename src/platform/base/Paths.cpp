#include "platform/base/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <filesystem>

namespace qova {
namespace {

std::string EnvDir(const char* name) {
  const char* v = std::getenv(name);
  // Relative values are invalid by the XDG rules and are ignored.
  if (v && *v == '/') return v;
  return {};
}

std::string StripTrailing(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

std::string HomeDir() {
  std::string h = EnvDir("HOME");
  if (!h.empty()) return StripTrailing(h);
  if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

std::string ExecutableDir() {
  std::string over = EnvDir("QOVA_APP_DIR");
  if (!over.empty()) return StripTrailing(over);
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

std::string LocalAppDataDir() {
  std::string d = EnvDir("XDG_DATA_HOME");
  if (d.empty()) d = HomeDir() + "/.local/share";
  d = StripTrailing(d);
  EnsureDirectory(d);
  return d;
}

std::string ConfigHomeDir() {
  std::string d = EnvDir("XDG_CONFIG_HOME");
  if (d.empty()) d = HomeDir() + "/.config";
  d = StripTrailing(d);
  EnsureDirectory(d);
  return d;
}

std::string RuntimeDir() {
  std::string d = EnvDir("XDG_RUNTIME_DIR");
  if (d.empty()) return {};
  struct stat st{};
  if (::stat(d.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
  return StripTrailing(d);
}

std::string TempDir() {
  std::string d = EnvDir("TMPDIR");
  return d.empty() ? "/tmp" : StripTrailing(d);
}

bool EnsureDirectory(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

std::string JoinPath(std::string_view a, std::string_view b) {
  std::string out(a);
  if (out.empty()) return std::string(b);
  while (!b.empty() && (b.front() == '/' || b.front() == '\\')) b.remove_prefix(1);
  if (out.back() != '/' && out.back() != '\\') out += '/';
  out += b;
  return out;
}

std::string NormalizeSeparators(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

}  // namespace qova
