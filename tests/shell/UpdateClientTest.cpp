// The update check against a local server: the exact request, what each
// reply makes of the row's record, an unreachable or unnamed server, and the
// installed version.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/base/Registry.h"
#include "platform/http/HttpClient.h"
#include "shell/UpdateClient.h"
#include "support/LocalHttpServer.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::LocalHttpServer;
using qova::test::ScopedEnv;
using qova::test::ScratchDir;

const char kUpdateKey[] = "SOFTWARE\\QOVA T318 Pro Device\\Update";

struct UpdateHome {
  ScratchDir scratch;
  ScopedEnv config{"XDG_CONFIG_HOME", scratch / "config"};
  void SetBaseUrl(const std::string& url) { qova::RegistryStore().SetString(kUpdateKey, "BaseUrl", url); }
};

BuiltinDeviceRow MouseRow(int version) {
  BuiltinDeviceRow row = BuiltinDeviceTable[0];
  row.version = version;
  return row;
}

TEST(UpdateClient, SendsTheFormToUpdates) {
  UpdateHome home;
  LocalHttpServer server;
  home.SetBaseUrl(server.Url("/api/"));
  UpdateClient client;
  const CDuiString key = client.BuildAppKey(MouseRow(0x0102));
  EXPECT_EQ(key, L"VELMO_1_RM52T01A_MS_1");
  client.CheckUpdate(key, 0x0102, 1);
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string request = server.Requests()[0];
  EXPECT_EQ(request.rfind("POST /api/updates HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("\r\nContent-Length: 41\r\n"), std::string::npos) << request;
  EXPECT_NE(request.find("\r\nAccept: application/prs.Velmo.v1+json\r\n"), std::string::npos);
  // No terminating zero byte goes out.
  EXPECT_EQ(server.LastBody(), "app_key=VELMO_1_RM52T01A_MS_1&version=102");

  client.CheckUpdate(L"a&version=1 x", 1000, 0);
  EXPECT_EQ(server.LastBody(), "app_key=a%26version%3D1%20x&version=1000");
  EXPECT_EQ(client.BuildAppKey(MouseRow(0)), L"NULL");
}

struct ReplyCase {
  const char* what;
  int version;
  int hexVersion;
  std::string reply;  // a 200 reply's body, or raw bytes when it starts with "HTTP/"
  const wchar_t* name;
  int state;
  const wchar_t* oldRev;
  const wchar_t* updateRev;
};

TEST(UpdateClient, TurnsEachReplyIntoTheRowsRecord) {
  const std::string big = R"({"name":"MS","version":"0103","pad":")" + std::string(kUpdateReplyMaxBytes, 'x') + "\"}";
  const ReplyCase cases[] = {
      {"newer device", 0x0102, 1, R"({"name":"MS","version":"0103","path":"http://x/f.bin","device_id":5})", L"MS", 1,
       L"V0102", L"V0103"},
      {"same device", 0x0102, 1, R"({"name":"MS","version":"102"})", L"MS", 7, L"V0102", L"V102"},
      {"hex digits", 0x0019, 1, R"({"name":"MS","version":"1a"})", L"MS", 1, L"V0019", L"V1a"},
      {"newer app", 1000, 0, R"({"name":"AP","version":"1001","version_name":"V1.0.0.1"})", L"AP", 1, L"V1000",
       L"V1.0.0.1"},
      {"older app", 1000, 0, R"({"name":"AP","version":999,"version_name":"V0.9.9.9"})", L"AP", 7, L"V1000",
       L"V0.9.9.9"},
      {"not JSON", 0x0102, 1, "<html>", L"", 7, L"", L""},
      {"JSON array", 0x0102, 1, "[1,2]", L"", 7, L"", L""},
      {"empty", 0x0102, 1, "", L"", 7, L"", L""},
      {"404 with JSON", 0x0102, 1,
       "HTTP/1.1 404 No\r\nContent-Length: 31\r\nConnection: close\r\n\r\n{\"name\":\"MS\",\"version\":\"0103\"}",
       L"", 7, L"", L""},
      {"over the cap", 0x0102, 1, big, L"", 7, L"", L""},
  };
  UpdateHome home;
  LocalHttpServer server;
  home.SetBaseUrl(server.Url("/api/"));
  UpdateClient client;
  for (const ReplyCase& c : cases) {
    if (c.reply.rfind("HTTP/", 0) == 0) server.SetReply(c.reply);
    else server.SetJsonReply(c.reply);
    const UpdateCheckResult r = client.CheckUpdate(L"K", c.version, c.hexVersion);
    EXPECT_EQ(r.name, c.name) << c.what;
    EXPECT_EQ(r.state, c.state) << c.what;
    EXPECT_EQ(r.oldRevText, c.oldRev) << c.what;
    EXPECT_EQ(r.updateRevText, c.updateRev) << c.what;
  }
  server.SetJsonReply(R"({"name":"MS","version":"0103","path":"http://x/f.bin","device_id":5})");
  const UpdateCheckResult r = client.CheckUpdate(L"K", 0x0102, 1);
  EXPECT_EQ(r.path, L"http://x/f.bin");
  EXPECT_EQ(r.deviceId, 5);
}

TEST(UpdateClient, UnreachableOrUnnamedServerIsNoLinkServer) {
  UpdateHome home;
  UpdateClient client;
  // No server named: nothing is sent.
  EXPECT_EQ(client.CheckUpdate(L"K", 1, 1).name, L"NO_LINK_SERVER");
  home.SetBaseUrl("http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/api/");
  EXPECT_EQ(client.CheckUpdate(L"K", 1, 1).name, L"NO_LINK_SERVER");
}

TEST(UpdateClient, ARedirectToAFileIsNotFollowed) {
  UpdateHome home;
  const std::string file = home.scratch.Write("offer.json", R"({"name":"MS","version":"ffff"})");
  LocalHttpServer server;
  server.SetReply("HTTP/1.1 302 Found\r\nLocation: file://" + file + "\r\nContent-Length: 0\r\n\r\n");
  home.SetBaseUrl(server.Url("/api/"));
  const UpdateCheckResult r = UpdateClient().CheckUpdate(L"K", 0x0102, 1);
  EXPECT_EQ(r.name, L"");
  EXPECT_EQ(r.state, 7);
}

TEST(UpdateClient, AStopEndsAHangingCheck) {
  UpdateHome home;
  LocalHttpServer server;
  server.SetHang(true);
  home.SetBaseUrl(server.Url("/api/"));
  HttpStop stop;
  std::thread aborter([&] {
    while (server.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop.Abort();
  });
  const auto start = std::chrono::steady_clock::now();
  const UpdateCheckResult r = UpdateClient().CheckUpdate(L"K", 1, 1, &stop);
  aborter.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(r.name, L"");
}

TEST(UpdateClient, InstalledVersionFromDisplayVersion) {
  UpdateHome home;
  UpdateClient client;
  EXPECT_EQ(client.GetInstalledVersion(), 1000);  // this build's V1.0.0.0
  const char key[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QOVA T318 Pro Device";
  for (auto [text, want] : {std::pair{"2.10", 210}, {"10.0.0.1", 10001}, {"1.0.2", 102}}) {
    qova::RegistryStore().SetString(key, "DisplayVersion", text);
    EXPECT_EQ(client.GetInstalledVersion(), want) << text;
  }
}

}  // namespace
