#pragma once
// The current user's registry, kept as a JSON file
// ($XDG_CONFIG_HOME/QOVA T318 Pro Device/registry.json) keyed by the Windows
// key paths. Key and value names compare without case, as on Windows. Every
// call reads and writes the file under a lock, so two processes see each
// other's values. The Run key's values are autostart desktop files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace qova {

class RegistryStore {
 public:
  static std::string DefaultFile();
  explicit RegistryStore(std::string file = DefaultFile());

  bool KeyExists(const std::string& key) const;
  bool CreateKey(const std::string& key);
  bool DeleteKey(const std::string& key);

  std::optional<std::string> GetString(const std::string& key, const std::string& name) const;
  std::optional<std::uint32_t> GetDword(const std::string& key, const std::string& name) const;
  bool SetString(const std::string& key, const std::string& name, const std::string& value);
  bool SetDword(const std::string& key, const std::string& name, std::uint32_t value);
  bool DeleteValue(const std::string& key, const std::string& name);
  std::vector<std::string> ValueNames(const std::string& key) const;

  // "SOFTWARE\Microsoft\Windows\CurrentVersion\Run", any case or separator.
  static bool IsRunKey(const std::string& key);

 private:
  std::string file_;
};

}  // namespace qova

// Windows-style calls over the store (HKEY_CURRENT_USER only).
struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD KEY_READ = 0x20019;
inline constexpr DWORD KEY_WRITE = 0x20006;
inline constexpr DWORD KEY_ALL_ACCESS = 0xF003F;
inline constexpr DWORD KEY_QUERY_VALUE = 0x0001;
inline constexpr DWORD KEY_SET_VALUE = 0x0002;
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;

LONG RegOpenKeyExW(HKEY root, LPCWSTR subkey, DWORD options, REGSAM sam, PHKEY result);
LONG RegCreateKeyExW(HKEY root, LPCWSTR subkey, DWORD reserved, LPCWSTR cls, DWORD options, REGSAM sam,
                     void* security, PHKEY result, DWORD* disposition);
// REG_SZ data is wide text with its terminator; sizes are in bytes.
LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);
LONG RegCloseKey(HKEY key);
