#pragma once
// The picture the hand-image buttons draw over their status images: an image
// description drawn like a status image, from the skin or from a file path.
#include <memory>

#include "platform/dui/UIDefs.h"
#include "platform/dui/render/Image.h"

namespace qova::controls {

// True when `name` is a file path rather than a skin picture: it is absolute,
// contains ':' or names nothing below the skin folder.
bool IsPicturePath(CPaintManagerUI* manager, const CDuiString& name);

// A picture from a file path, kept by the control that shows it (user
// pictures change on disk; the shared cache would keep the first one).
class OwnPicture {
 public:
  // The decoded picture; decoded again when the path or mask changes.
  const TImageInfo* Get(const CDuiString& path, DWORD mask);
  void Reset();

 private:
  CDuiString path_;
  DWORD mask_ = 0;
  bool tried_ = false;
  std::unique_ptr<TImageInfo> image_;
};

// Draws `info` with `image` over the item as a status image: a "dest" is taken
// from the item's top-left corner and cut at its right and bottom edges, an
// empty source is the whole picture, a source is cut at the picture's size;
// nothing when the destination misses the paint area or the item. False
// without a picture.
bool DrawPicture(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint, const TDrawInfo& info,
                 const TImageInfo* image);

}  // namespace qova::controls
