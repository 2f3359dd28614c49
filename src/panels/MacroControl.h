#pragma once
// CMacroControlUI: the macro editor panel the keyboard and mouse pages embed
// ("MacroControlItem"). Its children come from "MacroControl.xml"; the
// editor's behaviour is CMacroEditor's, and this class gives it the
// controls: the macro list "macro_name_list", the action rows of
// "macro_action_list", the edits, options and buttons it reads and locks.
#include "panels/MacroEditor.h"
#include "platform/dui/UIlib.h"

// The layout the main window builds for the tag "MacroSetControlUI".
inline constexpr const wchar_t* kMacroControlLayout = L"XML\\CustomControlXML\\MacroControl.xml";
// The panel's one-shot timer that scrolls the selected row into view.
inline constexpr UINT TIMER_MACRO_SCROLL = 4101;
inline constexpr UINT kMacroScrollDelayMs = 50;

class CMacroControlUI : public CHorizontalLayoutUI, public CMacroEditor {
 public:
  CMacroControlUI();
  ~CMacroControlUI() override;

  // The control factory's callback for "CMacroControlUI" (registered with
  // the program's other controls, RegisterProgramControls).
  static CControlUI* CreateMacroControl();

  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;
  void DoEvent(TEventUI& event) override;

  // --- The controls, as the editor sees them ---
  bool IsFixedTimeChecked() const override;
  void SetEditorUnlocked(bool enable) override;
  int ActionRowCount() const override;
  int SelectedActionRow() const override;
  CDuiString ActionRowData(int index) const override;
  CDuiString ActionRowDelay(int index) const override;
  ActionRowLook ActionRowLabels(int index) const override;
  int MacroRowCount() const override;
  int SelectedMacroRow() const override;
  CDuiString MacroRowName(int index) const override;
  CDuiString MacroRowId(int index) const override;

 protected:
  void InsertActionRow(int index, const ActionRowLook& look, const CDuiString& delay, const CDuiString& data) override;
  void RemoveActionRow(int index) override;
  void RemoveAllActionRows() override;
  void SelectActionRow(int index, RowSelect how) override;
  void SetActionRowData(int index, const CDuiString& data) override;
  void SetActionRowDelay(int index, const CDuiString& text) override;
  void SetActionRowLabels(int index, const ActionRowLook& look) override;
  void EnsureActionRowVisible(int index) override;
  void ScrollActionList(ListScroll how) override;
  void ArmScrollTimer() override;
  void StopScrollTimer() override;
  void AppendMacroRow(const CDuiString& name, const CDuiString& id) override;
  void SetMacroRowName(int index, const CDuiString& name) override;
  void RemoveMacroRow(int index) override;
  void SelectMacroRow(int index) override;
  CDuiString NewMacroNameText() const override;
  void SetNewMacroNameText(const CDuiString& text) override;
  void EnableMacroEditing(bool enable) override;
  CDuiString FixedTimeText() const override;
  void SetFixedTimeText(const CDuiString& text) override;
  CDuiString MoveDistanceText(MoveDirection direction) const override;
  bool StopButtonScreenRect(MacroScreenRect& rect) const override;

 private:
  // A child by name, looked up once it exists and kept.
  CControlUI* Child(CControlUI*& cache, const wchar_t* name) const;
  template <class T>
  T* ChildAs(CControlUI*& cache, const wchar_t* name, const wchar_t* iface) const {
    CControlUI* c = Child(cache, name);
    return c ? static_cast<T*>(c->GetInterface(iface)) : nullptr;
  }
  CListUI* ActionList() const;
  CListUI* NameList() const;
  CEditUI* EditNamed(CControlUI*& cache, const wchar_t* name) const;
  CListContainerElementUI* ActionRow(int index) const;
  CListTextElementUI* MacroRow(int index) const;

  // Cached children; mutable because the getters look them up lazily.
  struct Children {
    CControlUI* actionList = nullptr;
    CControlUI* nameList = nullptr;
    CControlUI* newName = nullptr;
    CControlUI* checkTime = nullptr;
    CControlUI* fixedTime = nullptr;
    CControlUI* moveEdits[4] = {nullptr, nullptr, nullptr, nullptr};
    CControlUI* nameTab = nullptr;
    CControlUI* actionTab = nullptr;
    CControlUI* delayTab = nullptr;
    CControlUI* startButton = nullptr;
    CControlUI* stopButton = nullptr;
    CControlUI* editing[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  };
  mutable Children m_children;
};
