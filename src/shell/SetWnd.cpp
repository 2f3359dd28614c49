#include "shell/SetWnd.h"

#include <ctime>
#include <utility>

#include "core/MainWindowMessages.h"
#include "core/StringHelpers.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Paths.h"
#include "platform/dui/UIlib.h"
#include "platform/http/HttpClient.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/StoppableSend.h"
#include "pages/base/DeviceOptionUI.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "shell/MainWnd.h"
#include "shell/SecondaryWnd.h"
#include "shell/UpdateInfoListItem.h"

namespace {

// A step of the update thread, run on the window's thread; lParam points to
// the step (a numbered message: never taken from another process).
constexpr UINT WM_SETWND_STEP = WM_USER + 0x341;
constexpr int kWindowWidth = 630;
constexpr int kWindowHeight = 500;
constexpr int kRowHeight = 50;
constexpr DWORD kStopWaitMs = 500;

SetWndWatcher& Watcher() {
  static SetWndWatcher watcher;
  return watcher;
}

CDuiString UserFolder() {
  std::string dir = qova::JoinPath(qova::LocalAppDataDir(), "QOVA T318 Pro Device");
  qova::EnsureDirectory(dir);
  return CDuiString::FromUtf8(dir + "/");
}

// The row an item shows while it is checked, and when the server had
// nothing for it.
UpdateCheckResult UncheckedRecord(const BuiltinDeviceRow& item) {
  UpdateCheckResult record;
  record.state = UPDATE_ROW_OK;
  record.name = item.model.CompareNoCase(L"ALL") == 0 ? CDuiString(L"AP") : item.typeName;
  if (item.kind == 0) record.oldRevText = item.versionText;
  else record.oldRevText.Format(L"V%04x", static_cast<unsigned>(item.version));
  return record;
}

// The wired interface's release number while the page's channel is open.
int DeviceReleaseNumber(CZarvikUSBDevice* page) {
  HidTransportChannel& channel = page->GetCommandChannel();
  return channel.IsOpen() ? channel.CableRecord().Attributes().VersionNumber : 0;
}

void WriteCheckDate(const CDuiString& date) {
  Json::Value doc;
  doc["updatelasttime"]["value"] = date.ToUtf8();
  WriteJsonFile(CSetWnd::UpdateTimeFile(), doc);
}

}  // namespace

void SetSetWndWatcher(SetWndWatcher watcher) { Watcher() = std::move(watcher); }

CSetWnd::CSetWnd() : m_httpStop(std::make_shared<HttpStop>()) {}

CSetWnd::~CSetWnd() { StopThreads(); }

CDuiString CSetWnd::UpdateTimeFile() { return UserFolder() + L"updatetime.config"; }

CDuiString CSetWnd::TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  CDuiString text;
  text.Format(L"%d-%d-%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

void CSetWnd::SetDPI(int dpi) {
  if (dpi == m_dpi) return;
  m_dpi = AcceptedSecondaryDpi(dpi, L"SET_WND DPI SET ERROR");
  m_pm.SetDPI(m_dpi);
}

SIZE CSetWnd::GetWindowSize() const {
  RECT rc = {0, 0, 0, 0};
  GetWindowRect(m_hWnd, &rc);
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

void CSetWnd::SetOwner(HWND owner, int languageIndex) {
  m_ownerWindow = owner;
  m_languageIndex = languageIndex;
}

void CSetWnd::SetDeviceList(const std::vector<BuiltinDeviceRow>& rows) { m_deviceList = rows; }

CUpdateInfoListItemUI* CSetWnd::RowAt(int index) {
  if (!m_updateList || index < 0 || index >= m_updateList->GetCount()) return nullptr;
  return dynamic_cast<CUpdateInfoListItemUI*>(m_updateList->GetItemAt(index));
}

void CSetWnd::InitWindow() {
  m_caption.FindIn(m_pm);
  m_updateList = dynamic_cast<CListUI*>(Find(L"device_update_list_info"));
  m_languageCombo = dynamic_cast<CComboUI*>(Find(L"Language_combox_info"));
  SetWindowPos(m_hWnd, nullptr, 0, 0, kWindowWidth, kWindowHeight, SWP_NOMOVE | SWP_NOZORDER);
}

void CSetWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_WINDOWINIT) OnWindowInit();
  else if (msg.sType == DUI_MSGTYPE_ITEMSELECT) OnItemSelect(msg);
  else if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) OnSelectChanged(msg);
  WindowImplBase::Notify(msg);
}

