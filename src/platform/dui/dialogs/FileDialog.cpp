#include "platform/dui/dialogs/FileDialog.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <mutex>

#include "platform/base/DebugLog.h"

namespace qova::dui {
namespace {

namespace fs = std::filesystem;

std::wstring Trim(const std::wstring& s) {
  const std::size_t a = s.find_first_not_of(L" \t");
  if (a == std::wstring::npos) return L"";
  const std::size_t b = s.find_last_not_of(L" \t");
  return s.substr(a, b - a + 1);
}

std::vector<CDuiString> SplitPatterns(const std::wstring& s) {
  std::vector<CDuiString> out;
  std::size_t i = 0;
  while (i <= s.size()) {
    std::size_t j = s.find(L';', i);
    if (j == std::wstring::npos) j = s.size();
    std::wstring p = Trim(s.substr(i, j - i));
    if (!p.empty()) out.emplace_back(p);
    i = j + 1;
  }
  return out;
}

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
FileDialogScript& Script() {
  static FileDialogScript s;
  return s;
}
FileDialogScript& Window() {
  static FileDialogScript w;
  return w;
}
std::string& LastFolder() {
  static std::string f;
  return f;
}

bool GlobMatch(const wchar_t* p, const wchar_t* n) {
  // Iterative * backtracking; both already folded to lower case.
  const wchar_t* star = nullptr;
  const wchar_t* resume = nullptr;
  while (*n) {
    if (*p == L'?' || (*p && *p != L'*' && *p == *n)) {
      ++p;
      ++n;
    } else if (*p == L'*') {
      star = p++;
      resume = n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == L'*') ++p;
  return *p == 0;
}

std::wstring Lower(const CDuiString& s) {
  std::wstring r = s.str();
  for (wchar_t& c : r) c = static_cast<wchar_t>(std::towlower(c));
  return r;
}

// The extension a filter's first plain pattern gives ("*.json" -> "json").
std::wstring ExtensionOf(const FileFilter& f) {
  for (const CDuiString& p : f.patterns) {
    const std::wstring& s = p.str();
    if (s.size() > 2 && s[0] == L'*' && s[1] == L'.' && s.find_first_of(L"*?", 2) == std::wstring::npos) return s.substr(2);
  }
  return L"";
}

std::string StartFolder(const FileDialogRequest& req) {
  std::error_code ec;
  if (!req.folder.empty() && fs::is_directory(req.folder, ec)) return req.folder;
  {
    std::lock_guard<std::mutex> g(Mutex());
    if (!LastFolder().empty() && fs::is_directory(LastFolder(), ec)) return LastFolder();
  }
  if (const char* home = std::getenv("HOME"); home && *home && fs::is_directory(home, ec)) return home;
  return fs::current_path(ec).string();
}

BOOL RunFromRecord(LPOPENFILENAME ofn, FileDialogKind kind) {
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  FileDialogRequest req;
  req.kind = kind;
  req.filters = ParseFilterList(ofn->lpstrFilter);
  req.filterIndex = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
  if (req.filterIndex >= static_cast<int>(req.filters.size())) req.filterIndex = 0;
  if (ofn->lpstrInitialDir) req.folder = CDuiString(ofn->lpstrInitialDir).ToUtf8();
  // A name with wildcards ("*.png") only suggests a filter; it is no name.
  CDuiString initial(ofn->lpstrFile, static_cast<int>(std::wcslen(ofn->lpstrFile) < ofn->nMaxFile ? std::wcslen(ofn->lpstrFile)
                                                                                                    : ofn->nMaxFile - 1));
  if (initial.Find(L'*') < 0 && initial.Find(L'?') < 0) req.initialName = initial;
  if (ofn->lpstrTitle) req.title = ofn->lpstrTitle;
  req.flags = ofn->Flags;
  if (ofn->lpstrDefExt) {
    std::wstring e = Trim(ofn->lpstrDefExt);
    if (!e.empty() && e[0] == L'.') e.erase(0, 1);
    if (e.find_first_of(L"*?.") == std::wstring::npos) req.defaultExtension = e;
  }
  std::string chosen;
  int filter = req.filterIndex;
  const DWORD maxFile = ofn->nMaxFile;
  if (!RunFileDialog(std::move(req), &chosen, &filter)) return FALSE;
  const CDuiString wide = CDuiString::FromUtf8(chosen);
  if (static_cast<DWORD>(wide.GetLength()) + 1 > maxFile) {
    DebugOutputF("file dialog: chosen path longer than the caller's buffer (%d)", static_cast<int>(maxFile));
    return FALSE;
  }
  std::wcsncpy(ofn->lpstrFile, wide.GetData(), maxFile);
  ofn->lpstrFile[maxFile - 1] = 0;
  ofn->nFilterIndex = static_cast<DWORD>(filter + 1);
  return TRUE;
}

}  // namespace

std::vector<FileFilter> ParseFilterList(LPCTSTR list) {
  std::vector<FileFilter> out;
  if (!list || !*list) return out;
  std::vector<std::wstring> parts;
  const std::wstring first(list);
  if (first.find(L'|') != std::wstring::npos) {
    std::size_t i = 0;
    while (i < first.size()) {
      std::size_t j = first.find(L'|', i);
      if (j == std::wstring::npos) j = first.size();
      parts.push_back(first.substr(i, j - i));
      i = j + 1;
    }
  } else {
    for (const wchar_t* p = list; *p; p += std::wcslen(p) + 1) parts.emplace_back(p);
  }
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    const std::wstring desc = Trim(parts[i]);
    const std::wstring pats = i + 1 < parts.size() ? parts[i + 1] : L"";
    if (desc.empty() && Trim(pats).empty()) break;
    FileFilter f;
    f.description = desc;
    f.patterns = SplitPatterns(pats);
    if (f.patterns.empty()) f.patterns.emplace_back(L"*.*");
    out.push_back(std::move(f));
  }
  return out;
}

bool MatchPattern(const CDuiString& pattern, const CDuiString& name) {
  const std::wstring p = Lower(pattern);
  if (p == L"*.*" || p == L"*") return true;
  const std::wstring n = Lower(name);
  return GlobMatch(p.c_str(), n.c_str());
}

bool MatchFilter(const FileFilter& filter, const CDuiString& name) {
  if (filter.patterns.empty()) return true;
  return std::any_of(filter.patterns.begin(), filter.patterns.end(), [&](const CDuiString& p) { return MatchPattern(p, name); });
}

std::string CheckAnswer(const FileDialogRequest& req, const FileDialogAnswer& answer, std::string* finalPath) {
  std::string name = answer.path;
  while (!name.empty() && (name.back() == ' ')) name.pop_back();
  if (name.empty()) return kRefuseNoName;
  fs::path p(name);
  if (p.is_relative()) p = fs::path(StartFolder(req)) / p;
  p = p.lexically_normal();
  if (!p.has_filename()) return kRefuseNoName;
  std::error_code ec;
  if (fs::is_directory(p, ec)) return kRefuseIsFolder;
  if (req.kind == FileDialogKind::Save && !p.has_extension()) {
    // The chosen filter's extension, else the caller's default.
    const int fi = answer.filterIndex >= 0 ? answer.filterIndex : req.filterIndex;
    std::wstring ext;
    if (fi >= 0 && fi < static_cast<int>(req.filters.size())) ext = ExtensionOf(req.filters[static_cast<std::size_t>(fi)]);
    if (ext.empty()) ext = req.defaultExtension.str();
    if (!ext.empty()) p += "." + CDuiString(ext).ToUtf8();
  }
  if (p.string().size() >= MAX_PATH * 4) return kRefuseTooLong;
  // The folder must exist for both kinds: there is nowhere to write otherwise.
  if (!fs::is_directory(p.parent_path(), ec)) return kRefuseFolderMissing;
  const bool exists = fs::exists(p, ec);
  if (req.kind == FileDialogKind::Open) {
    if ((req.flags & OFN_FILEMUSTEXIST) && !exists) return kRefuseFileMissing;
  } else if (exists && !answer.overwrite) {
    // Saving over an existing file always asks first.
    return kRefuseNotReplaced;
  }
  *finalPath = p.string();
  return "";
}

void SetFileDialogScript(FileDialogScript script) {
  std::lock_guard<std::mutex> g(Mutex());
  Script() = std::move(script);
}

void SetFileDialogWindow(FileDialogScript window) {
  std::lock_guard<std::mutex> g(Mutex());
  Window() = std::move(window);
}

bool RunFileDialog(FileDialogRequest req, std::string* chosen, int* chosenFilter) {
  FileDialogScript answerer;
  {
    std::lock_guard<std::mutex> g(Mutex());
    answerer = Script() ? Script() : Window();
  }
  if (!answerer) {
    DebugOutputF("file dialog: no window to show it in; cancelled");
    return false;
  }
  req.folder = StartFolder(req);
  // Bounded: a script that keeps giving refused answers must not spin.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const FileDialogAnswer a = answerer(req);
    if (a.cancelled) return false;
    std::string path;
    const std::string why = CheckAnswer(req, a, &path);
    if (why.empty()) {
      if (chosen) *chosen = path;
      if (chosenFilter) *chosenFilter = a.filterIndex >= 0 ? a.filterIndex : req.filterIndex;
      std::lock_guard<std::mutex> g(Mutex());
      LastFolder() = fs::path(path).parent_path().string();
      return true;
    }
    req.refusal = why;
    if (a.filterIndex >= 0) req.filterIndex = a.filterIndex;
  }
  return false;
}

std::vector<FolderEntry> ListFolder(const std::string& folder, const FileFilter* filter) {
  std::vector<FolderEntry> dirs, files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.empty() || n[0] == '.') continue;
    std::error_code e2;
    const bool isDir = it->is_directory(e2);
    FolderEntry entry{CDuiString::FromUtf8(n), isDir};
    if (isDir) {
      dirs.push_back(std::move(entry));
    } else if (!filter || MatchFilter(*filter, entry.name)) {
      files.push_back(std::move(entry));
    }
  }
  auto byName = [](const FolderEntry& a, const FolderEntry& b) { return Lower(a.name) < Lower(b.name); };
  std::sort(dirs.begin(), dirs.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  dirs.insert(dirs.end(), files.begin(), files.end());
  return dirs;
}

}  // namespace qova::dui

BOOL GetOpenFileName(LPOPENFILENAME ofn) { return qova::dui::RunFromRecord(ofn, qova::dui::FileDialogKind::Open); }
BOOL GetSaveFileName(LPOPENFILENAME ofn) { return qova::dui::RunFromRecord(ofn, qova::dui::FileDialogKind::Save); }
