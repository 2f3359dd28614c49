#pragma once
// CMenuWnd: pop-up menus built from menu XML of the skin.
//
//   <Menu width="160" itemheight="30" bkcolor="#FF20232A" textcolor="#FFE6E8EC"
//         hotbkcolor="#FF3D8BFD" font="2">
//     <MenuElement name="setwnd_menu" text="menu_set" />
//     <MenuElement line="true" />
//     <MenuElement name="more" text="menu_more">
//       <MenuElement name="left_click" text="menu_left_click" checkitem="true" />
//     </MenuElement>
//   </Menu>
//
// (a <Window> around <Menu> is allowed). Texts are language keys, shown
// translated (SetToolkitTextTranslator). A click on an item posts WM_MENUCLICK to the target window
// with wParam a new MenuCmd (name, user data, text, check state) that the
// receiver frees with CMenuWnd::FreeMenuCmd. The menu window closes on a
// click, on Escape, or on a click outside it; the CMenuWnd object is the
// caller's to delete (closing never frees it), and deleting an open menu
// closes it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/UIString.h"
#include "platform/dui/render/Canvas.h"
#include "platform/dui/render/RenderTypes.h"
#include "platform/msg/WinMsg.h"

class CPaintManagerUI;
class CMenuElementUI;

inline constexpr UINT WM_MENUCLICK = WM_USER + 121;

enum MenuAlignment : DWORD {
  eMenuAlignment_Left = 1 << 1,
  eMenuAlignment_Top = 1 << 2,
  eMenuAlignment_Right = 1 << 3,
  eMenuAlignment_Bottom = 1 << 4,
};

struct MenuCmd {
  TCHAR szName[256] = {};
  TCHAR szUserData[1024] = {};
  TCHAR szText[1024] = {};
  BOOL bChecked = FALSE;
};

namespace qova::dui {

struct MenuItemDesc {
  CDuiString name;
  CDuiString text;  // a language key, or plain text
  CDuiString userData;
  CDuiString icon;  // image description drawn left of the text
  bool line = false;  // a separator
  bool checkItem = false;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  int height = 0;  // 0: the menu's item height
  std::vector<MenuItemDesc> children;
};

struct MenuDesc {
  int width = 0;  // 0: as wide as the widest text needs
  int itemHeight = 30;
  int font = -1;
  DWORD bkColor = 0xFF20232A;
  DWORD borderColor = 0xFF3A3F4B;
  DWORD textColor = 0xFFE6E8EC;
  DWORD hotBkColor = 0xFF3D8BFD;
  DWORD hotTextColor = 0xFFFFFFFF;
  DWORD disabledTextColor = 0xFF6B7280;
  DWORD lineColor = 0xFF3A3F4B;
  std::vector<MenuItemDesc> items;
};

// False (and a reason) for XML that does not parse or has no <Menu>.
bool ParseMenuXml(const std::string& utf8, MenuDesc* out, std::string* error);
// Where a menu of `size` opens for the point and alignment flags, kept
// inside the work area (flipped to the other side of the point when it
// would leave it).
RECT PlaceMenu(POINT pt, SIZE size, DWORD alignment, const RECT& work);

// The window a paint manager's menu clicks go to (installed by the window layer).
void SetMenuTargetResolver(std::function<HWND(CPaintManagerUI*)> resolve);
// The skin folder that menu files are read from.
void SetMenuResourcePath(const std::string& folder);

}  // namespace qova::dui

class CMenuWnd {
 public:
  CMenuWnd();
  ~CMenuWnd();
  CMenuWnd(const CMenuWnd&) = delete;
  CMenuWnd& operator=(const CMenuWnd&) = delete;

  // Opens the menu of file `xml` (below the skin folder) at screen point
  // `point`. pMenuCheckInfo maps item names to their check state; clicking
  // a check item flips its entry there.
  void Init(CMenuElementUI* pOwner, LPCTSTR xml, POINT point, CPaintManagerUI* pMainPaintManager,
            std::map<CDuiString, bool>* pMenuCheckInfo = nullptr,
            DWORD dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top);
  // The same with the target window given directly.
  bool Open(LPCTSTR xml, POINT point, HWND target, std::map<CDuiString, bool>* pMenuCheckInfo = nullptr,
            DWORD dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top);
  bool Open(qova::dui::MenuDesc desc, POINT point, HWND target, std::map<CDuiString, bool>* pMenuCheckInfo = nullptr,
            DWORD dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top);

  void Close();
  bool IsOpen() const { return m_bOpen; }
  RECT GetRect() const { return m_rcWindow; }
  // The item's rectangle on the screen (empty when there is none).
  RECT GetItemRect(const CDuiString& name) const;
  CMenuWnd* GetSubMenu() const { return m_pSub.get(); }

  // Input in screen coordinates (from the window backend, or tests).
  void OnMouseMove(POINT screen);
  void OnButtonUp(POINT screen);
  void OnButtonDown(POINT screen);
  void OnKey(UINT vk);

  // The menu as drawn (tests and screenshots).
  const CCanvas* Picture() const { return m_pCanvas.get(); }

  static void FreeMenuCmd(MenuCmd* cmd) { delete cmd; }
  // Closes every open menu (the program's clean-up before it ends).
  static void DestroyMenu();

 private:
  struct Row {
    const qova::dui::MenuItemDesc* item;
    RECT rc;  // client coordinates
  };
  void Layout();
  void Paint();
  int HitRow(POINT screen) const;
  void SetHot(int row);
  void Activate(int row);
  void OpenSub(int row);
  void CloseAll();
  CMenuWnd* Root();
  bool Contains(POINT screen) const;
  CDuiString Translate(const CDuiString& text) const;

  qova::dui::MenuDesc m_desc;
  std::vector<Row> m_rows;
  HWND m_hTarget = nullptr;
  std::map<CDuiString, bool>* m_pCheckInfo = nullptr;
  RECT m_rcWindow{};
  SIZE m_size{};
  int m_nHot = -1;
  bool m_bOpen = false;
  CMenuWnd* m_pParentMenu = nullptr;
  std::unique_ptr<CMenuWnd> m_pSub;
  int m_nSubRow = -1;
  std::unique_ptr<CCanvas> m_pCanvas;
  struct Native;
  std::unique_ptr<Native> m_pNative;  // the X11 pop-up when there is a display
};
