// Where a device page keeps its files.
#include <gtest/gtest.h>

#include <filesystem>

#include "pages/base/ZarvikUSBDeviceFolders.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;
using qova::test::ScopedEnv;
using qova::test::ScratchDir;

TEST(DeviceFolders, UserFolderIsCreatedLevelByLevelAndStable) {
  ScratchDir dir;
  ScopedEnv data("XDG_DATA_HOME", dir / "data");  // not there yet
  const CDuiString want = CDuiString::FromUtf8(dir / "data/QOVA T318 Pro Device/keyboard/");
  EXPECT_EQ(qova::device::UserDataDir(L"keyboard"), want);
  EXPECT_TRUE(fs::is_directory(dir / "data/QOVA T318 Pro Device/keyboard"));
  EXPECT_EQ(qova::device::UserDataDir(L"keyboard"), want) << "the same path afterwards";
  EXPECT_EQ(qova::device::UserDataDir(L""), CDuiString::FromUtf8(dir / "data/QOVA T318 Pro Device/"));
}

TEST(DeviceFolders, FolderNamesThatLeaveTheProductFolderAreRefused) {
  ScratchDir dir;
  ScopedEnv data("XDG_DATA_HOME", dir.path());
  const CDuiString product = CDuiString::FromUtf8(dir / "QOVA T318 Pro Device/");
  for (const wchar_t* bad : {L"..", L"../x", L"a/b", L"a\\b"}) {
    EXPECT_EQ(qova::device::UserDataDir(bad), product) << CDuiString(bad).ToUtf8();
  }
  EXPECT_FALSE(fs::exists(dir / "x"));
}

TEST(DeviceFolders, DefaultsLieBesideTheExecutable) {
  ScratchDir dir;
  ScopedEnv app("QOVA_APP_DIR", dir.path());
  EXPECT_EQ(qova::device::DefaultDataDir(), CDuiString::FromUtf8(dir / "DefaultData/"));
  EXPECT_EQ(qova::device::DefaultProfilePath(L"MousePad"), CDuiString::FromUtf8(dir / "DefaultData/MousePad.Json"));
  EXPECT_FALSE(fs::exists(dir / "DefaultData")) << "nothing is created";
}

TEST(DeviceFolders, LongPathsAreNotCut) {
  ScratchDir dir;
  const std::string deep = dir / std::string(250, 'd') + "/" + std::string(250, 'e');
  ScopedEnv data("XDG_DATA_HOME", deep);
  const std::string want = deep + "/QOVA T318 Pro Device/" + std::string(200, 'f') + "/";
  ASSERT_GT(want.size(), 520u);
  EXPECT_EQ(qova::device::UserDataDir(CDuiString::FromUtf8(std::string(200, 'f'))).ToUtf8(), want);
  EXPECT_TRUE(fs::is_directory(want));
}
