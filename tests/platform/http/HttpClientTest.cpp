// The HTTP client against a local server: the request as it goes out, what
// of a reply is kept, the refusals, and a hanging request stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/http/HttpClient.h"
#include "support/LocalHttpServer.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::LocalHttpServer;

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

int Post(const std::string& url, const std::string& body, std::string& reply, std::size_t cap = 1000,
         HttpStop* stop = nullptr) {
  HttpResetSettings();
  return HttpRequest(L"post", Wide(url), body.data(), body.size(), reply, cap, stop);
}

TEST(HttpClient, PostsTheFormWithItsHeaders) {
  LocalHttpServer server;
  server.SetJsonReply(R"({"a":1})");
  std::string reply = "kept:";
  EXPECT_EQ(Post(server.Url("/api/updates"), "app_key=K&version=102", reply), 7);
  EXPECT_EQ(reply, R"(kept:{"a":1})");
  EXPECT_EQ(HttpGetLastError(), 0u);
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string request = server.Requests()[0];
  EXPECT_EQ(request.rfind("POST /api/updates HTTP/1.1\r\n", 0), 0u) << request;
  for (const char* header : {"\r\nUser-Agent: WinHTTP Client/1.0\r\n", "\r\nContent-Length: 21\r\n",
                             "\r\nContent-Type: application/x-www-form-urlencoded\r\n",
                             "\r\nAccept: application/prs.Velmo.v1+json\r\n"})
    EXPECT_NE(request.find(header), std::string::npos) << header << " in " << request;
  EXPECT_EQ(request.find("Expect:"), std::string::npos);
  EXPECT_EQ(server.LastBody(), "app_key=K&version=102");
}

TEST(HttpClient, RefusesMethodsAndEmptyUrls) {
  std::string reply;
  HttpResetSettings();
  EXPECT_EQ(HttpRequest(L"put", L"http://127.0.0.1:1/", nullptr, 0, reply, 100), -1);
  EXPECT_EQ(HttpGetLastError(), 87u);
  EXPECT_EQ(HttpRequest(L"POST", L"", nullptr, 0, reply, 100), -1);
  EXPECT_EQ(HttpGetLastError(), 3u);
  EXPECT_TRUE(reply.empty());
}

struct ReplyCase {
  const char* what;
  std::string raw;  // the server's bytes
  int want;         // HttpRequest's result
  std::uint32_t error;
};

TEST(HttpClient, KeepsOnlyA2xxReplyWithinTheBuffer) {
  const std::string big(1001, 'x');
  const std::string fits(1000, 'y');
  auto ok = [](const std::string& body, int status = 200) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  };
  const ReplyCase cases[] = {
      {"200", ok("{}"), 2, 0},
      {"204 empty", ok("", 204), 0, 0},
      {"404 with JSON", ok(R"({"name":"x"})", 404), 0, kHttpErrorInvalidServerResponse},
      {"500", ok("oops", 500), 0, kHttpErrorInvalidServerResponse},
      {"exactly the cap", ok(fits), 1000, 0},
      {"one over the cap", ok(big), 0, kHttpErrorReplyTooLarge},
      {"not HTTP", "garbage\r\n\r\n", 0, kHttpErrorInvalidServerResponse},
  };
  LocalHttpServer server;
  for (const ReplyCase& c : cases) {
    server.SetReply(c.raw);
    std::string reply;
    EXPECT_EQ(Post(server.Url("/"), "a=1", reply), c.want) << c.what;
    EXPECT_EQ(reply.size(), static_cast<std::size_t>(c.want)) << c.what;
    EXPECT_EQ(HttpGetLastError(), c.error) << c.what;
  }
}

TEST(HttpClient, AnUnreachableServerLeavesNoLinkServer) {
  std::string reply(20, '\0');
  reply.clear();
  EXPECT_EQ(Post("http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/", "a=1", reply), 0);
  EXPECT_EQ(reply, "NO_LINK_SERVER");
  EXPECT_EQ(HttpGetLastError(), kHttpErrorCannotConnect);
}

TEST(HttpClient, SpeaksHttpAndHttpsOnlyAlsoOnRedirects) {
  qova::test::ScratchDir dir;
  const std::string secret = dir.Write("secret.json", R"({"name":"from a file"})");
  std::string reply;
  EXPECT_EQ(Post("file://" + secret, "a=1", reply), 0);
  EXPECT_EQ(reply, "NO_LINK_SERVER");
  EXPECT_EQ(HttpGetLastError(), kHttpErrorUnrecognizedScheme);

  LocalHttpServer server;
  server.SetReply("HTTP/1.1 302 Found\r\nLocation: file://" + secret +
                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  reply.clear();
  EXPECT_EQ(Post(server.Url("/api/updates"), "a=1", reply), 0);
  EXPECT_TRUE(reply.empty()) << reply;
  EXPECT_EQ(HttpGetLastError(), kHttpErrorRedirectFailed);

  // An http redirect is followed.
  LocalHttpServer target;
  target.SetJsonReply(R"({"ok":1})");
  server.SetReply("HTTP/1.1 307 Moved\r\nLocation: " + target.Url("/next") +
                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  reply.clear();
  EXPECT_EQ(Post(server.Url("/api/updates"), "a=1", reply), 8);
  EXPECT_EQ(target.Requests().size(), 1u);
}

TEST(HttpClient, AStopEndsAHangingRequestAtOnce) {
  LocalHttpServer server;
  server.SetHang(true);
  HttpStop stop;
  std::thread aborter([&] {
    while (server.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop.Abort();
  });
  std::string reply;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Post(server.Url("/"), "a=1", reply, 1000, &stop), 0);
  aborter.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(reply.empty());
  EXPECT_EQ(HttpGetLastError(), kHttpErrorCancelled);
  // Aborted stays aborted: the next request does not go out.
  EXPECT_EQ(Post(server.Url("/"), "a=1", reply, 1000, &stop), 0);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(HttpClient, ChecksCertificates) {
  // A server with a self-signed certificate is refused.
  qova::test::ScratchDir dir;
  const std::string cert = dir / "c.pem", key = dir / "k.pem";
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout '" + key +
                           "' -out '" + cert + "' >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no openssl";
  const int port = LocalHttpServer::ClosedPort();
  const std::string serve = "openssl s_server -quiet -www -accept " + std::to_string(port) + " -cert '" + cert +
                            "' -key '" + key + "' >/dev/null 2>&1 & echo $! > '" + (dir / "pid") + "'";
  ASSERT_EQ(std::system(serve.c_str()), 0);
  std::string reply;
  // Until the server listens, the request is not sent.
  for (int i = 0; i < 100; ++i) {
    reply.clear();
    Post("https://127.0.0.1:" + std::to_string(port) + "/", "a=1", reply);
    if (HttpGetLastError() != kHttpErrorCannotConnect) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(HttpGetLastError(), kHttpErrorSecureFailure);
  EXPECT_EQ(reply, "NO_LINK_SERVER");
  (void)!std::system(("kill $(cat '" + (dir / "pid") + "')").c_str());
}

TEST(HttpClient, FormEncodesValues) {
  EXPECT_EQ(HttpFormEncode("VELMO_1_RM52T01A_MS_1"), "VELMO_1_RM52T01A_MS_1");
  EXPECT_EQ(HttpFormEncode("a b&c=d+e%/\xE4"), "a%20b%26c%3Dd%2Be%25%2F%E4");
}

}  // namespace
