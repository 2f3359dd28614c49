#include "panels/DeviceProfileFiles.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>

#include "core/DeviceCatalogue.h"
#include "core/ProfiledataJson.h"
#include "core/StringHelpers.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Paths.h"

using qova::profile_json::Element;
using qova::profile_json::HasMember;
using qova::profile_json::Member;
using qova::profile_json::ToInt;
using qova::profile_json::ToText;

CDuiString NormalizeProfileFolder(const CDuiString& folder) {
  if (folder.IsEmpty()) return folder;
  std::string p = qova::NormalizeSeparators(folder.ToUtf8());
  if (p.back() != '/') p += '/';
  return CDuiString::FromUtf8(p);
}

CDuiString ProfileListPath(const CDuiString& folder) {
  if (folder.IsEmpty()) return CDuiString();
  return NormalizeProfileFolder(folder) + kProfileListFileName;
}

CDuiString ProfileFilePath(const CDuiString& folder, const CDuiString& id) {
  if (folder.IsEmpty() || !qova::IsSafeFileName(id.ToUtf8())) return CDuiString();
  return NormalizeProfileFolder(folder) + id + kProfileFileExtension;
}

bool IsUsableProfileList(const Json::Value& doc) { return Member(doc, "profilelist").isArray(); }

Json::Value MakeProfileListEntry(const CDuiString& name, const CDuiString& id) {
  Json::Value entry(Json::objectValue);
  entry["profilename"] = WideToUtf8(name);
  entry["profileUUID"] = WideToUtf8(id);
  entry["profileislink"] = 0;
  entry["profilelinkmame"] = "";
  return entry;
}

Json::Value MakeProfileList(const CDuiString& name, const CDuiString& id) {
  Json::Value doc(Json::objectValue);
  doc["profilelist"] = Json::Value(Json::arrayValue);
  doc["profilelist"].append(MakeProfileListEntry(name, id));
  doc["profileselect"] = 0;
  return doc;
}

int ProfileListSize(const Json::Value& doc) {
  const Json::Value& list = Member(doc, "profilelist");
  return list.isArray() ? static_cast<int>(list.size()) : 0;
}

namespace {
const Json::Value& ListEntry(const Json::Value& doc, int i) {
  if (i < 0) return Json::Value::nullSingleton();
  return Element(Member(doc, "profilelist"), static_cast<Json::ArrayIndex>(i));
}
}  // namespace

CDuiString ProfileListName(const Json::Value& doc, int i) {
  return Utf8ToWide(ToText(Member(ListEntry(doc, i), "profilename")));
}

CDuiString ProfileListId(const Json::Value& doc, int i) {
  return Utf8ToWide(ToText(Member(ListEntry(doc, i), "profileUUID")));
}

int ProfileListSelection(const Json::Value& doc) { return ToInt(Member(doc, "profileselect")); }

bool IsProfileDocument(const Json::Value& doc) { return Element(Member(doc, "Device"), 0).isObject(); }

namespace {

// Members only one kind's profile entries carry. "SystemStages" is the
// keyboard's and the mouse's alike, so it marks neither.
struct KindMarkers {
  int kind;
  std::initializer_list<const char*> members;
};
constexpr KindMarkers kKindMarkers[] = {
    {DEVICE_KIND_KEYBOARD, {"FnKeysetFlag", "FrameIntervalTime", "CustomLightMode"}},
    {DEVICE_KIND_MOUSE, {"DPIStages", "ReportStages", "CorrectInfo"}},
    {DEVICE_KIND_HEADSET, {"SystemSetStages", "EQHzValueInfo", "CustomEQNameInfo", "CustomEQHzValueInfo"}},
};

int ProfileKindOfDevice(int kind) {
  switch (kind) {
    case DEVICE_KIND_KEYBOARD_RECEIVER: return DEVICE_KIND_KEYBOARD;
    case DEVICE_KIND_MOUSE_RECEIVER: return DEVICE_KIND_MOUSE;
    default: return kind;
  }
}

}  // namespace

