// Entry point of "Mirel 26". The full start-up comes with the shell; for now
// the program starts, finds its runtime folder and exits cleanly.
#include <cstdio>

#include "platform/base/DebugLog.h"
#include "sim/VirtualDevices.h"

int main(int, char**) {
  DebugOutput(L"Mirel 26 start\n");
  // Without hardware: the virtual devices QOVA_VIRTUAL_DEVICES names.
  qova::sim::PlugFromEnvironment();
  qova::sim::VirtualDevices::Instance().UnplugAll();
  qova::FlushDebugOutput();
  return 0;
}
