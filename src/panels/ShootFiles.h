#pragma once
// The shooting-assist files of the mouse: one "ShootData_<gun>.Shoot" per gun
// in the device's user folder, defaults of the same names in DefaultData.
// Each is {"Events": [...]} with six macro events per bullet.
#include <json/json.h>

#include <vector>

#include "platform/base/JsonText.h"
#include "platform/base/UIString.h"

inline constexpr int kShootGunCount = 4;
inline constexpr int kShootBulletCount = 30;
inline constexpr int kShootEventsPerBullet = 6;
inline constexpr int kShootEventCount = kShootBulletCount * kShootEventsPerBullet;
// Larger files are no settings file of this program; imports are refused.
inline constexpr long long kShootFileMaxBytes = static_cast<long long>(qova::kMaxJsonFileBytes);

// One bullet as the editor shows it.
struct ShootBullet {
  bool xLeft = false;  // X move "down": to the left
  int xDistance = 0;
  bool yUp = false;    // Y move "down": upward
  int yDistance = 0;
  int delay = 0;       // pause after the bullet, ms
  friend bool operator==(const ShootBullet&, const ShootBullet&) = default;
};

// "ShootData_<gun>.Shoot".
CDuiString ShootFileName(int gun);

enum class ShootFileResult {
  kOk,
  kNoPath,            // empty path: nothing done
  kBadGun,            // gun outside 0..3
  kSourceUnreadable,  // destination left unchanged
  kNotAShootFile,     // import refused, nothing replaced
  kWriteFailed,       // destination left unchanged
};

// The file side of the shooting-assist editor; no controls.
class ShootFileStore {
 public:
  // Folders may end in a separator or not; backslashes are accepted.
  void SetUserDataDir(const CDuiString& dir) { user_dir_ = dir; }
  void SetDefaultDataDir(const CDuiString& dir) { default_dir_ = dir; }
  const CDuiString& GetUserDataDir() const { return user_dir_; }
  const CDuiString& GetDefaultDataDir() const { return default_dir_; }

  CDuiString UserFilePath(int gun) const;
  CDuiString DefaultFilePath(int gun) const;

  // Start-up: a gun whose user file is missing or empty gets its default. A
  // file that does not parse is first kept aside (PreservedFiles), then
  // replaced by the default; when no copy could be kept it stays as it is.
  void PrepareUserFiles();
  // The copies kept of corrupt user files by PrepareUserFiles.
  const std::vector<CDuiString>& PreservedFiles() const { return preserved_; }

  // Bullet `bullet` of the gun's user file; a missing or unreadable file, or
  // missing members, read as zero distances and "up" directions.
  ShootBullet ReadBullet(int gun, int bullet) const;
  // Writes the bullet's six events; every other member and event stays.
  bool WriteBullet(int gun, int bullet, const ShootBullet& value);

  // Copies the default over the user file (a missing default keeps it).
  ShootFileResult RestoreDefault(int gun);
  // Replaces the gun's user file by a shooting file from elsewhere, checked
  // first to be one.
  ShootFileResult Import(int gun, const CDuiString& path);
  // Copies the gun's user file to `path`.
  ShootFileResult Export(int gun, const CDuiString& path) const;

  // A shooting file: an object whose "Events" is an array of at most 180
  // macro events (null elements allowed, as saving into a short file leaves).
  static bool IsShootDocument(const Json::Value& doc);

 private:
  CDuiString user_dir_;
  CDuiString default_dir_;
  std::vector<CDuiString> preserved_;
};

// Text-mode copy of a file: bare LF line ends become CR LF. The destination is
// replaced atomically, and left unchanged when the source cannot be read.
ShootFileResult CopyShootFile(const CDuiString& from, const CDuiString& to);
