#pragma once
// Whole-file reads and crash-safe writes (temporary file in the same folder,
// fsync, rename over the old one).
//
// The temporary file has a name nobody can guess ("<path>.tmp-<random>") and
// is made with O_CREAT | O_EXCL | O_NOFOLLOW, so nothing planted there is
// written through; a file that is replaced keeps its permission bits.
#include <cstddef>
#include <optional>
#include <string>

namespace qova {

// False when nothing was replaced; the old file is then untouched.
bool WriteFileAtomic(const std::string& path, const std::string& bytes);
// Copies every byte of `from` to `to` the same way, a block at a time (its
// size does not matter). False when nothing was written.
bool CopyFileAtomic(const std::string& from, const std::string& to);
// The file's bytes, or nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
// The same, refused (nullopt, *too_large set) for a file of more than
// max_bytes, without reading it.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t max_bytes, bool* too_large);
// Whether two readable files hold the same bytes.
bool SameFileBytes(const std::string& a, const std::string& b);
// Keeps every byte of `path` beside it as "<path>.corrupt-<stamp>" before
// anything replaces it; the copy's path, or empty when none could be made
// (or there is no file). A copy made before (`earlier`) that holds the same
// bytes is reused.
std::string KeepCopyAside(const std::string& path, const std::string& stamp, const std::string& earlier = {});

// Tests: called after the temporary file is written and before the rename.
void SetBeforeRenameHookForTests(void (*hook)(const std::string& tmp_path));

}  // namespace qova
