#pragma once
// The toolkit's image-description strings:
//   "common/btn.png"  or  "file='common/btn.png' source='0,0,20,20'
//   dest='2,2,22,22' corner='4,4,4,4' mask='#FFFF00FF' fade='128' hole='true'
//   xtiled='true' ytiled='true' hsl='true' restype='PNG'"
// ("res" is a synonym of "file"). Unknown keys are ignored.
#include "platform/base/UIString.h"
#include "platform/dui/render/RenderTypes.h"

#ifndef QOVA_HAVE_TDRAWINFO
#define QOVA_HAVE_TDRAWINFO
struct TDrawInfo {
  CDuiString sDrawString;
  CDuiString sDrawModify;
  CDuiString sImageName;
  CDuiString sResType;
  RECT rcDest{};     // relative to the item; meaningful when bDestSet
  RECT rcSource{};   // empty: the whole picture
  RECT rcCorner{};
  DWORD dwMask = 0;  // colour key, 0 none
  BYTE uFade = 255;
  bool bHole = false;
  bool bTiledX = false;
  bool bTiledY = false;
  bool bHSL = false;
  bool bDestSet = false;
  bool bSourceSet = false;

  // Parses `drawString`, then applies `modify` on top of it.
  void Parse(const CDuiString& drawString, const CDuiString& modify = CDuiString());
  void Clear() { *this = TDrawInfo(); }
};
#endif

namespace qova::dui {
// "l,t,r,b" (blanks allowed); false when it has not four numbers.
bool ParseRect(const CDuiString& text, RECT* out);
// "#AARRGGBB", "#RRGGBB" or "0x..."; 6 digits give an opaque colour.
bool ParseColor(const CDuiString& text, DWORD* out);
}  // namespace qova::dui
