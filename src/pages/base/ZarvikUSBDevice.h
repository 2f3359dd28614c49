#pragma once
// CZarvikUSBDevice: a device page and the device object in one. Every page
// of the program (keyboard, mouse, mouse pad, headset) derives from it; the
// main window builds the page from its layout with this class (or a derived
// one) as the root and from then on talks to the device only through the
// virtual operations below. The base keeps the two command channels, the
// device's identity, the links to its bar entry, power widget and panels,
// the key and LED buttons of its picture, the PC-side lighting state and
// the names of its settings files.
//
// Threads: the toolkit operations, the accessors and the virtual operations
// run on the UI thread (the bar entry's timers among them); a page's
// lighting thread runs the effect steps and the light-list and area passes.
// The lighting engine's LED lock guards the LED colours, the fade and
// marquee state and the area records; its light-list lock guards the custom
// effect's steps and their index.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "core/DeviceCatalogue.h"
#include "core/HidTransportChannel.h"
#include "core/LightEngine.h"
#include "core/ProfileRecords.h"
#include "platform/base/CriticalSection.h"
#include "platform/dui/UIContainer.h"
#include "platform/dui/UIManager.h"
#include "platform/dui/UINotifyPump.h"
#include "platform/msg/WinMsg.h"

class CDeviceOptionUI;
class CMpDevicePowerUI;
class CTabLayoutUI;

using qova::light::LedColor;

// The feature tab a page shows (the main window's feature tab options).
enum FunctionPage : int {
  FUNCTION_PAGE_LIGHT = 1,   // "deng_Op_tab"
  FUNCTION_PAGE_KEYS = 2,    // "key_Op_tab"
  FUNCTION_PAGE_MACRO = 3,   // "macro_Op_tab"
  FUNCTION_PAGE_SYSTEM = 4,  // "system_Op_tab"
  FUNCTION_PAGE_CURSOR = 5,  // "cursor_Op_tab"
  FUNCTION_PAGE_VOICE = 6,   // "6533_voice_Op_tab"
  FUNCTION_PAGE_MAGIC = 7,   // "magic_Op_tab"
  FUNCTION_PAGE_VIRTUAL71 = 8,  // "Virtual7.1_Op_tab"
  FUNCTION_PAGE_SCREEN = 9,  // "screen_Op_tab"
};

// The tab pages a feature tab selects: the function tab's page and, where
// not -1, the key function tab's page. Kind decides the system tab.
struct FunctionTabPages {
  int function;
  int keyFunction;
};
FunctionTabPages FunctionTabPagesFor(int page, int kind);

// Registers CZarvikUSBDevice, CDeviceOptionUI and CMpDevicePowerUI with the
// toolkit's control factory under their class names.
void RegisterDeviceCoreControls();

class CZarvikUSBDevice : public CHorizontalLayoutUI, public CNotifyPump, public INotifyUI {
 public:
  static constexpr int kDeviceInfoSize = HidTransportChannel::kDeviceInfoSize;
  static constexpr int kMaxLeds = qova::light::kMaxLeds;
  // A frame the device refused holds the next one back this long.
  static constexpr std::uint32_t kFailedFrameHoldMs = 200;

  CZarvikUSBDevice();
  ~CZarvikUSBDevice() override;
  CZarvikUSBDevice(const CZarvikUSBDevice&) = delete;
  CZarvikUSBDevice& operator=(const CZarvikUSBDevice&) = delete;

  // The toolkit's factory ("CZarvikUSBDevice").
  static CControlUI* CreateControl();

  LPCTSTR GetClass() const override;  // "ZarvikUSBDevice"
  void* GetInterface(LPCTSTR pstrName) override;
  // Passes a notification to the page's pump when its sender is the first
  // control of that name below the page.
  void Notify(TNotifyUI& msg) override;

