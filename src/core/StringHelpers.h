#pragma once
// Small text, identifier and JSON-file helpers every part of the program uses.
#include <json/json.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/DebugLog.h"
#include "platform/base/UIString.h"

// "DPI_slider_3" -> prefix "DPI_slider_", number 3. False, outs untouched,
// when the name holds no underscore.
bool SplitNameNumber(const CDuiString& name, CDuiString& prefix, int& number);

CDuiString Utf8ToWide(const std::string& utf8);
std::wstring Utf8ToWideString(const char* utf8);
std::string WideToUtf8(const wchar_t* wide);
inline std::string WideToUtf8(const CDuiString& wide) { return wide.ToUtf8(); }

// 255 -> "000000FF".
std::string ToHex8(std::uint32_t value);

// The ANSI and OEM code pages are UTF-8 here. Null in, null out.
std::unique_ptr<char[]> WideToAnsi(const wchar_t* wide);
std::unique_ptr<char[]> WideToOem(const std::wstring& wide);

// Removes every `ch` from the zero-terminated text in place ("1.0.2" -> "102").
void RemoveChar(char* text, char ch);

// Empty or white space only.
bool IsBlankString(const CDuiString& text);

// The local time as "%d_%02d_%02d_%02d_%02d_%02d_%03d". Two calls never give
// the same text: a call within the millisecond of the last one takes the next
// millisecond.
std::string MakeTimeStamp();
// The same, for a given time in milliseconds since the epoch (tests).
std::string FormatTimeStamp(std::int64_t epoch_ms);

// The file name without folder and extension.
CDuiString GetFileTitle(const CDuiString& path);

// The whole file, or empty when it cannot be read; the text ends at its first
// zero byte.
std::string ReadFileToString(const CDuiString& path);

enum class JsonFileState { kOk, kMissing, kEmpty, kCorrupt };

// The parsed document, or a null value for a missing, empty or unparsable
// file. The text ends at a zero byte; it is parsed with the limits of
// ParseJsonText, and a file of more than kMaxJsonFileBytes counts as
// unparsable without being read. An unparsable file (or one holding bytes
// after a zero byte) is first copied aside whole ("<name>.corrupt-<time>")
// and the failure logged, so a later save cannot destroy what it held.
Json::Value ReadJsonFile(const CDuiString& path);
Json::Value ReadJsonFile(const CDuiString& path, JsonFileState* state);
// The copy made of the last corrupt file found at `path` (empty if none).
CDuiString CorruptCopyOf(const CDuiString& path);
// Keeps every byte of the file beside it ("<name>.corrupt-<time>") before it
// is replaced, or finds the copy made already of the same bytes; the copy's
// path, empty when none could be made or there is no file.
CDuiString KeepFileAside(const CDuiString& path);

// Writes the document in jsoncpp's styled form (indentation 3, CR LF line
// ends) through a temporary file in the same folder, flushed and renamed over
// the old one. 0 on success, -1 when nothing was replaced.
int WriteJsonFile(const CDuiString& path, const Json::Value& doc);

// Writes bytes to `path` the same safe way (temporary file, fsync, rename).
bool WriteFileAtomic(const std::string& path_utf8, const std::string& bytes);
