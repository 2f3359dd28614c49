#include "core/StringHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <mutex>
#include <sstream>

#include "platform/base/AtomicFile.h"
#include "platform/base/DebugLog.h"
#include "platform/base/JsonText.h"
#include "platform/base/TimeStamp.h"
#include "platform/base/Utf.h"

bool SplitNameNumber(const CDuiString& name, CDuiString& prefix, int& number) {
  int pos = name.ReverseFind(L'_');
  if (pos < 0) return false;
  prefix = name.Left(pos + 1);
  number = static_cast<int>(std::wcstol(name.GetData() + pos + 1, nullptr, 10));
  return true;
}

CDuiString Utf8ToWide(const std::string& utf8) {
  // Up to the first zero byte, like a zero-terminated conversion.
  return CDuiString(qova::Utf8ToWideString(std::string_view(utf8.c_str())));
}

std::wstring Utf8ToWideString(const char* utf8) {
  return utf8 ? qova::Utf8ToWideString(utf8) : std::wstring();
}

std::string WideToUtf8(const wchar_t* wide) { return wide ? qova::WideToUtf8String(wide) : std::string(); }

std::string ToHex8(std::uint32_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    value >>= 4;
  }
  return out;
}

static std::unique_ptr<char[]> CopyToBuffer(const std::string& s, std::size_t extra) {
  auto buf = std::make_unique<char[]>(s.size() + extra);
  std::memset(buf.get(), 0, s.size() + extra);
  std::memcpy(buf.get(), s.data(), s.size());
  return buf;
}

std::unique_ptr<char[]> WideToAnsi(const wchar_t* wide) {
  if (!wide) return nullptr;
  return CopyToBuffer(qova::WideToUtf8String(wide), 2);
}

std::unique_ptr<char[]> WideToOem(const std::wstring& wide) {
  return CopyToBuffer(qova::WideToUtf8String(wide), 1);
}

void RemoveChar(char* text, char ch) {
  if (!text) return;
  char* out = text;
  for (char* p = text; *p; ++p)
    if (*p != ch) *out++ = *p;
  *out = '\0';
}

bool IsBlankString(const CDuiString& text) {
  for (wchar_t c : text.str())
    if (!std::iswspace(static_cast<std::wint_t>(c))) return false;
  return true;
}

std::string FormatTimeStamp(std::int64_t epoch_ms) { return qova::FormatLocalTimeStamp(epoch_ms); }

std::string MakeTimeStamp() { return qova::UniqueLocalTimeStamp(); }

CDuiString GetFileTitle(const CDuiString& path) {
  std::wstring p = path.str();
  std::size_t slash = p.find_last_of(L"/\\");
  std::wstring name = slash == std::wstring::npos ? p : p.substr(slash + 1);
  std::size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  return CDuiString(name);
}

