#pragma once
// CTrayIcon: the program's tray icon. Clicks arrive at the receiving window
// as its tray message (WM_TRAY_ICON, WM_USER + 1, unless the caller names
// another) with wParam the icon's resource id and lParam WM_LBUTTONUP for a
// primary click, WM_RBUTTONUP for the context-menu click and WM_MBUTTONUP
// for a middle click. Without a tray host the icon is absent and the calls
// do nothing.
#include <map>
#include <memory>

#include "platform/base/UIString.h"
#include "platform/dui/tray/StatusNotifier.h"
#include "platform/msg/WinMsg.h"

inline constexpr UINT WM_TRAY_ICON = WM_USER + 1;

class CTrayIcon {
 public:
  CTrayIcon();
  ~CTrayIcon();
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // message 0 takes WM_TRAY_ICON.
  void CreateTrayIcon(HWND hWnd, UINT uIconIDResource, LPCTSTR lpszToolTip = nullptr, UINT message = 0);
  void DeleteTrayIcon();
  bool SetTooltipText(LPCTSTR text);
  CDuiString GetTooltipText() const { return m_sToolTip; }
  // A picture of the skin (or a path) as the icon.
  bool SetIcon(LPCTSTR imageName);
  bool Enabled() const { return m_bEnabled; }
  // True while a tray host shows the icon.
  bool IsVisible() const;
  UINT GetTrayMessage() const { return m_uMessage; }

  // Which picture a resource id stands for (the program's icon ids).
  static void RegisterIconResource(UINT id, const CDuiString& imageName);
  // The picture of a resource, or a plain round icon when it has none.
  static qova::dui::TrayIconPicture IconPicture(UINT id);
  static qova::dui::TrayIconPicture PictureOf(const CDuiString& imageName);

 private:
  void Post(LPARAM mouseMessage);

  std::unique_ptr<qova::dui::StatusNotifierItem> m_item;
  HWND m_hWnd = nullptr;
  UINT m_uIconID = 0;
  UINT m_uMessage = WM_TRAY_ICON;
  CDuiString m_sToolTip;
  bool m_bEnabled = false;
};
