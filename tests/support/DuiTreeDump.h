#pragma once
// A control tree as text, one control per line: class, name, raw text,
// sizes, colours and position. Two trees that print the same were built the
// same. Header-only, so the fuzz targets can use it too.
#include <string>

#include "platform/dui/UIlib.h"

namespace qova::test {

inline void DumpControl(CControlUI* c, int depth, std::string& out) {
  const RECT r = c->GetPos();
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
  out += CDuiString(c->GetClass()).ToUtf8() + " '" + c->GetName().ToUtf8() + "' '" + c->GetTextRaw().ToUtf8() +
         "' w" + std::to_string(c->GetFixedWidth()) + " h" + std::to_string(c->GetFixedHeight()) + " bk" +
         std::to_string(c->GetBkColor()) + " v" + std::to_string(c->IsVisible()) + " e" +
         std::to_string(c->IsEnabled()) + " f" + std::to_string(c->IsFloat()) + " at " + std::to_string(r.left) +
         "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom) + " data '" +
         c->GetUserData().ToUtf8() + "' tip '" + c->GetToolTip().ToUtf8() + "'\n";
  if (auto* box = static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER))) {
    for (int i = 0; i < box->GetCount(); ++i) DumpControl(box->GetItemAt(i), depth + 1, out);
  }
}

inline std::string DumpTree(CControlUI* root) {
  std::string out;
  if (root) DumpControl(root, 0, out);
  return out;
}

}  // namespace qova::test
