#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/dui/NameTable.h"

namespace {

struct Item {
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

TEST(NameTable, StaysCorrectThroughGrowthAndChurn) {
  std::deque<Item> items;
  for (int i = 0; i < 3000; ++i) items.push_back(Item{L"control_" + std::to_wstring(i)});
  Table t;
  for (Item& i : items) t.Add(&i);
  // Emptied slots must not end a later search early.
  for (int round = 0; round < 4; ++round) {
    for (std::size_t i = round % 2; i < items.size(); i += 2) t.Remove(&items[i]);
    for (std::size_t i = round % 2; i < items.size(); i += 2) t.Add(&items[i]);
  }
  ASSERT_EQ(t.Size(), items.size());
  for (Item& i : items) ASSERT_EQ(t.Find(i.name), &i) << std::string(i.name.begin(), i.name.end());
  for (Item& i : items) t.Remove(&i);
  EXPECT_EQ(t.Size(), 0u);
  EXPECT_EQ(t.Find(L"control_7"), nullptr);
}

}  // namespace