void CSetWnd::OnWindowInit() {
  if (m_bInitialised) return;
  m_bInitialised = true;
  LoadLanguageList();
  // The date of the last check the server answered; a first opening shows
  // today's without storing it.
  const Json::Value doc = ReadJsonFile(UpdateTimeFile());
  const Json::Value& value = doc.isObject() && doc["updatelasttime"].isObject() ? doc["updatelasttime"]["value"]
                                                                                 : Json::Value::nullSingleton();
  m_lastCheckDate = value.isString() ? Utf8ToWide(value.asString()) : TodayText();
  StartUpdateCheck();
}

void CSetWnd::LoadLanguageList() {
  if (!m_languageCombo) return;
  const Json::Value doc = ReadJsonFile(CPaintManagerUI::GetInstancePath() + L"DefaultData/Language.config");
  if (!doc.isObject() || !doc["Language"].isArray()) return;
  for (const Json::Value& entry : doc["Language"]) {
    auto* item = new CListLabelElementUI;
    item->SetResourceText(true);
    item->SetText(Utf8ToWide(entry.isObject() && entry["Language_text"].isString() ? entry["Language_text"].asString()
                                                                                    : std::string()));
    m_languageCombo->Add(item);
  }
  m_languageCombo->SelectItem1(m_languageIndex, true, false);
}

void CSetWnd::OnItemSelect(TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender->GetName().CompareNoCase(L"Language_combox_info") != 0 || !m_ownerWindow) return;
  if (!m_languageCombo) return;
  m_languageIndex = m_languageCombo->GetCurSel();
  ::SendMessageW(m_ownerWindow, WM_LANGUAGE_CHANGED, static_cast<WPARAM>(m_languageIndex), 0);
}

void CSetWnd::OnSelectChanged(TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender->GetName().CompareNoCase(L"check_name_select") != 0) return;
  ShowUpdateButton(AnyRowTicked());
}

bool CSetWnd::AnyRowTicked() {
  for (int i = 0; i < m_rowCount; ++i)
    if (CUpdateInfoListItemUI* row = RowAt(i); row && row->IsItemChecked()) return true;
  return false;
}

void CSetWnd::ShowUpdateButton(bool shown) {
  if (CControlUI* button = Find(L"update_fw_and_ap")) {
    button->SetEnabled(shown);
    button->SetVisible(shown);
  }
}

// The thread: three passes over the items, each step on the window's
// thread; a stop ends the running request and every wait for the window.
void CSetWnd::StartUpdateCheck() {
  const HWND hwnd = m_hWnd;
  std::vector<BuiltinDeviceRow> items = m_deviceList;
  std::shared_ptr<HttpStop> http = m_httpStop;
  m_workers.Start(
      0,
      [this, hwnd, items = std::move(items), http](qova::Event& stop) {
        auto onWindow = [&](const std::function<void()>& step) {
          return !stop.IsSet() &&
                 qova::SendMessageUnlessStopped(hwnd, WM_SETWND_STEP, 0, reinterpret_cast<LPARAM>(&step), stop);
        };
        if (!onWindow([this] { SetUpdateStatus(UPDATE_STATUS_CHECKING); })) return;
        for (const BuiltinDeviceRow& item : items) {
          const UpdateCheckResult record = UncheckedRecord(item);
          if (!onWindow([this, &record] { AddUpdateRow(record); })) return;
        }
        const UpdateClient client;
        std::size_t noLink = 0;
        for (std::size_t k = 0; k < items.size(); ++k) {
          const BuiltinDeviceRow& item = items[k];
          UpdateCheckResult record = client.CheckUpdate(client.BuildAppKey(item), item.version, item.kind, http.get());
          if (stop.IsSet()) return;
          if (record.name == kNoLinkServer) {
            ++noLink;
            record.name.Empty();
          }
          const bool answered = !record.name.IsEmpty();
          if (!answered) record = UncheckedRecord(item);
          record.name = item.typeName;
          const int index = static_cast<int>(k);
          if (!onWindow([this, &record, index, answered] { UpdateRow(record, index, answered); })) return;
        }
        const bool noneReached = noLink == items.size();
        onWindow([this, noneReached] { FinishCheck(noneReached); });
      },
      "update check");
}

void CSetWnd::ApplyRow(CUpdateInfoListItemUI* row, const UpdateCheckResult& record, bool emptyRevWhenOk) {
  row->SetFixedHeight(kRowHeight);
  row->SetItemName(record.name);
  row->SetOldRev(record.oldRevText);
  row->SetUpdateRev(emptyRevWhenOk && record.state == UPDATE_ROW_OK ? CDuiString() : record.updateRevText);
  row->SetState(record.state);
  row->SetUserData(record.path);
  row->SetItemCheckEnabled(false);
}

