#pragma once
// Whole-file reads and crash-safe writes (temporary file in the same folder,
// fsync, rename over the old one).
#include <optional>
#include <string>

namespace qova {

// False when nothing was replaced; the old file is then untouched.
bool WriteFileAtomic(const std::string& path, const std::string& bytes);
// The file's bytes, or nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Tests: called after the temporary file is written and before the rename.
void SetBeforeRenameHookForTests(void (*hook)(const std::string& tmp_path));

}  // namespace qova
