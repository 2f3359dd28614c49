#include "platform/dui/UIManager.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cwchar>
#include <cwctype>

#include "platform/base/DebugLog.h"
#include "platform/base/Paths.h"
#include "platform/base/Tick.h"
#include "platform/dui/UIBase.h"
#include "platform/dui/UIKeys.h"
#include "platform/dui/popup/UIComboDrop.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/RegisteredMessage.h"

using namespace std::literals;

namespace {

std::wstring Lower(const wchar_t* s) {
  std::wstring out(s ? s : L"");
  for (wchar_t& c : out) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + (L'a' - L'A'));
    else if (c >= 0x80) c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
  }
  return out;
}

// Process-wide toolkit state: resource location, shared fonts, styles and
// default attributes, and the list of live managers.
struct SharedState {
  std::mutex mutex;
  std::vector<CPaintManagerUI*> managers;
  void* instance = nullptr;
  CDuiString resourcePath;
  CDuiString resourceZip;
  int resourceType = 1;
  std::map<int, TFontInfo> fonts;
  TFontInfo defaultFont{L"Noto Sans SC", 14, false, false, false, true};
  std::unordered_map<std::wstring, CDuiString> defaultAttrs;
  std::unordered_map<std::wstring, CDuiString> styles;
  DWORD fontsVersion = 1;
};

SharedState& Shared() {
  static SharedState* state = new SharedState;  // lives to the end: controls may die late
  return *state;
}

CControlUI* FindFromPoint(CControlUI* c, void* /*data*/) { return c; }

// A window's own entry (styles, default lists) before the process's.
CDuiString OwnThenShared(const std::unordered_map<std::wstring, CDuiString>* own,
                         const std::unordered_map<std::wstring, CDuiString>& shared, const std::wstring& key) {
  if (own) {
    auto it = own->find(key);
    if (it != own->end()) return it->second;
  }
  std::lock_guard<std::mutex> lock(Shared().mutex);
  auto it = shared.find(key);
  return it != shared.end() ? it->second : CDuiString();
}

IWindowSurface* SurfaceOf(HWND hwnd) {
  CWindowWnd* w = hwnd ? CWindowWnd::FromHandle(hwnd) : nullptr;
  return w ? w->GetSurface() : nullptr;
}

// A paint manager's window: its timers, its surface, its queue.
class WindowHost : public IPaintManagerHost {
 public:
  explicit WindowHost(HWND hwnd) : hwnd_(hwnd) {}
  bool HostSetTimer(UINT_PTR id, UINT elapseMs) override { return ::SetTimer(hwnd_, id, elapseMs, nullptr) != 0; }
  bool HostSetCoalescableTimer(UINT_PTR id, UINT elapseMs, UINT toleranceMs) override {
    return ::SetCoalescableTimer(hwnd_, id, elapseMs, nullptr, toleranceMs) != 0;
  }
  void HostKillTimer(UINT_PTR id) override { ::KillTimer(hwnd_, id); }
  void HostWakeUp() override {
    // One wake-up in the queue at a time; any thread may ask.
    if (!pending_.exchange(true) && !PostMessageW(hwnd_, CPaintManagerUI::WakeUpMessage(), 0, 0)) pending_ = false;
  }
  void HostInvalidate(const RECT& rc) override {
    if (IWindowSurface* s = SurfaceOf(hwnd_)) s->Invalidate(rc);
  }
  void HostSetCapture(bool capture) override {
    if (IWindowSurface* s = SurfaceOf(hwnd_)) s->SetCapture(capture);
  }
  void HostResizeClient(int cx, int cy) override {
    SetWindowPos(hwnd_, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void WokenUp() { pending_ = false; }

 private:
  HWND hwnd_;
  std::atomic<bool> pending_{false};
};


}  // namespace

std::wstring_view CPaintManagerUI::ControlName::operator()(const CControlUI* c) const {
  return c->m_sName.view();
}

std::uint32_t CPaintManagerUI::ControlName::Hash(const CControlUI* c) { return c->m_nNameHash; }

// ---------------------------------------------------------------------------
// CDPI

void CDPI::SetScale(UINT uDPI) { m_nDPI = uDPI == 0 ? 96 : static_cast<int>(std::min<UINT>(uDPI, 960)); }

int CDPI::ScaleOther(int iValue) const {
  long long v = static_cast<long long>(iValue) * m_nDPI;
  return static_cast<int>(v >= 0 ? (v + 48) / 96 : (v - 48) / 96);
}

int CDPI::ScaleBack(int iValue) const {
  if (m_nDPI == 96) return iValue;
  long long v = static_cast<long long>(iValue) * 96;
  long long half = m_nDPI / 2;
  return static_cast<int>(v >= 0 ? (v + half) / m_nDPI : (v - half) / m_nDPI);
}

void CDPI::ScaleOther(RECT* pRect) const {
  pRect->left = Scale(pRect->left);
  pRect->top = Scale(pRect->top);
  pRect->right = Scale(pRect->right);
  pRect->bottom = Scale(pRect->bottom);
}

void CDPI::ScaleBack(RECT* pRect) const {
  if (!pRect || m_nDPI == 96) return;
  pRect->left = ScaleBack(pRect->left);
  pRect->top = ScaleBack(pRect->top);
  pRect->right = ScaleBack(pRect->right);
  pRect->bottom = ScaleBack(pRect->bottom);
}

void CDPI::Scale(POINT* pPoint) const {
  if (!pPoint) return;
  pPoint->x = Scale(pPoint->x);
  pPoint->y = Scale(pPoint->y);
}

void CDPI::Scale(SIZE* pSize) const {
  if (!pSize) return;
  pSize->cx = Scale(pSize->cx);
  pSize->cy = Scale(pSize->cy);
}

void CDPI::ScaleBack(SIZE* pSize) const {
  if (!pSize) return;
  pSize->cx = ScaleBack(pSize->cx);
  pSize->cy = ScaleBack(pSize->cy);
}

// ---------------------------------------------------------------------------
// Process-wide resources

CPaintManagerUI::CPaintManagerUI() : m_owner(std::this_thread::get_id()) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  Shared().managers.push_back(this);
}

CPaintManagerUI::~CPaintManagerUI() {
  {
    std::lock_guard<std::mutex> lock(Shared().mutex);
    auto& v = Shared().managers;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  RemoveAllTimers();
  // The manager owns its tree; going down with it, the controls need not
  // be forgotten one by one.
  m_bDestroying = true;
  CControlUI* root = m_pRoot;
  m_pRoot = nullptr;
  delete root;
  std::vector<CControlUI*> cleanup;
  cleanup.swap(m_aDelayedCleanup);
  for (CControlUI* c : cleanup) delete c;
}

void CPaintManagerUI::SetInstance(void* hInst) { Shared().instance = hInst; }
void* CPaintManagerUI::GetInstance() { return Shared().instance; }

CDuiString CPaintManagerUI::GetInstancePath() { return CDuiString::FromUtf8(qova::ExecutableDir() + "/"); }

CDuiString CPaintManagerUI::GetCurrentPath() {
  char buf[4096];
  if (!getcwd(buf, sizeof(buf))) return CDuiString();
  return CDuiString::FromUtf8(std::string(buf) + "/");
}

void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath) {
  std::string path = qova::NormalizeSeparators(CDuiString(pStrPath).ToUtf8());
  if (!path.empty() && path.back() != '/') path += '/';
  Shared().resourcePath = CDuiString::FromUtf8(path);
}

