#pragma once
// CDeviceOptionUI: a device's entry in the main window's device bar and the
// device's clock. It shows the device's icon and name, selects the device's
// page and marks the device for light synchronisation; its control timers,
// which run on the UI thread, call the page's virtual operations: a light
// frame every 5 ms (50 ms through the receiver), the connection once the
// device answers, the receiver link, the status poll and the profile sync a
// device asks for. Each timer is a one-shot that re-arms itself.
//
// By cable the frame timer fires just after each pass of the page's lighting
// thread (LightEngine::NextPassUs) and whenever something else asks for a
// frame (RequestLightFrame: the synchronised lighting, key reactions, a page
// switch); a frame goes out when what it shows changed, and a frame that
// stays the same is sent again once a second. Through the receiver the
// frame timer runs every 50 ms.
#include <cstdint>

#include "platform/dui/UIButton.h"
#include "platform/dui/UIContainer.h"
#include "platform/msg/WinMsg.h"

class CZarvikUSBDevice;

// Sent to the page's main window: wParam the page's device table index,
// lParam 1 to show the entry, 0 to hide it.
inline constexpr UINT WM_DEVICE_ENTRY_VISIBLE = 0xD03;

inline constexpr UINT TIMER_DEVICE_FRAME = 1000;
inline constexpr UINT TIMER_DEVICE_CONNECT = 1001;
inline constexpr UINT TIMER_DEVICE_SYNC = 1002;
inline constexpr UINT TIMER_DEVICE_1003 = 1003;
inline constexpr UINT TIMER_DEVICE_1004 = 1004;
inline constexpr UINT TIMER_DEVICE_STATUS = 1005;
inline constexpr UINT TIMER_DEVICE_LINK = 1007;
// Posted, never armed: the page's colours may have changed.
inline constexpr UINT TIMER_DEVICE_FRAME_REQUEST = 1020;

class CDeviceOptionUI : public CHorizontalLayoutUI {
 public:
  // Periods, in milliseconds (rounded up to the system tick by the timers).
  static constexpr UINT kFramePeriodMs = 5;
  static constexpr UINT kReceiverFramePeriodMs = 50;
  // By cable: an unchanged frame is sent again after this long.
  static constexpr UINT kFrameRepeatMs = 1000;
  // The frame timer fires this long after the lighting thread's next pass
  // is due (the timers round it up to the next system tick)...
  static constexpr UINT kAfterPassMs = 4;
  // ...unless that pass is this much overdue: no thread sleeps for it.
  static constexpr std::uint64_t kStalePassUs = 50'000;
  // How late the frame of a page out of sight may go out to share the UI
  // thread's wake-up with another timer (two system ticks).
  static constexpr UINT kHiddenFrameToleranceMs = 31;
  static constexpr UINT kConnectDelayMs = 500;
  static constexpr UINT kConnectRetryMs = 3000;
  static constexpr UINT kFirstStatusMs = 50;
  static constexpr UINT kStatusPeriodMs = 5000;
  static constexpr UINT kFirstLinkCheckMs = 2000;
  static constexpr UINT kLinkCheckMs = 3000;
  // The sync timer's delay after the device asks for a sync.
  static constexpr UINT kSyncDelayMs = 50;          // keyboard and mouse
  static constexpr UINT kSlowSyncDelayMs = 500;     // headset and mouse pad

  CDeviceOptionUI();
  ~CDeviceOptionUI() override;

  // The toolkit's factory ("CDeviceOptionUI").
  static CControlUI* CreateControl();

  LPCTSTR GetClass() const override;  // "DeviceOption"
  void* GetInterface(LPCTSTR pstrName) override;
  bool Activate() override;
  void SetVisible(bool bVisible = true) override;
  void DoEvent(TEventUI& event) override;

  int IsShown() const { return m_nShown; }

