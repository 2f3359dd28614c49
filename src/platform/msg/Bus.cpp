#include "platform/msg/Bus.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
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
#include <map>
#include <thread>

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
constexpr std::size_t kMaxConnections = 64;
constexpr std::size_t kMaxIdlePerEndpoint = 4;
constexpr int kDescribeTimeoutMs = 250;
constexpr int kPostTimeoutMs = 500;
constexpr int kAliveTimeoutMs = 100;
constexpr const char* kSocketSuffix = ".sock";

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

std::string SocketPath(const std::string& dir, const std::string& id) { return dir + "/" + id + kSocketSuffix; }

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

bool SendFrameNow(int fd, const Frame& f) {
  std::vector<std::uint8_t> bytes = qova::bus::EncodeFrame(f);
  if (bytes.empty()) return false;
  return send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// --- the receiving side: one thread per process listens for every window

struct Endpoint {
  std::string id;
  std::string path;
  HWND hwnd = nullptr;
  UniqueFd listen_fd;
};

struct Conn {
  UniqueFd fd;
  std::shared_ptr<Endpoint> endpoint;
  std::atomic<bool> busy{false};  // a request is with the UI thread
  bool dead = false;              // listener thread only
};

// What a copy-data frame lends the receiving handler.
struct CopyBuffer {
  std::vector<std::uint8_t> bytes;
  COPYDATASTRUCT cds;
};

class Listener {
 public:
  static Listener& Get() {
    static Listener* l = new Listener();  // its thread runs until the process ends
    return *l;
  }

  std::string Open(HWND hwnd) {
    std::string dir = qova::bus::BusDirectory();
    if (dir.empty()) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    auto ep = std::make_shared<Endpoint>();
    ep->id = std::to_string(getpid()) + "-" + std::to_string(++counter_);
    ep->path = SocketPath(dir, ep->id);
    ep->hwnd = hwnd;
    // Bound under a temporary name and renamed once listening, so nobody
    // ever sees a socket file that refuses connections and takes it for a
    // dead one.
    std::string temp = dir + "/." + ep->id + ".tmp";
    sockaddr_un addr;
    if (!MakeAddress(temp, &addr) || !MakeAddress(ep->path, &addr)) {
      DebugOutputF("msg bus: folder path too long for a socket: %s\n", dir.c_str());
      return {};
    }
    MakeAddress(temp, &addr);
    ep->listen_fd = UniqueFd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    unlink(temp.c_str());
    if (!ep->listen_fd || bind(ep->listen_fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(ep->listen_fd.get(), kListenBacklog) != 0 || rename(temp.c_str(), ep->path.c_str()) != 0) {
      DebugOutputF("msg bus: cannot open an endpoint in %s: %s\n", dir.c_str(), std::strerror(errno));
      unlink(temp.c_str());
      return {};
    }
    endpoints_[ep->id] = ep;
    if (!thread_.joinable()) {
      wake_ = UniqueFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
      thread_ = std::thread([this] { Run(); });
      std::atexit([] { Listener::Get().UnlinkAll(); });
    }
    WakeLocked();
    return ep->id;
  }

  void Close(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = endpoints_.find(id);
    if (it == endpoints_.end()) return;
    unlink(it->second->path.c_str());
    endpoints_.erase(it);  // the listener closes the socket when it lets go
    WakeLocked();
  }

  bool IsOwn(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    return endpoints_.count(id) != 0;
  }

  std::string PathOf(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = endpoints_.find(id);
    return it == endpoints_.end() ? std::string() : it->second->path;
  }

  void Wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    WakeLocked();
  }

 private:
  void WakeLocked() {
    if (!wake_) return;
    std::uint64_t one = 1;
    ssize_t n = write(wake_.get(), &one, sizeof one);
    (void)n;
  }

  void UnlinkAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [id, ep] : endpoints_) unlink(ep->path.c_str());
  }

  void Run() {
    std::vector<std::uint8_t> buffer(qova::bus::kMaxFrameBytes + 1);
    for (;;) {
      std::vector<std::shared_ptr<Endpoint>> eps;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [id, ep] : endpoints_) eps.push_back(ep);
      }
      // Connections of a closed endpoint, or at their end, go.
      std::erase_if(conns_, [&](const std::shared_ptr<Conn>& c) {
        return c->dead || std::find(eps.begin(), eps.end(), c->endpoint) == eps.end();
      });
      std::vector<pollfd> fds;
      fds.push_back({wake_.get(), POLLIN, 0});
      for (auto& ep : eps) fds.push_back({ep->listen_fd.get(), POLLIN, 0});
      std::vector<std::shared_ptr<Conn>> polled;
      for (auto& c : conns_) {
        if (c->busy) continue;
        fds.push_back({c->fd.get(), POLLIN, 0});
        polled.push_back(c);
      }
      if (poll(fds.data(), fds.size(), -1) < 0) continue;
      std::uint64_t v;
      ssize_t n = read(wake_.get(), &v, sizeof v);
      (void)n;
      for (std::size_t i = 0; i < eps.size(); ++i)
        if (fds[1 + i].revents & POLLIN) Accept(eps[i]);
      for (std::size_t i = 0; i < polled.size(); ++i)
        if (fds[1 + eps.size() + i].revents) Read(polled[i], buffer);
    }
  }

  void Accept(const std::shared_ptr<Endpoint>& ep) {
    for (;;) {
      UniqueFd fd(accept4(ep->listen_fd.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (!fd) return;
      if (!PeerUidOk(fd.get())) {
        ++g_refused;
        DebugOutputF("msg bus: refused a peer of another user\n");
        continue;
      }
      if (conns_.size() >= kMaxConnections) {
        ++g_refused;
        DebugOutputF("msg bus: refused a connection, %zu open\n", conns_.size());
        continue;
      }
      auto c = std::make_shared<Conn>();
      c->fd = std::move(fd);
      c->endpoint = ep;
      conns_.push_back(std::move(c));
    }
  }

  void Read(const std::shared_ptr<Conn>& c, std::vector<std::uint8_t>& buffer) {
    iovec iov{buffer.data(), buffer.size()};
    msghdr mh{};
    mh.msg_iov = &iov;
    mh.msg_iovlen = 1;
    ssize_t n = recvmsg(c->fd.get(), &mh, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) {
      c->dead = true;
      return;
    }
    if (mh.msg_flags & MSG_TRUNC) {
      Drop("an oversized frame", {});
      c->dead = true;
      return;
    }
    Frame f;
    DecodeError e = qova::bus::DecodeFrame(buffer.data(), static_cast<std::size_t>(n), &f);
    if (e != DecodeError::kNone) {
      Drop("a malformed frame", qova::bus::DecodeErrorText(e));
      c->dead = true;  // a peer that speaks nonsense is not listened to further
      return;
    }
    Dispatch(c, std::move(f));
  }

  static UINT Resolve(const Frame& f) {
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

  static void Reply(Conn& c, std::uint32_t seq, LRESULT result, bool handled) {
    Frame r;
    r.type = FrameType::kReply;
    r.seq = seq;
    r.lparam = result;
    r.flags = handled ? qova::bus::kFlagHandled : 0;
    SendFrameNow(c.fd.get(), r);  // a sender that went away misses it
  }

  void Dispatch(const std::shared_ptr<Conn>& c, Frame f) {
    HWND hwnd = c->endpoint->hwnd;
    switch (f.type) {
      case FrameType::kDescribe: {
        std::wstring cls, title;
        if (!DescribeWindow(hwnd, &cls, &title)) {
          c->dead = true;
          return;
        }
        Frame r;
        r.type = FrameType::kDescribeReply;
        r.seq = f.seq;
        r.class_name = CutUtf8(WideToUtf8String(cls), qova::bus::kMaxTextBytes);
        r.title = CutUtf8(WideToUtf8String(title), qova::bus::kMaxTextBytes);
        SendFrameNow(c->fd.get(), r);
        return;
      }
      case FrameType::kPost: {
        UINT id = Resolve(f);
        if (id) PostMessageW(hwnd, id, static_cast<WPARAM>(f.wparam), static_cast<LPARAM>(f.lparam));
        return;
      }
      case FrameType::kSend: {
        UINT id = Resolve(f);
        if (!id) {
          Reply(*c, f.seq, 0, false);
          return;
        }
        SendToWindow(c, hwnd, id, static_cast<WPARAM>(f.wparam), static_cast<LPARAM>(f.lparam), f.seq, nullptr);
        return;
      }
      case FrameType::kCopyData: {
        auto buf = std::make_shared<CopyBuffer>();
        buf->bytes = std::move(f.data);
        buf->cds.dwData = static_cast<ULONG_PTR>(f.data_kind);
        buf->cds.cbData = static_cast<DWORD>(buf->bytes.size());
        buf->cds.lpData = buf->bytes.empty() ? nullptr : buf->bytes.data();
        HWND from = f.sender.empty() ? nullptr : ProxyForEndpoint(f.sender);
        SendToWindow(c, hwnd, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&buf->cds),
                     f.seq, buf);
        return;
      }
      case FrameType::kReply:
      case FrameType::kDescribeReply:
        Drop("an answer nobody asked for", {});
        c->dead = true;
        return;
    }
  }

  // Hands a send to the window's owner thread; the answer is written from
  // there. The connection is not read meanwhile: one request at a time.
  void SendToWindow(const std::shared_ptr<Conn>& c, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                    std::uint32_t seq, std::shared_ptr<CopyBuffer> keep) {
    auto r = std::make_shared<SendRecord>();
    r->hwnd = hwnd;
    r->msg = msg;
    r->wParam = wParam;
    r->lParam = lParam;
    c->busy = true;
    r->on_done = [c, seq, keep = std::move(keep)](LRESULT result, bool handled) {
      Reply(*c, seq, result, handled);
      c->busy = false;
      Listener::Get().Wake();
    };
    if (!QueueSend(r)) {
      auto done = std::move(r->on_done);
      done(0, false);
    }
  }

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Endpoint>> endpoints_;
  std::vector<std::shared_ptr<Conn>> conns_;  // listener thread only
  UniqueFd wake_;
  std::thread thread_;
  std::uint64_t counter_ = 0;
};

// --- the sending side

// Connections kept open to other processes' endpoints, at most a few each.
class ConnectionCache {
 public:
  static ConnectionCache& Get() {
    static ConnectionCache* c = new ConnectionCache();
    return *c;
  }
  UniqueFd Take(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = idle_.find(id);
    while (it != idle_.end() && !it->second.empty()) {
      UniqueFd fd(it->second.back().release());
      it->second.pop_back();
      // An idle connection has nothing to read; input or a hang-up means
      // the other end is gone.
      pollfd p{fd.get(), POLLIN, 0};
      if (poll(&p, 1, 0) == 0) return fd;
    }
    return UniqueFd();
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.clear();
  }
  void Give(const std::string& id, UniqueFd fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& v = idle_[id];
    if (v.size() < kMaxIdlePerEndpoint) v.push_back(std::move(fd));
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::vector<UniqueFd>> idle_;
};

enum class Result { kOk, kDead, kRefused, kTimeout, kFailed };

// Removes the socket file of an endpoint that refuses connections: its
// process is gone (a live one renames its socket into place only once it
// listens).
void RemoveStale(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
    unlink(path.c_str());
    DebugOutputF("msg bus: removed the dead endpoint %s\n", path.c_str());
  }
}

UniqueFd Connect(const std::string& dir, const std::string& id, std::uint64_t deadline, Result* why) {
  std::string path = SocketPath(dir, id);
  sockaddr_un addr;
  *why = Result::kDead;
  if (!MakeAddress(path, &addr)) return UniqueFd();
  UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) {
    *why = Result::kFailed;
    return UniqueFd();
  }
  for (;;) {
    if (connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) break;
    if (errno == EINTR) continue;
    if (errno == EAGAIN) {  // its backlog is full: busy, not dead
      if (NowMs() >= deadline) {
        *why = Result::kTimeout;
        return UniqueFd();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (errno == ECONNREFUSED) RemoveStale(path);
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

void DrainFd(int fd) {
  std::uint64_t v;
  ssize_t n = read(fd, &v, sizeof v);
  (void)n;
}

// One request to another process's endpoint. While it waits for the answer
// it handles messages sent to this thread, so a peer that sends back into
// this process does not deadlock with it.
Result Request(const std::string& id, Frame frame, bool want_reply, int timeout_ms, Frame* reply) {
  std::string dir = qova::bus::BusDirectory();
  if (dir.empty() || !qova::bus::IsValidEndpointId(id)) return Result::kFailed;
  frame.seq = g_seq++;
  std::vector<std::uint8_t> bytes = qova::bus::EncodeFrame(frame);
  if (bytes.empty()) return Result::kFailed;
  std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(std::max(timeout_ms, 0));
  for (int attempt = 0; attempt < 2; ++attempt) {
    UniqueFd fd = ConnectionCache::Get().Take(id);
    bool cached = static_cast<bool>(fd);
    if (!fd) {
      Result why;
      fd = Connect(dir, id, deadline, &why);
      if (!fd) return why;
    }
    ssize_t sent;
    for (;;) {
      sent = send(fd.get(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      if (sent >= 0 || (errno != EAGAIN && errno != EINTR)) break;
      pollfd p{fd.get(), POLLOUT, 0};
      if (poll(&p, 1, RemainingMs(deadline)) == 0) return Result::kTimeout;
    }
    if (sent != static_cast<ssize_t>(bytes.size())) {
      if (cached) continue;  // the kept connection had gone stale; nothing was delivered
      return Result::kDead;
    }
    if (!want_reply) {
      ConnectionCache::Get().Give(id, std::move(fd));
      return Result::kOk;
    }
    int wake = CurrentQueueWakeFd();
    std::vector<std::uint8_t> buffer(qova::bus::kMaxFrameBytes + 1);
    for (;;) {
      pollfd p[2] = {{fd.get(), POLLIN, 0}, {wake, POLLIN, 0}};
      int n = poll(p, 2, RemainingMs(deadline));
      if (n == 0) return Result::kTimeout;  // the connection is dropped: a late answer finds no one
      if (n < 0) continue;
      if (p[1].revents & POLLIN) {
        DrainFd(wake);
        ServeSentMessages();
      }
      if (!p[0].revents) continue;
      ssize_t got = recv(fd.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (got <= 0) return Result::kDead;  // its window went away meanwhile
      Frame in;
      if (static_cast<std::size_t>(got) > qova::bus::kMaxFrameBytes ||
          qova::bus::DecodeFrame(buffer.data(), static_cast<std::size_t>(got), &in) != DecodeError::kNone) {
        Drop("a malformed answer", id);
        return Result::kFailed;
      }
      bool answer = in.type == FrameType::kReply || in.type == FrameType::kDescribeReply;
      if (!answer || in.seq != frame.seq) continue;
      *reply = std::move(in);
      ConnectionCache::Get().Give(id, std::move(fd));
      return Result::kOk;
    }
  }
  return Result::kDead;
}

// The endpoints of other processes in the bus folder, in a stable order.
std::vector<std::string> ForeignEndpoints() {
  std::vector<std::string> ids;
  std::string dir = qova::bus::BusDirectory();
  if (dir.empty()) return ids;
  DIR* d = opendir(dir.c_str());
  if (!d) return ids;
  std::string suffix = kSocketSuffix;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::string id = name.substr(0, name.size() - suffix.size());
    if (qova::bus::IsValidEndpointId(id) && !Listener::Get().IsOwn(id)) ids.push_back(id);
  }
  closedir(d);
  std::sort(ids.begin(), ids.end());
  return ids;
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
  Frame unused;
  return Request(id, std::move(f), false, kPostTimeoutMs, &unused);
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
  if (reply.type != FrameType::kReply || !(reply.flags & qova::bus::kFlagHandled)) return Result::kFailed;
  if (result) *result = static_cast<LRESULT>(reply.lparam);
  return Result::kOk;
}

}  // namespace

std::string OpenEndpoint(HWND hwnd) { return Listener::Get().Open(hwnd); }

void CloseEndpoint(const std::string& endpoint_id) { Listener::Get().Close(endpoint_id); }

HWND FindRemote(const std::wstring& class_name, const std::wstring& title) {
  for (const std::string& id : ForeignEndpoints()) {
    Frame ask;
    ask.type = FrameType::kDescribe;
    Frame reply;
    if (Request(id, ask, true, kDescribeTimeoutMs, &reply) != Result::kOk) continue;
    if (reply.type != FrameType::kDescribeReply) continue;
    if (!class_name.empty() && !EqualNoCase(class_name, Utf8ToWideString(reply.class_name))) continue;
    if (!title.empty() && !EqualNoCase(title, Utf8ToWideString(reply.title))) continue;
    return ProxyForEndpoint(id);
  }
  return nullptr;
}

bool IsRemoteAlive(const std::string& endpoint_id) {
  UniqueFd fd = ConnectionCache::Get().Take(endpoint_id);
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
  bool all_ok = true;
  for (const std::string& id : ForeignEndpoints()) {
    Result r = post ? PostTo(id, msg, wParam, lParam) : SendTo(id, msg, wParam, lParam, timeout_ms, nullptr);
    // A dead endpoint is cleaned up, not a failure of the broadcast.
    if (r != Result::kOk && r != Result::kDead) all_ok = false;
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
  if (!rec || rec->endpoint_id.empty()) return {};
  return msgdetail::bus::Listener::Get().PathOf(rec->endpoint_id);
}

Stats GetStats() {
  return Stats{msgdetail::bus::g_dropped.load(), msgdetail::bus::g_refused.load()};
}

void SetExpectedPeerUidForTesting(std::optional<std::uint32_t> uid) {
  std::lock_guard<std::mutex> lock(msgdetail::bus::g_uid_mutex);
  msgdetail::bus::g_expected_uid = uid;
  // Connections checked under the old rule are not kept.
  msgdetail::bus::ConnectionCache::Get().Clear();
}

}  // namespace qova::bus
