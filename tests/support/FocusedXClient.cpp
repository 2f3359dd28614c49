#include "support/FocusedXClient.h"

#include <chrono>
#include <cstdlib>
#include <thread>

// Last: the X headers' macros would break other headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace qova::test {

bool HaveXdotool() { return std::system("command -v xdotool > /dev/null 2>&1") == 0; }

bool TypeKeys(const std::string& display, const std::string& keys) {
  const std::string cmd = "DISPLAY=" + display + " xdotool key " + keys;
  return std::system(cmd.c_str()) == 0;
}

FocusedXClient::FocusedXClient(const std::string& display) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return;
  const Window win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 100, 100, 0, 0, 0);
  XSelectInput(dpy, win, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
  XMapWindow(dpy, win);
  for (XEvent ev;;) {
    XNextEvent(dpy, &ev);
    if (ev.type == MapNotify) break;
  }
  XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
  XSync(dpy, False);
  display_ = dpy;
  window_ = win;
}

FocusedXClient::~FocusedXClient() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

int FocusedXClient::KeyPresses(int waitMs) {
  auto* dpy = static_cast<Display*>(display_);
  std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
  XSync(dpy, False);
  int presses = 0;
  while (XPending(dpy) > 0) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    if (ev.type == KeyPress) ++presses;
  }
  return presses;
}

bool FocusedXClient::CapsLockOn() {
  unsigned state = 0;
  XkbGetIndicatorState(static_cast<Display*>(display_), XkbUseCoreKbd, &state);
  return (state & 1) != 0;
}

}  // namespace qova::test
