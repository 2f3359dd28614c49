#pragma once
// The main window's handlers for the keyboard page's system settings:
// polling rate, repeat delay and rate, the Windows-key lock, the W and
// six-key flags, debounce, quick start, the screen's frame interval and the
// repeat test box. Each reads the page's control, stores the value in the
// page's settings and its profile, saves, and writes the settings block
// where the keyboard applies the value itself. They act on a keyboard page
// only; UI thread.
#include <functional>

class CZarvikUSBDevice;
class CZarvikKeyboardDevice;
struct KeyboardSystemStages;

class KeyboardSettingsHandlers {
 public:
  // `currentPage` answers the main window's current device page (or null);
  // `autoStart` adds (true) or removes the program's autostart entry.
  KeyboardSettingsHandlers(std::function<CZarvikUSBDevice*()> currentPage, int screenWidth, int screenHeight,
                           std::function<void(bool)> autoStart);

  // Each returns false on a page of another kind (nothing done).
  bool PollingRate(int n);
  bool RepeatDelay(int n);
  bool RepeatRate();
  bool WinLock();
  bool WFlag();
  bool SixKeyFlag();
  bool KeyShake();
  bool QuickStart();
  bool FrameInterval();
  bool ClearRepeatTest();

  // The current page when it is a keyboard, else null.
  CZarvikKeyboardDevice* KeyboardPage() const;

 private:
  // Reads the page's record, lets `change` set its field, stores it back and
  // saves; with `write` the settings block then goes to the keyboard.
  bool Store(const std::function<void(CZarvikKeyboardDevice&, KeyboardSystemStages&)>& change, bool write);

  std::function<CZarvikUSBDevice*()> current_page_;
  int width_;
  int height_;
  std::function<void(bool)> auto_start_;
};

class CMainWnd;
// The handlers made for the main window's current page, screen size and
// autostart entry (KeyboardSettingsRoutes.cpp).
KeyboardSettingsHandlers KeyboardSettingsOf(CMainWnd& wnd);
