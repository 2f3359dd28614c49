#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/MacroEditor.h"
#include "support/ScratchDir.h"
#include "MacroTestEditor.h"

using qova::test::MacroTestEditor;
using qova::test::Parse;
using qova::test::ScratchDir;

namespace {

constexpr const wchar_t* kId = L"2024_05_06_07_08_09_010";

// Rows numbered by their "Button", so moves can be read off.
std::vector<int> Buttons(const MacroTestEditor& ed) {
  std::vector<int> out;
  for (int i = 0; i < ed.ActionRowCount(); ++i) out.push_back(MacroEventInt(ed.Event(i), "Button"));
  return out;
}

void SeedNumbered(MacroTestEditor& ed, int n) {
  for (int i = 0; i < n; ++i) ed.SeedRows({MakeMacroEvent(true, i, MACRO_EVENT_KEY, i * 10)});
}

std::vector<int> Range(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

}  // namespace

TEST(MacroActions, RowLooksByEventType) {
  struct Case {
    const char* json;
    ActionRowLook look;
  };
  const Case cases[] = {
      {R"({"Action":"down","Button":4,"Type":10})", {L"keyboard_key_A", kMacroLabelKeyboardStyle, L"", kMacroLabelDownStyle}},
      {R"({"Action":"up","Button":145,"Type":10})", {L"keyboard_key_K150", kMacroLabelKeyboardStyle, L"", kMacroLabelUpStyle}},
      {R"({"Action":"up","Button":260,"Type":10})", {L"", kMacroLabelKeyboardStyle, L"", kMacroLabelUpStyle}},
      {R"({"Action":"up","Button":0,"Type":10})", {L"", kMacroLabelKeyboardStyle, L"", kMacroLabelUpStyle}},
      {R"({"Action":"down","Button":32,"Type":9})", {L"keyboard_key_RShift", kMacroLabelKeyboardStyle, L"", kMacroLabelDownStyle}},
      {R"({"Action":"down","Button":3,"Type":9})", {L"", kMacroLabelKeyboardStyle, L"", kMacroLabelDownStyle}},
      {R"({"Action":"down","Button":8,"Type":1})", {L"mouse_key_back", kMacroLabelMouseStyle, L"", kMacroLabelDownStyle}},
      {R"({"Action":"Down","Button":16,"Type":1})", {L"mouse_key_forward", kMacroLabelMouseStyle, L"", kMacroLabelUpStyle}},
      {R"({"Action":"down","Button":25,"Type":4})", {L"mouse_move_to_left_text", kMacroLabelMouseStyle, L"25", kMacroLabelTextStyle}},
      {R"({"Action":"up","Button":3,"Type":4})", {L"mouse_move_to_right_text", kMacroLabelMouseStyle, L"3", kMacroLabelTextStyle}},
      {R"({"Action":"down","Button":0,"Type":5})", {L"mouse_move_to_up_text", kMacroLabelMouseStyle, L"0", kMacroLabelTextStyle}},
      {R"({"Action":"up","Button":255,"Type":5})", {L"mouse_move_to_down_text", kMacroLabelMouseStyle, L"255", kMacroLabelTextStyle}},
      {R"({"Action":"down","Button":1,"Type":2})", {L"", kMacroLabelMouseStyle, L"", kMacroLabelTextStyle}},
      {R"({"Action":"up","Button":1,"Type":3})", {L"", kMacroLabelMouseStyle, L"", kMacroLabelTextStyle}},
      {R"({"Action":"down","Button":1,"Type":7})", {L"", L"", L"", kMacroLabelDownStyle}},
      {R"("not an object")", {L"", L"", L"", kMacroLabelUpStyle}},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeMacroEvent(Parse(c.json)), c.look) << c.json;
}

TEST(MacroActions, LoadingAMacroFile) {
  ScratchDir dir;
  const std::string path = dir.Write("m.mac", R"({"Events":[
      {"Action":"down","Button":25,"Type":4,"Delay":"10"},
      {"Action":"up","Button":4,"Type":10,"Delay":"20"}]})");
  MacroTestEditor ed;
  SeedNumbered(ed, 3);
  ed.ClickAction(2);
  EXPECT_TRUE(ed.LoadMacroFile(CDuiString::FromUtf8(path)));
  ASSERT_EQ(ed.ActionRowCount(), 2);
  EXPECT_EQ(ed.Rows()[0].look.nameText, L"mouse_move_to_left_text");
  EXPECT_EQ(ed.Rows()[0].look.actionText, L"25");
  EXPECT_EQ(ed.Rows()[0].delay, L"10");
  EXPECT_EQ(ed.Event(1), Parse(R"({"Action":"up","Button":4,"Type":10,"Delay":"20"})"));
  EXPECT_EQ(ed.SelectedActionRow(), -1);

  for (const char* text : {"", R"({"Events":[]})", R"({"Version":64})", "garbage"}) {
    const std::string p = dir.Write("e.mac", text);
    ed.LoadMacroFile(CDuiString::FromUtf8(p));
    EXPECT_EQ(ed.ActionRowCount(), 0) << text;
  }
  EXPECT_TRUE(ed.LoadMacroFile(CDuiString::FromUtf8(dir / "missing.mac")));
  EXPECT_EQ(ed.ActionRowCount(), 0);
}

