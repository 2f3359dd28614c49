#include "platform/dui/UIDlgBuilder.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/AtomicFile.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/CompiledLayout.h"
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
    size_ = n;
  }
  const wchar_t* c_str() const { return ptr_; }
  std::size_t size() const { return ptr_ == buf_ ? size_ : static_cast<std::size_t>(heap_.GetLength()); }

 private:
  wchar_t buf_[96];
  std::size_t size_ = 0;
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

using dui::CompiledLayout;

// The two ways a build reads a layout: straight from the XML (a layout met
// for the first time) or from its compiled form (one built again).
struct XmlWalk {
  using Node = pugi::xml_node;
  static Node Element(Node n) {
    while (n && n.type() != pugi::node_element) n = n.next_sibling();
    return n;
  }
  Node First(Node parent) const { return Element(parent.first_child()); }
  Node Next(Node n) const { return Element(n.next_sibling()); }
  static bool Valid(Node n) { return static_cast<bool>(n); }
  pugi::xml_node Xml(Node n, pugi::xml_document&) const { return n; }
  CompiledLayout::Kind KindOf(Node n) const { return CompiledLayout::KindOf(n.name()); }
  bool HasChildren(Node n) const { return Valid(First(n)); }
  std::size_t ChildCount(Node) const { return 0; }  // not counted
  const char* Tag(Node n) const { return n.name(); }
  int TagIndex(Node) const { return -1; }
  template <class F>
  void Attributes(Node n, F&& apply) const {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      WideArg name(a.name()), value(a.value());
      apply(name.c_str(), name.size(), value.c_str());
    }
  }
};

struct CompiledWalk {
  const CompiledLayout& layout;
  using Node = const CompiledLayout::Node*;
  Node Root() const { return layout.nodes.empty() ? nullptr : &layout.nodes[0]; }
  Node First(Node parent) const { return parent->hasChildren ? parent + 1 : nullptr; }
  Node Next(Node n) const { return n->next ? &layout.nodes[n->next] : nullptr; }
  static bool Valid(Node n) { return n != nullptr; }
  // (A scanned layout has no document: `holder` gets the element.)
  pugi::xml_node Xml(Node n, pugi::xml_document& holder) const { return layout.Detached(*n, holder); }
  CompiledLayout::Kind KindOf(Node n) const { return n->kind; }
  bool HasChildren(Node n) const { return n->hasChildren; }
  std::size_t ChildCount(Node n) const { return n->children; }
  const char* Tag(Node n) const { return layout.tags[n->tag].c_str(); }
  int TagIndex(Node n) const { return static_cast<int>(n->tag); }
  template <class F>
  void Attributes(Node n, F&& apply) const {
    const CompiledLayout::Attr* a = layout.attrs.data() + n->firstAttr;
    for (const CompiledLayout::Attr* end = a + n->attrCount; a != end; ++a)
      apply(layout.Chars(a->name), static_cast<std::size_t>(a->nameLength), layout.Chars(a->value));
  }
};

// A layout's size and 64 bytes sampled across it: two layouts that differ
// mostly differ here, so comparing whole texts is left for likely matches.
std::uint64_t Fingerprint(std::string_view s) {
  std::uint64_t h = 0xCBF29CE484222325ull ^ s.size();
  if (s.empty()) return h;
  for (std::size_t k = 0; k < 64; ++k) {
    const std::size_t at = k < 32 ? (s.size() - 1) * k / 31 : s.size() - 1 - std::min(s.size() - 1, k - 32);
    h = (h ^ static_cast<unsigned char>(s[at])) * 0x100000001B3ull;
  }
  return h;
}

// Layouts built again and again (rows, pages made per device) are compiled
// once: a layout is kept under its exact bytes, so a file that changed on
// disk is read anew. Kept layouts are only read, from any thread. At most
// kEntries layouts of kBudget bytes in all are kept, the least recently
// used leaving first.
class CompiledLayouts {
 public:
  static CompiledLayouts& Instance() {
    static CompiledLayouts* cache = new CompiledLayouts;
    return *cache;
  }

