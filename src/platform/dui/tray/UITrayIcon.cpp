#include "platform/dui/tray/UITrayIcon.h"

#include <cmath>
#include <mutex>

#include "platform/dui/render/Canvas.h"
#include "platform/dui/render/RenderEngine.h"
#include "platform/msg/MessageQueue.h"

namespace {

std::mutex& ResMutex() {
  static std::mutex m;
  return m;
}
std::map<UINT, CDuiString>& Resources() {
  static std::map<UINT, CDuiString> r;
  return r;
}

// Tray hosts scale the picture; 32 x 32 reads well at every panel size.
constexpr int kIconSide = 32;

qova::dui::TrayIconPicture FromCanvas(const CCanvas& c) {
  qova::dui::TrayIconPicture pic;
  pic.width = c.Width();
  pic.height = c.Height();
  pic.argb.reserve(static_cast<std::size_t>(pic.width) * pic.height);
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) pic.argb.push_back(c.GetPixel(x, y));
  return pic;
}

}  // namespace

CTrayIcon::CTrayIcon() = default;

CTrayIcon::~CTrayIcon() { DeleteTrayIcon(); }

void CTrayIcon::RegisterIconResource(UINT id, const CDuiString& imageName) {
  std::lock_guard<std::mutex> g(ResMutex());
  Resources()[id] = imageName;
}

qova::dui::TrayIconPicture CTrayIcon::PictureOf(const CDuiString& imageName) {
  CCanvas c(kIconSide, kIconSide);
  // Through ResourcesOf: it points the picture cache at the skin folder first.
  const TImageInfo* img = qova::dui::ResourcesOf(nullptr).images.Get(imageName);
  if (img) {
    ImageBlit b;
    b.dest = RECT{0, 0, kIconSide, kIconSide};
    c.DrawImage(*img, b);
  } else {
    // No picture: a plain disc in the skin's accent colour, so the icon is still findable.
    c.FillEllipse(RECT{2, 2, kIconSide - 2, kIconSide - 2}, 0xFF3D8BFD);
  }
  return FromCanvas(c);
}

qova::dui::TrayIconPicture CTrayIcon::IconPicture(UINT id) {
  CDuiString name;
  {
    std::lock_guard<std::mutex> g(ResMutex());
    auto it = Resources().find(id);
    if (it != Resources().end()) name = it->second;
  }
  return PictureOf(name);
}

void CTrayIcon::CreateTrayIcon(HWND hWnd, UINT uIconIDResource, LPCTSTR lpszToolTip, UINT message) {
  DeleteTrayIcon();
  m_hWnd = hWnd;
  m_uIconID = uIconIDResource;
  m_uMessage = message ? message : WM_TRAY_ICON;
  m_sToolTip = lpszToolTip ? lpszToolTip : L"";
  m_item = std::make_unique<qova::dui::StatusNotifierItem>();
  qova::dui::StatusNotifierItem::Callbacks cb;
  cb.activate = [this](int, int) { Post(WM_LBUTTONUP); };
  cb.contextMenu = [this](int, int) { Post(WM_RBUTTONUP); };
  cb.secondaryActivate = [this](int, int) { Post(WM_MBUTTONUP); };
  const CDuiString title = m_sToolTip.IsEmpty() ? CDuiString(L"QOVA T318 Pro Device") : m_sToolTip;
  m_bEnabled = m_item->Create("qova-t318", title, m_sToolTip, IconPicture(uIconIDResource), std::move(cb));
  if (m_bEnabled) {
    m_item->AttachToMessageQueue();
  } else {
    m_item.reset();
  }
}

void CTrayIcon::DeleteTrayIcon() {
  m_item.reset();
  m_bEnabled = false;
}

bool CTrayIcon::SetTooltipText(LPCTSTR text) {
  m_sToolTip = text ? text : L"";
  if (!m_item) return false;
  m_item->SetToolTip(m_sToolTip);
  return true;
}

bool CTrayIcon::SetIcon(LPCTSTR imageName) {
  if (!m_item || !imageName) return false;
  m_item->SetIcon(PictureOf(imageName));
  return true;
}

bool CTrayIcon::IsVisible() const { return m_item && m_item->IsShown(); }

void CTrayIcon::Post(LPARAM mouseMessage) {
  if (m_hWnd) PostMessageW(m_hWnd, m_uMessage, m_uIconID, mouseMessage);
}