TEST(MacroActions, SavingSkipsRowsWithoutAnEventAndKeepsTheRest) {
  ScratchDir dir;
  MacroTestEditor ed;
  ed.SetMacroFolder(CDuiString::FromUtf8(dir.path()));
  ed.SeedMacro(L"m", kId);
  ed.ClickMacro(0);
  ed.SeedRows({MakeMacroEvent(true, 4, MACRO_EVENT_KEY, 5)});
  ed.SeedRawRow(L"", L"9");                // no event
  ed.SeedRawRow(L"{ broken", L"9");        // does not parse
  ed.SeedRawRow(L"[1, 2]", L"9");          // no object
  ed.SeedRows({MakeMacroEvent(false, 4, MACRO_EVENT_KEY, 6)});
  ed.TypeDelay(4, L"");
  ed.SaveMacro();
  Json::Value doc = Parse(ScratchDir::Read(dir / "2024_05_06_07_08_09_010.mac"));
  ASSERT_EQ(doc["Events"].size(), 2u);
  EXPECT_EQ(doc["Events"][0], MakeMacroEvent(true, 4, MACRO_EVENT_KEY, 5));
  EXPECT_EQ(doc["Events"][1], MakeMacroEvent(false, 4, MACRO_EVENT_KEY, 0));
  EXPECT_EQ(ed.Rows()[4].delay, L"0");  // an empty delay edit shows 0
  EXPECT_EQ(ed.Rows()[1].delay, L"9");

  // Nothing is written without a selected macro that has an identifier.
  ScratchDir other;
  MacroTestEditor none;
  none.SetMacroFolder(CDuiString::FromUtf8(other.path()));
  none.SeedMacro(L"m", L"");
  none.SeedRows({MakeMacroEvent(true, 4, MACRO_EVENT_KEY, 5)});
  none.WriteMacroFile(CDuiString::FromUtf8(other / "x.mac"));
  none.ClickMacro(0);
  none.WriteMacroFile(CDuiString::FromUtf8(other / "x.mac"));
  EXPECT_EQ(ScratchDir::Read(other / "x.mac"), "<missing>");
}

TEST(MacroActions, MovingRows) {
  struct Case {
    const char* op;
    int rows;
    int selected;
    std::vector<int> order;  // empty: unchanged
    int selected_after;
    std::vector<std::string> scrolls;
  };
  const Case cases[] = {
      {"up", 12, 8, {0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 10, 11}, 7, {"end"}},
      {"up", 12, 2, {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1, {"visible:7"}},
      {"up", 12, 0, {}, 0, {}},
      {"up", 12, -1, {}, -1, {}},
      {"down", 12, 2, {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11}, 3, {"visible:9"}},
      {"down", 12, 5, {0, 1, 2, 3, 4, 6, 5, 7, 8, 9, 10, 11}, 6, {"end"}},
      {"down", 12, 11, {}, 11, {}},
      {"top", 12, 5, {5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11}, 0, {"home"}},
      {"top", 12, 0, {}, 0, {}},
      {"bottom", 12, 5, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 5}, 11, {"end"}},
      {"bottom", 12, 11, {}, 11, {}},
      {"bottom", 12, -1, {}, -1, {}},
  };
  for (const Case& c : cases) {
    MacroTestEditor ed;
    SeedNumbered(ed, c.rows);
    ed.ClickAction(c.selected);
    const std::string op = c.op;
    if (op == "up") ed.MoveActionUp();
    else if (op == "down") ed.MoveActionDown();
    else if (op == "top") ed.MoveActionToTop();
    else ed.MoveActionToBottom();
    const std::string what = op + " from " + std::to_string(c.selected);
    EXPECT_EQ(Buttons(ed), c.order.empty() ? Range(c.rows) : c.order) << what;
    EXPECT_EQ(ed.SelectedActionRow(), c.selected_after) << what;
    EXPECT_EQ(ed.Scrolls(), c.scrolls) << what;
  }
}

