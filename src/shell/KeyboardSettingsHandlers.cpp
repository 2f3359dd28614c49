#include "shell/KeyboardSettingsHandlers.h"

#include "pages/keyboard/ZarvikKeyboardDevice.h"

KeyboardSettingsHandlers::KeyboardSettingsHandlers(std::function<CZarvikUSBDevice*()> currentPage, int screenWidth,
                                                   int screenHeight, std::function<void(bool)> autoStart)
    : current_page_(std::move(currentPage)), width_(screenWidth), height_(screenHeight), auto_start_(std::move(autoStart)) {}

CZarvikKeyboardDevice* KeyboardSettingsHandlers::KeyboardPage() const {
  CZarvikUSBDevice* page = current_page_ ? current_page_() : nullptr;
  if (!page || page->GetDeviceKind() != DEVICE_KIND_KEYBOARD) return nullptr;
  return dynamic_cast<CZarvikKeyboardDevice*>(page);
}

bool KeyboardSettingsHandlers::Store(const std::function<void(CZarvikKeyboardDevice&, KeyboardSystemStages&)>& change,
                                     bool write) {
  CZarvikKeyboardDevice* page = KeyboardPage();
  if (!page) return false;
  KeyboardSystemStages stages = page->GetKeyboardSystemStages();
  change(*page, stages);
  const auto values = stages.ToValues();
  page->SetSystemStages(values[0], values[1], values[2], values[3]);
  page->SaveProfile();
  if (write) page->WriteProfileToDevice(0, 0, 1, width_, height_);
  return true;
}

bool KeyboardSettingsHandlers::PollingRate(int n) {
  return Store(
      [n](CZarvikKeyboardDevice& page, KeyboardSystemStages& s) {
        page.SetPollingRateOption(n);
        s.pollingRate = static_cast<WORD>(n);
      },
      true);
}

bool KeyboardSettingsHandlers::RepeatDelay(int n) {
  // The repeat settings live in the profile only; the keyboard never gets them.
  return Store(
      [n](CZarvikKeyboardDevice& page, KeyboardSystemStages& s) {
        page.SetRepeatDelayOption(n);
        s.repeatDelay = static_cast<WORD>(n);
      },
      false);
}

bool KeyboardSettingsHandlers::RepeatRate() {
  return Store([](CZarvikKeyboardDevice& page, KeyboardSystemStages& s) { s.repeat = static_cast<WORD>(page.GetRepeatRate()); },
               false);
}

bool KeyboardSettingsHandlers::WinLock() {
  return Store([](CZarvikKeyboardDevice& page, KeyboardSystemStages& s) { s.winFlag = page.IsWinLockOption() ? 1 : 0; },
               true);
}

bool KeyboardSettingsHandlers::WFlag() {
  return Store([](CZarvikKeyboardDevice& page, KeyboardSystemStages& s) { s.wFlag = page.IsWFlagOption() ? 1 : 0; }, true);
}

bool KeyboardSettingsHandlers::SixKeyFlag() {
  return Store([](CZarvikKeyboardDevice& page, KeyboardSystemStages& s) { s.key6Flag = page.Is6FlagOption() ? 1 : 0; },
               true);
}

bool KeyboardSettingsHandlers::KeyShake() {
  return Store(
      [](CZarvikKeyboardDevice& page, KeyboardSystemStages& s) {
        const int v = page.GetKeyShakeEdit();
        page.SetKeyShake(v);  // slider, edit and text agree
        s.keyShake = static_cast<WORD>(v);
      },
      true);
}

bool KeyboardSettingsHandlers::QuickStart() {
  bool on = false;
  if (!Store(
          [&on](CZarvikKeyboardDevice& page, KeyboardSystemStages& s) {
            on = page.IsQuickStartOption();
            s.quickStart = on ? 1 : 0;
          },
          false))
    return false;
  if (auto_start_) auto_start_(on);
  return true;
}

bool KeyboardSettingsHandlers::FrameInterval() {
  CZarvikKeyboardDevice* page = KeyboardPage();
  if (!page) return false;
  // Written even when unchanged: leaving the box is how the user sends it.
  page->SetFrameInterval(page->GetFrameInterval());
  page->WriteProfileToDevice(0, 0, 1, width_, height_);
  return true;
}

bool KeyboardSettingsHandlers::ClearRepeatTest() {
  CZarvikKeyboardDevice* page = KeyboardPage();
  if (!page) return false;
  page->ClearRepeatTestBox();
  return true;
}
