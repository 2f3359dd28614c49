#pragma once
// The profile files of a device folder: the list "ProfileList.ini" and one
// "<profileUUID>.Json" per profile. The profile bar keeps the list; this is
// its file side, with no control in it.
#include <json/json.h>

#include <vector>

#include "platform/base/UIString.h"

inline constexpr const wchar_t* kProfileListFileName = L"ProfileList.ini";
inline constexpr const wchar_t* kProfileFileExtension = L".Json";
inline constexpr int kMaxAddedProfiles = 50;  // AddProfile only; copies and imports do not count
inline constexpr const wchar_t* kFirstProfileName = L"QOVA318 PF1";
inline constexpr const wchar_t* kAddedProfileNameFormat = L"QOVA318 PF%d";
inline constexpr const wchar_t* kCopiedProfileNameFormat = L"%s copy";
inline constexpr const wchar_t* kImportedProfileSuffixFormat = L"(%d)";
// The message the main window shows when ImportProfile refuses a file.
inline constexpr const wchar_t* kProfileImportRefusedText = L"import_erro_text";

// --- Folders and paths ---

// '/' separators and a final '/' ("" stays "").
CDuiString NormalizeProfileFolder(const CDuiString& folder);
// folder + "ProfileList.ini" ("" without a folder).
CDuiString ProfileListPath(const CDuiString& folder);
// folder + id + ".Json"; empty without a folder or when the id could name
// a file outside it (separators, "..", empty), so a hand-edited list never
// reads, writes or deletes anything but its own profiles.
CDuiString ProfileFilePath(const CDuiString& folder, const CDuiString& id);

// --- The list document ---

// {"profilelist": [...], ...}: an object whose "profilelist" is an array.
bool IsUsableProfileList(const Json::Value& doc);
// One "profilelist" element: name, id, "profileislink" 0, "profilelinkmame" "".
Json::Value MakeProfileListEntry(const CDuiString& name, const CDuiString& id);
// A list of one entry with "profileselect" 0.
Json::Value MakeProfileList(const CDuiString& name, const CDuiString& id);
int ProfileListSize(const Json::Value& doc);
// Element i's "profilename" / "profileUUID" ("" when missing or wrong-typed).
CDuiString ProfileListName(const Json::Value& doc, int i);
CDuiString ProfileListId(const Json::Value& doc, int i);
// "profileselect" (0 when missing or wrong-typed).
int ProfileListSelection(const Json::Value& doc);

// --- Profile documents ---

// {"Device": [ {entry}, ... ], ...}.
bool IsProfileDocument(const Json::Value& doc);
// The device kind the entry's members mark (keyboard 1, mouse 2, mouse pad 3,
// headset 7), 0 when the document is no profile. A profile without any kind's
// own members is a mouse pad's.
int ProfileDocumentKind(const Json::Value& doc);
// Whether the document is a profile a device of `kind` can take. The
// receiver kinds take their device's profiles; other kinds any profile.
bool IsProfileOfKind(const Json::Value& doc, int kind);

// --- Rebuilding a list from the folder ---

struct FoundProfile {
  CDuiString id;    // the file name without ".Json"
  CDuiString name;  // its "profilename", else the id
};

// The folder's profile files ("<id>.Json" holding a profile document), in
// the order of their ids (time stamps, so the order they were made in).
std::vector<FoundProfile> FindProfileFiles(const CDuiString& folder);
// A list of the found profiles, "profileselect" 0; null when none is found.
Json::Value BuildProfileListFromFiles(const CDuiString& folder);

// Keeps every byte of a file beside it ("<name>.corrupt-<time>") before it is
// replaced; true when a copy exists afterwards (or there was no file).
bool KeepProfileFileAside(const CDuiString& path);

// --- Names ---

// Whether a row already shows the name (letter case ignored).
bool ProfileNameTaken(const std::vector<CDuiString>& rows, const CDuiString& name);
// "QOVA318 PF<n>" with the smallest n no row shows.
CDuiString NextAddedProfileName(const std::vector<CDuiString>& rows);
// "<name> copy", again and again until no row shows it.
CDuiString NextCopiedProfileName(const std::vector<CDuiString>& rows, const CDuiString& name);
// The title, with "(1)", "(2)" ... appended while a row shows it; the
// suffixes pile up ("Game(1)(2)").
CDuiString NextImportedProfileName(const std::vector<CDuiString>& rows, const CDuiString& title);
