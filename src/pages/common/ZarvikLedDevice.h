#pragma once
// CZarvikLedDevice: what the mouse pad and the headset pages share. Both
// keep the same 21-byte light settings block on the device (profile index,
// mode code, brightness, 4 - speed, colourful flag, colour), run the same
// lighting thread over the same nine light modes, mark their marquee the
// same way and share the status poll, the profile file handling and the
// light and macro lists. The pages add their picture, panels and, for the
// headset, the audio side.
//
// Threads: every operation runs on the UI thread except the lighting
// thread's passes. The settings block is guarded by its own lock, so the
// lighting thread reads mode and speed from a whole block.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/BasicProfiledata.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "core/MainWindowMessages.h"
#include "pages/common/DeviceInputListener.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/Thread.h"

class CLightControlUI;
class CDeviceProfileUI;

// The light modes of the pad and the headset: the settings block's byte 1
// as the page holds it (the row of the mode list).
enum LedLightMode : int {
  LED_MODE_WAVE = 0,
  LED_MODE_WHEEL_CYCLE = 1,
  LED_MODE_BREATHING = 2,
  LED_MODE_STATIC = 3,
  LED_MODE_BLINK = 4,
  LED_MODE_LIGHT_LIST = 5,  // also every mode above LED_MODE_OFF
  LED_MODE_MARQUEE = 6,     // one running light over every LED
  LED_MODE_PAIR_MARQUEE = 7,  // the same over the seven LED pairs
  LED_MODE_OFF = 8,
};

class CZarvikLedDevice : public CZarvikUSBDevice {
 public:
  static constexpr int kBlockSize = 21;        // the part of the device block the page keeps
  static constexpr int kDeviceBlockSize = 49;  // read from the device
  static constexpr int kReadStride = 50;       // profile p's block is read at p x 50
  static constexpr int kWriteStride = 64;      // slot s is written at s x 64
  static constexpr int kStatusSize = 6;
  static constexpr int kMaxLevel = 4;          // brightness and speed
  static constexpr int kMarqueePairCount = 7;
  static constexpr DWORD kListenerStopMs = 1000;
  // The LED pairs of the pair marquee.
  static const std::array<std::array<int, 2>, kMarqueePairCount> kMarqueePairs;

  using SettingsBlock = std::array<BYTE, kBlockSize>;

  // Settings block bytes.
  enum BlockByte : int {
    BLOCK_PROFILE = 0,
    BLOCK_MODE = 1,
    BLOCK_BRIGHTNESS = 2,
    BLOCK_SPEED = 3,
    BLOCK_COLORFUL = 5,
    BLOCK_RED = 6,
    BLOCK_GREEN = 7,
    BLOCK_BLUE = 8,
  };

  // What one pass of the lighting thread did.
  enum class LightPass { kChannelClosed, kHeld, kCounted, kStepped, kPlayedList };

  // The page takes the profile object it loads and saves.
  CZarvikLedDevice(int kind, std::unique_ptr<CBasicProfiledata> profile);
  ~CZarvikLedDevice() override;  // closes the input interface, stops the lighting thread

  // --- the virtual device interface ---
  void InitPage() override;  // BindPage
  int ApplyProfile() override;
  void StepBreathingWheel() override;
  void StepStaticColor() override;
  void StepWheelCycle() override;
  void StepBlink() override;
  void SyncCurrentProfile() override;
  void PollDeviceStatus() override;
  int LoadProfile() override;
  void RefreshPage() override;
  void ResetToDefaultProfile() override;
  int WriteProfileToDevice(int slot, int value0, int unused1, int unused2, int unused3) override;
  void LoadLightAndMacroLists() override;
  void FlashMarkedLeds() override;
  void SetProfileFilePaths() override;
  CDuiString GetProfileName() override;
  void SaveProfile() override;
  void SetLightListIndex(int index) override;
  void SetLightParams(LightParams params) override;

  // Binds the picture's buttons and the panels.
  virtual void BindPage() = 0;
  virtual void StepColourWheelWave() = 0;
  // The marquees light only marked positions; the mark moves every second
  // step. StepMarquee8 runs over the LED pairs, StepMarquee23 over each LED.
  virtual void StepMarquee8();
  virtual void StepMarquee23();

  // Reads the current profile index and its block from the device. 1 when
  // both reads were answered; otherwise 0 and the page's block stays as it
  // was (a later write must not send what the device never said). `profile`
  // gets the page's current profile index either way.
  int ReadProfileBlock(int* profile);

  SettingsBlock GetSettingsBlock() const;
  void SetSettingsBlock(const SettingsBlock& block);
  // Mode row <-> device mode code through the mode list; a value the list
  // does not hold passes unchanged.
  int DeviceModeCode(int row) const;
  int ModeRowOfCode(int code) const;

  // --- lighting thread ---
  void StartLightThread();
  void StopLightThread();
  bool IsLightThreadRunning() const { return m_lightThread.Running(); }
  // One pass of the lighting thread after its waits: counts the pass and
  // steps the block's mode when its speed threshold is reached (mode 5 and
  // unknown modes play the light list on every pass), then the area pass.
  LightPass RunLightPass();
  std::uint8_t GetMarqueeTick() const { return m_marqueeTick; }

  // --- input interface (the consumer collection; the headset's only one) ---
  // The page has one, whatever `type` (the slot's model id) says. Opens the
  // interface on the input channel's cable record and starts its listener;
  // nothing when it is open already. A listener that a failed open left
  // running is replaced, never doubled.
  bool OpenInputInterface(const wchar_t* path, int type) override;
  // Stops the listener (cutting a pending read short) and closes the
  // interface, whatever the open flag says.
  void CloseInputInterface(int type) override;
  bool IsInputInterfaceOpen(int type) override;
  bool IsListenerRunning() const { return m_listener.IsRunning(); }
  // The listener's handling of one code (listener thread): a sync request
  // arms the bar entry's sync timer; every other code is ignored.
  void OnInputCode(USAGE code);

  CBasicProfiledata& Profile() { return *m_profile; }

 protected:
  // Binds the key and LED buttons of the named picture container (an LED
  // by its name or its user data); the container becomes the select panel
  // when there is none. False when the page has no layout name or the
  // container is missing.
  bool BindPicture(const wchar_t* containerName);
  // The profile bar and the lighting panel of the page, set up for `kind`.
  void BindProfileAndLightPanels();
  CLightControlUI* LightPanel() const;
  CDeviceProfileUI* ProfileBar() const;
  // The marquee starts with one marked position.
  void MarkMarqueeStart();
  void StepMarquee(bool pairs);

 private:
  void LightThreadBody(qova::Event& stop);

  std::unique_ptr<CBasicProfiledata> m_profile;
  mutable qova::CriticalSection m_blockLock;
  SettingsBlock m_block{};
  qova::WorkerThread m_lightThread;
  CDeviceInputListener m_listener;
  int m_lightCounter = 0;            // the lighting thread
  std::uint8_t m_marqueeTick = 0;    // the lighting thread
};