const CDuiString& CPaintManagerUI::GetResourcePath() { return Shared().resourcePath; }

void CPaintManagerUI::SetResourceType(int nType) { Shared().resourceType = nType; }
int CPaintManagerUI::GetResourceType() { return Shared().resourceType; }
void CPaintManagerUI::SetResourceZip(LPCTSTR pStrZip, bool /*bCachedResourceZip*/) { Shared().resourceZip = pStrZip; }
CDuiString CPaintManagerUI::GetResourceZip() { return Shared().resourceZip; }

std::vector<CPaintManagerUI*> CPaintManagerUI::GetPaintManagers() {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  return Shared().managers;
}

void CPaintManagerUI::SetAllDPI(int iDPI) {
  for (CPaintManagerUI* pm : GetPaintManagers()) pm->SetDPI(iDPI);
}

std::string CPaintManagerUI::ResolveResourceFile(const CDuiString& name) {
  std::string file = qova::NormalizeSeparators(name.ToUtf8());
  if (!file.empty() && file[0] == '/') return file;
  return GetResourcePath().ToUtf8() + file;
}

// ---------------------------------------------------------------------------

void CPaintManagerUI::SetHost(IPaintManagerHost* pHost) {
  {
    std::lock_guard<std::mutex> lock(m_postMutex);
    m_pHost = pHost;
  }
  if (pHost) {
    ArmHostTimers();
    if (!m_aAsyncNotify.empty()) pHost->HostWakeUp();
  }
}

void CPaintManagerUI::SetClientSize(SIZE sz) {
  if (sz.cx == m_szClient.cx && sz.cy == m_szClient.cy) return;
  m_szClient = sz;
  if (m_pRoot) m_pRoot->NeedUpdate();
  m_bUpdateNeeded = true;
}

SIZE CPaintManagerUI::GetInitSize() const {
  SIZE sz = m_szInitWindowSize;
  m_dpi.Scale(&sz);
  return sz;
}

void CPaintManagerUI::SetInitSize(int cx, int cy) { m_szInitWindowSize = SIZE{cx, cy}; }

void CPaintManagerUI::SetDPI(int iDPI) {
  int old = m_dpi.GetDPI();
  m_dpi.SetScale(static_cast<UINT>(std::max(0, iDPI)));
  if (m_dpi.GetDPI() == old) return;
  ResetDPIAssets();
  // The window keeps its layout size: it grows and shrinks with the DPI.
  if (m_pHost && m_szClient.cx > 0 && m_szClient.cy > 0) {
    int cx = static_cast<int>(static_cast<long long>(m_szClient.cx) * m_dpi.GetDPI() / old);
    int cy = static_cast<int>(static_cast<long long>(m_szClient.cy) * m_dpi.GetDPI() / old);
    m_pHost->HostResizeClient(cx, cy);
  }
  if (m_pRoot) m_pRoot->NeedUpdate();
  NeedUpdate();
}

void CPaintManagerUI::ResetDPIAssets() {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  ++Shared().fontsVersion;
}

// ---------------------------------------------------------------------------
// Fonts, default attributes, styles

TFontInfo* CPaintManagerUI::GetDefaultFontInfo() {
  if (m_bOwnDefaultFont) return &m_DefaultFont;
  return &Shared().defaultFont;
}

void CPaintManagerUI::SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
                                     bool bShared) {
  TFontInfo info{CDuiString(pStrFontName), nSize, bBold, bUnderline, bItalic, bShared};
  std::lock_guard<std::mutex> lock(Shared().mutex);
  if (bShared) {
    Shared().defaultFont = info;
  } else {
    m_DefaultFont = info;
    m_bOwnDefaultFont = true;
  }
  ++Shared().fontsVersion;
}

TFontInfo* CPaintManagerUI::AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
                                    bool bShared) {
  TFontInfo info{CDuiString(pStrFontName), nSize, bBold, bUnderline, bItalic, bShared};
  std::lock_guard<std::mutex> lock(Shared().mutex);
  ++Shared().fontsVersion;
  if (bShared) return &(Shared().fonts[id] = info);
  return &(m_mFonts[id] = info);
}

TFontInfo* CPaintManagerUI::GetFontInfo(int id) {
  if (id < 0) return GetDefaultFontInfo();
  auto own = m_mFonts.find(id);
  if (own != m_mFonts.end()) return &own->second;
  std::lock_guard<std::mutex> lock(Shared().mutex);
  auto shared = Shared().fonts.find(id);
  if (shared != Shared().fonts.end()) return &shared->second;
  return GetDefaultFontInfo();
}

bool CPaintManagerUI::RemoveFont(int id, bool bShared) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  ++Shared().fontsVersion;
  return bShared ? Shared().fonts.erase(id) > 0 : m_mFonts.erase(id) > 0;
}

void CPaintManagerUI::RemoveAllFonts(bool bShared) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  ++Shared().fontsVersion;
  if (bShared) Shared().fonts.clear();
  else m_mFonts.clear();
}

DWORD CPaintManagerUI::GetFontsVersion() const {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  return Shared().fontsVersion;
}

void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList, bool bShared) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  (bShared ? Shared().defaultAttrs : m_mDefaultAttrs)[Lower(pStrControlName)] = pStrControlAttrList;
}

CDuiString CPaintManagerUI::GetDefaultAttributeList(LPCTSTR pStrControlName) const {
  return LookupDefaultAttributeList(this, pStrControlName);
}

CDuiString CPaintManagerUI::LookupDefaultAttributeList(const CPaintManagerUI* pManager, LPCTSTR pStrControlName) {
  return OwnThenShared(pManager ? &pManager->m_mDefaultAttrs : nullptr, Shared().defaultAttrs, Lower(pStrControlName));
}

bool CPaintManagerUI::RemoveDefaultAttributeList(LPCTSTR pStrControlName, bool bShared) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  return (bShared ? Shared().defaultAttrs : m_mDefaultAttrs).erase(Lower(pStrControlName)) > 0;
}

void CPaintManagerUI::RemoveAllDefaultAttributeList(bool bShared) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  (bShared ? Shared().defaultAttrs : m_mDefaultAttrs).clear();
}

void CPaintManagerUI::AddSharedStyle(LPCTSTR pName, LPCTSTR pStyle) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  Shared().styles[Lower(pName)] = pStyle;
}

