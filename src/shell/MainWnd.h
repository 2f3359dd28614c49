#pragma once
// CMainWnd: the program's one top-level window and the owner of almost all
// of its state: the device slots and pages, the worker threads, the tray
// icon, the secondary windows and the switches the outside programs flip.
//
// Where its parts live:
//   MainWnd.cpp          the object, the layout hooks, "windowinit", the
//                        worker stop, the timers, raising the window, exit
//   MainWndMessages.cpp  the window messages (HandleCustomMessage, the
//                        power gate, tray, menu, display, data folders)
//   MainWndDevices.cpp   device slots, pages and the device bar
//   MainWndRouter.cpp    the notification router and its table
// Other features add files of their own that implement members declared
// here.
//
// Threads: everything here runs on the UI thread; workers reach the window
// only through MainWindowHandle (SendMessage / PostMessage).
#include <json/json.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/DeviceCatalogue.h"
#include "core/MainWindowMessages.h"
#include "platform/dui/WinImplBase.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/Event.h"
#include "platform/dui/tray/UITrayIcon.h"
#include "shell/LightSync.h"
#include "shell/DeviceHook.h"
#include "shell/SkinObserver.h"
#include "shell/WorkerSlots.h"

namespace qova {
class Event;
}

class CZarvikUSBDevice;
class CZarvikKeyboardDevice;
class CDeviceOptionUI;
class CMpDevicePowerUI;
class CMenuWnd;

// The main window's handle, for workers; set by InitWindow.
extern HWND MainWindowHandle;
// Whether WM_ACTIVATE_INSTANCE raises the window (1) or hides it (0): set
// by InitWindow, cleared when the last shown device entry goes.
extern int MainWindowShowFlag;
// 0 while the computer sleeps (between the suspend and resume broadcasts).
extern std::uint8_t SystemAwake;

// The icon resource of the window and the tray icon.
inline constexpr UINT kMainIconResource = 107;

// "mainpage": the main window's notification pump for its own pages.
class CMainPage : public CNotifyPump {
 public:
  CPaintManagerUI* m_pPaintManager = nullptr;
  virtual void OnClick(TNotifyUI&) {}
  virtual void OnSelectChanged(TNotifyUI&) {}
  virtual void OnItemClick(TNotifyUI&) {}
  DUI_DECLARE_MESSAGE_MAP()
};

// The music-lighting settings (style and four named colours).
struct AudioLightInfo {
  int selectedStyle = 0;
  CDuiString styleNames[4];
  std::uint8_t colors[4][3] = {};
};

class CMainWnd : public WindowImplBase, public SkinChangedReceiver {
 public:
  CMainWnd();
  ~CMainWnd() override;

  // --- start-up and shutdown (MainWnd.cpp) ---
  void OnWindowInit();
  void StopWorkerThreads();
  void ShowNoDeviceLayer(bool secondInstance);
  // The orderly end: secondary and child windows closed, then the main
  // window, whose WM_DESTROY stops the workers and ends the loop. Used by
  // the tray menu's "exit", the close button without a tray and signals.
  void ExitProgram();
  bool IsInitialised() const { return m_bInitialised; }
  // The mode value of every mouse and keyboard page (1 while the window is
  // in the tray).
  void SetModeValueOnPages(int value);

  // --- messages (MainWndMessages.cpp) ---
  void RelayoutForMonitor();
  void OnDisplayChange(WPARAM wParam, LPARAM lParam);
  void SetLightControl(int on);
  void SetWindowActive(int on);
  void CloseChildWindows();
  int GetLightControlFlag() const { return m_nLightControl; }
  int GetDpi() const { return m_nDpi; }
  // "<executable folder>/DefaultData/" and "<local data>/QOVA T318 Pro Device/"
  // (made when missing), both ending in '/'.
  CDuiString GetDefaultDataPath();
  CDuiString GetUserDataPath();
  // The texts of language keys, through the hidden "str_test" label.
  CDuiString TranslateKey(const CDuiString& key);

