#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>

#include "platform/dui/NameTable.h"

namespace {

struct Item {
  explicit Item(std::wstring n) : name(std::move(n)) {}
  std::wstring name;
};
struct NameOf {
  std::wstring_view operator()(const Item* i) const { return i->name; }
};
using Table = dui::NameTable<Item, NameOf>;

TEST(NameTable, FindsWithoutRegardToCaseAndKeepsDuplicatesInOrder) {
  Item a{L"Btn_Close"}, b{L"btn_close"}, c{L"BTN_CLOSE"}, other{L"btn_min"}, empty{L""};
  Table t;
  for (Item* i : {&a, &b, &c, &other, &empty}) t.Add(i);
  t.Add(&b);  // again: no second entry
  EXPECT_EQ(t.Size(), 2u);
  EXPECT_EQ(t.Find(L"bTn_cLoSe"), &a);
  EXPECT_EQ(t.Find(L"btn_min"), &other);
  EXPECT_EQ(t.Find(L""), nullptr);
  EXPECT_EQ(t.Find(L"btn_clos"), nullptr);
  // The first leaving hands the name to the next in registration order.
  t.Remove(&a);
  EXPECT_EQ(t.Find(L"btn_close"), &b);
  t.Remove(&c);  // not the first: the order of the rest stays
  t.Remove(&b);
  EXPECT_EQ(t.Find(L"btn_close"), nullptr);
  t.Remove(&b);  // absent: nothing happens
  EXPECT_EQ(t.Size(), 1u);
}

// Adds, churns and finds 3000 names in a table of `Table` over `ItemT`;
// `reserve`: room is made before adding and again among the emptied slots.
template <class Table, class ItemT>
void ChurnAndFind(bool reserve = false) {
  std::deque<ItemT> items;
  for (int i = 0; i < 3000; ++i) items.push_back(ItemT(L"control_" + std::to_wstring(i)));
  Table t;
  if (reserve) t.Reserve(1000);
  for (ItemT& i : items) t.Add(&i);
  // Emptied slots must not end a later search early.
  for (int round = 0; round < 4; ++round) {
    for (std::size_t i = round % 2; i < items.size(); i += 2) t.Remove(&items[i]);
    if (reserve) t.Reserve(items.size() * (round + 1));
    for (std::size_t i = round % 2; i < items.size(); i += 2) t.Add(&items[i]);
  }
  ASSERT_EQ(t.Size(), items.size());
  for (ItemT& i : items) ASSERT_EQ(t.Find(i.name), &i) << std::string(i.name.begin(), i.name.end());
  EXPECT_EQ(t.Find(L"CONTROL_2999"), &items[2999]);
  for (ItemT& i : items) t.Remove(&i);
  EXPECT_EQ(t.Size(), 0u);
  EXPECT_EQ(t.Find(L"control_7"), nullptr);
}

TEST(NameTable, StaysCorrectThroughGrowthAndChurn) {
  ChurnAndFind<Table, Item>();
  ChurnAndFind<Table, Item>(true);
}

// The hash folds case the way the lookups compare, for names of either
// length parity and past ASCII; names that differ get different hashes.
TEST(NameTable, HashFoldsCaseAndTellsNamesApart) {
  const std::pair<const wchar_t*, const wchar_t*> same[] = {
      {L"a", L"A"}, {L"Btn", L"bTN"}, {L"btn_close", L"BTN_CLOSE"}, {L"\u00E9t\u00E9", L"\u00E9T\u00E9"}};
  for (const auto& [a, b] : same) EXPECT_EQ(dui::NameHash(a), dui::NameHash(b)) << std::wstring(a).size();
  const wchar_t* apart[] = {L"", L"a", L"b", L"ab", L"ba", L"abc", L"acb", L"label_1", L"label_2", L"label_12",
                            L"label_21", L"a\u0100", L"a\u0200"};
  for (const wchar_t* a : apart) {
    for (const wchar_t* b : apart) {
      if (a == b) continue;
      EXPECT_NE(dui::NameHash(a), dui::NameHash(b)) << std::wstring(a).size() << " " << std::wstring(b).size();
    }
  }
}

// Objects that keep their name's hash (as controls do) are found the same,
// by any case of the name.
struct HashedItem {
  explicit HashedItem(std::wstring n) : name(std::move(n)), hash(dui::NameHash(name)) {}
  std::wstring name;
  std::uint32_t hash;
};
struct HashedNameOf {
  std::wstring_view operator()(const HashedItem* i) const { return i->name; }
  static std::uint32_t Hash(const HashedItem* i) { return i->hash; }
};

TEST(NameTable, ObjectsThatKeepTheirHashAreFoundTheSame) {
  ChurnAndFind<dui::NameTable<HashedItem, HashedNameOf>, HashedItem>();
  ChurnAndFind<dui::NameTable<HashedItem, HashedNameOf>, HashedItem>(true);
}

}  // namespace
