#include "panels/MacroEditor.h"

#include <climits>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "core/StringHelpers.h"
#include "panels/KeyNumberText.h"
#include "panels/MacroKeyTables.h"
#include "platform/base/Tick.h"

namespace {

constexpr BYTE kForwardButton = 0x10;
constexpr BYTE kBackButton = 0x08;
constexpr const wchar_t* kRenameBlank = L"IsEmpty";

// The fixed-time edit as an unsigned 32-bit number, as wcstoul reads it:
// blanks, a sign, digits; a minus negates modulo 2^32; too large saturates.
std::uint32_t ReadUnsigned32(const CDuiString& text) {
  const std::wstring& s = text.str();
  std::size_t i = 0;
  while (i < s.size() && std::iswspace(static_cast<wint_t>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) negative = s[i++] == L'-';
  std::uint64_t n = 0;
  for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) {
    n = n * 10 + static_cast<std::uint64_t>(s[i] - L'0');
    if (n > UINT32_MAX) return UINT32_MAX;
  }
  const auto value = static_cast<std::uint32_t>(n);
  return negative ? 0u - value : value;
}

}  // namespace

CMacroEditor::CMacroEditor() : m_MacroLastTick(GetTickCount()) {}

CMacroEditor::~CMacroEditor() = default;

// --- Macro list ---

void CMacroEditor::SetMacroFolder(const CDuiString& folder) { m_MacroFolder = NormalizeMacroFolder(folder); }

void CMacroEditor::LoadMacroList() {
  if (m_MacroFolder.IsEmpty()) return;
  for (const MacroInfoEntry& entry : ReadMacroList(m_MacroFolder)) {
    AppendMacroRow(entry.name, entry.id);
    m_MacroNameList.push_back(entry.name);
  }
}

int CMacroEditor::GetSelectedMacroIndex() const {
  if (MacroRowCount() <= 0) return -1;
  return SelectedMacroRow();
}

CDuiString CMacroEditor::SelectedMacroFilePath() const {
  const int sel = SelectedMacroRow();
  if (sel < 0) return CDuiString();
  return MacroFilePath(m_MacroFolder, MacroRowId(sel));
}

void CMacroEditor::LoadSelectedMacro() {
  if (SelectedMacroRow() < 0) {
    RemoveAllActionRows();
    SelectActionRow(-1, RowSelect::kPlain);
    return;
  }
  // An identifier that is not a time stamp names no file: like none at all.
  const CDuiString path = SelectedMacroFilePath();
  if (path.IsEmpty()) return;
  EnableMacroEditing(true);
  LoadMacroFile(path);
}

void CMacroEditor::SaveSelectedMacro() {
  const CDuiString path = SelectedMacroFilePath();
  if (!path.IsEmpty()) WriteMacroFile(path);
}

bool CMacroEditor::IsNameTaken(const CDuiString& name) const {
  const int count = MacroRowCount();
  for (int i = 0; i < count; ++i)
    if (MacroRowName(i).CompareNoCase(name) == 0) return true;
  return false;
}

CDuiString CMacroEditor::NewMacroId() const {
  // Time stamps never repeat within a run; a clock set back could still meet
  // a macro of an earlier run, and two macros must never share a file.
  for (;;) {
    CDuiString id = CDuiString::FromUtf8(MakeTimeStamp());
    bool used = false;
    const int count = MacroRowCount();
    for (int i = 0; i < count && !used; ++i) used = MacroRowId(i) == id;
    std::error_code ec;
    if (!used && !std::filesystem::exists(MacroFilePath(m_MacroFolder, id).ToUtf8(), ec)) return id;
  }
}

CDuiString CMacroEditor::AppendNewMacro(const CDuiString& name) {
  const int index = MacroRowCount();
  const CDuiString id = NewMacroId();
  AppendMacroRow(name, id);
  SetMacroListEntry(m_MacroFolder, index, name, id);
  SelectMacroRow(index);
  return name;
}

CDuiString CMacroEditor::AddMacro() {
  if (MacroRowCount() >= kMaxMacrosPerDevice) return CDuiString();
  CDuiString name;
  for (int k = 1;; ++k) {
    name.Format(L"macro_%d", k);
    if (!IsNameTaken(name)) break;
  }
  return AppendNewMacro(name);
}

CDuiString CMacroEditor::AddImportedMacroEntry(const CDuiString& path) {
  if (MacroRowCount() >= kMaxMacrosPerDevice) return CDuiString();
  CDuiString name = GetFileTitle(path);
  for (int k = 1; IsNameTaken(name);) {
    ++k;
    name.Format(L"%d", k);
  }
  return AppendNewMacro(name);
}

