#include "platform/base/Autostart.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <sstream>

#include "platform/base/AtomicFile.h"
#include "platform/base/Paths.h"

namespace qova {
namespace {

constexpr const char* kCommandKey = "X-QOVA-CommandLine=";

std::string FileStem(const std::string& name) {
  std::string stem = "qova-";
  for (unsigned char c : name) stem += std::isalnum(c) ? static_cast<char>(c) : '-';
  return stem;
}

bool NeedsQuoting(const std::string& arg) {
  if (arg.empty()) return true;
  for (char c : arg)
    if (std::strchr(" \t\n\"'\\><~|&;$*?#()`", c)) return true;
  return false;
}

// Escapes a desktop-file string value: backslash, and control characters.
std::string EscapeValue(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeValue(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      switch (n) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 's': out += ' '; break;
        default: out += n;
      }
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

std::string AutostartFilePath(const std::string& name) {
  return ConfigHomeDir() + "/autostart/" + FileStem(name) + ".desktop";
}

std::vector<std::string> SplitCommandLine(const std::string& cl) {
  std::vector<std::string> out;
  std::string cur;
  bool in_quotes = false, have = false;
  for (char c : cl) {
    if (c == '"') {
      in_quotes = !in_quotes;
      have = true;
    } else if (!in_quotes && (c == ' ' || c == '\t')) {
      if (have) out.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (have) out.push_back(cur);
  return out;
}

std::string DesktopExecValue(const std::vector<std::string>& argv) {
  // Exec quoting first (", `, $, \ escaped inside double quotes; % doubled),
  // then the string escaping of the file format on top.
  std::string exec;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (i) exec += ' ';
    std::string arg;
    for (char c : argv[i]) {
      if (c == '%') arg += "%%";
      else arg += c;
    }
    if (NeedsQuoting(argv[i])) {
      std::string q = "\"";
      for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
        q += c;
      }
      q += '"';
      arg = q;
    }
    exec += arg;
  }
  return EscapeValue(exec);
}

std::vector<std::string> ParseDesktopExec(const std::string& value) {
  std::string exec = UnescapeValue(value);
  std::vector<std::string> out;
  std::string cur;
  bool in_quotes = false, have = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (in_quotes) {
      if (c == '\\' && i + 1 < exec.size()) {
        cur += exec[++i];
      } else if (c == '"') {
        in_quotes = false;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      in_quotes = true;
      have = true;
    } else if (c == ' ' || c == '\t') {
      if (have) out.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
    if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') ++i;  // %% -> %
  }
  if (have) out.push_back(cur);
  return out;
}

bool SetAutostart(const std::string& name, const std::string& command_line) {
  std::vector<std::string> argv = SplitCommandLine(command_line);
  if (argv.empty()) return false;
  std::string dir = ConfigHomeDir() + "/autostart";
  if (!EnsureDirectory(dir)) return false;
  std::ostringstream f;
  f << "[Desktop Entry]\n"
    << "Type=Application\n"
    << "Name=" << EscapeValue(name) << "\n"
    << "Exec=" << DesktopExecValue(argv) << "\n"
    << "Terminal=false\n"
    << "X-GNOME-Autostart-enabled=true\n"
    << kCommandKey << EscapeValue(command_line) << "\n";
  return WriteFileAtomic(AutostartFilePath(name), f.str());
}

std::optional<std::string> GetAutostart(const std::string& name) {
  std::optional<std::string> text = ReadWholeFile(AutostartFilePath(name));
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  std::string line, exec;
  while (std::getline(in, line)) {
    if (line.rfind(kCommandKey, 0) == 0) return UnescapeValue(line.substr(std::strlen(kCommandKey)));
    if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
  }
  if (exec.empty()) return std::string();
  // Written by someone else: rebuild a command line from Exec.
  std::string cl;
  for (const std::string& a : ParseDesktopExec(exec)) {
    if (!cl.empty()) cl += ' ';
    cl += a.find_first_of(" \t") != std::string::npos ? "\"" + a + "\"" : a;
  }
  return cl;
}

bool RemoveAutostart(const std::string& name) {
  std::string path = AutostartFilePath(name);
  return ::unlink(path.c_str()) == 0 || ::access(path.c_str(), F_OK) != 0;
}

}  // namespace qova