void CPaintManagerUI::AddSharedDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  Shared().defaultAttrs[Lower(pStrControlName)] = pStrControlAttrList;
}

void CPaintManagerUI::AddSharedFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                                    bool bItalic) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  Shared().fonts[id] = TFontInfo{CDuiString(pStrFontName), nSize, bBold, bUnderline, bItalic, true};
  ++Shared().fontsVersion;
}

void CPaintManagerUI::SetSharedDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                                           bool bItalic) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  Shared().defaultFont = TFontInfo{CDuiString(pStrFontName), nSize, bBold, bUnderline, bItalic, true};
  ++Shared().fontsVersion;
}

void CPaintManagerUI::AddStyle(LPCTSTR pName, LPCTSTR pStyle, bool bShared) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  (bShared ? Shared().styles : m_mStyles)[Lower(pName)] = pStyle;
}

CDuiString CPaintManagerUI::GetStyle(LPCTSTR pName) const { return LookupStyle(this, pName); }

CDuiString CPaintManagerUI::LookupStyle(const CPaintManagerUI* pManager, LPCTSTR pName) {
  return OwnThenShared(pManager ? &pManager->m_mStyles : nullptr, Shared().styles, Lower(pName));
}

bool CPaintManagerUI::RemoveStyle(LPCTSTR pName, bool bShared) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  return (bShared ? Shared().styles : m_mStyles).erase(Lower(pName)) > 0;
}

void CPaintManagerUI::RemoveAllStyle(bool bShared) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  (bShared ? Shared().styles : m_mStyles).clear();
}

void CPaintManagerUI::AddWindowCustomAttribute(LPCTSTR pstrName, LPCTSTR pstrAttr) {
  m_mWindowAttrs[Lower(pstrName)] = pstrAttr;
}

CDuiString CPaintManagerUI::GetWindowCustomAttribute(LPCTSTR pstrName) const {
  auto it = m_mWindowAttrs.find(Lower(pstrName));
  return it != m_mWindowAttrs.end() ? it->second : CDuiString();
}

void CPaintManagerUI::SetWindowAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const std::wstring name = Lower(pstrName);
  const wchar_t* v = pstrValue ? pstrValue : L"";
  if (name == L"size"sv) {
    SIZE sz = dui::ParseSize(v);
    SetInitSize(sz.cx, sz.cy);
  } else if (name == L"sizebox"sv) {
    m_rcSizeBox = dui::ParseRect(v);
  } else if (name == L"caption"sv) {
    m_rcCaption = dui::ParseRect(v);
  } else if (name == L"roundcorner"sv) {
    SIZE sz = dui::ParseSize(v);
    SetRoundCorner(sz.cx, sz.cy);
  } else if (name == L"mininfo"sv) {
    SIZE sz = dui::ParseSize(v);
    SetMinInfo(sz.cx, sz.cy);
  } else if (name == L"maxinfo"sv) {
    SIZE sz = dui::ParseSize(v);
    SetMaxInfo(sz.cx, sz.cy);
  } else if (name == L"opacity"sv || name == L"alpha"sv) {
    SetOpacity(static_cast<BYTE>(std::clamp(dui::ParseInt(v, 255), 0, 255)));
  } else if (name == L"layered"sv || name == L"bktrans"sv) {
    SetLayered(dui::ParseBool(v));
  } else if (name == L"disabledfontcolor"sv) {
    SetDefaultDisabledColor(dui::ParseColor(v));
  } else if (name == L"defaultfontcolor"sv) {
    SetDefaultFontColor(dui::ParseColor(v));
  } else if (name == L"linkfontcolor"sv) {
    SetDefaultLinkFontColor(dui::ParseColor(v));
  } else if (name == L"selectedcolor"sv) {
    SetDefaultSelectedBkColor(dui::ParseColor(v));
  } else if (name == L"showdirty"sv) {
    SetShowUpdateRect(dui::ParseBool(v));
  } else {
    AddWindowCustomAttribute(pstrName, pstrValue);
  }
}

const TDrawInfo* CPaintManagerUI::GetDrawInfo(LPCTSTR pStrImage, LPCTSTR pStrModify) {
  std::wstring key = std::wstring(pStrImage ? pStrImage : L"") + L'\x1f' + (pStrModify ? pStrModify : L"");
  auto it = m_mDrawInfos.find(key);
  if (it != m_mDrawInfos.end()) return it->second.get();
  auto info = std::make_unique<TDrawInfo>();
  info->Parse(CDuiString(pStrImage), CDuiString(pStrModify));
  TDrawInfo* raw = info.get();
  m_mDrawInfos.emplace(std::move(key), std::move(info));
  return raw;
}

void CPaintManagerUI::RemoveAllDrawInfos() { m_mDrawInfos.clear(); }

// ---------------------------------------------------------------------------
// The tree

bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
  SetFocus(nullptr);
  m_pEventKey = m_pEventHover = m_pEventClick = nullptr;
  if (m_pRoot && m_pRoot != pControl) AddDelayedCleanup(m_pRoot);
  m_pRoot = pControl;
  m_bUpdateNeeded = true;
  m_bFirstLayout = true;
  m_bFocusNeeded = true;
  if (!pControl) return false;
  bool ok = InitControls(pControl, nullptr);
  RequestPaint();
  return ok;
}

bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
  if (!pControl) return false;
  pControl->SetManager(this, pParent ? pParent : pControl->GetParent(), true);
  return true;
}

void CPaintManagerUI::RegisterControl(CControlUI* pControl) {
  if (!pControl->m_bRegistered) {
    pControl->m_bRegistered = true;
  } else {
    UnregisterName(pControl);
  }
  m_names.Add(pControl);
}

void CPaintManagerUI::UnregisterName(CControlUI* pControl) { m_names.Remove(pControl); }

void CPaintManagerUI::ReserveControlNames(std::size_t count) { m_names.Reserve(count); }

