#include "platform/base/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/AtomicFile.h"
#include "platform/base/Autostart.h"
#include "platform/base/DebugLog.h"
#include "platform/base/JsonText.h"
#include "platform/base/Paths.h"
#include "platform/base/TimeStamp.h"
#include "platform/base/Utf.h"

namespace qova {
namespace {

std::string Fold(std::string s) {
  for (char& c : s) {
    if (c == '/') c = '\\';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  while (!s.empty() && s.back() == '\\') s.pop_back();
  while (!s.empty() && s.front() == '\\') s.erase(0, 1);
  return s;
}

// Holds the store's lock file for one read-modify-write.
class FileLock {
 public:
  explicit FileLock(const std::string& file) {
    std::string dir = file.substr(0, file.find_last_of('/'));
    EnsureDirectory(dir);
    fd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }

 private:
  int fd_ = -1;
};

// The document is {"keys": {"<key path>": {"<value>": {"type": n, "data": ...}}}};
// anything else in those places makes it unusable, as text that does not
// parse does.
bool WellFormed(const Json::Value& root) {
  if (!root.isObject()) return false;
  const Json::Value& keys = root["keys"];
  if (keys.isNull()) return true;
  if (!keys.isObject()) return false;
  for (const Json::Value& key : keys) {
    if (!key.isObject()) return false;
    for (const Json::Value& value : key)
      if (!value.isObject()) return false;
  }
  return true;
}

Json::Value Load(const std::string& file, bool* corrupt) {
  *corrupt = false;
  bool too_large = false;
  std::optional<std::string> text = ReadWholeFile(file, kMaxJsonFileBytes, &too_large);
  if (!too_large && (!text || text->find_first_not_of(" \t\r\n") == std::string::npos))
    return Json::Value(Json::objectValue);
  Json::Value root;
  JsonTextError error = too_large ? JsonTextError::kTooLarge : ParseJsonText(*text, &root);
  if (error != JsonTextError::kNone || !WellFormed(root) || text->find('\0') != std::string::npos) {
    *corrupt = true;
    return Json::Value();
  }
  if (!root["keys"].isObject()) root["keys"] = Json::Value(Json::objectValue);
  return root;
}

std::mutex g_copies_mutex;
std::map<std::string, std::string> g_copies;  // store file -> the copy kept of it

// For a change: the store, or a fresh one once every byte of an unusable
// file is kept beside it; false (the file left as it is) when no copy could
// be made.
bool LoadForChange(const std::string& file, Json::Value* root) {
  bool corrupt;
  *root = Load(file, &corrupt);
  if (!corrupt) return true;
  std::lock_guard<std::mutex> lock(g_copies_mutex);
  std::string copy = KeepCopyAside(file, UniqueLocalTimeStamp(), g_copies[file]);
  if (copy.empty()) {
    DebugOutputF("registry store %s is unusable and could not be kept; left as it is\n", file.c_str());
    return false;
  }
  g_copies[file] = copy;
  DebugOutputF("registry store %s is unusable; kept as %s, starting afresh\n", file.c_str(), copy.c_str());
  *root = Json::Value(Json::objectValue);
  (*root)["keys"] = Json::Value(Json::objectValue);
  return true;
}

bool Save(const std::string& file, const Json::Value& root) {
  Json::StreamWriterBuilder b;
  b["indentation"] = "  ";
  return WriteFileAtomic(file, Json::writeString(b, root) + "\n");
}

const Json::Value* FindMember(const Json::Value& obj, const std::string& name, std::string* real) {
  if (!obj.isObject()) return nullptr;
  std::string want = Fold(name);
  for (const std::string& m : obj.getMemberNames()) {
    if (Fold(m) == want) {
      if (real) *real = m;
      return &obj[m];
    }
  }
  return nullptr;
}

std::string RunValueName(const std::string& name) { return name; }

}  // namespace

std::string RegistryStore::DefaultFile() { return ConfigHomeDir() + "/QOVA T318 Pro Device/registry.json"; }

RegistryStore::RegistryStore(std::string file) : file_(std::move(file)) {}

bool RegistryStore::IsRunKey(const std::string& key) {
  return Fold(key) == "software\\microsoft\\windows\\currentversion\\run";
}

bool RegistryStore::KeyExists(const std::string& key) const {
  if (IsRunKey(key)) return true;
  FileLock lock(file_);
  bool corrupt;
  Json::Value root = Load(file_, &corrupt);
  return !corrupt && FindMember(root["keys"], key, nullptr) != nullptr;
}

bool RegistryStore::CreateKey(const std::string& key) {
  if (IsRunKey(key)) return true;
  FileLock lock(file_);
  Json::Value root;
  if (!LoadForChange(file_, &root)) return false;
  if (FindMember(root["keys"], key, nullptr)) return true;
  root["keys"][key] = Json::Value(Json::objectValue);
  return Save(file_, root);
}

bool RegistryStore::DeleteKey(const std::string& key) {
  FileLock lock(file_);
  Json::Value root;
  if (!LoadForChange(file_, &root)) return false;
  std::string real;
  if (!FindMember(root["keys"], key, &real)) return true;
  root["keys"].removeMember(real);
  return Save(file_, root);
}

std::optional<std::string> RegistryStore::GetString(const std::string& key, const std::string& name) const {
  if (IsRunKey(key)) return GetAutostart(RunValueName(name));
  FileLock lock(file_);
  bool corrupt;
  Json::Value root = Load(file_, &corrupt);
  const Json::Value* k = FindMember(root["keys"], key, nullptr);
  const Json::Value* v = k ? FindMember(*k, name, nullptr) : nullptr;
  if (!v || !(*v)["data"].isString()) return std::nullopt;
  return (*v)["data"].asString();
}

std::optional<std::uint32_t> RegistryStore::GetDword(const std::string& key, const std::string& name) const {
  if (IsRunKey(key)) return std::nullopt;
  FileLock lock(file_);
  bool corrupt;
  Json::Value root = Load(file_, &corrupt);
  const Json::Value* k = FindMember(root["keys"], key, nullptr);
  const Json::Value* v = k ? FindMember(*k, name, nullptr) : nullptr;
  if (!v || !(*v)["data"].isUInt()) return std::nullopt;
  return (*v)["data"].asUInt();
}

static bool SetValue(const std::string& file, const std::string& key, const std::string& name, Json::Value entry) {
  FileLock lock(file);
  Json::Value root;
  if (!LoadForChange(file, &root)) return false;
  std::string real_key = key;
  if (!FindMember(root["keys"], key, &real_key)) root["keys"][key] = Json::Value(Json::objectValue);
  Json::Value& k = root["keys"][real_key];
  std::string real_name = name;
  FindMember(k, name, &real_name);
  k[real_name] = std::move(entry);
  return Save(file, root);
}

bool RegistryStore::SetString(const std::string& key, const std::string& name, const std::string& value) {
  if (IsRunKey(key)) return SetAutostart(RunValueName(name), value);
  Json::Value e;
  e["type"] = static_cast<Json::UInt>(REG_SZ);
  e["data"] = value;
  return SetValue(file_, key, name, e);
}

bool RegistryStore::SetDword(const std::string& key, const std::string& name, std::uint32_t value) {
  if (IsRunKey(key)) return false;
  Json::Value e;
  e["type"] = static_cast<Json::UInt>(REG_DWORD);
  e["data"] = static_cast<Json::UInt>(value);
  return SetValue(file_, key, name, e);
}

bool RegistryStore::DeleteValue(const std::string& key, const std::string& name) {
  if (IsRunKey(key)) return RemoveAutostart(RunValueName(name));
  FileLock lock(file_);
  Json::Value root;
  if (!LoadForChange(file_, &root)) return false;
  std::string real_key, real_name;
  if (!FindMember(root["keys"], key, &real_key)) return false;
  Json::Value& k = root["keys"][real_key];
  if (!FindMember(k, name, &real_name)) return false;
  k.removeMember(real_name);
  return Save(file_, root);
}

std::vector<std::string> RegistryStore::ValueNames(const std::string& key) const {
  FileLock lock(file_);
  bool corrupt;
  Json::Value root = Load(file_, &corrupt);
  const Json::Value* k = FindMember(root["keys"], key, nullptr);
  return k ? k->getMemberNames() : std::vector<std::string>{};
}

}  // namespace qova

// ---- Windows-style calls ----

namespace {

std::mutex g_handles_mutex;
std::map<std::uintptr_t, std::string> g_handles;  // open key -> its path
std::uintptr_t g_next_handle = 0x1000;

bool KeyPath(HKEY key, std::string* path) {
  if (key == HKEY_CURRENT_USER) {
    path->clear();
    return true;
  }
  std::lock_guard<std::mutex> lock(g_handles_mutex);
  auto it = g_handles.find(reinterpret_cast<std::uintptr_t>(key));
  if (it == g_handles.end()) return false;
  *path = it->second;
  return true;
}

HKEY NewHandle(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_handles_mutex);
  std::uintptr_t id = g_next_handle;
  g_next_handle += 8;
  g_handles[id] = path;
  return reinterpret_cast<HKEY>(id);
}

std::string SubPath(const std::string& base, LPCWSTR sub) {
  std::string s = sub ? qova::WideToUtf8String(sub) : std::string();
  if (base.empty()) return s;
  if (s.empty()) return base;
  return base + "\\" + s;
}

}  // namespace

