#include "platform/dui/menu/UIMenu.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cwchar>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/base/DebugLog.h"
#include "platform/dui/UIManager.h"
#include "platform/dui/render/DrawInfo.h"
#include "platform/dui/render/RenderEngine.h"
#include "platform/dui/render/Text.h"
#include "platform/dui/x11/X11Window.h"
#include "platform/msg/MessageQueue.h"

namespace qova::dui {
namespace {

std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}
std::function<HWND(CPaintManagerUI*)>& TargetResolver() {
  static std::function<HWND(CPaintManagerUI*)> r;
  return r;
}
std::string& MenuFolder() {
  static std::string f;
  return f;
}

// Menus open on the UI thread only; this set is that thread's.
std::set<CMenuWnd*>& OpenMenus() {
  static std::set<CMenuWnd*> s;
  return s;
}

CDuiString Attr(const pugi::xml_node& n, const char* name) { return CDuiString::FromUtf8(n.attribute(name).as_string()); }

DWORD ColourAttr(const pugi::xml_node& n, const char* name, DWORD fallback) {
  DWORD c = fallback;
  if (n.attribute(name)) ParseColor(Attr(n, name), &c);
  return c;
}

void ParseItems(const pugi::xml_node& parent, std::vector<MenuItemDesc>* out, int depth) {
  for (const pugi::xml_node& n : parent.children()) {
    const std::string tag = n.name();
    if (tag != "MenuElement" && tag != "Menu") continue;
    MenuItemDesc d;
    d.name = Attr(n, "name");
    d.text = Attr(n, "text");
    d.userData = Attr(n, "userdata");
    d.icon = Attr(n, "icon");
    d.line = n.attribute("line").as_bool(false);
    d.checkItem = n.attribute("checkitem").as_bool(false);
    d.checked = n.attribute("checked").as_bool(false);
    d.enabled = n.attribute("enabled").as_bool(true);
    d.visible = n.attribute("visible").as_bool(true);
    d.height = n.attribute("height").as_int(0);
    // Nesting deeper than a few levels is a broken file, not a menu.
    if (depth < 8) ParseItems(n, &d.children, depth + 1);
    out->push_back(std::move(d));
  }
}

}  // namespace

bool ParseMenuXml(const std::string& utf8, MenuDesc* out, std::string* error) {
  pugi::xml_document doc;
  const pugi::xml_parse_result r = doc.load_buffer(utf8.data(), utf8.size());
  if (!r) {
    if (error) *error = std::string("menu XML does not parse: ") + r.description();
    return false;
  }
  pugi::xml_node menu = doc.child("Menu");
  if (!menu) menu = doc.child("Window").child("Menu");
  if (!menu) {
    if (error) *error = "menu XML has no <Menu>";
    return false;
  }
  MenuDesc d;
  d.width = std::clamp(menu.attribute("width").as_int(0), 0, 2000);
  d.itemHeight = std::clamp(menu.attribute("itemheight").as_int(30), 8, 200);
  d.font = menu.attribute("font").as_int(-1);
  d.bkColor = ColourAttr(menu, "bkcolor", d.bkColor);
  d.borderColor = ColourAttr(menu, "bordercolor", d.borderColor);
  d.textColor = ColourAttr(menu, "textcolor", d.textColor);
  d.hotBkColor = ColourAttr(menu, "hotbkcolor", d.hotBkColor);
  d.hotTextColor = ColourAttr(menu, "hottextcolor", d.hotTextColor);
  d.disabledTextColor = ColourAttr(menu, "disabledtextcolor", d.disabledTextColor);
  d.lineColor = ColourAttr(menu, "linecolor", d.lineColor);
  ParseItems(menu, &d.items, 0);
  *out = std::move(d);
  return true;
}