  // --- devices (MainWndDevices.cpp) ---
  void CreateDevicePages();
  void DestroyDevicePages();
  // first = the first shown entry of the device bar, count = the shown
  // entries; true when count > 0.
  bool FindFirstShownEntry(int& first, int& count);
  // The page of the shown and selected device-bar entry, or null.
  CZarvikUSBDevice* GetCurrentDevice();
  void OnDeviceArrive(WPARAM slot, LPARAM lParam);
  void OnDeviceRemove(WPARAM slot, LPARAM lParam);
  void OnDeviceLinkChanged(WPARAM index, LPARAM show);
  // Starts the discovery thread in MAIN_THREAD_DEVICE_GRAB; false when the
  // program has none.
  bool StartDeviceDiscovery();
  // The slot lookups the discovery thread and the attaches use (DeviceSlots.h).
  bool AreAllSlotsConnected();
  bool IsWantedInterface(const DeviceIdentity& candidate);
  bool ClaimDeviceSlot(const DeviceIdentity& candidate, int& index);
  int FindIdentityRow(WORD vendorId, WORD productId, WORD modelId, WORD subKind);
  int FindOptionLayoutRow(int vendorId, int productId, int modelId, int variant);
  bool IsLinkedPartnerConnected(int slot);
  // Whether a page of the slot's device is in the device bar already.
  bool HasDeviceEntry(int slot);
  // Build a kind's page, entry and power widget for the slot of its vendor
  // collection (variant 0); false when nothing was built.
  bool BuildMousePage(int slot, int variant);
  bool BuildKeyboardPage(int slot, int variant);
  bool BuildMousePadPage(int slot, int variant);
  bool BuildHeadsetPage(int slot, int variant);
  void AttachMouse(int slot);
  void AttachKeyboard(int slot);
  void AttachMousePad(int slot);
  void AttachHeadset(int slot);
  void DetachMouse(int slot);
  void DetachKeyboard(int slot);
  void DetachMousePad(int slot);
  void DetachHeadset(int slot);
  // The device bar: entry i shown or hidden and, with select, selected with
  // its page and power widget; the no-device layer follows.
  void ShowDeviceEntry(int index, bool visible, bool select);
  void HideDeviceEntry(int index);
  void SelectPreviousEntry();
  void SelectNextEntry();
  void OnDeviceEntrySelected();
  void SetSameModeAvailableForAll(bool available);
  // Teardown of one kind's page (not while the window runs).
  void DestroyMousePage(int slot, int variant);
  void DestroyKeyboardPage(int slot, int variant);
  void DestroyMousePadPage(int slot, int variant);
  void DestroyHeadsetPage(int slot, int variant);
  void RemoveDeviceEntry(int widgetIndex, int entryIndex);
  // Cable and receiver (MainWndConnections.cpp).
  void SwitchConnection(int slot);
  void AttachInputInterface(int slot, int modelId);
  void DetachInputInterface(int slot, int modelId);
  // Service tool, autostart, a device present but not accessible
  // (MainWndServices.cpp).
  static constexpr int kWorkToolTableWords = 256;
  static std::array<std::int32_t, kWorkToolTableWords> BuildWorkToolTable();
  void SendToWorkTool();
  void SetAutoStart(bool on);
  static CDuiString AutoStartCommand();
  void OnDeviceNoAccess(bool denied);
  bool IsDeviceNoAccess() const { return m_bDeviceNoAccess; }

  // The receiver link queries after a move to the receiver: one every
  // 50 ms on a timer of the window, at most 26, then the status poll and
  // the entry's 2000 ms link check.
  static constexpr UINT_PTR TIMER_RECEIVER_LINK_QUERY = 1070;  // + the page's layout row
  static constexpr int kReceiverLinkQueries = 26;
  static constexpr UINT kReceiverLinkQueryMs = 50;
  static constexpr UINT kReceiverLinkCheckMs = 2000;

  // --- the router (MainWndRouter.cpp; its table in MainWndRouter.h) ---
  void Notify(TNotifyUI& msg) override;
  void OnItemActivate(TNotifyUI& msg);
  void OnControlFocus(TNotifyUI& msg);
  // The router handles every click; the toolkit's own caption handling
  // stays out.
  void OnClick(TNotifyUI& msg) override;
  // The caption control InitWindow cached under a name, or null.
  CControlUI* CachedCaptionControl(LPCTSTR name) const;