  std::shared_ptr<const CompiledLayout> Find(const std::string& text, std::uint64_t print) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Entry& e : entries_) {
      if (e.print == print && e.text == text) {
        e.used = ++clock_;
        return e.layout;
      }
    }
    return nullptr;
  }

  // Whether a layout of this fingerprint was met before; notes it if not.
  // A layout is compiled the second time it is built, not for a single
  // build (a layout that only looks the same is merely compiled early).
  bool SeenBefore(std::uint64_t print) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::uint64_t h : seen_)
      if (h == print) return true;
    seen_[seenNext_++ % kSeen] = print;
    return false;
  }

  void Keep(const std::string& text, std::uint64_t print, std::shared_ptr<const CompiledLayout> layout) {
    if (text.size() > kMaxBytes) return;
    std::lock_guard<std::mutex> lock(mutex_);
    while (!entries_.empty() && (entries_.size() >= kEntries || bytes_ + text.size() > kBudget)) {
      auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                     [](const Entry& a, const Entry& b) { return a.used < b.used; });
      bytes_ -= oldest->text.size();
      entries_.erase(oldest);
    }
    bytes_ += text.size();
    entries_.push_back(Entry{print, text, std::move(layout), ++clock_});
  }

 private:
  static constexpr std::size_t kEntries = 32;
  static constexpr std::size_t kMaxBytes = 1 << 20;
  static constexpr std::size_t kBudget = 4 << 20;
  static constexpr std::size_t kSeen = 64;
  struct Entry {
    std::uint64_t print;
    std::string text;
    std::shared_ptr<const CompiledLayout> layout;
    std::uint64_t used;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
  std::size_t bytes_ = 0;
  std::uint64_t clock_ = 0;
  std::uint64_t seen_[kSeen] = {};
  std::size_t seenNext_ = 0;
};

// A scanned layout lives for one build; the thread keeps a few for the next
// builds (what their vectors reserved included). Builds nest (includes,
// controls that build layouts), so each takes one of its own.
class SpareLayout {
 public:
  SpareLayout() {
    std::vector<std::unique_ptr<CompiledLayout>>& spare = Spare();
    if (spare.empty()) {
      layout_ = std::make_unique<CompiledLayout>();
    } else {
      layout_ = std::move(spare.back());
      spare.pop_back();
    }
  }
  ~SpareLayout() {
    layout_->Clear();
    std::vector<std::unique_ptr<CompiledLayout>>& spare = Spare();
    // A huge layout's room is not kept.
    if (spare.size() < kKept && layout_->chars.capacity() <= kMaxChars) spare.push_back(std::move(layout_));
  }
  SpareLayout(const SpareLayout&) = delete;
  SpareLayout& operator=(const SpareLayout&) = delete;
  CompiledLayout* operator->() { return layout_.get(); }
  CompiledLayout& operator*() { return *layout_; }

 private:
  static constexpr std::size_t kKept = 4;
  static constexpr std::size_t kMaxChars = 1 << 18;
  static std::vector<std::unique_ptr<CompiledLayout>>& Spare() {
    thread_local std::vector<std::unique_ptr<CompiledLayout>> spare;
    return spare;
  }
  std::unique_ptr<CompiledLayout> layout_;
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
  std::size_t* named = nullptr;  // named controls made so far in this build
  std::size_t ownNamed = 0;

  void Error(const std::string& text) { self.Error(where + ": " + text); }
  BuilderImpl(CDialogBuilder& s, IDialogBuilderCallback* cb, CPaintManagerUI* pm, std::string w)
      : self(s), callback(cb), manager(pm), where(std::move(w)), includes(&ownIncludes), named(&ownNamed) {}

