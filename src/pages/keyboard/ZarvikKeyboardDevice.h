#pragma once
// CZarvikKeyboardDevice: the keyboard's page (cable or receiver). It binds
// its panels and key buttons, loads, applies, saves and resets the keyboard
// profile, reads the keyboard's key tables and active settings when it
// connects, and writes settings, both key layers and macros back. The
// blocks themselves are built and parsed in KeyboardBlocks.h.
//
// Threads: everything here runs on the UI thread, except that the input
// listeners set the sync-reload flag and the light thread reads the light
// image and the effect state.
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/BasicProfiledata.h"
#include "core/KeyboardProfiledata.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "pages/common/DeviceInputListener.h"
#include "platform/base/Thread.h"
#include "pages/keyboard/KeyboardBlocks.h"
#include "pages/keyboard/KeyboardEffects.h"

class CDeviceProfileUI;
class CLightControlUI;
class CMacroControlUI;
class CKeySetControlUI;
class CEditUI;
class CSliderUI;
class COptionUI;
class ScreenWnd;
class CScreenViewControlUI;
class CContainerUI;
class CComboUI;
namespace qova::screen {
class KeyboardScreen;
struct ScreenFolders;
struct LoadedSet;
}  // namespace qova::screen

class CZarvikKeyboardDevice : public CZarvikUSBDevice {
 public:
  static constexpr const wchar_t* kClassName = L"ZarvikKeyboardDevice";
  static constexpr const wchar_t* kKeyLightPanelName = L"keyboard_device_key_light";
  static constexpr int kKeyShakeMaximum = 4;
  static constexpr int kFrameIntervalMaximum = 0xFFFF;
  static constexpr int kBitPlaneColumns = 23;
  static constexpr int kSpectrumValues = 25;
  static constexpr int kLevelValues = 6;
  // The mode whose colours are the profile's per-key colours.
  static constexpr int kCustomColorMode = 19;
  // The mode whose set-up clears every hue.
  static constexpr int kSweepMode = 24;

  CZarvikKeyboardDevice();
  ~CZarvikKeyboardDevice() override;

  static CControlUI* CreateControl();
  LPCTSTR GetClass() const override;  // "ZarvikKeyboardDevice"
  void* GetInterface(LPCTSTR pstrName) override;

  // --- the base's virtual device interface ---
  void InitPage() override;
  int ApplyProfile() override;
  void SendLightFrame() override;
  // Only the music and PC-colour modes send the frames.
  bool FramesReachDevice() const override;
  void OnDeviceConnected() override;
  void SyncCurrentProfile() override;
  void PollDeviceStatus() override;
  int IsLinkUp() override;
  int LoadProfile() override;
  void RefreshPage() override;
  void RefreshMacroAssignments() override;
  void ResetToDefaultProfile() override;
  std::vector<int> GetAssignedMacros() override;
  int WriteKeyAssignments(int bank, std::vector<KeyAssignmentEntry> entries) override;
  int WriteCurrentKeyAssignments(int bank) override;
  int WriteMacro(std::vector<int> macros) override;
  int WriteProfileToDevice(int slot, int profileByte, int flag, int screenWidth, int screenHeight) override;
  void LoadLightAndMacroLists() override;
  void SetFunctionSwitchState(int state) override;
  void SetProfileFilePaths() override;
  CDuiString GetProfileName() override;
  void SaveProfile() override;
  void SetLightListIndex(int index) override;
  void SetLightParams(LightParams params) override;
  void SetAudioLightInfo(AudioLightRecord record) override;
  using CZarvikUSBDevice::SetAudioLightInfo;
  AudioLightRecord GetAudioLightInfo(int take = 0) override;
  void SetSelectedEntry(int index) override;
  bool OpenInputInterface(const wchar_t* path, int type) override;
  void CloseInputInterface(int type) override;
  bool IsInputInterfaceOpen(int type) override;
  void DoEvent(TEventUI& event) override;
  void SetAudioSpectrum(const std::int32_t* values, int count) override;
  void SetAudioLevels(const std::int32_t* values, int count) override;
  // The keyboard's own forms of the base's colour steps (modes 5 and 6).
  void StepBreathingWheel() override;
  void StepStaticColor() override;