LONG RegOpenKeyExW(HKEY root, LPCWSTR subkey, DWORD, REGSAM, PHKEY result) {
  std::string base;
  if (!result || !KeyPath(root, &base)) return ERROR_INVALID_HANDLE;
  std::string path = SubPath(base, subkey);
  if (!qova::RegistryStore().KeyExists(path)) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(path);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY root, LPCWSTR subkey, DWORD, LPCWSTR, DWORD, REGSAM, void*, PHKEY result,
                     DWORD* disposition) {
  std::string base;
  if (!result || !KeyPath(root, &base)) return ERROR_INVALID_HANDLE;
  std::string path = SubPath(base, subkey);
  qova::RegistryStore store;
  bool existed = store.KeyExists(path);
  if (!existed && !store.CreateKey(path)) return ERROR_ACCESS_DENIED;
  if (disposition) *disposition = existed ? 2 : 1;  // opened existing : created new
  *result = NewHandle(path);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  std::string path;
  if (!KeyPath(key, &path)) return ERROR_INVALID_HANDLE;
  qova::RegistryStore store;
  std::string n = name ? qova::WideToUtf8String(name) : std::string();
  if (std::optional<std::uint32_t> d = store.GetDword(path, n)) {
    if (type) *type = REG_DWORD;
    if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    DWORD need = sizeof(std::uint32_t);
    if (data && *size < need) { *size = need; return ERROR_MORE_DATA; }
    if (data) std::memcpy(data, &*d, need);
    *size = need;
    return ERROR_SUCCESS;
  }
  std::optional<std::string> s = store.GetString(path, n);
  if (!s) return ERROR_FILE_NOT_FOUND;
  if (type) *type = REG_SZ;
  std::wstring w = qova::Utf8ToWideString(*s);
  DWORD need = static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t));
  if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  if (data && *size < need) { *size = need; return ERROR_MORE_DATA; }
  if (data) std::memcpy(data, w.c_str(), need);
  *size = need;
  return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  std::string path;
  if (!KeyPath(key, &path)) return ERROR_INVALID_HANDLE;
  qova::RegistryStore store;
  std::string n = name ? qova::WideToUtf8String(name) : std::string();
  if (type == REG_DWORD) {
    if (!data || size < sizeof(std::uint32_t)) return ERROR_INVALID_PARAMETER;
    std::uint32_t v;
    std::memcpy(&v, data, sizeof v);
    return store.SetDword(path, n, v) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
  }
  if (type != REG_SZ) return ERROR_INVALID_PARAMETER;
  std::wstring w;
  if (data) {
    std::size_t count = size / sizeof(wchar_t);
    w.assign(reinterpret_cast<const wchar_t*>(data), count);
    std::size_t z = w.find(L'\0');
    if (z != std::wstring::npos) w.resize(z);
  }
  return store.SetString(path, n, qova::WideToUtf8String(w)) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
  std::string path;
  if (!KeyPath(key, &path)) return ERROR_INVALID_HANDLE;
  std::string n = name ? qova::WideToUtf8String(name) : std::string();
  return qova::RegistryStore().DeleteValue(path, n) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(g_handles_mutex);
  return g_handles.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
