#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "MsgTestUtil.h"
#include "PeerProcess.h"
#include "platform/msg/Bus.h"
#include "platform/msg/BusFrame.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/RegisteredMessage.h"
#include "platform/msg/Window.h"
#include "support/ScratchDir.h"

namespace qova {
namespace {

using test::PeerProcess;
using test::PumpUntil;

// Each test has a bus folder of its own, so programs tested in parallel
// never see each other's windows.
class BusTest : public ::testing::Test {
 protected:
  BusTest() : env_("XDG_RUNTIME_DIR", scratch_.path()) {}
  ~BusTest() override { bus::SetExpectedPeerUidForTesting(std::nullopt); }

  struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    ULONG_PTR kind = 0;
    std::vector<std::uint8_t> bytes;
  };

  // A top-level window of this thread that records what reaches it.
  HWND MakeWindow(const std::wstring& title, std::vector<Received>* log, LRESULT result = 77,
                  std::function<void(HWND, WPARAM, const COPYDATASTRUCT*)> on_copy = {}) {
    HWND h = CreateWindowHandle({.class_name = L"BusTestClass",
                                 .title = title,
                                 .handler = [=](HWND self, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                   if (m == WM_SETTEXT || m == WM_DESTROY || m == WM_NCDESTROY) return 0;
                                   Received r{m, w, l, 0, {}};
                                   if (m == WM_COPYDATA) {
                                     auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
                                     r.kind = cds->dwData;
                                     auto* p = static_cast<const std::uint8_t*>(cds->lpData);
                                     r.bytes.assign(p, p + cds->cbData);
                                     if (on_copy) on_copy(self, w, cds);
                                   }
                                   log->push_back(std::move(r));
                                   return result;
                                 }});
    windows_.push_back(h);
    return h;
  }

  void TearDown() override {
    for (HWND h : windows_)
      if (IsWindow(h)) DestroyWindow(h);
  }

  std::string Dir() { return bus::BusDirectory(); }

  // Waits for a listening peer to stand, then finds its window (null when
  // either fails).
  static HWND ReadyPeer(PeerProcess& peer, const wchar_t* title) {
    if (peer.ReadLine().rfind("ready", 0) != 0) return nullptr;
    return FindWindowW(nullptr, title);
  }

  test::ScratchDir scratch_;
  test::ScopedEnv env_;
  std::vector<HWND> windows_;
};

std::vector<std::uint8_t> ToolPattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return v;
}