  // --- the virtual device interface (the base's bodies) ---
  virtual void InitPage();
  virtual int ApplyProfile();
  virtual void StepBreathingWheel();
  virtual void StepFourColorCycle();
  virtual void StepStaticColor();
  virtual void StepWheelCycle();
  virtual void StepBlink();
  virtual void StepFourColorBlink();
  virtual void StepLightsOff();
  virtual void SendLightFrame();
  // Whether the frames go to the device (else they only paint the buttons).
  virtual bool FramesReachDevice() const { return IsLightStreaming() != 0; }
  virtual void SetLedColor(int index, LedColor color);
  virtual LedColor GetLedColor(int index);
  virtual void OnDeviceConnected();
  virtual void SyncCurrentProfile();
  // The bar entry's timers 1003 and 1004; no page does anything on them.
  virtual void OnDeviceTimer1003();
  virtual void OnDeviceTimer1004();
  virtual void PollDeviceStatus();
  virtual int IsLinkUp();
  virtual int LoadProfile();
  virtual void RefreshPage();
  virtual void RefreshMacroAssignments();
  virtual void ResetToDefaultProfile();
  // Indexes into "MacroInfo" of the macros the key assignments use.
  virtual std::vector<int> GetAssignedMacros();
  virtual int WriteKeyAssignments(int bank, std::vector<KeyAssignmentEntry> entries);
  virtual int WriteCurrentKeyAssignments(int bank);
  virtual int WriteMacro(std::vector<int> macros);
  // Writes the page's settings block to profile `slot`. The main window passes
  // 0, 0, 1 and the primary screen's size; the keyboard takes byte 0 of its
  // block from `profileByte`, and no page reads the other three.
  virtual int WriteProfileToDevice(int slot, int profileByte, int flag, int screenWidth, int screenHeight);
  virtual void LoadLightAndMacroLists();
  virtual void SetAuxMap(std::map<int, int> map);
  virtual void DecayLedFade(int index, int rule);
  virtual void FlashMarkedLeds();
  virtual void RotateMarquee(int direction);
  virtual void ResetLightState();
  virtual void SetFunctionSwitchState(int page);
  virtual int GetFunctionSwitchState();
  virtual void SetProfileFilePaths();
  virtual CDuiString GetProfileName();
  virtual void SaveProfile();
  virtual void SetLightListIndex(int index);
  virtual int GetLightListIndex();
  virtual void SetLightParams(LightParams params);
  virtual void SetAudioLightInfo(AudioLightRecord record);
  // With take set the lighting panel first takes its swatch colour into the
  // colour being edited. (Overrides keep the default.)
  virtual AudioLightRecord GetAudioLightInfo(int take = 0);
  virtual void SetSelectedEntry(int index);
  // The key entry being assigned (-1 for none).
  int GetSelectedEntry() const { return m_nSelectedEntry; }
  virtual void SetAudioSpectrum(const std::int32_t* values, int count);
  virtual void SetAudioLevels(const std::int32_t* values, int count);
  // The input interface of one connection, handed over by the main window;
  // `type` is the model id of its slot (1 / 9 keyboard by cable / receiver,
  // 2 / 6 mouse, 3 mouse pad, 7 headset). The base page has none.
  virtual bool OpenInputInterface(const wchar_t* path, int type);
  virtual void CloseInputInterface(int type);
  virtual bool IsInputInterfaceOpen(int type);
  // The LED the page previews on its picture (the mouse); -1 for none.
  virtual void SetPreviewLed(int led) {
    m_nPreviewLed = led;
    RequestLightFrame(true);
  }
  int GetPreviewLed() const { return m_nPreviewLed; }
  // 1 while the page follows the synchronised lighting: its own lighting
  // thread then leaves the LED colours alone. The flag is the command
  // channel's light-sync hold, which a read of the device's state clears.
  void SetLightSynced(int on) { m_commandChannel.SetLightSyncHold(on); }
  int IsLightSynced() const { return m_commandChannel.GetLightSyncHold(); }

  // The three-value form of the music-lighting record.
  void SetAudioLightInfo(DWORD modeAndBackground, DWORD foregroundAndFlag, DWORD colorTypeFlag) {
    SetAudioLightInfo(AudioLightRecord::FromValues(modeAndBackground, foregroundAndFlag, colorTypeFlag));
  }
  // A copy of the light record (every page class shares this body).
  LightParams GetLightParams() const;
  // How many light modes the page's light panel lists (its mode rows).
  int GetLightModeCount() const { return static_cast<int>(m_modeValues.size()); }
  // The number of a binding "prefix_N" (prefix matched without regard to
  // case) when it names an entry of a list of `size`, else -1.
  static int EntryNumber(const CDuiString& text, const wchar_t* prefix, std::size_t size);

