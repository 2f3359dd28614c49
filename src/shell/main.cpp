// Entry point of "Mirel 26".
#include <unistd.h>

#include "platform/base/DebugLog.h"
#include "platform/base/Thread.h"
#include "shell/Application.h"

int main(int, char**) {
  int status = qova::shell::RunApplication();
  // A worker that outlived its stop time-out still runs: the process ends
  // without running the static destructors it may be using.
  if (qova::WorkerThread::LateThreadCount() > 0) {
    qova::FlushDebugOutput();
    _exit(status);
  }
  return status;
}
