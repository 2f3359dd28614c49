#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/MacroEditor.h"
#include "platform/base/Tick.h"
#include "MacroTestEditor.h"

using qova::test::MacroTestEditor;

namespace {

constexpr UINT kLDown = WM_LBUTTONDOWN, kLUp = WM_LBUTTONUP, kRDown = WM_RBUTTONDOWN, kRUp = WM_RBUTTONUP;
constexpr UINT kMDown = WM_MBUTTONDOWN, kMUp = WM_MBUTTONUP, kXDown = WM_XBUTTONDOWN, kXUp = WM_XBUTTONUP;

// Set-1 scan codes.
constexpr BYTE kScanLCtrl = 0x1D, kScanA = 0x1E, kScanB = 0x30, kScanC = 0x2E, kScanEnter = 0x1C, kScanShiftR = 0x36;

// One row as the tests compare it: "down 10/6 d=0 keyboard_key_C".
std::string Describe(const MacroTestEditor& ed, int i) {
  const Json::Value e = ed.Event(i);
  const auto& row = ed.Rows()[static_cast<std::size_t>(i)];
  return std::string(IsMacroEventDown(e) ? "down " : "up ") + std::to_string(MacroEventInt(e, "Type")) + "/" +
         std::to_string(MacroEventInt(e, "Button")) + " d=" + e["Delay"].asString() + " " + row.look.nameText.ToUtf8();
}

std::vector<std::string> DescribeAll(const MacroTestEditor& ed) {
  std::vector<std::string> out;
  for (int i = 0; i < ed.ActionRowCount(); ++i) out.push_back(Describe(ed, i));
  return out;
}

std::vector<std::string> Delays(const MacroTestEditor& ed) {
  std::vector<std::string> out;
  for (int i = 0; i < ed.ActionRowCount(); ++i) {
    // The delay edit and the stored event always agree after recording.
    EXPECT_EQ(ed.Rows()[static_cast<std::size_t>(i)].delay.ToUtf8(), ed.Event(i)["Delay"].asString()) << i;
    out.push_back(ed.Rows()[static_cast<std::size_t>(i)].delay.ToUtf8());
  }
  return out;
}

// A panel recording from hook records fed by hand, on a clock that moves only
// when told.
struct Recording {
  qova::ScopedManualClock clock;
  MacroTestEditor ed;
  int mode = MACRO_HOOK_APPEND;

  void Start(int time_mode, int hook_mode = MACRO_HOOK_APPEND) {
    mode = hook_mode;
    ed.StartRecord(time_mode, hook_mode);
  }
  void Key(UINT message, BYTE scan, bool extended = false) {
    MacroKeyHookRecord r;
    r.scanCode = scan;
    r.flags = extended ? 1 : 0;
    ed.OnHookKey(mode, message, &r);
  }
  void Down(BYTE scan, bool extended = false) { Key(WM_KEYDOWN, scan, extended); }
  void Up(BYTE scan, bool extended = false) { Key(WM_KEYUP, scan, extended); }
  void Mouse(UINT message, LONG x = 500, LONG y = 500, WORD xbutton = 0) {
    MacroMouseHookRecord r;
    r.x = x;
    r.y = y;
    r.mouseData = static_cast<DWORD>(xbutton) << 16;
    ed.OnHookMouse(mode, message, &r);
  }
  // Whole ticks, so the tick count moves by exactly this much.
  void Wait(std::uint64_t ms) { clock->AdvanceMs(ms); }
  void Seed(int n, int delay = 500) {
    for (int i = 0; i < n; ++i) ed.SeedRows({MakeMacroEvent(i % 2 == 0, 0x10 + i, MACRO_EVENT_KEY, delay)});
  }
};

}  // namespace

TEST(MacroRecord, CtrlCInRealTime) {
  Recording r;
  r.Start(RECORD_TIME_REAL);
  EXPECT_FALSE(r.ed.Unlocked());
  r.Wait(250);
  r.Down(kScanLCtrl);
  r.Wait(125);
  r.Down(kScanC);
  r.Wait(250);
  r.Up(kScanC);
  r.Wait(125);
  r.Up(kScanLCtrl);
  r.ed.StopRecord();
  EXPECT_TRUE(r.ed.Unlocked());
  EXPECT_EQ(DescribeAll(r.ed), (std::vector<std::string>{
                                   "down 9/1 d=125 keyboard_key_LCtrl",
                                   "down 10/6 d=250 keyboard_key_C",
                                   "up 10/6 d=125 keyboard_key_C",
                                   "up 9/1 d=0 keyboard_key_LCtrl",
                               }));
  Delays(r.ed);
  const auto& row = r.ed.Rows()[0];
  EXPECT_EQ(row.look.nameStyle, kMacroLabelKeyboardStyle);
  EXPECT_EQ(row.look.actionStyle, kMacroLabelDownStyle);
  EXPECT_EQ(r.ed.Rows()[3].look.actionStyle, kMacroLabelUpStyle);
  EXPECT_EQ(r.ed.SelectedActionRow(), 3);
  EXPECT_EQ(r.ed.LastSelect(), RowSelect::kActivate);
  EXPECT_EQ(r.ed.TimerArms(), 4);
}

