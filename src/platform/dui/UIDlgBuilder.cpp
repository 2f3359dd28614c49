#include "platform/dui/UIDlgBuilder.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/base/AtomicFile.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIButton.h"
#include "platform/dui/UIColorPalette.h"
#include "platform/dui/UIContainer.h"
#include "platform/dui/UIEdit.h"
#include "platform/dui/UIList.h"
#include "platform/dui/UIManager.h"
#include "platform/dui/UIProgress.h"
#include "platform/dui/UIResourceManager.h"
#include "platform/dui/UIScrollBar.h"

namespace {

// Class names are ASCII; other bytes stay as they are.
std::string LowerUtf8(const char* s) {
  std::string out(s ? s : "");
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return out;
}

// Attribute names and most values are ASCII: those skip the UTF-8 decoder.
CDuiString W(const char* utf8) {
  if (!utf8) return CDuiString();
  std::wstring out;
  out.reserve(std::strlen(utf8));
  for (const char* p = utf8; *p; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80) return CDuiString::FromUtf8(utf8);
    out.push_back(static_cast<wchar_t>(*p));
  }
  return CDuiString(std::move(out));
}

template <class T>
CControlUI* Make() {
  return new T;
}

// An attribute name or value as a wide string, on the stack when it is
// short ASCII (nearly all are).
class WideArg {
 public:
  explicit WideArg(const char* utf8) {
    std::size_t n = 0;
    for (const char* p = utf8; *p; ++p, ++n) {
      if (n + 1 >= sizeof(buf_) / sizeof(buf_[0]) || static_cast<unsigned char>(*p) >= 0x80) {
        heap_ = CDuiString::FromUtf8(utf8);
        ptr_ = heap_.GetData();
        return;
      }
      buf_[n] = static_cast<wchar_t>(*p);
    }
    buf_[n] = 0;
  }
  const wchar_t* c_str() const { return ptr_; }

 private:
  wchar_t buf_[96];
  CDuiString heap_;
  const wchar_t* ptr_ = buf_;
};

// Includes nest at most this deep (a file that includes itself stops here),
// and one build expands at most this many.
constexpr int kMaxDepth = 16;
constexpr int kMaxIncludes = 2000;

// An element's attributes as an attribute list, leaving out `skip`.
CDuiString AttributesAsList(const pugi::xml_node& node, std::initializer_list<const char*> skip) {
  std::wstring list;
  for (pugi::xml_attribute a : node.attributes()) {
    bool skipped = false;
    for (const char* s : skip) skipped |= std::strcmp(a.name(), s) == 0;
    if (skipped) continue;
    std::wstring value = W(a.value()).str();
    // The value goes in the quote kind it does not contain.
    wchar_t quote = value.find(L'"') == std::wstring::npos ? L'"' : L'\'';
    list += W(a.name()).str() + L"=" + quote + value + quote + L" ";
  }
  return CDuiString(list);
}

// Layouts built again and again (rows, pages made per device) are parsed
// once: a document is kept under its exact bytes, so a file that changed
// on disk is parsed anew. Kept documents are only read, from any thread.
class ParsedLayouts {
 public:
  static ParsedLayouts& Instance() {
    static ParsedLayouts* cache = new ParsedLayouts;
    return *cache;
  }

