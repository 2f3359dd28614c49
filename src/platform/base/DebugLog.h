#pragma once
// The debugger output: silent unless QOVA_DEBUG=1, then UTF-8 lines on
// stderr. Writers only queue the text; a background thread writes it, so a
// device thread never blocks on a slow terminal.
#include <functional>
#include <string>
#include <string_view>

namespace qova {

// Writes UTF-8 text.
void DebugWrite(std::string_view utf8);
// Routes every text to `sink` as well (tests); an empty function removes it.
// The sink is called on the writing thread.
void SetDebugSink(std::function<void(const std::string&)> sink);
// Whether anything listens (stderr enabled or a sink); callers may skip
// formatting costly texts when nothing does.
bool DebugEnabled();
// Waits until queued texts are written (tests, exit).
void FlushDebugOutput();

}  // namespace qova

// The program's debug call: a zero-terminated wide text.
void DebugOutput(const wchar_t* text);
// printf-style convenience over DebugWrite.
void DebugOutputF(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