  // Window-level elements that may stand anywhere: fonts, default
  // attribute lists, named styles.
  void ParseResourceNode(const pugi::xml_node& node) {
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
        return;
      }
      if (id >= 0) manager->AddFont(id, face, size, bold, underline, italic, shared);
      if (isDefault) manager->SetDefaultFont(face, size, bold, underline, italic, shared);
      return;
    }
    if (tag == "Default" || tag == "Style") {
      CDuiString name = W(node.attribute("name").value());
      CDuiString list = node.attribute("value") ? W(node.attribute("value").value())
                                                : AttributesAsList(node, {"name", "shared"});
      bool shared = node.attribute("shared").as_bool();
      if (name.IsEmpty()) {
        Error("<" + std::string(tag) + "> without a name");
        return;
      }
      // Without a manager the entries are the process's.
      tags.clear();
      byTag.clear();
      last = nullptr;
      ++tagsGeneration;
      if (!manager) {
        if (tag == "Default") CPaintManagerUI::AddSharedDefaultAttributeList(name, list);
        else CPaintManagerUI::AddSharedStyle(name, list);
      } else if (tag == "Default") {
        manager->AddDefaultAttributeList(name, list, shared);
      } else {
        manager->AddStyle(name, list, shared);
      }
      return;
    }
    // Image, Attribute, Import and Script elements are taken and ignored.
  }

  // What a tag makes and its default attributes, looked up once per build
  // and tag (a deque, so entries stay put as it grows).
  struct TagInfo {
    std::string_view tag;  // in the layout's document, alive for the build
    CreateClass create = nullptr;
    CDuiString defaults;
  };
  // `index`: the tag's number in a compiled layout, or -1 (found by name).
  const TagInfo& InfoFor(const char* name, int index) {
    if (index >= 0) {
      if (byTag.size() <= static_cast<std::size_t>(index)) byTag.resize(static_cast<std::size_t>(index) + 1, nullptr);
      if (const TagInfo* known = byTag[static_cast<std::size_t>(index)]) return *known;
    } else {
      // Siblings mostly share their tag: the last one answers first.
      const std::string_view tag(name);
      if (last && last->tag == tag) return *last;
      for (const TagInfo& known : tags)
        if (known.tag == tag) return *(last = &known);
    }
    TagInfo info;
    info.tag = name;
    info.create = CControlFactory::GetInstance()->FindCreator(name);
    info.defaults = manager ? manager->GetDefaultAttributeList(W(name))
                            : CPaintManagerUI::LookupDefaultAttributeList(nullptr, W(name));
    tags.push_back(std::move(info));
    if (index >= 0) byTag[static_cast<std::size_t>(index)] = &tags.back();
    return *(last = &tags.back());
  }
  std::deque<TagInfo> tags;
  std::vector<const TagInfo*> byTag;
  const TagInfo* last = nullptr;
  int tagsGeneration = 0;

  CControlUI* CreateControl(const char* tag, const TagInfo& info) {
    CControlUI* control = info.create ? info.create() : nullptr;
    if (!control && callback) control = callback->CreateControl(W(tag));
    return control;
  }

  // Builds the element `first` and its siblings into `parent` (nullptr: the
  // first built control is the result, later top-level ones are dropped).
  template <class Walk>
  CControlUI* ParseChildren(const Walk& walk, typename Walk::Node first, CControlUI* parent, int depth) {
    CControlUI* result = nullptr;
    // (A list is a container whose rows go to its body: the interface's Add.)
    IContainerUI* container = parent && parent->AsContainer() ? static_cast<IContainerUI*>(parent->AsContainer()) : nullptr;
    for (typename Walk::Node child = first; Walk::Valid(child); child = walk.Next(child)) {
      const CompiledLayout::Kind kind = walk.KindOf(child);
      if (kind == CompiledLayout::Kind::Resource) {
        pugi::xml_document holder;
        ParseResourceNode(walk.Xml(child, holder));
        continue;
      }
      if (kind == CompiledLayout::Kind::Include) {
        pugi::xml_document holder;
        const pugi::xml_node xml = walk.Xml(child, holder);
        int count = std::clamp(xml.attribute("count").as_int(1), 0, 1000);
        CDuiString source = W(xml.attribute("source").value());
        for (int i = 0; i < count; ++i) {
          CControlUI* built = IncludeFile(source, depth + 1);
          if (!built) break;
          Place(built, container, result);
        }
        continue;
      }
      const char* tag = walk.Tag(child);
      const TagInfo* info = &InfoFor(tag, walk.TagIndex(child));
      const int generation = tagsGeneration;
      CControlUI* control = CreateControl(tag, *info);
      if (!control) {
        Error("unknown control <" + std::string(tag) + ">, left out");
        continue;
      }
      if (walk.HasChildren(child)) {
        if (CContainerUI* box = control->AsContainer()) {
          box->ReserveItems(walk.ChildCount(child));
          ParseChildren(walk, walk.First(child), control, depth);
        }
        else Error("<" + std::string(tag) + "> holds no children; its elements are left out");
      }
      // A default list met among the children replaces what was looked up.
      if (generation != tagsGeneration) info = &InfoFor(tag, walk.TagIndex(child));
      ApplyAttributes(control, walk, child, parent, info->defaults);
      Place(control, container, result);
    }
    return result;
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

  template <class Walk>
  void ApplyAttributes(CControlUI* control, const Walk& walk, typename Walk::Node node, CControlUI* parent,
                       const CDuiString& list) {
    // The manager is present while attributes are applied (styles, DPI),
    // and left again: the tree joins the manager when it is attached.
    // Only the control itself: its children have had their turn.
    if (manager) control->SetManagerOnly(manager, parent);
    if (!list.IsEmpty()) control->ApplyAttributeList(list);
    walk.Attributes(node, [control](const wchar_t* name, std::size_t length, const wchar_t* value) {
      const dui::AttrNameHint hint(name, length);
      control->SetAttribute(name, value);
    });
    if (control->HasName()) ++*named;
    if (manager) {
      // (No parent yet either: Place adds it.)
      control->SetManagerOnly(nullptr, nullptr);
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
    inner.named = named;
    return inner.Build(text, depth);
  }

  CControlUI* Build(const std::string& text, int depth) {
    CompiledLayouts& cache = CompiledLayouts::Instance();
    const std::uint64_t print = Fingerprint(text);
    std::shared_ptr<const CompiledLayout> kept = cache.Find(text, print);
    if (kept) {
      const CompiledWalk walk{*kept};
      return BuildFrom(walk, walk.Root(), depth);
    }
    const bool again = cache.SeenBefore(print);
    if (!again) {
      // First sight: straight from the bytes when they allow it.
      SpareLayout scanned;
      if (scanned->Scan(text)) {
        const CompiledWalk walk{*scanned};
        return BuildFrom(walk, walk.Root(), depth);
      }
    }
    auto fresh = std::make_shared<CompiledLayout>();
    pugi::xml_parse_result parsed = fresh->doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
      Error(std::string("not readable XML: ") + parsed.description() + " at byte " + std::to_string(parsed.offset));
      return nullptr;
    }
    if (!again) return BuildFrom(XmlWalk{}, XmlWalk::Element(fresh->doc.first_child()), depth);
    fresh->Compile();
    cache.Keep(text, print, fresh);
    const CompiledWalk walk{*fresh};
    return BuildFrom(walk, walk.Root(), depth);
  }

  // `root`: the document's first element.
  template <class Walk>
  CControlUI* BuildFrom(const Walk& walk, typename Walk::Node root, int depth) {
    if (!Walk::Valid(root)) {
      Error("no root element");
      return nullptr;
    }
    if (std::string_view(walk.Tag(root)) == "Window") {
      // An included file's window settings do not change the window.
      if (manager && depth == 0) {
        walk.Attributes(root, [this](const wchar_t* name, std::size_t, const wchar_t* value) {
          manager->SetWindowAttribute(name, value);
        });
      }
      CControlUI* result = walk.HasChildren(root) ? ParseChildren(walk, walk.First(root), nullptr, depth) : nullptr;
      if (!result) Error("the window holds no control");
      return result;
    }
    // A file whose root is a control: build that element.
    return ParseChildren(walk, root, nullptr, depth);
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
  // The names go into the manager's table when the tree joins it: room
  // for them at once.
  if (root && pManager && impl.ownNamed) pManager->ReserveControlNames(impl.ownNamed);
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
