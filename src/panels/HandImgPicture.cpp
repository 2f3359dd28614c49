#include "panels/HandImgPicture.h"

#include <algorithm>
#include <string>

#include "platform/base/DebugLog.h"
#include "platform/dui/UIManager.h"
#include "platform/dui/render/Canvas.h"
#include "platform/dui/render/RenderEngine.h"

namespace qova::controls {

bool IsPicturePath(CPaintManagerUI* manager, const CDuiString& name) {
  if (name.IsEmpty()) return false;
  if (name.GetAt(0) == L'/' || name.Find(L':') >= 0) return true;
  return qova::dui::ResourcesOf(manager).images.Resolve(name).empty();
}

const TImageInfo* OwnPicture::Get(const CDuiString& path, DWORD mask) {
  if (tried_ && path == path_ && mask == mask_) return image_.get();
  path_ = path;
  mask_ = mask;
  tried_ = true;
  std::string error;
  image_ = qova::dui::LoadImageFile(path.ToUtf8(), mask, &error);
  if (!image_) DebugOutputF("picture %s: %s\n", path.ToUtf8().c_str(), error.c_str());
  return image_.get();
}

void OwnPicture::Reset() {
  tried_ = false;
  image_.reset();
  path_.Empty();
}

bool DrawPicture(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint, const TDrawInfo& info,
                 const TImageInfo* image) {
  if (!image) return false;
  RECT dest = rcItem;
  if (info.bDestSet) {
    RECT d = info.rcDest;
    if (manager) manager->GetDPIObj()->Scale(&d);
    dest = RECT{rcItem.left + d.left, rcItem.top + d.top, std::min(rcItem.left + d.right, rcItem.right),
                std::min(rcItem.top + d.bottom, rcItem.bottom)};
  }
  RECT visible;
  if (!hDC || !IntersectRect(&visible, dest, rcPaint) || !IntersectRect(&visible, dest, rcItem)) return true;
  CRenderEngine::DrawImage(hDC, image, dest, rcPaint, info.rcSource, info.rcCorner, image->bAlpha, info.uFade, info.bHole,
                           info.bTiledX, info.bTiledY);
  return true;
}

}  // namespace qova::controls
