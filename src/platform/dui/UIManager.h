#pragma once
// CPaintManagerUI: one per window. It holds the control tree, finds
// controls by name and position, turns input into control events and
// events into notifications for its notifiers, keeps the focus, hot and
// captured controls, the option groups, fonts, default attributes and
// named styles, the DPI, and the control timers.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "platform/dui/NameTable.h"
#include "platform/dui/UIControl.h"
#include "platform/msg/WinMsg.h"

struct TImageInfo;

class INotifyUI {
 public:
  virtual ~INotifyUI() = default;
  virtual void Notify(TNotifyUI& msg) = 0;
};

// A window message filter: answers the message itself when it sets
// bHandled.
class IMessageFilterUI {
 public:
  virtual ~IMessageFilterUI() = default;
  virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

class ITranslateAccelerator {
 public:
  virtual ~ITranslateAccelerator() = default;
  virtual LRESULT TranslateAccelerator(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
};

// The DPI of one manager: values of the layouts are at 96 DPI.
class CDPI {
 public:
  int GetDPI() const { return m_nDPI; }
  // 100 at 96 DPI, 150 at 144 DPI.
  int GetScale() const { return m_nDPI * 100 / 96; }
  void SetScale(UINT uDPI);
  // (At 96 DPI, nearly always, nothing to compute: inline.)
  int Scale(int iValue) const { return m_nDPI == 96 ? iValue : ScaleOther(iValue); }
  int ScaleBack(int iValue) const;
  void Scale(RECT* pRect) const {
    if (pRect && m_nDPI != 96) ScaleOther(pRect);
  }
  void ScaleBack(RECT* pRect) const;
  void Scale(POINT* pPoint) const;
  void Scale(SIZE* pSize) const;
  void ScaleBack(SIZE* pSize) const;

 private:
  int ScaleOther(int iValue) const;
  void ScaleOther(RECT* pRect) const;
  int m_nDPI = 96;
};

// A control timer: the control's own id, and the manager's id on the window.
struct TIMERINFO {
  CControlUI* pSender = nullptr;
  UINT nLocalID = 0;
  UINT_PTR uWinTimer = 0;
  UINT uElapse = 0;
  UINT uTolerance = 0;
  bool bKilled = false;
};

// Where a manager's window side plugs in: the window layer implements it
// for the window a manager paints (timers, invalidation, capture, the
// window's own size). A manager without a host still lays out and routes
// events; its timers wait until a host arrives.
class IPaintManagerHost {
 public:
  virtual ~IPaintManagerHost() = default;
  // Arms (or re-arms) window timer `id` with `elapseMs`.
  virtual bool HostSetTimer(UINT_PTR id, UINT elapseMs) = 0;
  // A timer that may fire up to `toleranceMs` late to share a wake-up;
  // a host without such timers arms a plain one.
  virtual bool HostSetCoalescableTimer(UINT_PTR id, UINT elapseMs, UINT toleranceMs) {
    (void)toleranceMs;
    return HostSetTimer(id, elapseMs);
  }
  virtual void HostKillTimer(UINT_PTR id) = 0;
  // Queues a call of CPaintManagerUI::ProcessPosted on the window's thread.
  virtual void HostWakeUp() = 0;
  virtual void HostInvalidate(const RECT& rc) = 0;
  virtual void HostSetCapture(bool capture) = 0;
  // Resizes the window to the client size (DPI changes).
  virtual void HostResizeClient(int cx, int cy) = 0;
};

class CPaintManagerUI {
 public:
  CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;
  ~CPaintManagerUI();

  // Process-wide resources.
  static void SetInstance(void* hInst);
  static void* GetInstance();
  // The executable's folder, ending in '/'.
  static CDuiString GetInstancePath();
  static CDuiString GetCurrentPath();
  // The skin folder, ending in '/'.
  static void SetResourcePath(LPCTSTR pStrPath);
  static const CDuiString& GetResourcePath();
  // 1: plain files below the resource path (the only kind here).
  static void SetResourceType(int nType);
  static int GetResourceType();
  static void SetResourceZip(LPCTSTR pStrZip, bool bCachedResourceZip = false);
  static CDuiString GetResourceZip();
  // Every manager alive (the language reload walks them).
  static std::vector<CPaintManagerUI*> GetPaintManagers();
  static void SetAllDPI(int iDPI);
  // A file below the resource path (backslashes allowed).
  static std::string ResolveResourceFile(const CDuiString& name);

