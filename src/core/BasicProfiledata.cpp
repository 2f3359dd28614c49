#include "core/BasicProfiledata.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "core/ProfiledataJson.h"
#include "core/StringHelpers.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Paths.h"

using namespace qova::profile_json;

namespace {

BYTE ByteOf(const Json::Value& obj, const char* key) { return static_cast<BYTE>(ToInt64(Member(obj, key))); }
BYTE FlagOf(const Json::Value& obj, const char* key) { return ToBool(Member(obj, key)) ? 1 : 0; }

std::string PathUtf8(const CDuiString& path) { return qova::NormalizeSeparators(path.ToUtf8()); }

// The folder part of a path, separator included ("" for a bare name).
CDuiString FolderOf(const CDuiString& path) {
  const std::wstring& p = path.str();
  std::size_t slash = p.find_last_of(L"/\\");
  return slash == std::wstring::npos ? CDuiString() : CDuiString(p.substr(0, slash + 1));
}

// A document that is, or can become, {"Device": [...]} without losing a value.
bool HasProfileRoot(const Json::Value& root) {
  if (root.isNull()) return true;
  if (!root.isObject()) return false;
  const Json::Value& devices = Member(root, "Device");
  return devices.isNull() || devices.isArray();
}

// The same, and its element at index is an entry or null, so writing the
// default there destroys nothing.
bool IsProfileShaped(const Json::Value& root, Json::ArrayIndex index) {
  if (!HasProfileRoot(root)) return false;
  const Json::Value& entry = Element(Member(root, "Device"), index);
  return entry.isNull() || entry.isObject();
}

KeyFunctionRecord UnpackKey(const Json::Value& code, WORD index) {
  return KeyFunctionRecord::FromCode(static_cast<DWORD>(ToInt64(code)) & 0xFFFFFF, index);
}

Json::Value PackKey(const KeyFunctionRecord& r) { return Json::Value(static_cast<Json::Int>(r.PackCode())); }

}  // namespace

const char* ProfileLoadStateName(ProfileLoadState state) {
  switch (state) {
    case ProfileLoadState::kNone: return "none";
    case ProfileLoadState::kLoaded: return "loaded";
    case ProfileLoadState::kCreated: return "created from the default";
    case ProfileLoadState::kAddedEntry: return "entry added from the default";
    case ProfileLoadState::kRecovered: return "broken file kept aside, rebuilt from the default";
    case ProfileLoadState::kNotReplaced: return "broken file left alone, default used in memory";
    case ProfileLoadState::kNoDefault: return "no entry and no default";
    case ProfileLoadState::kWriteFailed: return "default taken, file not written";
  }
  return "?";
}

void CBasicProfiledata::SetProfilePath(const CDuiString& path) {
  if (!path.IsEmpty()) profile_path_ = path;
}

void CBasicProfiledata::SetDefaultProfilePath(const CDuiString& path) {
  if (!path.IsEmpty()) default_profile_path_ = path;
}

void CBasicProfiledata::SetDeviceIndex(int index) {
  if (index < 0 || index > kMaxDeviceIndex) {
    DebugOutputF("profile device index %d out of range, using 0\n", index);
    index = 0;
  }
  device_index_ = index;
}

Json::Value CBasicProfiledata::DefaultEntry() const {
  if (default_profile_path_.IsEmpty()) return Json::Value();
  Json::Value root = ReadJsonFile(default_profile_path_);
  const Json::Value& entry = Element(Member(root, "Device"), static_cast<Json::ArrayIndex>(device_index_));
  return entry.isObject() ? entry : Json::Value();
}