  // --- the window's own controls, key buttons, op tabs, key-light band
  // (MainWndControls.cpp) ---
  // "closebtn": into the tray while a tray host shows the icon, else the end.
  void CloseToTray();
  void OnNoDeviceOk();
  void ToggleLightControl();
  // 0 the desktop's keyboard settings, 1 its mouse settings.
  void OpenSystemDeviceSettings(int n);
  // A colour slider: its value to the audio capture window (command 6, 7,
  // 8) and into its label.
  void OnAudioColourSlider(CControlUI* slider, WPARAM command, LPCTSTR labelName, const char* format);
  void OnRootWindowSize();
  void OnKeyButtonClick(int n);
  // The keyboard's per-key custom colour for key n (other pages: nothing).
  void SetKeyColorOnPage(CZarvikUSBDevice* page, int n);
  void OnKeyboardKey(int n);
  void ShowOpTab(int tab);
  void OnKeyLightSelectEnd(CControlUI* panel);
  void OnMouseKeyLightSelectEnd(CControlUI* panel);

  // --- language and tray menu (Language.cpp, TrayMenu.cpp) ---
  // The index in Language.config of the language the registry names, else 0.
  int LoadLanguageIndex();
  // Applies entry `index` of Language.config (fonts, texts, stored choice,
  // open secondary windows told); the applied index or one outside the
  // list changes nothing.
  void ApplyLanguage(int index);
  void SaveLanguageId(int identifier);
  void SetFonts(LPCTSTR face);
  // The "Language" array of Language.config (empty when unreadable).
  Json::Value ReadLanguageList();
  void ShowTrayMenu();
  void PlaceTrayMenu(POINT& point, int& alignment);
  int GetLanguageIndex() const { return m_nLanguageIndex; }
  // WM_LANGUAGE_CHANGED from the settings window: the language, then the
  // pages' texts built in code.
  void OnLanguageChanged(int index);

  // --- secondary windows (AboutWnd.cpp, ...) ---
  // Modal; a second request while one is open does nothing.
  void OpenAboutWnd();
  // Plugs the colour dialog in behind PickColor (ColorSelectWnd.cpp).
  void InstallColorPicker();
  // Skins (SkinFrame.cpp): the chooser under "skinbtn"; a choice on the
  // "root" control; the picture main.ini keeps, shown at start.
  void OpenSkinChooser();
  BOOL Receive(SkinChangedParam param) override;
  void ApplySavedSkin();
  // The settings window (SetWnd.cpp): modal, centred on the main window or
  // beside its right edge; a second request while one is open does nothing.
  void OpenSetWnd(bool centred);
  // m_builtinRows: the built-in update items with the versions present
  // (devices by their device-bar entry, the application installed).
  void BuildDeviceUpdateList();

  // --- lighting from the lighting panel (LightCommands.cpp, its rows in
  // LightRoutes.cpp) and one effect on every device (LightSyncThread.cpp) ---
  void OnLightModeSelect();
  void OnCustomLightModeSelect();
  void OnLightBrightnessChanged();
  void OnLightSpeedChanged();
  void OnAreaLightModeSelect();
  void OnLightDirectionCheck(int value);
  void OnSevenColorCheck();
  void OnLightPaletteChanged();
  void OnPresetColorClick(int n);
  void OnLightRedEdit();
  void OnLightGreenEdit();
  void OnLightBlueEdit();
  void FillCustomKeyColors(int lit);
  void ApplySameLightMode();
  // Slot 8: started by OnWindowInit, ended by StopWorkerThreads.
  bool StartLightSync();
  void LightSyncThread(qova::Event& stop);
  // Tells the idle light-sync thread to look again (same mode, a channel
  // that opened).
  void WakeLightSync();
  void SyncLightStep0();
  void SyncLightStep1();
  void SyncLightStep2();
  void SyncLightStep3();
  void SyncLightStep4();
  void SyncLightApply(BYTE red, BYTE green, BYTE blue, BYTE level);
  // The page lists change under this lock: the light-sync thread reads them.
  void AddPageToList(std::vector<CZarvikUSBDevice*>& list, CZarvikUSBDevice* page);
  qova::CriticalSection& PageListLock() { return m_pageListLock; }
  // Times the light-sync thread's waits returned (it wakes only for work).
  std::uint64_t LightSyncWakeups() const { return m_lightSyncWakeups.load(); }

