#pragma once
// The macro editor's behaviour without its controls: the macro list and its
// files, the action rows, recording from the hooks and inserting mouse
// actions by hand. The panel (CMacroControlUI) provides the controls through
// the view operations below; tests provide plain ones.
#include <json/json.h>

#include <array>
#include <cstdint>
#include <vector>

#include "panels/MacroFiles.h"
#include "panels/MacroRecord.h"
#include "panels/MacroRows.h"
#include "platform/base/UIString.h"

// How a row is selected: quietly, taking the focus, or selected and activated.
enum class RowSelect { kPlain, kFocus, kActivate };
enum class ListScroll { kHome, kEnd, kLineDown };
// The four distance edits of the move inserters.
enum class MoveDirection { kLeft, kRight, kUp, kDown };

struct MacroScreenRect {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  // Left and top edges inside, right and bottom outside.
  bool Contains(LONG x, LONG y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class CMacroEditor {
 public:
  CMacroEditor();
  virtual ~CMacroEditor();
  CMacroEditor(const CMacroEditor&) = delete;
  CMacroEditor& operator=(const CMacroEditor&) = delete;

  // --- Macro list ---
  // The device's user data folder (separators normalised, a final '/').
  void SetMacroFolder(const CDuiString& folder);
  const CDuiString& GetMacroFolder() const { return m_MacroFolder; }
  // Appends the macros of "macro.config" to the list and the name list.
  void LoadMacroList();
  // The names as LoadMacroList read them (the pages fill their key panels).
  std::vector<CDuiString> GetMacroNameList() const { return m_MacroNameList; }
  // The selected macro, -1 when none is selected or the list is empty.
  int GetSelectedMacroIndex() const;
  // Shows the selected macro's events; no selection empties the rows.
  void LoadSelectedMacro();
  void SaveMacro() { SaveSelectedMacro(); }
  void SaveSelectedMacro();
  // Reloads the selected macro from its file, dropping unsaved row changes.
  void CancelMacroEdit() { LoadSelectedMacro(); }
  // "macro_%d" with the first free number; empty when the list is full.
  CDuiString AddMacro();
  // A list entry named after the file's title; empty when the list is full.
  CDuiString AddImportedMacroEntry(const CDuiString& path);
  // Adds the file as a new macro; empty when nothing was imported.
  CDuiString ImportMacro(const CDuiString& path);
  // Copies the selected macro's file to path; false when nothing was copied.
  bool ExportMacro(const CDuiString& path);
  // Renames the selected macro from the new-name edit. index -1 with an empty
  // name: no selection; -1 with "IsEmpty": a blank name; the selected index
  // with an empty name: the name is taken; else the new name.
  CDuiString RenameSelectedMacro(int& index);
  // Deletes the selected macro and its file; its former index, or -1.
  int DeleteSelectedMacro();

  // --- Action rows ---
  // Replaces the rows with the events of the macro file; true.
  bool LoadMacroFile(const CDuiString& path);
  // Writes the selected macro and its rows to the macro file at path.
  void WriteMacroFile(const CDuiString& path);
  void MoveActionToTop();
  void MoveActionToBottom();
  void MoveActionUp();
  void MoveActionDown();
  void DeleteSelectedAction();
  void DeleteAllActions();
  // The one-shot scroll timer fired: bring the selected row into view.
  void OnScrollTimer();

  // --- Recording ---
  // Starts a recording: the time mode, the tick of the start, the fixed
  // delay for mode 2, fresh repeat filters, and the editor locked. The hook
  // mode is the shell's.
  void StartRecord(int mode, int hook_mode = MACRO_HOOK_APPEND);
  void StopRecord();
  void OnHookKeyAppend(UINT message, const MacroKeyHookRecord* record) { RecordKey(MacroPlacement::kAppend, message, record); }
  void OnHookKeyInsertBefore(UINT message, const MacroKeyHookRecord* record) { RecordKey(MacroPlacement::kInsertBefore, message, record); }
  void OnHookKeyInsertAfter(UINT message, const MacroKeyHookRecord* record) { RecordKey(MacroPlacement::kInsertAfter, message, record); }
  void OnHookKeyReplace(UINT message, const MacroKeyHookRecord* record) { RecordKey(MacroPlacement::kReplace, message, record); }
  void OnHookMouseAppend(UINT message, const MacroMouseHookRecord* record) { RecordMouse(MacroPlacement::kAppend, message, record); }
  void OnHookMouseInsertBefore(UINT message, const MacroMouseHookRecord* record) { RecordMouse(MacroPlacement::kInsertBefore, message, record); }
  void OnHookMouseInsertAfter(UINT message, const MacroMouseHookRecord* record) { RecordMouse(MacroPlacement::kInsertAfter, message, record); }
  void OnHookMouseReplace(UINT message, const MacroMouseHookRecord* record) { RecordMouse(MacroPlacement::kReplace, message, record); }
  // The same, by hook mode (4, 8, 16, 32); other modes record nothing.
  void OnHookKey(int hook_mode, UINT message, const MacroKeyHookRecord* record);
  void OnHookMouse(int hook_mode, UINT message, const MacroMouseHookRecord* record);

  // --- Hand-inserted mouse actions ---
  // message 0x201..0x208 (left, right, middle down and up), 0x20B / 0x20C
  // (X button down / up: param 0 forward, else back) or 0x200 (move: param 0
  // left, 1 right, 2 up, 3 down, by the distance edit).
  void InsertMouseAction(UINT message, int param);
  void InsertLeftDown() { InsertMouseAction(WM_LBUTTONDOWN, 0); }
  void InsertLeftUp() { InsertMouseAction(WM_LBUTTONUP, 0); }
  void InsertRightDown() { InsertMouseAction(WM_RBUTTONDOWN, 0); }
  void InsertRightUp() { InsertMouseAction(WM_RBUTTONUP, 0); }
  void InsertMiddleDown() { InsertMouseAction(WM_MBUTTONDOWN, 0); }
  void InsertMiddleUp() { InsertMouseAction(WM_MBUTTONUP, 0); }
  void InsertForwardDown() { InsertMouseAction(WM_XBUTTONDOWN, 0); }
  void InsertForwardUp() { InsertMouseAction(WM_XBUTTONUP, 0); }
  void InsertBackDown() { InsertMouseAction(WM_XBUTTONDOWN, 1); }
  void InsertBackUp() { InsertMouseAction(WM_XBUTTONUP, 1); }
  void InsertMouseMoveX(bool left) { InsertMouseAction(WM_MOUSEMOVE, left ? 0 : 1); }
  void InsertMouseMoveY(bool up) { InsertMouseAction(WM_MOUSEMOVE, up ? 2 : 3); }

  // Takes the fixed-time edit into the fixed delay (0..65535).
  void ReadFixedTime();
  int GetFixedTime() const { return m_MacroFixedTime; }
  int GetRecordTimeMode() const { return m_MacroRedioTime; }
  bool IsRowRecorded() const { return m_MacroRowRecorded != 0; }

  // --- The controls, as the editor sees them ---
  // "macro_check_time" is ticked.
  virtual bool IsFixedTimeChecked() const = 0;
  // Locks (false) or unlocks (true) the editing controls while recording.
  virtual void SetEditorUnlocked(bool enable) = 0;

  // "macro_action_list": rows, selection (-1 none), each row's stored event
  // text and delay edit.
  virtual int ActionRowCount() const = 0;
  virtual int SelectedActionRow() const = 0;
  virtual CDuiString ActionRowData(int index) const = 0;
  virtual CDuiString ActionRowDelay(int index) const = 0;
  virtual ActionRowLook ActionRowLabels(int index) const = 0;
  // "macro_name_list": rows, selection, each row's name and identifier.
  virtual int MacroRowCount() const = 0;
  virtual int SelectedMacroRow() const = 0;
  virtual CDuiString MacroRowName(int index) const = 0;
  virtual CDuiString MacroRowId(int index) const = 0;

 protected:
  // Adds a row at index (== count: the end); selection is left to the caller.
  virtual void InsertActionRow(int index, const ActionRowLook& look, const CDuiString& delay,
                               const CDuiString& data) = 0;
  virtual void RemoveActionRow(int index) = 0;
  virtual void RemoveAllActionRows() = 0;
  // -1 clears the selection.
  virtual void SelectActionRow(int index, RowSelect how) = 0;
  virtual void SetActionRowData(int index, const CDuiString& data) = 0;
  virtual void SetActionRowDelay(int index, const CDuiString& text) = 0;
  virtual void SetActionRowLabels(int index, const ActionRowLook& look) = 0;
  virtual void EnsureActionRowVisible(int index) = 0;
  virtual void ScrollActionList(ListScroll how) = 0;
  // TIMER_MACRO_SCROLL: one shot, 50 ms.
  virtual void ArmScrollTimer() = 0;
  virtual void StopScrollTimer() = 0;

  virtual void AppendMacroRow(const CDuiString& name, const CDuiString& id) = 0;
  virtual void SetMacroRowName(int index, const CDuiString& name) = 0;
  virtual void RemoveMacroRow(int index) = 0;
  virtual void SelectMacroRow(int index) = 0;

  // "macro_edit_macroname".
  virtual CDuiString NewMacroNameText() const = 0;
  virtual void SetNewMacroNameText(const CDuiString& text) = 0;
  // "macro_action_layout", "mouse_move_layout", "macro_btn_export",
  // "macro_btn_name_sub" and "macro_btn_name_edit".
  virtual void EnableMacroEditing(bool enable) = 0;
  // "macro_fixed_time_edit"; setting puts the caret at the end.
  virtual CDuiString FixedTimeText() const = 0;
  virtual void SetFixedTimeText(const CDuiString& text) = 0;
  // "mouse_x_left_edit", "mouse_x_right_edit", "mouse_y_up_edit", "mouse_y_down_edit".
  virtual CDuiString MoveDistanceText(MoveDirection direction) const = 0;
  // "macro_btn_stopredio" in screen coordinates; false when it has no place.
  virtual bool StopButtonScreenRect(MacroScreenRect& rect) const = 0;

 private:
  bool IsNameTaken(const CDuiString& name) const;
  CDuiString NewMacroId() const;
  CDuiString AppendNewMacro(const CDuiString& name);
  CDuiString SelectedMacroFilePath() const;
  void MoveSelectedAction(int target, int selected);
  void RecordKey(MacroPlacement placement, UINT message, const MacroKeyHookRecord* record);
  void RecordMouse(MacroPlacement placement, UINT message, const MacroMouseHookRecord* record);
  void AddRecordedRow(MacroPlacement placement, const RecordedAction& action);
  void ReplaceSelectedRow(int selected, const RecordedAction& action);
  int MeasureDelay();
  void SetRowDelay(int index, int delay);

  int m_MacroRedioTime = RECORD_TIME_REAL;  // RecordTimeMode of the running recording
  int m_MacroRowRecorded = 0;               // a recording has added a row
  int m_MacroFixedTime = kDefaultFixedDelay;
  std::uint32_t m_MacroLastTick = 0;
  CDuiString m_MacroFolder;
  std::vector<CDuiString> m_MacroNameList;
  // One filter per placement; reset when a recording starts.
  std::array<KeyRepeatFilter, kMacroPlacementCount> m_KeyFilters{};
  std::array<MouseRepeatFilter, kMacroPlacementCount> m_MouseFilters{};
};