TEST(MacroRecord, SystemKeysAndTheKeyTable) {
  Recording r;
  r.Start(RECORD_TIME_NONE);
  r.Key(WM_SYSKEYDOWN, kScanEnter);
  r.Key(WM_SYSKEYUP, kScanEnter);
  r.Down(kScanEnter, true);  // numeric-pad Enter: another key
  r.Down(kScanShiftR, true);
  r.Down(0x22, true);        // a media key: no row
  r.Down(0x59);              // outside the table
  EXPECT_EQ(DescribeAll(r.ed), (std::vector<std::string>{
                                   "down 10/40 d=0 keyboard_key_Enter",
                                   "up 10/40 d=0 keyboard_key_Enter",
                                   "down 10/88 d=0 keyboard_key_Num Enter",
                                   "down 9/32 d=0 keyboard_key_RShift",
                               }));
}

TEST(MacroRecord, AutoRepeatIsCaughtForTheLastPressedKeyOnly) {
  Recording r;
  r.Start(RECORD_TIME_NONE);
  r.Down(kScanA);
  r.Down(kScanA);
  r.Down(kScanA);
  r.Down(kScanB);
  r.Up(kScanB);
  r.Down(kScanA);  // A's repeat after B was released counts once more
  r.Down(kScanA);
  r.Up(kScanA);
  r.Up(kScanA);    // an up whose down is long gone still counts
  EXPECT_EQ(DescribeAll(r.ed), (std::vector<std::string>{
                                   "down 10/4 d=0 keyboard_key_A",
                                   "down 10/5 d=0 keyboard_key_B",
                                   "up 10/5 d=0 keyboard_key_B",
                                   "down 10/4 d=0 keyboard_key_A",
                                   "up 10/4 d=0 keyboard_key_A",
                                   "up 10/4 d=0 keyboard_key_A",
                               }));
}

TEST(MacroRecord, AKeyHeldAtTheLastStopCountsAtItsNextPress) {
  Recording r;
  r.Start(RECORD_TIME_NONE);
  r.Down(kScanA);
  r.ed.StopRecord();  // A still held
  r.Start(RECORD_TIME_NONE);
  r.Down(kScanA);
  EXPECT_EQ(r.ed.ActionRowCount(), 2);
  // The mouse filter starts afresh as well.
  r.Mouse(kLDown);
  r.ed.StopRecord();
  r.Start(RECORD_TIME_NONE);
  r.Mouse(kLDown);
  EXPECT_EQ(r.ed.ActionRowCount(), 4);
}

TEST(MacroRecord, MouseButtonsAndTheirFilters) {
  Recording r;
  r.ed.PlaceStopButton({100, 100, 180, 130});
  r.Start(RECORD_TIME_NONE);
  r.Mouse(kLDown);
  r.Mouse(kLDown);           // the same message twice: only the first
  r.Mouse(kLUp);
  r.Mouse(kXDown, 0, 0, 1);  // X button 1
  r.Mouse(kXUp, 0, 0, 1);
  r.Mouse(kXDown, 0, 0, 2);  // X button 2
  r.Mouse(kXUp, 0, 0, 2);
  r.Mouse(kXDown, 0, 0, 3);  // no such X button
  r.Mouse(WM_MOUSEMOVE);            // moves, wheels: never recorded
  r.Mouse(WM_MOUSEWHEEL);
  r.Mouse(kRDown);
  r.Mouse(kRUp);
  r.Mouse(kMDown);
  r.Mouse(kMUp);
  r.Mouse(kLDown, 100, 100);  // on the stop button: left clicks are not recorded
  r.Mouse(kLUp, 179, 129);
  r.Mouse(kRDown, 120, 110);  // other buttons are
  r.Mouse(kLDown, 180, 110);  // right edge is outside
  EXPECT_EQ(DescribeAll(r.ed), (std::vector<std::string>{
                                   "down 1/1 d=0 mouse_key_left",
                                   "up 1/1 d=0 mouse_key_left",
                                   "down 1/8 d=0 mouse_key_back",
                                   "up 1/8 d=0 mouse_key_back",
                                   "down 1/16 d=0 mouse_key_forward",
                                   "up 1/16 d=0 mouse_key_forward",
                                   "down 1/2 d=0 mouse_key_right",
                                   "up 1/2 d=0 mouse_key_right",
                                   "down 1/4 d=0 mouse_key_middle",
                                   "up 1/4 d=0 mouse_key_middle",
                                   "down 1/2 d=0 mouse_key_right",
                                   "down 1/1 d=0 mouse_key_left",
                               }));
  EXPECT_EQ(r.ed.Rows()[0].look.nameStyle, kMacroLabelMouseStyle);
}

