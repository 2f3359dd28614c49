// The cross-process bus; this first cut keeps every window in-process.
#include "platform/msg/MsgInternal.h"

namespace qova::msgdetail::bus {

std::string OpenEndpoint(HWND) { return {}; }
void CloseEndpoint(const std::string&) {}
HWND FindRemote(const std::wstring&, const std::wstring&) { return nullptr; }
bool IsRemoteAlive(const std::string&) { return false; }
bool PostRemote(const std::string&, UINT, WPARAM, LPARAM) { return false; }
bool SendRemote(const std::string&, UINT, WPARAM, LPARAM, UINT, LRESULT*) { return false; }
bool BroadcastRemote(UINT, WPARAM, LPARAM, bool, UINT) { return true; }

}  // namespace qova::msgdetail::bus