  // --- accessors ---
  void SetDeviceTableName(const CDuiString& name) { m_sPageLayoutName = name; }
  const CDuiString& GetDeviceTableName() const { return m_sPageLayoutName; }
  void SetMainHwnd(HWND hwnd) { m_hMainWnd = hwnd; }
  HWND GetMainHwnd() const { return m_hMainWnd; }
  void SetProfileFileName(const CDuiString& name) { m_sProfileFileName = name; }
  const CDuiString& GetProfileFileName() const { return m_sProfileFileName; }
  void SetConfigFileName(const CDuiString& name) { m_sLightConfigName = name; }
  const CDuiString& GetConfigFileName() const { return m_sLightConfigName; }
  void SetDeviceFolderName(const CDuiString& name) { m_sDeviceFolderName = name; }
  const CDuiString& GetDeviceFolderName() const { return m_sDeviceFolderName; }
  void SetKeyCount(int count);
  int GetKeyCount() const { return m_nKeyCount; }
  // Sizes the LED lists (at most kMaxLeds) and clears every colour and area
  // record, even when the count stays.
  void SetLedCount(int count);
  int GetLedCount() const { return m_nLedCount; }
  void SetDeviceTableIndex(int index) { m_nDeviceTableIndex = index; }
  int GetDeviceTableIndex() const { return m_nDeviceTableIndex; }
  void SetDeviceKind(int kind, int subKind) { m_nKind = kind; m_nSubKind = subKind; }
  int GetDeviceKind() const { return m_nKind; }
  void SetSubKind(int subKind) { if (subKind != m_nSubKind) m_nSubKind = subKind; }
  int GetSubKind() const { return m_nSubKind; }
  CContainerUI* GetSelectPanel() const { return m_pSelectPanel; }
  // On for a keyboard by cable also starts the device's frame streaming.
  void SetLightStreaming(int on);
  int IsLightStreaming() const { return m_nLightStreaming.load(); }
  // Refreshing again, the buttons catch up at once.
  void SetPreviewRefresh(int on) {
    if (m_nPreviewRefresh.exchange(on) != on && on) RequestLightFrame(true);
  }
  int IsPreviewRefresh() const { return m_nPreviewRefresh.load(); }
  CDuiString GetDefaultDataDir() const;
  CDuiString GetDefaultProfilePath() const;
  CDuiString GetUserDataDir() const;
  void SetDeviceOptionUI(CDeviceOptionUI* entry);
  CDeviceOptionUI* GetDeviceOptionUI() const { return m_pDeviceOption; }
  void SetPowerWidget(CMpDevicePowerUI* widget);
  CMpDevicePowerUI* GetPowerWidget() const { return m_pPowerWidget; }
  void SetModeSwitchFlag(int flag);
  int GetModeSwitchFlag() const { return m_nModeSwitch; }
  void SetModeValue(int value) { if (m_nModeSwitch) m_nModeValue = value; }
  int GetModeValue() const { return m_nModeValue; }
  // Kind := identity word 4 (model id), sub-kind := word 5 (role).
  void SetDeviceIdentity(const DeviceIdentity& identity);
  DeviceIdentity GetDeviceIdentity() const { return m_identity; }

  // Panels the page binds (held as plain controls; see ZarvikUSBDeviceLinks.h).
  void SetLightPanel(CControlUI* panel) { m_pLightPanel = panel; }
  CControlUI* GetLightPanel() const { return m_pLightPanel; }
  void SetProfileBar(CControlUI* bar) { m_pProfileBar = bar; }
  CControlUI* GetProfileBar() const { return m_pProfileBar; }

  HidTransportChannel& GetCommandChannel() { return m_commandChannel; }
  HidTransportChannel& GetInputChannel() { return m_inputChannel; }
  BYTE* GetDeviceInfo() { return m_deviceInfo; }
  // The device's key block as last read (3 bytes per key).
  static constexpr int kKeyBlockSize = 512;
  BYTE* GetKeyBlock() { return m_keyBlock; }
  // Set to make the lighting restart its effect from the start.
  void SetLightRestart(int restart) { m_nLightRestart.store(restart); }
  int GetLightRestart() const { return m_nLightRestart.load(); }

  CControlUI* GetKeyButton(int index) const;
  CControlUI* GetLightButton(int index) const;
  std::map<int, int>& KeySlotMap() { return m_keySlotMap; }
  std::map<int, int>& KeyLedMap() { return m_keyLedMap; }

  // --- lighting: the page's one lighting object, which owns the LED
  // colours, the running values, the custom effect's steps and the area
  // records with their locks and state ---
  qova::light::LightEngine& GetLightEngine() { return m_light; }
  const qova::light::LightEngine& GetLightEngine() const { return m_light; }
  // The next value of a cyclic 8-bit index (StepWrapped's rule).
  static BYTE StepLightIndex(int direction, int limit, BYTE index, int step) {
    return qova::light::StepWrapped(direction, limit, index, step);
  }
  static void ZeroBytes(void* buffer, std::size_t count) {
    if (buffer && count) std::memset(buffer, 0, count);
  }
  // A refused frame holds the next ones back for kFailedFrameHoldMs.
  bool IsFrameHeld() const;
  // Any thread: the colours may have changed (a lighting step, the
  // synchronised lighting, a key reaction). The entry's frame timer looks at
  // its next turn and sends a frame if what it shows changed; `force` sends
  // the next one whatever it compares.
  void RequestLightFrame(bool force = false);
  // UI thread, for the frame timer: whether the colours, the light record,
  // the streaming, the function page or `shown` (what the entry adds) differ
  // from the last call's, or a frame was forced since.
  bool TakeLightFrameChange(int shown);
  // The lighting thread, after each pass: asks for a frame unless the
  // entry's frame timer, which follows the thread's passes, fires soon.
  void LightPassDone();
  // The entry: its frame timer is due at `dueUs` (injected clock) just
  // after the lighting thread's next pass; 0 when it does not follow them.
  void SetFrameTimerDue(std::uint64_t dueUs) { m_frameTimerDueUs.store(dueUs, std::memory_order_relaxed); }
  std::uint64_t GetFrameTimerDue() const { return m_frameTimerDueUs.load(std::memory_order_relaxed); }

