#include "pages/base/ZarvikUSBDeviceFolders.h"

#include <string>

#include "platform/base/DebugLog.h"
#include "platform/base/Paths.h"

namespace qova::device {
namespace {

CDuiString AsFolder(const std::string& utf8) {
  std::string s = utf8;
  if (s.empty() || s.back() != '/') s += '/';
  return CDuiString::FromUtf8(s);
}

bool Ensure(const std::string& folder) {
  if (qova::EnsureDirectory(folder)) return true;
  DebugOutputF("device folders: cannot create %s", folder.c_str());
  return false;
}

}  // namespace

CDuiString DefaultDataDir() {
  return AsFolder(qova::JoinPath(qova::ExecutableDir(), CDuiString(kDefaultDataFolderName).ToUtf8()));
}

CDuiString DefaultProfilePath(const CDuiString& device_folder) {
  return DefaultDataDir() + device_folder + kProfileExtension;
}

CDuiString UserDataDir(const CDuiString& device_folder) {
  const std::string product = qova::JoinPath(qova::LocalAppDataDir(), CDuiString(kProductFolderName).ToUtf8());
  Ensure(product);
  const std::string name = device_folder.ToUtf8();
  if (name.empty()) return AsFolder(product);  // a page without a device
  if (!qova::IsSafeFileName(name)) {
    DebugOutputF("device folders: refused device folder name \"%s\"", name.c_str());
    return AsFolder(product);
  }
  const std::string folder = qova::JoinPath(product, name);
  Ensure(folder);
  return AsFolder(folder);
}

}  // namespace qova::device