  // --- the keyboard's own operations ---
  virtual void BindPage();
  // Effect set-ups run after a change of light mode.
  virtual void ResetEffectState();
  virtual void InitHueRamp();
  virtual void SetupMode13();
  virtual void SetupMode15();
  virtual void SetupMode16();
  virtual void SetupMode22();
  virtual void ResetAudioLevels();
  // The per-key colours of the custom mode.
  virtual void SetCustomLightGroup(int group);
  virtual void LoadCustomLightColors();
  virtual void FillCustomLightColors(bool lit);
  virtual void LoadAndSendCustomLightColors();
  virtual void SetKeyColor(int position);
  // Bit planes of the ripples and lines.
  virtual void LightBitPlaneKeys();
  virtual void ShiftBitPlanes();
  virtual void SpreadBitPlanes();
  // Effect steps of the light thread.
  virtual void StepMode1();
  virtual void StepMode2();
  virtual void StepMode3();
  virtual void StepMode7();
  virtual void StepMode8();
  virtual void StepMode9();
  virtual void StepMode10();
  virtual void StepMode11();
  virtual void StepMode12();
  virtual void StepMode13();
  virtual void StepMode14();
  virtual void StepMode15();
  virtual void StepMode16();
  virtual void StepMode17();
  virtual void StepMode18();
  virtual void StepMode19();
  virtual void StepMode21();
  virtual void StepMode22();
  virtual void StepMode24();
  virtual void StepMode30();
  // The value when the key order of the run effects holds it, else 170.
  virtual int CheckLedIndex(int value);
  // Key reactions: a key slot the keyboard reported (action 1 press, 2
  // release; listener thread), and what the light mode makes of it.
  virtual void OnKeyPressed(int slot, int action);
  virtual void DispatchKeyEffect(int position, int action);
  virtual void ReactLightKey(int position, int action);
  virtual void ReactMode9(int position, int action);
  virtual void ReactMode7(int position, int action);
  virtual void ReactMode25(int position, int action);
  virtual int ReactMode25Step(int column, int row, int position);
  // Music (mode 29) by the music style.
  virtual void StepMusicMode();
  virtual void StepMusicStyle0();
  virtual void StepMusicStyle1();
  virtual void StepMusicStyle2();
  virtual void StepMusicStyle3();
  virtual void StepMusicStyle4();
  virtual void StepMusicStyle5();
  virtual void StepMusicStyle6();
  virtual void StepMusicEdgeBars();
  void PlayLightList();
  void ApplyAreaLights();
  void ReloadCustomLightColors();
  // Sends the custom mode's per-key colours (nothing in other modes). 0.
  int SendKeyColors();

  // --- device commands ---
  // Both key tables and the maps built from them.
  void ReadKeyTables();
  void BuildKeyLedMap();
  // The active profile's settings block into the page and the profile
  // (saved). 1, or the failed read's result with nothing changed.
  int ReadConfigBlock(BYTE* profile, int sizeHint);
  // One status read, passed on to the power widget and the main window.
  void ReadStatusRecord();

  // --- key lists ---
  std::vector<KeyAssignmentEntry> GetKeyList() const { return m_keyList; }
  // Replaces the list and writes it into the profile entry (not saved).
  void SetKeyList(std::vector<KeyAssignmentEntry> list);
  void SetSecondKeyList(std::vector<KeyAssignmentEntry> list);
  void SetCurrentKeyEntry(const KeyAssignmentEntry& entry);

