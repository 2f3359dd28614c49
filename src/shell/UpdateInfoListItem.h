#pragma once
// CUpdateInfoListItemUI: one row of the settings window's update list, built
// from "XML/CustomControlXML/device_Update_list_item.xml": a check option
// with the item's name, the installed and the offered version, a status
// text, a working mark with a percentage and an OK mark. Its look follows
// the row state. Child controls are found by name inside the row on first
// use; an operation whose control is missing does nothing.
#include "panels/CloudShareListItem.h"
#include "platform/dui/UIButton.h"

enum UpdateRowState : int {
  UPDATE_ROW_NONE = 0,
  UPDATE_ROW_AVAILABLE = 1,
  UPDATE_ROW_AVAILABLE_2 = 2,
  UPDATE_ROW_DOWNLOAD_WAIT = 3,
  UPDATE_ROW_DOWNLOADING = 4,
  UPDATE_ROW_DOWNLOADED = 5,
  UPDATE_ROW_UPDATING = 6,
  UPDATE_ROW_OK = 7,
  UPDATE_ROW_FAILED = 8,
};

inline constexpr wchar_t kUpdateRowLayout[] = L"XML/CustomControlXML/device_Update_list_item.xml";

// The hover mark, activation and context menu are those of the cloud-share
// rows; the hover frame differs.
class CUpdateInfoListItemUI : public CCloudShareListItemUI {
 public:
  CUpdateInfoListItemUI();
  ~CUpdateInfoListItemUI() override;

  LPCTSTR GetClass() const override;  // "UpdateInfoListItemUI"
  // A 1-pixel frame in the list's disabled background colour while hot and
  // not ticked.
  void DrawItemBk(HDC hDC, const RECT& rcItem) override;

  void SetUpdateRev(const CDuiString& text);
  CDuiString GetUpdateRev();
  void SetOldRev(const CDuiString& text);
  void SetItemName(const CDuiString& text);
  void SetStatusText(const CDuiString& text);
  void ShowUpdating(bool shown);
  void ShowUpdateOk(bool shown);
  void SetState(int state);
  int GetState() const { return m_rowState; }
  void SetProgress(int percent);
  int GetProgress() const { return m_progress; }
  bool IsItemChecked();
  // Through the option's own selection, with its notification.
  void SetItemChecked(bool checked);
  void SetItemCheckEnabled(bool enabled);
  void SetItemNameColor(DWORD color);
  void SetItemNameDisabledColor(DWORD color);
  void SetItemNameSelectedColor(DWORD color);

 private:
  CControlUI* Child(CControlUI*& kept, const wchar_t* name);
  COptionUI* CheckOption();

  COptionUI* m_checkOption = nullptr;
  CControlUI* m_updateRevLabel = nullptr;
  CControlUI* m_oldRevLabel = nullptr;
  CControlUI* m_statusTextLabel = nullptr;
  CControlUI* m_okMark = nullptr;
  CControlUI* m_workingMark = nullptr;
  CControlUI* m_progressLabel = nullptr;
  int m_rowState = 0;
  int m_progress = 0;
};

CControlUI* CreateUpdateInfoListItem();
