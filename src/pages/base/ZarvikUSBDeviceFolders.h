#pragma once
// Where a device page keeps its files: the user folder under the local
// application data folder (created level by level on first use) and the
// defaults shipped beside the executable. Folder paths end with '/'.
#include "platform/base/UIString.h"

namespace qova::device {

// The product's folder name under the local application data folder.
inline constexpr const wchar_t* kProductFolderName = L"QOVA T318 Pro Device";
inline constexpr const wchar_t* kDefaultDataFolderName = L"DefaultData";
inline constexpr const wchar_t* kProfileExtension = L".Json";

// The executable's folder + "DefaultData/"; nothing is created.
CDuiString DefaultDataDir();
// DefaultDataDir() + folder + ".Json".
CDuiString DefaultProfilePath(const CDuiString& device_folder);
// LocalAppDataDir() + "/QOVA T318 Pro Device/" + folder + "/", each missing
// level created (an empty folder name gives the product folder). A name that would leave the product folder (a
// separator, "..") is refused: the product folder itself is returned and
// the refusal logged. A level that cannot be created is logged; the path is
// still returned so the caller's file operations fail visibly.
CDuiString UserDataDir(const CDuiString& device_folder);

}  // namespace qova::device