  // --- music lighting (AudioLight.cpp, the window in MusicWnd.cpp) ---
  void SetAudioFilePath(const CDuiString& path);
  // The start-up step: "AudioFile.json" of the user folder (the defaults'
  // copy when it has no usable "Device"), its styles, their colour sent.
  void LoadAudioFile();
  AudioLightInfo LoadAudioLightInfo();
  // Into the document only; SaveAudioFile writes it.
  void SaveAudioLightInfo(const AudioLightInfo& info);
  // false (after a message box) when the file could not be written.
  bool SaveAudioFile();
  bool WriteAudioDocument(Json::Value document, const CDuiString& path);
  void ResetAudioLightInfo();
  // The capture window, looked up afresh each time (it may come and go).
  HWND FindAudioCaptureWindow();
  // Sends with a time-out; false without a capture window or an answer.
  bool SendToAudioCapture(UINT message, WPARAM wParam, LPARAM lParam);
  void SendAudioLightColor(const AudioLightInfo& info);
  void NotifyAudioRecord();
  void OnAudioSpectrum();
  void OnAudioLevels();
  // mean = (mean + the values) / 4, in 64 bits, at most INT32_MAX.
  static void GetBandStatistics(const std::int64_t* values, int count, std::int32_t& mean);
  // The audio colours of the current page's lighting panel (no device write).
  void RefreshAudioLight();
  void OnAudioColorTypeCheck();
  void OnAudioPaletteChanged();
  void OnAudioPresetColorClick(int n);
  void OnAudioRgbEdit(int component);
  void ClearAudioBackground();
  // Modal; a second request while one is open does nothing.
  void OpenMusicWnd();

  // --- the keyboard's screen: editor and frame uploads (MainWndScreen.cpp,
  // MainWndScreenUpload.cpp) ---
  // The current page when it is a keyboard, else null.
  CZarvikKeyboardDevice* CurrentKeyboardPage();
  // "updateimg" shown or hidden, then an immediate repaint.
  void ShowUploadImage(bool visible);
  // "screen_progress" at value of maximum and its percentage in
  // "screen_progress_value"; at 99 % the editor comes back.
  void ShowUploadProgress(int value, int maximum);
  // "uploading_frame_btn" and "uploading_all_frame_btn".
  void UploadCurrentFrameCommand();
  void UploadAllFramesCommand();
  // WM_SCREEN_UPLOAD_START: the data and progress threads, one pair at a time.
  void OnScreenUploadStart();
  void OnUploadProgressTimer();
  void OnUploadDoneTimer();
  // An all-frames upload's threads still run.
  bool IsScreenUploadRunning();
  int GetUploadTicks() const { return m_nUploadTicks; }
  // The editor window of the current keyboard page: shown (made, listed,
  // its frames reloaded) or hidden (unlisted, closed).
  void ShowScreenEditor();
  void HideScreenEditor();
  void ReloadScreenFrames();
  void ResetScreenFunctionSwitch();
  // 0 the frame page, 1 the upload page of "screen_function_switch".
  void SelectScreenFunction(int function);
  void OnScreenPreviewOpen();
  void ImportScreenPicture();
  void ImportScreenVideo();
  void ExportScreenPicture();
  void ExportScreenVideo();
  void ChooseScreenPenColor();
  void ChooseScreenBackgroundColor();
  void DeleteScreenFrameCommand();

  // --- operations of features still to come (MainWndPending.cpp) ---
  // Whether key n of a mouse page holds the only left-button function.
  bool IsLastLeftButtonKey(CZarvikUSBDevice* page, int n);

