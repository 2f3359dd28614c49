#pragma once
// Start-at-login entries as XDG autostart desktop files
// ($XDG_CONFIG_HOME/autostart/). The program stores its Run value through
// the registry store, which lands here.
#include <optional>
#include <string>
#include <vector>

namespace qova {

// The desktop file that stands for the autostart value `name`.
std::string AutostartFilePath(const std::string& name);
// Writes the entry; `command_line` is a program path, optionally quoted with
// double quotes, followed by arguments ("\"/opt/x/Mirel 26\" -min").
bool SetAutostart(const std::string& name, const std::string& command_line);
// The command line last set, or nullopt when there is no entry.
std::optional<std::string> GetAutostart(const std::string& name);
bool RemoveAutostart(const std::string& name);

// Splits a command line into arguments: white space separates, double
// quotes group ("a b" c -> [a b] [c]).
std::vector<std::string> SplitCommandLine(const std::string& command_line);
// The Exec= value for an argument vector, quoted as the desktop entry rules
// ask (and escaped for the file's string syntax).
std::string DesktopExecValue(const std::vector<std::string>& argv);
// Back from an Exec= value to the argument vector.
std::vector<std::string> ParseDesktopExec(const std::string& exec);

}  // namespace qova
