#pragma once
// A small synchronous HTTP client over libcurl: one request at a time per
// calling thread, a form body out, the reply body into the caller's buffer.
//
//   HttpResetSettings();
//   std::string reply;
//   int n = HttpRequest(L"POST", url, body.data(), body.size(), reply, kCap, &stop);
//
// Only http and https are spoken, on redirects too; certificates and host
// names are checked; the environment's proxy variables are honoured. A
// request blocks its thread, but another thread ends it at once through its
// HttpStop, so a worker that sends one never has to be killed.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

// The process-wide request settings, restored by HttpResetSettings.
struct HttpClientSettings {
  std::wstring userAgent = L"WinHTTP Client/1.0";  // at most 50 characters
  std::uint32_t lastError = 0;
  std::int32_t resolveTimeout = 0;  // ms, 0: no limit
  std::int32_t connectTimeout = 60000;
  // Sending and receiving: a transfer that moves no byte for this long ends.
  std::int32_t sendTimeout = 30000;
  std::int32_t receiveTimeout = 30000;
};

// The failure codes HttpGetLastError reports.
inline constexpr std::uint32_t kHttpErrorPathNotFound = 3;        // empty URL
inline constexpr std::uint32_t kHttpErrorInvalidParameter = 87;   // method not GET or POST
inline constexpr std::uint32_t kHttpErrorReplyTooLarge = 122;     // more than the buffer takes
inline constexpr std::uint32_t kHttpErrorTimeout = 12002;
inline constexpr std::uint32_t kHttpErrorUnrecognizedScheme = 12006;  // not http or https
inline constexpr std::uint32_t kHttpErrorNameNotResolved = 12007;
inline constexpr std::uint32_t kHttpErrorCancelled = 12017;       // stopped
inline constexpr std::uint32_t kHttpErrorCannotConnect = 12029;
inline constexpr std::uint32_t kHttpErrorConnectionError = 12030;
inline constexpr std::uint32_t kHttpErrorInvalidServerResponse = 12152;  // also: status not 2xx
inline constexpr std::uint32_t kHttpErrorRedirectFailed = 12156;  // a redirect to another scheme
inline constexpr std::uint32_t kHttpErrorSecureFailure = 12175;   // certificate or TLS failure

// The text a request that was never sent leaves in the reply.
inline constexpr std::string_view kHttpNoLinkServer = "NO_LINK_SERVER";

// Stops a running request from another thread. One object may serve one
// request after another; once aborted it stays aborted (the next request
// returns at once) until Reset.
class HttpStop {
 public:
  HttpStop() = default;
  HttpStop(const HttpStop&) = delete;
  HttpStop& operator=(const HttpStop&) = delete;

  void Abort();
  void Reset();
  bool Aborted() const;

 private:
  friend class HttpTransfer;
  // The transfer registers its multi handle, so Abort can wake its wait.
  bool Attach(void* multi);
  void Detach();

  mutable std::mutex mutex_;
  void* multi_ = nullptr;
  bool aborted_ = false;
};

void HttpResetSettings();
// A copy of the current settings block.
HttpClientSettings HttpGetSettings();
void HttpSetSettings(const HttpClientSettings& settings);

// Sends one request and appends the reply body to `reply`. method: GET or
// POST in any case. Result: the number of reply bytes stored; 0 when none
// were (a request that was never sent then puts kHttpNoLinkServer at the
// start of reply); -1 when the method or URL is refused. Only a 2xx reply's
// body is stored; a body that would take reply past `capacity` bytes is no
// reply at all (nothing stored, kHttpErrorReplyTooLarge).
int HttpRequest(std::wstring_view method, std::wstring_view url, const void* body, std::size_t length,
                std::string& reply, std::size_t capacity, HttpStop* stop = nullptr);

std::uint32_t HttpGetLastError();

// application/x-www-form-urlencoded value: unreserved bytes as they are,
// every other byte of the UTF-8 text as %XX.
std::string HttpFormEncode(std::string_view utf8);
