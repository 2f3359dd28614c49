#pragma once
// A layout's elements in document order with their attributes already wide:
// a build walks this, not the XML. It is made either from a parsed document
// (Compile) or straight from the layout's bytes (Scan), which reads the
// common form of layout files without building a document at all.
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dui {

// Wide characters appended in bulk: room is not filled before it is
// written, and it is kept when emptied.
class WideChars {
 public:
  const wchar_t* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  void clear() { size_ = 0; }
  void reserve(std::size_t n);
  // Room for `n` more characters at the end, to be written by the caller.
  wchar_t* Extend(std::size_t n) {
    if (capacity_ - size_ < n) reserve(std::max(size_ + n, capacity_ * 2));
    wchar_t* at = data_.get() + size_;
    size_ += n;
    return at;
  }
  void resize(std::size_t n) { size_ = std::min(n, size_); }  // shrinks only
  // The room past the end, written by the caller (at most capacity() -
  // size() characters), then taken in up to `end`.
  wchar_t* Room() { return data_.get() + size_; }
  void Commit(const wchar_t* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  void push_back(wchar_t c) { *Extend(1) = c; }
  void Append(const wchar_t* s, std::size_t n) {
    if (n) std::memcpy(Extend(n), s, n * sizeof(wchar_t));
  }

 private:
  std::unique_ptr<wchar_t[]> data_;
  std::size_t size_ = 0, capacity_ = 0;
};

struct CompiledLayout {
  enum class Kind : std::uint8_t { Control, Include, Resource };
  struct Attr {
    std::uint32_t name, value;  // offsets into `chars`, NUL-terminated there
    std::uint32_t nameLength;
  };
  struct Node {
    pugi::xml_node xml;  // null when scanned
    std::uint32_t tag;   // index into `tags`
    std::uint32_t firstAttr, attrCount;
    std::uint32_t next = 0;    // the next sibling element, 0 for none
    std::uint32_t children = 0;  // child elements
    bool hasChildren = false;  // the first child element is the next node
    Kind kind = Kind::Control;
    // Scanned: where the element's start tag lies in `source`.
    std::uint32_t at = 0, length = 0;
  };
  pugi::xml_document doc;   // compiled: the document read
  std::string_view source;  // scanned: the bytes read (not owned)
  std::vector<Node> nodes;  // pre-order; the document's top-level elements from 0
  std::vector<Attr> attrs;
  std::vector<std::string> tags;  // distinct tag names
  WideChars chars;

  const wchar_t* Chars(std::uint32_t at) const { return chars.data() + at; }

  static Kind KindOf(std::string_view tag) {
    if (tag == "Include") return Kind::Include;
    if (tag == "Font" || tag == "Default" || tag == "Style" || tag == "Image" || tag == "Attribute" ||
        tag == "Import" || tag == "Script")
      return Kind::Resource;
    return Kind::Control;
  }

  // Fills this from `doc` (loaded by the caller); names and values that
  // repeat are kept once.
  void Compile();

  // Fills this from `text`, which must outlive it, when the text keeps to
  // elements, attributes in quotes (with the five named entities and no
  // tabs or line breaks inside), text, comments and processing instructions
  // before the root. Anything else, and anything the XML reader would
  // refuse, answers false: the caller then parses the text as XML, which
  // gives the same result or the reader's own error.
  bool Scan(const std::string& text);

  // A scanned element's start tag as an element of `holder`, attributes
  // read by the XML reader, for the few readers that take a node.
  pugi::xml_node Detached(const Node& node, pugi::xml_document& holder) const;

  // Empties this, keeping what the vectors have reserved.
  void Clear();
};

}  // namespace dui
