// The keyboard page's screen editor commands: the editor window, the frame
// list and its items, selection, undo, invert, delete and clear, the frame
// sets, the loading tip, tools and colours.
//
// The page's frame list (KeyboardScreen::frames) is the frames' data; the
// items of "screen_view_tab" show copies of it and the editor edits a copy
// of the current frame, written back on every stroke's end.
#include <algorithm>
#include <cstdio>

#include "core/StringHelpers.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "pages/screen/KeyboardScreen.h"
#include "pages/screen/ScreenViewControl.h"
#include "pages/screen/ScreenWnd.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"

using namespace qova::screen;

namespace {

int ActiveSet(int set) { return set == 1 ? 1 : 0; }

DWORD ColorArgb(const ScreenColor& c) {
  return 0xFF000000u | static_cast<DWORD>(c.red) << 16 | static_cast<DWORD>(c.green) << 8 | c.blue;
}

ScreenColor ColorOf(DWORD argb) {
  return ScreenColor{static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb)};
}

CDuiString ItemName(int n) {
  CDuiString name;
  name.Format(L"%s%d", CScreenViewControlUI::kNamePrefix, n);
  return name;
}

}  // namespace

// ---------------------------------------------------------------------------
// The frame list's items

CContainerUI* CZarvikKeyboardDevice::ScreenViewTab() {
  CControlUI* c = Cached(Screen().controls.viewTab, L"screen_view_tab");
  return c ? static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER)) : nullptr;
}

CScreenViewControlUI* CZarvikKeyboardDevice::ScreenItem(int n) {
  CContainerUI* tab = ScreenViewTab();
  if (!tab || n < 0 || n >= tab->GetCount()) return nullptr;
  CControlUI* c = tab->GetItemAt(n);
  return c ? static_cast<CScreenViewControlUI*>(c->GetInterface(CScreenViewControlUI::kClassName)) : nullptr;
}

void CZarvikKeyboardDevice::ShowFrameInItem(int n) {
  KeyboardScreen& s = Screen();
  CScreenViewControlUI* item = ScreenItem(n);
  if (!item || n < 0 || n >= static_cast<int>(s.frames.size())) return;
  item->Frame() = s.frames[static_cast<std::size_t>(n)].frame;
  item->Invalidate();
}

void CZarvikKeyboardDevice::AppendFrameItem(int n) {
  KeyboardScreen& s = Screen();
  CContainerUI* tab = ScreenViewTab();
  if (!tab || n < 0 || n >= static_cast<int>(s.frames.size())) return;
  auto* item = new CScreenViewControlUI;  // the list owns its items
  item->SetName(ItemName(n));
  item->SetFixedHeight(96);
  item->SetFixedWidth(160);
  item->SetPadding(RECT{0, 0, 3, 0});
  item->Frame() = s.frames[static_cast<std::size_t>(n)].frame;
  tab->Add(item);
}

void CZarvikKeyboardDevice::RebuildFrameList() {
  CContainerUI* tab = ScreenViewTab();
  if (!tab) return;
  tab->RemoveAll();
  for (std::size_t i = 0; i < Screen().frames.size(); ++i) AppendFrameItem(static_cast<int>(i));
}

void CZarvikKeyboardDevice::EditorFromFrame(int n) {
  KeyboardScreen& s = Screen();
  if (!s.editor || n < 0 || n >= static_cast<int>(s.frames.size())) return;
  const ScreenFrame& frame = s.frames[static_cast<std::size_t>(n)].frame;
  s.editor->Frame().cells = frame.cells;
  SetPenColor(ColorArgb(frame.pen));
  SetBackgroundColor(ColorArgb(frame.background));
  s.editor->Refresh();
}

// ---------------------------------------------------------------------------
// The editor window

ScreenWnd* CZarvikKeyboardDevice::GetScreenEditor() {
  KeyboardScreen& s = Screen();
  return s.editor && s.editor->GetHWND() ? s.editor.get() : nullptr;
}