  std::shared_ptr<const pugi::xml_document> Find(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Entry& e : entries_) {
      if (e.text.size() == text.size() && std::memcmp(e.text.data(), text.data(), text.size()) == 0) {
        e.used = ++clock_;
        return e.doc;
      }
    }
    return nullptr;
  }

  void Keep(const std::string& text, std::shared_ptr<const pugi::xml_document> doc) {
    if (text.size() > kMaxBytes) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (entries_.size() >= kEntries) {
      auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                     [](const Entry& a, const Entry& b) { return a.used < b.used; });
      entries_.erase(oldest);
    }
    entries_.push_back(Entry{text, std::move(doc), ++clock_});
  }

 private:
  static constexpr std::size_t kEntries = 32;
  static constexpr std::size_t kMaxBytes = 1 << 20;
  struct Entry {
    std::string text;
    std::shared_ptr<const pugi::xml_document> doc;
    std::uint64_t used;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
  std::uint64_t clock_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------

CControlFactory::CControlFactory() {
  RegistControl(L"Control", &Make<CControlUI>);
  RegistControl(L"Container", &Make<CContainerUI>);
  RegistControl(L"VerticalLayout", &Make<CVerticalLayoutUI>);
  RegistControl(L"HorizontalLayout", &Make<CHorizontalLayoutUI>);
  RegistControl(L"TileLayout", &Make<CTileLayoutUI>);
  RegistControl(L"TabLayout", &Make<CTabLayoutUI>);
  RegistControl(L"ChildLayout", &Make<CChildLayoutUI>);
  RegistControl(L"Label", &Make<CLabelUI>);
  RegistControl(L"Text", &Make<CTextUI>);
  RegistControl(L"Button", &Make<CButtonUI>);
  RegistControl(L"Option", &Make<COptionUI>);
  RegistControl(L"CheckBox", &Make<CCheckBoxUI>);
  RegistControl(L"Edit", &Make<CEditUI>);
  RegistControl(L"RichEdit", &Make<CRichEditUI>);
  RegistControl(L"Combo", &Make<CComboUI>);
  RegistControl(L"List", &Make<CListUI>);
  RegistControl(L"ListEx", &Make<CListExUI>);
  RegistControl(L"ListHeader", &Make<CListHeaderUI>);
  RegistControl(L"ListHeaderItem", &Make<CListHeaderItemUI>);
  RegistControl(L"ListLabelElement", &Make<CListLabelElementUI>);
  RegistControl(L"ListTextElement", &Make<CListTextElementUI>);
  RegistControl(L"ListContainerElement", &Make<CListContainerElementUI>);
  RegistControl(L"Slider", &Make<CSliderUI>);
  RegistControl(L"Progress", &Make<CProgressUI>);
  RegistControl(L"ScrollBar", &Make<CScrollBarUI>);
  RegistControl(L"ColorPalette", &Make<CColorPaletteUI>);
}

CControlFactory* CControlFactory::GetInstance() {
  static CControlFactory* factory = new CControlFactory;
  return factory;
}

CControlUI* CControlFactory::CreateControl(CDuiString strClassName) const {
  auto it = m_mapControl.find(LowerUtf8(strClassName.ToUtf8().c_str()));
  return it != m_mapControl.end() && it->second ? it->second() : nullptr;
}

CreateClass CControlFactory::FindCreator(const char* tag) const {
  std::string key = LowerUtf8(tag);
  auto it = m_mapControl.find(std::string_view(key));
  return it != m_mapControl.end() ? it->second : nullptr;
}

CControlUI* CControlFactory::CreateControlUtf8(const char* tag) const {
  // Lower-cased on the stack: tags are short.
  char buf[64];
  std::size_t n = 0;
  for (; tag && tag[n] && n < sizeof(buf); ++n) {
    char c = tag[n];
    buf[n] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
  }
  if (tag && tag[n]) return CreateControl(CDuiString::FromUtf8(tag));  // longer: the slow way
  auto it = m_mapControl.find(std::string_view(buf, n));
  return it != m_mapControl.end() && it->second ? it->second() : nullptr;
}

void CControlFactory::RegistControl(CDuiString strClassName, CreateClass pFunc) {
  if (strClassName.IsEmpty() || !pFunc) return;
  m_mapControl[LowerUtf8(strClassName.ToUtf8().c_str())] = pFunc;
}

bool CControlFactory::IsRegistered(const CDuiString& strClassName) const {
  return m_mapControl.count(LowerUtf8(strClassName.ToUtf8().c_str())) != 0;
}

// ---------------------------------------------------------------------------

struct BuilderImpl {
  CDialogBuilder& self;
  IDialogBuilderCallback* callback;
  CPaintManagerUI* manager;
  std::string where;
  int* includes = nullptr;  // expansions so far in this build
  int ownIncludes = 0;

  void Error(const std::string& text) { self.Error(where + ": " + text); }
  BuilderImpl(CDialogBuilder& s, IDialogBuilderCallback* cb, CPaintManagerUI* pm, std::string w)
      : self(s), callback(cb), manager(pm), where(std::move(w)), includes(&ownIncludes) {}

  // Window-level elements that may stand anywhere: fonts, default
  // attribute lists, named styles. Answers whether the node was one.
  bool ParseResourceNode(const pugi::xml_node& node) {
    const std::string_view tag = node.name();
    if (tag == "Font") {
      int id = node.attribute("id").as_int(-1);
      CDuiString face = W(node.attribute("name").value());
      int size = node.attribute("size").as_int(14);
      bool bold = node.attribute("bold").as_bool(), underline = node.attribute("underline").as_bool();
      bool italic = node.attribute("italic").as_bool(), shared = node.attribute("shared").as_bool();
      bool isDefault = node.attribute("default").as_bool();
      if (!manager) {
        // Outside a window (res.xml): the process's fonts.
        if (id >= 0) CPaintManagerUI::AddSharedFont(id, face, size, bold, underline, italic);
        if (isDefault) CPaintManagerUI::SetSharedDefaultFont(face, size, bold, underline, italic);
        return true;
      }
      if (id >= 0) manager->AddFont(id, face, size, bold, underline, italic, shared);
      if (isDefault) manager->SetDefaultFont(face, size, bold, underline, italic, shared);
      return true;
    }
    if (tag == "Default" || tag == "Style") {
      CDuiString name = W(node.attribute("name").value());
      CDuiString list = node.attribute("value") ? W(node.attribute("value").value())
                                                : AttributesAsList(node, {"name", "shared"});
      bool shared = node.attribute("shared").as_bool();
      if (name.IsEmpty()) {
        Error("<" + std::string(tag) + "> without a name");
        return true;
      }
      // Without a manager the entries are the process's.
      tags.clear();
      ++tagsGeneration;
      last = nullptr;
      if (!manager) {
        if (tag == "Default") CPaintManagerUI::AddSharedDefaultAttributeList(name, list);
        else CPaintManagerUI::AddSharedStyle(name, list);
      } else if (tag == "Default") {
        manager->AddDefaultAttributeList(name, list, shared);
      } else {
        manager->AddStyle(name, list, shared);
      }
      return true;
    }
    if (tag == "Image" || tag == "Attribute" || tag == "Import" || tag == "Script") return true;
    return false;
  }

  // What a tag makes and its default attributes, looked up once per build.
  // A layout uses a few dozen tags at most: a short list searched in place
  // beats hashing each tag (a deque, so entries stay put as it grows).
  struct TagInfo {
    std::string tag;
    CreateClass create = nullptr;
    CDuiString defaults;
  };
  static bool SameTag(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return b[i] == 0;
  }
  const TagInfo& InfoFor(const char* tag) {
    // Siblings mostly share their tag: the last one answers first.
    if (last && SameTag(last->tag, tag)) return *last;
    for (const TagInfo& known : tags)
      if (SameTag(known.tag, tag)) return *(last = &known);
    TagInfo info;
    info.tag = tag;
    info.create = CControlFactory::GetInstance()->FindCreator(tag);
    info.defaults = manager ? manager->GetDefaultAttributeList(W(tag))
                            : CPaintManagerUI::LookupDefaultAttributeList(nullptr, W(tag));
    tags.push_back(std::move(info));
    return *(last = &tags.back());
  }
  std::deque<TagInfo> tags;
  const TagInfo* last = nullptr;
  int tagsGeneration = 0;

  CControlUI* CreateControl(const pugi::xml_node& node, const TagInfo& info) {
    CControlUI* control = info.create ? info.create() : nullptr;
    if (!control && callback) control = callback->CreateControl(W(node.name()));
    return control;
  }

  // Builds the children of `node` into `parent` (nullptr: the first built
  // control is the result, later top-level ones are dropped).
  CControlUI* ParseChildren(const pugi::xml_node& node, CControlUI* parent, int depth) {
    CControlUI* first = nullptr;
    // (A list is a container whose rows go to its body: the interface's Add.)
    IContainerUI* container = parent && parent->AsContainer() ? static_cast<IContainerUI*>(parent->AsContainer()) : nullptr;
    // (first/next rather than the ranges: those cost a stall per node.)
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      if (ParseResourceNode(child)) continue;
      const std::string_view tag = child.name();
      if (tag == "Include") {
        int count = std::clamp(child.attribute("count").as_int(1), 0, 1000);
        CDuiString source = W(child.attribute("source").value());
        for (int i = 0; i < count; ++i) {
          CControlUI* built = IncludeFile(source, depth + 1);
          if (!built) break;
          Place(built, container, first);
        }
        continue;
      }
      const TagInfo* info = &InfoFor(child.name());
      const int generation = tagsGeneration;
      CControlUI* control = CreateControl(child, *info);
      if (!control) {
        Error("unknown control <" + std::string(tag) + ">, left out");
        continue;
      }
      if (child.first_child()) {
        if (control->AsContainer()) ParseChildren(child, control, depth);
        else if (child.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }))
          Error("<" + std::string(tag) + "> holds no children; its elements are left out");
      }
      // A default list met among the children replaces what was looked up.
      if (generation != tagsGeneration) info = &InfoFor(child.name());
      ApplyAttributes(control, child, parent, info->defaults);
      Place(control, container, first);
    }
    return first;
  }

  void Place(CControlUI* control, IContainerUI* container, CControlUI*& first) {
    if (container) {
      if (!container->Add(control)) {
        Error("a container refused a child");
        delete control;
      }
      return;
    }
    if (!first) {
      first = control;
      return;
    }
    Error("more than one top-level control; the extra one is left out");
    delete control;
  }

  void ApplyAttributes(CControlUI* control, const pugi::xml_node& node, CControlUI* parent, const CDuiString& list) {
    // The manager is present while attributes are applied (styles, DPI),
    // and left again: the tree joins the manager when it is attached.
    // Only the control itself: its children have had their turn.
    if (manager) control->CControlUI::SetManager(manager, parent, false);
    if (!list.IsEmpty()) control->ApplyAttributeList(list);
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
      WideArg name(a.name()), value(a.value());
      control->SetAttribute(name.c_str(), value.c_str());
    }
    if (manager) {
      // (No parent yet either: Place adds it.)
      control->CControlUI::SetManager(nullptr, nullptr, false);
      // Scroll bars made by the attributes leave the manager with it.
      if (auto* box = control->AsContainer()) {
        if (CScrollBarUI* bar = box->GetVerticalScrollBar()) bar->SetManager(nullptr, control, false);
        if (CScrollBarUI* bar = box->GetHorizontalScrollBar()) bar->SetManager(nullptr, control, false);
      }
    }
  }

  CControlUI* IncludeFile(const CDuiString& source, int depth) {
    if (depth > kMaxDepth) {
      Error("includes nest too deep at \"" + source.ToUtf8() + "\"");
      return nullptr;
    }
    if (++*includes > kMaxIncludes) {
      Error("too many includes; \"" + source.ToUtf8() + "\" is left out");
      return nullptr;
    }
    std::string text, file;
    if (!self.Load(source, &text, &file)) return nullptr;
    BuilderImpl inner{self, callback, manager, file};
    inner.includes = includes;
    return inner.Build(text, depth);
  }

  CControlUI* Build(const std::string& text, int depth) {
    std::shared_ptr<const pugi::xml_document> kept = ParsedLayouts::Instance().Find(text);
    if (!kept) {
      auto fresh = std::make_shared<pugi::xml_document>();
      pugi::xml_parse_result parsed = fresh->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
      if (!parsed) {
        Error(std::string("not readable XML: ") + parsed.description() + " at byte " + std::to_string(parsed.offset));
        return nullptr;
      }
      kept = fresh;
      ParsedLayouts::Instance().Keep(text, kept);
    }
    const pugi::xml_document& doc = *kept;
    pugi::xml_node root = doc.document_element();
    if (!root) {
      Error("no root element");
      return nullptr;
    }
    if (std::string(root.name()) == "Window") {
      // An included file's window settings do not change the window.
      if (manager && depth == 0) {
        for (pugi::xml_attribute a : root.attributes()) manager->SetWindowAttribute(W(a.name()), W(a.value()));
      }
      CControlUI* result = ParseChildren(root, nullptr, depth);
      if (!result) Error("the window holds no control");
      return result;
    }
    // A file whose root is a control: build that element.
    return ParseChildren(doc, nullptr, depth);
  }
};

