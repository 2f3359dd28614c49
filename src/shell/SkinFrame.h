#pragma once
// The skin chooser: a small non-activating pop-up ("skin.xml") under the
// main window's skin button. A picture, a colour, the default picture or a
// picture file of the user's goes to the skin-change observer; the skin's
// pictures and the reset are kept in main.ini and shown again at the next
// start. It closes when it loses the focus or the pointer is pressed
// outside it (a pop-up that never takes the focus sees no focus change),
// and deletes itself.
#include <optional>

#include "platform/dui/UIlib.h"

class CSkinFrame : public CWindowWnd, public INotifyUI {
 public:
  // Creates and shows the pop-up.
  CSkinFrame(HWND mainWnd, CControlUI* skinButton);

  void Notify(TNotifyUI& msg) override;
  CPaintManagerUI& GetPaintManager() { return m_pm; }

 protected:
  LPCTSTR GetWindowClassName() const override { return L"UISkinFrame"; }
  UINT GetClassStyle() const override { return CS_DBLCLKS; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  ~CSkinFrame() override = default;
  void Place();
  bool IsOutside(LPARAM lParam) const;

  CPaintManagerUI m_pm;
  HWND m_hMainWnd = nullptr;
  CControlUI* m_pSkinButton = nullptr;
};

// The default background picture.
inline constexpr wchar_t kDefaultSkinPicture[] = L"common/background.png";

// main.ini in the user folder: section "SKINIMAGE", keys "FLAGS" and "IMAGE".
CDuiString SkinIniFile();
void WriteSkinChoice(const wchar_t* flags, const CDuiString& image);
// The picture main.ini names when FLAGS is "1" and the name is a file inside
// the skin folder; none otherwise.
std::optional<CDuiString> ReadSkinChoice();