Json::Value CBasicProfiledata::LoadEntryInto(const CDuiString& path, Json::Value& slot) {
  const auto index = static_cast<Json::ArrayIndex>(device_index_);
  set_aside_copy_.Empty();
  JsonFileState state = JsonFileState::kMissing;
  Json::Value root = path.IsEmpty() ? Json::Value() : ReadJsonFile(path, &state);
  const Json::Value& found = Element(Member(root, "Device"), index);
  if (found.isObject()) {
    slot = found;
    load_state_ = ProfileLoadState::kLoaded;
    return slot;
  }

  Json::Value fallback = DefaultEntry();
  if (!fallback.isObject()) {
    // Writing would only give {"Device":[null]}; the file stays as it is.
    slot = Json::Value();
    load_state_ = ProfileLoadState::kNoDefault;
    DebugOutputF("profile %s: no entry %d and no default profile entry\n", PathUtf8(path).c_str(), device_index_);
    return slot;
  }
  slot = fallback;

  bool rebuilt = false;
  if (state == JsonFileState::kCorrupt) {
    set_aside_copy_ = KeepFileAside(path);
    if (set_aside_copy_.IsEmpty()) {
      load_state_ = ProfileLoadState::kNotReplaced;
      DebugOutputF("profile %s does not parse and could not be kept; not replaced\n", PathUtf8(path).c_str());
      return slot;
    }
    root = Json::Value(Json::objectValue);
    rebuilt = true;
  } else if (state == JsonFileState::kOk && !IsProfileShaped(root, index)) {
    set_aside_copy_ = KeepFileAside(path);
    if (set_aside_copy_.IsEmpty()) {
      load_state_ = ProfileLoadState::kNotReplaced;
      return slot;
    }
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    rebuilt = true;
  }
  if (!root.isObject()) root = Json::Value(Json::objectValue);
  Json::Value& devices = ObjectMember(root, "Device");
  if (!devices.isArray()) devices = Json::Value(Json::arrayValue);
  devices[index] = slot;

  if (path.IsEmpty() || WriteJsonFile(path, root) != 0) {
    load_state_ = ProfileLoadState::kWriteFailed;
  } else if (rebuilt) {
    load_state_ = ProfileLoadState::kRecovered;
  } else if (state == JsonFileState::kOk) {
    load_state_ = ProfileLoadState::kAddedEntry;
  } else {
    load_state_ = ProfileLoadState::kCreated;
  }
  DebugOutputF("profile %s: %s\n", PathUtf8(path).c_str(), ProfileLoadStateName(load_state_));
  return slot;
}

Json::Value CBasicProfiledata::LoadDeviceEntry(const CDuiString& path) { return LoadEntryInto(path, current_entry_); }

Json::Value CBasicProfiledata::LoadSecondEntry(const CDuiString& path) { return LoadEntryInto(path, second_entry_); }

ProfileSaveResult CBasicProfiledata::Save() { return SaveEntry(Json::Value(current_entry_), profile_path_); }

ProfileSaveResult CBasicProfiledata::SaveSecondEntry(const CDuiString& path) {
  return SaveEntry(Json::Value(second_entry_), path);
}

ProfileSaveResult CBasicProfiledata::SaveEntry(const Json::Value& entry, const CDuiString& path) {
  if (!entry.isObject() || path.IsEmpty()) {
    DebugOutputF("profile %s: no entry to save\n", PathUtf8(path).c_str());
    return ProfileSaveResult::kRefused;
  }
  const auto index = static_cast<Json::ArrayIndex>(device_index_);
  JsonFileState state = JsonFileState::kMissing;
  Json::Value root = ReadJsonFile(path, &state);
  if (state == JsonFileState::kCorrupt) {
    if (KeepFileAside(path).IsEmpty()) {
      DebugOutputF("profile %s does not parse and could not be kept; not saved\n", PathUtf8(path).c_str());
      return ProfileSaveResult::kRefused;
    }
    root = Json::Value(Json::objectValue);
  } else if (state == JsonFileState::kOk && !HasProfileRoot(root)) {
    // A parsed file that is no profile document: keep it before replacing.
    if (KeepFileAside(path).IsEmpty()) return ProfileSaveResult::kRefused;
  }
  if (!root.isObject()) root = Json::Value(Json::objectValue);
  Json::Value& devices = ObjectMember(root, "Device");
  if (!devices.isArray()) devices = Json::Value(Json::arrayValue);
  devices[index] = entry;
  return WriteJsonFile(path, root) == 0 ? ProfileSaveResult::kSaved : ProfileSaveResult::kFailed;
}

ProfileSaveResult CBasicProfiledata::SaveValue(const Json::Value& value, const CDuiString& path) {
  if (path.IsEmpty()) return ProfileSaveResult::kRefused;
  JsonFileState state = JsonFileState::kMissing;
  ReadJsonFile(path, &state);
  if (state == JsonFileState::kCorrupt && KeepFileAside(path).IsEmpty()) return ProfileSaveResult::kRefused;
  return WriteJsonFile(path, value) == 0 ? ProfileSaveResult::kSaved : ProfileSaveResult::kFailed;
}

Json::Value CBasicProfiledata::LoadLightEffectIndex(const CDuiString& path) {
  light_index_ = path.IsEmpty() ? Json::Value() : ReadJsonFile(path);
  return light_index_;
}

LightParams CBasicProfiledata::GetLightInfo() {
  LightParams p;
  const Json::Value& info = Member(current_entry_, "LightInfo");
  p.mode = ByteOf(info, "SelectItem");
  p.brightness = ByteOf(info, "Light");
  p.speed = ByteOf(info, "Speed");
  p.direction = ByteOf(info, "Fx");
  p.colorful = FlagOf(info, "MultiColor");
  p.red = ByteOf(info, "Red");
  p.green = ByteOf(info, "Green");
  p.blue = ByteOf(info, "Blue");
  p.deviceMode = ByteOf(info, "ZZCCLedMode");
  p.customGroup = ByteOf(info, "CustomGroup");
  p.oldMode = ByteOf(info, "OldLedmode");
  light_ = p;
  return p;
}

