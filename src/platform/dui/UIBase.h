#pragma once
// CWindowWnd: a window of the program. It owns a message-layer window
// handle (platform/msg) and a surface of the window backend; its messages
// arrive in HandleMessage on the thread that created it.
#include <memory>

#include "platform/dui/UIDefs.h"
#include "platform/dui/WindowBackend.h"

class CWindowWnd {
 public:
  CWindowWnd();
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;
  virtual ~CWindowWnd();

  HWND GetHWND() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }  // NOLINT: as the toolkit's

  bool RegisterWindowClass() { return true; }
  bool RegisterSuperclass() { return true; }

  // Creates the window: WM_CREATE, WM_SIZE, and shown when the style has
  // WS_VISIBLE. Returns null (and leaves nothing behind) when WM_CREATE
  // answers -1.
  HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc,
              HMENU hMenu = nullptr);
  HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x = CW_USEDEFAULT,
              int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);
  HWND CreateDuiWindow(HWND hwndParent, LPCTSTR pstrWindowName, DWORD dwStyle = 0, DWORD dwExStyle = 0);

  void ShowWindow(bool bShow = true, bool bTakeFocus = true);
  // Shows the window and runs its own loop until it is closed; answers the
  // value given to Close. The owner is disabled meanwhile. A WM_QUIT that
  // arrives ends the loop and is posted again for the outer loop.
  UINT ShowModal();
  // Closes the window (through WM_CLOSE); a modal loop answers nRet.
  void Close(UINT nRet = IDOK);
  // Centres the window on its owner, or on the work area.
  void CenterWindow();
  void SetIcon(UINT nRes);
  void ResizeClient(int cx = -1, int cy = -1);

  LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

  IWindowSurface* GetSurface() const { return m_pSurface.get(); }
  DWORD GetWindowStyle() const { return m_dwStyle; }
  DWORD GetWindowExStyle() const { return m_dwExStyle; }
  void SetWindowStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  void SetWindowExStyle(DWORD dwExStyle) { m_dwExStyle = dwExStyle; }
  bool IsEnabled() const { return m_bEnabled; }
  void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
  HWND GetOwner() const { return m_hWndOwner; }

  // The window object of a handle of this process (null for none).
  static CWindowWnd* FromHandle(HWND hWnd);

 protected:
  virtual LPCTSTR GetWindowClassName() const = 0;
  virtual LPCTSTR GetSuperClassName() const { return nullptr; }
  virtual UINT GetClassStyle() const { return 0; }
  // The default handling: system commands (close, minimise, maximise,
  // restore), the title, then DefWindowProcW.
  virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  // After the last message (WM_NCDESTROY); the handle is gone. A window
  // that frees itself does it here.
  virtual void OnFinalMessage(HWND hWnd);

  HWND m_hWnd = nullptr;

 private:
  LRESULT Route(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  std::unique_ptr<IWindowSurface> m_pSurface;
  HWND m_hWndOwner = nullptr;
  DWORD m_dwStyle = 0;
  DWORD m_dwExStyle = 0;
  bool m_bEnabled = true;
  UINT* m_pModalResult = nullptr;  // the running modal loop's answer
};
