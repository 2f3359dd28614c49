// Layout attribute values read as numbers.
#include <gtest/gtest.h>

#include "platform/dui/UIDefs.h"

namespace {

TEST(ValueParse, IntegersInEveryFormTheLayoutsUse) {
  const struct {
    const wchar_t* text;
    int want;
  } cases[] = {
      {L"0", 0},          {L"7", 7},          {L"120", 120},     {L"0012", 12},       {L"999999", 999999},
      {L"1000000", 1000000}, {L"1234567", 1000000}, {L"99999999999", 1000000}, {L"-5", -5}, {L"+5", 5},
      {L" 12", 12},       {L",12", 12},       {L"12,3", 12},     {L"12 ", 12},        {L"12abc", 12},
      {L"", -1},          {L"abc", -1},       {L"-", -1},        {L" ", -1},          {L"\u0661", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(dui::ParseInt(c.text, -1), c.want) << std::wstring(c.text).size();
  EXPECT_EQ(dui::ParseInt(nullptr, -1), -1);
  EXPECT_EQ(dui::ParseInt(L"x"), 0);  // the default fallback
}

}  // namespace
