#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/base/AtomicFile.h"
#include "platform/base/Autostart.h"
#include "platform/base/DebugLog.h"
#include "platform/base/JsonText.h"
#include "platform/base/Paths.h"
#include "platform/base/Registry.h"
#include "platform/base/Shell.h"
#include "platform/base/SingleInstance.h"
#include "platform/base/Utf.h"
#include "support/ScratchDir.h"

using namespace qova;
using qova::test::ScopedEnv;
using qova::test::ScratchDir;

namespace {

// Runs `body` in a child process and returns its exit code.
template <class F>
int InChild(F body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr const char* kKey = "SOFTWARE\\QOVA T318 Pro Device";

}  // namespace

TEST(Paths, FoldersFollowTheEnvironment) {
  ScratchDir dir;
  ScopedEnv data("XDG_DATA_HOME", dir / "data");
  ScopedEnv cfg("XDG_CONFIG_HOME", dir / "cfg");
  ScopedEnv app("QOVA_APP_DIR", dir / "app/");
  EXPECT_EQ(LocalAppDataDir(), dir / "data");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
  EXPECT_EQ(ConfigHomeDir(), dir / "cfg");
  EXPECT_EQ(ExecutableDir(), dir / "app");
  {
    ScopedEnv rel("XDG_DATA_HOME", "relative/path");  // invalid: ignored
    ScopedEnv home("HOME", dir / "home");
    EXPECT_EQ(LocalAppDataDir(), dir / "home/.local/share");
  }
  EXPECT_EQ(JoinPath("a/", "/b"), "a/b");
  EXPECT_EQ(NormalizeSeparators("XML\\DeviceXml\\mousedevice.xml"), "XML/DeviceXml/mousedevice.xml");
}

TEST(Paths, SafeFileNamesStayInTheirFolder) {
  struct Case { const char* name; bool safe; };
  const Case cases[] = {{"2019_03_07_09_05_02_041", true}, {"a.mac", true}, {"", false}, {".", false},
                        {"..", false}, {"../x", false}, {"a/b", false}, {"a\\b", false}, {"..hidden", true}};
  for (const Case& c : cases) EXPECT_EQ(IsSafeFileName(c.name), c.safe) << c.name;
}

TEST(Registry, ValuesRoundTripAcrossProcesses) {
  ScratchDir dir;
  ScopedEnv cfg("XDG_CONFIG_HOME", dir.path());
  int rc = InChild([] {
    RegistryStore store;
    bool ok = store.SetString(kKey, "LANGUAGE", "lan_en.xml") && store.SetDword(kKey, "Count", 42);
    return ok ? 0 : 1;
  });
  ASSERT_EQ(rc, 0);
  RegistryStore store;
  EXPECT_EQ(store.GetString("software\\qova t318 pro device", "language"), "lan_en.xml");
  EXPECT_EQ(store.GetDword(kKey, "Count"), 42u);
  EXPECT_FALSE(store.GetString(kKey, "Missing"));
  EXPECT_FALSE(store.GetDword(kKey, "LANGUAGE"));  // wrong type reads as absent
  ASSERT_TRUE(store.SetString(kKey, "LANGUAGE", "lan_cn.xml"));
  EXPECT_EQ(InChild([] { return RegistryStore().GetString(kKey, "LANGUAGE") == "lan_cn.xml" ? 0 : 1; }), 0);
  EXPECT_TRUE(store.DeleteValue(kKey, "LANGUAGE"));
  EXPECT_FALSE(store.GetString(kKey, "LANGUAGE"));
}

TEST(Registry, WindowsStyleCalls) {
  ScratchDir dir;
  ScopedEnv cfg("XDG_CONFIG_HOME", dir.path());
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\QOVA T318 Pro Device", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  DWORD disp = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\QOVA T318 Pro Device", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, 1u);
  const wchar_t* text = L"lan_cn.xml";
  ASSERT_EQ(RegSetValueExW(key, L"LANGUAGE", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  wchar_t small[4];
  DWORD type = 0, size = sizeof small;
  EXPECT_EQ(RegQueryValueExW(key, L"language", nullptr, &type, reinterpret_cast<BYTE*>(small), &size),
            ERROR_MORE_DATA);
  wchar_t buf[64];
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueExW(key, L"LANGUAGE", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(buf, text);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

// Copies kept beside a store file ("<name>.corrupt-<time>").
std::vector<std::string> CopiesOf(const std::string& file) {
  std::vector<std::string> out;
  std::string dir = file.substr(0, file.rfind('/'));
  std::string prefix = file.substr(file.rfind('/') + 1) + ".corrupt-";
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
  return out;
}

void BlockRenamesOfCopies(const std::string& tmp) {
  if (tmp.find(".corrupt-") != std::string::npos)
    std::filesystem::create_directories(tmp.substr(0, tmp.rfind(".tmp-")) + "/blocker");
}

TEST(Registry, CorruptStoreIsNeitherReadNorOverwritten) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"not JSON", "{ not json"},
      {"nested past the limit", "{\"keys\": " + std::string(5000, '[')},
      {"keys not an object", R"({"keys": [1, 2]})"},
      {"a key not an object", R"({"keys": {"SOFTWARE\\QOVA T318 Pro Device": 5}})"},
      {"a value not an object", R"({"keys": {"SOFTWARE\\QOVA T318 Pro Device": {"LANGUAGE": "en"}}})"},
      {"bytes after a zero byte", std::string("{\"keys\": {}}\0more", 17)},
      {"over the size limit", "{\"keys\": {}, \"pad\": \"" + std::string(kMaxJsonFileBytes, ' ') + "\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::string file = dir.Write("registry.json", c.bytes);
    RegistryStore store(file);
    EXPECT_FALSE(store.GetString(kKey, "LANGUAGE"));
    EXPECT_FALSE(store.KeyExists(kKey));
    // No copy can be kept: the file stays as it is.
    SetBeforeRenameHookForTests(&BlockRenamesOfCopies);
    EXPECT_FALSE(store.SetString(kKey, "LANGUAGE", "x"));
    SetBeforeRenameHookForTests(nullptr);
    EXPECT_EQ(ScratchDir::Read(file), c.bytes);
    // Once every byte is kept aside, the store starts afresh.
    for (const std::string& leftover : CopiesOf(file)) std::filesystem::remove_all(leftover);
    ASSERT_TRUE(store.SetString(kKey, "LANGUAGE", "x"));
    EXPECT_EQ(store.GetString(kKey, "LANGUAGE"), "x");
    std::vector<std::string> copies = CopiesOf(file);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ScratchDir::Read(copies[0]), c.bytes);
  }
}

TEST(Autostart, RunKeyWritesADesktopFileForAPathWithSpaces) {
  ScratchDir dir;
  ScopedEnv cfg("XDG_CONFIG_HOME", dir.path());
  const std::string run = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string cmd = "\"/opt/QOVA T318/Mirel 26\" -autorun";
  RegistryStore store;
  ASSERT_TRUE(store.SetString(run, "Mirel 26", cmd));
  std::string file = AutostartFilePath("Mirel 26");
  std::string text = ScratchDir::Read(file);
  EXPECT_NE(text.find("\nExec=\"/opt/QOVA T318/Mirel 26\" -autorun\n"), std::string::npos) << text;
  EXPECT_EQ(store.GetString(run, "Mirel 26"), cmd);
  EXPECT_TRUE(store.DeleteValue(run, "Mirel 26"));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(store.GetString(run, "Mirel 26"));
}

TEST(Autostart, ExecQuotingTable) {
  struct Case { std::vector<std::string> argv; const char* exec; };
  const Case cases[] = {
      {{"/usr/bin/prog"}, "/usr/bin/prog"},
      {{"/a b/prog", "-x"}, "\"/a b/prog\" -x"},
      {{"/p", "50%"}, "/p 50%%"},
      {{"/p", "$HOME"}, "/p \"\\\\$HOME\""},
      {{"/p", "a\"b"}, "/p \"a\\\\\"b\""},
      {{"/p", ""}, "/p \"\""},
  };
  for (const Case& c : cases) {
    std::string v = DesktopExecValue(c.argv);
    EXPECT_EQ(v, c.exec);
    EXPECT_EQ(ParseDesktopExec(v), c.argv) << v;
  }
  EXPECT_EQ(SplitCommandLine("\"C:\\a b\\x.exe\"  -m"), (std::vector<std::string>{"C:\\a b\\x.exe", "-m"}));
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstEnds) {
  ScratchDir dir;
  ScopedEnv run("XDG_RUNTIME_DIR", dir.path());
  ::chmod(dir.path().c_str(), 0700);
  SingleInstanceLock first;
  ASSERT_TRUE(first.Acquire("QOVA T318 Pro Device"));
  EXPECT_EQ(InChild([] { return SingleInstanceLock().Acquire("QOVA T318 Pro Device") ? 0 : 3; }), 3);
  EXPECT_EQ(InChild([] { return SingleInstanceLock().Acquire("another") ? 0 : 3; }), 0);
  first.Release();
  EXPECT_EQ(InChild([] { return SingleInstanceLock().Acquire("QOVA T318 Pro Device") ? 0 : 3; }), 0);
  EXPECT_EQ(SingleInstanceLock::LockFilePath("x").rfind(dir.path() + "/qova-t318/", 0), 0u);
}

TEST(Shell, ArgumentsAreNeverReadByAShell) {
  ScratchDir dir;
  std::string marker = dir / "pwned";
  // Were this run through a shell, the ';' would create the marker file.
  EXPECT_EQ(RunProgram({"echo", "x; touch " + marker}), 0);
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(RunProgram({"sh", "-c", "exit 4"}), 4);
  EXPECT_EQ(RunProgram({"/no/such/program"}), -1);
  EXPECT_FALSE(LaunchProgram({}));
}

TEST(DebugOutput, SinkReceivesUtf8Lines) {
  std::vector<std::string> lines;
  std::mutex m;
  SetDebugSink([&](const std::string& s) {
    std::lock_guard<std::mutex> lock(m);
    lines.push_back(s);
  });
  DebugOutput(L"命令 04 00\n");
  DebugOutputF("%s %d\n", "返回", 7);
  SetDebugSink({});
  DebugOutput(L"not seen\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "命令 04 00\n");
  EXPECT_EQ(lines[1], "返回 7\n");
}

TEST(WholeFile, ReadsEveryByteWhateverTheFileReportsAsItsSize) {
  ScratchDir dir;
  std::string big(200000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"empty", ""}, {"one", "x"}, {"nul-inside", std::string("a\0b", 3)}, {"big", big}};
  for (const Case& c : cases) {
    std::optional<std::string> got = ReadWholeFile(dir.Write(c.name, c.bytes));
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(*got, c.bytes) << c.name;
  }
  // A file reporting no size is read to its end all the same.
  std::optional<std::string> status = ReadWholeFile("/proc/self/status");
  ASSERT_TRUE(status);
  EXPECT_NE(status->find("Name:"), std::string::npos);
  EXPECT_FALSE(ReadWholeFile(dir / "missing"));
  EXPECT_FALSE(ReadWholeFile(dir.path()));  // a folder is not a file
}

// The names the temporary file of a write would once have had.
void PlantAtOldTemporaryNames(const std::string& path, const std::string& victim) {
  for (int n = 0; n < 64; ++n)
    std::filesystem::create_symlink(victim, path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n));
}

