// The program itself, started on a private X server with private folders:
// no display, a second start, the orderly end on SIGTERM, a skin without
// its index or main layout.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "support/ScratchDir.h"
#include "support/Xvfb.h"

namespace {

using qova::test::kProgramPath;
using qova::test::ProgramRun;
using qova::test::ScratchDir;

// The environment of one program run: its own runtime, config and data
// folders, debug output on, the display given (or none).
std::vector<std::string> RunEnv(const ScratchDir& dir, const std::string& display) {
  std::filesystem::create_directories(dir / "run");
  std::filesystem::permissions(dir / "run", std::filesystem::perms::owner_all);
  return {"XDG_RUNTIME_DIR=" + dir / "run", "XDG_CONFIG_HOME=" + dir / "config", "XDG_DATA_HOME=" + dir / "data",
          "QOVA_DEBUG=1", "QOVA_VIRTUAL_DEVICES=", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir / "no-bus",
          display.empty() ? std::string("DISPLAY=") : "DISPLAY=" + display};
}

TEST(StartUp, WithoutADisplaySaysSoAndEndsWithTwo) {
  ScratchDir dir;
  ProgramRun run(kProgramPath, RunEnv(dir, ""), dir / "err");
  EXPECT_EQ(run.Wait(20000), 2);
  EXPECT_NE(run.Output().find("an X11 display is needed"), std::string::npos) << run.Output();
}

TEST(StartUp, ASecondStartRaisesTheFirstAndEndsWithZeroAndSigtermEndsInOrder) {
  qova::test::Xvfb x;
  if (x.name().empty()) GTEST_SKIP() << "no Xvfb";
  ScratchDir dir;
  ProgramRun first(kProgramPath, RunEnv(dir, x.name()), dir / "first");
  // With no discovery pass the window raises itself once it is up.
  ASSERT_TRUE(first.WaitForOutput("软件标示 ", 30000)) << first.Output();
  ASSERT_TRUE(first.WaitForOutput("，00", 5000)) << first.Output();

  ProgramRun second(kProgramPath, RunEnv(dir, x.name()), dir / "second");
  EXPECT_EQ(second.Wait(20000), 0) << second.Output();
  // The broadcast of the second start (lParam 1) reaches the first.
  EXPECT_TRUE(first.WaitForOutput("，01", 10000)) << first.Output();

  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait(20000), 0) << first.Output();
  const std::string out = first.Output();
  EXPECT_NE(out.find("signal 15"), std::string::npos) << out;
  EXPECT_NE(out.find("退出测试"), std::string::npos) << out;
}

TEST(StartUp, ASkinWithoutItsIndexOrMainLayoutEndsWithThree) {
  qova::test::Xvfb x;
  if (x.name().empty()) GTEST_SKIP() << "no Xvfb";
  struct Case {
    const char* what;
    bool index;
  };
  for (const Case& c : {Case{"no res.xml", false}, Case{"no main layout", true}}) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    // A copy of the program in a folder of its own, whose skin lacks a part.
    std::filesystem::create_directories(dir / "app/skin");
    std::filesystem::copy_file(kProgramPath, dir / "app/Mirel 26");
    if (c.index) dir.Write("app/skin/res.xml", "<Res><Xml name=\"XML_MAIN\" path=\"XML/main.xml\"/></Res>");
    ProgramRun run(dir / "app/Mirel 26", RunEnv(dir, x.name()), dir / "err");
    EXPECT_EQ(run.Wait(30000), 3) << run.Output();
    EXPECT_NE(run.Output().find(c.index ? "main layout" : "res.xml"), std::string::npos) << run.Output();
  }
}

}  // namespace