TEST(MacroRecord, AppendIntoAnEmptyListThenRealDelays) {
  Recording r;
  r.Start(RECORD_TIME_REAL);
  r.Wait(500);
  r.Down(kScanA);
  EXPECT_EQ(Delays(r.ed), std::vector<std::string>{"0"});
  r.Wait(375);
  r.Up(kScanA);
  EXPECT_EQ(Delays(r.ed), (std::vector<std::string>{"375", "0"}));
  r.Wait(70000);  // more than a 16-bit delay
  r.Down(kScanB);
  EXPECT_EQ(Delays(r.ed), (std::vector<std::string>{"375", "65535", "0"}));
  r.ed.StopRecord();

  // The next recording's first event measures from its start into the row
  // that was last before it.
  r.Wait(10000);
  r.Start(RECORD_TIME_REAL);
  r.Wait(250);
  r.Up(kScanB);
  EXPECT_EQ(Delays(r.ed), (std::vector<std::string>{"375", "65535", "250", "0"}));
}

TEST(MacroRecord, RealDelaysSurviveTheTickWrapping) {
  Recording r;
  // Just short of 2^32 ms, on a tick boundary.
  const std::uint64_t ticks = (4294967296ull * 1000 - 250'000) / qova::kTickUs;
  r.clock->SetUs(ticks * qova::kTickUs);
  r.Start(RECORD_TIME_REAL);
  r.Down(kScanA);
  r.Wait(1000);
  r.Up(kScanA);
  EXPECT_EQ(Delays(r.ed), (std::vector<std::string>{"1000", "0"}));
}

TEST(MacroRecord, FixedAndNoDelays) {
  Recording r;
  r.Seed(1, 500);
  r.ed.TypeFixedTime(L"30");
  r.Start(RECORD_TIME_FIXED);
  EXPECT_EQ(r.ed.GetFixedTime(), 30);
  r.Down(kScanA);  // the panel had recorded nothing yet: the row before keeps its delay
  r.Up(kScanA);
  EXPECT_EQ(Delays(r.ed), (std::vector<std::string>{"500", "30", "30"}));
  r.ed.StopRecord();

  // From now on the row before a new row takes the fixed delay too, even one
  // that was there before the recording.
  r.ed.ClickAction(0);
  r.Start(RECORD_TIME_FIXED, MACRO_HOOK_INSERT_AFTER);
  r.Down(kScanB);
  EXPECT_EQ(Delays(r.ed), (std::vector<std::string>{"30", "30", "30", "30"}));
  r.ed.StopRecord();

  // No delays: the new row and the row before it get 0.
  r.ed.ClickAction(2);
  r.Start(RECORD_TIME_NONE, MACRO_HOOK_INSERT_AFTER);
  r.Wait(1000);
  r.Up(kScanB);
  EXPECT_EQ(Delays(r.ed), (std::vector<std::string>{"30", "30", "0", "0", "30"}));
}

TEST(MacroRecord, InsertBeforeKeepsTheSelectedRowBehindTheNewOnes) {
  Recording r;
  r.Seed(3);
  r.ed.ClickAction(1);
  r.Start(RECORD_TIME_NONE, MACRO_HOOK_INSERT_BEFORE);
  r.Down(kScanA);
  r.Up(kScanA);
  EXPECT_EQ(DescribeAll(r.ed), (std::vector<std::string>{
                                   "down 10/16 d=500 keyboard_key_M",
                                   "down 10/4 d=0 keyboard_key_A",
                                   "up 10/4 d=0 keyboard_key_A",
                                   "up 10/17 d=500 keyboard_key_N",
                                   "down 10/18 d=500 keyboard_key_O",
                               }));
  EXPECT_EQ(r.ed.SelectedActionRow(), 3);
  EXPECT_EQ(r.ed.LastSelect(), RowSelect::kFocus);
}

TEST(MacroRecord, InsertBeforeTheFirstRow) {
  Recording r;
  r.Seed(2);
  r.ed.ClickAction(0);
  r.Start(RECORD_TIME_FIXED, MACRO_HOOK_INSERT_BEFORE);
  r.Down(kScanA);
  EXPECT_EQ(Delays(r.ed), (std::vector<std::string>{"0", "500", "500"}));
  EXPECT_EQ(r.ed.SelectedActionRow(), 1);
  r.Up(kScanA);  // now behind row 0: it gets the fixed delay, and so does row 0
  EXPECT_EQ(Delays(r.ed), (std::vector<std::string>{"50", "50", "500", "500"}));
  EXPECT_EQ(r.ed.SelectedActionRow(), 2);
}

TEST(MacroRecord, InsertAfterLandsInOrderBehindTheSelectedRow) {
  Recording r;
  r.Seed(3);
  r.ed.ClickAction(1);
  r.Start(RECORD_TIME_NONE, MACRO_HOOK_INSERT_AFTER);
  r.Mouse(kLDown);
  r.Mouse(kLUp);
  EXPECT_EQ(DescribeAll(r.ed), (std::vector<std::string>{
                                   "down 10/16 d=500 keyboard_key_M",
                                   "up 10/17 d=500 keyboard_key_N",
                                   "down 1/1 d=0 mouse_key_left",
                                   "up 1/1 d=0 mouse_key_left",
                                   "down 10/18 d=500 keyboard_key_O",
                               }));
  EXPECT_EQ(r.ed.SelectedActionRow(), 3);
  EXPECT_EQ(r.ed.LastSelect(), RowSelect::kActivate);
}

TEST(MacroRecord, InsertsAndReplaceNeedASelectedRow) {
  for (int mode : {MACRO_HOOK_INSERT_BEFORE, MACRO_HOOK_INSERT_AFTER, MACRO_HOOK_REPLACE}) {
    Recording r;
    r.Seed(2);
    r.Start(RECORD_TIME_NONE, mode);
    r.Down(kScanA);
    r.Mouse(kLDown);
    EXPECT_EQ(r.ed.ActionRowCount(), 2) << mode;
    EXPECT_EQ(r.ed.Event(0), MakeMacroEvent(true, 0x10, MACRO_EVENT_KEY, 500)) << mode;
    EXPECT_EQ(r.ed.TimerArms(), 0) << mode;
  }
  // Unknown hook modes record nothing.
  Recording r;
  r.Start(RECORD_TIME_NONE, 64);
  r.Down(kScanA);
  EXPECT_EQ(r.ed.ActionRowCount(), 0);
}

TEST(MacroRecord, ReplaceKeepsActionAndDelay) {
  Recording r;
  r.ed.SeedRows({MakeMacroEvent(false, 0x01, MACRO_EVENT_MOUSE_BUTTON, 300), MakeMacroEvent(true, 25, MACRO_EVENT_MOVE_X, 7)});
  r.ed.ClickAction(0);
  r.Start(RECORD_TIME_NONE, MACRO_HOOK_REPLACE);
  r.Wait(1000);
  r.Down(kScanB);
  EXPECT_EQ(Describe(r.ed, 0), "up 10/5 d=300 keyboard_key_B");
  r.Up(kScanB);  // the key-up rewrites it again with the same key
  EXPECT_EQ(Describe(r.ed, 0), "up 10/5 d=300 keyboard_key_B");
  EXPECT_EQ(r.ed.Rows()[0].look.nameStyle, kMacroLabelKeyboardStyle);
  EXPECT_EQ(r.ed.Rows()[0].look.actionStyle, kMacroLabelUpStyle);
  EXPECT_EQ(r.ed.Rows()[0].delay, L"300");
  // A mouse button can take the place of a move.
  r.ed.ClickAction(1);
  r.Mouse(kRDown);
  EXPECT_EQ(Describe(r.ed, 1), "down 1/2 d=7 mouse_key_right");
  EXPECT_EQ(r.ed.Rows()[1].look, DescribeAction(L"mouse_key_right", true, true));
  EXPECT_EQ(r.ed.ActionRowCount(), 2);
  EXPECT_EQ(r.ed.SelectedActionRow(), 1);
  EXPECT_EQ(r.ed.TimerArms(), 0);
  EXPECT_FALSE(r.ed.IsRowRecorded());
}

TEST(MacroRecord, FourThousandRowsAtMost) {
  Recording r;
  r.Seed(kMaxMacroEvents - 1);
  r.Start(RECORD_TIME_NONE);
  r.Down(kScanA);
  EXPECT_EQ(r.ed.ActionRowCount(), kMaxMacroEvents);
  r.Up(kScanA);
  r.Mouse(kLDown);
  EXPECT_EQ(r.ed.ActionRowCount(), kMaxMacroEvents);
  r.ed.StopRecord();
  // Inserting stops there too; replacing still works, and so does inserting by hand.
  r.ed.ClickAction(5);
  r.Start(RECORD_TIME_NONE, MACRO_HOOK_INSERT_BEFORE);
  r.Down(kScanB);
  EXPECT_EQ(r.ed.ActionRowCount(), kMaxMacroEvents);
  r.Start(RECORD_TIME_NONE, MACRO_HOOK_REPLACE);
  r.Down(kScanC);
  EXPECT_EQ(MacroEventInt(r.ed.Event(5), "Button"), 6);
  r.ed.InsertLeftDown();
  EXPECT_EQ(r.ed.ActionRowCount(), kMaxMacroEvents + 1);
}

TEST(MacroRecord, ScrollTimerFiresOncePerRow) {
  Recording r;
  r.Start(RECORD_TIME_NONE);
  r.Down(kScanA);
  EXPECT_TRUE(r.ed.TimerRunning());
  r.ed.ClearScrolls();
  r.ed.OnScrollTimer();
  EXPECT_FALSE(r.ed.TimerRunning());
  EXPECT_EQ(r.ed.Scrolls(), std::vector<std::string>{"visible:0"});
  r.Up(kScanA);
  EXPECT_TRUE(r.ed.TimerRunning());
  EXPECT_EQ(r.ed.TimerArms(), 2);
}

TEST(MacroRecord, StartReadsTheFixedDelayOnlyInFixedMode) {
  struct Case {
    const wchar_t* text;
    int fixed;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {L"30", 30, L"30"},     {L"70000", 65535, L"65535"}, {L"-3", 65535, L"65535"}, {L"", 0, L"0"},
      {L"abc", 0, L"0"},      {L" 120x", 120, L"120"},     {L"050", 50, L"050"},     // unchanged: the text stays
      {L"99999999999", 65535, L"65535"},
  };
  for (const Case& c : cases) {
    Recording r;
    r.ed.TypeFixedTime(c.text);
    r.Start(RECORD_TIME_REAL);
    EXPECT_EQ(r.ed.GetFixedTime(), kDefaultFixedDelay);
    EXPECT_EQ(r.ed.FixedTimeShown(), c.text);
    r.ed.StopRecord();
    r.Start(RECORD_TIME_FIXED);
    EXPECT_EQ(r.ed.GetFixedTime(), c.fixed) << CDuiString(c.text).ToUtf8();
    EXPECT_EQ(r.ed.FixedTimeShown(), c.shown) << CDuiString(c.text).ToUtf8();
    EXPECT_EQ(r.ed.GetRecordTimeMode(), RECORD_TIME_FIXED);
  }
}

TEST(MacroRecord, NullRecordsAreIgnored) {
  Recording r;
  r.Start(RECORD_TIME_NONE);
  r.ed.OnHookKeyAppend(WM_KEYDOWN, nullptr);
  r.ed.OnHookMouseAppend(kLDown, nullptr);
  EXPECT_EQ(r.ed.ActionRowCount(), 0);
}

TEST(MacroRecord, AFirstRowTouchesNoOtherRowOnceThePanelHasRecorded) {
  Recording r;
  r.ed.TypeFixedTime(L"30");
  r.Start(RECORD_TIME_FIXED);
  r.Down(kScanA);
  r.Up(kScanA);
  r.ed.StopRecord();
  ASSERT_TRUE(r.ed.IsRowRecorded());

  r.ed.DeleteAllActions();
  r.Start(RECORD_TIME_FIXED);
  r.Down(kScanB);
  EXPECT_EQ(Delays(r.ed), std::vector<std::string>{"0"});
  r.ed.StopRecord();

  r.ed.DeleteAllActions();
  r.Seed(2, 500);
  r.ed.ClickAction(0);
  r.Start(RECORD_TIME_FIXED, MACRO_HOOK_INSERT_BEFORE);
  r.Down(kScanC);
  EXPECT_EQ(Delays(r.ed), (std::vector<std::string>{"0", "500", "500"}));
}
