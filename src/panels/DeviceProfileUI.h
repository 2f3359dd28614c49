#pragma once
// CDeviceProfileUI: the profile bar of a device page. It keeps the device's
// "ProfileList.ini" and the profile files beside it (DeviceProfileFiles.h),
// shows the profiles in "device_profile_combo" and switches the page's
// sections with nine op tabs. It does no device I/O and shows no message:
// the main window calls the operations and turns the results into messages.
//
// Set-up by the page: SetDeviceType, SetProfileFolder, LoadProfileList,
// SelectOpTab(1), then GetCurrentProfileId names the page's profile file.
#include <json/json.h>

#include <vector>

#include "panels/PanelControlLookup.h"
#include "platform/dui/UIlib.h"

class CDeviceProfileUI : public CHorizontalLayoutUI {
 public:
  DECLARE_DUICONTROL(CDeviceProfileUI)

  // The nine op tabs, numbered as SelectOpTab takes them.
  static constexpr int kOpTabCount = 9;
  static const wchar_t* const kOpTabNames[kOpTabCount];

  // Results of the operations that answer with a number.
  enum Result : int {
    kRefused = 0,     // nothing changed (no combo, no selection, a rule of the bar)
    kDone = 1,
    kBlankName = 2,   // RenameProfile: the name is empty after trimming
    kNotAProfile = -1 // ImportProfile: the file is no profile of this device; nothing written
  };

  CDeviceProfileUI();
  ~CDeviceProfileUI() override;

  void SetDeviceType(int kind) { m_nDeviceKind = kind; }
  int GetDeviceType() const { return m_nDeviceKind; }
  // The device's user folder and its template profile (the defaults
  // folder's profile of this kind).
  void SetProfileFolder(const CDuiString& folder, const CDuiString& templatePath);
  const CDuiString& GetProfileFolder() const { return m_sFolder; }

  // Reads the list (a missing or empty one is created with one profile from
  // the template; one that is unusable is kept aside and rebuilt from the
  // profile files found), fills the combo, selects the stored profile and
  // sets the tabs of the device kind. Called once.
  void LoadProfileList();

  // Selects row `index` (no notification), shows its name and stores it as
  // "profileselect"; the current profile id becomes the row's. A row that
  // does not exist changes nothing.
  void SelectProfile(int index, bool notify = false);
  int GetSelectedIndex();
  const CDuiString& GetCurrentProfileId() const { return m_sCurrentId; }

  CDuiString GetNameEditText();
  void SetNameEditText(const CDuiString& text);
  void ShowProfileMenu(bool visible);
  bool IsProfileMenuShown();

  // Every profile file of the device: count and path n (read again from the
  // list file; "" for an element without a usable id).
  int GetProfileCount();
  CDuiString GetProfilePath(int n);

  // kDone, or kRefused at 50 profiles (and without a combo).
  int AddProfile();
  // kDone: the profile and its file are gone, and the bar has selected the
  // next profile itself (row before, or row 0): the page must switch to
  // GetCurrentProfileId at once. The combo also raises "itemselect" for it.
  // kRefused without a selection or with one profile left.
  int DeleteProfile();
  int CopyProfile();
  // kDone; kNotAProfile when the file is unreadable or no profile of this
  // device kind (the main window shows kProfileImportRefusedText).
  int ImportProfile(const CDuiString& path);
  // kDone; kRefused without a selection, when the stored profile cannot be
  // read (nothing is written then) or the file cannot be written.
  int ExportProfile(const CDuiString& path);
  // The selected profile's file becomes the template with its name and id
  // (the headset keeps its custom equaliser names and values). kRefused
  // without a selection or without a readable template.
  int ResetProfile();
  // kDone, kRefused (no combo, or another row has the name in any letter
  // case), kBlankName.
  int RenameProfile(const CDuiString& name);

  // Selects op tab n (1-9) and clears the other eight, without notifications;
  // nothing happens when a tab is missing.
  void SelectOpTab(int n);

 private:
  CComboUI* Combo();
  CEditUI* NameEdit();
  CControlUI* MenuLayout();
  COptionUI* OpTab(int i);

  // The list file read again; when it cannot be used the last list document
  // stands (a file changed behind our back never loses entries).
  Json::Value& ReadList();
  bool WriteList();
  CDuiString PathOf(const CDuiString& id) const;
  Json::Value ReadTemplate() const;
  std::vector<CDuiString> RowTexts();
  void AppendRow(const CDuiString& name);
  // Appends a profile to the list, the combo and the folder.
  bool AppendProfile(const CDuiString& name, Json::Value profile, bool selectInList);
  void SetTabsOfKind();

  int m_nDeviceKind = 0;
  CDuiString m_sFolder;
  CDuiString m_sTemplatePath;
  CDuiString m_sCurrentId;
  Json::Value m_listDoc;
  Json::Value m_enumDoc;
  bool m_bListLocked = false;  // a broken list file that could not be kept aside

  qova::panels::PanelLookup m_lookup{"CDeviceProfileUI"};
  CComboUI* m_pCombo = nullptr;
  CEditUI* m_pNameEdit = nullptr;
  CControlUI* m_pMenuLayout = nullptr;
  COptionUI* m_pOpTabs[kOpTabCount] = {};
};

// The factory the shell registers under "CDeviceProfileUI".
CControlUI* CreateDeviceProfile();