RECT PlaceMenu(POINT pt, SIZE size, DWORD alignment, const RECT& work) {
  RECT rc{pt.x, pt.y, pt.x + size.cx, pt.y + size.cy};
  if (alignment & eMenuAlignment_Right) {
    rc.right = pt.x;
    rc.left = pt.x - size.cx;
  }
  if (alignment & eMenuAlignment_Bottom) {
    rc.bottom = pt.y;
    rc.top = pt.y - size.cy;
  }
  // Flip to the other side of the point before pushing inside the work area.
  if (rc.right > work.right && pt.x - size.cx >= work.left) {
    rc.left = pt.x - size.cx;
    rc.right = pt.x;
  } else if (rc.left < work.left && pt.x + size.cx <= work.right) {
    rc.left = pt.x;
    rc.right = pt.x + size.cx;
  }
  if (rc.bottom > work.bottom && pt.y - size.cy >= work.top) {
    rc.top = pt.y - size.cy;
    rc.bottom = pt.y;
  } else if (rc.top < work.top && pt.y + size.cy <= work.bottom) {
    rc.top = pt.y;
    rc.bottom = pt.y + size.cy;
  }
  auto shift = [](LONG& a, LONG& b, LONG lo, LONG hi) {
    if (b > hi) {
      a -= b - hi;
      b = hi;
    }
    if (a < lo) {
      b += lo - a;
      a = lo;
    }
  };
  shift(rc.left, rc.right, work.left, work.right);
  shift(rc.top, rc.bottom, work.top, work.bottom);
  return rc;
}

void SetMenuTargetResolver(std::function<HWND(CPaintManagerUI*)> resolve) {
  std::lock_guard<std::mutex> g(HookMutex());
  TargetResolver() = std::move(resolve);
}

void SetMenuResourcePath(const std::string& folder) {
  std::lock_guard<std::mutex> g(HookMutex());
  MenuFolder() = folder;
}

}  // namespace qova::dui

using qova::dui::MenuDesc;
using qova::dui::MenuItemDesc;

struct CMenuWnd::Native {
  std::unique_ptr<qova::dui::x11::X11Window> window;
};

CMenuWnd::CMenuWnd() = default;

CMenuWnd::~CMenuWnd() { Close(); }

void CMenuWnd::Init(CMenuElementUI*, LPCTSTR xml, POINT point, CPaintManagerUI* pMainPaintManager,
                    std::map<CDuiString, bool>* pMenuCheckInfo, DWORD dwAlignment) {
  std::function<HWND(CPaintManagerUI*)> resolve;
  {
    std::lock_guard<std::mutex> g(qova::dui::HookMutex());
    resolve = qova::dui::TargetResolver();
  }
  HWND target = resolve ? resolve(pMainPaintManager) : nullptr;
  if (!target && pMainPaintManager) target = pMainPaintManager->GetPaintWindow();
  Open(xml, point, target, pMenuCheckInfo, dwAlignment);
}

bool CMenuWnd::Open(LPCTSTR xml, POINT point, HWND target, std::map<CDuiString, bool>* pMenuCheckInfo, DWORD dwAlignment) {
  std::string folder;
  {
    std::lock_guard<std::mutex> g(qova::dui::HookMutex());
    folder = qova::dui::MenuFolder();
  }
  if (folder.empty()) folder = qova::dui::RenderResources::Shared().images.ResourcePath();
  std::string name = CDuiString(xml ? xml : L"").ToUtf8();
  std::replace(name.begin(), name.end(), '\\', '/');
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string path = (!name.empty() && name[0] == '/') ? name : folder + name;
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  MenuDesc desc;
  std::string error;
  if (!in || !qova::dui::ParseMenuXml(ss.str(), &desc, &error)) {
    DebugOutputF("menu %s not opened: %s", path.c_str(), in ? error.c_str() : "file missing");
    return false;
  }
  return Open(std::move(desc), point, target, pMenuCheckInfo, dwAlignment);
}

