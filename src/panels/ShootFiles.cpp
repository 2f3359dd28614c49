#include "panels/ShootFiles.h"

#include <filesystem>
#include <system_error>

#include "core/StringHelpers.h"
#include "panels/KeyNumberText.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/DebugLog.h"
#include "platform/base/JsonText.h"
#include "platform/base/Paths.h"

namespace {

std::string PathUtf8(const CDuiString& path) { return qova::NormalizeSeparators(path.ToUtf8()); }

CDuiString FileIn(const CDuiString& dir, int gun) {
  return CDuiString::FromUtf8(qova::JoinPath(PathUtf8(dir), ShootFileName(gun).ToUtf8()));
}

bool ValidGun(int gun) { return gun >= 0 && gun < kShootGunCount; }

// Text-mode line ends: every LF not already preceded by CR gains one.
std::string WithCrLf(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
    out += bytes[i];
  }
  return out;
}

bool IsDownAction(const Json::Value& event) {
  if (!event.isObject()) return false;
  const Json::Value& action = event["Action"];
  return action.isString() && CDuiString::FromUtf8(action.asString()).CompareNoCase(L"down") == 0;
}

int MemberInt(const Json::Value& event, const char* name) {
  return event.isObject() ? JsonToInt(event[name]) : 0;
}

bool IsIntegral(const Json::Value& v) { return v.isIntegral() && !v.isBool(); }

bool IsMacroEvent(const Json::Value& e) {
  if (e.isNull()) return true;
  if (!e.isObject()) return false;
  const Json::Value& delay = e["Delay"];
  return e["Action"].isString() && IsIntegral(e["Button"]) && IsIntegral(e["Type"]) &&
         (IsIntegral(delay) || delay.isString());
}

// One event object, members in the order the editor writes them.
Json::Value& SetEvent(Json::Value& slot, const char* action, int button, int delay, int type) {
  if (!slot.isObject()) slot = Json::Value(Json::objectValue);
  slot["Action"] = action;
  slot["Button"] = button;
  slot["Delay"] = delay;
  slot["Type"] = type;
  return slot;
}

}  // namespace

CDuiString ShootFileName(int gun) {
  CDuiString name;
  name.Format(L"ShootData_%d.Shoot", gun);
  return name;
}

CDuiString ShootFileStore::UserFilePath(int gun) const { return FileIn(user_dir_, gun); }
CDuiString ShootFileStore::DefaultFilePath(int gun) const { return FileIn(default_dir_, gun); }

void ShootFileStore::PrepareUserFiles() {
  for (int gun = 0; gun < kShootGunCount; ++gun) {
    const CDuiString path = UserFilePath(gun);
    JsonFileState state = JsonFileState::kOk;
    ReadJsonFile(path, &state);
    if (state == JsonFileState::kOk) continue;
    if (state == JsonFileState::kCorrupt) {
      const CDuiString copy = CorruptCopyOf(path);
      if (copy.IsEmpty()) {
        DebugOutputF("shooting file %s does not parse and could not be kept; left as it is\n",
                     path.ToUtf8().c_str());
        continue;
      }
      preserved_.push_back(copy);
    }
    RestoreDefault(gun);
  }
}

ShootBullet ShootFileStore::ReadBullet(int gun, int bullet) const {
  ShootBullet out;
  if (!ValidGun(gun) || bullet < 0 || bullet >= kShootBulletCount) return out;
  const Json::Value doc = ReadJsonFile(UserFilePath(gun));
  if (!doc.isObject()) return out;
  const Json::Value& events = doc["Events"];
  if (!events.isArray()) return out;
  const Json::ArrayIndex base = static_cast<Json::ArrayIndex>(bullet * kShootEventsPerBullet);
  static const Json::Value kNone;
  const Json::Value& x = base + 2 < events.size() ? events[base + 2] : kNone;
  const Json::Value& y = base + 3 < events.size() ? events[base + 3] : kNone;
  out.xLeft = IsDownAction(x);
  out.xDistance = MemberInt(x, "Button");
  out.yUp = IsDownAction(y);
  out.yDistance = MemberInt(y, "Button");
  out.delay = MemberInt(y, "Delay");
  return out;
}

