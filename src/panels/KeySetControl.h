#pragma once
// CKeySetControlUI: the key assignment panel of the keyboard and mouse pages.
// It shows the function of one key on one of its pages and builds a function
// back from the user's choices; it holds the key's three records and does no
// device I/O. Class name "CKeySetControlUI"; pages find it as
// "KeySetControlItem"; its layout is "XML\CustomControlXML\KeySetControl.xml".
#include <vector>

#include "core/KeyFunctionRecord.h"
#include "panels/KeySetLogic.h"
#include "platform/dui/UIContainer.h"
#include "platform/msg/WinMsg.h"

class CComboUI;
class CEditUI;
class CTabLayoutUI;
class COptionUI;
class CButtonUI;

// The combos and edits of the panel, for the per-control accessors.
enum class KeySetCombo {
  kFunction, kMouseKey, kSwingDirection, kWheelDirection, kDpi, kMedia, kSystem, kMacro, kRunMode, kGun, kComboKey,
};
enum class KeySetEdit {
  kSwingCount, kSwingDelay, kSwingSpeed, kWheelCount, kWheelDelay, kWheelSpeed, kFireInterval, kFireCount,
  kKeyboardText, kCycleCount,
};

class CKeySetControlUI : public CHorizontalLayoutUI {
 public:
  static constexpr const wchar_t* kClassName = L"CKeySetControlUI";
  static constexpr const wchar_t* kLayoutFile = L"XML\\CustomControlXML\\KeySetControl.xml";
  static constexpr const wchar_t* kInstanceName = L"KeySetControlItem";
  static constexpr int kDeviceKeyboard = 1;
  static constexpr int kDeviceMouse = 2;

  CKeySetControlUI() = default;
  ~CKeySetControlUI() override;

  // Registered with the control factory under kClassName.
  static CControlUI* CreateKeySetControl();

  // Set-up, in this order.
  void BindControls();          // finds and caches the panel's controls
  void SetDeviceType(int kind); // the keyboard hides the DPI and gun rows
  void SetMainWindow(HWND hwnd) { m_hMainWnd = hwnd; }
  HWND GetMainWindow() const { return m_hMainWnd; }
  void SetMacroList(const std::vector<CDuiString>& names);

  // Macro rows kept in step with the macro editor.
  void AddMacroItem(const CDuiString& name);
  void RemoveMacroItem(int row);
  void RenameMacroItem(int row, const CDuiString& name);
  int GetMacroCount() const;

  // Showing.
  void SetKeyValues(const KeyAssignmentEntry& entry);               // mouse: normal + default
  void SetKeyValuesEx(const KeyAssignmentEntry& entry, bool fnLayer);  // keyboard: all three
  void ShowNormalKeyValue();
  void ShowDefaultKeyValue();
  void ShowKeyValue(const KeyFunctionRecord& record);
  void ShowKeyLayout(bool visible);

  // Editing.
  void SetNormalKeyValue(const KeyFunctionRecord& record) { m_entry.normal = record; }
  void StoreKeyValue(const KeyFunctionRecord& record, bool fnLayer);
  // Mouse page: builds from the controls (page 6 from the captured key) into
  // the normal record; returns the whole entry.
  KeyAssignmentEntry BuildKeyValue();
  // Keyboard page: page 6 from the on-screen key; into the Fn-layer record
  // when fnLayer, else the normal one.
  KeyAssignmentEntry BuildKeyValueInto(bool fnLayer);
  const KeyAssignmentEntry& GetKeyValues() const { return m_entry; }
  int GetDeviceType() const { return m_deviceKind; }

  // Small operations.
  int GetFunctionIndex() const;
  int GetFunctionRowId(int row) const;
  int FindFunctionRow(int id) const;
  void SelectFunctionTab(int id);
  int GetMacroRunMode() const;
  void ShowMacroCycle(bool visible);
  void SetKeyboardText(const CDuiString& languageKey);
  void SelectComboCheck(int n);
  int GetComboCheck() const;
  void SelectKeyboardKey(int n);
  int GetSelectedKeyboardKey() const;  // 0 when none is selected
  void EnableEditButtons(bool enabled);

  // Per-control accessors (rows -1 for none or a missing control).
  void SelectComboRow(KeySetCombo combo, int row);
  int GetComboRow(KeySetCombo combo) const;
  void SetEditText(KeySetEdit edit, const CDuiString& text);
  CDuiString GetEditText(KeySetEdit edit) const;

 private:
  CComboUI* Combo(KeySetCombo combo) const;
  CEditUI* Edit(KeySetEdit edit) const;
  COptionUI* FindOption(const wchar_t* prefix, int n) const;
  CControlUI* FindInside(const wchar_t* name) const;
  int SelectedOnScreenKey() const;  // -1 when none
  void ApplyShow(const KeySetShow& show);
  KeySetChoices ReadChoices() const;
  KeyFunctionRecord Build(const KeyFunctionRecord& replaced, KeyBuildMode mode) const;

  CControlUI* m_pKeyLayout = nullptr;
  CComboUI* m_pCombos[11] = {};
  CEditUI* m_pEdits[10] = {};
  CButtonUI* m_pDefaultBtn = nullptr;
  CButtonUI* m_pSaveBtn = nullptr;
  CButtonUI* m_pCancelBtn = nullptr;
  CButtonUI* m_pProSaveBtn = nullptr;
  CTabLayoutUI* m_pTabLayout = nullptr;
  CControlUI* m_pCycleLayout = nullptr;

  KeyAssignmentEntry m_entry{};
  int m_deviceKind = 0;
  HWND m_hMainWnd = nullptr;
};