  // The window it paints (WindowImplBase calls it on WM_CREATE): timers,
  // painting and wake-ups go through that window.
  void Init(HWND hWnd, LPCTSTR pstrName = nullptr);
  HWND GetPaintWindow() const { return m_hWndPaint; }
  // The window's messages (paint, size, timers, input); answers whether it
  // took the message, with its result in lRes.
  bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  // The program's message loop: runs until WM_QUIT.
  static void MessageLoop();
  // The pre-message filters of the message's window; true when one took it.
  static bool TranslateMessage(const MSG* pMsg);
  // Handles everything queued now, as the loop would (tests, modal waits).
  static int PumpMessages();
  // The toolkit's wake-up message (queued work, asynchronous notifications).
  static UINT WakeUpMessage();

  // The window side.
  void SetHost(IPaintManagerHost* pHost);
  IPaintManagerHost* GetHost() const { return m_pHost; }
  void SetName(LPCTSTR pStrName) { m_sName = pStrName; }
  LPCTSTR GetName() const { return m_sName; }

  // Client size; the root fills it.
  SIZE GetClientSize() const { return m_szClient; }
  void SetClientSize(SIZE sz);
  SIZE GetInitSize() const;
  void SetInitSize(int cx, int cy);
  RECT& GetSizeBox() { return m_rcSizeBox; }
  void SetSizeBox(RECT& rcSizeBox) { m_rcSizeBox = rcSizeBox; }
  RECT& GetCaptionRect() { return m_rcCaption; }
  void SetCaptionRect(RECT& rcCaption) { m_rcCaption = rcCaption; }
  SIZE GetRoundCorner() const { return m_szRoundCorner; }
  void SetRoundCorner(int cx, int cy) { m_szRoundCorner = SIZE{cx, cy}; }
  SIZE GetMinInfo() const { return m_szMinWindow; }
  void SetMinInfo(int cx, int cy) { m_szMinWindow = SIZE{cx, cy}; }
  SIZE GetMaxInfo() const { return m_szMaxWindow; }
  void SetMaxInfo(int cx, int cy) { m_szMaxWindow = SIZE{cx, cy}; }
  BYTE GetOpacity() const { return m_nOpacity; }
  void SetOpacity(BYTE nOpacity) { m_nOpacity = nOpacity; }
  bool IsLayered() const { return m_bLayered; }
  void SetLayered(bool bLayered) { m_bLayered = bLayered; }
  bool IsShowUpdateRect() const { return m_bShowUpdateRect; }
  void SetShowUpdateRect(bool show) { m_bShowUpdateRect = show; }

  // Default colours of texts without their own.
  DWORD GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
  void SetDefaultDisabledColor(DWORD dwColor) { m_dwDefaultDisabledColor = dwColor; }
  DWORD GetDefaultFontColor() const { return m_dwDefaultFontColor; }
  void SetDefaultFontColor(DWORD dwColor) { m_dwDefaultFontColor = dwColor; }
  DWORD GetDefaultLinkFontColor() const { return m_dwDefaultLinkFontColor; }
  void SetDefaultLinkFontColor(DWORD dwColor) { m_dwDefaultLinkFontColor = dwColor; }
  DWORD GetDefaultSelectedBkColor() const { return m_dwDefaultSelectedBkColor; }
  void SetDefaultSelectedBkColor(DWORD dwColor) { m_dwDefaultSelectedBkColor = dwColor; }

  // DPI.
  CDPI* GetDPIObj() { return &m_dpi; }
  const CDPI* GetDPIObj() const { return &m_dpi; }
  // Scales the layout (and the window, when it has one) to the DPI.
  void SetDPI(int iDPI);
  void ResetDPIAssets();

  // Fonts: id -> font. Shared fonts are the process's (every manager sees
  // them); a manager's own font with the same id wins.
  TFontInfo* GetDefaultFontInfo();
  void SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic, bool bShared = false);
  TFontInfo* AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic, bool bShared = false);
  TFontInfo* GetFontInfo(int id);
  bool RemoveFont(int id, bool bShared = false);
  void RemoveAllFonts(bool bShared = false);
  DWORD GetFontsVersion() const;

