#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/dui/SmallBlocks.h"
#include "platform/dui/UIString.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

TEST(SmallBlocks, EverySizeIsUsableWholeAndSmallOnesComeBack) {
  for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 100u, 4095u, 4096u, 4097u, 100000u}) {
    void* p = dui::AllocateSmall(size);
    ASSERT_NE(p, nullptr) << size;
    std::memset(p, 0xA5, size);  // the whole block is ours
    dui::FreeSmall(p, size);
    void* again = dui::AllocateSmall(size);
    // A block of a pooled size is handed out again from this thread's list.
    if (kPooled && size <= 4096) {
      EXPECT_EQ(again, p) << size;
    }
    dui::FreeSmall(again, size);
  }
  dui::FreeSmall(nullptr, 10);  // nothing happens
}

TEST(SmallBlocks, BlocksMayBeFreedOnAnotherThread) {
  std::vector<void*> made;
  for (int i = 0; i < 5000; ++i) made.push_back(dui::AllocateSmall(48));
  std::thread other([&] {
    for (void* p : made) dui::FreeSmall(p, 48);
    // The other thread hands them out again; its lists go when it ends.
    for (int i = 0; i < 100; ++i) dui::FreeSmall(dui::AllocateSmall(48), 48);
  });
  other.join();
  SUCCEED();
}

TEST(SmallBlocks, StringsOnTheBlocksBehaveAsStrings) {
  CDuiString a(L"short");
  CDuiString b(L"a text longer than the inline characters of a string");
  CDuiString c = b;
  c += L" and more";
  a.Assign(b.view());
  EXPECT_EQ(a, b);
  a.Assign(a.view().substr(2, 4));  // from its own characters
  EXPECT_EQ(a, CDuiString(L"text"));
  EXPECT_EQ(c.str(), std::wstring(L"a text longer than the inline characters of a string and more"));
  std::vector<int, dui::SmallAllocator<int>> v;
  for (int i = 0; i < 1000; ++i) v.push_back(i);
  EXPECT_EQ(v[999], 999);
}

}  // namespace