void CBasicProfiledata::SetLightInfo(const LightParams& light) {
  light_ = light;
  light_.unused[0] = light_.unused[1] = 0;
  Json::Value info(Json::objectValue);
  info["SelectItem"] = light.mode;
  info["Light"] = light.brightness;
  info["Speed"] = light.speed;
  info["Fx"] = light.direction;
  info["MultiColor"] = light.colorful;
  info["Red"] = light.red;
  info["Green"] = light.green;
  info["Blue"] = light.blue;
  info["ZZCCLedMode"] = light.deviceMode;
  info["CustomGroup"] = light.customGroup;
  info["OldLedmode"] = light.oldMode;
  ObjectMember(current_entry_, "LightInfo") = info;
}

void CBasicProfiledata::SetLightInfo(DWORD bytes0to3, DWORD bytes4to7, DWORD bytes8to11, WORD bytes12to13) {
  SetLightInfo(LightParams::FromWords(bytes0to3, bytes4to7, bytes8to11, bytes12to13));
}

AudioLightRecord CBasicProfiledata::GetAudioLightInfo() {
  AudioLightRecord r;
  const Json::Value& info = Member(current_entry_, "AudioLightInfo");
  if (info.isObject()) {
    r.audioMode = ByteOf(info, "AudioMode");
    r.bkRed = ByteOf(info, "BkColorR");
    r.bkGreen = ByteOf(info, "BkColorG");
    r.bkBlue = ByteOf(info, "BkColorB");
    r.fgRed = ByteOf(info, "FgColorR");
    r.fgGreen = ByteOf(info, "FgColorG");
    r.fgBlue = ByteOf(info, "FgColorB");
    r.sevenColor = FlagOf(info, "7ColorFlags");
    r.colorType = 1;  // always on whenever the settings exist
  }
  audio_light_ = r;
  return r;
}

void CBasicProfiledata::SetAudioLightInfo(const AudioLightRecord& audio) {
  audio_light_ = audio;
  Json::Value info(Json::objectValue);
  info["AudioMode"] = audio.audioMode;
  info["BkColorR"] = audio.bkRed;
  info["BkColorG"] = audio.bkGreen;
  info["BkColorB"] = audio.bkBlue;
  info["FgColorR"] = audio.fgRed;
  info["FgColorG"] = audio.fgGreen;
  info["FgColorB"] = audio.fgBlue;
  info["7ColorFlags"] = audio.sevenColor;
  info["ColorTypeFlags"] = audio.colorType;
  ObjectMember(current_entry_, "AudioLightInfo") = info;
}

std::vector<LightListEntry> CBasicProfiledata::GetLightList() {
  const Json::Value& list = Member(current_entry_, "LightList");
  light_list_.assign(list.isArray() ? list.size() : 0, LightListEntry{});
  ReadLightList(list, light_list_.data(), light_list_.size());
  return light_list_;
}

std::vector<LightListStep> CBasicProfiledata::GetLightEffectSteps() {
  light_steps_.clear();
  if (light_index_.isNull()) return light_steps_;
  const Json::Value& row = Element(Element(Member(light_index_, "LightInfo"), static_cast<Json::ArrayIndex>(device_index_)),
                                   light_.mode);
  std::string guid = ToText(Member(row, "Guid"));
  if (!qova::IsSafeFileName(guid)) {
    if (!guid.empty()) DebugOutputF("light effect name \"%s\" refused: it would leave its folder\n", guid.c_str());
    return light_steps_;
  }
  CDuiString file = Utf8ToWide(guid) + L".light";
  // The effect files live beside the index in the user folder; the ones we
  // ship stay in the defaults folder.
  Json::Value doc;
  for (const CDuiString* base : {&light_index_path_, &default_profile_path_}) {
    if (base->IsEmpty()) continue;
    JsonFileState state = JsonFileState::kMissing;
    doc = ReadJsonFile(FolderOf(*base) + file, &state);
    if (state != JsonFileState::kMissing) break;
  }
  const Json::Value& list = Member(doc, "LEDEffectList");
  if (!list.isArray()) return light_steps_;
  light_steps_.resize(list.size());
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    const Json::Value& s = list[i];
    LightListStep& step = light_steps_[i];
    step.mode = ByteOf(s, "LEDREGMode");
    step.brightness = ByteOf(s, "LEDBrightness");
    step.speed = ByteOf(s, "LEDSpeed");
    step.direction = ByteOf(s, "LEDDirection");
    step.colorful = ByteOf(s, "LEDMultiColor");
    step.red = ByteOf(s, "red");
    step.green = ByteOf(s, "green");
    step.blue = ByteOf(s, "blue");
    step.time = ToInt(Member(s, "Time"));
    step.cycle = ToInt(Member(s, "Cyle"));
  }
  return light_steps_;
}