  // --- settings ---
  void SetSystemStages(DWORD v0, DWORD v1, DWORD v2, DWORD v3);
  std::array<DWORD, KeyboardSystemStages::kValues> GetSystemStages() const { return m_stages.ToValues(); }
  const KeyboardSystemStages& GetKeyboardSystemStages() const { return m_stages; }
  int GetFnKeysetFlag() const { return m_nFnKeysetFlag; }
  // The Fn-layer flag (the main window's "keyset_fn" handler).
  void SetFnKeysetFlag(int flag) { m_nFnKeysetFlag = flag ? 1 : 0; }
  int GetFrameIntervalValue() const { return m_nFrameInterval; }

  // --- key tips ---
  // Every key's tip from the key list (the Fn layer's with the Fn flag set).
  void UpdateKeyTips();
  // One key's tip for a function shown as `text`; the key-set marker shows
  // unless the text is the key's own name.
  void SetKeyTip(int position, const CDuiString& text);
  // The tip of fixed Fn-layer key `row` of FnKeyTable at `position`.
  void SetFnKeyTip(int row, int position, const CDuiString& title);
  // A language key's text, through the page's hidden "text_test" label.
  CDuiString Translate(const wchar_t* key);

  // --- settings controls (options are selected without a notification) ---
  void SetPollingRateOption(int index);
  void SetWinLockOption(bool on);
  bool IsWinLockOption();
  void SetWFlagOption(bool on);
  bool IsWFlagOption();
  void Set6FlagOption(bool on);
  bool Is6FlagOption();
  void SetQuickStartOption(bool on);
  bool IsQuickStartOption();
  void SetRepeatRate(int rate);
  int GetRepeatRate();
  void SetRepeatDelayOption(int index);
  void UpdateRepeatDelayLabel(int index);
  void ClearRepeatTestBox();
  void UpdateRepeatTestTip();
  void SetFrameInterval(int interval);
  // Slider, edit and text of the debounce value.
  void SetKeyShake(int value);
  void UpdateKeyShakeText(int value);
  int GetKeyShakeSlider();
  // The edit's number, 0 to the key-shake maximum.
  int GetKeyShakeEdit();
  void ShowFnLayout(int show);
  void UpdateFnOption();
  // Which key buttons take clicks for the layer shown.
  void EnableKeysForLayer();

  // --- threads ---
  void StartLightThread();
  void StopLightThread();
  // The input interfaces: type 1 the keyboard's cable, type 9 its receiver
  // (records of the input channel). Reopen closes first.
  static constexpr int kInputCable = 1;
  static constexpr int kInputReceiver = 9;
  bool ReopenInputInterface(const wchar_t* path, int type);
  // The listener of a type (1 or 9; others nothing): started, or stopped
  // with its interface closed to cut a pending read short.
  void StartSyncThread(int interfaceType);
  void StopSyncThread(int interfaceType);
  // A code the keyboard reported by itself (listener thread): a profile it
  // switched to, with its state byte; the page refreshes on the UI thread.
  void OnDeviceReport(USAGE code);
  // Set by the input listeners when the keyboard changed profile itself.
  void RequestProfileReload() { m_nSyncReload.store(1); }
  int IsProfileReloadRequested() const { return m_nSyncReload.load(); }

  // --- screen frames (built in src/pages/screen) ---
  qova::screen::KeyboardScreen& Screen();
  qova::screen::ScreenFolders GetScreenFolders() const;
  // Loads the active set in the background; the latest load alone lands.
  void StartLoadFrames();
  // Loads the active set on this thread.
  void LoadFrames();
  void SaveCurrentFrame();
  void SaveAllFrames();
  void UpdateFrameCounters(int set, int count);
  void SetFrameCountLabel(int count);
  void SetFrameSetPreview(int set, const CDuiString& path);
  int GetFrameLimit();
  // 0 done (or nothing to send), -1 refused or failed.
  int UploadCurrentFrame();
  // 0 handed to the main window's upload thread, -1 refused.
  int UploadAllFrames();
  // For the upload thread: the buffer (kept alive while it holds it) and
  // its length; FinishUpload ends the upload, releasing the buffer after a
  // finished transfer.
  std::shared_ptr<const std::vector<BYTE>> GetUploadBuffer();
  int GetUploadLength();
  void FinishUpload(bool transferred);
  // A blank frame at the end: 0, or -1 at the set's limit.
  int AddFrame();
  // The set's preview picture drawn from its first frame.
  void RefreshFrameSetPreview();
  // 0, or -1 when the file is no picture (nothing changed).
  int ImportPicture(const CDuiString& path);
  // Up to 80 video frames replace the set; a video without frames changes
  // nothing. Always 0.
  int ImportVideo(const CDuiString& path);
  // 0 written, -1 not.
  int ExportFramePng(const CDuiString& path);
  int ExportAvi(const CDuiString& path);
  int ExportHexText();
  // "frame_interval_time_edit" as an interval (FrameIntervalFromText).
  int GetFrameInterval();