std::string Fnv(const std::vector<std::uint8_t>& v) {
  std::uint32_t h = 2166136261u;
  for (auto b : v) {
    h ^= b;
    h *= 16777619u;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", h);
  return buf;
}

TEST_F(BusTest, FolderIsPrivateToTheUser) {
  std::string dir = Dir();
  ASSERT_EQ(dir, scratch_.path() + "/qova-t318");
  struct stat st;
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  chmod(dir.c_str(), 0755);  // loosened by someone: tightened again
  EXPECT_EQ(Dir(), dir);
  stat(dir.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  if (geteuid() == 0) {
    // A folder of another user is never used.
    ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
    EXPECT_EQ(Dir(), "");
    EXPECT_EQ(chown(dir.c_str(), 0, 0), 0);
  }
  test::ScopedEnv no_runtime("XDG_RUNTIME_DIR", "");
  test::ScopedEnv tmp("TMPDIR", scratch_.path());
  EXPECT_EQ(Dir(), scratch_.path() + "/qova-t318-" + std::to_string(geteuid()));
}

TEST_F(BusTest, CopyDataOf2000BytesFromAnotherProcessArrivesIntact) {
  // The capture window sends a spectrum; the handler answers and, while the
  // peer still waits for that answer, sends back to it.
  std::vector<Received> log;
  HWND main = MakeWindow(L"QOVA Bus Main", &log, 77, [](HWND self, WPARAM from, const COPYDATASTRUCT*) {
    std::uint8_t color[40] = {4, 0, 0, 0, 1, 0, 0, 0, 7};
    COPYDATASTRUCT back{10, sizeof color, color};
    ULONG_PTR r = 0;
    EXPECT_EQ(SendMessageTimeoutW(reinterpret_cast<HWND>(from), WM_COPYDATA, reinterpret_cast<WPARAM>(self),
                                  reinterpret_cast<LPARAM>(&back), SMTO_BLOCK, 5000, &r),
              1);
  });
  ASSERT_TRUE(main);
  ASSERT_FALSE(bus::EndpointPath(main).empty());
  PeerProcess peer({"copydata", "--title", "QOVA Bus Main", "--kind", "1", "--size", "2000", "--as-window",
                    "Capture Window", "--dump"});
  ASSERT_TRUE(peer.started());
  std::uint8_t expected_color[40] = {4, 0, 0, 0, 1, 0, 0, 0, 7};
  std::string back_line = peer.ReadLine();
  EXPECT_EQ(back_line, "copydata kind=10 size=40 fnv=" + Fnv({expected_color, expected_color + 40}) +
                           " from=1 bytes=" + std::string("04000000010000000700") + std::string(60, '0'));
  EXPECT_EQ(peer.ReadLine(), "result 77");
  EXPECT_EQ(peer.Wait(), 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].msg, WM_COPYDATA);
  EXPECT_EQ(log[0].kind, 1u);
  EXPECT_EQ(log[0].bytes, ToolPattern(2000));
  EXPECT_NE(log[0].wParam, 0u);  // a handle for the sending window
  EXPECT_FALSE(IsLocalWindow(reinterpret_cast<HWND>(log[0].wParam)));
}

TEST_F(BusTest, CopyDataToAnotherProcessAndItsLimits) {
  PeerProcess peer({"listen", "--title", "WorkTool", "--count", "2", "--result", "9", "--dump"});
  HWND tool = ReadyPeer(peer, L"worktool");
  ASSERT_TRUE(tool);
  EXPECT_TRUE(IsWindow(tool));
  EXPECT_FALSE(IsLocalWindow(tool));
  EXPECT_EQ(FindWindowW(nullptr, L"WorkTool"), tool);  // one handle per endpoint
  std::vector<std::uint8_t> block(1024);
  block[0] = 2;
  block[16] = 4;
  COPYDATASTRUCT cds{5, 1024, block.data()};
  EXPECT_EQ(SendMessageW(tool, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), 9);
  std::string head = "copydata kind=5 size=1024 fnv=" + Fnv(block) + " from=0 bytes=02";
  EXPECT_EQ(peer.ReadLine().substr(0, head.size()), head);
  // Over the size limit: refused here, nothing is sent.
  std::vector<std::uint8_t> huge(bus::kMaxCopyDataBytes + 1);
  COPYDATASTRUCT big{1, static_cast<DWORD>(huge.size()), huge.data()};
  ULONG_PTR r = 0;
  EXPECT_EQ(SendMessageTimeoutW(tool, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&big), 0, 2000, &r), 0);
  COPYDATASTRUCT empty{2, 0, nullptr};
  EXPECT_EQ(SendMessageW(tool, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&empty)), 9);
  EXPECT_EQ(peer.ReadLine(), "copydata kind=2 size=0 fnv=811c9dc5 from=0 bytes=");
  EXPECT_EQ(peer.Wait(), 0);
  // Its process is gone: the handle is dead and sends fail at once.
  EXPECT_FALSE(IsWindow(tool));
  EXPECT_EQ(SendMessageTimeoutW(tool, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&empty), 0, 2000, &r), 0);
  EXPECT_EQ(PostMessageW(tool, RegisterWindowMessageW(L"Game_Start"), 0, 0), FALSE);
}

TEST_F(BusTest, RegisteredMessagesTravelByName) {
  // This process has registered many names (its ids may differ from the
  // peer's); delivery goes by name either way.
  for (int i = 0; i < 50; ++i) RegisterWindowMessageW((L"Bus_Filler_" + std::to_wstring(i)).c_str());
  UINT game_end = RegisterWindowMessageW(L"Game_End");
  UINT hook = RegisterWindowMessageW(L"Bus_Hook_Pointer");
  SetMessageAcceptedFromOtherProcesses(hook, false);
  std::vector<Received> log;
  MakeWindow(L"QOVA Bus Names", &log);
  PeerProcess listener({"listen", "--title", "Game Peer", "--register", "Game_Start", "--count", "1"});
  HWND peer = ReadyPeer(listener, L"Game Peer");
  ASSERT_TRUE(peer);
  EXPECT_TRUE(PostMessageW(peer, RegisterWindowMessageW(L"Game_Start"), 2, 3));
  EXPECT_EQ(listener.ReadLine(), "message Game_Start 2 3");
  EXPECT_EQ(listener.Wait(), 0);

  auto before = bus::GetStats().frames_dropped;
  for (const char* name : {"Never_Registered_Here", "Bus_Hook_Pointer", "Game_End"}) {
    PeerProcess poster({"post", "--title", "QOVA Bus Names", "--message", name, "--wparam", "5", "--lparam", "-6"});
    EXPECT_EQ(poster.Wait(), 0) << name;
  }
  ASSERT_TRUE(PumpUntil([&] { return !log.empty(); }));
  ASSERT_TRUE(PumpUntil([&] { return bus::GetStats().frames_dropped >= before + 2; }));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].msg, game_end);
  EXPECT_EQ(log[0].wParam, 5u);
  EXPECT_EQ(log[0].lParam, -6);

  // Numbered messages cross only when allowed.
  PeerProcess numbered({"post", "--title", "QOVA Bus Names", "--message", "1054", "--wparam", "1"});
  EXPECT_EQ(numbered.Wait(), 0);
  PumpUntil([&] { return bus::GetStats().frames_dropped >= before + 3; });
  EXPECT_EQ(log.size(), 1u);
  SetMessageAcceptedFromOtherProcesses(hook, true);
}