std::vector<KeyAssignmentEntry> CBasicProfiledata::ReadKeyList(const Json::Value& entry) {
  const Json::Value& list = Member(entry, "KeyList");
  std::vector<KeyAssignmentEntry> out;
  if (!list.isArray()) return out;
  out.reserve(list.size());
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    const Json::Value& e = list[i];
    const auto index = static_cast<WORD>(i);
    out.push_back(KeyAssignmentEntry{UnpackKey(Member(e, "FnAssignment"), index),
                                     UnpackKey(Member(e, "Assignment"), index),
                                     UnpackKey(Member(e, "DefaultAssignment"), index)});
  }
  return out;
}

void CBasicProfiledata::WriteKeyList(Json::Value& entry, const std::vector<KeyAssignmentEntry>& entries) {
  if (entries.empty()) return;
  Json::Value& list = ObjectMember(entry, "KeyList");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Json::Value& e = ArrayElement(list, static_cast<Json::ArrayIndex>(i));
    ObjectMember(e, "Assignment") = PackKey(entries[i].normal);
    ObjectMember(e, "FnAssignment") = PackKey(entries[i].fnLayer);
  }
}

std::vector<KeyAssignmentEntry> CBasicProfiledata::GetKeyAssignments() {
  key_list_ = ReadKeyList(current_entry_);
  return key_list_;
}

void CBasicProfiledata::SetKeyAssignments(const std::vector<KeyAssignmentEntry>& entries) {
  key_list_ = entries;
  WriteKeyList(current_entry_, entries);
}

std::vector<KeyAssignmentEntry> CBasicProfiledata::GetSecondKeyAssignments() {
  second_key_list_ = ReadKeyList(second_entry_);
  return second_key_list_;
}

void CBasicProfiledata::SetSecondKeyAssignments(const std::vector<KeyAssignmentEntry>& entries) {
  second_key_list_ = entries;
  WriteKeyList(second_entry_, entries);
}

void ReadLightList(const Json::Value& array, LightListEntry* entries, std::size_t count) {
  if (!entries) return;
  for (std::size_t i = 0; i < count; ++i) {
    const Json::Value& e = Element(array, static_cast<Json::ArrayIndex>(i));
    LightListEntry out;
    if (e.isObject()) {
      out.mode = ByteOf(e, "LEDREGMode");
      out.brightness = ByteOf(e, "LEDBrightness");
      out.speed = ByteOf(e, "LEDSpeed");
      out.direction = FlagOf(e, "LEDDirection");
      out.colorful = FlagOf(e, "LEDMultiColor");
      out.red = ByteOf(e, "red");
      out.green = ByteOf(e, "green");
      out.blue = ByteOf(e, "blue");
      out.inUse = 1;
    }
    entries[i] = out;
  }
}

int MacroEventInt(const Json::Value& event, const char* member) {
  const Json::Value& v = Member(event, member);
  return v.isNumeric() && !v.isBool() ? ToInt(v) : 0;
}

int MacroEventDelay(const Json::Value& event) {
  return static_cast<int>(std::clamp<std::int64_t>(LeadingNumber(Member(event, "Delay")), INT_MIN, INT_MAX));
}

bool ReadMacroEvent(const Json::Value& event, MacroEventRecord& record) {
  const WORD delay = ClampMacroDelay(MacroEventDelay(event));
  record.delayLow = static_cast<BYTE>(delay);
  record.delayHigh = static_cast<BYTE>(delay >> 8);
  record.type = static_cast<BYTE>(MacroEventInt(event, "Type"));
  if (ToText(Member(event, "Action")) == "down") record.type |= 0x80;
  record.button = static_cast<BYTE>(MacroEventInt(event, "Button"));
  return true;
}

bool ReadMacroEvent(const Json::Value& event, BYTE* record4) {
  MacroEventRecord r;
  ReadMacroEvent(event, r);
  if (record4) {
    record4[0] = r.delayLow;
    record4[1] = r.delayHigh;
    record4[2] = r.type;
    record4[3] = r.button;
  }
  return true;
}

MacroEventRecord ReadMacroEvent(const Json::Value& event) {
  MacroEventRecord r;
  ReadMacroEvent(event, r);
  return r;
}
