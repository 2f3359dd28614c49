#include "pages/screen/ScreenWnd.h"

#include <algorithm>
#include <cmath>

#include "core/MainWindowMessages.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIWinApi.h"
#include "platform/dui/render/Canvas.h"
#include "platform/msg/MessageQueue.h"

using namespace qova::screen;

namespace {

DWORD Argb(BYTE r, BYTE g, BYTE b) {
  return 0xFF000000u | static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | b;
}

bool IsAllowedDpi(int dpi) {
  return dpi >= 48 && dpi <= 192 && dpi % 24 == 0;
}

}  // namespace

ScreenWnd::ScreenWnd() = default;

ScreenWnd::~ScreenWnd() { Destroy(); }

bool ScreenWnd::Open(HWND parent, HWND target) {
  if (GetHWND()) return true;
  m_hTarget = target ? target : parent;
  return Create(parent, kClassName, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, WS_EX_TOOLWINDOW, CW_USEDEFAULT,
                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT) != nullptr;
}

void ScreenWnd::Show(bool show) {
  if (GetHWND()) ShowWindow(show, false);
}

bool ScreenWnd::IsShown() const { return GetHWND() && IsWindowVisible(GetHWND()); }

void ScreenWnd::Destroy() {
  if (GetHWND() && IsWindow(GetHWND())) DestroyWindow(GetHWND());
}

void ScreenWnd::OnFinalMessage(HWND hWnd) {
  // The page owns the object: only the toolkit's links go.
  WindowImplBase::OnFinalMessage(hWnd);
  m_bDrawing = false;
}

void ScreenWnd::InitWindow() { m_pCloseBtn = m_pm.FindControl(L"closebtn"); }

void ScreenWnd::Notify(TNotifyUI& msg) { WindowImplBase::Notify(msg); }

void ScreenWnd::OnClick(TNotifyUI& msg) {
  if (!msg.pSender) return;
  if (msg.pSender == m_pCloseBtn) {
    Close(0);
  } else if (msg.pSender->GetName() == L"okbtn") {
    Close(1);
  }
}

LRESULT ScreenWnd::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  // A stroke in progress ends before the window goes.
  if (m_bDrawing) EndStroke();
  bHandled = FALSE;
  return 0;
}

LRESULT ScreenWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    // Alt+F4 here closes the editor, not the program; the page sees the
    // window gone and makes a new one when it is opened again.
    bHandled = TRUE;
    Close(0);
    return 0;
  }
  // The toolkit's handling, with "maxbtn" and "restorebtn" following the state.
  return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

void ScreenWnd::SetDPI(int dpi) {
  if (dpi != m_nDPI) {
    if (IsAllowedDpi(dpi)) {
      m_nDPI = dpi;
    } else {
      DebugOutput(L"SET_WND DPI SET ERROR");
      m_nDPI = 96;
    }
  }
  m_pm.SetDPI(m_nDPI);
}

