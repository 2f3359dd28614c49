#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/SmallBlocks.h"
#include "platform/base/UIString.h"

namespace {

constexpr bool kPooled = dui::kSmallBlocksPooled;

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

// The string keeps a few characters inline and the rest in blocks: every
// change must work across that border, and from its own characters.
TEST(DuiStringStorage, ChangesFromItsOwnCharactersAndAcrossTheInlineBorder) {
  CDuiString s(L"ab");
  s += s;  // inline, from itself
  EXPECT_EQ(s.str(), L"abab");
  s += s;  // grows past the inline room, from itself
  s += s;
  EXPECT_EQ(s.str(), L"abababababababab");
  s = s.GetData() + 10;  // from its own tail
  EXPECT_EQ(s.str(), L"ababab");
  s.Assign(s.view().substr(1, 2));
  EXPECT_EQ(s.str(), L"ba");
  s.Assign(L"a much longer text that needs a block of its own");
  CDuiString copy = s, moved = std::move(copy);
  EXPECT_EQ(moved, s);
  EXPECT_TRUE(copy.IsEmpty());  // NOLINT: a moved-from string is empty
  CDuiString small(L"xy"), took = std::move(small);
  EXPECT_EQ(took.str(), L"xy");
  EXPECT_TRUE(small.IsEmpty());  // NOLINT
  took = std::move(moved);
  EXPECT_EQ(took, s);
  CDuiString& same = took;
  took = same;  // self-assignment keeps the text
  EXPECT_EQ(took, s);
  EXPECT_EQ(CDuiString(L"ab") + CDuiString(L"cd") + L'e' + L"fghij", CDuiString(L"abcdefghij"));
  EXPECT_EQ(L"x" + CDuiString(L"y"), CDuiString(L"xy"));
  CDuiString r(L"aXbXXc");
  EXPECT_EQ(r.Replace(L"X", L"long part"), 3);
  EXPECT_EQ(r.str(), L"along partblong partlong partc");
  EXPECT_EQ(r.Replace(L"long part", L""), 3);
  EXPECT_EQ(r.str(), L"abc");
  EXPECT_EQ(r.Replace(L"zz", L"y"), 0);
  r.Empty();
  EXPECT_EQ(r.GetLength(), 0);
  EXPECT_STREQ(r.GetData(), L"");
  CDuiString withNul(L"a\0b", 3);
  EXPECT_EQ(withNul.GetLength(), 3);
  EXPECT_EQ(CDuiString(nullptr), CDuiString(L""));
}

}  // namespace
