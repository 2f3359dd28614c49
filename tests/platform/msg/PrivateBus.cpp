// Every test of this program runs with a bus folder of its own, so windows
// of other test programs running at the same time are never found here.
#include <gtest/gtest.h>

#include <memory>

#include "support/ScratchDir.h"

namespace {

class PrivateBus : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<qova::test::ScratchDir>();
    env_ = std::make_unique<qova::test::ScopedEnv>("XDG_RUNTIME_DIR", dir_->path());
  }
  void TearDown() override {
    env_.reset();
    dir_.reset();
  }

 private:
  std::unique_ptr<qova::test::ScratchDir> dir_;
  std::unique_ptr<qova::test::ScopedEnv> env_;
};

[[maybe_unused]] ::testing::Environment* const g_private_bus = ::testing::AddGlobalTestEnvironment(new PrivateBus);

}  // namespace