void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
  if (!pControl || m_bDestroying) return;
  if (m_ppWatch && *m_ppWatch == pControl) *m_ppWatch = nullptr;
  if (m_pEventKey == pControl) m_pEventKey = nullptr;
  if (m_pEventHover == pControl) m_pEventHover = nullptr;
  if (m_pEventClick == pControl) {
    m_pEventClick = nullptr;
    ReleaseCapture();
  }
  if (m_pFocus == pControl) m_pFocus = nullptr;
  if (m_pRoot == pControl) m_pRoot = nullptr;
  if (!m_timers.empty()) KillTimer(pControl);
  {
    std::lock_guard<std::mutex> lock(m_postMutex);
    if (!m_pendingTimers.empty())
      m_pendingTimers.erase(std::remove_if(m_pendingTimers.begin(), m_pendingTimers.end(),
                                         [&](const PendingTimerOp& op) { return op.control == pControl; }),
                          m_pendingTimers.end());
    std::erase_if(m_postedTimers, [&](const TimerKey& k) { return k.control == pControl; });
  }
  if (pControl->m_bRegistered) UnregisterName(pControl);
  pControl->m_bRegistered = false;
  for (auto& group : m_mOptionGroup) {
    auto& v = group.second;
    v.erase(std::remove(v.begin(), v.end(), pControl), v.end());
  }
  if (!m_aAsyncNotify.empty())
    m_aAsyncNotify.erase(std::remove_if(m_aAsyncNotify.begin(), m_aAsyncNotify.end(),
                                      [&](const TNotifyUI& n) { return n.pSender == pControl; }),
                       m_aAsyncNotify.end());
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
  if (!pControl) return;
  // The subtree leaves the manager now and is freed once no event runs.
  pControl->FindControl([](CControlUI* c, void* pm) -> CControlUI* {
    static_cast<CPaintManagerUI*>(pm)->ReapObjects(c);
    return nullptr;
  }, this, UIFIND_ALL);
  pControl->SetManager(nullptr, nullptr, false);
  m_aDelayedCleanup.push_back(pControl);
  if (m_iDispatchDepth == 0 && m_pHost) m_pHost->HostWakeUp();
}

void CPaintManagerUI::LeaveDispatch() {
  if (--m_iDispatchDepth > 0) return;
  m_iDispatchDepth = 0;
  while (!m_aDelayedCleanup.empty()) {
    std::vector<CControlUI*> cleanup;
    cleanup.swap(m_aDelayedCleanup);
    for (CControlUI* c : cleanup) delete c;
  }
}

bool CPaintManagerUI::AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
  if (!pControl || !pStrGroupName || !*pStrGroupName) return false;
  auto& list = m_mOptionGroup[std::wstring(pStrGroupName)];
  if (std::find(list.begin(), list.end(), pControl) != list.end()) return false;
  list.push_back(pControl);
  return true;
}

std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(LPCTSTR pStrGroupName) {
  auto it = m_mOptionGroup.find(std::wstring(pStrGroupName ? pStrGroupName : L""));
  return it != m_mOptionGroup.end() ? &it->second : nullptr;
}

void CPaintManagerUI::RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
  auto it = m_mOptionGroup.find(std::wstring(pStrGroupName ? pStrGroupName : L""));
  if (it == m_mOptionGroup.end()) return;
  auto& v = it->second;
  v.erase(std::remove(v.begin(), v.end(), pControl), v.end());
  if (v.empty()) m_mOptionGroup.erase(it);
}

void CPaintManagerUI::RemoveAllOptionGroups() { m_mOptionGroup.clear(); }

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
  if (!m_pRoot) return nullptr;
  // Disabled containers take their children out of reach too.
  return m_pRoot->FindControl(FindFromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_ENABLED | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const {
  return m_names.Find(dui::ShortText(pstrName));
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
  if (!pParent) pParent = m_pRoot;
  if (!pParent) return nullptr;
  return pParent->FindControl(FindFromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_ENABLED | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const {
  if (!pParent) pParent = m_pRoot;
  if (!pParent || !pstrName) return nullptr;
  std::wstring target = Lower(pstrName);
  return pParent->FindControl([](CControlUI* c, void* data) -> CControlUI* {
    const std::wstring& want = *static_cast<std::wstring*>(data);
    const CDuiString& name = c->m_sName;
    if (static_cast<std::size_t>(name.GetLength()) != want.size()) return nullptr;
    return Lower(name.GetData()) == want ? c : nullptr;
  }, &target, UIFIND_ALL);
}

CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex) {
  std::vector<CControlUI*> all = FindSubControlsByClass(pParent, pstrClass);
  if (iIndex < 0 || iIndex >= static_cast<int>(all.size())) return nullptr;
  return all[static_cast<std::size_t>(iIndex)];
}

std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* pParent, LPCTSTR pstrClass) {
  std::vector<CControlUI*> found;
  if (!pParent) pParent = m_pRoot;
  if (!pParent || !pstrClass) return found;
  struct Query {
    CDuiString cls;
    std::vector<CControlUI*>* out;
  } q{CDuiString(pstrClass), &found};
  pParent->FindControl([](CControlUI* c, void* data) -> CControlUI* {
    auto* query = static_cast<Query*>(data);
    if (query->cls.CompareNoCase(c->GetClass()) == 0) query->out->push_back(c);
    return nullptr;
  }, &q, UIFIND_ALL);
  return found;
}

// ---------------------------------------------------------------------------
// Layout and painting

void CPaintManagerUI::RequestPaint() {
  if (m_pHost) m_pHost->HostInvalidate(RECT{0, 0, m_szClient.cx, m_szClient.cy});
}

void CPaintManagerUI::Invalidate() { Invalidate(RECT{0, 0, m_szClient.cx, m_szClient.cy}); }

void CPaintManagerUI::Invalidate(const RECT& rcItem) {
  RECT rc = rcItem;
  if (dui::RectEmpty(rc)) return;
  m_rcInvalid = dui::RectUnion(m_rcInvalid, rc);
  if (m_pHost) m_pHost->HostInvalidate(rc);
}

void CPaintManagerUI::UpdateLayout() {
  if (!m_pRoot || m_bInLayout) return;
  // Layout can ask for more layout (a scroll bar appearing); a few passes
  // settle it.
  for (int pass = 0; pass < 4 && (m_bUpdateNeeded || m_pRoot->IsUpdateNeeded()); ++pass) {
    m_bInLayout = true;
    m_bUpdateNeeded = false;
    RECT rc{0, 0, m_szClient.cx, m_szClient.cy};
    EnterDispatch();
    m_pRoot->SetPos(rc, true);
    LeaveDispatch();
    m_bInLayout = false;
  }
  m_bUpdateNeeded = false;
}

void CPaintManagerUI::PrepareForPaint() {
  UpdateLayout();
  if (m_bFirstLayout && m_pRoot) {
    m_bFirstLayout = false;
    SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWINIT);
    // The handler may have changed the tree.
    UpdateLayout();
  }
}

void CPaintManagerUI::Paint(HDC hDC) {
  PrepareForPaint();
  RECT rc = m_rcInvalid;
  m_rcInvalid = RECT{};
  if (!m_pRoot || dui::RectEmpty(rc)) return;
  EnterDispatch();
  m_pRoot->Paint(hDC, rc, nullptr);
  LeaveDispatch();
}

// ---------------------------------------------------------------------------
// Notifications and filters

bool CPaintManagerUI::AddNotifier(INotifyUI* pNotifier) {
  if (!pNotifier || std::find(m_aNotifiers.begin(), m_aNotifiers.end(), pNotifier) != m_aNotifiers.end()) return false;
  m_aNotifiers.push_back(pNotifier);
  return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* pNotifier) {
  auto it = std::find(m_aNotifiers.begin(), m_aNotifiers.end(), pNotifier);
  if (it == m_aNotifiers.end()) return false;
  m_aNotifiers.erase(it);
  return true;
}

