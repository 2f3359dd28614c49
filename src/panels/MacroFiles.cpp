#include "panels/MacroFiles.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/StringHelpers.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/DebugLog.h"
#include "platform/base/JsonText.h"
#include "platform/base/Paths.h"

namespace {

const Json::Value& MemberOf(const Json::Value& obj, const char* key) {
  static const Json::Value kNull;
  if (!obj.isObject()) return kNull;
  const Json::Value* v = obj.find(key, key + std::strlen(key));
  return v ? *v : kNull;
}

std::string PathUtf8(const CDuiString& path) { return qova::NormalizeSeparators(path.ToUtf8()); }

// The list file as a document whose "MacroInfo" is an array, ready for a
// change. A file that does not parse, or holds something else there, is kept
// aside whole first (it then starts empty); false when that fails, and the
// file must stay as it is.
bool ReadListDocument(const CDuiString& folder, Json::Value* doc) {
  const CDuiString path = MacroListFilePath(folder);
  JsonFileState state = JsonFileState::kMissing;
  *doc = ReadJsonFile(path, &state);
  bool usable = state != JsonFileState::kCorrupt &&
                (doc->isNull() || (doc->isObject() && (!doc->isMember("MacroInfo") || (*doc)["MacroInfo"].isArray())));
  if (!usable && KeepFileAside(path).IsEmpty()) {
    DebugOutputF("macro list %s is unusable and could not be kept; not changed\n", PathUtf8(path).c_str());
    return false;
  }
  if (!doc->isObject()) *doc = Json::Value(Json::objectValue);
  if (!(*doc)["MacroInfo"].isArray()) (*doc)["MacroInfo"] = Json::Value(Json::arrayValue);
  return true;
}

bool WriteListDocument(const CDuiString& folder, const Json::Value& doc) {
  return WriteJsonFile(MacroListFilePath(folder), doc) == 0;
}

}  // namespace

// --- Event objects ---

Json::Value MakeMacroEvent(bool down, int button, int type, std::int64_t delay) {
  Json::Value ev(Json::objectValue);
  ev["Action"] = down ? kMacroActionDown : kMacroActionUp;
  ev["Button"] = button;
  ev["Type"] = type;
  ev["Delay"] = std::to_string(delay);
  return ev;
}

bool IsMacroEventDown(const Json::Value& event) {
  const Json::Value& action = MemberOf(event, "Action");
  return action.isString() && action.asString() == kMacroActionDown;
}


CDuiString MacroEventToText(const Json::Value& event) {
  Json::StyledWriter writer;
  return Utf8ToWide(writer.write(event));
}

std::optional<Json::Value> MacroEventFromText(const CDuiString& text) {
  if (text.IsEmpty()) return std::nullopt;
  Json::Value v;
  if (qova::ParseJsonText(text.ToUtf8(), &v) != qova::JsonTextError::kNone || !v.isObject()) return std::nullopt;
  return v;
}

// --- Identifiers and paths ---

bool IsTimeStampId(const CDuiString& id) {
  // year, then month, day, hour, minute, second of two digits, then milliseconds of three
  static const int kGroups[] = {2, 2, 2, 2, 2, 3};
  const std::wstring& s = id.str();
  std::size_t i = 0;
  auto digits = [&](std::size_t min, std::size_t max) {
    std::size_t start = i;
    while (i < s.size() && s[i] >= L'0' && s[i] <= L'9' && i - start < max) ++i;
    return i - start >= min && (i == s.size() || s[i] < L'0' || s[i] > L'9');
  };
  if (!digits(1, 6)) return false;
  for (int width : kGroups) {
    if (i >= s.size() || s[i] != L'_') return false;
    ++i;
    if (!digits(static_cast<std::size_t>(width), static_cast<std::size_t>(width))) return false;
  }
  return i == s.size();
}

CDuiString NormalizeMacroFolder(const CDuiString& folder) {
  if (folder.IsEmpty()) return folder;
  std::string p = PathUtf8(folder);
  if (p.back() != '/') p += '/';
  return CDuiString::FromUtf8(p);
}

CDuiString MacroListFilePath(const CDuiString& folder) {
  if (folder.IsEmpty()) return CDuiString();
  return NormalizeMacroFolder(folder) + kMacroListFileName;
}

CDuiString MacroFilePath(const CDuiString& folder, const CDuiString& id) {
  if (folder.IsEmpty() || !IsTimeStampId(id)) return CDuiString();
  return NormalizeMacroFolder(folder) + id + kMacroFileExtension;
}

// --- The list file ---