  // --- screen editor (built in src/pages/screen) ---
  // Creates the editor as a child of `parent` at `dpi` and places it; a
  // second call while it is open does nothing. An editor whose window was
  // closed (Alt+F4) is dropped and made again.
  void OpenScreenEditor(HWND parent, int dpi);
  // Empties the frame list, resets the tool and size combos, destroys the
  // editor. Nothing when none is open.
  void CloseScreenEditor();
  // The open editor, or null (also when its window was closed).
  ScreenWnd* GetScreenEditor();
  // Page 0 (frames) or 1 (uploading) of "screen_function_switch".
  void SelectScreenFunction(int page);
  void ResetScreenFunctionSwitch();
  // Frame n becomes the current one and goes into the editor.
  void SelectFrame(int n);
  // After a load: frame n into the editor, its item selected with a
  // notification.
  void LoadFrameIntoEditor(int n);
  // The editor's cells into the current frame and its item (on 1013).
  void SyncEditorToFrame();
  // One cell of the current frame: cell = row << 16 | column (1011).
  void PaintCurrentFrame(int on, int cell);
  // Enables "screen_undo_btn" (on 1012).
  void EnableScreenUndo(bool enable);
  void ResetUndo();
  void Undo();
  // Cell colour negatives of the current frame / of every frame.
  void InvertFrame();
  void InvertAllFrames();
  // 0 done, -1 refused (the last frame, or no current frame).
  int DeleteFrame();
  void DeleteAllFrames();
  void ClearFrame();
  void ClearAllFrames();
  void OnScreenModeSelect();
  void HighlightFrameSet(int set);
  // 1: the loading tip over a disabled editor; 0: the editor back.
  void ShowUploadingTip(int flag);
  void OnScreenToolSelect();
  void OnPixelSizeSelect();
  // 0xAARRGGBB of the colour buttons.
  DWORD GetPenColor();
  void SetPenColor(DWORD color);
  DWORD GetBackgroundColor();
  void SetBackgroundColor(DWORD color);
  // SetBackgroundColor, then every undrawn cell of the editor takes it.
  void FillBackground(DWORD color);
  // "screen_view_tab" and its item n (null when missing).
  CContainerUI* ScreenViewTab();
  CScreenViewControlUI* ScreenItem(int n);