bool CMenuWnd::Open(MenuDesc desc, POINT point, HWND target, std::map<CDuiString, bool>* pMenuCheckInfo, DWORD dwAlignment) {
  Close();
  m_desc = std::move(desc);
  m_hTarget = target;
  m_pCheckInfo = pMenuCheckInfo;
  if (m_pCheckInfo) {
    // The caller's map says what is checked.
    std::function<void(std::vector<MenuItemDesc>&)> apply = [&](std::vector<MenuItemDesc>& items) {
      for (auto& it : items) {
        auto f = m_pCheckInfo->find(it.name);
        if (f != m_pCheckInfo->end()) it.checked = f->second;
        apply(it.children);
      }
    };
    apply(m_desc.items);
  }
  Layout();
  const int w = m_size.cx, h = m_size.cy;
  RECT work{0, 0, 1920, 1080};
  qova::dui::x11::Connection* conn = qova::dui::x11::Connection::Get();
  if (conn) work = conn->WorkArea();
  m_rcWindow = qova::dui::PlaceMenu(point, SIZE{w, h}, dwAlignment, work);
  m_pCanvas = std::make_unique<CCanvas>(w, h);
  m_nHot = -1;
  m_bOpen = true;
  qova::dui::OpenMenus().insert(this);
  Paint();
  if (conn) {
    qova::dui::x11::WindowParams p;
    p.rect = m_rcWindow;
    p.popup = true;
    p.className = "Menu";
    m_pNative = std::make_unique<Native>();
    m_pNative->window = std::make_unique<qova::dui::x11::X11Window>(*conn, p);
    auto* win = m_pNative->window.get();
    win->onEvent = [this](const qova::dui::x11::InputEvent& e) {
      const POINT screen{e.rootX, e.rootY};
      switch (e.type) {
        case qova::dui::x11::InputEvent::MouseMove: OnMouseMove(screen); break;
        case qova::dui::x11::InputEvent::ButtonDown: OnButtonDown(screen); break;
        case qova::dui::x11::InputEvent::ButtonUp: OnButtonUp(screen); break;
        case qova::dui::x11::InputEvent::KeyDown: OnKey(e.vk); break;
        case qova::dui::x11::InputEvent::Exposed:
          if (m_pNative && m_pNative->window) m_pNative->window->PresentAll();
          break;
        default: break;
      }
    };
    win->Show(false);
    win->BackBuffer().BitBlt(0, 0, *m_pCanvas);
    win->PresentAll();
    if (!m_pParentMenu) win->GrabInput();
  }
  return true;
}

void CMenuWnd::Layout() {
  m_rows.clear();
  CCanvas probe(1, 1);
  const TFontInfo* font = qova::dui::RenderResources::Shared().fonts.Get(m_desc.font);
  int textW = 0;
  for (const MenuItemDesc& it : m_desc.items) {
    if (!it.visible || it.line) continue;
    textW = std::max<int>(textW, probe.MeasureText(Translate(it.text), font, DT_SINGLELINE).cx);
  }
  // Room for the check mark on the left and the sub-menu arrow on the right.
  const int width = m_desc.width > 0 ? m_desc.width : std::max(120, textW + 64);
  int y = 1;  // rows sit inside a 1-pixel border
  for (const MenuItemDesc& it : m_desc.items) {
    if (!it.visible) continue;
    const int h = it.line ? 9 : (it.height > 0 ? it.height : m_desc.itemHeight);
    m_rows.push_back(Row{&it, RECT{1, y, width - 1, y + h}});
    y += h;
  }
  m_size = SIZE{width, y + 1};
}

CDuiString CMenuWnd::Translate(const CDuiString& text) const {
  return qova::dui::ToolkitText(text);
}

