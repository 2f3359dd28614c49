#pragma once
// A bus folder of the test program's own (XDG_RUNTIME_DIR), so windows of
// other test programs running at the same time are never found, sent to or
// broadcast to. A test program installs it once:
//
//   [[maybe_unused]] ::testing::Environment* const g_private_bus =
//       ::testing::AddGlobalTestEnvironment(new qova::test::PrivateBusFolder);
#include <gtest/gtest.h>

#include <memory>

#include "support/ScratchDir.h"

namespace qova::test {

class PrivateBusFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<ScratchDir>();
    env_ = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", dir_->path());
  }
  void TearDown() override {
    env_.reset();
    dir_.reset();
  }

 private:
  std::unique_ptr<ScratchDir> dir_;
  std::unique_ptr<ScopedEnv> env_;
};

}  // namespace qova::test