CDuiString CSetWnd::LocalFileOf(const CDuiString& name) const {
  std::string dir = qova::JoinPath(qova::TempDir(), "UpdateData");
  qova::EnsureDirectory(dir);
  return CDuiString::FromUtf8(dir + "/") + name + L".exe";
}

void CSetWnd::AddUpdateRow(const UpdateCheckResult& record) {
  if (!m_updateList) return;
  CDialogBuilder builder;
  auto* row = dynamic_cast<CUpdateInfoListItemUI*>(builder.Create(kUpdateRowLayout, nullptr, this, &m_pm, nullptr));
  if (!row) return;  // a row that cannot be built is left out
  m_updateList->Add(row);
  ApplyRow(row, record, false);
  UpdateCheckResult kept = record;
  kept.localFile = LocalFileOf(record.name);
  m_records.push_back(kept);
  m_rowCount = m_updateList->GetCount();
}

void CSetWnd::UpdateRow(const UpdateCheckResult& record, int index, bool answered) {
  if (index >= static_cast<int>(m_records.size())) return;
  CUpdateInfoListItemUI* row = RowAt(index);
  if (!row) return;
  ApplyRow(row, record, true);
  m_records[static_cast<std::size_t>(index)] = record;
  m_records[static_cast<std::size_t>(index)].localFile = LocalFileOf(record.name);
  m_rowCount = m_updateList->GetCount();
  // Dated only when the server answered for this item.
  if (answered) WriteCheckDate(TodayText());
}

void CSetWnd::FinishCheck(bool noItemReachable) {
  bool ticked = false;
  for (int i = 0; i < m_rowCount; ++i) {
    CUpdateInfoListItemUI* row = RowAt(i);
    if (!row) continue;
    const int state = row->GetState();
    if (state != UPDATE_ROW_OK && state != UPDATE_ROW_NONE) {
      row->SetItemCheckEnabled(true);
      row->SetItemChecked(true);
      ShowUpdateButton(true);
      ticked = true;
    } else {
      row->SetItemCheckEnabled(false);
    }
  }
  if (ticked) SetUpdateStatus(UPDATE_STATUS_AVAILABLE);
  else if (noItemReachable) SetUpdateStatus(UPDATE_STATUS_NO_INFO);
  else SetUpdateStatus(UPDATE_STATUS_LATEST);
  if (m_checkDone) qova::PostTask(m_hWnd, m_checkDone);
}

void CSetWnd::SetUpdateStatus(int status) {
  static const wchar_t* const kKeys[] = {L"GetUpdateInfoText", L"HaveUpdateInfoText", L"NoUpdateInfoText",
                                         L"ISUpdateINGText", L"UpdateIsLastText"};
  if (status < UPDATE_STATUS_CHECKING || status > UPDATE_STATUS_LATEST) return;
  m_updateStatus = status;
  CControlUI* ring = Find(L"update_status_ring");
  CControlUI* image = Find(L"update_status_image");
  CControlUI* label = Find(L"Update_Status_text");
  if (ring) ring->SetVisible(status == UPDATE_STATUS_CHECKING);
  if (image) image->SetVisible(status != UPDATE_STATUS_CHECKING);
  if (!label) return;
  if (status != UPDATE_STATUS_CHECKING) label->SetResourceText(true);
  label->SetText(kKeys[status]);
  if (status == UPDATE_STATUS_LATEST) {
    const CDuiString translated = label->GetText();
    label->SetResourceText(false);
    label->SetText(translated + m_lastCheckDate);
    if (m_ownerWindow) ::SendMessageW(m_ownerWindow, WM_UPDATE_CHECKED, 0, 0);
  }
}

void CSetWnd::MarkRowsForDownload() {
  for (int i = 0; i < m_rowCount; ++i) {
    CUpdateInfoListItemUI* row = RowAt(i);
    if (!row) continue;
    const int state = row->GetState();
    if (state != UPDATE_ROW_AVAILABLE && state != UPDATE_ROW_AVAILABLE_2) continue;
    if (row->IsItemChecked()) row->SetState(UPDATE_ROW_DOWNLOAD_WAIT);
    else row->SetItemCheckEnabled(false);
  }
}

