#include "platform/dui/CompiledLayout.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstring>
#include <cwchar>
#include <limits>
#include <unordered_map>

#include "platform/base/UIString.h"

namespace dui {

namespace {

// Each distinct name or value is kept once (layouts repeat most of them),
// which keeps what a build reads small.
using Interned = std::unordered_map<std::string_view, std::uint32_t>;

// What the scan needs to know of a byte. Names are a subset of what the XML
// reader takes (ASCII letters, digits, '_', '-', '.'); value bytes that are
// not copied as they are: the reader turns tabs and line breaks into
// spaces, '&' starts an entity, and the rest is left to the reader.
enum : unsigned char { kNameStart = 1, kName = 2, kSpace = 4, kNotPlain = 8, kDoubleQuote = 16, kSingleQuote = 32 };
constexpr auto kBytes = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool name = letter || (c >= '0' && c <= '9') || c == '-' || c == '.';
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    const bool notPlain = c == 0 || c == '\t' || c == '\n' || c == '\r' || c == '<' || c == '&' || c >= 0x80;
    t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(
        (letter ? kNameStart : 0) | (name ? kName : 0) | (space ? kSpace : 0) | (notPlain ? kNotPlain : 0) |
        (c == '"' ? kDoubleQuote : 0) | (c == '\'' ? kSingleQuote : 0));
  }
  return t;
}();
bool Is(char c, unsigned char what) { return (kBytes[static_cast<unsigned char>(c)] & what) != 0; }

// Appends `utf8` wide and NUL-terminated.
void AppendWide(WideChars& chars, std::string_view utf8) {
  const std::size_t at = chars.size();
  wchar_t* out = chars.Extend(utf8.size() + 1);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x80) {
      chars.resize(at);
      const CDuiString wide = CDuiString::FromUtf8(utf8);
      chars.Append(wide.GetData(), static_cast<std::size_t>(wide.GetLength()));
      chars.push_back(L'\0');
      return;
    }
    out[i] = static_cast<wchar_t>(c);
  }
  out[utf8.size()] = L'\0';
}

std::uint32_t Intern(WideChars& chars, const char* utf8, Interned& interned) {
  auto [it, fresh] = interned.try_emplace(std::string_view(utf8), 0);
  if (!fresh) return it->second;
  const auto at = static_cast<std::uint32_t>(chars.size());
  it->second = at;
  AppendWide(chars, utf8);
  return at;
}

constexpr std::size_t kSlots = 64;
std::size_t Slot(const char* name) {
  return (static_cast<unsigned char>(name[0]) * 31u + static_cast<unsigned char>(name[1])) & (kSlots - 1);
}

// Whether `n` bytes at `a` and `b` are the same: names are short, so this
// compares words inline (overlapping at the end) rather than calling memcmp.
[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, std::size_t n) {
  auto word8 = [](const char* s) {
    std::uint64_t w;
    std::memcpy(&w, s, sizeof w);
    return w;
  };
  auto word4 = [](const char* s) {
    std::uint32_t w;
    std::memcpy(&w, s, sizeof w);
    return w;
  };
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8)
      if (word8(a + i) != word8(b + i)) return false;
    return word8(a + n - 8) == word8(b + n - 8);
  }
  if (n >= 4) return word4(a) == word4(b) && word4(a + n - 4) == word4(b + n - 4);
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// A name met before, kept with its first eight bytes so that finding it
// again at a place reads the place and this, nothing else first.
struct KnownBytes {
  std::uint64_t head = 0, mask = 0;  // the first bytes, and which of the eight they are
  const char* from = nullptr;        // the name in the text (null: none yet)
  std::uint32_t length = 0;
  std::uint32_t value = 0;           // what the caller keeps for the name

  void Set(const char* name, std::uint32_t n, std::uint32_t v) {
    from = name;
    length = n;
    value = v;
    mask = n >= 8 ? ~0ull : (1ull << (8 * n)) - 1;
    head = 0;
    std::memcpy(&head, name, n < 8 ? n : 8);
  }
  // Whether this name stands at `p` and does not go on (`p` has at least
  // eight bytes before `end`).
  bool At(const char* p) const {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if (((w ^ head) & mask) != 0 || !from) return false;
    if (length > 8 && !SameBytes(p + 8, from + 8, length - 8)) return false;
    return !Is(p[length], kName);
  }
};