void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool bAsync) {
  Msg.ptMouse = m_ptLastMousePos;
  Msg.dwTimestamp = GetTickCount();
  if (Msg.sVirtualWnd.IsEmpty() && Msg.pSender) Msg.sVirtualWnd = Msg.pSender->GetVirtualWnd();
  if (bAsync) {
    m_aAsyncNotify.push_back(Msg);
    if (m_pHost) m_pHost->HostWakeUp();
    return;
  }
  EnterDispatch();
  // A notifier removed by an earlier one is not called.
  std::vector<INotifyUI*> notifiers(m_aNotifiers);
  for (INotifyUI* n : notifiers) {
    if (std::find(m_aNotifiers.begin(), m_aNotifiers.end(), n) == m_aNotifiers.end()) continue;
    n->Notify(Msg);
  }
  LeaveDispatch();
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam, LPARAM lParam, bool bAsync) {
  TNotifyUI msg;
  msg.pSender = pControl;
  msg.sType = pstrMessage;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, bAsync);
}

template <class T>
static bool AddUnique(std::vector<T*>& v, T* p) {
  if (!p || std::find(v.begin(), v.end(), p) != v.end()) return false;
  v.push_back(p);
  return true;
}

template <class T>
static bool RemoveOne(std::vector<T*>& v, T* p) {
  auto it = std::find(v.begin(), v.end(), p);
  if (it == v.end()) return false;
  v.erase(it);
  return true;
}

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* pFilter) { return AddUnique(m_aPreMessageFilters, pFilter); }
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* pFilter) { return RemoveOne(m_aPreMessageFilters, pFilter); }
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* pFilter) { return AddUnique(m_aMessageFilters, pFilter); }
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter) { return RemoveOne(m_aMessageFilters, pFilter); }
bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* p) { return AddUnique(m_aTranslateAccelerator, p); }
bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* p) { return RemoveOne(m_aTranslateAccelerator, p); }

bool CPaintManagerUI::TranslateAccelerator(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  for (ITranslateAccelerator* a : std::vector<ITranslateAccelerator*>(m_aTranslateAccelerator)) {
    if (a->TranslateAccelerator(uMsg, wParam, lParam) == 0) return true;
  }
  return false;
}

static bool RunFilters(const std::vector<IMessageFilterUI*>& live, UINT uMsg, WPARAM wParam, LPARAM lParam,
                       LRESULT& lRes) {
  std::vector<IMessageFilterUI*> filters(live);
  for (IMessageFilterUI* f : filters) {
    if (std::find(live.begin(), live.end(), f) == live.end()) continue;
    bool handled = false;
    LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
    if (handled) {
      lRes = r;
      return true;
    }
  }
  return false;
}

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  return RunFilters(m_aPreMessageFilters, uMsg, wParam, lParam, lRes);
}

bool CPaintManagerUI::RunMessageFilters(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  return RunFilters(m_aMessageFilters, uMsg, wParam, lParam, lRes);
}

// ---------------------------------------------------------------------------
// Focus and capture

void CPaintManagerUI::SetFocus(CControlUI* pControl, bool /*bFocusWnd*/) {
  if (pControl == m_pFocus) return;
  if (m_pFocus) {
    CControlUI* old = m_pFocus;
    TEventUI event;
    event.Type = UIEVENT_KILLFOCUS;
    event.pSender = pControl;
    event.dwTimestamp = GetTickCount();
    DispatchEvent(old, event);
    // The handler may have moved the focus or removed the control.
    if (m_pFocus == old) {
      SendNotify(old, DUI_MSGTYPE_KILLFOCUS);
      if (m_pFocus == old) m_pFocus = nullptr;
    }
  }
  if (pControl && pControl->GetManager() == this && pControl->IsVisible() && pControl->IsEnabled() && !m_pFocus) {
    m_pFocus = pControl;
    TEventUI event;
    event.Type = UIEVENT_SETFOCUS;
    event.pSender = pControl;
    event.dwTimestamp = GetTickCount();
    DispatchEvent(pControl, event);
    if (m_pFocus == pControl) SendNotify(pControl, DUI_MSGTYPE_SETFOCUS);
  }
}

void CPaintManagerUI::SetFocusNeeded(CControlUI* pControl) {
  m_pFocus = pControl;
  m_bFocusNeeded = true;
}

bool CPaintManagerUI::SetNextTabControl(bool bForward) {
  CControlUI* next = FindFocusable(bForward);
  if (!next) return false;
  SetFocus(next);
  return true;
}

CControlUI* CPaintManagerUI::FindFocusable(bool bForward) {
  if (!m_pRoot) return nullptr;
  std::vector<CControlUI*> order;
  m_pRoot->FindControl([](CControlUI* c, void* data) -> CControlUI* {
    if ((c->GetControlFlags() & UIFLAG_TABSTOP) != 0 && c->IsVisible() && c->IsEnabled() && c->IsKeyboardEnabled())
      static_cast<std::vector<CControlUI*>*>(data)->push_back(c);
    return nullptr;
  }, &order, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
  if (order.empty()) return nullptr;
  auto it = std::find(order.begin(), order.end(), m_pFocus);
  if (it == order.end()) return bForward ? order.front() : order.back();
  if (bForward) return ++it == order.end() ? order.front() : *it;
  return it == order.begin() ? order.back() : *(it - 1);
}

void CPaintManagerUI::SetCapture() {
  m_bMouseCapture = true;
  if (m_pHost) m_pHost->HostSetCapture(true);
}

void CPaintManagerUI::ReleaseCapture() {
  if (!m_bMouseCapture) return;
  m_bMouseCapture = false;
  if (m_pHost) m_pHost->HostSetCapture(false);
}

// ---------------------------------------------------------------------------
// Timers

bool CPaintManagerUI::IsOwnerThread() const { return std::this_thread::get_id() == m_owner; }

bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse, UINT uTolerance) {
  if (!pControl) return false;
  if (!IsOwnerThread()) {
    // Armed from a worker: the UI thread arms it when it next runs.
    IPaintManagerHost* host;
    {
      std::lock_guard<std::mutex> lock(m_postMutex);
      m_pendingTimers.push_back(PendingTimerOp{pControl, nTimerID, uElapse, false, uTolerance});
      host = m_pHost;
    }
    if (host) host->HostWakeUp();
    return true;
  }
  if (pControl->GetManager() != this) return false;
  DoSetTimer(pControl, nTimerID, uElapse, uTolerance);
  return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
  if (!IsOwnerThread()) {
    IPaintManagerHost* host;
    {
      std::lock_guard<std::mutex> lock(m_postMutex);
      m_pendingTimers.push_back(PendingTimerOp{pControl, nTimerID, 0, true});
      host = m_pHost;
    }
    if (host) host->HostWakeUp();
    return true;
  }
  bool had = m_timers.count(TimerKey{pControl, nTimerID}) != 0;
  DoKillTimer(pControl, nTimerID);
  return had;
}

