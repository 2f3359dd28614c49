#pragma once
// Registered messages: a message id in 0xC000-0xFFFF per name.
//
//   static const UINT WM_MY_EVENT = RegisterWindowMessageW(L"My_Event");
//
// The same name (compared without regard to case, as on Windows) always
// gives the same id within the process. The id is derived from the name, so
// two processes usually agree on it, but nothing relies on that: the bus
// carries registered messages by name and the receiver maps the name to its
// own id. Safe to call during static initialisation and from any thread.
//
// What may come from another process: a registered message crosses the bus
// unless it has been marked local-only (its parameters are pointers, such as
// the hook's messages whose lParam points to the hook's record); a numbered
// message below 0xC000 crosses only when allowed here. WM_COPYDATA always
// crosses (its bytes are copied); WM_QUIT never does.
#include <string>

#include "platform/msg/WinMsg.h"

UINT RegisterWindowMessageW(LPCWSTR name);
inline UINT RegisterWindowMessage(LPCWSTR name) { return RegisterWindowMessageW(name); }

namespace qova {

// The id of an already registered name, or 0 (never registers).
UINT FindRegisteredMessage(const std::wstring& name);
// The name of a registered id, or empty.
std::wstring RegisteredMessageName(UINT id);

// Whether a message may arrive from another process (see above).
void SetMessageAcceptedFromOtherProcesses(UINT msg, bool accepted);
bool IsMessageAcceptedFromOtherProcesses(UINT msg);

}  // namespace qova