bool ShootFileStore::WriteBullet(int gun, int bullet, const ShootBullet& value) {
  if (!ValidGun(gun) || bullet < 0 || bullet >= kShootBulletCount) return false;
  const CDuiString path = UserFilePath(gun);
  JsonFileState state = JsonFileState::kOk;
  Json::Value doc = ReadJsonFile(path, &state);
  // A corrupt file has been kept aside by the read; a document of another
  // shape is kept aside here before it is replaced.
  if (state == JsonFileState::kOk && !(doc.isObject() && (!doc.isMember("Events") || doc["Events"].isArray()))) {
    if (std::filesystem::exists(PathUtf8(path)) && KeepFileAside(path).IsEmpty()) {
      DebugOutputF("shooting file %s is no shooting file and no copy could be kept\n", PathUtf8(path).c_str());
      return false;
    }
    if (!doc.isObject()) doc = Json::Value(Json::objectValue);
    doc["Events"] = Json::Value(Json::arrayValue);
  }
  if (state == JsonFileState::kCorrupt && CorruptCopyOf(path).IsEmpty()) return false;
  if (!doc.isObject()) doc = Json::Value(Json::objectValue);
  Json::Value& events = doc["Events"];
  if (!events.isArray()) events = Json::Value(Json::arrayValue);

  const Json::ArrayIndex b = static_cast<Json::ArrayIndex>(bullet * kShootEventsPerBullet);
  const char* x_action = value.xLeft ? "down" : "up";
  const char* y_action = value.yUp ? "down" : "up";
  SetEvent(events[b], "down", 1, 10, 1);
  SetEvent(events[b + 1], "up", 1, 0, 1);
  SetEvent(events[b + 2], x_action, value.xDistance, 5, 4);
  SetEvent(events[b + 3], y_action, value.yDistance, value.delay, 5);
  SetEvent(events[b + 4], x_action, 0, 0, 4);
  SetEvent(events[b + 5], y_action, 0, 0, 5);
  return WriteJsonFile(path, doc) == 0;
}

ShootFileResult ShootFileStore::RestoreDefault(int gun) {
  if (!ValidGun(gun)) return ShootFileResult::kBadGun;
  return CopyShootFile(DefaultFilePath(gun), UserFilePath(gun));
}

bool ShootFileStore::IsShootDocument(const Json::Value& doc) {
  if (!doc.isObject()) return false;
  const Json::Value& events = doc["Events"];
  if (!events.isArray() || events.size() > static_cast<Json::ArrayIndex>(kShootEventCount)) return false;
  for (const Json::Value& e : events)
    if (!IsMacroEvent(e)) return false;
  return true;
}

ShootFileResult ShootFileStore::Import(int gun, const CDuiString& path) {
  if (path.IsEmpty()) return ShootFileResult::kNoPath;
  if (!ValidGun(gun)) return ShootFileResult::kBadGun;
  const std::string from = PathUtf8(path);
  std::error_code ec;
  const auto size = std::filesystem::file_size(from, ec);
  if (ec) return ShootFileResult::kSourceUnreadable;
  if (size > static_cast<std::uintmax_t>(kShootFileMaxBytes)) {
    DebugOutputF("import of %s refused: too large for a shooting file\n", from.c_str());
    return ShootFileResult::kNotAShootFile;
  }
  std::optional<std::string> bytes = qova::ReadWholeFile(from);
  if (!bytes) return ShootFileResult::kSourceUnreadable;
  Json::Value doc;
  if (bytes->find('\0') != std::string::npos || qova::ParseJsonText(*bytes, &doc) != qova::JsonTextError::kNone ||
      !IsShootDocument(doc)) {
    DebugOutputF("import of %s refused: not a shooting file\n", from.c_str());
    return ShootFileResult::kNotAShootFile;
  }
  return qova::WriteFileAtomic(PathUtf8(UserFilePath(gun)), WithCrLf(*bytes)) ? ShootFileResult::kOk
                                                                              : ShootFileResult::kWriteFailed;
}

ShootFileResult ShootFileStore::Export(int gun, const CDuiString& path) const {
  if (path.IsEmpty()) return ShootFileResult::kNoPath;
  if (!ValidGun(gun)) return ShootFileResult::kBadGun;
  return CopyShootFile(UserFilePath(gun), path);
}

ShootFileResult CopyShootFile(const CDuiString& from, const CDuiString& to) {
  std::optional<std::string> bytes = qova::ReadWholeFile(PathUtf8(from));
  if (!bytes) return ShootFileResult::kSourceUnreadable;
  return qova::WriteFileAtomic(PathUtf8(to), WithCrLf(*bytes)) ? ShootFileResult::kOk : ShootFileResult::kWriteFailed;
}
