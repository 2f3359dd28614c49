#pragma once
// The toolkit's own open and save dialogs, with the common-dialog record
// the program fills. The rules (filters, "must exist", the overwrite
// question, default extension) live here apart from the window, so tests
// can script the user's answers without one.
#include <functional>
#include <string>
#include <vector>

#include "platform/base/UIString.h"
#include "platform/base/WinTypes.h"

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

struct OPENFILENAME {
  DWORD lStructSize = sizeof(OPENFILENAME);
  void* hwndOwner = nullptr;        // the owner window (disabled while the dialog runs)
  LPCTSTR lpstrFilter = nullptr;    // "desc\0pattern\0...\0\0" or "desc|pattern|...||"
  DWORD nFilterIndex = 1;           // 1-based; the chosen filter on return
  LPTSTR lpstrFile = nullptr;       // in: initial name; out: the chosen path
  DWORD nMaxFile = 0;               // characters in lpstrFile, the terminator included
  LPCTSTR lpstrInitialDir = nullptr;
  LPCTSTR lpstrTitle = nullptr;
  DWORD Flags = 0;
  LPCTSTR lpstrDefExt = nullptr;    // without the dot; wildcards are ignored
};
using OPENFILENAMEW = OPENFILENAME;
using LPOPENFILENAME = OPENFILENAME*;

// TRUE when the user chose a file (lpstrFile holds its path).
BOOL GetOpenFileName(LPOPENFILENAME ofn);
BOOL GetSaveFileName(LPOPENFILENAME ofn);
inline BOOL GetOpenFileNameW(LPOPENFILENAME ofn) { return GetOpenFileName(ofn); }
inline BOOL GetSaveFileNameW(LPOPENFILENAME ofn) { return GetSaveFileName(ofn); }

namespace qova::dui {

struct FileFilter {
  CDuiString description;
  std::vector<CDuiString> patterns;  // "*.json", "*.jpg" ...
};

// Both filter forms the program writes: NUL-separated pairs ending in an
// empty string, and '|'-separated pairs ending in "||". Blanks around
// descriptions and patterns are trimmed; empty patterns dropped.
std::vector<FileFilter> ParseFilterList(LPCTSTR list);
// Case-insensitive glob with * and ?; "*.*" matches every name.
bool MatchPattern(const CDuiString& pattern, const CDuiString& name);
bool MatchFilter(const FileFilter& filter, const CDuiString& name);

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::Open;
  std::vector<FileFilter> filters;
  int filterIndex = 0;  // 0-based
  std::string folder;   // where the dialog starts
  CDuiString initialName;
  CDuiString title;
  DWORD flags = 0;
  CDuiString defaultExtension;  // without the dot, "" for none
  // Why the previous answer was refused ("" the first time): the window
  // shows it and stays open; a script may answer again or cancel.
  std::string refusal;
};

struct FileDialogAnswer {
  bool cancelled = true;
  std::string path;     // absolute, or relative to the request's folder
  int filterIndex = -1; // -1 keeps the request's
  bool overwrite = false;  // the answer to "replace the existing file?"
};

// Refusal reasons.
inline constexpr const char* kRefuseFileMissing = "file must exist";
inline constexpr const char* kRefuseFolderMissing = "folder must exist";
inline constexpr const char* kRefuseNoName = "no file name";
inline constexpr const char* kRefuseIsFolder = "is a folder";
inline constexpr const char* kRefuseNotReplaced = "not replaced";
inline constexpr const char* kRefuseTooLong = "path too long";

// Checks an answer against the request. On success *finalPath is the full
// path (the default extension added when the name has none). On refusal the
// reason is returned; "" means accepted.
std::string CheckAnswer(const FileDialogRequest& req, const FileDialogAnswer& answer, std::string* finalPath);

// Who answers: a script in tests, else the dialog window. Set to nullptr to
// go back to the window.
using FileDialogScript = std::function<FileDialogAnswer(const FileDialogRequest&)>;
void SetFileDialogScript(FileDialogScript script);
// The window (installed by the toolkit once it can show one). Without a
// script and without a window every dialog is cancelled.
void SetFileDialogWindow(FileDialogScript window);

// Runs a dialog: asks until an answer passes or the user cancels.
bool RunFileDialog(FileDialogRequest req, std::string* chosen, int* chosenFilter);

// What a folder view shows: sub-folders first, then the files the filter
// lets through, each group sorted without regard to case; hidden entries
// (leading '.') left out.
struct FolderEntry {
  CDuiString name;
  bool folder = false;
};
std::vector<FolderEntry> ListFolder(const std::string& folder, const FileFilter* filter);

}  // namespace qova::dui
