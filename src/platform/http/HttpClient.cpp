#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cwctype>

#include "platform/base/DebugLog.h"
#include "platform/base/Utf.h"

namespace {

std::mutex& SettingsMutex() {
  static std::mutex m;
  return m;
}

HttpClientSettings& Settings() {
  static HttpClientSettings settings;
  return settings;
}

void SetLastError(std::uint32_t code) {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  Settings().lastError = code;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::wstring Upper(std::wstring_view s) {
  std::wstring out(s);
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return out;
}

bool HasScheme(std::wstring_view url, std::wstring_view scheme) {
  if (url.size() < scheme.size()) return false;
  return Upper(url.substr(0, scheme.size())) == Upper(scheme);
}

std::uint32_t ErrorOf(CURLcode code) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      return kHttpErrorRedirectFailed;
    case CURLE_URL_MALFORMAT:
      return kHttpErrorUnrecognizedScheme;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return kHttpErrorNameNotResolved;
    case CURLE_COULDNT_CONNECT:
      return kHttpErrorCannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return kHttpErrorTimeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      return kHttpErrorSecureFailure;
    case CURLE_TOO_MANY_REDIRECTS:
      return kHttpErrorRedirectFailed;
    case CURLE_ABORTED_BY_CALLBACK:
      return kHttpErrorCancelled;
    case CURLE_WEIRD_SERVER_REPLY:
      return kHttpErrorInvalidServerResponse;
    default:
      return kHttpErrorConnectionError;
  }
}

}  // namespace

// One request on a multi handle of its own: the wait sits in curl's poll,
// which HttpStop::Abort wakes.
class HttpTransfer {
 public:
  HttpTransfer(std::string& reply, std::size_t capacity) : reply_(reply), start_(reply.size()), capacity_(capacity) {}

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<HttpTransfer*>(user);
    const size_t n = size * count;
    long status = 0;
    curl_easy_getinfo(self->easy_, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
      self->badStatus_ = true;
      return 0;  // an error page is not read
    }
    if (self->reply_.size() + n > self->capacity_) {
      self->tooLarge_ = true;
      return 0;
    }
    self->reply_.append(data, n);
    return n;
  }

  // The transfer's result as HttpRequest reports it.
  int Run(CURL* easy, HttpStop* stop) {
    easy_ = easy;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    CURLM* multi = curl_multi_init();
    if (!multi) {
      SetLastError(kHttpErrorConnectionError);
      return -1;
    }
    curl_multi_add_handle(multi, easy);
    bool aborted = stop && !stop->Attach(multi);
    CURLcode result = CURLE_OK;
    while (!aborted) {
      int running = 0;
      if (curl_multi_perform(multi, &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      if (running == 0) {
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left))
          if (m->msg == CURLMSG_DONE) result = m->data.result;
        break;
      }
      // curl shortens this to its own next time-out.
      curl_multi_poll(multi, nullptr, 0, 60000, nullptr);
      aborted = stop && stop->Aborted();
    }
    if (stop) stop->Detach();
    long sent = 0;
    curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &sent);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);

    if (aborted) {
      Discard();
      SetLastError(kHttpErrorCancelled);
      return sent > 0 ? 0 : NotSent();
    }
    if (tooLarge_) {
      Discard();
      DebugOutputF("http: reply over %zu bytes dropped\n", capacity_);
      SetLastError(kHttpErrorReplyTooLarge);
      return 0;
    }
    if (badStatus_ || (result == CURLE_OK && (status < 200 || status > 299))) {
      Discard();
      DebugOutputF("http: status %ld, reply not read\n", status);
      SetLastError(kHttpErrorInvalidServerResponse);
      return 0;
    }
    if (result != CURLE_OK) {
      Discard();
      DebugOutputF("http: %s\n", curl_easy_strerror(result));
      // Only a refused redirect leaves a 3xx status behind; otherwise the
      // peer did not speak HTTP.
      const bool redirect = status >= 300 && status <= 399;
      SetLastError(result == CURLE_UNSUPPORTED_PROTOCOL && !redirect ? kHttpErrorInvalidServerResponse
                                                                     : ErrorOf(result));
      return sent > 0 ? 0 : NotSent();
    }
    return static_cast<int>(reply_.size() - start_);
  }

  int NotSent() {
    reply_.replace(start_, std::min(reply_.size() - start_, kHttpNoLinkServer.size()), kHttpNoLinkServer);
    return 0;
  }

 private:
  void Discard() { reply_.resize(start_); }

  std::string& reply_;
  std::size_t start_;
  std::size_t capacity_;
  CURL* easy_ = nullptr;
  bool badStatus_ = false;
  bool tooLarge_ = false;
};

void HttpStop::Abort() {
  std::lock_guard<std::mutex> lock(mutex_);
  aborted_ = true;
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpStop::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  aborted_ = false;
}

bool HttpStop::Aborted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return aborted_;
}

bool HttpStop::Attach(void* multi) {
  std::lock_guard<std::mutex> lock(mutex_);
  multi_ = multi;
  return !aborted_;
}

void HttpStop::Detach() {
  std::lock_guard<std::mutex> lock(mutex_);
  multi_ = nullptr;
}

void HttpResetSettings() {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  Settings() = HttpClientSettings{};
}

HttpClientSettings HttpGetSettings() {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  return Settings();
}

void HttpSetSettings(const HttpClientSettings& settings) {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  Settings() = settings;
}

std::uint32_t HttpGetLastError() {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  return Settings().lastError;
}

std::string HttpFormEncode(std::string_view utf8) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size());
  for (unsigned char c : utf8) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int HttpRequest(std::wstring_view method, std::wstring_view url, const void* body, std::size_t length,
                std::string& reply, std::size_t capacity, HttpStop* stop) {
  const std::wstring verb = Upper(method);
  if (verb != L"GET" && verb != L"POST") {
    SetLastError(kHttpErrorInvalidParameter);
    return -1;
  }
  if (url.empty()) {
    SetLastError(kHttpErrorPathNotFound);
    return -1;
  }
  const HttpClientSettings settings = HttpGetSettings();
  HttpTransfer transfer(reply, capacity);
  // Any other scheme (file:, ftp:, ...) never leaves the program.
  if (!HasScheme(url, L"http://") && !HasScheme(url, L"https://")) {
    SetLastError(kHttpErrorUnrecognizedScheme);
    return transfer.NotSent();
  }
  GlobalInit();
  CURL* easy = curl_easy_init();
  if (!easy) {
    SetLastError(kHttpErrorConnectionError);
    return -1;
  }
  const std::string address = qova::WideToUtf8String(url);
  const std::string agent = qova::WideToUtf8String(std::wstring_view(settings.userAgent).substr(0, 50));
  curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
  if (settings.connectTimeout > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout));
  // Sending and receiving: less than one byte a second for the time-out ends it.
  const std::int32_t stall = std::max(settings.sendTimeout, settings.receiveTimeout);
  if (stall > 0) {
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>((stall + 999) / 1000));
  }
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
  headers = curl_slist_append(headers, "Accept: application/prs.Velmo.v1+json");
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  if (verb == L"POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, length ? body : "");
  } else if (length > 0) {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "GET");
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body);
  }
  SetLastError(0);
  const int result = transfer.Run(easy, stop);
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
  return result;
}