CDuiString CMacroEditor::ImportMacro(const CDuiString& path) {
  if (path.IsEmpty()) return CDuiString();
  // Read first: a source that cannot be read adds no macro and empties nothing.
  std::optional<std::string> bytes = ReadFileForCopy(path);
  if (!bytes) return CDuiString();
  const CDuiString name = AddImportedMacroEntry(path);
  if (name.IsEmpty()) return name;
  const CDuiString target = SelectedMacroFilePath();
  if (!IsSameFile(path, target)) WriteCopiedFile(target, *bytes);
  LoadSelectedMacro();
  return name;
}

bool CMacroEditor::ExportMacro(const CDuiString& path) {
  if (path.IsEmpty() || SelectedMacroRow() < 0) return false;
  return CopyMacroFile(SelectedMacroFilePath(), path);
}

CDuiString CMacroEditor::RenameSelectedMacro(int& index) {
  const int sel = SelectedMacroRow();
  if (sel < 0) {
    index = -1;
    return CDuiString();
  }
  const CDuiString name = NewMacroNameText();
  if (IsBlankString(name)) {
    index = -1;
    return kRenameBlank;
  }
  index = sel;
  if (IsNameTaken(name)) return CDuiString();
  SetMacroRowName(sel, name);
  RenameMacroListEntry(m_MacroFolder, sel, name);
  SetNewMacroNameText(CDuiString());
  return name;
}

int CMacroEditor::DeleteSelectedMacro() {
  const int sel = SelectedMacroRow();
  if (sel < 0 || MacroRowCount() <= 0) return -1;
  const CDuiString path = SelectedMacroFilePath();
  if (!path.IsEmpty()) {
    std::error_code ec;
    std::filesystem::remove(path.ToUtf8(), ec);
  }
  RemoveMacroRow(sel);
  RemoveAllActionRows();
  SelectActionRow(-1, RowSelect::kPlain);
  SelectMacroRow(0);
  RemoveMacroListEntry(m_MacroFolder, sel);
  if (MacroRowCount() == 0) EnableMacroEditing(false);
  return sel;
}

// --- Action rows ---

bool CMacroEditor::LoadMacroFile(const CDuiString& path) {
  RemoveAllActionRows();
  SelectActionRow(-1, RowSelect::kPlain);
  for (const Json::Value& event : ReadMacroEvents(path))
    InsertActionRow(ActionRowCount(), DescribeMacroEvent(event), MacroDelayText(event), MacroEventToText(event));
  return true;
}

void CMacroEditor::WriteMacroFile(const CDuiString& path) {
  const int sel = SelectedMacroRow();
  if (sel < 0) return;
  const CDuiString id = MacroRowId(sel);
  if (id.IsEmpty() || path.IsEmpty()) return;
  std::vector<Json::Value> events;
  const int count = ActionRowCount();
  for (int i = 0; i < count; ++i) {
    CDuiString text = ActionRowDelay(i);
    if (text.IsEmpty()) {
      text = L"0";
      SetActionRowDelay(i, text);
    }
    // A row without a usable event is left out; the rows after it are kept.
    std::optional<Json::Value> event = MacroEventFromText(ActionRowData(i));
    if (!event) continue;
    (*event)["Delay"] = DecimalText(ClampMacroDelay(LeadingDecimal(text))).ToUtf8();
    SetActionRowData(i, MacroEventToText(*event));
    events.push_back(std::move(*event));
  }
  WriteJsonFile(path, BuildMacroFile(MacroRowName(sel), id, events));
}

void CMacroEditor::MoveSelectedAction(int target, int selected) {
  const CDuiString data = ActionRowData(selected);
  RemoveActionRow(selected);
  const Json::Value event = MacroEventFromText(data).value_or(Json::Value());
  InsertActionRow(target, DescribeMacroEvent(event), MacroDelayText(event), data);
  SelectActionRow(target, RowSelect::kPlain);
}

void CMacroEditor::MoveActionToTop() {
  const int s = SelectedActionRow();
  if (s <= 0) return;
  MoveSelectedAction(0, s);
  ScrollActionList(ListScroll::kHome);
}

void CMacroEditor::MoveActionToBottom() {
  const int n = ActionRowCount();
  const int s = SelectedActionRow();
  if (s < 0 || s >= n - 1) return;
  MoveSelectedAction(n - 1, s);
  ScrollActionList(ListScroll::kEnd);
}

void CMacroEditor::MoveActionUp() {
  const int n = ActionRowCount();
  const int s = SelectedActionRow();
  if (s <= 0 || s >= n) return;
  MoveSelectedAction(s - 1, s);
  if (s + 5 < n) EnsureActionRowVisible(s + 5);
  else ScrollActionList(ListScroll::kEnd);
}

void CMacroEditor::MoveActionDown() {
  const int n = ActionRowCount();
  const int s = SelectedActionRow();
  if (s < 0 || s >= n - 1) return;
  MoveSelectedAction(s + 1, s);
  if (s + 7 < n) EnsureActionRowVisible(s + 7);
  else ScrollActionList(ListScroll::kEnd);
}