void ScreenWnd::PlaceNearParent() {
  if (!GetHWND()) return;
  RECT rc{};
  GetWindowRect(GetHWND(), &rc);
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  HWND parent = GetOwner();
  if (parent && !IsWindow(parent)) parent = nullptr;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT ref = work;
  if (parent) GetWindowRect(parent, &ref);
  int x = static_cast<int>(std::trunc((ref.left + ref.right) / 2 - w * 0.736));
  if (x < work.left) {
    x = work.left;
  } else if (x + w > work.right) {
    x = work.right - w;
  }
  int y = static_cast<int>(std::trunc((ref.top + ref.bottom) / 2 - h * 0.52));
  if (y < work.top) {
    y = work.top;
  } else if (y + h > work.bottom) {
    y = work.bottom - h;
  }
  if (parent) {
    x -= ref.left;
    y -= ref.top;
  }
  SetWindowPos(GetHWND(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(true, false);
}

void ScreenWnd::Refresh() {
  if (!GetHWND()) return;
  InvalidateRect(GetHWND(), nullptr, FALSE);
  UpdateWindow(GetHWND());
}

CDuiString ScreenWnd::CursorFileFor(int tool) const {
  // The runtime folder holds skin/: the cursors sit in skin/Cursor/.
  CDuiString file = CPaintManagerUI::GetResourcePath();
  file += tool == kToolPen ? L"Cursor/pen.ico" : L"Cursor/eraser.ico";
  return file;
}

void ScreenWnd::EnsureUndo() {
  if (m_undo.empty()) m_undo.resize(2);
}

void ScreenWnd::SendToTarget(UINT msg) {
  if (m_hTarget && IsWindow(m_hTarget)) SendMessageW(m_hTarget, msg, 0, 0);
}

void ScreenWnd::InvalidateCell(int column, int row) {
  if (!GetHWND() || m_nCellSize <= 0) return;
  const RECT rc{column * m_nCellSize, row * m_nCellSize, (column + 1) * m_nCellSize, (row + 1) * m_nCellSize};
  InvalidateRect(GetHWND(), &rc, FALSE);
}

void ScreenWnd::Touch(int column, int row) {
  if (column < 0 || row < 0) return;
  for (int dy = 0; dy < m_nBrushSize; ++dy) {
    for (int dx = 0; dx < m_nBrushSize; ++dx) {
      const int c = column + dx, r = row + dy;
      if (c >= kColumns || r >= kRows) continue;
      ScreenPixel& p = m_frame.cells[static_cast<std::size_t>(r * kColumns + c)];
      if (m_nTool == kToolPen) {
        p = ScreenPixel{m_frame.pen.red, m_frame.pen.green, m_frame.pen.blue, 1};
      } else if (p.Flag == 1) {
        p = ScreenPixel{m_frame.background.red, m_frame.background.green, m_frame.background.blue, 0};
      } else {
        continue;
      }
      InvalidateCell(c, r);
    }
  }
}

void ScreenWnd::RotateUndo() {
  EnsureUndo();
  m_undo[0].cells = m_undo[1].cells;
  m_undo[1].cells = m_frame.cells;
  m_undo[0].flag = 0;
  m_undo[1].flag = 1;
}

void ScreenWnd::EndStroke() {
  m_bDrawing = false;
  if (GetSurface()) GetSurface()->SetCapture(false);
  SendToTarget(WM_SCREEN_STROKE_END);
}

void ScreenWnd::Paint() {
  IWindowSurface* surface = GetSurface();
  if (!surface) return;
  RECT due{};
  HDC dc = surface->BeginPaint(&due);
  RECT rc{};
  GetClientRect(GetHWND(), &rc);
  m_nCellSize = (rc.bottom - rc.top) / kRows;
  if (dc) {
    const int cell = m_nCellSize;
    // Drawn whole into a memory canvas, then copied: no half-painted grid.
    CCanvas memory(std::max<int>(1, rc.right - rc.left), std::max<int>(1, rc.bottom - rc.top));
    const ScreenColor& bg = m_frame.background;
    memory.FillRect(rc, Argb(bg.red, bg.green, bg.blue));
    if (cell > 0) {
      for (int i = 0; i <= kColumns; ++i)
        memory.FillRect(RECT{i * cell, 0, i * cell + 1, rc.bottom}, kGridColor);
      for (int i = 0; i <= kRows; ++i)
        memory.FillRect(RECT{0, i * cell, rc.right, i * cell + 1}, kGridColor);
      for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
          const ScreenPixel& p = m_frame.At(r, c);
          if (p.Flag != 1 || cell < 2) continue;
          memory.FillRect(RECT{c * cell + 1, r * cell + 1, (c + 1) * cell, (r + 1) * cell}, Argb(p.red, p.green, p.blue));
        }
      }
    }
    dc->BitBlt(0, 0, memory);
  }
  surface->EndPaint(due);
}

LRESULT ScreenWnd::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  if (m_nCellSize == 0) return 0;
  EnsureUndo();
  m_undo[0].flag = 1;
  m_undo[1].flag = 1;
  if (GetSurface()) GetSurface()->SetCapture(true);
  SendToTarget(WM_SCREEN_STROKE_BEGIN);
  m_bDrawing = true;
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  if (x >= 0 && y >= 0) {
    m_ptLastCell = POINT{x / m_nCellSize, y / m_nCellSize};
    Touch(x / m_nCellSize, y / m_nCellSize);
  }
  return 0;
}

LRESULT ScreenWnd::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  if (!m_bDrawing || m_nCellSize == 0) return 0;
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  if (x < 0 || y < 0) return 0;
  const POINT cell{x / m_nCellSize, y / m_nCellSize};
  if (cell.x != m_ptLastCell.x || cell.y != m_ptLastCell.y) {
    m_ptLastCell = cell;
    Touch(cell.x, cell.y);
  }
  return 0;
}

LRESULT ScreenWnd::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  // A release without a press here (the press was elsewhere) is no stroke.
  if (!m_bDrawing) return 0;
  RotateUndo();
  m_ptLastCell = POINT{-10, -10};
  EndStroke();
  return 0;
}

LRESULT ScreenWnd::OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  if (m_bCursorUpdate == 1) {
    if (IWindowSurface* surface = GetSurface()) surface->SetCursorFile(CursorFileFor(m_nTool).ToUtf8());
    m_bCursorUpdate = 0;
  }
  return WindowImplBase::OnMouseHover(uMsg, wParam, lParam, bHandled);
}

LRESULT ScreenWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  switch (uMsg) {
    case WM_TIMER:
      if (wParam == 1) KillTimer(m_hWnd, 1);
      break;
    case WM_PAINT:
      // The editor draws the whole window itself.
      Paint();
      bHandled = TRUE;
      break;
    case WM_MOUSELEAVE:
      if (m_bDrawing) {
        if (!m_undo.empty() && m_undo[0].flag == 1) RotateUndo();
        m_bCursorUpdate = 1;
        EndStroke();
      }
      break;
    case WM_DPICHANGED: {
      m_pm.SetDPI(LOWORD(wParam));
      m_pm.ResetDPIAssets();
      if (const RECT* suggested = reinterpret_cast<const RECT*>(lParam)) {
        SetWindowPos(m_hWnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
      break;
    }
    default:
      break;
  }
  return 0;
}
