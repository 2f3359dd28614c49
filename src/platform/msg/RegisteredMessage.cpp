#include "platform/msg/RegisteredMessage.h"

#include <cwctype>
#include <map>
#include <mutex>
#include <set>

namespace qova {
namespace {

constexpr UINT kRegisteredCount = kLastRegisteredMessage - kFirstRegisteredMessage + 1;

struct MessageTable {
  std::mutex mutex;
  std::map<std::wstring, UINT> by_name;  // folded name -> id
  std::map<UINT, std::wstring> by_id;    // id -> name as first registered
  std::set<UINT> local_only;             // registered ids that never come from outside
  std::set<UINT> numbered_allowed;       // numbered ids that may

  static MessageTable& Get() {
    static MessageTable* t = new MessageTable();  // registered from static initialisers
    return *t;
  }
};

std::wstring Fold(const std::wstring& name) {
  std::wstring out = name;
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return out;
}

// FNV-1a over the folded name: the starting slot, so that the same name
// lands on the same id in every process unless two names collide.
UINT HomeSlot(const std::wstring& folded) {
  std::uint32_t h = 2166136261u;
  for (wchar_t c : folded) {
    std::uint32_t v = static_cast<std::uint32_t>(c);
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 16777619u;
    }
  }
  return h % kRegisteredCount;
}

}  // namespace

UINT FindRegisteredMessage(const std::wstring& name) {
  MessageTable& t = MessageTable::Get();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.by_name.find(Fold(name));
  return it == t.by_name.end() ? 0 : it->second;
}

std::wstring RegisteredMessageName(UINT id) {
  MessageTable& t = MessageTable::Get();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.by_id.find(id);
  return it == t.by_id.end() ? std::wstring() : it->second;
}

void SetMessageAcceptedFromOtherProcesses(UINT msg, bool accepted) {
  MessageTable& t = MessageTable::Get();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (msg >= kFirstRegisteredMessage) {
    if (accepted) t.local_only.erase(msg); else t.local_only.insert(msg);
  } else {
    if (accepted) t.numbered_allowed.insert(msg); else t.numbered_allowed.erase(msg);
  }
}

bool IsMessageAcceptedFromOtherProcesses(UINT msg) {
  if (msg == WM_COPYDATA) return true;
  if (msg == WM_QUIT) return false;
  MessageTable& t = MessageTable::Get();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (msg >= kFirstRegisteredMessage) return t.by_id.count(msg) && !t.local_only.count(msg);
  return t.numbered_allowed.count(msg) != 0;
}

}  // namespace qova

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name) return 0;
  std::wstring original(name);
  std::wstring folded = qova::Fold(original);
  qova::MessageTable& t = qova::MessageTable::Get();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.by_name.find(folded);
  if (it != t.by_name.end()) return it->second;
  UINT slot = qova::HomeSlot(folded);
  for (UINT probe = 0; probe < qova::kRegisteredCount; ++probe) {
    UINT id = kFirstRegisteredMessage + (slot + probe) % qova::kRegisteredCount;
    if (t.by_id.count(id)) continue;
    t.by_name[folded] = id;
    t.by_id[id] = original;
    return id;
  }
  return 0;  // every id is taken
}