const char* FindText(const char* from, const char* end, std::string_view what) {
  if (from > end) return nullptr;
  const std::string_view rest(from, static_cast<std::size_t>(end - from));
  const std::size_t at = rest.find(what);
  return at == std::string_view::npos ? nullptr : from + at;
}

// The value between the quotes with the five named entities replaced, as
// the XML reader has it; false for any other '&' form and for what the
// reader changes (tabs, line breaks) or this leaves to it ('<').
bool Unescape(std::string_view raw, std::string& out) {
  out.clear();
  static constexpr struct {
    std::string_view entity;
    char c;
  } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
  for (std::size_t i = 0; i < raw.size();) {
    const char c = raw[i];
    if (c == '\t' || c == '\n' || c == '\r' || c == '<') return false;
    if (c != '&') {
      out.push_back(c);
      ++i;
      continue;
    }
    bool known = false;
    for (const auto& e : kEntities) {
      if (raw.compare(i, e.entity.size(), e.entity) == 0) {
        out.push_back(e.c);
        i += e.entity.size();
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  return true;
}

}  // namespace

void WideChars::reserve(std::size_t n) {
  if (n <= capacity_) return;
  std::unique_ptr<wchar_t[]> grown(new wchar_t[n]);
  if (size_) std::memcpy(grown.get(), data_.get(), size_ * sizeof(wchar_t));
  data_ = std::move(grown);
  capacity_ = n;
}

void CompiledLayout::Clear() {
  if (doc.first_child()) doc.reset();
  source = {};
  nodes.clear();
  attrs.clear();
  tags.clear();
  chars.clear();
}

// Walks the document without recursion, so nesting depth cannot exhaust
// the stack here.
void CompiledLayout::Compile() {
  Interned interned;
  std::vector<std::int64_t> lastAt;  // per open level: the previous sibling element, or -1
  std::vector<std::int64_t> openAt;  // per open level: the element, or -1
  lastAt.push_back(-1);
  openAt.push_back(-1);
  pugi::xml_node n = doc.first_child();
  while (n) {
    bool descend = false;
    if (n.type() == pugi::node_element) {
      const auto index = static_cast<std::uint32_t>(nodes.size());
      Node node;
      node.xml = n;
      std::uint32_t tag = 0;
      while (tag < tags.size() && tags[tag] != n.name()) ++tag;
      if (tag == tags.size()) tags.emplace_back(n.name());
      node.tag = tag;
      node.kind = KindOf(n.name());
      node.firstAttr = static_cast<std::uint32_t>(attrs.size());
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        const std::uint32_t name = Intern(chars, a.name(), interned);
        attrs.push_back(Attr{name, Intern(chars, a.value(), interned),
                             static_cast<std::uint32_t>(std::wcslen(chars.data() + name))});
      }
      node.attrCount = static_cast<std::uint32_t>(attrs.size()) - node.firstAttr;
      node.hasChildren = static_cast<bool>(n.find_child([](pugi::xml_node c) { return c.type() == pugi::node_element; }));
      nodes.push_back(node);
      if (lastAt.back() >= 0) nodes[static_cast<std::size_t>(lastAt.back())].next = index;
      if (openAt.back() >= 0) ++nodes[static_cast<std::size_t>(openAt.back())].children;
      lastAt.back() = index;
      descend = nodes.back().hasChildren;
    }
    if (descend) {
      lastAt.push_back(-1);
      openAt.push_back(static_cast<std::int64_t>(nodes.size()) - 1);
      n = n.first_child();
      continue;
    }
    // The next sibling, or that of the nearest open element that has one.
    while (n && !n.next_sibling()) {
      n = n.parent();
      if (!n || n == doc) return;
      lastAt.pop_back();
      openAt.pop_back();
    }
    n = n.next_sibling();
  }
}

bool CompiledLayout::Scan(const std::string& text) {
  Clear();
  source = text;
  if (text.empty() || text.size() >= std::numeric_limits<std::uint32_t>::max() / 2) return false;
  // The reader ends a text at a NUL; here the string's own NUL ends every
  // loop below.
  if (std::memchr(text.data(), 0, text.size())) return false;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  if (text.size() >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
  // Copied names and values are never longer than their bytes with the
  // '=' and quotes: the room left always covers the bytes left, and the
  // slack the NUL after a name needs in a text cut short there.
  constexpr std::size_t kSlack = 2;
  chars.reserve(text.size() + kSlack);
  struct Level {
    std::int64_t open, last;  // the element, its last child element so far (-1: none)
  };
  std::vector<Level> levels{{-1, -1}};
  std::string unescaped;
  // Tags and attribute names repeat: the last of each first two bytes is
  // kept, and a name met again is not copied again.
  std::vector<Kind> tagKinds;
  KnownBytes tagSlots[kSlots];  // value: the tag's index
  KnownBytes names[kSlots];  // value: where the name is in `chars`
  for (;;) {
    if (levels.size() == 1) {
      // Outside the root only white space, comments and instructions.
      while (Is(*p, kSpace)) ++p;
      if (p == end) break;
      if (*p != '<') return false;
    } else {
      // Text inside an element is not read (tags mostly follow each other).
      if (*p != '<') {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
        if (!p) return false;
      }
    }
    const char* const start = p++;
    if (*p == '!') {
      if (p[1] != '-' || p[2] != '-') return false;  // declarations, CDATA
      p = FindText(p + 3, end, "-->");
      if (!p) return false;
      p += 3;
      continue;
    }
    if (*p == '?') {
      if (levels.size() != 1 || !Is(p[1], kNameStart)) return false;
      p = FindText(p + 2, end, "?>");
      if (!p) return false;
      p += 2;
      continue;
    }
    if (*p == '/') {
      if (levels.size() == 1) return false;
      const std::string& name = tags[nodes[static_cast<std::size_t>(levels.back().open)].tag];
      ++p;
      if (static_cast<std::size_t>(end - p) <= name.size() || std::memcmp(p, name.data(), name.size()) != 0) return false;
      p += name.size();
      if (*p != '>' && !Is(*p, kSpace)) return false;
      while (Is(*p, kSpace)) ++p;
      if (*p != '>') return false;
      ++p;
      levels.pop_back();
      continue;
    }
    // A start tag; the tag met last with its first two bytes is tried first.
    if (!Is(*p, kNameStart)) return false;
    const std::size_t slot = Slot(p);
    std::uint32_t tagIndex;
    if (end - p >= 8 && tagSlots[slot].At(p)) {
      tagIndex = tagSlots[slot].value;
      p += tagSlots[slot].length;
    } else {
      const char* const name = p;
      while (Is(*p, kName)) ++p;
      const std::string_view tag(name, static_cast<std::size_t>(p - name));
      tagIndex = 0;
      while (tagIndex < tags.size() && tags[tagIndex] != tag) ++tagIndex;
      if (tagIndex == tags.size()) {
        tags.emplace_back(tag);
        tagKinds.push_back(KindOf(tag));
      }
      tagSlots[slot].Set(name, static_cast<std::uint32_t>(tag.size()), tagIndex);
    }
    if (*p != '>' && *p != '/' && !Is(*p, kSpace)) return false;
    const auto index = static_cast<std::uint32_t>(nodes.size());
    Node& node = nodes.emplace_back();
    node.tag = tagIndex;
    node.kind = tagKinds[tagIndex];
    node.firstAttr = static_cast<std::uint32_t>(attrs.size());
    node.at = static_cast<std::uint32_t>(start - begin);
    Level& level = levels.back();
    if (level.last >= 0) nodes[static_cast<std::size_t>(level.last)].next = index;
    else if (level.open >= 0) nodes[static_cast<std::size_t>(level.open)].hasChildren = true;
    if (level.open >= 0) ++nodes[static_cast<std::size_t>(level.open)].children;
    level.last = index;
    bool opens = false;
    for (;;) {
      while (Is(*p, kSpace)) ++p;
      if (*p == '>') {
        ++p;
        opens = true;
        break;
      }
      if (*p == '/') {
        if (p[1] != '>') return false;
        p += 2;
        break;
      }
      // name = 'value' (or "value"), white space around the '='; the name
      // and value are copied wide as they are read.
      if (!Is(*p, kNameStart)) return false;
      Attr attr;
      KnownBytes& known = names[Slot(p)];
      if (end - p >= 8 && known.At(p)) {
        attr.name = known.value;
        attr.nameLength = known.length;
        p += known.length;
      } else {
        attr.name = static_cast<std::uint32_t>(chars.size());
        wchar_t* out = chars.Room();
        const char* const key = p;
        while (Is(*p, kName)) *out++ = static_cast<wchar_t>(*p++);
        *out++ = L'\0';
        chars.Commit(out);
        attr.nameLength = static_cast<std::uint32_t>(p - key);
        known.Set(key, attr.nameLength, attr.name);
      }
      while (Is(*p, kSpace)) ++p;
      if (*p != '=') return false;
      ++p;
      while (Is(*p, kSpace)) ++p;
      if (*p != '"' && *p != '\'') return false;
      const unsigned char stop = kNotPlain | (*p == '"' ? kDoubleQuote : kSingleQuote);
      const char* const value = ++p;
      wchar_t* out = chars.Room();
      attr.value = static_cast<std::uint32_t>(chars.size());
      // (Four at a time: values are short, and this keeps the loop's own
      // steps off the way of the bytes.)
      for (;;) {
        if (Is(p[0], stop)) break;
        out[0] = static_cast<wchar_t>(p[0]);
        if (Is(p[1], stop)) { p += 1; out += 1; break; }
        out[1] = static_cast<wchar_t>(p[1]);
        if (Is(p[2], stop)) { p += 2; out += 2; break; }
        out[2] = static_cast<wchar_t>(p[2]);
        if (Is(p[3], stop)) { p += 3; out += 3; break; }
        out[3] = static_cast<wchar_t>(p[3]);
        p += 4;
        out += 4;
      }
      if (*p != value[-1]) {
        // Entities, characters past ASCII, or what is left to the reader.
        const char* const close = static_cast<const char*>(std::memchr(p, value[-1], static_cast<std::size_t>(end - p)));
        if (!close) return false;
        std::string_view bytes(value, static_cast<std::size_t>(close - value));
        if (bytes.find_first_of("&<\t\n\r") != std::string_view::npos) {
          if (!Unescape(bytes, unescaped)) return false;
          bytes = unescaped;
        }
        AppendWide(chars, bytes);
        p = close;
        // Back to the room the bytes left cover.
        chars.reserve(chars.size() + static_cast<std::size_t>(end - p) + kSlack);
      } else {
        *out++ = L'\0';
        chars.Commit(out);
      }
      attrs.push_back(attr);
      ++p;
      // The reader wants white space, '/' or '>' after a value.
      if (*p != '>' && *p != '/' && !Is(*p, kSpace)) return false;
    }
    Node& done = nodes[index];
    done.attrCount = static_cast<std::uint32_t>(attrs.size()) - done.firstAttr;
    done.length = static_cast<std::uint32_t>(p - start);
    if (opens) levels.push_back(Level{index, -1});
  }
  return levels.size() == 1 && !nodes.empty();
}

pugi::xml_node CompiledLayout::Detached(const Node& node, pugi::xml_document& holder) const {
  if (node.xml) return node.xml;
  std::string tag(source.substr(node.at, node.length));
  // "<Font ...>" closes here; its children are not read.
  if (tag.size() < 2 || tag[tag.size() - 2] != '/') tag.insert(tag.size() - 1, 1, '/');
  holder.load_buffer(tag.data(), tag.size(), pugi::parse_default, pugi::encoding_utf8);
  return holder.first_child();
}

}  // namespace dui