  // --- state, for the shell and tests ---
  CKeyboardProfiledata& GetProfileData() { return *m_profile; }
  // What the last profile load found (a broken file was kept aside, ...).
  ProfileLoadState GetLastProfileLoadState() const { return m_profileLoadState; }
  const qova::keyboard::KeyboardSettingsBlock& GetSettingsImage() const { return m_settings; }
  qova::keyboard::KeyboardSettingsBlock& SettingsImage() { return m_settings; }
  const qova::keyboard::KeyboardLightImage& GetLightImage() const { return m_lightImage; }
  const qova::keyboard::KeyTable& GetKeyCodeTable() const { return m_keyCodes; }
  const qova::keyboard::KeyTable& GetKeyLedTable() const { return m_keyLeds; }
  int GetFrameCapacity() const { return m_nFrameCapacity; }
  int GetFreeFrameCount() const { return m_nFreeFrames; }
  void SetScreenSet(int set) { m_nScreenSet = set; }
  int GetScreenSet() const { return m_nScreenSet; }
  BYTE GetProfileIndex() const { return m_nProfileIndex.load(); }
  const std::vector<int>& GetModeValues() const { return m_modeValues; }
  const std::vector<CDuiString>& GetModeNames() const { return m_modeNames; }
  const std::vector<CDuiString>& GetAreaNames() const { return m_areaNames; }
  const std::vector<CDuiString>& GetMacroNames() const { return m_macroNames; }
  const std::vector<CDuiString>& GetCustomLightNames() const { return m_customLightNames; }
  BYTE GetHue(int position) const;
  void SetHue(int position, BYTE hue);
  BYTE GetEffectCounter() const { return m_effects.State().counter; }
  // The effect state, under the LED lock (tests, benchmarks).
  qova::keyboard::KeyboardEffects& Effects() { return m_effects; }
  // One pass of the light thread: false when it was skipped (channel
  // closed, lighting held or synchronised). `last` and `count` are the
  // thread's tick count and counts since its last step.
  bool RunLightPass(DWORD& last, int& count);
  // The beat sum shared by every keyboard page (music style 2).
  static int GetBeatAccumulator();
  static void ResetBeatAccumulator();
  CLightControlUI* GetLightControl() const { return m_pLightItem; }
  CKeySetControlUI* GetKeySetControl() const { return m_pKeySetItem; }
  CDeviceProfileUI* GetProfileItem() const { return m_pProfileItem; }
  CMacroControlUI* GetMacroControl() const { return m_pMacroItem; }

 protected:
  // ResetEffectState and the mode's own set-up; custom colours come from
  // the profile (after a profile load) or from the light record (after a
  // settings read).
  void RunModeSetup(int mode, bool fromSettingsRead);
  // The LED colour list as custom colours and back.
  void TakeCustomColors(const std::vector<CustomLightColor>& colors);
  std::vector<CustomLightColor> CustomColorsOfLeds();
  // The number of "MacroInfo" entries of the user folder's macro list.
  int MacroCount();
  int DeviceKeyCount() const { return m_deviceInfo[qova::keyboard::kInfoKeyCount]; }
  void ClearKeyTables();
  void SetLightParamsOnly(const LightParams& params) { CZarvikUSBDevice::SetLightParams(params); }
  CDuiString KeyboardKeyText(BYTE type, BYTE a, BYTE b, bool fnLayer);
  CControlUI* Cached(CControlUI*& cache, const wchar_t* name);
  COptionUI* OptionNamed(CControlUI*& cache, const wchar_t* name);
  void SetOption(CControlUI*& cache, const wchar_t* name, bool on);
  bool IsOption(CControlUI*& cache, const wchar_t* name);
  void SelectOneOfFour(const wchar_t* prefix, int index);
  // The screen frames' items and editor from the page's frame list.
  void ShowFrameInItem(int n);
  CComboUI* ScreenCombo(CControlUI*& cache, const wchar_t* name);
  // The pen or background colour into its button, the editor and the
  // current frame with its item.
  void ApplyScreenColor(bool pen, DWORD color);
  void AppendFrameItem(int n);
  void RebuildFrameList();
  void EditorFromFrame(int n);
  // The frames of a finished load land in the list and the editor.
  void LandLoadedFrames(int set, const std::string& preview, int otherEntries);
  CDeviceInputListener* ListenerOf(int type);
  void LightThreadProc(qova::Event& stop);
  // The step of the light mode once `count` reached its threshold.
  void RunLightStep(int mode, int speed, int& count);
  // Runs `f` on the effects under the LED lock, with the light and music
  // records of the moment and the LED colours as their output.
  template <class F>
  void WithEffects(F&& f) {
    qova::light::LightEngine& engine = GetLightEngine();
    qova::CriticalSectionLock lock(engine.LedLock());
    m_effects.SetInputs(engine.GetParams(), m_audioLight);
    m_effects.SetOutput(engine.LockedLeds(), engine.LedCount());
    f(m_effects);
  }
  // The mode and speed the light thread reads, kept with m_lightImage.
  void PublishLightImage() {
    m_nLightMode.store(m_lightImage.mode);
    m_nLightSpeed.store(m_lightImage.speed);
  }
  // What a listener read (listener thread).
  void OnInputCode(USAGE code);
  // The page's own timer that brings a report's refresh to the UI thread.
  static constexpr UINT kReportRefreshTimer = 1101;
  static constexpr int kReportedStateSet = 0x100;

