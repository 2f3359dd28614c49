#pragma once
// Per-thread free lists of small blocks for what the toolkit makes and drops
// by the thousand (controls, their texts): a block freed goes to the
// freeing thread's list for its size and is handed out again from there.
// Under the address sanitizer every block goes to the heap, so a use after
// free is still caught.
#include <cstddef>
#include <new>

namespace dui {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSmallBlocksPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSmallBlocksPooled = false;
#else
inline constexpr bool kSmallBlocksPooled = true;
#endif
#else
inline constexpr bool kSmallBlocksPooled = true;
#endif

void* AllocateSmall(std::size_t size);
// `size` must be the size the block was asked with.
void FreeSmall(void* p, std::size_t size) noexcept;

template <class T>
struct SmallAllocator {
  using value_type = T;
  SmallAllocator() noexcept = default;
  template <class U>
  SmallAllocator(const SmallAllocator<U>&) noexcept {}  // NOLINT: rebinding
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateSmall(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeSmall(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const SmallAllocator<U>&) const noexcept { return true; }
};

}  // namespace dui
