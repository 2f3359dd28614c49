#pragma once
// CZarvikMouseDevice: the mouse's page and the mouse itself (kind 2), by
// cable or through its 2.4 GHz receiver. It binds its layout and panels,
// keeps the profile (DPI stages, report rate, pointer and scroll settings,
// key assignments, lighting), reads the mouse's state when it connects and
// when it asks for a sync, writes the settings block, the key block, the
// macros and the shooting data, listens to the mouse's input reports and
// runs the mouse's PC-side lighting with its preview.
//
// Threads: everything runs on the UI thread except the lighting thread
// (the effect steps, under the LED lock) and the two input listeners,
// which only arm the bar entry's sync timer, flash the lights under the LED
// lock, or queue a report for the UI thread (the page's report timer).
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "core/MainWindowMessages.h"
#include "core/MouseProfiledata.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "pages/common/DeviceInputListener.h"
#include "pages/mouse/MouseDeviceData.h"
#include "platform/base/Thread.h"

class CKeySetControlUI;
class CMacroControlUI;
class CShootControlUI;
class CListUI;
class CSliderUI;
class COptionUI;

// Input interface types: the model ids of the mouse's two connections.
inline constexpr int MOUSE_INPUT_CABLE = DEVICE_KIND_MOUSE;             // 2
inline constexpr int MOUSE_INPUT_RECEIVER = DEVICE_KIND_MOUSE_RECEIVER;  // 6


class CZarvikMouseDevice : public CZarvikUSBDevice {
 public:
  // The page's own timer: device reports queued by a listener run on the UI thread.
  static constexpr UINT kReportTimerId = 2701;
  static constexpr DWORD kLightThreadStopMs = 1000;
  // Light thread: one pass per tick; a closed channel is looked at again after this.
  static constexpr DWORD kClosedChannelPauseMs = 100;

  CZarvikMouseDevice();
  ~CZarvikMouseDevice() override;

  void DoEvent(TEventUI& event) override;

  // --- the virtual device interface ---
  void InitPage() override;
  int ApplyProfile() override;
  void StepBreathingWheel() override;
  void StepFourColorCycle() override;
  void StepStaticColor() override;
  void StepWheelCycle() override;
  void StepBlink() override;
  void StepFourColorBlink() override;
  void SendLightFrame() override;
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
  int WriteProfileToDevice(int slot, int byte0, int byte59, int width, int height) override;
  void LoadLightAndMacroLists() override;
  void SetFunctionSwitchState(int page) override;
  void SetProfileFilePaths() override;
  CDuiString GetProfileName() override;
  void SaveProfile() override;
  void SetLightListIndex(int index) override;
  void SetLightParams(LightParams params) override;
  void SetSelectedEntry(int index) override;

  virtual void BindPage();

  // --- lighting ---
  void StepColourWheelWave();
  void StepReactiveFade();
  void StepFlaggedLeds();
  // A flash on every LED (mode 6 only), under the LED lock.
  void FlashReactive();
  void MapButtonFunctions();
  void StartLightThread();
  void StopLightThread();
  bool IsLightThreadRunning() const { return m_lightThread.Running(); }
  // One pass of the lighting thread's step choice (tests drive it).
  void RunLightStep(int mode);
  void ShowOptionPage(int page);

  // --- device data ---
  void ReadDeviceState(int unused = 0);
  int ReadCurrentProfile(int* profile, int unused = 10);
  int WriteShootData();
  std::vector<DpiStage> GetDpiStages() const { return m_dpiStages; }
  void SetDpiStages(std::vector<DpiStage> stages);
  MouseSystemStages GetSystemStages() const { return m_systemStages; }
  void SetSystemStages(MouseSystemStages stages);
  std::vector<KeyAssignmentEntry> GetKeyAssignments() const { return m_keyList; }
  void SetKeyAssignments(std::vector<KeyAssignmentEntry> entries);
  void SetKeyAssignment(KeyAssignmentEntry entry);
  void SetSecondKeyList(std::vector<KeyAssignmentEntry> entries);
  const qova::mouse::MouseDeviceInfo& GetMouseInfo() const { return m_info; }
  const std::map<int, int>& GetFunctionRowMap() const { return m_functionRows; }
  int GetProfileIndex() const { return m_profileIndex; }
  const std::array<BYTE, qova::mouse::kProfileBlockReadSize>& GetDeviceProfileBlock() const { return m_deviceBlock; }
  CMouseProfiledata& GetProfileData() { return m_profile; }
  // The page's panels (null until the page is bound).
  CKeySetControlUI* GetKeySetControl() const { return m_pKeySet; }
  CMacroControlUI* GetMacroControl() const { return m_pMacro; }
  CShootControlUI* GetShootControl() const { return m_pShoot; }