  // --- input hook, keys and macros (MainWndHook.cpp, MainWndKeysMacros.cpp) ---
  CDeviceHook& DeviceHook() { return m_deviceHook; }
  // WM_HOOK_CONTROL: 1 captures a key for the key-name box, 0 ends it.
  void OnHookControl(WPARAM on);
  // A recording's hook on (mode 4, 8, 16, 32) or off; the bars follow.
  void SetHookState(int hookMode, bool on);
  // bars: the device bar and profile bar enabled when idle; the key panel's
  // edit buttons enabled while an edit is pending.
  void SetKeyEditState(bool bars, bool idle);
  bool IsKeyEditIdle() const { return m_bKeyEditIdle; }
  bool IsMacroRecording() const { return m_bMacroRecording; }
  // The hook messages (their records through CDeviceHook).
  bool OnHookMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void OnHookSingleKey(WPARAM wParam, LPARAM lParam);
  void OnHookKbMacro(WPARAM wParam, LPARAM lParam);
  void OnHookKbMacroPrevious(WPARAM wParam, LPARAM lParam);
  void OnHookKbMacroLater(WPARAM wParam, LPARAM lParam);
  void OnHookKbMacroSingle(WPARAM wParam, LPARAM lParam);
  void OnHookMsMacro(WPARAM wParam, LPARAM lParam);
  void OnHookMsMacroPrevious(WPARAM wParam, LPARAM lParam);
  void OnHookMsMacroLater(WPARAM wParam, LPARAM lParam);
  void OnHookMsMacroSingle(WPARAM wParam, LPARAM lParam);
  // The key panel.
  void OnKeyFunctionSelect();
  void OnMacroRunModeSelect();
  void ApplyKeyAssignment();
  void ShowDefaultKeyAssignment();
  void CancelKeyAssignment();
  void WriteKeysAndMacros();
  void OnComboCheckSelect(int n);
  void ToggleFnLayer();
  void OnKeyShakeSlider();
  void ToggleProfileMenu();
  // The macro panel.
  void OnStartMacroRecord();
  void StartMacroRecord(int timeMode, int hookMode);
  void StopMacroRecord();
  void AddMacroCommand();
  void DeleteMacroCommand();
  void RenameMacroCommand();
  void SaveMacroCommand();
  void CancelMacroCommand();
  void ImportMacroCommand();
  void ExportMacroCommand();
  void MoveMacroActionUp();
  void MoveMacroActionDown();
  void MoveMacroActionToTop();
  void MoveMacroActionToBottom();
  void DeleteMacroAction();
  void DeleteAllMacroActions();
  void OnMacroListSelect();
  void InsertMacroMoveX(bool left);
  void InsertMacroMoveY(bool up);
  void InsertMacroLeftDown();
  void InsertMacroLeftUp();
  void InsertMacroRightDown();
  void InsertMacroRightUp();
  void InsertMacroMiddleDown();
  void InsertMacroMiddleUp();
  void InsertMacroForwardDown();
  void InsertMacroForwardUp();
  void InsertMacroBackDown();
  void InsertMacroBackUp();
  // The macro write of a switch, a reset or "key_butt_prosave": 0 and -1
  // go on (-1 after "message_text_7"); any other result was shown with
  // "message_text_16" and ends the command.
  int WriteAssignedMacros(CZarvikUSBDevice* page);
  // "message_text_16" with the number in place of its first "%d".
  CDuiString FormatMacroWriteFailure(int result);

  // --- shooting assist and headset (MainWndShootHeadset.cpp) ---
  void ShowMouseOptionPage(int n);
  void OnShootGunSelect(int n);
  void OnShootBulletSelect(int n);
  void StepShootBullet(int next);
  void SaveShootBullet();
  void OnBulletXCheck();
  void OnBulletYCheck();
  void WriteShootDataCommand();
  void ResetShootGun();
  void ImportShootFileCommand();
  void ExportShootFileCommand();
  void OnMagicEnable();
  void OnMagicSelect(int n);
  void OnHeadsetMuteOption();
  void OnHeadsetVolumeSlider();
  void OnMicMuteOption();
  void OnMicVolumeSlider();
  void OnEqBandSlider(int n);
  void OnEqModeSelect(int n);
  void OnCustomEqSelect();
  void SaveCustomEqCommand();
  void DeleteCustomEqCommand();