void CMenuWnd::Paint() {
  if (!m_pCanvas) return;
  CCanvas& c = *m_pCanvas;
  const RECT all{0, 0, c.Width(), c.Height()};
  c.Clear(m_desc.bkColor);
  const TFontInfo* font = qova::dui::RenderResources::Shared().fonts.Get(m_desc.font);
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const Row& r = m_rows[i];
    if (!r.item) continue;
    const MenuItemDesc& it = *r.item;
    if (it.line) {
      const int y = (r.rc.top + r.rc.bottom) / 2;
      c.DrawLine(r.rc.left + 8, y, r.rc.right - 8, y, 1, m_desc.lineColor);
      continue;
    }
    const bool hot = static_cast<int>(i) == m_nHot && it.enabled;
    if (hot) c.FillRect(r.rc, m_desc.hotBkColor);
    const DWORD fg = !it.enabled ? m_desc.disabledTextColor : (hot ? m_desc.hotTextColor : m_desc.textColor);
    if (!it.icon.IsEmpty()) {
      const int side = std::min<int>(16, r.rc.bottom - r.rc.top);
      const int top = (r.rc.top + r.rc.bottom - side) / 2;
      const RECT ic{r.rc.left + 7, top, r.rc.left + 7 + side, top + side};
      CRenderEngine::DrawImageString(&c, nullptr, ic, all, it.icon);
    }
    if (it.checked) {
      // A tick in the left margin.
      const int cy = (r.rc.top + r.rc.bottom) / 2;
      const int x = r.rc.left + 9;
      c.DrawLine(x, cy, x + 4, cy + 4, 2, fg);
      c.DrawLine(x + 4, cy + 4, x + 12, cy - 5, 2, fg);
    }
    RECT tr{r.rc.left + 30, r.rc.top, r.rc.right - 20, r.rc.bottom};
    c.DrawText(tr, Translate(it.text), fg, font, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    if (!it.children.empty()) {
      const int cy = (r.rc.top + r.rc.bottom) / 2;
      const LONG x = r.rc.right - 12;
      c.FillPolygon({POINT{x, cy - 4}, POINT{x + 4, cy}, POINT{x, cy + 4}}, fg);
    }
  }
  c.DrawRect(all, 1, m_desc.borderColor);
  if (m_pNative && m_pNative->window) {
    m_pNative->window->BackBuffer().BitBlt(0, 0, c);
    m_pNative->window->PresentAll();
  }
}

int CMenuWnd::HitRow(POINT screen) const {
  const POINT p{screen.x - m_rcWindow.left, screen.y - m_rcWindow.top};
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].item && PtInRect(m_rows[i].rc, p)) return static_cast<int>(i);
  return -1;
}

bool CMenuWnd::Contains(POINT screen) const {
  if (m_bOpen && PtInRect(m_rcWindow, screen)) return true;
  return m_pSub && m_pSub->Contains(screen);
}

RECT CMenuWnd::GetItemRect(const CDuiString& name) const {
  for (const Row& r : m_rows) {
    if (r.item && r.item->name == name) {
      return RECT{m_rcWindow.left + r.rc.left, m_rcWindow.top + r.rc.top, m_rcWindow.left + r.rc.right, m_rcWindow.top + r.rc.bottom};
    }
  }
  return RECT{};
}

void CMenuWnd::SetHot(int row) {
  if (row == m_nHot) return;
  m_nHot = row;
  Paint();
}

CMenuWnd* CMenuWnd::Root() {
  CMenuWnd* m = this;
  while (m->m_pParentMenu) m = m->m_pParentMenu;
  return m;
}

void CMenuWnd::OnMouseMove(POINT screen) {
  if (!m_bOpen) return;
  if (m_pSub && m_pSub->Contains(screen)) {
    m_pSub->OnMouseMove(screen);
    return;
  }
  const int row = HitRow(screen);
  if (row < 0) return;  // keep the last hot row while the pointer is outside
  SetHot(row);
  if (row != m_nSubRow) {
    m_pSub.reset();
    m_nSubRow = -1;
    if (m_rows[static_cast<std::size_t>(row)].item->enabled && !m_rows[static_cast<std::size_t>(row)].item->children.empty())
      OpenSub(row);
  }
}

