#pragma once
// Launching other programs: always an argument vector, never a shell, so no
// text from a file or another program can change what runs.
#include <string>
#include <vector>

namespace qova {

// Starts argv[0] (looked up on PATH when it has no '/') with the arguments;
// does not wait. The child is reaped in the background. False when it could
// not be started.
bool LaunchProgram(const std::vector<std::string>& argv);
// Starts and waits; the exit status, or -1 when it could not be started.
int RunProgram(const std::vector<std::string>& argv);
// The full path of the first executable of that name on PATH ("" for
// none); a name with a '/' is taken as it is.
std::string FindProgramOnPath(const std::string& name);
// Opens a file, folder or URL with the desktop's handler (xdg-open).
bool ShellOpen(const std::string& target);

}  // namespace qova
