#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace qova::test {

namespace {

int BoundSocket(int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("bind failed");
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *port = ntohs(addr.sin_port);
  return fd;
}

// Waits for fd or the wake pipe; false when woken.
bool WaitReadable(int fd, int wake) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
  for (;;) {
    int n = ::poll(fds, 2, -1);
    if (n < 0) continue;
    if (fds[1].revents) return false;
    if (fds[0].revents) return true;
  }
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
  listen_ = BoundSocket(&port_);
  ::listen(listen_, 8);
  if (::pipe(wake_) != 0) throw std::runtime_error("pipe failed");
  SetJsonReply("{}");
  thread_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  char c = 1;
  (void)!::write(wake_[1], &c, 1);
  thread_.join();
  ::close(listen_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::SetReply(std::string raw) {
  std::lock_guard<std::mutex> lock(mutex_);
  reply_ = std::move(raw);
}

void LocalHttpServer::SetJsonReply(const std::string& body, int status) {
  SetReply("HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

void LocalHttpServer::SetHang(bool hang) {
  std::lock_guard<std::mutex> lock(mutex_);
  hang_ = hang;
}

std::vector<std::string> LocalHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::string LocalHttpServer::LastBody() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (requests_.empty()) return "<none>";
  const std::string& r = requests_.back();
  std::size_t end = r.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : r.substr(end + 4);
}

int LocalHttpServer::ClosedPort() {
  int port = 0;
  int fd = BoundSocket(&port);
  ::close(fd);
  return port;
}

void LocalHttpServer::Serve() {
  while (WaitReadable(listen_, wake_[0])) {
    int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Answer(fd);
    ::close(fd);
  }
}

void LocalHttpServer::Answer(int fd) {
  std::string request;
  std::size_t want = std::string::npos;  // head + body length, once the head is in
  char buf[4096];
  while (want == std::string::npos || request.size() < want) {
    if (!WaitReadable(fd, wake_[0])) return;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<std::size_t>(n));
    std::size_t head = request.find("\r\n\r\n");
    if (want == std::string::npos && head != std::string::npos) {
      std::size_t body = 0;
      for (const char* name : {"Content-Length:", "content-length:"}) {
        std::size_t at = request.find(name);
        if (at != std::string::npos && at < head) body = std::strtoul(request.c_str() + at + 15, nullptr, 10);
      }
      want = head + 4 + body;
    }
  }
  std::string reply;
  bool hang = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    reply = reply_;
    hang = hang_;
  }
  if (hang) {
    WaitReadable(fd, wake_[0]);  // until the client gives up or the server ends
    return;
  }
  std::size_t off = 0;
  while (off < reply.size()) {
    ssize_t n = ::send(fd, reply.data() + off, reply.size() - off, MSG_NOSIGNAL);
    if (n <= 0) break;
    off += static_cast<std::size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  // Let the client read to the end before the socket goes.
  while (WaitReadable(fd, wake_[0]) && ::recv(fd, buf, sizeof buf, 0) > 0) {
  }
}

}  // namespace qova::test