void CMenuWnd::OpenSub(int row) {
  const Row& r = m_rows[static_cast<std::size_t>(row)];
  MenuDesc sub = m_desc;
  sub.items = r.item->children;
  sub.width = 0;
  m_pSub = std::make_unique<CMenuWnd>();
  m_pSub->m_pParentMenu = this;
  m_nSubRow = row;
  const POINT at{m_rcWindow.left + r.rc.right, m_rcWindow.top + r.rc.top};
  m_pSub->Open(std::move(sub), at, m_hTarget, m_pCheckInfo, eMenuAlignment_Left | eMenuAlignment_Top);
}

void CMenuWnd::OnButtonDown(POINT screen) {
  // A press outside every open menu of this chain closes them all.
  if (!Root()->Contains(screen)) Root()->CloseAll();
}

void CMenuWnd::OnButtonUp(POINT screen) {
  if (!m_bOpen) return;
  if (m_pSub && m_pSub->Contains(screen)) {
    m_pSub->OnButtonUp(screen);
    return;
  }
  const int row = HitRow(screen);
  if (row >= 0) Activate(row);
}

void CMenuWnd::OnKey(UINT vk) {
  if (!m_bOpen) return;
  if (m_pSub && m_pSub->IsOpen()) {
    m_pSub->OnKey(vk);
    return;
  }
  constexpr UINT kEscape = 0x1B, kReturn = 0x0D, kUp = 0x26, kDown = 0x28, kLeft = 0x25;
  if (vk == kEscape || (vk == kLeft && m_pParentMenu)) {
    if (m_pParentMenu) {
      CMenuWnd* parent = m_pParentMenu;
      parent->m_nSubRow = -1;
      parent->m_pSub.reset();  // destroys this object: nothing may follow
      return;
    }
    Close();
    return;
  }
  if (vk == kReturn && m_nHot >= 0) {
    Activate(m_nHot);
    return;
  }
  if (vk == kUp || vk == kDown) {
    const int n = static_cast<int>(m_rows.size());
    if (n == 0) return;
    const int step = vk == kDown ? 1 : n - 1;
    int row = m_nHot >= 0 ? m_nHot : (vk == kDown ? n - 1 : 0);
    for (int k = 0; k < n; ++k) {
      row = (row + step) % n;
      if (m_rows[static_cast<std::size_t>(row)].item && !m_rows[static_cast<std::size_t>(row)].item->line &&
          m_rows[static_cast<std::size_t>(row)].item->enabled)
        break;
    }
    SetHot(row);
  }
}

void CMenuWnd::Activate(int row) {
  const MenuItemDesc& it = *m_rows[static_cast<std::size_t>(row)].item;
  if (it.line || !it.enabled || !it.children.empty()) return;
  bool checked = it.checked;
  if (it.checkItem) {
    checked = !checked;
    if (m_pCheckInfo) (*m_pCheckInfo)[it.name] = checked;
  }
  auto* cmd = new MenuCmd;
  std::wcsncpy(cmd->szName, it.name.GetData(), 255);
  std::wcsncpy(cmd->szUserData, it.userData.GetData(), 1023);
  std::wcsncpy(cmd->szText, Translate(it.text).GetData(), 1023);
  cmd->bChecked = checked ? TRUE : FALSE;
  const HWND target = m_hTarget;
  // Close first: the receiver may open the next menu straight away.
  Root()->CloseAll();
  if (!target || !PostMessageW(target, WM_MENUCLICK, reinterpret_cast<WPARAM>(cmd), 0)) delete cmd;
}

void CMenuWnd::CloseAll() {
  CMenuWnd* root = Root();
  root->Close();
}

void CMenuWnd::Close() {
  m_pSub.reset();
  m_nSubRow = -1;
  if (m_pNative) {
    if (m_pNative->window && !m_pParentMenu) m_pNative->window->ReleaseInput();
    m_pNative.reset();
  }
  m_bOpen = false;
  qova::dui::OpenMenus().erase(this);
}

void CMenuWnd::DestroyMenu() {
  const std::set<CMenuWnd*> open = qova::dui::OpenMenus();
  for (CMenuWnd* m : open)
    if (!m->m_pParentMenu) m->Close();
}