TEST_F(BusTest, SendAcrossProcessesReturnsTheResultAndTimesOutForReal) {
  PeerProcess peer({"listen", "--title", "Slow Peer", "--register", "Bus_Query", "--result", "41", "--delay-ms",
                    "1500", "--count", "2"});
  HWND h = ReadyPeer(peer, L"Slow Peer");
  ASSERT_TRUE(h);
  UINT query = RegisterWindowMessageW(L"Bus_Query");
  ULONG_PTR r = 5;
  EXPECT_EQ(SendMessageTimeoutW(h, query, 1, 0, SMTO_ABORTIFHUNG, 100, &r), 0);  // the peer takes 1.5 s
  EXPECT_EQ(r, 0u);
  EXPECT_EQ(SendMessageTimeoutW(h, query, 2, 0, SMTO_ABORTIFHUNG, 15000, &r), 1);
  EXPECT_EQ(r, 41u);  // the late answer to the first did not get mixed in
  EXPECT_EQ(peer.ReadLine(), "message Bus_Query 1 0");
  EXPECT_EQ(peer.ReadLine(), "message Bus_Query 2 0");
  EXPECT_EQ(peer.Wait(), 0);
}

TEST_F(BusTest, BroadcastFromASecondProcessReachesEveryWindow) {
  UINT activate = RegisterWindowMessageW(L"QOVA T318 Pro Device");
  std::vector<Received> a, b;
  MakeWindow(L"Bus First", &a);
  MakeWindow(L"", &b);  // class only
  test::UiThread ui;
  std::atomic<int> other_thread{0};
  HWND third = ui.CreateWindow({.title = L"Bus Third", .handler = [&](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                  if (m == activate && w == 0 && l == 1) ++other_thread;
                                  return 0;
                                }});
  ASSERT_TRUE(third);
  PeerProcess listener({"listen", "--title", "Bus Listener", "--register", "QOVA T318 Pro Device", "--count", "1"});
  ASSERT_EQ(listener.ReadLine().rfind("ready", 0), 0u);
  PeerProcess second({"broadcast", "--message", "QOVA T318 Pro Device", "--wparam", "0", "--lparam", "1"});
  EXPECT_EQ(second.Wait(), 0);
  ASSERT_TRUE(PumpUntil([&] { return !a.empty() && !b.empty() && other_thread == 1; }));
  EXPECT_EQ(a[0].msg, activate);
  EXPECT_EQ(a[0].lParam, 1);
  EXPECT_EQ(b[0].msg, activate);
  EXPECT_EQ(listener.ReadLine(), "message QOVA T318 Pro Device 0 1");
  EXPECT_EQ(listener.Wait(), 0);
  ui.Run([third] { DestroyWindow(third); });
}

TEST_F(BusTest, PeerOfAnotherUserIsRefusedBothWays) {
  std::vector<Received> log;
  MakeWindow(L"Bus Guarded", &log);
  PeerProcess listener({"listen", "--title", "Bus Other User", "--count", "1", "--timeout-ms", "20000"});
  HWND other = ReadyPeer(listener, L"Bus Other User");
  ASSERT_TRUE(other);

  auto before = bus::GetStats().peers_refused;
  bus::SetExpectedPeerUidForTesting(geteuid() + 1);  // every real peer now counts as another user
  PeerProcess sender({"send", "--title", "Bus Guarded", "--message", "Game_Start", "--timeout-ms", "2000"});
  EXPECT_NE(sender.Wait(), 0);  // not found or not delivered
  EXPECT_TRUE(log.empty());
  COPYDATASTRUCT cds{1, 4, const_cast<char*>("abcd")};
  ULONG_PTR r = 0;
  EXPECT_EQ(SendMessageTimeoutW(other, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), 0, 2000, &r), 0);
  EXPECT_EQ(FindWindowW(nullptr, L"Bus Other User"), nullptr);
  EXPECT_GE(bus::GetStats().peers_refused, before + 2);

  bus::SetExpectedPeerUidForTesting(std::nullopt);
  EXPECT_EQ(SendMessageTimeoutW(other, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), 0, 5000, &r), 1);
  EXPECT_EQ(listener.Wait(), 0);
}

