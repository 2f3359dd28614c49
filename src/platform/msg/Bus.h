#pragma once
// The cross-process message bus: how windows of the user's programs reach
// each other.
//
// Each top-level window with a class or title listens on a Unix-domain
// socket (SOCK_SEQPACKET) in $XDG_RUNTIME_DIR/qova-t318/ (a folder of mode
// 0700 that must belong to the user; without XDG_RUNTIME_DIR it is
// /tmp/qova-t318-<uid>), <pid>-<n>.sock, beside <pid>-<n>.info that names
// its class and title. Both ends check the other's uid with SO_PEERCRED.
// Nothing here needs calling for ordinary use: the Windows-style calls do it.
//
// The window's own thread serves its socket as part of its message loop,
// like messages sent from other threads (GetMessageW, PeekMessageW and
// every wait of a SendMessageW handle them), so handlers run on the owner
// thread with no thread in between. A window whose thread does not pump
// gets nothing and its senders time out, as on Windows. FindWindowW reads
// the info files and never waits for another program's loop.
//
//   HWND tool = FindWindowW(nullptr, L"WorkTool");        // any process of the user
//   COPYDATASTRUCT cds{5, 1024, block};
//   SendMessageW(tool, WM_COPYDATA, (WPARAM)main_hwnd, (LPARAM)&cds);
//   PostMessageW(tool, RegisterWindowMessageW(L"Game_Start"), 1, 2);
//   BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, WM_ACTIVATE_INSTANCE, 0, 1);
//
// What crosses: registered messages travel by name and arrive as the
// receiver's id for that name (a name the receiver never registered is
// dropped); numbered messages as their number. The receiver only takes
// what IsMessageAcceptedFromOtherProcesses allows (RegisteredMessage.h), so
// a message whose parameters are pointers never arrives from outside.
// WM_COPYDATA carries its kind and up to kMaxCopyDataBytes bytes; the
// receiver's wParam is a handle for the sending window (or 0). Frames from
// outside are validated (BusFrame.h); a bad one is dropped and logged and
// its connection closed.
//
// Other programs are not trusted to be few or kind: a UI thread keeps at
// most 64 connections for its windows and one process at most 16 of them
// (a new one closes the least used one of its process, then of anyone),
// unused connections close after 30 s, and a sender id named in copy-data is
// a handle only while its connection lasts. A broadcast reaches every
// endpoint side by side under one deadline.
//
// Time-outs are real time (a peer does not follow this process's injected
// clock). A SendMessageW without a time-out to another process waits at
// most 5 s. An endpoint whose process died is removed by the first sender
// that finds it dead; it never blocks anyone.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/msg/WinMsg.h"

namespace qova::bus {

// The bus folder (made on first use); empty when it is unusable (wrong
// owner, not a folder, path too long for a socket).
std::string BusDirectory();

// The socket path of a local window's endpoint, or empty.
std::string EndpointPath(HWND hwnd);

struct Stats {
  std::uint64_t frames_dropped = 0;  // malformed, oversized or not allowed
  std::uint64_t peers_refused = 0;   // wrong uid, or a connection closed for too many open
  std::uint64_t remote_handles = 0;  // window handles standing for other processes' endpoints now
};
Stats GetStats();

// Test seam: the uid peers must have (default: our own effective uid).
void SetExpectedPeerUidForTesting(std::optional<std::uint32_t> uid);
// Test seam: how long a connection may stay unused (default 30 s).
void SetIdleTimeoutForTesting(std::optional<int> ms);

}  // namespace qova::bus