static std::string PathToUtf8(const CDuiString& path) {
  std::string p = path.ToUtf8();
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

std::string ReadFileToString(const CDuiString& path) {
  errno = 0;
  std::optional<std::string> data = qova::ReadWholeFile(PathToUtf8(path));
  DebugOutputF("readjsonFile 错误吗：：%d\n", data ? 0 : errno);
  if (!data) return std::string();
  std::size_t zero = data->find('\0');
  if (zero != std::string::npos) data->resize(zero);
  return std::move(*data);
}

namespace {
std::mutex g_corrupt_mutex;
std::map<std::string, std::string> g_corrupt_copies;  // path -> copy made

// Whether bytes after a zero byte (which the text ends at) hold anything.
bool HasTailAfterZero(const std::string& bytes, std::size_t zero) {
  return bytes.find_first_not_of(std::string_view(" \t\r\n\0", 5), zero) != std::string::npos;
}
}  // namespace

CDuiString KeepFileAside(const CDuiString& path) {
  std::string p = PathToUtf8(path);
  std::lock_guard<std::mutex> lock(g_corrupt_mutex);
  auto it = g_corrupt_copies.find(p);
  std::string copy = qova::KeepCopyAside(p, MakeTimeStamp(), it == g_corrupt_copies.end() ? std::string() : it->second);
  if (copy.empty()) return CDuiString();
  g_corrupt_copies[p] = copy;
  return CDuiString::FromUtf8(copy);
}

CDuiString CorruptCopyOf(const CDuiString& path) {
  std::lock_guard<std::mutex> lock(g_corrupt_mutex);
  auto it = g_corrupt_copies.find(PathToUtf8(path));
  return it == g_corrupt_copies.end() ? CDuiString() : CDuiString::FromUtf8(it->second);
}

Json::Value ReadJsonFile(const CDuiString& path) { return ReadJsonFile(path, nullptr); }

Json::Value ReadJsonFile(const CDuiString& path, JsonFileState* state) {
  std::string p = PathToUtf8(path);
  errno = 0;
  bool too_large = false;
  std::optional<std::string> bytes = qova::ReadWholeFile(p, qova::kMaxJsonFileBytes, &too_large);
  DebugOutputF("readjsonFile 错误吗：：%d\n", bytes ? 0 : errno);
  if (too_large) {
    // Read as JSON it would take gigabytes; kept whole before anything may
    // replace it.
    DebugOutputF("JSON file %s is larger than %zu bytes; not read\n", p.c_str(), qova::kMaxJsonFileBytes);
    if (state) *state = JsonFileState::kCorrupt;
    KeepFileAside(path);
    return Json::Value();
  }
  std::string_view text = bytes ? std::string_view(*bytes) : std::string_view();
  std::size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  if (text.empty()) {
    DebugOutput((path + L"\n").GetData());
    if (state) *state = ::access(p.c_str(), F_OK) == 0 ? JsonFileState::kEmpty : JsonFileState::kMissing;
    return Json::Value();
  }
  Json::Value root;
  qova::JsonTextError error = qova::ParseJsonText(text, &root, true);
  bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
  // What follows a zero byte is not read, but it is not lost either.
  bool tail = zero != std::string_view::npos && HasTailAfterZero(*bytes, zero);
  if (error != qova::JsonTextError::kNone) {
    if (state) *state = blank ? JsonFileState::kEmpty : JsonFileState::kCorrupt;
    if (!blank || tail) {
      DebugOutputF("JSON file %s: %s\n", p.c_str(), qova::JsonTextErrorText(error));
      KeepFileAside(path);
    }
    return Json::Value();
  }
  if (tail) {
    DebugOutputF("JSON file %s holds bytes after a zero byte\n", p.c_str());
    KeepFileAside(path);
  }
  if (state) *state = JsonFileState::kOk;
  return root;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes) {
  return qova::WriteFileAtomic(path, bytes);
}

namespace {

int HexValue(const std::string& s, std::size_t pos) {
  if (pos + 4 > s.size()) return -1;
  int v = 0;
  for (std::size_t i = pos; i < pos + 4; ++i) {
    char c = s[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// The styled writer escapes every non-ASCII character as \uXXXX; the files
// keep such text as UTF-8. Escapes below 0x80 (control characters, quotes)
// stay as they are.
std::string UnescapeNonAscii(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\' || i + 1 >= in.size()) {
      out += in[i];
      continue;
    }
    if (in[i + 1] != 'u') {
      out += in[i];
      out += in[i + 1];
      ++i;
      continue;
    }
    int cp = HexValue(in, i + 2);
    std::size_t used = 6;
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 11 < in.size() && in[i + 6] == '\\' && in[i + 7] == 'u') {
      int lo = HexValue(in, i + 8);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        used = 12;
      }
    }
    if (cp < 0x80 || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.append(in, i, 6);
      i += 5;
      continue;
    }
    out += qova::WideToUtf8String(std::wstring(1, static_cast<wchar_t>(cp)));
    i += used - 1;
  }
  return out;
}

}  // namespace

int WriteJsonFile(const CDuiString& path, const Json::Value& doc) {
  Json::StyledWriter writer;
  std::string styled = UnescapeNonAscii(writer.write(doc));  // ends in '\n'
  std::string out;
  out.reserve(styled.size() + styled.size() / 16 + 2);
  for (char c : styled) {
    if (c == '\n') out += "\r\n";
    else out += c;
  }
  out += "\r\n";  // the one line end after the document
  return WriteFileAtomic(PathToUtf8(path), out) ? 0 : -1;
}