void CZarvikKeyboardDevice::OpenScreenEditor(HWND parent, int dpi) {
  KeyboardScreen& s = Screen();
  if (GetScreenEditor()) return;
  // A window the user closed leaves its object behind: a new one replaces it.
  s.editor.reset();
  auto editor = std::make_unique<ScreenWnd>();
  if (!editor->Open(parent, GetMainHwnd())) {
    DebugOutputF("screen editor: the window was not made");
    return;
  }
  editor->SetDPI(dpi);
  editor->PlaceNearParent();
  s.editor = std::move(editor);
  // The combos show what the editor does: pen and one cell unless chosen
  // otherwise, and the active set.
  if (CComboUI* tool = ScreenCombo(s.controls.toolCombo, L"Screen_tool_combo_Select"); tool && tool->GetCurSel() < 0)
    tool->SelectItem(0, false, false);
  if (CComboUI* size = ScreenCombo(s.controls.sizeCombo, L"Pixel_size_combo_Select"); size && size->GetCurSel() < 0)
    size->SelectItem(0, false, false);
  OnScreenToolSelect();
  OnPixelSizeSelect();
  if (CComboUI* mode = ScreenCombo(s.controls.modeCombo, L"screen_mode_combo_Select"))
    mode->SelectItem(ActiveSet(m_nScreenSet), false, false);
  HighlightFrameSet(ActiveSet(m_nScreenSet));
}

CComboUI* CZarvikKeyboardDevice::ScreenCombo(CControlUI*& cache, const wchar_t* name) {
  CControlUI* c = Cached(cache, name);
  return c ? static_cast<CComboUI*>(c->GetInterface(DUI_CTR_COMBO)) : nullptr;
}

void CZarvikKeyboardDevice::CloseScreenEditor() {
  KeyboardScreen& s = Screen();
  if (!s.editor) return;
  if (CContainerUI* tab = ScreenViewTab()) tab->RemoveAll();
  if (CComboUI* combo = ScreenCombo(s.controls.toolCombo, L"Screen_tool_combo_Select")) combo->SelectItem(0, false, false);
  if (CComboUI* combo = ScreenCombo(s.controls.sizeCombo, L"Pixel_size_combo_Select")) combo->SelectItem(0, false, false);
  s.editor->Destroy();
  s.editor.reset();
}

void CZarvikKeyboardDevice::SelectScreenFunction(int page) {
  if (page != 0 && page != 1) return;
  KeyboardScreen& s = Screen();
  if (CControlUI* c = Cached(s.controls.functionSwitch, L"screen_function_switch"))
    if (auto* tab = static_cast<CTabLayoutUI*>(c->GetInterface(DUI_CTR_TABLAYOUT))) tab->SelectItem(page, false);
  SetOption(s.controls.frameOption, L"frame_option", page == 0);
  SetOption(s.controls.uploadingOption, L"uploading_option", page == 1);
}

void CZarvikKeyboardDevice::ResetScreenFunctionSwitch() {
  KeyboardScreen& s = Screen();
  if (CControlUI* c = Cached(s.controls.functionSwitch, L"screen_function_switch"))
    if (auto* tab = static_cast<CTabLayoutUI*>(c->GetInterface(DUI_CTR_TABLAYOUT))) tab->SelectItem(0, false);
}

// ---------------------------------------------------------------------------
// Frames

void CZarvikKeyboardDevice::SelectFrame(int n) {
  KeyboardScreen& s = Screen();
  s.currentFrame = n;
  if (CContainerUI* tab = ScreenViewTab()) {
    for (int i = 0; i < tab->GetCount(); ++i)
      if (auto* item = ScreenItem(i)) item->Selected(i == n, false);
  }
  if (n < 0 || n >= static_cast<int>(s.frames.size())) return;
  EditorFromFrame(n);
  ResetUndo();
}

void CZarvikKeyboardDevice::LoadFrameIntoEditor(int n) {
  KeyboardScreen& s = Screen();
  if (!GetScreenEditor() || n < 0 || n >= static_cast<int>(s.frames.size())) return;
  EditorFromFrame(n);
  // The notification reaches SelectFrame through the main window; the page
  // does not wait for it.
  if (CScreenViewControlUI* item = ScreenItem(n)) item->Selected(true, true);
  SelectFrame(n);
}

void CZarvikKeyboardDevice::SyncEditorToFrame() {
  KeyboardScreen& s = Screen();
  ScreenWnd* editor = GetScreenEditor();
  const int k = s.currentFrame;
  if (!editor || k < 0 || k >= static_cast<int>(s.frames.size())) return;
  s.frames[static_cast<std::size_t>(k)].frame.cells = editor->Frame().cells;
  ShowFrameInItem(k);
}