std::vector<MacroInfoEntry> ReadMacroList(const CDuiString& folder) {
  if (folder.IsEmpty()) return {};
  return MacroListOf(ReadJsonFile(MacroListFilePath(folder)));
}

std::vector<MacroInfoEntry> MacroListOf(const Json::Value& doc) {
  std::vector<MacroInfoEntry> out;
  const Json::Value& info = MemberOf(doc, "MacroInfo");
  if (!info.isArray()) return out;
  for (const Json::Value& e : info) {
    MacroInfoEntry entry;
    const Json::Value& name = MemberOf(e, "MacroName");
    const Json::Value& id = MemberOf(e, "Guid");
    if (name.isString()) entry.name = Utf8ToWide(name.asString());
    if (id.isString()) entry.id = Utf8ToWide(id.asString());
    out.push_back(std::move(entry));
  }
  return out;
}

bool SetMacroListEntry(const CDuiString& folder, int index, const CDuiString& name, const CDuiString& id) {
  if (folder.IsEmpty() || index < 0) return false;
  Json::Value doc;
  if (!ReadListDocument(folder, &doc)) return false;
  Json::Value& entry = doc["MacroInfo"][static_cast<Json::ArrayIndex>(index)];
  if (!entry.isObject()) entry = Json::Value(Json::objectValue);
  entry["MacroName"] = WideToUtf8(name);
  entry["Guid"] = WideToUtf8(id);
  return WriteListDocument(folder, doc);
}

bool RenameMacroListEntry(const CDuiString& folder, int index, const CDuiString& name) {
  if (folder.IsEmpty() || index < 0) return false;
  Json::Value doc;
  if (!ReadListDocument(folder, &doc)) return false;
  Json::Value& entry = doc["MacroInfo"][static_cast<Json::ArrayIndex>(index)];
  if (!entry.isObject()) entry = Json::Value(Json::objectValue);
  entry["MacroName"] = WideToUtf8(name);
  return WriteListDocument(folder, doc);
}

bool RemoveMacroListEntry(const CDuiString& folder, int index) {
  if (folder.IsEmpty() || index < 0) return false;
  Json::Value doc;
  if (!ReadListDocument(folder, &doc)) return false;
  Json::Value removed;
  if (!doc["MacroInfo"].removeIndex(static_cast<Json::ArrayIndex>(index), &removed)) return false;
  return WriteListDocument(folder, doc);
}

// --- Macro files ---

Json::Value BuildMacroFile(const CDuiString& name, const CDuiString& id, const std::vector<Json::Value>& events) {
  Json::Value doc(Json::objectValue);
  doc["MacroName"] = WideToUtf8(name);
  doc["Guid"] = WideToUtf8(id);
  for (const Json::Value& ev : events) doc["Events"].append(ev);
  doc["Version"] = kMacroFileVersion;
  return doc;
}

std::vector<Json::Value> ReadMacroEvents(const CDuiString& path) {
  if (path.IsEmpty()) return {};
  return MacroEventsOf(ReadJsonFile(path));
}

std::vector<Json::Value> MacroEventsOf(const Json::Value& doc) {
  std::vector<Json::Value> out;
  const Json::Value& events = MemberOf(doc, "Events");
  if (!events.isArray()) return out;
  for (const Json::Value& ev : events) out.push_back(ev);
  return out;
}

bool IsSameFile(const CDuiString& a, const CDuiString& b) {
  std::string pa = PathUtf8(a);
  std::string pb = PathUtf8(b);
  std::error_code ec;
  return pa == pb || std::filesystem::equivalent(pa, pb, ec);
}

std::optional<std::string> ReadFileForCopy(const CDuiString& path) {
  std::string p = PathUtf8(path);
  std::optional<std::string> bytes = path.IsEmpty() ? std::nullopt : qova::ReadWholeFile(p);
  if (!bytes) DebugOutputF("macro copy: cannot read %s\n", p.c_str());
  return bytes;
}

bool WriteCopiedFile(const CDuiString& path, const std::string& bytes) {
  std::string p = PathUtf8(path);
  if (!path.IsEmpty() && qova::WriteFileAtomic(p, bytes)) return true;
  DebugOutputF("macro copy: cannot write %s\n", p.c_str());
  return false;
}

bool CopyMacroFile(const CDuiString& source, const CDuiString& target) {
  if (source.IsEmpty() || target.IsEmpty()) return false;
  if (IsSameFile(source, target)) {
    DebugOutputF("macro copy refused: %s is its own target\n", source.ToUtf8().c_str());
    return false;
  }
  std::optional<std::string> bytes = ReadFileForCopy(source);
  return bytes && WriteCopiedFile(target, *bytes);
}
