#pragma once
// The folders the program uses, as UTF-8 paths ending without a separator.
#include <string>
#include <string_view>

namespace qova {

// The folder of the running executable (/proc/self/exe). QOVA_APP_DIR
// overrides it (tests run from their own folder).
std::string ExecutableDir();
// The local application data folder: $XDG_DATA_HOME, else ~/.local/share.
// Created when missing.
std::string LocalAppDataDir();
// $XDG_CONFIG_HOME, else ~/.config. Created when missing.
std::string ConfigHomeDir();
// $XDG_RUNTIME_DIR when set and usable, else empty.
std::string RuntimeDir();
// $TMPDIR, else /tmp.
std::string TempDir();
// The user's home ($HOME, else the password database).
std::string HomeDir();

// mkdir -p; true when the folder exists afterwards.
bool EnsureDirectory(const std::string& path);
// a + "/" + b, with no doubled separator.
std::string JoinPath(std::string_view a, std::string_view b);
// Backslashes become '/', as the program's paths are written with them.
std::string NormalizeSeparators(std::string_view path);
// A name that stays inside its folder: not empty, not "." or "..", no '/',
// '\\' or NUL.
bool IsSafeFileName(std::string_view name);

}  // namespace qova
