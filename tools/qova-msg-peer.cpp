// A peer on the user's message bus: finds windows of other programs, posts
// or sends them registered messages and WM_COPYDATA, and can stand as a
// named window that prints what it receives.
//
//   qova-msg-peer listen --title WorkTool [--class C] [--register NAME]... [--result N]
//                        [--count N] [--timeout-ms N] [--reply-copydata KIND] [--dump]
//                        [--allow NUMBER]... [--delay-ms N] [--quiet]
//   qova-msg-peer find --title T [--class C]
//   qova-msg-peer post --title T --message NAME|NUMBER [--wparam N] [--lparam N]
//   qova-msg-peer send --title T --message NAME|NUMBER [--wparam N] [--lparam N] [--timeout-ms N]
//   qova-msg-peer copydata --title T --kind K (--hex HEX | --size N) [--timeout-ms N]
//                          [--as-window TITLE] [--wait-ms N]
//   qova-msg-peer broadcast --message NAME [--wparam N] [--lparam N] [--send]
//   qova-msg-peer id NAME...
//
// Lines printed by "listen" (one per message, flushed):
//   ready <pid>
//   message <name or number> <wparam> <lparam>
//   copydata kind=<K> size=<N> fnv=<8 hex digits> from=<0|1> [bytes=<hex>]
// Exit codes: 0 done, 1 no such window, 2 not delivered or timed out,
// 3 listen time-out, 64 bad usage.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/base/Utf.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/RegisteredMessage.h"
#include "platform/msg/Window.h"

namespace {

struct Args {
  std::string command;
  std::map<std::string, std::vector<std::string>> options;
  std::vector<std::string> words;

  bool Has(const std::string& k) const { return options.count(k) != 0; }
  std::string Get(const std::string& k, const std::string& def = {}) const {
    auto it = options.find(k);
    return it == options.end() || it->second.empty() ? def : it->second.back();
  }
  long long Number(const std::string& k, long long def) const {
    std::string v = Get(k);
    return v.empty() ? def : std::strtoll(v.c_str(), nullptr, 0);
  }
};

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr, "qova-msg-peer: %s (see the head of tools/qova-msg-peer.cpp)\n", why);
  std::exit(64);
}

Args Parse(int argc, char** argv) {
  if (argc < 2) Usage("no command");
  Args a;
  a.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string s = argv[i];
    if (s.rfind("--", 0) == 0) {
      std::string key = s.substr(2);
      bool flag = key == "send" || key == "dump" || key == "quiet";
      if (flag) {
        a.options[key].push_back("1");
      } else {
        if (i + 1 >= argc) Usage(("no value for " + s).c_str());
        a.options[key].push_back(argv[++i]);
      }
    } else {
      a.words.push_back(s);
    }
  }
  return a;
}

std::wstring Wide(const std::string& s) { return qova::Utf8ToWideString(s); }

// A name registers (and so stands for) a registered message; digits are a
// numbered message.
UINT MessageOf(const std::string& spec) {
  if (spec.empty()) Usage("no --message");
  char* end = nullptr;
  unsigned long v = std::strtoul(spec.c_str(), &end, 0);
  if (end && *end == '\0') return static_cast<UINT>(v);
  return RegisterWindowMessageW(Wide(spec).c_str());
}

std::string MessageText(UINT msg) {
  std::wstring name = qova::RegisteredMessageName(msg);
  return name.empty() ? std::to_string(msg) : qova::WideToUtf8String(name);
}

std::uint32_t Fnv1a(const std::uint8_t* p, std::size_t n) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 16777619u;
  }
  return h;
}

