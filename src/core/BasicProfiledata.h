#pragma once
// The profile data of a device page: this device's entry of the current
// profile file ({"Device": [entry, ...]}), read into fixed records and
// written back member by member. Setters change the entry in memory only;
// Save writes it. The object takes no lock (UI thread).
//
// Folders: the owner gives full paths. The default profile path lies in the
// defaults folder (DefaultData beside the program); the light-effect index
// path lies in the device's user folder, and custom effect files (".light")
// are looked up beside it first, then in the defaults folder.
#include <json/json.h>

#include <cstddef>
#include <vector>

#include "core/ProfileRecords.h"
#include "platform/base/UIString.h"

// What the last LoadDeviceEntry / LoadSecondEntry found and did.
enum class ProfileLoadState {
  kNone,          // nothing loaded yet
  kLoaded,        // the file held this device's entry
  kCreated,       // the file was missing or empty: created from the default profile
  kAddedEntry,    // the file lacked this device's entry: the default entry was added
  kRecovered,     // the file did not parse (or was no profile): kept aside, then rebuilt
  kNotReplaced,   // the file did not parse and no copy could be kept: left alone, default used in memory
  kNoDefault,     // neither the file nor the default profile has an entry: nothing written
  kWriteFailed,   // the default entry is in memory, but the file could not be written
};

const char* ProfileLoadStateName(ProfileLoadState state);

// Results of the operations that write a profile file.
enum class ProfileSaveResult : int {
  kSaved = 1,
  kRefused = 0,   // nothing to write, or the file holds unparsable text that could not be kept aside
  kFailed = -1,   // the write failed; the old file is untouched
};

class CBasicProfiledata {
 public:
  // Index limits: a "Device" array never grows past this on a bad index.
  static constexpr int kMaxDeviceIndex = 15;

  CBasicProfiledata() = default;
  virtual ~CBasicProfiledata() = default;
  CBasicProfiledata(const CBasicProfiledata&) = delete;
  CBasicProfiledata& operator=(const CBasicProfiledata&) = delete;

  // Paths. An empty profile or default path leaves the previous one.
  void SetProfilePath(const CDuiString& path);
  const CDuiString& GetProfilePath() const { return profile_path_; }
  void SetDefaultProfilePath(const CDuiString& path);
  const CDuiString& GetDefaultProfilePath() const { return default_profile_path_; }
  // The light-effect index ("velmo_light.config" in the user folder); an
  // empty path is stored too.
  void SetLightEffectIndexPath(const CDuiString& path) { light_index_path_ = path; }
  const CDuiString& GetLightEffectIndexPath() const { return light_index_path_; }
  // The pages' names for the light-effect index path.
  void SetProfileName(const CDuiString& path) { SetLightEffectIndexPath(path); }
  const CDuiString& GetProfileName() const { return GetLightEffectIndexPath(); }
  // Index into root["Device"]; an index outside 0..kMaxDeviceIndex is refused
  // and 0 used.
  void SetDeviceIndex(int index);
  int GetDeviceIndex() const { return device_index_; }

  // Entries and files.
  // Loads root["Device"][device index] of the file at path. A missing entry
  // is taken from the default profile and written into the file; a file that
  // does not parse is first kept aside (LastSetAsideCopy). Returns a copy.
  Json::Value LoadDeviceEntry(const CDuiString& path);
  Json::Value LoadSecondEntry(const CDuiString& path);
  Json::Value LoadDefaultEntry(const CDuiString& path) { return LoadSecondEntry(path); }
  ProfileLoadState LastLoadState() const { return load_state_; }
  // Where the last load kept a broken file (empty when it kept none).
  const CDuiString& LastSetAsideCopy() const { return set_aside_copy_; }

  virtual ProfileSaveResult Save();
  virtual ProfileSaveResult SaveEntry(const Json::Value& entry, const CDuiString& path);
  virtual ProfileSaveResult SaveSecondEntry(const CDuiString& path);
  virtual ProfileSaveResult SaveValue(const Json::Value& value, const CDuiString& path);
  ProfileSaveResult SaveDefault(const CDuiString& path) { return SaveSecondEntry(path); }