TEST(MacroActions, AMovedRowKeepsItsStoredEventAndLooks) {
  MacroTestEditor ed;
  ed.SeedRows({MakeMacroEvent(true, 25, MACRO_EVENT_MOVE_X, 10), MakeMacroEvent(false, 4, MACRO_EVENT_KEY, 20)});
  const auto before = ed.Rows()[0];
  ed.ClickAction(0);
  ed.MoveActionDown();
  EXPECT_EQ(ed.Rows()[1].data, before.data);
  EXPECT_EQ(ed.Rows()[1].look, before.look);
  EXPECT_EQ(ed.Rows()[1].delay, L"10");
  EXPECT_EQ(ed.LastSelect(), RowSelect::kPlain);
}

TEST(MacroActions, DeletingRows) {
  MacroTestEditor ed;
  SeedNumbered(ed, 4);
  ed.DeleteSelectedAction();
  EXPECT_EQ(ed.ActionRowCount(), 4);
  ed.ClickAction(1);
  ed.DeleteSelectedAction();
  EXPECT_EQ(Buttons(ed), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(ed.SelectedActionRow(), -1);
  ed.ClickAction(0);
  ed.DeleteAllActions();
  EXPECT_EQ(ed.ActionRowCount(), 0);
  EXPECT_EQ(ed.SelectedActionRow(), -1);
}

TEST(MacroActions, ClickInsertsDownAndUpBehindTheSelectedRow) {
  MacroTestEditor ed;
  SeedNumbered(ed, 6);
  ed.ClickAction(3);
  ed.InsertLeftDown();
  ed.InsertLeftUp();
  ASSERT_EQ(ed.ActionRowCount(), 8);
  EXPECT_EQ(ed.Event(4), MakeMacroEvent(true, 1, MACRO_EVENT_MOUSE_BUTTON, 50));
  EXPECT_EQ(ed.Event(5), MakeMacroEvent(false, 1, MACRO_EVENT_MOUSE_BUTTON, 50));
  EXPECT_EQ(ed.Rows()[4].delay, L"50");
  EXPECT_EQ(ed.Rows()[4].look, DescribeAction(L"mouse_key_left", true, true));
  EXPECT_EQ(ed.SelectedActionRow(), 5);
  EXPECT_EQ(ed.LastSelect(), RowSelect::kFocus);
  EXPECT_EQ(ed.Scrolls(), (std::vector<std::string>{"linedown", "linedown"}));
  EXPECT_EQ(ed.TimerArms(), 0);
  EXPECT_FALSE(ed.IsRowRecorded());
}

TEST(MacroActions, HandInsertedActions) {
  struct Case {
    void (CMacroEditor::*insert)();
    Json::Value event;
    const wchar_t* name;
  };
  const Case cases[] = {
      {&CMacroEditor::InsertLeftDown, MakeMacroEvent(true, 0x01, 1, 50), L"mouse_key_left"},
      {&CMacroEditor::InsertLeftUp, MakeMacroEvent(false, 0x01, 1, 50), L"mouse_key_left"},
      {&CMacroEditor::InsertRightDown, MakeMacroEvent(true, 0x02, 1, 50), L"mouse_key_right"},
      {&CMacroEditor::InsertRightUp, MakeMacroEvent(false, 0x02, 1, 50), L"mouse_key_right"},
      {&CMacroEditor::InsertMiddleDown, MakeMacroEvent(true, 0x04, 1, 50), L"mouse_key_middle"},
      {&CMacroEditor::InsertMiddleUp, MakeMacroEvent(false, 0x04, 1, 50), L"mouse_key_middle"},
      {&CMacroEditor::InsertForwardDown, MakeMacroEvent(true, 0x10, 1, 50), L"mouse_key_forward"},
      {&CMacroEditor::InsertForwardUp, MakeMacroEvent(false, 0x10, 1, 50), L"mouse_key_forward"},
      {&CMacroEditor::InsertBackDown, MakeMacroEvent(true, 0x08, 1, 50), L"mouse_key_back"},
      {&CMacroEditor::InsertBackUp, MakeMacroEvent(false, 0x08, 1, 50), L"mouse_key_back"},
  };
  for (const Case& c : cases) {
    MacroTestEditor ed;
    (ed.*c.insert)();
    ASSERT_EQ(ed.ActionRowCount(), 1);
    EXPECT_EQ(ed.Event(0), c.event) << CDuiString(c.name).ToUtf8();
    EXPECT_EQ(ed.Rows()[0].look.nameText, c.name);
    EXPECT_EQ(ed.Rows()[0].look.nameStyle, kMacroLabelMouseStyle);
    EXPECT_EQ(ed.SelectedActionRow(), -1);  // in an empty list no row stays selected
  }
}

TEST(MacroActions, MovesByTheDistanceEdits) {
  struct Case {
    bool x;
    bool first;  // left or up
    MoveDirection edit;
    const wchar_t* text;
    Json::Value event;
    const wchar_t* name;
  };
  const Case cases[] = {
      {true, true, MoveDirection::kLeft, L"300", MakeMacroEvent(true, 44, 4, 50), L"mouse_move_to_left_text"},
      {true, false, MoveDirection::kRight, L"12", MakeMacroEvent(false, 12, 4, 50), L"mouse_move_to_right_text"},
      {false, true, MoveDirection::kUp, L" +7px", MakeMacroEvent(true, 7, 5, 50), L"mouse_move_to_up_text"},
      {false, false, MoveDirection::kDown, L"-1", MakeMacroEvent(false, 255, 5, 50), L"mouse_move_to_down_text"},
      {false, false, MoveDirection::kDown, L"", MakeMacroEvent(false, 0, 5, 50), L"mouse_move_to_down_text"},
  };
  for (const Case& c : cases) {
    MacroTestEditor ed;
    ed.TypeDistance(c.edit, c.text);
    ed.TypeDistance(c.edit == MoveDirection::kLeft ? MoveDirection::kRight : MoveDirection::kLeft, L"99");
    if (c.x) ed.InsertMouseMoveX(c.first);
    else ed.InsertMouseMoveY(c.first);
    const std::string what = CDuiString(c.name).ToUtf8();
    ASSERT_EQ(ed.ActionRowCount(), 1) << what;
    EXPECT_EQ(ed.Event(0), c.event) << what;
    EXPECT_EQ(ed.Rows()[0].look.nameText, c.name);
    EXPECT_EQ(ed.Rows()[0].look.actionStyle, kMacroLabelTextStyle);
    EXPECT_EQ(ed.Rows()[0].look.actionText, DecimalText(MacroEventInt(c.event, "Button")));
    // The stored event describes itself the same way when loaded again.
    EXPECT_EQ(DescribeMacroEvent(ed.Event(0)), ed.Rows()[0].look) << what;
  }
}

TEST(MacroActions, InsertPositions) {
  MacroTestEditor ed;
  SeedNumbered(ed, 3);
  ed.InsertMiddleDown();  // none selected: behind the first row
  EXPECT_EQ(MacroEventInt(ed.Event(1), "Type"), MACRO_EVENT_MOUSE_BUTTON);
  EXPECT_EQ(ed.SelectedActionRow(), 1);
  ed.ClickAction(3);
  ed.InsertMiddleUp();  // behind the last row
  EXPECT_EQ(ed.ActionRowCount(), 5);
  EXPECT_FALSE(IsMacroEventDown(ed.Event(4)));
  EXPECT_EQ(ed.SelectedActionRow(), 4);
  // Messages that name no mouse action insert nothing.
  ed.InsertMouseAction(0x20A, 0);
  ed.InsertMouseAction(0x200, 4);
  ed.InsertMouseAction(0x10201, 0);
  EXPECT_EQ(ed.ActionRowCount(), 5);
}

TEST(MacroActions, HandInsertionUsesTheLastFixedDelay) {
  MacroTestEditor ed;
  ed.TypeFixedTime(L"120");
  ed.StartRecord(RECORD_TIME_FIXED);
  ed.StopRecord();
  ed.StartRecord(RECORD_TIME_NONE);  // other modes keep it
  ed.StopRecord();
  ed.InsertBackUp();
  EXPECT_EQ(ed.Rows()[0].delay, L"120");
  EXPECT_EQ(ed.Event(0)["Delay"].asString(), "120");
}