 protected:
  // Binds the "DeviceKeyButton" children of a picture: name "key_N" as key
  // button N, user data "light_N" (and, with lightsByName, the name
  // "light_N") as LED button N, shown white until the first frame.
  void BindPictureButtons(CContainerUI* container, bool lightsByName);
  // A page without a layout name has no keys and no LEDs: true, with every
  // button list emptied.
  bool UnbindWithoutLayout();
  // The light overlay a freshly bound LED button shows.
  static void ShowBoundOverlay(CControlUI* button);
  // Writes one light frame on the command channel unless a failed frame is
  // holding them back; a failure holds the next ones for kFailedFrameHoldMs.
  // Returns the channel's result (success while held, or in receiver mode
  // unless `overReceiver`: a frame the device cannot compute itself).
  int WriteFrame(const BYTE* frame, int count, bool overReceiver = false);
  // Paints the colours onto the visible light buttons and packs the frame.
  int BuildLightFrame(BYTE (&frame)[qova::light::kFrameBytes]);
  // A named control below the page, as the interface asked for, or null.
  void* FindInterface(LPCTSTR name, LPCTSTR interfaceName);

  HidTransportChannel m_commandChannel;
  HidTransportChannel m_inputChannel;
  BYTE m_deviceInfo[kDeviceInfoSize] = {};
  BYTE m_keyBlock[kKeyBlockSize] = {};
  std::atomic<int> m_nLightRestart{0};
  CControlUI* m_pLightPanel = nullptr;
  CControlUI* m_pProfileBar = nullptr;
  CContainerUI* m_pSelectPanel = nullptr;
  CDeviceOptionUI* m_pDeviceOption = nullptr;
  CMpDevicePowerUI* m_pPowerWidget = nullptr;
  CTabLayoutUI* m_pFunctionTab = nullptr;
  CTabLayoutUI* m_pKeyFunctionTab = nullptr;
  CDuiString m_sPageLayoutName;
  HWND m_hMainWnd = nullptr;
  CDuiString m_sProfileFileName;
  CDuiString m_sLightConfigName;
  CDuiString m_sDeviceFolderName;
  int m_nKind = DEVICE_KIND_BASE;
  int m_nSubKind = 0;
  int m_nKeyCount = 0;
  int m_nLedCount = 0;
  int m_nDeviceTableIndex = -1;
  int m_nSelectedEntry = -1;
  int m_nFunctionPage = FUNCTION_PAGE_LIGHT;
  std::vector<CControlUI*> m_keyButtons;
  std::vector<CControlUI*> m_lightButtons;
  std::map<int, int> m_keySlotMap;
  std::map<int, int> m_keyLedMap;
  std::map<int, int> m_auxMap;
  // Every piece of the page's lighting state; its LED lock is the page's.
  qova::light::LightEngine m_light;
  // What the last frame showed (TakeLightFrameChange).
  struct FrameShown {
    std::array<LedColor, qova::light::kMaxLeds> leds{};
    int count = -1;
    LightParams params{};
    int streaming = 0, function = 0, shown = 0;
  };
  FrameShown m_frameShown;
  std::atomic<bool> m_bFrameForced{true};
  std::atomic<std::uint64_t> m_frameTimerDueUs{0};
  // Guards m_pDeviceOption for RequestLightFrame's callers on other threads.
  std::mutex m_frameRequestLock;
  std::atomic<int> m_nLightStreaming{1};
  std::atomic<int> m_nPreviewRefresh{1};
  std::vector<CDuiString> m_modeNames;
  std::vector<int> m_modeVisible;
  std::vector<int> m_modeValues;
  std::vector<CDuiString> m_areaNames;
  std::vector<CDuiString> m_customLightNames;
  std::vector<CDuiString> m_macroNames;
  int m_nModeSwitch = 0;
  int m_nModeValue = 0;
  DeviceIdentity m_identity;
  int m_nLightListIndex = 0;
  int m_nPreviewLed = -1;
  AudioLightRecord m_audioLight;

 private:
  // UI thread only (the frame timer).
  bool m_bFrameHeld = false;
  std::uint32_t m_frameHeldUntil = 0;
};
