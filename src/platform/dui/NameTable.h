#pragma once
// Objects by name, names compared without regard to case. The table keeps
// no copy of a name: it reads each object's own through `NameOf`, so an
// object must leave the table before its name changes. Nearly every name
// has one object; the others of a name are kept in registration order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace dui {

// Case folding for names: ASCII inline, the rest through towlower.
wchar_t FoldNameChar(wchar_t c);
std::size_t HashNameNoCase(std::wstring_view s);
bool SameNameNoCase(std::wstring_view a, std::wstring_view b);
// The hash the table keeps for a name.
inline std::uint32_t NameHash(std::wstring_view s) { return static_cast<std::uint32_t>(HashNameNoCase(s)); }

// `NameOf` answers an object's name; if it also has a static Hash(object)
// answering NameHash of that name (kept by the object), the table reads
// that instead of hashing the name again.

template <class T, class NameOf>
class NameTable {
 public:
  // The first object of the name, or nullptr.
  T* Find(std::wstring_view name) const {
    if (slots_.empty() || name.empty()) return nullptr;
    const Slot* s = Locate(name, NameHash(name));
    return s && s->first ? s->first : nullptr;
  }

  // Adds `object` under its name (an empty name is not kept). Adding an
  // object already there changes nothing.
  void Add(T* object) {
    const std::wstring_view name = NameOf()(object);
    if (name.empty()) return;
    if ((used_ + 1) * 10 > slots_.size() * 7) Grow();  // at most 70 % full
    const std::uint32_t hash = HashOf(object, name);
    if (Slot* s = Locate(name, hash)) {
      if (s->first == object) return;
      if (!s->more) s->more = std::make_unique<std::vector<T*>>();
      if (std::find(s->more->begin(), s->more->end(), object) == s->more->end()) s->more->push_back(object);
      return;
    }
    // The first free or emptied slot on the probe path takes it.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.first) continue;
      if (!s.tombstone) ++used_;
      s.tombstone = false;
      s.hash = hash;
      s.first = object;
      ++live_;
      return;
    }
  }

  // Takes `object` out; an object not there changes nothing.
  void Remove(T* object) {
    const std::wstring_view name = NameOf()(object);
    if (slots_.empty() || name.empty()) return;
    Slot* s = Locate(name, HashOf(object, name));
    if (!s) return;
    if (s->first != object) {
      if (s->more) s->more->erase(std::remove(s->more->begin(), s->more->end(), object), s->more->end());
      return;
    }
    if (s->more && !s->more->empty()) {
      s->first = s->more->front();
      s->more->erase(s->more->begin());
      return;
    }
    s->first = nullptr;
    s->more.reset();
    s->tombstone = true;
    --live_;
  }

  std::size_t Size() const { return live_; }

  // Makes room for `more` names beyond those kept, so that adding them
  // does not grow the table step by step.
  void Reserve(std::size_t more) {
    std::size_t size = slots_.empty() ? 128 : slots_.size();
    while ((live_ + more + 1) * 3 > size) size *= 2;
    if (size != slots_.size()) Rehash(size);
  }

 private:
  static std::uint32_t HashOf(const T* object, std::wstring_view name) {
    if constexpr (requires { NameOf::Hash(object); }) return NameOf::Hash(object);
    else return NameHash(name);
  }

  struct Slot {
    std::uint32_t hash = 0;
    bool tombstone = false;
    T* first = nullptr;
    std::unique_ptr<std::vector<T*>> more;  // the others of the name, if any
  };

  Slot* Locate(std::wstring_view name, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (!s.first && !s.tombstone) return nullptr;
      if (s.first && s.hash == hash && SameNameNoCase(NameOf()(s.first), name)) return const_cast<Slot*>(&s);
    }
  }

  // Doubles when live names fill more than a third, else rebuilds in place
  // to drop the emptied slots.
  void Grow() {
    std::size_t size = slots_.empty() ? 128 : slots_.size();
    if ((live_ + 1) * 3 > size) size *= 2;
    Rehash(size);
  }

  void Rehash(std::size_t size) {
    std::vector<Slot> old(size);
    old.swap(slots_);
    used_ = 0;
    const std::size_t mask = slots_.size() - 1;
    for (Slot& o : old) {
      if (!o.first) continue;
      std::size_t i = o.hash & mask;
      while (slots_[i].first) i = (i + 1) & mask;
      slots_[i].hash = o.hash;
      slots_[i].first = o.first;
      slots_[i].more = std::move(o.more);
      ++used_;
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;  // slots holding a name or emptied
  std::size_t live_ = 0;  // slots holding a name
};

}  // namespace dui
