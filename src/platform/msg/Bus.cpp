#include "platform/msg/Bus.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "platform/base/AtomicFile.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Paths.h"
#include "platform/base/Utf.h"
#include "platform/msg/BusFrame.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/MsgInternal.h"
#include "platform/msg/RegisteredMessage.h"

namespace qova::msgdetail::bus {

using qova::bus::DecodeError;
using qova::bus::Frame;
using qova::bus::FrameType;

namespace {

constexpr int kListenBacklog = 64;
// What one UI thread keeps open for its windows, and what one peer process
// may hold of that: a new connection pushes out the least recently used one
// of its own process first, so no peer can shut the others out.
constexpr std::size_t kMaxConnectionsPerThread = 64;
constexpr std::size_t kMaxConnectionsPerPeer = 16;
// A connection that carried nothing for this long is closed.
constexpr std::uint64_t kIdleTimeoutMs = 30'000;
std::atomic<std::uint64_t> g_idle_timeout_ms{kIdleTimeoutMs};
// Sender ids one connection may name at a time (each is a window handle
// here while the connection holds it).
constexpr std::size_t kMaxSendersPerConnection = 4;
constexpr std::size_t kMaxIdlePerEndpoint = 4;
constexpr int kPostTimeoutMs = 500;
// While a broadcast waits for a busy endpoint's backlog to free up.
constexpr int kConnectRetryMs = 5;
constexpr int kAliveTimeoutMs = 100;
constexpr const char* kSocketSuffix = ".sock";
constexpr const char* kInfoSuffix = ".info";

std::atomic<std::uint64_t> g_dropped{0};
std::atomic<std::uint64_t> g_refused{0};
std::atomic<std::uint32_t> g_seq{1};
std::mutex g_uid_mutex;
std::optional<std::uint32_t> g_expected_uid;

std::uint32_t ExpectedUid() {
  std::lock_guard<std::mutex> lock(g_uid_mutex);
  return g_expected_uid.value_or(static_cast<std::uint32_t>(geteuid()));
}

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& o) noexcept : fd_(o.release()) {}
  UniqueFd& operator=(UniqueFd&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = o.release();
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

std::uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int RemainingMs(std::uint64_t deadline) {
  std::uint64_t now = NowMs();
  return now >= deadline ? 0 : static_cast<int>(std::min<std::uint64_t>(deadline - now, 60'000));
}

bool MakeAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool PeerUidOk(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ExpectedUid();
}

std::string PathOf(const std::string& dir, const std::string& id, const char* suffix) {
  return dir + "/" + id + suffix;
}

bool IsOwnId(const std::string& id) { return id.rfind(std::to_string(getpid()) + "-", 0) == 0; }

// Cuts UTF-8 to at most `max` bytes without splitting a character.
std::string CutUtf8(std::string s, std::size_t max) {
  if (s.size() <= max) return s;
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
  return s;
}

void Drop(const char* what, const std::string& detail) {
  ++g_dropped;
  DebugOutputF("msg bus: dropped %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
}

// One packet's worth of buffer per thread (a frame may be 67 KiB; it is
// neither zeroed nor allocated per frame).
std::vector<std::uint8_t>& FrameBuffer() {
  thread_local std::vector<std::uint8_t> buffer(qova::bus::kMaxFrameBytes + 1);
  return buffer;
}

// Reads one packet without waiting; *why says what was wrong with a bad one.
enum class ReadResult { kFrame, kNothing, kClosed, kBad };
ReadResult ReadFrame(int fd, Frame* out, const char** why) {
  std::vector<std::uint8_t>& buffer = FrameBuffer();
  iovec iov{buffer.data(), buffer.size()};
  msghdr mh{};
  mh.msg_iov = &iov;
  mh.msg_iovlen = 1;
  ssize_t n = recvmsg(fd, &mh, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return ReadResult::kNothing;
  if (n <= 0) return ReadResult::kClosed;
  if ((mh.msg_flags & MSG_TRUNC) || static_cast<std::size_t>(n) > qova::bus::kMaxFrameBytes) {
    *why = "oversized";
    return ReadResult::kBad;
  }
  DecodeError e = qova::bus::DecodeFrame(buffer.data(), static_cast<std::size_t>(n), out);
  if (e != DecodeError::kNone) {
    *why = qova::bus::DecodeErrorText(e);
    return ReadResult::kBad;
  }
  return ReadResult::kFrame;
}

bool SendFrameNow(int fd, const Frame& f) {
  std::vector<std::uint8_t> bytes = qova::bus::EncodeFrame(f);
  if (bytes.empty()) return false;
  return send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// --- the receiving side: the thread that owns a window serves its endpoint,
// as it handles the window's other messages (no thread in between).

struct Endpoint {
  std::string id;
  std::string socket_path;
  std::string info_path;
  HWND hwnd = nullptr;
  UniqueFd listen_fd;
};

struct Conn {
  UniqueFd fd;
  std::shared_ptr<Endpoint> endpoint;
  pid_t peer = 0;
  std::uint64_t last_used_ms = 0;
  bool serving = false;  // a frame of it is being handled (nested waits skip it)
  bool dead = false;
  // Shut for reading: what the peer sent before is still served, a later
  // send of the peer fails there (so it never counts as delivered), and the
  // connection ends at the end of what was queued.
  bool closing = false;
  std::vector<std::pair<std::string, HWND>> senders;  // oldest first

  ~Conn() {
    for (auto& s : senders) ReleasePeerProxy(s.second);
  }
  HWND SenderHandle(const std::string& id) {
    for (auto& s : senders)
      if (s.first == id) return s.second;
    if (senders.size() >= kMaxSendersPerConnection) {
      ReleasePeerProxy(senders.front().second);
      senders.erase(senders.begin());
    }
    senders.emplace_back(id, AcquirePeerProxy(id));
    return senders.back().second;
  }
  void Close() {
    if (closing || dead) return;
    closing = true;
    shutdown(fd.get(), SHUT_RD);
  }
};

struct ThreadBus {
  std::vector<std::shared_ptr<Endpoint>> endpoints;
  std::vector<std::shared_ptr<Conn>> conns;
};

// Per-thread state, reached through the thread id so that a thread's exit
// (which drops its windows) never meets an already destroyed thread_local.
struct Endpoints {
  std::mutex mutex;
  std::map<DWORD, std::shared_ptr<ThreadBus>> threads;
  std::map<std::string, std::string> info_paths;  // id -> info file, for title updates
  std::set<std::string> files;                    // every file to remove at exit
  std::uint64_t counter = 0;
  bool exit_hook = false;

  static Endpoints& Get() {
    static Endpoints* e = new Endpoints();
    return *e;
  }
};

std::shared_ptr<ThreadBus> BusOfThisThread(bool create) {
  Endpoints& e = Endpoints::Get();
  std::lock_guard<std::mutex> lock(e.mutex);
  auto it = e.threads.find(GetCurrentThreadId());
  if (it != e.threads.end()) return it->second;
  if (!create) return nullptr;
  auto tb = std::make_shared<ThreadBus>();
  e.threads[GetCurrentThreadId()] = tb;
  return tb;
}

void UnlinkAllAtExit() {
  Endpoints& e = Endpoints::Get();
  std::lock_guard<std::mutex> lock(e.mutex);
  for (const std::string& f : e.files) unlink(f.c_str());
}

bool WriteInfo(const std::string& path, const std::wstring& class_name, const std::wstring& title) {
  Frame info;
  info.type = FrameType::kWindowInfo;
  info.class_name = CutUtf8(WideToUtf8String(class_name), qova::bus::kMaxTextBytes);
  info.title = CutUtf8(WideToUtf8String(title), qova::bus::kMaxTextBytes);
  std::vector<std::uint8_t> bytes = qova::bus::EncodeFrame(info);
  return !bytes.empty() && WriteFileAtomic(path, std::string(bytes.begin(), bytes.end()));
}

UINT Resolve(const Frame& f) {
  UINT id = f.name.empty() ? f.message : FindRegisteredMessage(Utf8ToWideString(f.name));
  if (!id) {
    Drop("a message this program never registered", f.name);
    return 0;
  }
  if (!IsMessageAcceptedFromOtherProcesses(id)) {
    Drop("a message not taken from other processes", f.name.empty() ? std::to_string(id) : f.name);
    return 0;
  }
  return id;
}

void Reply(int fd, std::uint32_t seq, LRESULT result, bool handled) {
  Frame r;
  r.type = FrameType::kReply;
  r.seq = seq;
  r.lparam = result;
  r.flags = handled ? qova::bus::kFlagHandled : 0;
  SendFrameNow(fd, r);  // a sender that went away misses it
}

// One frame from outside, on the window's own thread.
void Handle(Conn& c, Frame& f) {
  HWND hwnd = c.endpoint->hwnd;
  switch (f.type) {
    case FrameType::kPost: {
      if (UINT id = Resolve(f)) PostMessageW(hwnd, id, static_cast<WPARAM>(f.wparam), static_cast<LPARAM>(f.lparam));
      return;
    }
    case FrameType::kSend: {
      UINT id = Resolve(f);
      bool live = id && IsWindow(hwnd);
      LRESULT r = live ? CallWindowHandler(hwnd, id, static_cast<WPARAM>(f.wparam), static_cast<LPARAM>(f.lparam)) : 0;
      Reply(c.fd.get(), f.seq, r, live);
      return;
    }
    case FrameType::kCopyData: {
      // The bytes live in the frame until the handler returns, as the
      // sender's buffer would on Windows.
      COPYDATASTRUCT cds{static_cast<ULONG_PTR>(f.data_kind), static_cast<DWORD>(f.data.size()),
                         f.data.empty() ? nullptr : f.data.data()};
      HWND from = f.sender.empty() ? nullptr : c.SenderHandle(f.sender);
      bool live = IsWindow(hwnd);
      LRESULT r = live ? CallWindowHandler(hwnd, WM_COPYDATA, reinterpret_cast<WPARAM>(from),
                                           reinterpret_cast<LPARAM>(&cds))
                       : 0;
      Reply(c.fd.get(), f.seq, r, live);
      return;
    }
    case FrameType::kReply:
    case FrameType::kWindowInfo:
      Drop("a frame that is not a request", {});
      c.dead = true;
      return;
  }
}

// Closes the least recently used open connection that `match` picks.
bool CloseLeastUsed(ThreadBus& tb, const std::function<bool(const Conn&)>& match) {
  Conn* oldest = nullptr;
  for (auto& c : tb.conns)
    if (!c->serving && !c->dead && !c->closing && match(*c) && (!oldest || c->last_used_ms < oldest->last_used_ms))
      oldest = c.get();
  if (!oldest) return false;
  oldest->Close();
  return true;
}

void CloseIdle(ThreadBus& tb, std::uint64_t now) {
  for (auto& c : tb.conns)
    if (!c->serving && now - c->last_used_ms >= g_idle_timeout_ms.load()) c->Close();
}

std::size_t OpenCount(const ThreadBus& tb, std::optional<pid_t> peer) {
  return static_cast<std::size_t>(std::count_if(tb.conns.begin(), tb.conns.end(), [&](const std::shared_ptr<Conn>& c) {
    return !c->dead && !c->closing && (!peer || c->peer == *peer);
  }));
}

void Accept(ThreadBus& tb, const std::shared_ptr<Endpoint>& ep) {
  for (;;) {
    UniqueFd fd(accept4(ep->listen_fd.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!fd) return;
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ExpectedUid()) {
      ++g_refused;
      DebugOutputF("msg bus: refused a peer of another user\n");
      continue;
    }
    auto c = std::make_shared<Conn>();
    c->fd = std::move(fd);
    c->endpoint = ep;
    c->peer = cred.pid;
    c->last_used_ms = NowMs();
    CloseIdle(tb, c->last_used_ms);
    if (OpenCount(tb, c->peer) >= kMaxConnectionsPerPeer &&
        CloseLeastUsed(tb, [&](const Conn& o) { return o.peer == c->peer; })) {
      ++g_refused;
      DebugOutputF("msg bus: process %d holds %zu connections; its least used one is closed\n",
                   static_cast<int>(c->peer), kMaxConnectionsPerPeer);
    }
    if (OpenCount(tb, std::nullopt) >= kMaxConnectionsPerThread) {
      ++g_refused;
      DebugOutputF("msg bus: %zu connections open; the least used one is closed\n", kMaxConnectionsPerThread);
      if (!CloseLeastUsed(tb, [](const Conn&) { return true; })) c->Close();  // all busy: this one ends after its frames
    }
    tb.conns.push_back(std::move(c));
  }
}

// --- the sending side

// Connections kept open to other processes' endpoints, at most a few each.
class ConnectionCache {
 public:
  static ConnectionCache& Get() {
    static ConnectionCache* c = new ConnectionCache();
    return *c;
  }
  // A kept connection whose other end went away shows it at the first
  // send (EPIPE); the caller then connects afresh.
  UniqueFd Take(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = idle_.find(id);
    if (it == idle_.end() || it->second.empty()) return UniqueFd();
    UniqueFd fd(it->second.back().release());
    it->second.pop_back();
    return fd;
  }
  void Give(const std::string& id, UniqueFd fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& v = idle_[id];
    if (v.size() < kMaxIdlePerEndpoint) v.push_back(std::move(fd));
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.clear();
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::vector<UniqueFd>> idle_;
};

enum class Result { kOk, kDead, kRefused, kTimeout, kFailed };

// Removes what an endpoint that refuses connections left behind: its
// process is gone (a live one renames its socket into place only once it
// listens).
void RemoveStale(const std::string& dir, const std::string& id) {
  std::string sock = PathOf(dir, id, kSocketSuffix);
  struct stat st;
  if (lstat(sock.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) unlink(sock.c_str());
  unlink(PathOf(dir, id, kInfoSuffix).c_str());
  DebugOutputF("msg bus: removed the dead endpoint %s\n", id.c_str());
}

// One attempt to connect; kTimeout when its backlog is full (busy, not
// dead: try again later).
UniqueFd TryConnect(const std::string& dir, const std::string& id, Result* why) {
  std::string path = PathOf(dir, id, kSocketSuffix);
  sockaddr_un addr;
  *why = Result::kDead;
  if (!MakeAddress(path, &addr)) return UniqueFd();
  UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) {
    *why = Result::kFailed;
    return UniqueFd();
  }
  int r;
  do {
    r = connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    if (errno == EAGAIN) {
      *why = Result::kTimeout;
    } else if (errno == ECONNREFUSED || errno == ENOENT) {
      RemoveStale(dir, id);
    }
    return UniqueFd();
  }
  if (!PeerUidOk(fd.get())) {
    ++g_refused;
    DebugOutputF("msg bus: endpoint %s belongs to another user, not used\n", id.c_str());
    *why = Result::kRefused;
    return UniqueFd();
  }
  *why = Result::kOk;
  return fd;
}

UniqueFd Connect(const std::string& dir, const std::string& id, std::uint64_t deadline, Result* why) {
  for (;;) {
    UniqueFd fd = TryConnect(dir, id, why);
    if (fd || *why != Result::kTimeout || NowMs() >= deadline) return fd;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The bus folder for senders: checked in full at most once a second (and
// whenever the environment names another one).
std::string SenderBusDirectory() {
  static std::mutex mutex;
  static std::string key, dir;
  static std::uint64_t checked_ms = 0;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* tmp = std::getenv("TMPDIR");
  std::string k = std::string(runtime ? runtime : "") + '\n' + (tmp ? tmp : "");
  std::uint64_t now = NowMs();
  std::lock_guard<std::mutex> lock(mutex);
  if (k != key || dir.empty() || now - checked_ms >= 1000) {
    dir = qova::bus::BusDirectory();
    key = k;
    checked_ms = now;
  }
  return dir;
}

// One request to several endpoints at once: every connection is made,
// written and answered side by side under one deadline, so endpoints that
// are busy or never answer cost the sender that deadline once in all. While
// it waits for answers it handles what is sent to this thread (from its own
// process or over the bus), so a peer that sends back into this thread does
// not deadlock. A post counts as delivered once the receiver's socket holds
// it: a receiver that closes a connection shuts it for reading first, so a
// post it would not read fails at the send.
struct Target {
  std::string id;
  UniqueFd fd;
  enum class Stage { kConnect, kSend, kAnswer, kDone } stage = Stage::kConnect;
  bool cached = false;  // a kept connection, which may have gone stale
  Result result = Result::kTimeout;
  Frame reply;
};

void StartTarget(const std::string& dir, Target& t, bool allow_cached) {
  t.fd = allow_cached ? ConnectionCache::Get().Take(t.id) : UniqueFd();
  t.cached = static_cast<bool>(t.fd);
  if (!t.fd) {
    Result why;
    t.fd = TryConnect(dir, t.id, &why);
    if (!t.fd && why != Result::kTimeout) {
      t.result = why;
      t.stage = Target::Stage::kDone;
      return;
    }
  }
  t.stage = t.fd ? Target::Stage::kSend : Target::Stage::kConnect;
}

void Finish(Target& t, Result r, bool keep) {
  t.result = r;
  t.stage = Target::Stage::kDone;
  if (keep) ConnectionCache::Get().Give(t.id, std::move(t.fd));
  t.fd.reset();
}

// Writes the frame; false while the socket is full.
bool TrySend(const std::string& dir, Target& t, const std::vector<std::uint8_t>& bytes, bool want_reply) {
  ssize_t sent = send(t.fd.get(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  if (sent < 0 && (errno == EAGAIN || errno == EINTR)) return false;
  if (sent != static_cast<ssize_t>(bytes.size())) {
    if (t.cached) {  // the kept connection had gone stale; nothing was delivered
      StartTarget(dir, t, false);
      return t.stage != Target::Stage::kSend;
    }
    Finish(t, Result::kDead, false);
    return true;
  }
  if (want_reply) {
    t.stage = Target::Stage::kAnswer;
  } else {
    Finish(t, Result::kOk, true);
  }
  return true;
}

void ReadAnswer(Target& t, std::uint32_t seq) {
  Frame in;
  const char* bad = "";
  ReadResult rr = ReadFrame(t.fd.get(), &in, &bad);
  if (rr == ReadResult::kNothing) return;
  if (rr == ReadResult::kClosed) return Finish(t, Result::kDead, false);  // its window went away meanwhile
  if (rr == ReadResult::kBad) {
    Drop("a malformed answer", bad);
    return Finish(t, Result::kFailed, false);
  }
  if (in.type != FrameType::kReply || in.seq != seq) return;
  t.reply = std::move(in);
  Finish(t, Result::kOk, true);
}

void RequestAll(std::vector<Target>& targets, Frame frame, bool want_reply, int timeout_ms) {
  std::string dir = SenderBusDirectory();
  for (Target& t : targets) {
    t.stage = Target::Stage::kDone;
    t.result = Result::kFailed;
  }
  if (dir.empty()) return;
  frame.seq = g_seq++;
  std::vector<std::uint8_t> bytes = qova::bus::EncodeFrame(frame);
  if (bytes.empty()) return;
  std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(std::max(timeout_ms, 0));
  for (Target& t : targets) {
    if (qova::bus::IsValidEndpointId(t.id)) StartTarget(dir, t, true);
  }
  std::vector<pollfd> fds;
  std::vector<Target*> polled;
  for (;;) {
    fds.clear();
    polled.clear();
    bool connecting = false;
    for (Target& t : targets) {
      if (t.stage == Target::Stage::kConnect) {
        Result why;
        t.fd = TryConnect(dir, t.id, &why);
        if (t.fd) {
          t.stage = Target::Stage::kSend;
        } else if (why != Result::kTimeout) {
          Finish(t, why, false);
        } else {
          connecting = true;
        }
      }
      if (t.stage == Target::Stage::kSend && !TrySend(dir, t, bytes, want_reply)) {
        fds.push_back({t.fd.get(), POLLOUT, 0});
        polled.push_back(&t);
      } else if (t.stage == Target::Stage::kConnect) {
        connecting = true;
      }
      if (t.stage == Target::Stage::kAnswer) {
        fds.push_back({t.fd.get(), POLLIN, 0});
        polled.push_back(&t);
      }
    }
    if (polled.empty() && !connecting) break;
    int left = RemainingMs(deadline);
    if (left == 0) break;
    std::size_t own = fds.size();
    if (want_reply) AppendIncomingPollFds(&fds);
    int n = poll(fds.data(), fds.size(), connecting ? std::min(left, kConnectRetryMs) : left);
    if (n <= 0) continue;
    if (std::any_of(fds.begin() + static_cast<std::ptrdiff_t>(own), fds.end(), [](const pollfd& p) { return p.revents != 0; })) {
      NoteReady(fds.data() + own + 1, fds.size() - own - 1);  // after the queue's wake-up fd
      ServeIncoming(true);
    }
    for (std::size_t i = 0; i < polled.size(); ++i) {
      Target& t = *polled[i];
      if (fds[i].revents && t.stage == Target::Stage::kAnswer) ReadAnswer(t, frame.seq);
    }
  }
  for (Target& t : targets) {
    if (t.stage != Target::Stage::kDone) Finish(t, Result::kTimeout, false);  // a late answer finds no one
  }
}

Result Request(const std::string& id, Frame frame, bool want_reply, int timeout_ms, Frame* reply) {
  std::vector<Target> one(1);
  one[0].id = id;
  RequestAll(one, std::move(frame), want_reply, timeout_ms);
  if (reply) *reply = std::move(one[0].reply);
  return one[0].result;
}

// The endpoints of other processes in the bus folder, in a stable order.
std::vector<std::string> ForeignEndpoints(const std::string& dir) {
  std::vector<std::string> ids;
  DIR* d = opendir(dir.c_str());
  if (!d) return ids;
  std::string suffix = kSocketSuffix;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::string id = name.substr(0, name.size() - suffix.size());
    if (qova::bus::IsValidEndpointId(id) && !IsOwnId(id)) ids.push_back(id);
  }
  closedir(d);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The class and title another process published for its window.
bool ReadInfo(const std::string& dir, const std::string& id, Frame* info) {
  std::string path = PathOf(dir, id, kInfoSuffix);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::size_t>(st.st_size) > qova::bus::kMaxFrameBytes)
    return false;
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return false;
  if (qova::bus::DecodeFrame(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), info) !=
          DecodeError::kNone ||
      info->type != FrameType::kWindowInfo) {
    Drop("a malformed window info file", id);
    return false;
  }
  return true;
}

bool MessageFrame(UINT msg, WPARAM wParam, LPARAM lParam, FrameType type, Frame* f) {
  f->type = type;
  f->wparam = static_cast<std::uint64_t>(wParam);
  f->lparam = static_cast<std::int64_t>(lParam);
  if (msg >= kFirstRegisteredMessage) {
    f->name = WideToUtf8String(RegisteredMessageName(msg));
    if (f->name.empty()) return false;  // not a name this process registered
  } else {
    f->message = msg;
  }
  return msg != WM_COPYDATA && msg != WM_QUIT && msg != WM_NULL;
}

Result PostTo(const std::string& id, UINT msg, WPARAM wParam, LPARAM lParam) {
  Frame f;
  if (!MessageFrame(msg, wParam, lParam, FrameType::kPost, &f)) return Result::kFailed;
  return Request(id, std::move(f), false, kPostTimeoutMs, nullptr);
}

Result SendTo(const std::string& id, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeout_ms, LRESULT* result) {
  Frame f;
  if (msg == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!cds || (cds->cbData && !cds->lpData)) return Result::kFailed;
    if (cds->cbData > qova::bus::kMaxCopyDataBytes) {
      DebugOutputF("msg bus: copy-data of %u bytes is over the limit, not sent\n", cds->cbData);
      return Result::kFailed;
    }
    f.type = FrameType::kCopyData;
    f.data_kind = cds->dwData;
    const auto* p = static_cast<const std::uint8_t*>(cds->lpData);
    f.data.assign(p, p + cds->cbData);
    // wParam names the sending window; the receiver gets a handle for it.
    if (auto rec = FindRecord(reinterpret_cast<HWND>(wParam)); rec && rec->remote_id.empty())
      f.sender = rec->endpoint_id;
  } else if (!MessageFrame(msg, wParam, lParam, FrameType::kSend, &f)) {
    return Result::kFailed;
  }
  Frame reply;
  Result r = Request(id, std::move(f), true, static_cast<int>(std::min<UINT>(timeout_ms, 0x7FFFFFFF)), &reply);
  if (r != Result::kOk) return r;
  if (!(reply.flags & qova::bus::kFlagHandled)) return Result::kFailed;
  if (result) *result = static_cast<LRESULT>(reply.lparam);
  return Result::kOk;
}

}  // namespace

std::string OpenEndpoint(HWND hwnd, const std::wstring& class_name, const std::wstring& title) {
  std::string dir = qova::bus::BusDirectory();
  if (dir.empty()) return {};
  auto ep = std::make_shared<Endpoint>();
  Endpoints& e = Endpoints::Get();
  {
    std::lock_guard<std::mutex> lock(e.mutex);
    ep->id = std::to_string(getpid()) + "-" + std::to_string(++e.counter);
  }
  ep->socket_path = PathOf(dir, ep->id, kSocketSuffix);
  ep->info_path = PathOf(dir, ep->id, kInfoSuffix);
  ep->hwnd = hwnd;
  // Bound under a temporary name and renamed once listening, so nobody
  // ever sees a socket file that refuses connections and takes it for a
  // dead one. The info file comes first: a socket without one is not found.
  std::string temp = dir + "/." + ep->id + ".tmp";
  sockaddr_un addr;
  if (!MakeAddress(ep->socket_path, &addr) || !MakeAddress(temp, &addr)) {
    DebugOutputF("msg bus: folder path too long for a socket: %s\n", dir.c_str());
    return {};
  }
  ep->listen_fd = UniqueFd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  unlink(temp.c_str());
  bool ok = ep->listen_fd && WriteInfo(ep->info_path, class_name, title) &&
            bind(ep->listen_fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            listen(ep->listen_fd.get(), kListenBacklog) == 0 && rename(temp.c_str(), ep->socket_path.c_str()) == 0;
  if (!ok) {
    DebugOutputF("msg bus: cannot open an endpoint in %s: %s\n", dir.c_str(), std::strerror(errno));
    unlink(temp.c_str());
    unlink(ep->info_path.c_str());
    return {};
  }
  {
    std::lock_guard<std::mutex> lock(e.mutex);
    e.info_paths[ep->id] = ep->info_path;
    e.files.insert(ep->socket_path);
    e.files.insert(ep->info_path);
    if (!e.exit_hook) {
      e.exit_hook = true;
      std::atexit(UnlinkAllAtExit);
    }
  }
  BusOfThisThread(true)->endpoints.push_back(ep);
  return ep->id;
}

void CloseEndpoint(const std::string& endpoint_id) {
  Endpoints& e = Endpoints::Get();
  std::shared_ptr<ThreadBus> tb;
  {
    std::lock_guard<std::mutex> lock(e.mutex);
    e.info_paths.erase(endpoint_id);
    for (auto& [tid, t] : e.threads)
      for (auto& ep : t->endpoints)
        if (ep->id == endpoint_id) tb = t;
  }
  if (!tb) return;
  // Closed on its owner thread (DestroyWindow runs there), so no wait of
  // that thread is polling these sockets now.
  for (auto& ep : tb->endpoints) {
    if (ep->id != endpoint_id) continue;
    unlink(ep->socket_path.c_str());
    unlink(ep->info_path.c_str());
    std::lock_guard<std::mutex> lock(e.mutex);
    e.files.erase(ep->socket_path);
    e.files.erase(ep->info_path);
  }
  std::erase_if(tb->conns, [&](const std::shared_ptr<Conn>& c) {
    if (c->endpoint->id != endpoint_id) return false;
    c->dead = true;  // a frame of it being handled right now finishes first
    return !c->serving;
  });
  std::erase_if(tb->endpoints, [&](const std::shared_ptr<Endpoint>& ep) { return ep->id == endpoint_id; });
  if (tb->endpoints.empty() && tb->conns.empty()) {
    std::lock_guard<std::mutex> lock(e.mutex);
    std::erase_if(e.threads, [&](const auto& kv) { return kv.second == tb; });
  }
}

std::string SocketPathOf(const std::string& endpoint_id) {
  Endpoints& e = Endpoints::Get();
  std::lock_guard<std::mutex> lock(e.mutex);
  for (auto& [tid, t] : e.threads)
    for (auto& ep : t->endpoints)
      if (ep->id == endpoint_id) return ep->socket_path;
  return {};
}

void UpdateEndpoint(const std::string& endpoint_id, const std::wstring& class_name, const std::wstring& title) {
  std::string path;
  {
    Endpoints& e = Endpoints::Get();
    std::lock_guard<std::mutex> lock(e.mutex);
    auto it = e.info_paths.find(endpoint_id);
    if (it == e.info_paths.end()) return;
    path = it->second;
  }
  WriteInfo(path, class_name, title);
}

void AppendPollFds(std::vector<pollfd>* fds) {
  auto tb = BusOfThisThread(false);
  if (!tb) return;
  for (auto& ep : tb->endpoints) fds->push_back({ep->listen_fd.get(), POLLIN, 0});
  for (auto& c : tb->conns)
    if (!c->serving && !c->dead) fds->push_back({c->fd.get(), POLLIN, 0});
}

thread_local std::vector<pollfd> t_ready;  // NoteReady's hint
thread_local bool t_have_ready = false;

void NoteReady(const pollfd* fds, std::size_t count) {
  t_ready.assign(fds, fds + count);
  t_have_ready = true;
}

void ServeReady(bool look) {
  auto tb = BusOfThisThread(false);
  if (!tb || (tb->endpoints.empty() && tb->conns.empty())) return;
  // Copies: a handler may open or close endpoints, or wait and come back
  // here for other connections.
  auto eps = tb->endpoints;
  std::vector<std::shared_ptr<Conn>> conns;
  std::vector<pollfd> fds;
  for (auto& ep : eps) fds.push_back({ep->listen_fd.get(), POLLIN, 0});
  for (auto& c : tb->conns) {
    if (c->serving || c->dead) continue;
    conns.push_back(c);
    fds.push_back({c->fd.get(), POLLIN, 0});
  }
  // The wait that just returned already polled these (same fds, same
  // order); otherwise look now.
  bool hinted = t_have_ready && t_ready.size() == fds.size() &&
                std::equal(fds.begin(), fds.end(), t_ready.begin(),
                           [](const pollfd& a, const pollfd& b) { return a.fd == b.fd; });
  t_have_ready = false;
  if (hinted) {
    fds.swap(t_ready);
  } else if (!look || poll(fds.data(), fds.size(), 0) <= 0) {
    return;
  }
  for (std::size_t i = 0; i < eps.size(); ++i)
    if (fds[i].revents & POLLIN) Accept(*tb, eps[i]);
  for (std::size_t i = 0; i < conns.size(); ++i) {
    Conn& c = *conns[i];
    if (!fds[eps.size() + i].revents || c.dead) continue;
    Frame f;
    const char* bad = "";
    ReadResult rr = ReadFrame(c.fd.get(), &f, &bad);
    if (rr == ReadResult::kNothing) continue;
    if (rr == ReadResult::kClosed) {
      c.dead = true;
      continue;
    }
    if (rr == ReadResult::kBad) {
      Drop("a malformed frame", bad);
      c.dead = true;  // a peer that speaks nonsense is not listened to further
      continue;
    }
    c.last_used_ms = NowMs();
    c.serving = true;
    Handle(c, f);
    c.serving = false;
    c.last_used_ms = NowMs();
  }
  CloseIdle(*tb, NowMs());
  std::erase_if(tb->conns, [](const std::shared_ptr<Conn>& c) { return c->dead && !c->serving; });
}

HWND FindRemote(const std::wstring& class_name, const std::wstring& title) {
  std::string dir = qova::bus::BusDirectory();
  if (dir.empty()) return nullptr;
  for (const std::string& id : ForeignEndpoints(dir)) {
    Frame info;
    if (!ReadInfo(dir, id, &info)) continue;
    if (!class_name.empty() && !EqualNoCase(class_name, Utf8ToWideString(info.class_name))) continue;
    if (!title.empty() && !EqualNoCase(title, Utf8ToWideString(info.title))) continue;
    // Only a window whose process still listens is found; the connection
    // is kept for what the caller sends next.
    Result why;
    UniqueFd fd = Connect(dir, id, NowMs() + kAliveTimeoutMs, &why);
    if (!fd && why != Result::kTimeout) continue;
    if (fd) ConnectionCache::Get().Give(id, std::move(fd));
    return ProxyForEndpoint(id);
  }
  return nullptr;
}

bool IsRemoteAlive(const std::string& endpoint_id) {
  UniqueFd fd = ConnectionCache::Get().Take(endpoint_id);
  if (fd) {
    // An idle connection has nothing to read: input or a hang-up means the
    // other end is gone.
    pollfd p{fd.get(), POLLIN, 0};
    if (poll(&p, 1, 0) != 0) fd.reset();
  }
  if (!fd) {
    std::string dir = qova::bus::BusDirectory();
    if (dir.empty()) return false;
    Result why;
    fd = Connect(dir, endpoint_id, NowMs() + kAliveTimeoutMs, &why);
    if (!fd) return why == Result::kTimeout;  // busy, but there
  }
  ConnectionCache::Get().Give(endpoint_id, std::move(fd));
  return true;
}

bool PostRemote(const std::string& endpoint_id, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostTo(endpoint_id, msg, wParam, lParam) == Result::kOk;
}

bool SendRemote(const std::string& endpoint_id, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeout_ms,
                LRESULT* result) {
  return SendTo(endpoint_id, msg, wParam, lParam, timeout_ms, result) == Result::kOk;
}

bool BroadcastRemote(UINT msg, WPARAM wParam, LPARAM lParam, bool post, UINT timeout_ms) {
  std::string dir = qova::bus::BusDirectory();
  if (dir.empty()) return true;
  std::vector<Target> targets;
  for (std::string& id : ForeignEndpoints(dir)) {
    targets.emplace_back();
    targets.back().id = std::move(id);
  }
  if (targets.empty()) return true;
  Frame f;
  if (!MessageFrame(msg, wParam, lParam, post ? FrameType::kPost : FrameType::kSend, &f)) return false;
  RequestAll(targets, std::move(f), !post, post ? kPostTimeoutMs : static_cast<int>(std::min<UINT>(timeout_ms, 0x7FFFFFFF)));
  bool all_ok = true;
  for (const Target& t : targets) {
    // A dead endpoint is cleaned up, not a failure of the broadcast.
    bool ok = t.result == Result::kDead ||
              (t.result == Result::kOk && (post || (t.reply.flags & qova::bus::kFlagHandled)));
    if (!ok) {
      all_ok = false;
      DebugOutputF("msg bus: broadcast did not reach %s\n", t.id.c_str());
    }
  }
  return all_ok;
}

}  // namespace qova::msgdetail::bus

namespace qova::bus {

std::string BusDirectory() {
  std::string base = RuntimeDir();
  std::string dir = base.empty() ? JoinPath(TempDir(), "qova-t318-" + std::to_string(geteuid()))
                                 : JoinPath(base, "qova-t318");
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    DebugOutputF("msg bus: cannot make %s: %s\n", dir.c_str(), std::strerror(errno));
    return {};
  }
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    DebugOutputF("msg bus: %s is not a folder of this user, bus not used\n", dir.c_str());
    return {};
  }
  if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) return {};
  return dir;
}

std::string EndpointPath(HWND hwnd) {
  auto rec = msgdetail::FindRecord(hwnd);
  return rec && !rec->endpoint_id.empty() ? msgdetail::bus::SocketPathOf(rec->endpoint_id) : std::string();
}

Stats GetStats() {
  return Stats{msgdetail::bus::g_dropped.load(), msgdetail::bus::g_refused.load(), msgdetail::ProxyCount()};
}

void SetIdleTimeoutForTesting(std::optional<int> ms) {
  msgdetail::bus::g_idle_timeout_ms = ms ? static_cast<std::uint64_t>(*ms) : msgdetail::bus::kIdleTimeoutMs;
}

void SetExpectedPeerUidForTesting(std::optional<std::uint32_t> uid) {
  std::lock_guard<std::mutex> lock(msgdetail::bus::g_uid_mutex);
  msgdetail::bus::g_expected_uid = uid;
  // Connections checked under the old rule are not kept.
  msgdetail::bus::ConnectionCache::Get().Clear();
}

}  // namespace qova::bus