  // --- input listeners ---
  // True when the interface opened; a listener runs either way.
  bool OpenInputInterface(const wchar_t* path, int type) override;
  bool ReopenInputInterface(const wchar_t* path, int type);
  void CloseInputInterface(int type) override;
  bool IsInputInterfaceOpen(int type) override;
  void StartSyncThread(int type);
  void StopSyncThread(int type);
  bool IsSyncThreadRunning(int type);
  // A profile or stage the mouse reports (UI thread).
  void OnDeviceReport(USAGE code);

  // --- controls ---
  void RefreshKeyInfoList();
  void SetKeyInfoRow(int key, const CDuiString& text);
  void UpdateLogoTip();
  void SelectDpiStage(int stage);
  DWORD GetDpiStageColor(int stage);
  void SetDpiStageColor(int stage, DWORD argb);
  void SetDpiStageEnabled(int stage, int enable);
  bool IsDpiStageEnabled(int stage);
  void SetDpiValue(int stage, int position);
  int GetDpiSliderValue(int stage);
  int GetDpiEditValue(int stage);
  void SetPollingRateOption(int option);
  int GetPointerSpeed();
  bool GetPointerPrecision();
  void SetScrollSettings(int page, int lines);
  bool GetScrollPage();
  int GetScrollSpeed();
  int GetDoubleClickSpeed();
  int GetDoubleClickMax();
  // The text of a language key through the hidden "text_test" label.
  CDuiString Translate(const wchar_t* key);

 private:
  CDeviceInputListener* ListenerOf(int type);
  void HandleInputCode(int type, USAGE code);
  void RunQueuedReports();
  CControlUI* Find(const CDuiString& name);
  CControlUI* FindNumbered(const wchar_t* prefix, int n);
  template <class T>
  T* FindAs(const CDuiString& name, const wchar_t* iface);
  template <class T>
  T* Cached(T*& slot, const wchar_t* name, const wchar_t* iface);
  void ApplyLightState(const qova::mouse::ProfileBlockState& state);
  void LightThreadBody(qova::Event& stop);

  CMouseProfiledata m_profile;
  std::vector<KeyAssignmentEntry> m_keyList;
  std::vector<KeyAssignmentEntry> m_secondKeyList;
  std::vector<DpiStage> m_dpiStages;
  MouseSystemStages m_systemStages;
  qova::mouse::MouseDeviceInfo m_info;
  std::map<int, int> m_functionRows;
  int m_profileIndex = 0;
  std::array<BYTE, qova::mouse::kProfileBlockReadSize> m_deviceBlock{};

  CControlUI* m_pLogoButton = nullptr;
  std::vector<CControlUI*> m_zoneButtons;
  CControlUI* m_pZonePanel = nullptr;
  CKeySetControlUI* m_pKeySet = nullptr;
  CMacroControlUI* m_pMacro = nullptr;
  CShootControlUI* m_pShoot = nullptr;
  CControlUI* m_pTipLabel = nullptr;
  CControlUI* m_pTextTest = nullptr;
  CListUI* m_pKeyInfoList = nullptr;
  CSliderUI* m_pPointerSpeed = nullptr;
  COptionUI* m_pPointerPrecision = nullptr;
  COptionUI* m_pScrollPage = nullptr;
  CSliderUI* m_pScrollSpeed = nullptr;
  CSliderUI* m_pDoubleClick = nullptr;

  // Lighting: reactive state per LED (LED lock) and the thread's tick.
  std::array<BYTE, qova::light::kMaxLeds> m_reactive{};
  std::minstd_rand m_random;
  qova::WorkerThread m_lightThread;

  std::unique_ptr<CDeviceInputListener> m_cableListener;
  std::unique_ptr<CDeviceInputListener> m_receiverListener;
  std::mutex m_reportMutex;
  std::deque<USAGE> m_reports;
};

// The text the key list shows for a key's normal record, or nothing.
// `translate` turns a language key into its text.
std::optional<CDuiString> MouseKeyFunctionText(const KeyFunctionRecord& normal, const std::vector<CDuiString>& macroNames,
                                              const std::function<CDuiString(const wchar_t*)>& translate);