void CZarvikKeyboardDevice::PaintCurrentFrame(int on, int cell) {
  KeyboardScreen& s = Screen();
  const int k = s.currentFrame;
  if (k < 0 || k >= static_cast<int>(s.frames.size())) return;
  const int row = cell >> 16, column = cell & 0xFF;
  ScreenFrame& frame = s.frames[static_cast<std::size_t>(k)].frame;
  const ScreenColor& c = on ? frame.pen : frame.background;
  // Cells outside the screen (the message carries anything) change nothing.
  if (!frame.SetPoint(row, column, ScreenPixel{c.red, c.green, c.blue, on ? 1 : 0})) return;
  if (CScreenViewControlUI* item = ScreenItem(k)) item->SetPoint(nullptr, on, cell);
}

// ---------------------------------------------------------------------------
// Undo

void CZarvikKeyboardDevice::EnableScreenUndo(bool enable) {
  if (CControlUI* button = Cached(Screen().controls.undoButton, L"screen_undo_btn")) button->SetEnabled(enable);
}

void CZarvikKeyboardDevice::ResetUndo() {
  ScreenWnd* editor = GetScreenEditor();
  if (editor) {
    editor->EnsureUndo();
    for (ScreenUndoRecord& record : editor->m_undo) {
      record.cells = editor->Frame().cells;
      record.flag = 0;
    }
  }
  EnableScreenUndo(false);
}

void CZarvikKeyboardDevice::Undo() {
  ScreenWnd* editor = GetScreenEditor();
  if (!editor || editor->m_undo.size() < 2) return;
  if (editor->m_undo[1].flag != 0) {
    editor->Frame().cells = editor->m_undo[0].cells;
    editor->m_undo[1].cells = editor->m_undo[0].cells;
    editor->Refresh();
    SyncEditorToFrame();
  }
  EnableScreenUndo(false);
}

// ---------------------------------------------------------------------------
// Invert: each cell's colour becomes its negative, the background's too, so
// undrawn cells stay background and a second invert gives the frame back.

void CZarvikKeyboardDevice::InvertFrame() {
  ScreenWnd* editor = GetScreenEditor();
  if (!editor) return;
  for (BYTE& mark : editor->m_invert) mark = mark == 0 ? 1 : 0;
  InvertColors(editor->Frame());
  SetBackgroundColor(ColorArgb(editor->Frame().background));
  editor->Refresh();
  SyncEditorToFrame();
  const int k = Screen().currentFrame;
  if (k >= 0 && k < static_cast<int>(Screen().frames.size()))
    Screen().frames[static_cast<std::size_t>(k)].frame.background = editor->Frame().background;
  ShowFrameInItem(k);
}

void CZarvikKeyboardDevice::InvertAllFrames() {
  KeyboardScreen& s = Screen();
  ScreenWnd* editor = GetScreenEditor();
  if (editor) {
    for (BYTE& mark : editor->m_invert) mark = mark == 0 ? 1 : 0;
    InvertColors(editor->Frame());
    SetBackgroundColor(ColorArgb(editor->Frame().background));
    editor->Refresh();
  }
  for (std::size_t i = 0; i < s.frames.size(); ++i) {
    if (editor && static_cast<int>(i) == s.currentFrame) {
      s.frames[i].frame.cells = editor->Frame().cells;
      s.frames[i].frame.background = editor->Frame().background;
    } else {
      InvertColors(s.frames[i].frame);
    }
    if (CScreenViewControlUI* item = ScreenItem(static_cast<int>(i))) {
      for (BYTE& mark : item->m_mask) mark = mark == 0 ? 1 : 0;
    }
    ShowFrameInItem(static_cast<int>(i));
  }
  Invalidate();
}

// ---------------------------------------------------------------------------
// Delete and clear

