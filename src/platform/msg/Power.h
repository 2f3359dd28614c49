#pragma once
// Power events: logind's PrepareForSleep signal on the system D-Bus becomes
// WM_POWERBROADCAST on every top-level window of the process,
// PBT_APMSUSPEND before the machine sleeps and PBT_APMRESUMEAUTOMATIC after
// it wakes.
//
//   qova::StartPowerEvents();   // once, at start-up (from any thread)
//   ...
//   qova::StopPowerEvents();    // before the windows go
//
// While it runs it holds a logind "delay" sleep inhibitor, so the windows
// have handled the suspend broadcast (each is sent it with a 2 s time-out)
// before the machine sleeps; the lock is taken again after the wake-up.
// Without a system bus (a container, a CI machine) StartPowerEvents returns
// false and there are simply no power events.
#include "platform/msg/WinMsg.h"

namespace qova {

bool StartPowerEvents();
void StopPowerEvents();
bool PowerEventsRunning();

// Sends WM_POWERBROADCAST(pbt, 0) to every top-level window of the process,
// as the D-Bus side does (the test seam).
void DeliverPowerBroadcast(WPARAM pbt);

}  // namespace qova