int ProfileDocumentKind(const Json::Value& doc) {
  if (!IsProfileDocument(doc)) return 0;
  const Json::Value& entry = doc["Device"][0];
  int found = 0;
  for (const KindMarkers& k : kKindMarkers) {
    bool marked = std::any_of(k.members.begin(), k.members.end(), [&](const char* m) { return HasMember(entry, m); });
    if (!marked) continue;
    if (found != 0) return 0;  // members of two kinds: no profile of ours
    found = k.kind;
  }
  if (found != 0) return found;
  return Member(entry, "LightInfo").isObject() ? DEVICE_KIND_MOUSEPAD : 0;
}

bool IsProfileOfKind(const Json::Value& doc, int kind) {
  int want = ProfileKindOfDevice(kind);
  switch (want) {
    case DEVICE_KIND_KEYBOARD:
    case DEVICE_KIND_MOUSE:
    case DEVICE_KIND_MOUSEPAD:
    case DEVICE_KIND_HEADSET: return ProfileDocumentKind(doc) == want;
    default: return IsProfileDocument(doc);
  }
}

std::vector<FoundProfile> FindProfileFiles(const CDuiString& folder) {
  std::vector<FoundProfile> found;
  if (folder.IsEmpty()) return found;
  const std::string ext = CDuiString(kProfileFileExtension).ToUtf8();
  std::error_code ec;
  std::filesystem::directory_iterator it(NormalizeProfileFolder(folder).ToUtf8(), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    std::string file = it->path().filename().string();
    if (file.size() <= ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0) continue;
    CDuiString id = CDuiString::FromUtf8(file.substr(0, file.size() - ext.size()));
    CDuiString path = ProfileFilePath(folder, id);
    if (path.IsEmpty()) continue;
    Json::Value doc = ReadJsonFile(path);
    if (!IsProfileDocument(doc)) continue;
    CDuiString name = Utf8ToWide(ToText(Member(doc, "profilename")));
    found.push_back({id, IsBlankString(name) ? id : name});
  }
  std::sort(found.begin(), found.end(), [](const FoundProfile& a, const FoundProfile& b) { return a.id < b.id; });
  return found;
}

Json::Value BuildProfileListFromFiles(const CDuiString& folder) {
  std::vector<FoundProfile> found = FindProfileFiles(folder);
  if (found.empty()) return Json::Value();
  Json::Value doc(Json::objectValue);
  doc["profilelist"] = Json::Value(Json::arrayValue);
  for (const FoundProfile& p : found) doc["profilelist"].append(MakeProfileListEntry(p.name, p.id));
  doc["profileselect"] = 0;
  return doc;
}

bool KeepProfileFileAside(const CDuiString& path) {
  if (!std::filesystem::exists(qova::NormalizeSeparators(path.ToUtf8()))) return true;  // nothing there to lose
  return !KeepFileAside(path).IsEmpty();
}

bool ProfileNameTaken(const std::vector<CDuiString>& rows, const CDuiString& name) {
  return std::any_of(rows.begin(), rows.end(), [&](const CDuiString& r) { return r.CompareNoCase(name) == 0; });
}

CDuiString NextAddedProfileName(const std::vector<CDuiString>& rows) {
  CDuiString name;
  for (int n = 1;; ++n) {
    name.Format(kAddedProfileNameFormat, n);
    if (!ProfileNameTaken(rows, name)) return name;
  }
}

CDuiString NextCopiedProfileName(const std::vector<CDuiString>& rows, const CDuiString& base) {
  CDuiString name = base;
  do {
    CDuiString next;
    next.Format(kCopiedProfileNameFormat, name.GetData());
    name = next;
  } while (ProfileNameTaken(rows, name));
  return name;
}

CDuiString NextImportedProfileName(const std::vector<CDuiString>& rows, const CDuiString& title) {
  CDuiString name = title;
  for (int k = 1; ProfileNameTaken(rows, name); ++k) {
    CDuiString suffix;
    suffix.Format(kImportedProfileSuffixFormat, k);
    name += suffix;
  }
  return name;
}