void CSetWnd::OnClick(TNotifyUI& msg) {
  const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
  auto is = [&name](const wchar_t* n) { return name.CompareNoCase(n) == 0; };
  if (is(L"closebtn") || is(L"laterbtn")) {
    StopThreads();
    Close(0);
  } else if (is(L"minbtn")) {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (is(L"maxbtn")) {
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (is(L"restorebtn")) {
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  } else if (is(L"set_in_update_wnd_btn")) {
    if (CControlUI* hint = Find(L"update_tishi_layout")) hint->SetVisible(false);
    SetWindowPos(m_hWnd, nullptr, 0, 0, kWindowWidth, kWindowHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (is(L"update_fw_and_ap")) {
    if (auto* tab = dynamic_cast<CTabLayoutUI*>(Find(L"get_update_tab_layout"))) tab->SelectItem(1);
  } else if (is(L"update_OK_btn")) {
    MarkRowsForDownload();
    if (CControlUI* button = Find(L"update_fw_and_ap")) button->SetEnabled(false);
    if (auto* tab = dynamic_cast<CTabLayoutUI*>(Find(L"get_update_tab_layout"))) tab->SelectItem(0);
  }
}

void CSetWnd::StopThreads() {
  if (m_bThreadsStopped) return;
  m_bThreadsStopped = true;
  const bool started = m_bInitialised;
  m_httpStop->Abort();
  const int late = m_workers.StopAll(kStopWaitMs);
  if (!started) DebugOutput(L"错误\n");
  else if (late == 0) DebugOutput(L"所有对象处于激发状态\n");
  else DebugOutput(L"所有对象处于非激发状态，超时\n");  // left to end by itself, never killed
}

LRESULT CSetWnd::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  // A download or update in progress keeps the window; rows that only wait
  // (nothing here moves them on) do not.
  if (!m_bExitRequested) {
    for (int i = 0; i < m_rowCount; ++i) {
      CUpdateInfoListItemUI* row = RowAt(i);
      const int state = row ? row->GetState() : UPDATE_ROW_OK;
      if (state >= UPDATE_ROW_DOWNLOADING && state <= UPDATE_ROW_UPDATING) {
        bHandled = TRUE;
        return 0;
      }
    }
  }
  StopThreads();
  bHandled = FALSE;
  return 0;
}

LRESULT CSetWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  if (uMsg == WM_SETWND_STEP) {
    if (const auto* step = reinterpret_cast<const std::function<void()>*>(lParam)) (*step)();
    bHandled = TRUE;
  } else if (uMsg == WM_UPDATE_PROGRESS) {
    // The outside updater's progress is for the row it works on; nothing
    // here hands it one (m_currentRow stays null), so it changes nothing.
  } else {
    if (uMsg == WM_LANGUAGE_CHANGED && m_updateStatus == UPDATE_STATUS_LATEST) SetUpdateStatus(UPDATE_STATUS_LATEST);
    return CSecondaryWnd::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  }
  return 0;
}

void CMainWnd::BuildDeviceUpdateList() {
  m_builtinRows.assign(BuiltinDeviceTable, BuiltinDeviceTable + kBuiltinDeviceTableCount);
  const int deviceRows = kBuiltinDeviceTableCount - 1;
  if (CContainerUI* bar = DeviceBar()) {
    for (int k = 0; k < bar->GetCount() && k < deviceRows; ++k) {
      auto* entry = dynamic_cast<CDeviceOptionUI*>(bar->GetItemAt(k));
      CZarvikUSBDevice* page = entry ? entry->GetDevice() : nullptr;
      m_builtinRows[static_cast<std::size_t>(k)].version = page ? DeviceReleaseNumber(page) : 0;
    }
  }
  m_builtinRows.back().version = UpdateClient().GetInstalledVersion();
}

void CMainWnd::OpenSetWnd(bool centred) {
  if (m_hSetWnd) return;
  CSetWnd wnd;
  if (!wnd.Create(m_hWnd, L"SetWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 630, 500)) return;
  wnd.SetDPI(m_nDpi);
  const SIZE size = wnd.GetWindowSize();
  m_hSetWnd = wnd.GetHWND();
  wnd.SetOwner(m_hWnd, m_nLanguageIndex);
  BuildDeviceUpdateList();
  std::vector<BuiltinDeviceRow> present;
  for (const BuiltinDeviceRow& row : m_builtinRows)
    if (row.version != 0) present.push_back(row);
  wnd.SetDeviceList(present);
  if (centred) {
    wnd.CenterWindow();
  } else {
    RECT main = {0, 0, 0, 0};
    GetWindowRect(m_hWnd, &main);
    const int right = main.right - 30 * m_nDpi / 96;
    const int top = main.top + 60 * m_nDpi / 96;
    SetWindowPos(wnd.GetHWND(), nullptr, right - size.cx, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (Watcher()) Watcher()(wnd);
  wnd.ShowModal();
  m_hSetWnd = nullptr;
  if (wnd.ExitRequested()) ExitProgram();
}
