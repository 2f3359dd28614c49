#pragma once
// The macro files of a device folder: the list "macro.config" and one
// "<Guid>.mac" per macro, and the event object {"Action", "Button", "Delay",
// "Type"} they hold.
#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/BasicProfiledata.h"  // MacroEventInt, MacroEventDelay
#include "core/ProfileRecords.h"    // MacroEventRecord, ClampMacroDelay
#include "platform/base/WinTypes.h"
#include "platform/base/UIString.h"

inline constexpr const wchar_t* kMacroListFileName = L"macro.config";
inline constexpr const wchar_t* kMacroFileExtension = L".mac";
inline constexpr int kMacroFileVersion = 64;

inline constexpr int kMaxMacrosPerDevice = 50;    // adding and importing
inline constexpr int kMaxMacroEvents = 4000;      // recording
inline constexpr int kDefaultFixedDelay = 50;     // fixed recording delay at start

// The "Type" of an event.
enum MacroEventType {
  MACRO_EVENT_MOUSE_BUTTON = 1,
  MACRO_EVENT_MOUSE_2 = 2,  // shown as an unnamed mouse action, never written
  MACRO_EVENT_MOUSE_3 = 3,
  MACRO_EVENT_MOVE_X = 4,   // "down" left, "up" right; "Button" the distance
  MACRO_EVENT_MOVE_Y = 5,   // "down" up, "up" down
  MACRO_EVENT_MODIFIER = 9, // "Button" one modifier bit
  MACRO_EVENT_KEY = 10,     // "Button" the HID keyboard usage
};

inline constexpr const char* kMacroActionDown = "down";
inline constexpr const char* kMacroActionUp = "up";

// --- Event objects ---

// {"Action", "Button", "Delay" (decimal text), "Type"}.
Json::Value MakeMacroEvent(bool down, int button, int type, std::int64_t delay);
// "Action" is exactly "down"; any other text, or none, is a release.
bool IsMacroEventDown(const Json::Value& event);
// "Button", "Type" and "Delay" read as the device record reads them:
// MacroEventInt and MacroEventDelay of the profile data.


// The row form of an event (the styled writer's text) and back. Parsing gives
// nothing for empty or malformed text and for anything but an object.
CDuiString MacroEventToText(const Json::Value& event);
std::optional<Json::Value> MacroEventFromText(const CDuiString& text);

// --- Identifiers and paths ---

// The identifier form "%d_%02d_%02d_%02d_%02d_%02d_%03d" and nothing else:
// the only identifiers that may become a file name.
bool IsTimeStampId(const CDuiString& id);

// The folder as the editor keeps it: '/' separators and a final '/'.
CDuiString NormalizeMacroFolder(const CDuiString& folder);
// folder + "macro.config".
CDuiString MacroListFilePath(const CDuiString& folder);
// folder + id + ".mac"; empty when the folder is empty or the identifier is
// not a time stamp, so a hostile "Guid" never names a file outside the folder.
CDuiString MacroFilePath(const CDuiString& folder, const CDuiString& id);

// --- The list file ---

struct MacroInfoEntry {
  CDuiString name;  // "MacroName"
  CDuiString id;    // "Guid"
};

// The entries of "MacroInfo" in order; a missing, empty or unparsable file,
// or one without "MacroInfo", is an empty list. An element that is not an
// object still counts, with empty texts, so indexes stay those of the file.
std::vector<MacroInfoEntry> ReadMacroList(const CDuiString& folder);
// The same, of a parsed list document.
std::vector<MacroInfoEntry> MacroListOf(const Json::Value& doc);

// Each reads the whole list file, changes one element and writes it back.
// "MacroInfo"[index] = {name, id}, created with the file when missing.
bool SetMacroListEntry(const CDuiString& folder, int index, const CDuiString& name, const CDuiString& id);
// "MacroInfo"[index]."MacroName" = name.
bool RenameMacroListEntry(const CDuiString& folder, int index, const CDuiString& name);
// Removes "MacroInfo"[index]; later elements move down.
bool RemoveMacroListEntry(const CDuiString& folder, int index);

// --- Macro files ---

// {"Events", "Guid", "MacroName", "Version": 64}; "Events" only when there
// are events.
Json::Value BuildMacroFile(const CDuiString& name, const CDuiString& id, const std::vector<Json::Value>& events);
// The events of a macro file in order (none for a missing, empty or
// unparsable file or a missing "Events").
std::vector<Json::Value> ReadMacroEvents(const CDuiString& path);
// The same, of a parsed macro document.
std::vector<Json::Value> MacroEventsOf(const Json::Value& doc);

// Whether two paths name one file (the same text, or one existing file).
bool IsSameFile(const CDuiString& a, const CDuiString& b);
// A file's bytes for copying; nothing (logged) when it cannot be read.
std::optional<std::string> ReadFileForCopy(const CDuiString& path);
// Replaces `path` atomically by the bytes; logged on failure.
bool WriteCopiedFile(const CDuiString& path, const std::string& bytes);
// Copies a macro file byte for byte. The source is read before the target is
// touched, and a target that is the source itself is refused, so a failed
// copy never empties a file. The target is replaced atomically.
bool CopyMacroFile(const CDuiString& source, const CDuiString& target);