// Raw frames from outside, as a hostile or broken peer would write them.
std::vector<std::uint8_t> Valid(UINT message) {
  bus::Frame f;
  f.type = bus::FrameType::kPost;
  f.message = message;
  return bus::EncodeFrame(f);
}

TEST_F(BusTest, ForgedFramesAreDroppedAndTheReceiverGoesOn) {
  std::vector<Received> log;
  HWND main = MakeWindow(L"Bus Target", &log);
  std::string path = bus::EndpointPath(main);
  ASSERT_FALSE(path.empty());
  SetMessageAcceptedFromOtherProcesses(WM_USER + 5, true);

  auto with = [](std::vector<std::uint8_t> v, std::size_t at, std::uint8_t value) {
    v[at] = value;
    return v;
  };
  bus::Frame bad_name;
  bad_name.type = bus::FrameType::kPost;
  bad_name.name = "ok";
  std::vector<std::uint8_t> bad_utf8 = bus::EncodeFrame(bad_name);
  bad_utf8.back() = 0xFF;
  std::vector<std::uint8_t> long_len = Valid(WM_USER + 5);
  long_len[offsetof(bus::FrameHeader, data_len)] = 200;  // claims bytes that are not there
  std::vector<std::uint8_t> oversized(bus::kMaxFrameBytes + 100, 0);
  std::vector<std::uint8_t> truncated = Valid(WM_USER + 5);
  truncated.resize(30);
  bus::Frame reply;
  reply.type = bus::FrameType::kReply;
  bus::Frame info;
  info.type = bus::FrameType::kWindowInfo;
  info.title = "x";
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"garbage", {'h', 'e', 'l', 'l', 'o'}},
      {"bad magic", with(Valid(WM_USER + 5), 0, 'X')},
      {"bad version", with(Valid(WM_USER + 5), 4, 9)},
      {"unknown type", with(Valid(WM_USER + 5), 5, 77)},
      {"truncated", truncated},
      {"length beyond the packet", long_len},
      {"oversized packet", oversized},
      {"name not UTF-8", bad_utf8},
      {"quit from outside", Valid(WM_QUIT)},
      {"answer nobody asked for", bus::EncodeFrame(reply)},
      {"window info as a request", bus::EncodeFrame(info)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto before = bus::GetStats().frames_dropped;
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.bytes.size()));
    // The window's thread reads it when it pumps, and hangs up on the peer.
    EXPECT_TRUE(PumpUntil([&] { return bus::GetStats().frames_dropped > before; }));
    if (std::string(c.what) != "quit from outside") {
      pollfd p{fd, POLLIN, 0};
      EXPECT_TRUE(PumpUntil([&] { return poll(&p, 1, 0) > 0; }));
      char b;
      EXPECT_EQ(recv(fd, &b, 1, MSG_DONTWAIT), 0);
    }
    close(fd);
  }
  PumpMessages();
  EXPECT_TRUE(log.empty());
  // The receiver still works.
  PeerProcess ok({"post", "--title", "Bus Target", "--message", std::to_string(WM_USER + 5), "--wparam", "8"});
  EXPECT_EQ(ok.Wait(), 0);
  ASSERT_TRUE(PumpUntil([&] { return !log.empty(); }));
  EXPECT_EQ(log[0].msg, WM_USER + 5);
  EXPECT_EQ(log[0].wParam, 8u);
  SetMessageAcceptedFromOtherProcesses(WM_USER + 5, false);
}