  // --- profiles and the common file dialogs (MainWndProfile.cpp) ---
  // 1 with the chosen path, 0 when cancelled.
  int ShowOpenFileDialog(LPCTSTR filter, HWND owner, CDuiString& path);
  int ShowSaveFileDialog(LPCTSTR filter, HWND owner, CDuiString& path);
  void OnAddProfile();
  void OnDeleteProfile();
  void OnCopyProfile();
  void OnImportProfile();
  void OnExportProfile();
  void OnRenameProfile();
  void OnResetProfile();
  void OnRestoreDefaultProfile();
  void OnProfileSelected();
  // The page loads its (new) current profile, shows it and writes it.
  void SwitchToCurrentProfile(CZarvikUSBDevice* page);

  // --- game lighting and menu commands (MainWndGame.cpp) ---
  void OnGameEvent(WPARAM wParam, LPARAM lParam);
  void RestoreGameLight();
  void OnMenuCommand(const CDuiString& name);
  void ShowMacroActionMenu(TNotifyUI& msg);

  // Lists the program reaches the pages through.
  const std::vector<CZarvikUSBDevice*>& MousePadPages() const { return m_mousePadPages; }
  const std::vector<CZarvikUSBDevice*>& MousePages() const { return m_mousePages; }
  const std::vector<CZarvikUSBDevice*>& KeyboardPages() const { return m_keyboardPages; }
  const std::vector<CZarvikUSBDevice*>& HeadsetPages() const { return m_headsetPages; }
  std::vector<DeviceIdentity>& DeviceSlots() { return m_deviceSlots; }
  qova::shell::WorkerSlots& Workers() { return m_workers; }
  CTrayIcon& TrayIcon() { return m_trayIcon; }
  // Windows shown and hidden with the device layer (the screen editor).
  std::vector<CWindowWnd*>& ChildWindows() { return m_childWindows; }
  int ScreenWidth() const { return m_nScreenWidth; }
  int ScreenHeight() const { return m_nScreenHeight; }

  CControlUI* CreateControl(LPCTSTR pstrClass) override;
  LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override;