  const Json::Value& GetCurrentEntry() const { return current_entry_; }
  const Json::Value& GetSecondEntry() const { return second_entry_; }
  // Replaces the current entry in memory (an imported entry, tests).
  void SetCurrentEntry(const Json::Value& entry) { current_entry_ = entry; }

  // The light-effect index, null when missing or unparsable. It only reads:
  // the index is the user's file, and nothing here writes it.
  Json::Value LoadLightEffectIndex(const CDuiString& path);

  // Records of the current entry.
  LightParams GetLightInfo();
  void SetLightInfo(const LightParams& light);
  void SetLightInfo(DWORD bytes0to3, DWORD bytes4to7, DWORD bytes8to11, WORD bytes12to13);
  AudioLightRecord GetAudioLightInfo();
  void SetAudioLightInfo(const AudioLightRecord& audio);
  void SetAudioLightInfo(DWORD modeAndBackground, DWORD foregroundAndFlag, DWORD colorTypeFlag) {
    SetAudioLightInfo(AudioLightRecord::FromValues(modeAndBackground, foregroundAndFlag, colorTypeFlag));
  }
  std::vector<LightListEntry> GetLightList();
  // The steps of the custom effect that the light record's mode selects.
  std::vector<LightListStep> GetLightEffectSteps();

  std::vector<KeyAssignmentEntry> GetKeyAssignments();
  void SetKeyAssignments(const std::vector<KeyAssignmentEntry>& entries);
  std::vector<KeyAssignmentEntry> GetSecondKeyAssignments();
  void SetSecondKeyAssignments(const std::vector<KeyAssignmentEntry>& entries);
  std::vector<KeyAssignmentEntry> GetDefaultKeyAssignments() { return GetSecondKeyAssignments(); }
  void SetDefaultKeyAssignments(const std::vector<KeyAssignmentEntry>& e) { SetSecondKeyAssignments(e); }

 protected:
  Json::Value& CurrentEntry() { return current_entry_; }
  const Json::Value& CurrentEntryConst() const { return current_entry_; }

 private:
  Json::Value LoadEntryInto(const CDuiString& path, Json::Value& slot);
  Json::Value DefaultEntry() const;
  static std::vector<KeyAssignmentEntry> ReadKeyList(const Json::Value& entry);
  static void WriteKeyList(Json::Value& entry, const std::vector<KeyAssignmentEntry>& entries);

  CDuiString profile_path_;
  CDuiString default_profile_path_;
  LightParams light_;                 // bytes 14-15 stay 0
  AudioLightRecord audio_light_;
  std::vector<LightListEntry> light_list_;
  Json::Value current_entry_;
  Json::Value second_entry_;
  CDuiString light_index_path_;
  std::vector<LightListStep> light_steps_;
  Json::Value light_index_;
  std::vector<KeyAssignmentEntry> key_list_;
  std::vector<KeyAssignmentEntry> second_key_list_;
  int device_index_ = 0;

  ProfileLoadState load_state_ = ProfileLoadState::kNone;
  CDuiString set_aside_copy_;
};

// Fills entries[0..count) from the elements of a "LightList" array: an
// object is in use, a null (or missing, or wrong-typed) element is not.
void ReadLightList(const Json::Value& array, LightListEntry* entries, std::size_t count);

// The members of a macro event {"Action", "Button", "Type", "Delay"}, read
// one way for the macro editor and for the device record: "Button" and
// "Type" are numbers (reals truncated); text or anything else reads as 0.
// "Delay" is the leading decimal number of its text, or a number, saturated
// to the int range.
int MacroEventInt(const Json::Value& event, const char* member);
int MacroEventDelay(const Json::Value& event);

// One macro event in its device form, the delay clamped to 0..65535. Always
// true; wrong-typed members read as 0.
bool ReadMacroEvent(const Json::Value& event, MacroEventRecord& record);
bool ReadMacroEvent(const Json::Value& event, BYTE* record4);
MacroEventRecord ReadMacroEvent(const Json::Value& event);