// What another process leaves in the bus folder: the info file that names
// its window and its socket, listening with `backlog` (never accepting), or
// closed (-1) as a crashed process leaves it. The listening fd, or -1.
int ForeignEndpoint(const std::string& dir, const std::string& id, const std::string& title, int backlog) {
  bus::Frame info;
  info.type = bus::FrameType::kWindowInfo;
  info.title = title;
  std::vector<std::uint8_t> bytes = bus::EncodeFrame(info);
  std::ofstream(dir + "/" + id + ".info", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string p = dir + "/" + id + ".sock";
  std::strncpy(addr.sun_path, p.c_str(), sizeof addr.sun_path - 1);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  if (backlog >= 0) {
    EXPECT_EQ(listen(fd, backlog), 0);
    return fd;
  }
  close(fd);
  return -1;
}

TEST_F(BusTest, DeadAndStuckEndpointsNeverBlockASender) {
  std::string dir = Dir();
  ASSERT_FALSE(dir.empty());
  ForeignEndpoint(dir, "99999991-1", "Crashed Window", -1);
  int stuck = ForeignEndpoint(dir, "99999992-1", "Stuck Window", 4);  // listens, never answers

  struct stat st;
  EXPECT_EQ(FindWindowW(nullptr, L"Crashed Window"), nullptr);
  EXPECT_NE(stat((dir + "/99999991-1.sock").c_str(), &st), 0);  // the dead endpoint was removed
  EXPECT_NE(stat((dir + "/99999991-1.info").c_str(), &st), 0);

  HWND h = FindWindowW(nullptr, L"Stuck Window");  // alive as far as anyone can tell
  ASSERT_TRUE(h);
  ULONG_PTR r = 0;
  EXPECT_EQ(SendMessageTimeoutW(h, RegisterWindowMessageW(L"Bus_Ping"), 0, 0, SMTO_ABORTIFHUNG, 200, &r), 0);
  EXPECT_TRUE(PostMessageW(h, RegisterWindowMessageW(L"Bus_Ping"), 0, 0));  // queued by the kernel, no wait

  std::vector<Received> log;
  MakeWindow(L"Bus Alive", &log);
  DWORD recipients = BSM_APPLICATIONS;
  EXPECT_EQ(BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, RegisterWindowMessageW(L"Bus_Ping"), 1, 2), 1);
  PumpUntil([&] { return !log.empty(); });
  ASSERT_EQ(log.size(), 1u);  // our own window got it; the stuck one did not hold us up
  close(stuck);
}

// A raw connection to a socket path, as any program of the user can make.
int RawConnect(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends one packet, pumping this thread's messages while the receiver (this
// thread's window) has not made room yet.
bool SendPumping(int fd, const std::vector<std::uint8_t>& bytes) {
  for (int i = 0; i < 20000; ++i) {
    if (send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) return true;
    if (errno != EAGAIN) return false;
    PumpMessages();
    char sink[256];
    while (recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
    usleep(100);
  }
  return false;
}

TEST_F(BusTest, SenderIdsFromAPeerLiveOnlyWithItsConnection) {
  std::vector<Received> log;
  HWND main = MakeWindow(L"Bus Senders", &log, 3);
  std::string path = bus::EndpointPath(main);
  ASSERT_FALSE(path.empty());
  const auto baseline = bus::GetStats().remote_handles;
  // 10,000 copy-data frames, each naming a sender id never seen before,
  // over two connections.
  int fds[2] = {RawConnect(path), RawConnect(path)};
  ASSERT_GE(fds[0], 0);
  ASSERT_GE(fds[1], 0);
  std::uint64_t most = 0;
  for (int i = 0; i < 10000; ++i) {
    bus::Frame f;
    f.type = bus::FrameType::kCopyData;
    f.seq = static_cast<std::uint32_t>(i);
    f.data_kind = 1;
    f.data = {1, 2, 3};
    f.sender = "4242-" + std::to_string(i);
    ASSERT_TRUE(SendPumping(fds[i % 2], bus::EncodeFrame(f))) << i;
    if (i % 500 == 0) {
      PumpMessages();
      most = std::max(most, bus::GetStats().remote_handles);
    }
  }
  ASSERT_TRUE(PumpUntil([&] { return log.size() == 10000; }));
  most = std::max(most, bus::GetStats().remote_handles);
  EXPECT_LE(most, baseline + 2 * 4);  // a few per connection, not one per id
  // Every copy-data still names its sender while it is handled.
  EXPECT_NE(log.back().wParam, 0u);
  EXPECT_FALSE(IsLocalWindow(reinterpret_cast<HWND>(log.back().wParam)));
  close(fds[0]);
  close(fds[1]);
  EXPECT_TRUE(PumpUntil([&] { return bus::GetStats().remote_handles == baseline; }));
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(log.back().wParam)));
}