  std::unique_ptr<CKeyboardProfiledata> m_profile;
  ProfileLoadState m_profileLoadState = ProfileLoadState::kNone;
  std::vector<KeyAssignmentEntry> m_keyList;
  std::vector<KeyAssignmentEntry> m_secondKeyList;
  KeyboardSystemStages m_stages;
  int m_nFnKeysetFlag = 0;
  int m_nFrameInterval = 0;
  qova::keyboard::KeyTable m_keyCodes{};
  qova::keyboard::KeyTable m_keyLeds{};
  std::atomic<BYTE> m_nProfileIndex{0};
  qova::keyboard::KeyboardLightImage m_lightImage;
  qova::keyboard::KeyboardSettingsBlock m_settings;
  int m_nFrameCapacity = 0;
  int m_nFreeFrames = 0;
  int m_nScreenSet = 0;
  std::atomic<int> m_nSyncReload{0};
  qova::WorkerThread m_lightThread;
  std::unique_ptr<CDeviceInputListener> m_cableListener;
  std::unique_ptr<CDeviceInputListener> m_receiverListener;
  // The state byte of the last profile report, with kReportedStateSet.
  std::atomic<int> m_nReportedState{0};
  int m_nKeyShakeMax = kKeyShakeMaximum;

  CDeviceProfileUI* m_pProfileItem = nullptr;
  CLightControlUI* m_pLightItem = nullptr;
  CMacroControlUI* m_pMacroItem = nullptr;
  CKeySetControlUI* m_pKeySetItem = nullptr;
  CEditUI* m_pFrameIntervalEdit = nullptr;
  CSliderUI* m_pKeyShakeSlider = nullptr;
  CEditUI* m_pKeyShakeEdit = nullptr;
  bool m_bNotifierAdded = false;
  CControlUI* m_pTextTest = nullptr;
  struct SettingsControls {
    CControlUI* winLock = nullptr;
    CControlUI* wFlag = nullptr;
    CControlUI* key6Flag = nullptr;
    CControlUI* quickStart = nullptr;
    CControlUI* repeatRate = nullptr;
    CControlUI* repeatDelayLabel = nullptr;
    CControlUI* repeatTest = nullptr;
    CControlUI* keyShakeText = nullptr;
    CControlUI* fnLayout = nullptr;
    CControlUI* fnOption = nullptr;
  } m_controls;
  std::shared_ptr<qova::screen::KeyboardScreen> m_screen;

  // Effect state, shared by the light thread, the listeners and the UI
  // thread under the LED lock.
  qova::keyboard::KeyboardEffects m_effects;
  std::atomic<int> m_nLightMode{0};
  // What each LED button's overlay was last set to by the frame (packed
  // colour and level), or kOverlayUnknown: the frame touches a button only
  // when this changes, as the buttons lie all over memory.
  static constexpr std::uint64_t kOverlayUnknown = ~std::uint64_t{0};
  std::array<std::uint64_t, qova::light::kMaxLeds> m_overlayShown;
  std::atomic<int> m_nLightSpeed{0};
};

// A wide text in a code page, up to its first NUL (every code page is UTF-8
// here).
std::string WideToMultiByteString(const wchar_t* text, unsigned codePage);