void CPaintManagerUI::PostTimer(CControlUI* pControl, UINT nTimerID) {
  if (!pControl) return;
  IPaintManagerHost* host;
  {
    std::lock_guard<std::mutex> lock(m_postMutex);
    const TimerKey key{pControl, nTimerID};
    if (std::any_of(m_postedTimers.begin(), m_postedTimers.end(),
                    [&](const TimerKey& k) { return k.control == key.control && k.id == key.id; }))
      return;
    m_postedTimers.push_back(key);
    host = m_pHost;
  }
  if (host) host->HostWakeUp();
}

void CPaintManagerUI::KillTimer(CControlUI* pControl) {
  std::vector<UINT> ids;
  for (auto it = m_timers.lower_bound(TimerKey{pControl, 0}); it != m_timers.end() && it->first.control == pControl; ++it)
    ids.push_back(it->first.id);
  for (UINT id : ids) DoKillTimer(pControl, id);
}

void CPaintManagerUI::RemoveAllTimers() {
  if (m_pHost) {
    for (auto& t : m_timers) m_pHost->HostKillTimer(t.second.uWinTimer);
  }
  m_timers.clear();
  m_timerByWin.clear();
}

bool CPaintManagerUI::HasTimer(CControlUI* pControl, UINT nTimerID) const {
  return m_timers.count(TimerKey{pControl, nTimerID}) != 0;
}

void CPaintManagerUI::ArmHostTimer(const TIMERINFO& info) {
  if (!m_pHost) return;
  if (info.uTolerance) m_pHost->HostSetCoalescableTimer(info.uWinTimer, info.uElapse, info.uTolerance);
  else m_pHost->HostSetTimer(info.uWinTimer, info.uElapse);
}

void CPaintManagerUI::DoSetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse, UINT uTolerance) {
  TimerKey key{pControl, nTimerID};
  auto it = m_timers.find(key);
  if (it == m_timers.end()) {
    TIMERINFO info;
    info.pSender = pControl;
    info.nLocalID = nTimerID;
    info.uWinTimer = m_nextWinTimer++;
    info.uElapse = uElapse;
    it = m_timers.emplace(key, info).first;
    m_timerByWin[info.uWinTimer] = key;
  }
  it->second.uElapse = uElapse;
  it->second.uTolerance = uTolerance;
  it->second.bKilled = false;
  ArmHostTimer(it->second);
}

void CPaintManagerUI::DoKillTimer(CControlUI* pControl, UINT nTimerID) {
  auto it = m_timers.find(TimerKey{pControl, nTimerID});
  if (it == m_timers.end()) return;
  if (m_pHost) m_pHost->HostKillTimer(it->second.uWinTimer);
  m_timerByWin.erase(it->second.uWinTimer);
  m_timers.erase(it);
}

void CPaintManagerUI::ArmHostTimers() {
  if (!m_pHost) return;
  for (auto& t : m_timers) ArmHostTimer(t.second);
  std::lock_guard<std::mutex> lock(m_postMutex);
  if (!m_pendingTimers.empty() || !m_postedTimers.empty()) m_pHost->HostWakeUp();
}

void CPaintManagerUI::OnHostTimer(UINT_PTR uWinTimer) {
  auto it = m_timerByWin.find(uWinTimer);
  if (it == m_timerByWin.end()) return;
  TimerKey key = it->second;
  FireTimer(key.control, key.id);
}

void CPaintManagerUI::FireTimer(CControlUI* pControl, UINT nTimerID) {
  TEventUI event;
  event.Type = UIEVENT_TIMER;
  event.pSender = pControl;
  event.wParam = nTimerID;
  event.dwTimestamp = GetTickCount();
  event.ptMouse = m_ptLastMousePos;
  DispatchEvent(pControl, event);
}

void CPaintManagerUI::ProcessPosted() {
  std::vector<PendingTimerOp> ops;
  {
    std::lock_guard<std::mutex> lock(m_postMutex);
    ops.swap(m_pendingTimers);
  }
  for (const PendingTimerOp& op : ops) {
    // (A control that left the manager took its queued operations along.)
    if (op.kill) DoKillTimer(op.control, op.id);
    else DoSetTimer(op.control, op.id, op.elapse, op.tolerance);
  }
  // One at a time: a handler may take other controls out of the manager,
  // and their requests with them. What a handler posts again waits for the
  // next run.
  std::size_t due;
  {
    std::lock_guard<std::mutex> lock(m_postMutex);
    due = m_postedTimers.size();
  }
  for (; due > 0; --due) {
    TimerKey key{};
    {
      std::lock_guard<std::mutex> lock(m_postMutex);
      if (m_postedTimers.empty()) break;
      key = m_postedTimers.front();
      m_postedTimers.erase(m_postedTimers.begin());
    }
    FireTimer(key.control, key.id);
  }
  while (!m_aAsyncNotify.empty()) {
    TNotifyUI msg = m_aAsyncNotify.front();
    m_aAsyncNotify.pop_front();
    SendNotify(msg, false);
  }
  if (m_iDispatchDepth == 0) {
    EnterDispatch();
    LeaveDispatch();
  }
}

// ---------------------------------------------------------------------------
// Input

void CPaintManagerUI::DispatchEvent(CControlUI* pControl, TEventUI& event) {
  if (!pControl) return;
  EnterDispatch();
  pControl->Event(event);
  LeaveDispatch();
}

void CPaintManagerUI::SendMouseEvent(CControlUI* pControl, int type, POINT pt, WORD keys, WPARAM wParam) {
  if (!pControl) return;
  TEventUI event;
  event.Type = type;
  event.pSender = pControl;
  event.ptMouse = pt;
  event.wKeyState = keys;
  event.wParam = wParam;
  event.lParam = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
  event.dwTimestamp = GetTickCount();
  DispatchEvent(pControl, event);
}

void CPaintManagerUI::UpdateHot(POINT pt, WORD keys) {
  CControlUI* pNewHover = FindControl(pt);
  if (pNewHover && pNewHover->GetManager() != this) pNewHover = nullptr;
  if (pNewHover == m_pEventHover) return;
  EnterDispatch();
  CControlUI** outer = m_ppWatch;
  if (CControlUI* old = m_pEventHover) {
    m_pEventHover = nullptr;
    m_ppWatch = &old;
    SendMouseEvent(old, UIEVENT_MOUSELEAVE, pt, keys);
    if (old) SendNotify(old, DUI_MSGTYPE_MOUSELEAVE);
  }
  m_ppWatch = &pNewHover;
  if (pNewHover) {
    m_pEventHover = pNewHover;
    SendMouseEvent(pNewHover, UIEVENT_MOUSEENTER, pt, keys);
    if (pNewHover && m_pEventHover == pNewHover) SendNotify(pNewHover, DUI_MSGTYPE_MOUSEENTER);
  }
  m_ppWatch = outer;
  LeaveDispatch();
}