TEST_F(BusTest, OnePeerHoldingManyConnectionsDoesNotShutOutAnother) {
  std::vector<Received> log;
  HWND main = MakeWindow(L"Bus Crowded", &log, 12);
  std::string path = bus::EndpointPath(main);
  ASSERT_FALSE(path.empty());
  // One process opens 70 connections and leaves them idle.
  std::vector<int> hog;
  for (int i = 0; i < 70; ++i) {
    int fd = RawConnect(path);
    ASSERT_GE(fd, 0) << i;
    hog.push_back(fd);
    if (i % 8 == 0) PumpMessages();
  }
  PumpMessages();
  // Only its most recent connections stay open; those closed show it
  // (a post there fails at once instead of counting as delivered).
  std::vector<std::uint8_t> post = Valid(WM_USER + 6);
  SetMessageAcceptedFromOtherProcesses(WM_USER + 6, true);
  auto closed = [&](int fd) { return send(fd, post.data(), post.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0; };
  EXPECT_TRUE(closed(hog.front()));
  EXPECT_FALSE(closed(hog.back()));
  ASSERT_TRUE(PumpUntil([&] { return log.size() == 1; }));  // the post on the open one arrived
  // A second program still gets through, with a send and with a post.
  for (const char* verb : {"send", "post"}) {
    PeerProcess other({verb, "--title", "Bus Crowded", "--message", std::to_string(WM_USER + 6), "--wparam", "2",
                       "--timeout-ms", "5000"});
    EXPECT_EQ(other.Wait(), 0) << verb;
  }
  ASSERT_TRUE(PumpUntil([&] { return log.size() == 3; }));
  EXPECT_EQ(log[1].wParam, 2u);
  EXPECT_EQ(log[2].wParam, 2u);
  for (int fd : hog) close(fd);
  SetMessageAcceptedFromOtherProcesses(WM_USER + 6, false);
}

TEST_F(BusTest, UnusedConnectionsCloseAfterTheIdleTime) {
  std::vector<Received> log;
  HWND main = MakeWindow(L"Bus Idle", &log);
  int fd = RawConnect(bus::EndpointPath(main));
  ASSERT_GE(fd, 0);
  PumpMessages();
  bus::SetIdleTimeoutForTesting(50);
  usleep(80'000);
  int fresh = RawConnect(bus::EndpointPath(main));  // the next connection finds the idle one expired
  ASSERT_GE(fresh, 0);
  pollfd p{fd, POLLIN, 0};
  EXPECT_TRUE(PumpUntil([&] { return poll(&p, 1, 0) > 0; }, 5000));
  char b;
  EXPECT_EQ(recv(fd, &b, 1, MSG_DONTWAIT), 0);
  bus::SetIdleTimeoutForTesting(std::nullopt);
  close(fd);
  close(fresh);
}

TEST_F(BusTest, StuckEndpointsCostABroadcastOneDeadlineInAll) {
  std::string dir = Dir();
  ASSERT_FALSE(dir.empty());
  // Ten endpoints that listen and never accept: five with room in their
  // backlog, five with it full.
  std::vector<int> fds;
  for (int i = 0; i < 10; ++i) {
    std::string id = "9999990" + std::to_string(i) + "-1";
    int fd = ForeignEndpoint(dir, id, "Stuck " + std::to_string(i), 0);
    ASSERT_GE(fd, 0);
    fds.push_back(fd);
    if (i % 2) {
      for (int n = 0; n < 8; ++n) {
        int c = RawConnect(dir + "/" + id + ".sock");
        if (c < 0) break;
        fds.push_back(c);
      }
    }
  }
  UINT ping = RegisterWindowMessageW(L"Bus_Ping");
  std::vector<Received> log;
  MakeWindow(L"Bus Alive Too", &log);
  struct Case {
    const char* what;
    DWORD flags;
    int deadline_ms;
  } cases[] = {{"post", BSF_POSTMESSAGE, 500}, {"send", 0, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DWORD recipients = BSM_APPLICATIONS;
    auto start = std::chrono::steady_clock::now();
    long r = BroadcastSystemMessageW(c.flags, &recipients, ping, 1, 2);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r, -1);  // some were not reached, and the broadcast says so
    EXPECT_LT(ms, 3 * c.deadline_ms);  // one after the other they would take ten deadlines
  }
  PumpUntil([&] { return log.size() >= 2; });
  EXPECT_EQ(log.size(), 2u);  // our own window got both
  for (int fd : fds) close(fd);
}

}  // namespace
}  // namespace qova
