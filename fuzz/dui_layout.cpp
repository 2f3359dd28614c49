// Layout, language and resource-index XML: skins are files that users can
// replace. The bytes are built as a layout (laid out, clicked, typed into),
// built twice more (compiled and kept, then from what was kept) and checked
// to give the same tree, read as a language file and as a res.xml.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tests/support/DuiTreeDump.h"
#include "platform/dui/UIlib.h"

namespace {

struct Quiet : IDialogBuilderCallback {
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    // Stands for the program's callback: some tags become containers.
    if (CDuiString(pstrClass).CompareNoCase(L"Panel") == 0) return new CHorizontalLayoutUI;
    return nullptr;
  }
};

}  // namespace

// Builds the text and lays it out; `interact`: then clicks, types and
// scrolls over it and lays it out again at 150 %. Answers the tree and the
// reports of the build, with the shared entries the build added removed.
std::string BuildOnce(const CDuiString& text, bool interact) {
  std::string out;
  {
    CPaintManagerUI pm;
    Quiet cb;
    CDialogBuilder builder;
    if (CControlUI* root = builder.Create(text, nullptr, &cb, &pm)) {
      pm.AttachDialog(root);
      pm.SetClientSize(SIZE{800, 572});
      pm.UpdateLayout();
      out = qova::test::DumpTree(root);
      for (int y = 5; interact && y < 572; y += 97) {
        POINT pt{(y * 7) % 800, y};
        pm.OnMouseMove(pt, 0);
        pm.OnButtonDown(pt, 0);
        pm.OnChar(L'7', 0);
        pm.OnKeyDown(0x28, 0);
        pm.OnButtonUp(pt, 0);
        pm.OnMouseWheel(pt, -120, 0);
      }
      if (interact) {
        pm.SetDPI(144);
        pm.UpdateLayout();
        pm.ProcessPosted();
      }
    }
    out += builder.GetLastErrorMessage().ToUtf8();
    pm.RemoveAllStyle(true);
    pm.RemoveAllDefaultAttributeList(true);
    pm.RemoveAllFonts(true);
  }
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 64 * 1024 || data[0] != '<') return 0;  // text only, never a file name
  const CDuiString text = CDuiString::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
  // First sight (read straight from the bytes, or as XML), compiled, kept:
  // one tree.
  const std::string once = BuildOnce(text, false);
  if (BuildOnce(text, false) != once || BuildOnce(text, true) != once) std::abort();
  CResourceManager* res = CResourceManager::GetInstance();
  res->LoadLanguage(text);
  CLabelUI label;
  label.SetText(L"ok_text");
  (void)label.GetText();
  res->LoadResource(text);
  res->Release();
  // Shared entries a res.xml added go too: runs must not pile them up.
  CPaintManagerUI cleaner;
  cleaner.RemoveAllStyle(true);
  cleaner.RemoveAllDefaultAttributeList(true);
  cleaner.RemoveAllFonts(true);
  return 0;
}
