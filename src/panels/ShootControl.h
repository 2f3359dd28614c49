#pragma once
// CShootControlUI: the shooting-assist editor of the mouse page. Four guns of
// thirty bullets, one file per gun (ShootFiles.h); one bullet is shown and
// edited at a time. No device I/O: the mouse page sends the files. Class name
// "CShootControlUI" (layout tag "ShootControl"); the page finds it as
// "ShootControlItem"; its layout is "XML\CustomControlXML\ShootControl.xml".
#include "panels/ShootFiles.h"
#include "platform/dui/UIContainer.h"

class COptionUI;
class CEditUI;
class CLabelUI;
class CButtonUI;
class CTabLayoutUI;

class CShootControlUI : public CHorizontalLayoutUI {
 public:
  static constexpr const wchar_t* kClassName = L"CShootControlUI";
  static constexpr const wchar_t* kLayoutTag = L"ShootControl";
  static constexpr const wchar_t* kLayoutFile = L"XML\\CustomControlXML\\ShootControl.xml";
  static constexpr const wchar_t* kInstanceName = L"ShootControlItem";

  CShootControlUI() = default;
  ~CShootControlUI() override;

  static CControlUI* CreateShootControl();

  void SetUserDataDir(const CDuiString& dir) { m_store.SetUserDataDir(dir); }
  void SetDefaultDataDir(const CDuiString& dir) { m_store.SetDefaultDataDir(dir); }

  // The toolkit's initialisation, and the page's once both folders are set:
  // finds the controls, then gives each gun with a missing, empty or corrupt
  // file its default (a corrupt one is kept aside first).
  void Init() override;

  void SelectGun(int gun);
  int GetCurrentGun() const { return m_currentGun; }
  void SelectBullet(int bullet);
  int GetCurrentBullet() const { return m_currentBullet; }
  void SelectPrevBullet() { SelectBullet(m_currentBullet - 1); }
  void SelectNextBullet() { SelectBullet(m_currentBullet + 1); }
  void ShowCurrentBullet() { ShowBullet(m_currentGun, m_currentBullet); }
  void ShowBullet(int gun, int bullet);
  void SaveCurrentBullet() { SaveBullet(m_currentGun, m_currentBullet); }
  bool SaveBullet(int gun, int bullet);
  void ResetCurrentGun() { RestoreDefaultShootFile(m_currentGun); }
  ShootFileResult RestoreDefaultShootFile(int gun);
  // Empty path: nothing. A file that is no shooting file replaces nothing.
  ShootFileResult ImportShootFile(const CDuiString& path);
  ShootFileResult ExportShootFile(const CDuiString& path);
  void UpdateXCheckText();
  void UpdateYCheckText();

  int GetGunCount() const { return m_gunCount; }
  int GetBulletCount() const { return m_bulletCount; }
  const ShootFileStore& GetStore() const { return m_store; }

 private:
  COptionUI* NumberedOption(const wchar_t* prefix, int n);
  void BindControls();

  COptionUI* m_pGunOption0 = nullptr;
  COptionUI* m_pBulletOption0 = nullptr;
  CButtonUI* m_pImportBtn = nullptr;
  CButtonUI* m_pExportBtn = nullptr;
  CButtonUI* m_pSaveBtn = nullptr;
  CButtonUI* m_pResetBtn = nullptr;
  CTabLayoutUI* m_pImageSwitch = nullptr;
  CControlUI* m_pEditLayout = nullptr;
  CLabelUI* m_pIndexLabel = nullptr;
  CButtonUI* m_pPrevBtn = nullptr;
  CButtonUI* m_pNextBtn = nullptr;
  COptionUI* m_pXCheck = nullptr;
  COptionUI* m_pYCheck = nullptr;
  CEditUI* m_pXEdit = nullptr;
  CEditUI* m_pYEdit = nullptr;
  CEditUI* m_pDelayEdit = nullptr;

  int m_currentGun = 0;
  int m_currentBullet = -1;
  int m_gunCount = kShootGunCount;
  int m_bulletCount = kShootBulletCount;
  bool m_toolkitInitDone = false;
  ShootFileStore m_store;
};