  // Default attribute lists by control class (the layouts' <Default>), and
  // named styles (<Style>). Shared ones are the process's.
  void AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList, bool bShared = false);
  CDuiString GetDefaultAttributeList(LPCTSTR pStrControlName) const;
  bool RemoveDefaultAttributeList(LPCTSTR pStrControlName, bool bShared = false);
  void RemoveAllDefaultAttributeList(bool bShared = false);
  void AddStyle(LPCTSTR pName, LPCTSTR pStyle, bool bShared = false);
  CDuiString GetStyle(LPCTSTR pName) const;
  // The style of the manager (or the shared one without a manager).
  static CDuiString LookupStyle(const CPaintManagerUI* pManager, LPCTSTR pName);
  static CDuiString LookupDefaultAttributeList(const CPaintManagerUI* pManager, LPCTSTR pStrControlName);
  // The process's entries (res.xml).
  static void AddSharedStyle(LPCTSTR pName, LPCTSTR pStyle);
  static void AddSharedDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList);
  static void AddSharedFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
  static void SetSharedDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
  bool RemoveStyle(LPCTSTR pName, bool bShared = false);
  void RemoveAllStyle(bool bShared = false);
  // Window-level attributes of a layout's <Window> element.
  void AddWindowCustomAttribute(LPCTSTR pstrName, LPCTSTR pstrAttr);
  CDuiString GetWindowCustomAttribute(LPCTSTR pstrName) const;
  void SetWindowAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);

  // Images: parsed descriptions are cached; loading is the drawing side's.
  const TDrawInfo* GetDrawInfo(LPCTSTR pStrImage, LPCTSTR pStrModify);
  // A picture of the skin by file name (the drawing side's cache).
  const TImageInfo* GetImageEx(LPCTSTR bitmap, LPCTSTR type = nullptr, DWORD mask = 0, bool bUseHSL = false,
                               void* instance = nullptr);
  const TImageInfo* GetImage(LPCTSTR bitmap) { return GetImageEx(bitmap); }
  void RemoveAllDrawInfos();

  // The tree.
  bool AttachDialog(CControlUI* pControl);
  CControlUI* GetRoot() const { return m_pRoot; }
  // Registers a control subtree's names and option groups (Add does it).
  bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
  // Forgets everything the manager knows about a control going away.
  void ReapObjects(CControlUI* pControl);
  // Going down with its tree: its controls need not be forgotten one by one.
  bool IsDestroying() const { return m_bDestroying; }
  // Removed controls die after the event in progress.
  void AddDelayedCleanup(CControlUI* pControl);
  bool IsDispatching() const { return m_iDispatchDepth > 0; }

  bool AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
  std::vector<CControlUI*>* GetOptionGroup(LPCTSTR pStrGroupName);
  void RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
  void RemoveAllOptionGroups();

  CControlUI* FindControl(POINT pt) const;
  // Room in the name table for `count` more named controls (a builder's
  // hint before a tree is attached).
  void ReserveControlNames(std::size_t count);
  CControlUI* FindControl(LPCTSTR pstrName) const;
  CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;
  CControlUI* FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const;
  CControlUI* FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex = 0);
  std::vector<CControlUI*> FindSubControlsByClass(CControlUI* pParent, LPCTSTR pstrClass);

  // Layout and invalidation.
  void NeedUpdate() { m_bUpdateNeeded = true; RequestPaint(); }
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  void Invalidate();
  void Invalidate(const RECT& rcItem);
  // The area invalidated since the last paint (empty when none).
  RECT GetInvalidRect() const { return m_rcInvalid; }
  // Lays the tree out now when anything asked for it.
  void UpdateLayout();
  bool IsInLayout() const { return m_bInLayout; }
  // Paints the invalid area (layout first); the first paint sends
  // "windowinit".
  void Paint(HDC hDC);
  // The layout and the first-paint notification that come before painting.
  void PrepareForPaint();
  bool IsFirstLayoutDone() const { return !m_bFirstLayout; }

  // Notifications.
  bool AddNotifier(INotifyUI* pControl);
  bool RemoveNotifier(INotifyUI* pControl);
  void SendNotify(TNotifyUI& Msg, bool bAsync = false);
  void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0,
                  bool bAsync = false);

  bool AddPreMessageFilter(IMessageFilterUI* pFilter);
  bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
  bool AddMessageFilter(IMessageFilterUI* pFilter);
  bool RemoveMessageFilter(IMessageFilterUI* pFilter);
  bool AddTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
  bool RemoveTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
  bool TranslateAccelerator(UINT uMsg, WPARAM wParam, LPARAM lParam);
  // The filters in order; a handled message answers the filter's result.
  bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  bool RunMessageFilters(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

  // Focus, capture, hot control.
  CControlUI* GetFocus() const { return m_pFocus; }
  void SetFocus(CControlUI* pControl, bool bFocusWnd = true);
  void SetFocusNeeded(CControlUI* pControl);
  bool SetNextTabControl(bool bForward = true);
  void SetCapture();
  void ReleaseCapture();
  bool IsCaptured() const { return m_bMouseCapture; }
  CControlUI* GetHotControl() const { return m_pEventHover; }
  CControlUI* GetCapturedControl() const { return m_pEventClick; }
  POINT GetMousePos() const { return m_ptLastMousePos; }
  bool IsWindowActive() const { return m_bWindowActive; }

  // Control timers: one id space per control. Thread-safe: a timer armed
  // or killed on another thread is handed to the manager's thread.
  // `uTolerance`: how many milliseconds late the timer may fire so that it
  // shares the thread's wake-up with another.
  bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse, UINT uTolerance = 0);
  bool KillTimer(CControlUI* pControl, UINT nTimerID);
  void KillTimer(CControlUI* pControl);
  void RemoveAllTimers();
  bool HasTimer(CControlUI* pControl, UINT nTimerID) const;
  // Fires the control's timer `nTimerID` once on the manager's thread as soon
  // as it next runs, armed or not; any thread. Requests for one control and
  // id made before that run fire once, and a control that leaves the manager
  // takes its requests along.
  void PostTimer(CControlUI* pControl, UINT nTimerID);
  // The window timer `uWinTimer` expired (the host calls it).
  void OnHostTimer(UINT_PTR uWinTimer);
  // Runs what other threads queued and the asynchronous notifications.
  void ProcessPosted();
  // The manager's thread (the one that created it).
  bool IsOwnerThread() const;

  // Input from the window (client coordinates). Each answers whether a
  // control took it.
  bool OnMouseMove(POINT pt, WORD keys);
  bool OnMouseLeaveWindow();
  bool OnButtonDown(POINT pt, WORD keys);
  bool OnButtonDblClick(POINT pt, WORD keys);
  // A left press (down or double click) on the control under the point.
  bool PressAt(POINT pt, WORD keys, int event);
  bool OnButtonUp(POINT pt, WORD keys);
  bool OnRButtonDown(POINT pt, WORD keys);
  bool OnRButtonUp(POINT pt, WORD keys);
  bool OnContextMenu(POINT pt);
  bool OnMouseWheel(POINT pt, int delta, WORD keys);
  bool OnKeyDown(UINT vk, WORD keys);
  bool OnKeyUp(UINT vk, WORD keys);
  bool OnChar(TCHAR ch, WORD keys);
  bool OnSetCursor(POINT pt);
  void OnWindowActivate(bool active);
  void OnWindowKillFocus();
  void OnSize(int cx, int cy);

  // Sends one event to a control, counting it as a dispatch (removals
  // made meanwhile are deferred).
  void DispatchEvent(CControlUI* pControl, TEventUI& event);

 private:
  struct TimerKey {
    CControlUI* control;
    UINT id;
    bool operator<(const TimerKey& o) const { return control != o.control ? control < o.control : id < o.id; }
  };
  struct PendingTimerOp {
    CControlUI* control;
    UINT id;
    UINT elapse;
    bool kill;
    UINT tolerance = 0;
  };

  void RegisterControl(CControlUI* pControl);
  void UnregisterName(CControlUI* pControl);
  void RequestPaint();
  void EnterDispatch() { ++m_iDispatchDepth; }
  void LeaveDispatch();
  void DoSetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse, UINT uTolerance = 0);
  void ArmHostTimer(const TIMERINFO& info);
  void DoKillTimer(CControlUI* pControl, UINT nTimerID);
  void ArmHostTimers();
  void FireTimer(CControlUI* pControl, UINT nTimerID);
  void SendMouseEvent(CControlUI* pControl, int type, POINT pt, WORD keys, WPARAM wParam = 0);
  void UpdateHot(POINT pt, WORD keys);
  CControlUI* FindFocusable(bool bForward);

  friend class CControlUI;

  CDuiString m_sName;
  HWND m_hWndPaint = nullptr;
  std::unique_ptr<IPaintManagerHost> m_pWindowHost;
  WORD m_wKeyState = 0;  // Shift and Ctrl as last seen
  int m_nCursor = -1;
  IPaintManagerHost* m_pHost = nullptr;
  std::thread::id m_owner;
  CControlUI* m_pRoot = nullptr;
  CControlUI* m_pFocus = nullptr;
  CControlUI* m_pEventHover = nullptr;
  CControlUI* m_pEventClick = nullptr;
  CControlUI* m_pEventKey = nullptr;
  POINT m_ptLastMousePos{-1, -1};
  bool m_bMouseCapture = false;
  bool m_bWindowActive = true;
  bool m_bFirstLayout = true;
  bool m_bUpdateNeeded = false;
  bool m_bFocusNeeded = false;
  bool m_bLayered = false;
  bool m_bShowUpdateRect = false;
  bool m_bInLayout = false;
  int m_iDispatchDepth = 0;
  SIZE m_szClient{};
  SIZE m_szInitWindowSize{};
  SIZE m_szMinWindow{};
  SIZE m_szMaxWindow{};
  SIZE m_szRoundCorner{};
  RECT m_rcSizeBox{};
  RECT m_rcCaption{};
  RECT m_rcInvalid{};
  BYTE m_nOpacity = 255;
  DWORD m_dwDefaultDisabledColor = 0xFF6B7280;
  DWORD m_dwDefaultFontColor = 0xFFE6E8EC;
  DWORD m_dwDefaultLinkFontColor = 0xFF3D8BFD;
  DWORD m_dwDefaultSelectedBkColor = 0xFF2D6CDF;
  CDPI m_dpi;

  std::vector<INotifyUI*> m_aNotifiers;
  std::vector<IMessageFilterUI*> m_aPreMessageFilters;
  std::vector<IMessageFilterUI*> m_aMessageFilters;
  std::vector<ITranslateAccelerator*> m_aTranslateAccelerator;
  std::deque<TNotifyUI> m_aAsyncNotify;
  std::vector<CControlUI*> m_aDelayedCleanup;
  // Registered controls by name, without regard to case.
  struct ControlName {
    std::wstring_view operator()(const CControlUI* c) const;
    static std::uint32_t Hash(const CControlUI* c);
  };
  dui::NameTable<CControlUI, ControlName> m_names;
  // A control a dispatch watches: cleared when the control goes away.
  CControlUI** m_ppWatch = nullptr;
  bool m_bDestroying = false;
  std::unordered_map<std::wstring, std::vector<CControlUI*>> m_mOptionGroup;
  std::map<int, TFontInfo> m_mFonts;
  TFontInfo m_DefaultFont;
  bool m_bOwnDefaultFont = false;
  std::unordered_map<std::wstring, CDuiString> m_mDefaultAttrs;  // lower-case class
  std::unordered_map<std::wstring, CDuiString> m_mStyles;
  std::unordered_map<std::wstring, CDuiString> m_mWindowAttrs;
  std::unordered_map<std::wstring, std::unique_ptr<TDrawInfo>> m_mDrawInfos;

  // Timers: the UI thread's table, and what other threads ask for.
  std::map<TimerKey, TIMERINFO> m_timers;
  std::map<UINT_PTR, TimerKey> m_timerByWin;
  UINT_PTR m_nextWinTimer = 0x2000;
  mutable std::mutex m_postMutex;
  std::vector<PendingTimerOp> m_pendingTimers;
  std::vector<TimerKey> m_postedTimers;
};