bool CDialogBuilder::Load(const CDuiString& xml, std::string* text, std::string* where) {
  std::size_t i = 0;
  const std::wstring& s = xml.str();
  while (i < s.size() && std::iswspace(static_cast<std::wint_t>(s[i]))) ++i;
  if (i < s.size() && s[i] == L'<') {
    *text = xml.ToUtf8();
    *where = "(layout text)";
    return true;
  }
  CDuiString file = xml;
  if (LPCTSTR mapped = CResourceManager::GetInstance()->GetXmlPath(xml)) file = mapped;
  std::string path = CPaintManagerUI::ResolveResourceFile(file);
  *where = path;
  if (xml.IsEmpty()) {
    Error("no layout named");
    return false;
  }
  std::optional<std::string> bytes = qova::ReadWholeFile(path);
  if (!bytes) {
    Error("layout file missing or unreadable: " + path);
    return false;
  }
  *text = std::move(*bytes);
  return true;
}

void CDialogBuilder::Error(const std::string& utf8) {
  m_errors.push_back(CDuiString::FromUtf8(utf8));
  DebugOutputF("dui: %s\n", utf8.c_str());
}

CDuiString CDialogBuilder::GetLastErrorMessage() const {
  CDuiString all;
  for (const CDuiString& e : m_errors) {
    if (!all.IsEmpty()) all += L"\n";
    all += e;
  }
  return all;
}

CControlUI* CDialogBuilder::BuildText(const std::string& text, const std::string& where,
                                      IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager,
                                      CControlUI* pParent, int depth) {
  BuilderImpl impl{*this, pCallback, pManager, where};
  CControlUI* root = impl.Build(text, depth);
  if (root && pParent) {
    auto* container = static_cast<IContainerUI*>(pParent->GetInterface(DUI_CTR_ICONTAINER));
    if (container && !container->Add(root)) {
      Error(where + ": the parent refused the built control");
      delete root;
      return nullptr;
    }
  }
  return root;
}

CControlUI* CDialogBuilder::Create(const CDuiString& xml, LPCTSTR /*type*/, IDialogBuilderCallback* pCallback,
                                   CPaintManagerUI* pManager, CControlUI* pParent) {
  m_errors.clear();
  if (!Load(xml, &m_text, &m_where)) {
    m_text.clear();
    return nullptr;
  }
  return BuildText(m_text, m_where, pCallback, pManager, pParent, 0);
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager, CControlUI* pParent) {
  m_errors.clear();
  if (m_text.empty()) {
    Error("nothing loaded to build");
    return nullptr;
  }
  return BuildText(m_text, m_where, pCallback, pManager, pParent, 0);
}
