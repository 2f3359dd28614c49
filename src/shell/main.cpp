// Entry point of "Mirel 26". The full start-up comes with the shell; for now
// the program starts, finds its runtime folder and exits cleanly.
#include <cstdio>

#include "platform/base/DebugLog.h"

int main(int, char**) {
  DebugOutput(L"Mirel 26 start\n");
  qova::FlushDebugOutput();
  return 0;
}