void CMacroEditor::DeleteSelectedAction() {
  const int s = SelectedActionRow();
  if (s < 0) return;
  RemoveActionRow(s);
  SelectActionRow(-1, RowSelect::kPlain);
}

void CMacroEditor::DeleteAllActions() {
  RemoveAllActionRows();
  SelectActionRow(-1, RowSelect::kPlain);
}

void CMacroEditor::OnScrollTimer() {
  StopScrollTimer();
  const int s = SelectedActionRow();
  if (s >= 0) EnsureActionRowVisible(s);
}

// --- Recording ---

void CMacroEditor::StartRecord(int mode, int /*hook_mode*/) {
  m_MacroRedioTime = mode;
  m_MacroLastTick = GetTickCount();
  // A key still held when the last recording stopped must count at its next
  // press, so every recording starts with fresh filters.
  m_KeyFilters.fill({});
  m_MouseFilters.fill({});
  if (mode == RECORD_TIME_FIXED) ReadFixedTime();
  SetEditorUnlocked(false);
}

void CMacroEditor::StopRecord() { SetEditorUnlocked(true); }

namespace {
bool PlacementOfHookMode(int hook_mode, MacroPlacement& placement) {
  switch (hook_mode) {
    case MACRO_HOOK_APPEND: placement = MacroPlacement::kAppend; return true;
    case MACRO_HOOK_INSERT_BEFORE: placement = MacroPlacement::kInsertBefore; return true;
    case MACRO_HOOK_INSERT_AFTER: placement = MacroPlacement::kInsertAfter; return true;
    case MACRO_HOOK_REPLACE: placement = MacroPlacement::kReplace; return true;
    default: return false;
  }
}
}  // namespace

void CMacroEditor::OnHookKey(int hook_mode, UINT message, const MacroKeyHookRecord* record) {
  MacroPlacement placement;
  if (PlacementOfHookMode(hook_mode, placement)) RecordKey(placement, message, record);
}

void CMacroEditor::OnHookMouse(int hook_mode, UINT message, const MacroMouseHookRecord* record) {
  MacroPlacement placement;
  if (PlacementOfHookMode(hook_mode, placement)) RecordMouse(placement, message, record);
}

void CMacroEditor::RecordKey(MacroPlacement placement, UINT message, const MacroKeyHookRecord* record) {
  if (!record) return;
  const int sel = SelectedActionRow();
  if (placement == MacroPlacement::kReplace && sel < 0) return;
  KeyRepeatFilter& filter = m_KeyFilters[static_cast<std::size_t>(placement)];
  std::optional<RecordedAction> action = KeyHookToAction(message, *record, filter);
  if (!action) return;
  if (placement == MacroPlacement::kReplace) ReplaceSelectedRow(sel, *action);
  else AddRecordedRow(placement, *action);
}

void CMacroEditor::RecordMouse(MacroPlacement placement, UINT message, const MacroMouseHookRecord* record) {
  if (!record) return;
  const int sel = SelectedActionRow();
  if (placement == MacroPlacement::kReplace && sel < 0) return;
  MouseRepeatFilter& filter = m_MouseFilters[static_cast<std::size_t>(placement)];
  std::optional<RecordedAction> action = MouseHookToAction(message, *record, filter);
  if (!action) return;
  // The click that ends the recording is no part of the macro.
  MacroScreenRect stop;
  if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) && StopButtonScreenRect(stop) &&
      stop.Contains(record->x, record->y))
    return;
  if (placement == MacroPlacement::kReplace) ReplaceSelectedRow(sel, *action);
  else AddRecordedRow(placement, *action);
}

int CMacroEditor::MeasureDelay() {
  switch (m_MacroRedioTime) {
    case RECORD_TIME_FIXED:
      return m_MacroFixedTime;
    case RECORD_TIME_REAL: {
      const std::uint32_t now = GetTickCount();
      const std::uint32_t elapsed = now - m_MacroLastTick;  // wraps harmlessly
      m_MacroLastTick = now;
      return elapsed >= kMaxMacroDelay ? static_cast<int>(kMaxMacroDelay) : static_cast<int>(elapsed);
    }
    default:
      return 0;
  }
}

void CMacroEditor::SetRowDelay(int index, int delay) {
  std::optional<Json::Value> event = MacroEventFromText(ActionRowData(index));
  if (event) {
    (*event)["Delay"] = std::to_string(delay);
    SetActionRowData(index, MacroEventToText(*event));
  }
  SetActionRowDelay(index, DecimalText(delay));
}