std::string Hex(const std::uint8_t* p, std::size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

std::vector<std::uint8_t> FromHex(const std::string& hex) {
  if (hex.size() % 2) Usage("odd --hex");
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

void PrintCopyData(const COPYDATASTRUCT* cds, HWND from, bool dump) {
  const auto* p = static_cast<const std::uint8_t*>(cds->lpData);
  std::printf("copydata kind=%llu size=%u fnv=%08x from=%d", static_cast<unsigned long long>(cds->dwData),
              cds->cbData, Fnv1a(p, cds->cbData), from ? 1 : 0);
  if (dump) std::printf(" bytes=%s", Hex(p, cds->cbData).c_str());
  std::printf("\n");
  std::fflush(stdout);
}

HWND Target(const Args& a) {
  std::wstring cls = Wide(a.Get("class")), title = Wide(a.Get("title"));
  if (cls.empty() && title.empty()) Usage("give --class and/or --title");
  return FindWindowW(cls.empty() ? nullptr : cls.c_str(), title.empty() ? nullptr : title.c_str());
}

int Listen(const Args& a) {
  for (const auto& name : a.options.count("register") ? a.options.at("register") : std::vector<std::string>{})
    RegisterWindowMessageW(Wide(name).c_str());
  for (const auto& n : a.options.count("allow") ? a.options.at("allow") : std::vector<std::string>{})
    qova::SetMessageAcceptedFromOtherProcesses(MessageOf(n), true);
  const LRESULT result = a.Number("result", 1);
  const long long delay_ms = a.Number("delay-ms", 0);
  const long long count = a.Number("count", -1);
  const long long reply_kind = a.Number("reply-copydata", -1);
  const bool dump = a.Has("dump");
  const bool quiet = a.Has("quiet");
  long long seen = 0;
  HWND self = qova::CreateWindowHandle(
      {.class_name = Wide(a.Get("class")),
       .title = Wide(a.Get("title")),
       .handler = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
         if (m == WM_SETTEXT || m == WM_DESTROY || m == WM_NCDESTROY || m == WM_TIMER) return 0;
         if (m == WM_CLOSE) {
           PostQuitMessage(0);
           return 0;
         }
         if (m == WM_COPYDATA) {
           const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
           HWND from = reinterpret_cast<HWND>(w);
           if (!quiet) PrintCopyData(cds, from, dump);
           if (reply_kind >= 0 && from) {
             COPYDATASTRUCT back{static_cast<ULONG_PTR>(reply_kind), cds->cbData, cds->lpData};
             ULONG_PTR r = 0;
             SendMessageTimeoutW(from, WM_COPYDATA, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(&back),
                                 SMTO_BLOCK, 5000, &r);
           }
         } else if (!quiet) {
           std::printf("message %s %llu %lld\n", MessageText(m).c_str(), static_cast<unsigned long long>(w),
                       static_cast<long long>(l));
           std::fflush(stdout);
         }
         if (delay_ms > 0) usleep(static_cast<useconds_t>(delay_ms * 1000));
         if (count >= 0 && ++seen >= count) PostQuitMessage(0);
         return result;
       }});
  if (!self) return 2;
  long long timeout = a.Number("timeout-ms", 60000);
  SetTimer(nullptr, 0, static_cast<UINT>(timeout), [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(3); });
  std::printf("ready %d\n", static_cast<int>(getpid()));
  std::fflush(stdout);
  int code = qova::RunMessageLoop();
  DestroyWindow(self);
  return code;
}

int SendCopyData(const Args& a) {
  std::vector<std::uint8_t> bytes;
  if (a.Has("hex")) {
    bytes = FromHex(a.Get("hex"));
  } else {
    bytes.resize(static_cast<std::size_t>(a.Number("size", 0)));
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  }
  HWND self = nullptr;
  if (a.Has("as-window")) {
    self = qova::CreateWindowHandle({.title = Wide(a.Get("as-window")),
                                     .handler = [&](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                       if (m == WM_COPYDATA)
                                         PrintCopyData(reinterpret_cast<const COPYDATASTRUCT*>(l),
                                                       reinterpret_cast<HWND>(w), a.Has("dump"));
                                       return 1;
                                     }});
  }
  HWND target = Target(a);
  if (!target) return 1;
  COPYDATASTRUCT cds{static_cast<ULONG_PTR>(a.Number("kind", 0)), static_cast<DWORD>(bytes.size()),
                     bytes.empty() ? nullptr : bytes.data()};
  ULONG_PTR r = 0;
  LRESULT ok = SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&cds),
                                   SMTO_BLOCK, static_cast<UINT>(a.Number("timeout-ms", 5000)), &r);
  if (!ok) return 2;
  std::printf("result %llu\n", static_cast<unsigned long long>(r));
  std::fflush(stdout);
  if (self) {
    // Stay a little for anything sent back after the answer.
    long long wait = a.Number("wait-ms", 0);
    if (wait > 0) {
      SetTimer(nullptr, 0, static_cast<UINT>(wait), [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); });
      qova::RunMessageLoop();
    }
    DestroyWindow(self);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args a = Parse(argc, argv);
  if (a.command == "listen") return Listen(a);
  if (a.command == "id") {
    for (const auto& name : a.words) std::printf("%s 0x%04X\n", name.c_str(), RegisterWindowMessageW(Wide(name).c_str()));
    return 0;
  }
  if (a.command == "broadcast") {
    UINT msg = MessageOf(a.Get("message"));
    DWORD recipients = BSM_APPLICATIONS;
    long r = BroadcastSystemMessageW(a.Has("send") ? 0 : BSF_POSTMESSAGE, &recipients, msg,
                                     static_cast<WPARAM>(a.Number("wparam", 0)),
                                     static_cast<LPARAM>(a.Number("lparam", 0)));
    return r > 0 ? 0 : 2;
  }
  if (a.command == "copydata") return SendCopyData(a);
  if (a.command != "find" && a.command != "post" && a.command != "send") Usage("unknown command");
  HWND target = Target(a);
  if (!target) return 1;
  if (a.command == "find") {
    std::printf("found\n");
    return 0;
  }
  UINT msg = MessageOf(a.Get("message"));
  WPARAM w = static_cast<WPARAM>(a.Number("wparam", 0));
  LPARAM l = static_cast<LPARAM>(a.Number("lparam", 0));
  if (a.command == "post") return PostMessageW(target, msg, w, l) ? 0 : 2;
  ULONG_PTR r = 0;
  if (!SendMessageTimeoutW(target, msg, w, l, SMTO_BLOCK, static_cast<UINT>(a.Number("timeout-ms", 5000)), &r))
    return 2;
  std::printf("result %lld\n", static_cast<long long>(r));
  return 0;
}
