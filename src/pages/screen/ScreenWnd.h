#pragma once
// ScreenWnd: the screen editor, a child window over the keyboard page that
// shows one 160 x 96 frame as a grid of cells. The left button paints cells
// with the pen or clears them with the eraser; each stroke keeps two undo
// snapshots and is announced to the main window with WM_SCREEN_STROKE_BEGIN
// (1012) and WM_SCREEN_STROKE_END (1013), both sent, wParam and lParam 0.
//
// The keyboard page owns the object (OnFinalMessage frees nothing): it
// creates it with Open, reads and writes the frame, tool, brush size,
// colours, undo records and invert marks, and deletes it after Destroy.
// Everything here runs on the UI thread.
#include <array>
#include <vector>

#include "pages/screen/ScreenFrame.h"
#include "platform/dui/WinImplBase.h"

namespace qova::screen {

// A whole frame as it was before or after a stroke.
struct ScreenUndoRecord {
  std::vector<ScreenPixel> cells = std::vector<ScreenPixel>(kCells);
  int flag = 0;
};

}  // namespace qova::screen

class ScreenWnd : public WindowImplBase {
 public:
  static constexpr const wchar_t* kClassName = L"ScreenWnd";
  static constexpr const wchar_t* kSkinFile = L"screen.xml";
  static constexpr int kToolEraser = 0;
  static constexpr int kToolPen = 1;
  // Grid lines between the cells.
  static constexpr DWORD kGridColor = 0xFF323232;

  ScreenWnd();
  ~ScreenWnd() override;

  // Creates the window as a visible child of `parent` named "ScreenWnd"
  // (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, WS_EX_TOOLWINDOW). Stroke
  // messages go to `target` (the main window), or to the parent when null.
  // False when the window could not be made.
  bool Open(HWND parent, HWND target = nullptr);
  // Shows or hides the window (the page hides it under the loading tip).
  void Show(bool show);
  bool IsShown() const;
  // Destroys the window; the object stays until its owner deletes it.
  void Destroy();

  // 48, 72, 96, 120, 144, 168 or 192; anything else is 96 (with the debug
  // line "SET_WND DPI SET ERROR"). The layout is scaled to it.
  void SetDPI(int dpi);
  int GetDPI() const { return m_nDPI; }
  // Centres the window a little left of the middle of its parent, inside
  // the work area, and shows it.
  void PlaceNearParent();
  // Repaints the whole window (after the page changed the frame).
  void Refresh();

  // --- what the page reads and writes ---
  // The frame being edited: cells, pen colour, background colour.
  qova::screen::ScreenFrame& Frame() { return m_frame; }
  const qova::screen::ScreenFrame& Frame() const { return m_frame; }
  // kToolPen or kToolEraser; the stock brush that goes with it.
  int m_nTool = kToolPen;
  DWORD m_dwBrushColor = 0xFFFFFFFF;
  // Set after a tool change: the next hover loads the tool's cursor file.
  int m_bCursorUpdate = 1;
  // The side of the square of cells one touch paints (1 or more).
  int m_nBrushSize = 1;
  // One byte per cell, toggled by the invert commands.
  std::array<BYTE, qova::screen::kCells> m_invert{};
  // Empty until first needed, then exactly two records: 0 the frame before
  // the last stroke, 1 the frame after it.
  std::vector<qova::screen::ScreenUndoRecord> m_undo;
  void EnsureUndo();

  // --- state, for tests ---
  int GetCellSize() const { return m_nCellSize; }
  bool IsDrawing() const { return m_bDrawing; }
  POINT GetLastCell() const { return m_ptLastCell; }
  // The cursor file the tool shows (under the resource path's parent, the
  // runtime folder: "skin/Cursor/pen.ico" or "skin/Cursor/eraser.ico").
  CDuiString CursorFileFor(int tool) const;

 protected:
  LPCTSTR GetWindowClassName() const override { return kClassName; }
  void OnFinalMessage(HWND hWnd) override;
  void InitWindow() override;
  void OnClick(TNotifyUI& msg) override;
  CDuiString GetSkinFile() override { return kSkinFile; }
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

 public:
  void Notify(TNotifyUI& msg) override;

 private:
  void Paint();
  void Touch(int column, int row);
  void RotateUndo();
  void EndStroke();
  void SendToTarget(UINT msg);
  void InvalidateCell(int column, int row);

  CControlUI* m_pCloseBtn = nullptr;
  HWND m_hTarget = nullptr;
  int m_nDPI = 96;
  bool m_bDrawing = false;
  int m_nCellSize = 0;
  POINT m_ptLastCell{-10, -10};
  qova::screen::ScreenFrame m_frame;
};
