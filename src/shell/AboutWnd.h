#pragma once
// The about window ("AboutWnd.xml"): the software version, opened modal
// from the tray menu's "about_menu".
#include <functional>

#include "shell/SecondaryWnd.h"

class CAboutWnd : public CSecondaryWnd {
 public:
  // "software_ver_label" = the translation of "software_rev_text" + version.
  void SetVersionText(const CDuiString& version);
  void OnClick(TNotifyUI& msg) override;

 protected:
  LPCTSTR GetWindowClassName() const override { return L"AboutWnd"; }
  CDuiString GetSkinFile() override { return L"AboutWnd.xml"; }
  void InitWindow() override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
};

// Test and automation seam: sees each about window just before its modal
// loop runs. nullptr removes it.
using AboutWndWatcher = std::function<void(CAboutWnd& about)>;
void SetAboutWndWatcher(AboutWndWatcher watcher);