std::vector<std::string> g_temporary_names;
void NoteTemporaryName(const std::string& tmp) { g_temporary_names.push_back(tmp); }

TEST(WholeFile, WritesFollowNoPlantedLinkAndKeepTheMode) {
  ScratchDir dir;
  std::string victim = dir.Write("victim", "untouched");
  std::string file = dir.Write("settings.json", "old");
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  PlantAtOldTemporaryNames(file, victim);
  g_temporary_names.clear();
  SetBeforeRenameHookForTests(&NoteTemporaryName);
  ASSERT_TRUE(WriteFileAtomic(file, "new"));
  ASSERT_TRUE(WriteFileAtomic(file, "newer"));
  ASSERT_TRUE(CopyFileAtomic(file, dir / "copy.json"));
  SetBeforeRenameHookForTests(nullptr);
  EXPECT_EQ(ScratchDir::Read(victim), "untouched");
  EXPECT_EQ(ScratchDir::Read(file), "newer");
  EXPECT_EQ(ScratchDir::Read(dir / "copy.json"), "newer");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Each temporary name is new and carries no guessable part.
  ASSERT_EQ(g_temporary_names.size(), 3u);
  EXPECT_NE(g_temporary_names[0], g_temporary_names[1]);
  for (const std::string& t : g_temporary_names) {
    std::string suffix = t.substr(t.rfind(".tmp-") + 5);
    EXPECT_EQ(suffix.size(), 24u) << t;
    EXPECT_EQ(suffix.find(std::to_string(::getpid())), std::string::npos) << t;
  }
  // A link planted where the file itself is replaces the link, not its target.
  std::string linked = dir / "linked.json";
  std::filesystem::create_symlink(victim, linked);
  ASSERT_TRUE(WriteFileAtomic(linked, "mine"));
  EXPECT_EQ(ScratchDir::Read(victim), "untouched");
  EXPECT_FALSE(std::filesystem::is_symlink(linked));
}

TEST(WholeFile, ReadsRefuseFilesOverTheirLimitWithoutReadingThem) {
  ScratchDir dir;
  std::string file = dir.Write("big", std::string(1000, 'x'));
  bool too_large = false;
  EXPECT_FALSE(ReadWholeFile(file, 999, &too_large));
  EXPECT_TRUE(too_large);
  EXPECT_EQ(ReadWholeFile(file, 1000, &too_large), std::string(1000, 'x'));
  EXPECT_FALSE(too_large);
  EXPECT_FALSE(ReadWholeFile(dir / "missing", 10, &too_large));
  EXPECT_FALSE(too_large);
  // A file that reports no size is cut off while it is read.
  EXPECT_FALSE(ReadWholeFile("/proc/self/status", 16, &too_large));
  EXPECT_TRUE(too_large);
}

