#pragma once
// The settings window ("setwnd.xml"): the UI language, and the update list.
// Every opening checks the update server for each present item (connected
// devices, the application) on a worker thread; the rows and the status
// area change on the window's own thread, in the order the check makes
// them. Nothing is downloaded: ticked and confirmed rows only wait for an
// outside updater.
//
//   CSetWnd wnd;  // created by CMainWnd::OpenSetWnd, then
//   wnd.SetDPI(dpi); wnd.SetOwner(main, language); wnd.SetDeviceList(rows);
//   wnd.ShowModal();
#include <functional>
#include <memory>
#include <vector>

#include "core/DeviceCatalogue.h"
#include "platform/dui/WinImplBase.h"
#include "shell/SecondaryWnd.h"
#include "shell/UpdateClient.h"
#include "shell/WorkerSlots.h"

class HttpStop;
class CUpdateInfoListItemUI;
class CListUI;
class CComboUI;

// What the status area shows.
enum UpdateStatus : int {
  UPDATE_STATUS_CHECKING = 0,
  UPDATE_STATUS_AVAILABLE = 1,
  UPDATE_STATUS_NO_INFO = 2,
  UPDATE_STATUS_UPDATING = 3,
  UPDATE_STATUS_LATEST = 4,
};

class CSetWnd : public CSecondaryWnd {
 public:
  CSetWnd();
  ~CSetWnd() override;

  void SetDPI(int dpi);
  SIZE GetWindowSize() const;
  void SetOwner(HWND owner, int languageIndex);
  void SetDeviceList(const std::vector<BuiltinDeviceRow>& rows);

  // The update thread: stopped by its event, its request aborted, waited
  // for up to 500 ms; a second call does nothing.
  void StopThreads();
  // Runs (posted to the window) once the check has shown its final status:
  // tests and automation.
  void SetCheckDoneCallback(std::function<void()> done) { m_checkDone = std::move(done); }

  int GetUpdateStatus() const { return m_updateStatus; }
  int GetRowCount() const { return m_rowCount; }
  CUpdateInfoListItemUI* RowAt(int index);
  const std::vector<UpdateCheckResult>& Records() const { return m_records; }
  const CDuiString& LastCheckDate() const { return m_lastCheckDate; }

  // updatetime.config in the user folder.
  static CDuiString UpdateTimeFile();
  // Today as "%d-%d-%d" (2018-1-8).
  static CDuiString TodayText();

  void Notify(TNotifyUI& msg) override;
  void OnClick(TNotifyUI& msg) override;

 protected:
  LPCTSTR GetWindowClassName() const override { return L"SetWnd"; }
  CDuiString GetSkinFile() override { return L"setwnd.xml"; }
  void OnFinalMessage(HWND) override {}
  void InitWindow() override;
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  void BeforeSystemClose() override { StopThreads(); }
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

 private:
  void OnWindowInit();
  void OnItemSelect(TNotifyUI& msg);
  void OnSelectChanged(TNotifyUI& msg);
  void LoadLanguageList();
  void StartUpdateCheck();
  // The thread's steps on the window's thread.
  void AddUpdateRow(const UpdateCheckResult& record);
  void UpdateRow(const UpdateCheckResult& record, int index, bool answered);
  void FinishCheck(bool noItemReachable);
  void SetUpdateStatus(int status);
  void MarkRowsForDownload();
  void ShowUpdateButton(bool shown);
  bool AnyRowTicked();
  void ApplyRow(CUpdateInfoListItemUI* row, const UpdateCheckResult& record, bool emptyRevWhenOk);
  CDuiString LocalFileOf(const CDuiString& name) const;
  CControlUI* Find(LPCTSTR name) { return m_pm.FindControl(name); }

  qova::shell::WorkerSlots m_workers;
  std::shared_ptr<HttpStop> m_httpStop;
  bool m_bThreadsStopped = false;
  std::vector<BuiltinDeviceRow> m_deviceList;
  std::vector<UpdateCheckResult> m_records;
  CListUI* m_updateList = nullptr;
  CUpdateInfoListItemUI* m_currentRow = nullptr;  // the outside updater's row: none
  int m_rowCount = 0;
  CComboUI* m_languageCombo = nullptr;
  HWND m_ownerWindow = nullptr;
  int m_languageIndex = -1;
  int m_dpi = 96;
  CDuiString m_lastCheckDate;
  int m_updateStatus = 0;
  bool m_bInitialised = false;
  std::function<void()> m_checkDone;
};

// Test and automation seam: sees each settings window just before its
// modal loop runs. nullptr removes it.
using SetWndWatcher = std::function<void(CSetWnd& wnd)>;
void SetSetWndWatcher(SetWndWatcher watcher);