  // Icons and tool tip of "device_select" by kind (a mouse pad of an
  // unknown sub-kind keeps its icons).
  void SetKind(int kind, int subKind);
  int GetKind() const { return m_nKind; }
  int GetSubKind() const { return m_nSubKind; }

  void ShowSynchroOption(bool show);
  void SetSynchroSelected(bool on);
  bool IsSynchroSelected();
  void SetSelected(bool on);
  bool IsSelected();
  void BindTab(LPCTSTR tabLayoutName, int index);
  int GetBindTabIndex();
  CDuiString GetBindTabName();
  void SetGroup(LPCTSTR group);
  // The layout holding the device's power widget and the widget's index in
  // it (the name when given, the index when 0 or more).
  void SetDeviceName(LPCTSTR powerSwitchName, int index);
  const CDuiString& GetDeviceName() const { return m_sPowerSwitchName; }
  int GetDeviceIndex() const { return m_nPowerIndex; }
  void SetNameText(LPCTSTR text);

  // The control the frame timer repaints (the page's select panel).
  void SetDevicePage(CControlUI* control) { m_pPageControl = control; }
  CControlUI* GetDevicePage() const { return m_pPageControl; }
  // Links the page both ways.
  void SetDevice(CZarvikUSBDevice* page);
  CZarvikUSBDevice* GetDevice() const { return m_pDevice; }

  // Arms the connect timer; the main window calls it once it has opened the
  // command interface and attached the page.
  void StartConnectTimer();
  // Arms the link check while the page's command channel is open.
  void StartLinkCheckTimer(UINT periodMs);
  // The input listener threads ask for a profile sync with this. Any thread:
  // the paint manager hands timers armed elsewhere to the UI thread.
  void StartSyncTimer(UINT delayMs);
  // Any thread: the page's colours may have changed. The UI thread sends a
  // frame at its next turn if what the frame shows did change.
  void RequestLightFrame();

  // The four icon files of the current kind.
  const CDuiString& GetNormalImage() const { return m_sNormalImage; }
  const CDuiString& GetSelectedImage() const { return m_sSelectedImage; }
  const CDuiString& GetSynchroNormalImage() const { return m_sSynchroNormalImage; }
  const CDuiString& GetSynchroSelectedImage() const { return m_sSynchroSelectedImage; }

 protected:
  virtual void OnTimer(UINT id);
  static bool IsOwnTimer(UINT id);

 private:
  COptionUI* DeviceSelect();
  COptionUI* SynchroSelect();
  CControlUI* NameLabel();
  void SetIconFiles(const wchar_t* prefix);
  void ApplySelectImages();
  // Every timer goes through these (any thread).
  void ArmTimer(UINT id, UINT elapseMs, UINT toleranceMs = 0);
  void StopTimer(UINT id);
  void SendEntryVisible(int show);
  // `repeat`: the frame timer itself (the frame goes out whatever changed);
  // else a page's request (only a changed frame goes out by cable).
  void OnFrameTimer(bool repeat);
  // `follows`: whether the timer follows the lighting thread's passes.
  UINT NextFrameDelayMs(bool shown, bool* follows);
  void OnConnectTimer();
  void OnStatusTimer();
  void OnLinkTimer();

  CControlUI* m_pPageControl = nullptr;
  CZarvikUSBDevice* m_pDevice = nullptr;
  COptionUI* m_pDeviceSelect = nullptr;
  COptionUI* m_pSynchroSelect = nullptr;
  CControlUI* m_pNameLabel = nullptr;
  int m_nKind = 0;
  int m_nSubKind = 0;
  CDuiString m_sSynchroSelectedImage;
  CDuiString m_sSynchroNormalImage;
  CDuiString m_sSelectedImage;
  CDuiString m_sNormalImage;
  CDuiString m_sPowerSwitchName;
  int m_nPowerIndex = -1;
  int m_nShown = 1;
  // The frame timer runs (from the connection while the channel is open).
  bool m_bFramesRunning = false;
};