bool CPaintManagerUI::OnMouseMove(POINT pt, WORD keys) {
  m_ptLastMousePos = pt;
  UpdateLayout();
  UpdateHot(pt, keys);
  CControlUI* target = m_pEventClick ? m_pEventClick : m_pEventHover;
  if (!target) return false;
  SendMouseEvent(target, UIEVENT_MOUSEMOVE, pt, keys);
  return true;
}

bool CPaintManagerUI::OnMouseLeaveWindow() {
  if (!m_pEventHover || m_pEventClick) return false;
  CControlUI* old = m_pEventHover;
  m_pEventHover = nullptr;
  EnterDispatch();
  CControlUI** outer = m_ppWatch;
  m_ppWatch = &old;
  SendMouseEvent(old, UIEVENT_MOUSELEAVE, m_ptLastMousePos, 0);
  if (old) SendNotify(old, DUI_MSGTYPE_MOUSELEAVE);
  m_ppWatch = outer;
  LeaveDispatch();
  return true;
}

bool CPaintManagerUI::OnButtonDown(POINT pt, WORD keys) { return PressAt(pt, keys, UIEVENT_BUTTONDOWN); }

bool CPaintManagerUI::OnButtonDblClick(POINT pt, WORD keys) { return PressAt(pt, keys, UIEVENT_DBLCLICK); }

bool CPaintManagerUI::PressAt(POINT pt, WORD keys, int event) {
  m_ptLastMousePos = pt;
  UpdateLayout();
  CControlUI* pControl = FindControl(pt);
  if (!pControl || pControl->GetManager() != this) return false;
  EnterDispatch();
  m_pEventClick = pControl;
  // Any click moves the focus: a box being edited loses it ("killfocus").
  SetFocus(pControl);
  SetCapture();
  if (m_pEventClick == pControl) SendMouseEvent(pControl, event, pt, keys | MK_LBUTTON);
  LeaveDispatch();
  return true;
}

bool CPaintManagerUI::OnButtonUp(POINT pt, WORD keys) {
  m_ptLastMousePos = pt;
  ReleaseCapture();
  CControlUI* pControl = m_pEventClick;
  m_pEventClick = nullptr;
  if (!pControl) return false;
  SendMouseEvent(pControl, UIEVENT_BUTTONUP, pt, keys);
  return true;
}

bool CPaintManagerUI::OnRButtonDown(POINT pt, WORD keys) {
  m_ptLastMousePos = pt;
  UpdateLayout();
  CControlUI* pControl = FindControl(pt);
  if (!pControl || pControl->GetManager() != this) return false;
  EnterDispatch();
  SetFocus(pControl);
  SendMouseEvent(pControl, UIEVENT_RBUTTONDOWN, pt, keys | MK_RBUTTON);
  LeaveDispatch();
  return true;
}

bool CPaintManagerUI::OnRButtonUp(POINT pt, WORD keys) {
  m_ptLastMousePos = pt;
  CControlUI* pControl = FindControl(pt);
  if (!pControl || pControl->GetManager() != this) return false;
  EnterDispatch();
  SendMouseEvent(pControl, UIEVENT_RBUTTONUP, pt, keys);
  // The context menu follows the right button's release.
  OnContextMenu(pt);
  LeaveDispatch();
  return true;
}

bool CPaintManagerUI::OnContextMenu(POINT pt) {
  CControlUI* pControl = FindControl(pt);
  if (!pControl || pControl->GetManager() != this) return false;
  SendMouseEvent(pControl, UIEVENT_CONTEXTMENU, pt, 0, 0);
  return true;
}

bool CPaintManagerUI::OnMouseWheel(POINT pt, int delta, WORD keys) {
  m_ptLastMousePos = pt;
  UpdateLayout();
  CControlUI* pControl = FindControl(pt);
  if (!pControl || pControl->GetManager() != this) return false;
  TEventUI event;
  event.Type = UIEVENT_SCROLLWHEEL;
  event.pSender = pControl;
  event.ptMouse = pt;
  event.wKeyState = keys;
  event.wParam = delta < 0 ? 1 : 0;  // 1: towards the user (down)
  event.lParam = delta;
  event.dwTimestamp = GetTickCount();
  DispatchEvent(pControl, event);
  return true;
}

bool CPaintManagerUI::OnKeyDown(UINT vk, WORD keys) {
  if (vk == duikeys::kTab) {
    // Tab moves the focus unless the focused box takes tabs itself.
    if (!(m_pFocus && (m_pFocus->GetControlFlags() & UIFLAG_WANTRETURN) && m_pFocus->GetInterface(DUI_CTR_RICHEDIT)))
      return SetNextTabControl((keys & MK_SHIFT) == 0);
  }
  if (!m_pFocus) return false;
  m_pEventKey = m_pFocus;
  TEventUI event;
  event.Type = UIEVENT_KEYDOWN;
  event.pSender = m_pFocus;
  event.chKey = static_cast<TCHAR>(vk);
  event.wParam = vk;
  event.wKeyState = keys;
  event.ptMouse = m_ptLastMousePos;
  event.dwTimestamp = GetTickCount();
  DispatchEvent(m_pFocus, event);
  return true;
}

bool CPaintManagerUI::OnKeyUp(UINT vk, WORD keys) {
  CControlUI* target = m_pEventKey;
  m_pEventKey = nullptr;
  if (!target) return false;
  TEventUI event;
  event.Type = UIEVENT_KEYUP;
  event.pSender = target;
  event.chKey = static_cast<TCHAR>(vk);
  event.wParam = vk;
  event.wKeyState = keys;
  event.ptMouse = m_ptLastMousePos;
  event.dwTimestamp = GetTickCount();
  DispatchEvent(target, event);
  return true;
}

bool CPaintManagerUI::OnChar(TCHAR ch, WORD keys) {
  if (!m_pFocus) return false;
  TEventUI event;
  event.Type = UIEVENT_CHAR;
  event.pSender = m_pFocus;
  event.chKey = ch;
  event.wParam = static_cast<WPARAM>(ch);
  event.wKeyState = keys;
  event.ptMouse = m_ptLastMousePos;
  event.dwTimestamp = GetTickCount();
  DispatchEvent(m_pFocus, event);
  return true;
}

bool CPaintManagerUI::OnSetCursor(POINT pt) {
  CControlUI* pControl = FindControl(pt);
  if (!pControl || (pControl->GetControlFlags() & UIFLAG_SETCURSOR) == 0) return false;
  SendMouseEvent(pControl, UIEVENT_SETCURSOR, pt, 0);
  return true;
}

