#pragma once
// A private X server for one test: Xvfb on a display number it picks itself,
// ended with the object. name() is empty when Xvfb is missing or did not
// start; the test then skips with a message.
#include <string>

namespace qova::test {

class Xvfb {
 public:
  Xvfb();
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  const std::string& name() const { return name_; }

 private:
  int pid_ = -1;
  std::string name_;
};

}  // namespace qova::test