int CZarvikKeyboardDevice::DeleteFrame() {
  KeyboardScreen& s = Screen();
  const int count = static_cast<int>(s.frames.size());
  const int k = s.currentFrame;
  if (count <= 1 || k < 0 || k >= count) return -1;
  const ScreenFolders folders = GetScreenFolders();
  const int set = ActiveSet(m_nScreenSet);
  // The frame's own file goes, by its name: after an earlier delete or a
  // skipped file, entry k of the index need not be frame k.
  s.store->DeleteFrameFile(folders, set, s.frames[static_cast<std::size_t>(k)].name);
  s.frames.erase(s.frames.begin() + k);
  if (CContainerUI* tab = ScreenViewTab()) {
    if (CControlUI* item = tab->GetItemAt(k)) tab->Remove(item);
    for (int i = k; i < tab->GetCount(); ++i)
      if (CControlUI* item = tab->GetItemAt(i)) item->SetName(ItemName(i));
  }
  UpdateFrameCounters(set, static_cast<int>(s.frames.size()));
  SelectFrame(0);
  return 0;
}

void CZarvikKeyboardDevice::DeleteAllFrames() {
  KeyboardScreen& s = Screen();
  CContainerUI* tab = ScreenViewTab();
  if (!tab) return;
  const ScreenFolders folders = GetScreenFolders();
  const int set = ActiveSet(m_nScreenSet);
  s.store->DeleteSet(folders, set);
  s.frames.clear();
  s.frames.push_back({FrameNameFor(set, 0), ScreenFrame{}});
  RebuildFrameList();
  if (CScreenViewControlUI* item = ScreenItem(0)) item->Selected(true, false);
  UpdateFrameCounters(set, 1);
  SetFrameSetPreview(set, L"");
  s.store->WriteIndex(folders, set, {FrameNameFor(set, 0)});
  // The blank frame gets its file too: a missing one would bring the
  // defaults folder's frame back on the next load.
  s.store->SaveFrame(folders, set, s.frames.front());
  SelectFrame(0);
}

void CZarvikKeyboardDevice::ClearFrame() {
  KeyboardScreen& s = Screen();
  if (ScreenWnd* editor = GetScreenEditor()) {
    ClearToBackground(editor->Frame());
    editor->Refresh();
    SyncEditorToFrame();
  } else if (s.currentFrame >= 0 && s.currentFrame < static_cast<int>(s.frames.size())) {
    ClearToBackground(s.frames[static_cast<std::size_t>(s.currentFrame)].frame);
    ShowFrameInItem(s.currentFrame);
  }
  SaveAllFrames();
}

void CZarvikKeyboardDevice::ClearAllFrames() {
  KeyboardScreen& s = Screen();
  if (ScreenWnd* editor = GetScreenEditor()) {
    ClearToBackground(editor->Frame());
    editor->Refresh();
  }
  for (std::size_t i = 0; i < s.frames.size(); ++i) {
    ClearToBackground(s.frames[i].frame);
    ShowFrameInItem(static_cast<int>(i));
  }
  SaveAllFrames();
}

// ---------------------------------------------------------------------------
// Frame sets and the loading tip

void CZarvikKeyboardDevice::OnScreenModeSelect() {
  KeyboardScreen& s = Screen();
  CComboUI* combo = ScreenCombo(s.controls.modeCombo, L"screen_mode_combo_Select");
  if (!combo) return;
  const int set = combo->GetCurSel();
  if (set < 0 || set > 1 || set == ActiveSet(m_nScreenSet)) return;
  m_nScreenSet = set;
  s.frameLimit = std::max(0, m_nFrameCapacity - static_cast<int>(s.frames.size()));
  ShowUploadingTip(1);
  StartLoadFrames();
  HighlightFrameSet(set);
}

void CZarvikKeyboardDevice::HighlightFrameSet(int set) {
  KeyboardScreen& s = Screen();
  CControlUI* layout0 = Cached(s.controls.countLayout0, L"picture_count_layout_0");
  CControlUI* layout1 = Cached(s.controls.countLayout1, L"picture_count_layout_1");
  CControlUI* button0 = Cached(s.controls.countButton0, L"picture_count_btn_0");
  CControlUI* button1 = Cached(s.controls.countButton1, L"picture_count_btn_1");
  if (!layout0 || !layout1 || !button0 || !button1) return;
  constexpr DWORD kLit = 0xFFFFFFFF, kDim = 0xFF968F83;
  if (set == 0) {
    layout0->SetEnabled(true);
    layout1->SetEnabled(false);
    button0->SetBorderColor(kLit);
    button1->SetBorderColor(kDim);
  } else if (set == 1) {
    layout0->SetEnabled(false);
    layout1->SetEnabled(true);
    button0->SetBorderColor(kDim);
    button1->SetBorderColor(kLit);
  }
}