void CPaintManagerUI::OnWindowActivate(bool active) { m_bWindowActive = active; }

void CPaintManagerUI::OnWindowKillFocus() {
  if (m_pEventClick) {
    m_pEventClick = nullptr;
    ReleaseCapture();
  }
}

void CPaintManagerUI::OnSize(int cx, int cy) {
  SetClientSize(SIZE{cx, cy});
  if (m_pRoot) {
    m_pRoot->NeedUpdate();
    SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWSIZE, 0, 0, true);
  }
  m_bUpdateNeeded = true;
  RequestPaint();
}

// ---------------------------------------------------------------------------
// The window

UINT CPaintManagerUI::WakeUpMessage() {
  static const UINT id = [] {
    UINT m = RegisterWindowMessageW(L"QovaToolkitWakeUp");
    qova::SetMessageAcceptedFromOtherProcesses(m, false);
    return m;
  }();
  return id;
}

void CPaintManagerUI::Init(HWND hWnd, LPCTSTR pstrName) {
  // Pop-ups (drop-down lists) place themselves by the window's client origin.
  static std::once_flag origin;
  std::call_once(origin, [] {
    qova::dui::SetClientOriginResolver([](CPaintManagerUI* pm) {
      POINT pt{0, 0};
      if (pm && pm->GetPaintWindow()) ClientToScreen(pm->GetPaintWindow(), &pt);
      return pt;
    });
  });
  m_hWndPaint = hWnd;
  if (pstrName) m_sName = pstrName;
  m_owner = std::this_thread::get_id();
  auto host = std::make_unique<WindowHost>(hWnd);
  SetHost(host.get());
  m_pWindowHost = std::move(host);
  RECT rc{};
  if (GetClientRect(hWnd, &rc)) SetClientSize(SIZE{rc.right, rc.bottom});
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  if (!m_hWndPaint) return false;
  if (uMsg == WakeUpMessage()) {
    if (m_pWindowHost) static_cast<WindowHost*>(m_pWindowHost.get())->WokenUp();
    ProcessPosted();
    lRes = 0;
    return true;
  }
  if (RunMessageFilters(uMsg, wParam, lParam, lRes)) return true;
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const WORD buttons = static_cast<WORD>(LOWORD(wParam) & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL));
  lRes = 0;
  switch (uMsg) {
    case WM_PAINT: {
      IWindowSurface* surface = SurfaceOf(m_hWndPaint);
      // Layout first: what it moves is painted in the same pass.
      PrepareForPaint();
      RECT rc{};
      HDC dc = surface ? surface->BeginPaint(&rc) : nullptr;
      if (!dui::RectEmpty(rc)) m_rcInvalid = dui::RectUnion(m_rcInvalid, rc);
      RECT painted = m_rcInvalid;
      Paint(dc);
      if (surface) surface->EndPaint(painted);
      return true;
    }
    case WM_SIZE:
      OnSize(LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
      return false;
    case WM_TIMER:
      if (m_timerByWin.count(wParam) == 0) return false;
      OnHostTimer(wParam);
      return true;
    case WM_MOUSEMOVE: {
      OnMouseMove(pt, buttons);
      int cursor = m_pEventHover ? m_pEventHover->GetCursor() : 0;
      if (cursor != m_nCursor) {
        m_nCursor = cursor;
        if (IWindowSurface* s = SurfaceOf(m_hWndPaint)) s->SetCursor(cursor);
      }
      return true;
    }
    case WM_MOUSELEAVE:
      OnMouseLeaveWindow();
      return true;
    case WM_LBUTTONDOWN: {
      OnButtonDown(pt, buttons);
      // A press on the caption's bare background moves the window.
      RECT caption = m_rcCaption;
      m_dpi.Scale(&caption);
      CControlUI* hit = FindControl(pt);
      bool inCaption = pt.y >= caption.top && pt.y < caption.bottom && pt.x >= caption.left &&
                       pt.x < m_szClient.cx - caption.right;
      if (inCaption && (!hit || (hit->GetControlFlags() & (UIFLAG_TABSTOP | UIFLAG_SETCURSOR)) == 0)) {
        if (IWindowSurface* s = SurfaceOf(m_hWndPaint)) {
          POINT screen = pt;
          ClientToScreen(m_hWndPaint, &screen);
          s->BeginMoveDrag(screen);
        }
      }
      return true;
    }
    case WM_LBUTTONDBLCLK:
      OnButtonDblClick(pt, buttons);
      return true;
    case WM_LBUTTONUP:
      OnButtonUp(pt, buttons);
      return true;
    case WM_RBUTTONDOWN:
      OnRButtonDown(pt, buttons);
      return true;
    case WM_RBUTTONUP:
      OnRButtonUp(pt, buttons);
      return true;
    case WM_MOUSEWHEEL:
      OnMouseWheel(pt, GET_WHEEL_DELTA_WPARAM(wParam), buttons);
      return true;
    case WM_KEYDOWN:
      if (wParam == duikeys::kShift) m_wKeyState |= MK_SHIFT;
      if (wParam == duikeys::kControl) m_wKeyState |= MK_CONTROL;
      return OnKeyDown(static_cast<UINT>(wParam), m_wKeyState);
    case WM_KEYUP:
      if (wParam == duikeys::kShift) m_wKeyState &= ~MK_SHIFT;
      if (wParam == duikeys::kControl) m_wKeyState &= ~MK_CONTROL;
      return OnKeyUp(static_cast<UINT>(wParam), m_wKeyState);
    case WM_CHAR:
      return OnChar(static_cast<TCHAR>(wParam), m_wKeyState);
    case WM_KILLFOCUS:
      m_wKeyState = 0;
      OnWindowKillFocus();
      return false;
    case WM_ACTIVATE:
      OnWindowActivate(LOWORD(wParam) != WA_INACTIVE);
      return false;
    case WM_CLOSE:
      // A closing window lets go of the pointer and the focus first.
      ReleaseCapture();
      m_pEventClick = nullptr;
      SetFocus(nullptr);
      return false;
    default:
      return false;
  }
}

bool CPaintManagerUI::TranslateMessage(const MSG* pMsg) {
  if (!pMsg || !pMsg->hwnd) return false;
  const std::thread::id self = std::this_thread::get_id();
  for (CPaintManagerUI* pm : GetPaintManagers()) {
    if (pm->m_hWndPaint != pMsg->hwnd || pm->m_owner != self) continue;
    LRESULT lRes = 0;
    if (pm->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes)) return true;
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) &&
        pm->TranslateAccelerator(pMsg->message, pMsg->wParam, pMsg->lParam))
      return true;
  }
  return false;
}

void CPaintManagerUI::MessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

int CPaintManagerUI::PumpMessages() {
  MSG msg;
  int count = 0;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Left for the loop that owns it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    ++count;
  }
  return count;
}
