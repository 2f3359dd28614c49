#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/base/AtomicFile.h"
#include "platform/dui/menu/UIMenu.h"

namespace {

const std::string kSkin = std::string(QOVA_SOURCE_DIR) + "/resources/skin/";

void CollectItems(const std::vector<qova::dui::MenuItemDesc>& items, std::multiset<std::string>& names,
                  std::set<std::string>& texts) {
  for (const auto& item : items) {
    if (item.line) continue;
    names.insert(item.name.ToUtf8());
    texts.insert(item.text.ToUtf8());
    CollectItems(item.children, names, texts);
  }
}

}  // namespace

// Every item the main window acts on is in the row menu, each once.
TEST(MacroSkin, ActionMenuHoldsEveryCommand) {
  std::optional<std::string> xml = qova::ReadWholeFile(kSkin + "XML/Menus/macro_action_menu.xml");
  ASSERT_TRUE(xml);
  qova::dui::MenuDesc menu;
  std::string error;
  ASSERT_TRUE(qova::dui::ParseMenuXml(*xml, &menu, &error)) << error;
  std::multiset<std::string> names;
  std::set<std::string> texts;
  CollectItems(menu.items, names, texts);
  for (const char* name : {"redio_previous_record_time", "redio_previous_constant_time", "redio_previous_ignore_time",
                           "redio_later_record_time", "redio_later_constant_time", "redio_later_ignore_time",
                           "macro_action_edit", "left_down", "left_up", "left_click", "middle_down", "middle_up",
                           "middle_click", "right_down", "right_up", "right_click", "forward_down", "forward_up",
                           "forward_click", "back_down", "back_up", "back_click"})
    EXPECT_EQ(names.count(name), 1u) << name;
  EXPECT_EQ(texts.count(""), 0u);  // every item shows a text
}