 protected:
  LPCTSTR GetWindowClassName() const override { return L"MainWnd"; }
  UINT GetClassStyle() const override { return CS_DBLCLKS; }
  CDuiString GetSkinFile() override { return L"XML_MAIN"; }
  void InitWindow() override;
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  virtual LRESULT OnTimer(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

  DUI_DECLARE_MESSAGE_MAP()

 private:
  // MainWndDevices.cpp, MainWndConnections.cpp
  void DeviceGrabThread(qova::Event& stop);
  CContainerUI* DeviceBar();
  std::vector<CZarvikUSBDevice*>* PagesOfRow(int row);
  bool BuildDevicePage(int kindRow, int slot, int variant);
  CZarvikUSBDevice* FindPage(int kindRow, const DeviceIdentity& identity);
  int IdentitySlot(int slot);
  void AttachDevice(int kindRow, int slot);
  void DetachDevice(int kindRow, int slot);
  void DestroyDevicePage(int kindRow, int slot);
  CZarvikUSBDevice* FindInputPage(int slot, int modelId);
  UINT_PTR ReceiverLinkTimerId(const CZarvikUSBDevice* page) const;
  void StartReceiverLinkQueries(CZarvikUSBDevice* page);
  void StopReceiverLinkQueries(CZarvikUSBDevice* page);
  bool OnReceiverLinkTimer(UINT_PTR id);

  // MainWndScreenUpload.cpp
  struct ScreenUploadJob;
  void ScreenUploadThread(qova::Event& stop, const std::shared_ptr<ScreenUploadJob>& job);
  void ScreenProgressThread(qova::Event& stop, const std::shared_ptr<ScreenUploadJob>& job);
  // The end of an all-frames upload's display; with the message on failure.
  void FinishUploadDisplay(bool transferred);
  void ShowUploadError();
  // MainWndScreen.cpp
  void ForgetListedScreenEditor(CZarvikUSBDevice* page);
  void ExportScreenFile(bool video);
  // The editor windows this window listed, by page.
  std::vector<std::pair<CZarvikUSBDevice*, CWindowWnd*>> m_listedScreenEditors;

  // MainWndMessages.cpp
  void OnTrayClick();
  void OnMenuClick(WPARAM wParam);
  void OnLinkState(WPARAM wParam);
  void OnCopyData(const COPYDATASTRUCT* data);
  void ShowChildWindows(bool show);
  void SetControlVisible(LPCTSTR name, bool visible);
  void RaiseWindow();
  // MainWndDevices.cpp: byte 35 of the device information of the first
  // keyboard page whose command channel is open, or -1 for none.
  int ReadKeyboardLinkByte();

 public:
  // --- state (declaration order of the original object) ---
  int m_nLanguageIndex = -1;
  qova::shell::WorkerSlots m_workers;
  int m_nLightControl = 1;
  // The caption and progress controls, found once by InitWindow.
  CControlUI* m_pCloseBtn = nullptr;
  CControlUI* m_pMaxBtn = nullptr;
  CControlUI* m_pRestoreBtn = nullptr;
  CControlUI* m_pMinBtn = nullptr;
  CControlUI* m_pSkinBtn = nullptr;
  CControlUI* m_pGameModeBtn = nullptr;
  CControlUI* m_pCloudBtn = nullptr;
  CControlUI* m_pSmartEyesBtn = nullptr;
  CControlUI* m_pSetBtn = nullptr;
  CControlUI* m_pScreenProgress = nullptr;
  CControlUI* m_pScreenProgressValue = nullptr;
  CMenuWnd* m_pTrayMenu = nullptr;
  CMenuWnd* m_pMacroActionMenu = nullptr;
  CTrayIcon m_trayIcon;
  bool m_bKeyEditIdle = true;
  CMainPage m_mainPage;
  std::vector<CZarvikUSBDevice*> m_mousePadPages;
  std::vector<CZarvikUSBDevice*> m_mousePages;
  std::vector<CZarvikUSBDevice*> m_keyboardPages;
  std::vector<CZarvikUSBDevice*> m_headsetPages;
  std::vector<CMpDevicePowerUI*> m_powerWidgets;
  int m_nSelectedEntry = -1;
  int m_nSelectedKind = 0;
  int m_nSelectedSubKind = 0;
  std::vector<DeviceIdentity> m_deviceSlots;
  CDuiString m_sProfileName;
  HWND m_hSetWnd = nullptr;
  HWND m_hAboutWnd = nullptr;
  HWND m_hColorWnd = nullptr;
  HWND m_hMusicWnd = nullptr;
  AudioLightInfo m_audioLightInfo;
  std::vector<BuiltinDeviceRow> m_builtinRows;
  int m_nDpi = 96;
  int m_nDisplayChanged = 0;
  int m_nActive = 0;
  int m_nActiveHover = 0;
  std::vector<CWindowWnd*> m_childWindows;
  int m_nUploadTicks = 0;
  HWND m_hAudioRecordWnd = nullptr;
  std::array<std::int32_t, 500> m_spectrum{};
  std::array<std::int32_t, 500> m_prevSpectrum{};
  std::array<std::int32_t, 25> m_bandMeans{};
  int m_nSpectrumFrames = 0;
  std::array<std::int32_t, 6> m_levels{};
  CDuiString m_sAudioFilePath;
  int m_nScreenWidth = 0;
  int m_nScreenHeight = 0;
  bool m_bInitialised = false;
  // Receiver link queries made per layout row; a wanted device denied access.
  std::array<int, kDeviceOptionLayoutTableCount> m_receiverLinkTries{};
  bool m_bDeviceNoAccess = false;
  bool m_bExiting = false;
  // Lighting: the light-sync thread's step state, its wake event and
  // wake-up count, the lock of the page lists.
  qova::shell::LightSyncState m_lightSync;
  qova::Event m_lightSyncWake{false, false};
  std::atomic<std::uint64_t> m_lightSyncWakeups{0};
  qova::CriticalSection m_pageListLock;
  // Input hook, recording and game lighting.
  CDeviceHook m_deviceHook;
  bool m_bMacroRecording = false;
  // The page a game event put into its mode, until the restore.
  CZarvikUSBDevice* m_pGameLightPage = nullptr;
  // Music lighting: the "Device" member of AudioFile.json.
  Json::Value m_audioDocument;
};
