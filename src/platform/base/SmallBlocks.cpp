#include "platform/base/SmallBlocks.h"

#include <array>
#include <cstdint>

namespace {

constexpr bool kPooled = dui::kSmallBlocksPooled;
// Blocks in steps of 16 bytes up to 4 KiB, at most kKeepBytes of each size
// per thread (and at least a few blocks); larger ones come from the heap
// every time.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 257;
constexpr std::size_t kKeepBytes = 512 * 1024;
// (A table: a division on every free would cost more than the rest of it.)
constexpr auto kKeepFor = [] {
  std::array<std::uint32_t, kClasses> keep{};
  for (std::size_t c = 0; c < kClasses; ++c)
    keep[c] = c == 0 ? 64 : static_cast<std::uint32_t>(kKeepBytes / (c * kGrain) > 64 ? kKeepBytes / (c * kGrain) : 64);
  return keep;
}();

struct FreeBlock {
  FreeBlock* next;
};

// Trivial, so reaching it costs no initialisation check; the reaper below
// frees the blocks when the thread ends and sends later frees (objects of
// a thread that die after it) straight to the heap.
struct PoolLists {
  FreeBlock* head[kClasses];
  std::uint32_t count[kClasses];
  int state;  // 0 new, 1 reaper registered, 2 thread ending
};
thread_local PoolLists t_lists;

struct PoolReaper {
  void Touch() {}
  ~PoolReaper() {
    t_lists.state = 2;
    for (std::size_t c = 0; c < kClasses; ++c) {
      while (FreeBlock* b = t_lists.head[c]) {
        t_lists.head[c] = b->next;
        ::operator delete(b);
      }
      t_lists.count[c] = 0;
    }
  }
};
thread_local PoolReaper t_reaper;

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

namespace dui {

void* AllocateSmall(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (kPooled && c < kClasses) {
    if (FreeBlock* b = t_lists.head[c]) {
      t_lists.head[c] = b->next;
      --t_lists.count[c];
      return b;
    }
    return ::operator new(c == 0 ? kGrain : c * kGrain);
  }
  return ::operator new(size);
}

void FreeSmall(void* p, std::size_t size) noexcept {
  if (!p) return;
  const std::size_t c = ClassOf(size);
  if (kPooled && c < kClasses) {
    if (t_lists.state == 0) {
      t_reaper.Touch();
      t_lists.state = 1;
    }
    if (t_lists.state == 1 && t_lists.count[c] < kKeepFor[c]) {
      auto* b = static_cast<FreeBlock*>(p);
      b->next = t_lists.head[c];
      t_lists.head[c] = b;
      ++t_lists.count[c];
      return;
    }
  }
  ::operator delete(p);
}

}  // namespace dui