void CZarvikKeyboardDevice::ShowUploadingTip(int flag) {
  KeyboardScreen& s = Screen();
  CControlUI* tip = Cached(s.controls.uploadingTip, L"uploading_tip");
  if (!tip) return;
  if (CControlUI* layout = Cached(s.controls.screenLayout, L"Screen_Layout")) layout->SetEnabled(flag == 0);
  if (ScreenWnd* editor = GetScreenEditor()) editor->Show(flag == 0);
  tip->SetVisible(flag != 0);
  tip->SetText(L"loading_tip_text");
  if (HWND main = GetMainHwnd()) {
    InvalidateRect(main, nullptr, FALSE);
    UpdateWindow(main);
  }
}

// ---------------------------------------------------------------------------
// Tools and colours

void CZarvikKeyboardDevice::OnScreenToolSelect() {
  KeyboardScreen& s = Screen();
  CComboUI* combo = ScreenCombo(s.controls.toolCombo, L"Screen_tool_combo_Select");
  ScreenWnd* editor = GetScreenEditor();
  if (!combo || !editor) return;
  const bool pen = combo->GetCurSel() == 0;
  editor->m_nTool = pen ? ScreenWnd::kToolPen : ScreenWnd::kToolEraser;
  editor->m_dwBrushColor = pen ? 0xFFFFFFFF : 0xFF000000;
  editor->m_bCursorUpdate = 1;
}

void CZarvikKeyboardDevice::OnPixelSizeSelect() {
  KeyboardScreen& s = Screen();
  CComboUI* combo = ScreenCombo(s.controls.sizeCombo, L"Pixel_size_combo_Select");
  ScreenWnd* editor = GetScreenEditor();
  if (!combo || !editor) return;
  editor->m_nBrushSize = std::max(0, combo->GetCurSel()) + 1;
}

DWORD CZarvikKeyboardDevice::GetPenColor() {
  CControlUI* button = Cached(Screen().controls.penColor, L"Pen_Color_Opation");
  return button ? button->GetBkColor() : 0;
}

DWORD CZarvikKeyboardDevice::GetBackgroundColor() {
  CControlUI* button = Cached(Screen().controls.backColor, L"Bkground_Color_Opation");
  return button ? button->GetBkColor() : 0;
}

void CZarvikKeyboardDevice::SetPenColor(DWORD color) { ApplyScreenColor(true, color); }

void CZarvikKeyboardDevice::SetBackgroundColor(DWORD color) { ApplyScreenColor(false, color); }

void CZarvikKeyboardDevice::ApplyScreenColor(bool pen, DWORD color) {
  KeyboardScreen& s = Screen();
  CControlUI* button = pen ? Cached(s.controls.penColor, L"Pen_Color_Opation")
                           : Cached(s.controls.backColor, L"Bkground_Color_Opation");
  if (button) button->SetBkColor(color);
  ScreenColor ScreenFrame::*which = pen ? &ScreenFrame::pen : &ScreenFrame::background;
  const ScreenColor c = ColorOf(color);
  if (ScreenWnd* editor = GetScreenEditor()) editor->Frame().*which = c;
  if (s.currentFrame >= 0 && s.currentFrame < static_cast<int>(s.frames.size())) {
    s.frames[static_cast<std::size_t>(s.currentFrame)].frame.*which = c;
    if (CScreenViewControlUI* item = ScreenItem(s.currentFrame)) item->Frame().*which = c;
  }
}

void CZarvikKeyboardDevice::FillBackground(DWORD color) {
  SetBackgroundColor(color);
  ScreenWnd* editor = GetScreenEditor();
  if (!editor) return;
  const ScreenColor c = ColorOf(color);
  for (ScreenPixel& p : editor->Frame().cells)
    if (p.Flag != 1) p = ScreenPixel{c.red, c.green, c.blue, p.Flag};
  editor->Refresh();
  SyncEditorToFrame();
}
