#pragma once
// A temporary folder for one test, removed with everything in it.
#include <filesystem>
#include <string>

namespace qova::test {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Writes a file below the folder (parents created); returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  // The file's bytes, or "<missing>".
  static std::string Read(const std::string& path);

 private:
  std::string path_;
};

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();

 private:
  std::string name_;
  std::string old_;
  bool had_;
};

}  // namespace qova::test
