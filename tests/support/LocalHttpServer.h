#pragma once
// An HTTP server on 127.0.0.1 for tests: each connection's request is kept
// raw (head and body as received) and answered with the scripted bytes,
// then closed. A hanging server answers nothing until it is destroyed.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qova::test {

class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by path.
  std::string Url(const std::string& path = "/") const;

  // The raw reply for the next requests.
  void SetReply(std::string raw);
  // A 200 reply with the body (Content-Type JSON).
  void SetJsonReply(const std::string& body, int status = 200);
  // Keeps connections open without an answer.
  void SetHang(bool hang);

  // Every request so far, raw, in arrival order.
  std::vector<std::string> Requests() const;
  // The body of the last request (after the blank line).
  std::string LastBody() const;

  // A port on 127.0.0.1 that nothing listens on.
  static int ClosedPort();

 private:
  void Serve();
  void Answer(int fd);

  int listen_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex mutex_;
  std::string reply_;
  bool hang_ = false;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace qova::test
