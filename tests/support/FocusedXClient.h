#pragma once
// Another program on a private X server (tests/support/Xvfb.h): a window
// that holds the keyboard focus and counts the keys it gets, and xdotool
// typing at the server.
#include <string>

namespace qova::test {

// Whether xdotool is installed.
bool HaveXdotool();
// `xdotool key <keys>` on the display; true when it ran.
bool TypeKeys(const std::string& display, const std::string& keys);

class FocusedXClient {
 public:
  explicit FocusedXClient(const std::string& display);
  ~FocusedXClient();
  FocusedXClient(const FocusedXClient&) = delete;
  FocusedXClient& operator=(const FocusedXClient&) = delete;
  bool ok() const { return display_ != nullptr; }
  // Key presses that arrived within the time.
  int KeyPresses(int waitMs);
  bool CapsLockOn();

 private:
  void* display_ = nullptr;  // Display*
  unsigned long window_ = 0;
};

}  // namespace qova::test