void CMacroEditor::AddRecordedRow(MacroPlacement placement, const RecordedAction& action) {
  const int count = ActionRowCount();
  if (count >= kMaxMacroEvents) return;
  const int sel = SelectedActionRow();
  int index = count;
  bool first_row = count == 0;
  if (placement != MacroPlacement::kAppend) {
    if (sel < 0) return;
    index = placement == MacroPlacement::kInsertBefore ? sel : sel + 1;
    first_row = placement == MacroPlacement::kInsertBefore && sel == 0;
  }
  const int measured = MeasureDelay();
  const int delay = first_row || m_MacroRedioTime != RECORD_TIME_FIXED ? 0 : measured;
  const Json::Value event = MakeMacroEvent(action.down, action.button, action.type, delay);
  InsertActionRow(index, DescribeAction(action.nameId, action.mouse, action.down), DecimalText(delay),
                  MacroEventToText(event));
  if (placement == MacroPlacement::kInsertBefore) SelectActionRow(sel + 1, RowSelect::kFocus);
  // The row before learns how long it was until this event.
  if (!first_row && m_MacroRowRecorded) SetRowDelay(index - 1, measured);
  m_MacroRowRecorded = 1;
  if (placement == MacroPlacement::kAppend) SelectActionRow(ActionRowCount() - 1, RowSelect::kActivate);
  else if (placement == MacroPlacement::kInsertAfter) SelectActionRow(sel + 1, RowSelect::kActivate);
  ArmScrollTimer();
}

void CMacroEditor::ReplaceSelectedRow(int selected, const RecordedAction& action) {
  std::optional<Json::Value> event = MacroEventFromText(ActionRowData(selected));
  if (!event) event = MakeMacroEvent(false, 0, 0, LeadingDecimal(ActionRowDelay(selected)));
  (*event)["Button"] = action.button;
  (*event)["Type"] = action.type;
  SetActionRowLabels(selected, DescribeAction(action.nameId, action.mouse, IsMacroEventDown(*event)));
  SetActionRowData(selected, MacroEventToText(*event));
}

// --- Hand-inserted mouse actions ---

void CMacroEditor::InsertMouseAction(UINT message, int param) {
  bool down = false;
  int type = MACRO_EVENT_MOUSE_BUTTON;
  int button = 0;
  const wchar_t* name = nullptr;
  bool move = false;
  if (message == WM_MOUSEMOVE) {
    static const MoveDirection kDirections[] = {MoveDirection::kLeft, MoveDirection::kRight, MoveDirection::kUp,
                                                MoveDirection::kDown};
    if (param < 0 || param > 3) return;
    move = true;
    down = param == 0 || param == 2;  // left and up
    type = param < 2 ? MACRO_EVENT_MOVE_X : MACRO_EVENT_MOVE_Y;
    button = LeadingDecimal(MoveDistanceText(kDirections[param])) & 0xFF;
    name = MouseNameIdOf(FindMouseMoveRow(static_cast<BYTE>(type | (down ? 0x80 : 0))));
  } else if (message == WM_XBUTTONDOWN || message == WM_XBUTTONUP) {
    down = message == WM_XBUTTONDOWN;
    button = param == 0 ? kForwardButton : kBackButton;
    name = MouseNameIdOf(FindMouseButtonEventRow(static_cast<BYTE>(button)));
  } else {
    const int row = message <= 0xFFFF ? FindMouseMessageRow(static_cast<WORD>(message)) : -1;
    if (row < 0) return;
    const MouseEventRow& r = MouseEventTable[static_cast<std::size_t>(row)];
    down = r.IsDown();
    type = r.Type();
    button = r.button;
    name = MouseNameIdOf(row);
  }

  const int count = ActionRowCount();
  int sel = SelectedActionRow();
  if (sel < 0) sel = 0;
  const int index = count == 0 ? 0 : sel + 1;
  ActionRowLook look = DescribeAction(name, true, down);
  if (move) {
    look.actionStyle = kMacroLabelTextStyle;
    look.actionText = DecimalText(button);
  }
  const Json::Value event = MakeMacroEvent(down, button, type, m_MacroFixedTime);
  InsertActionRow(index, look, DecimalText(m_MacroFixedTime), MacroEventToText(event));
  SelectActionRow(-1, RowSelect::kPlain);
  if (sel + 1 < ActionRowCount()) SelectActionRow(sel + 1, RowSelect::kFocus);
  ScrollActionList(ListScroll::kLineDown);
}

void CMacroEditor::ReadFixedTime() {
  std::uint32_t n = ReadUnsigned32(FixedTimeText());
  if (n == static_cast<std::uint32_t>(m_MacroFixedTime)) return;
  if (n > static_cast<std::uint32_t>(kMaxMacroDelay)) n = static_cast<std::uint32_t>(kMaxMacroDelay);
  SetFixedTimeText(DecimalText(n));
  m_MacroFixedTime = static_cast<int>(n);
}
