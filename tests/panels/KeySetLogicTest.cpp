#include <gtest/gtest.h>

#include <string>

#include "panels/KeySetLogic.h"
#include "panels/KeyTables.h"

namespace {

KeyFunctionRecord R(BYTE type, BYTE p1, BYTE p2, WORD index = 5) { return KeyFunctionRecord{index, type, p1, p2, 0}; }

std::string Hex(const KeyFunctionRecord& r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "[%02X %02X %02X]", r.type, r.p1, r.p2);
  return buf;
}

const KeyFunctionRecord kDefault = R(0x10, 0x01, 0x00);  // left button

}  // namespace

TEST(KeySetShow, PagesAndRowsOfEveryKind) {
  struct Case {
    const char* what;
    KeyFunctionRecord record;
    int macros;
    int page;
  };
  const Case cases[] = {
      {"the default itself", kDefault, 0, KEY_TAB_DEFAULT},
      {"equal to the default whatever its type", R(0x10, 0x01, 0x00, 99), 0, KEY_TAB_DEFAULT},
      {"type 0", R(0x00, 0, 0), 0, KEY_TAB_DEFAULT},
      {"right button", R(0x10, 0x02, 0), 0, KEY_TAB_MOUSE_BUTTON},
      {"swing", R(0x11, 0x43, 0x85), 0, KEY_TAB_MOUSE_SWING},
      {"wheel", R(0x12, 0x43, 0xFD), 0, KEY_TAB_WHEEL},
      {"DPI", R(0x13, 2, 0), 0, KEY_TAB_DPI},
      {"fire", R(0x14, 9, 3), 0, KEY_TAB_FIRE},
      {"key A", R(0x20, 0, 0x04), 0, KEY_TAB_KEYBOARD},
      {"RCtrl+C", R(0x20, 0x10, 0x06), 0, KEY_TAB_COMBO},
      {"media", R(0x30, 0xCD, 0), 0, KEY_TAB_MEDIA},
      {"system", R(0x40, 0x02, 0), 0, KEY_TAB_SYSTEM},
      {"macro", R(0x70, 0, 1), 1, KEY_TAB_MACRO},
      {"macro cycle", R(0x71, 0, 10), 1, KEY_TAB_MACRO},
      {"gun", R(0x72, 1, 0), 0, KEY_TAB_GUN},
      {"combo page", R(0xB0, 0, 0), 0, KEY_TAB_COMBO},
      {"Fn key", R(0xA0, 0x01, 0), 0, KEY_TAB_NONE},
      {"M1", R(0xD0, 0xA2, 1), 0, KEY_TAB_NONE},
      {"unknown", R(0x55, 0, 0), 0, KEY_TAB_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeKeyFunction(c.record, kDefault, c.macros, 4).page, c.page) << c.what;
}

TEST(KeySetShow, ValuesPutIntoTheControls) {
  const KeyFunctionRecord none = R(0x00, 0, 0);
  {
    const KeySetShow s = DecodeKeyFunction(R(0x11, 0x43, 0x85), none, 0, 4);
    EXPECT_EQ(s.swingDelay, 4);
    EXPECT_EQ(s.swingSpeed, 3);
    EXPECT_EQ(s.swingCount, 5);
    EXPECT_EQ(s.swingDirRow, 1);
    EXPECT_EQ(DecodeKeyFunction(R(0x11, 0, 0x05), none, 0, 4).swingDirRow, 0);
  }
  {
    struct Wheel {
      BYTE p2;
      int count, dir;
    };
    for (const Wheel& w : {Wheel{0xFD, 3, 1}, Wheel{0x80, 128, 1}, Wheel{0x7F, 127, 0}, Wheel{0x03, 3, 0}}) {
      const KeySetShow s = DecodeKeyFunction(R(0x12, 0xF0, w.p2), none, 0, 4);
      EXPECT_EQ(s.wheelCount, w.count) << int(w.p2);
      EXPECT_EQ(s.wheelDirRow, w.dir) << int(w.p2);
      EXPECT_EQ(s.wheelDelay, 15);
      EXPECT_EQ(s.wheelSpeed, 0);
    }
  }
  {
    const KeySetShow s = DecodeKeyFunction(R(0x14, 200, 7), none, 0, 4);
    EXPECT_EQ(s.fireInterval, 200);
    EXPECT_EQ(s.fireCount, 7);
  }
  // Table rows, and a code that is no row clears its combo.
  struct Row {
    const char* what;
    KeyFunctionRecord record;
    std::optional<int> KeySetShow::*member;
    int row;
  };
  const Row rows[] = {
      {"middle", R(0x10, 0x04, 0), &KeySetShow::mouseKeyRow, 1},
      {"no such button", R(0x10, 0x40, 0), &KeySetShow::mouseKeyRow, -1},
      {"DPI on the keyboard keeps its row", R(0x13, 3, 0), &KeySetShow::dpiRow, 2},
      {"DPI 9", R(0x13, 9, 0), &KeySetShow::dpiRow, -1},
      {"mail", R(0x30, 0x8A, 0x01), &KeySetShow::mediaRow, 17},
      {"unknown consumer usage", R(0x30, 0x01, 0x01), &KeySetShow::mediaRow, -1},
      {"wake up", R(0x40, 0x04, 0), &KeySetShow::systemRow, 2},
      {"system 8", R(0x40, 0x08, 0), &KeySetShow::systemRow, -1},
      {"RCtrl+=", R(0x20, 0x10, 0x2E), &KeySetShow::comboKeyRow, 10},
      {"combo page without a row", R(0xB0, 1, 2), &KeySetShow::comboKeyRow, -1},
      {"gun 3", R(0x72, 3, 0), &KeySetShow::gunRow, 3},
      {"gun 4 of 4", R(0x72, 4, 0), &KeySetShow::gunRow, -1},
      {"on-screen A", R(0x20, 0, 0x04), &KeySetShow::onScreenKey, 58},
      {"on-screen LCtrl, not Fn", R(0x20, 0x01, 0), &KeySetShow::onScreenKey, 91},
      {"a shortcut is no on-screen key", R(0x20, 0x01, 0x06), &KeySetShow::onScreenKey, -1},
  };
  for (const Row& r : rows) {
    const KeySetShow s = DecodeKeyFunction(r.record, none, 0, 4);
    ASSERT_TRUE((s.*r.member).has_value()) << r.what;
    EXPECT_EQ(*(s.*r.member), r.row) << r.what;
  }
}

TEST(KeySetShow, KeyboardFunctionShowsItsKeyAndModifier) {
  const KeyFunctionRecord none = R(0x00, 0, 0);
  struct Case {
    KeyFunctionRecord record;
    int check;
    const wchar_t* text;
  };
  const Case cases[] = {
      {R(0x20, 0, 0x04), 0, L"keyboard_key_A"},
      {R(0x20, 0x02, 0x04), 2, L"keyboard_key_A"},
      {R(0x20, 0x40, 0x29), 3, L"keyboard_key_Esc"},
      {R(0x20, 0x08, 0), 4, L""},
      {R(0x20, 0x03, 0x2C), -1, L"keyboard_key_Space"},
      {R(0x20, 0, 0xE0), 0, L"0xE0"},
  };
  for (const Case& c : cases) {
    const KeySetShow s = DecodeKeyFunction(c.record, none, 0, 4);
    EXPECT_EQ(s.comboCheck, c.check) << Hex(c.record);
    ASSERT_TRUE(s.keyboardTextKey.has_value());
    EXPECT_EQ(*s.keyboardTextKey, c.text) << Hex(c.record);
  }
  // Other kinds leave the key page's controls alone.
  const KeySetShow m = DecodeKeyFunction(R(0x30, 0xCD, 0), none, 0, 4);
  EXPECT_FALSE(m.keyboardTextKey.has_value());
  EXPECT_FALSE(m.onScreenKey.has_value());
}

TEST(KeySetShow, Macros) {
  const KeyFunctionRecord none = R(0x00, 0, 0);
  struct Case {
    const char* what;
    KeyFunctionRecord record;
    int macros;
    int macro_row, run_mode;
    bool cycle;
    std::optional<int> cycle_count;
  };
  const Case cases[] = {
      {"p1 equal to the count", R(0x70, 3, 1), 3, -1, -1, false, std::nullopt},
      {"the last macro", R(0x70, 2, 1), 3, 2, 1, false, std::nullopt},
      {"run mode beyond the rows", R(0x70, 0, 9), 1, 0, -1, false, std::nullopt},
      {"cycle, one macro", R(0x71, 0, 10), 1, 0, 4, true, 10},
      {"cycle, no such macro", R(0x71, 1, 10), 1, -1, 4, false, 10},
      {"empty list", R(0x70, 0, 0), 0, -1, -1, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const KeySetShow s = DecodeKeyFunction(c.record, none, c.macros, 4);
    EXPECT_EQ(s.page, KEY_TAB_MACRO) << c.what;
    EXPECT_EQ(s.macroRow, c.macro_row) << c.what;
    EXPECT_EQ(s.runModeRow, c.run_mode) << c.what;
    EXPECT_EQ(s.cycleVisible, c.cycle) << c.what;
    EXPECT_EQ(s.cycleCount, c.cycle_count) << c.what;
  }
}

TEST(KeySetBuild, RecordsFromChoices) {
  const KeyFunctionRecord replaced = R(0x30, 0xCD, 0x00, 7);
  struct Case {
    const char* what;
    KeySetChoices choices;
    KeyBuildMode mode;
    KeyFunctionRecord want;
  };
  auto with = [](auto f) {
    KeySetChoices c;
    f(c);
    return c;
  };
  const KeyBuildMode kMouse = KeyBuildMode::kCapturedKey;
  const KeyBuildMode kBoard = KeyBuildMode::kOnScreenKey;
  const Case cases[] = {
      {"no function row", with([](KeySetChoices&) {}), kMouse, kDefault},
      {"default page", with([](KeySetChoices& c) { c.functionId = 0; }), kMouse, kDefault},
      {"unknown id", with([](KeySetChoices& c) { c.functionId = 12; }), kMouse, kDefault},
      {"mouse forward", with([](KeySetChoices& c) { c.functionId = 1; c.mouseKeyRow = 3; }), kMouse, R(0x10, 0x10, 0, 7)},
      {"mouse no row", with([](KeySetChoices& c) { c.functionId = 1; }), kMouse, replaced},
      {"swing second 5, delay 20 speed 3",
       with([](KeySetChoices& c) { c.functionId = 2; c.swingDirRow = 1; c.swingCount = 5; c.swingDelay = 20; c.swingSpeed = 3; }),
       kMouse, R(0x11, 0x43, 0x85, 7)},
      {"swing first 200", with([](KeySetChoices& c) { c.functionId = 2; c.swingDirRow = 0; c.swingCount = 200; }), kMouse,
       R(0x11, 0x00, 0x48, 7)},
      {"swing no direction keeps p2", with([](KeySetChoices& c) { c.functionId = 2; c.swingSpeed = 1; }), kMouse,
       R(0x11, 0x01, 0x00, 7)},
      {"wheel second 3", with([](KeySetChoices& c) { c.functionId = 3; c.wheelDirRow = 1; c.wheelCount = 3; }), kMouse,
       R(0x12, 0x00, 0xFD, 7)},
      {"wheel second 0", with([](KeySetChoices& c) { c.functionId = 3; c.wheelDirRow = 1; c.wheelCount = 0; }), kMouse,
       R(0x12, 0x00, 0x80, 7)},
      {"wheel first 3, delay 1 speed 2",
       with([](KeySetChoices& c) { c.functionId = 3; c.wheelDirRow = 0; c.wheelCount = 3; c.wheelDelay = 1; c.wheelSpeed = 2; }),
       kMouse, R(0x12, 0x12, 0x03, 7)},
      {"DPI loop", with([](KeySetChoices& c) { c.functionId = 4; c.dpiRow = 2; }), kMouse, R(0x13, 3, 0, 7)},
      {"fire 300/7 truncated", with([](KeySetChoices& c) { c.functionId = 5; c.fireInterval = 300; c.fireCount = 7; }),
       kMouse, R(0x14, 44, 7, 7)},
      {"captured A with Shift", with([](KeySetChoices& c) { c.functionId = 6; c.comboCheck = 2; c.keyboardTextEmpty = false; }),
       kMouse, R(0x20, 0x02, 0x00, 7)},
      {"media row 6", with([](KeySetChoices& c) { c.functionId = 7; c.mediaRow = 6; }), kMouse, R(0x30, 0xE9, 0, 7)},
      {"system sleep", with([](KeySetChoices& c) { c.functionId = 8; c.systemRow = 1; }), kMouse, R(0x40, 2, 0, 7)},
      {"combo RCtrl+V", with([](KeySetChoices& c) { c.functionId = 11; c.comboKeyRow = 6; }), kMouse, R(0x20, 0x10, 0x19, 7)},
      {"combo no row", with([](KeySetChoices& c) { c.functionId = 11; }), kMouse, replaced},
      {"macro 2 mode 1", with([](KeySetChoices& c) { c.functionId = 9; c.macroRow = 2; c.macroCount = 3; c.runModeRow = 1; }),
       kMouse, R(0x70, 2, 1, 7)},
      {"macro 0 no mode", with([](KeySetChoices& c) { c.functionId = 9; c.macroRow = 0; c.macroCount = 1; }), kMouse,
       R(0x70, 0, 255, 7)},
      {"macro cycle 10",
       with([](KeySetChoices& c) { c.functionId = 9; c.macroRow = 0; c.macroCount = 1; c.runModeRow = 4; c.cycleCount = 10; }),
       kMouse, R(0x71, 0, 10, 7)},
      {"no macro chosen", with([](KeySetChoices& c) { c.functionId = 9; c.macroCount = 2; }), kMouse, replaced},
      {"empty macro list", with([](KeySetChoices& c) { c.functionId = 9; c.macroRow = 0; }), kMouse, replaced},
      {"gun 2", with([](KeySetChoices& c) { c.functionId = 10; c.gunRow = 2; }), kMouse, R(0x72, 2, 0, 7)},
      {"no gun", with([](KeySetChoices& c) { c.functionId = 10; }), kMouse, R(0x72, 255, 0, 7)},
      {"on-screen A", with([](KeySetChoices& c) { c.functionId = 6; c.onScreenKey = 58; }), kBoard, R(0x20, 0, 0x04, 7)},
      {"on-screen M2", with([](KeySetChoices& c) { c.functionId = 6; c.onScreenKey = 107; }), kBoard, R(0xD0, 0xA2, 2, 7)},
      {"no on-screen key keeps the record", with([](KeySetChoices& c) { c.functionId = 6; }), kBoard, replaced},
  };
  for (const Case& c : cases) {
    const KeyFunctionRecord got = BuildKeyFunction(c.choices, replaced, kDefault, c.mode);
    EXPECT_EQ(got, c.want) << c.what << ": " << Hex(got);
  }
}

TEST(KeySetBuild, CapturedKeyKeepsItsUsageUnlessTheTextIsEmptied) {
  const KeyFunctionRecord captured = R(0x20, 0x00, 0x04);
  KeySetChoices c;
  c.functionId = KEY_TAB_KEYBOARD;
  c.comboCheck = 2;
  c.keyboardTextEmpty = false;
  EXPECT_EQ(Hex(BuildKeyFunction(c, captured, kDefault, KeyBuildMode::kCapturedKey)), "[20 02 04]");
  c.keyboardTextEmpty = true;
  EXPECT_EQ(Hex(BuildKeyFunction(c, captured, kDefault, KeyBuildMode::kCapturedKey)), "[20 02 00]");
  for (int check : {-1, 0}) {
    c.comboCheck = check;
    c.keyboardTextEmpty = false;
    EXPECT_EQ(Hex(BuildKeyFunction(c, captured, kDefault, KeyBuildMode::kCapturedKey)), "[20 00 04]") << check;
  }
  c.comboCheck = 4;
  EXPECT_EQ(Hex(BuildKeyFunction(c, captured, kDefault, KeyBuildMode::kCapturedKey)), "[20 08 04]");
}

TEST(KeySetBuild, ShowThenBuildGivesTheSameFunction) {
  // What a page shows and saves untouched must not change the key.
  const KeyFunctionRecord codes[] = {
      R(0x10, 0x08, 0), R(0x11, 0x43, 0x85), R(0x11, 0xFF, 0x7F), R(0x12, 0x21, 0xFD), R(0x12, 0x00, 0x80),
      R(0x13, 1, 0),    R(0x14, 1, 255),     R(0x20, 0, 0x04),    R(0x20, 0x02, 0x1E), R(0x20, 0x10, 0x06),
      R(0x30, 0x83, 1), R(0x40, 4, 0),       R(0x70, 1, 3),       R(0x71, 0, 200),     R(0x72, 3, 0),
      // codes that are no table row
      R(0x10, 0x40, 0), R(0x30, 0x01, 0x01), R(0x40, 0x08, 0),    R(0x13, 9, 0),
  };
  for (const KeyFunctionRecord& code : codes) {
    const KeySetShow s = DecodeKeyFunction(code, kDefault, 2, 4);
    KeySetChoices c;
    c.functionId = s.page;
    c.mouseKeyRow = s.mouseKeyRow.value_or(-1);
    c.dpiRow = s.dpiRow.value_or(-1);
    c.mediaRow = s.mediaRow.value_or(-1);
    c.systemRow = s.systemRow.value_or(-1);
    c.comboKeyRow = s.comboKeyRow.value_or(-1);
    c.gunRow = s.gunRow.value_or(-1);
    c.macroRow = s.macroRow.value_or(-1);
    c.macroCount = 2;
    c.runModeRow = s.runModeRow.value_or(-1);
    c.cycleCount = s.cycleCount.value_or(0);
    c.swingDirRow = s.swingDirRow.value_or(-1);
    c.swingCount = s.swingCount.value_or(0);
    c.swingDelay = s.swingDelay.value_or(0);
    c.swingSpeed = s.swingSpeed.value_or(0);
    c.wheelDirRow = s.wheelDirRow.value_or(-1);
    c.wheelCount = s.wheelCount.value_or(0);
    c.wheelDelay = s.wheelDelay.value_or(0);
    c.wheelSpeed = s.wheelSpeed.value_or(0);
    c.fireInterval = s.fireInterval.value_or(0);
    c.fireCount = s.fireCount.value_or(0);
    c.comboCheck = s.comboCheck.value_or(-1);
    c.keyboardTextEmpty = s.keyboardTextKey.value_or(L"").IsEmpty();
    c.onScreenKey = s.onScreenKey.value_or(-1);
    for (KeyBuildMode mode : {KeyBuildMode::kCapturedKey, KeyBuildMode::kOnScreenKey}) {
      const KeyFunctionRecord got = BuildKeyFunction(c, code, kDefault, mode);
      EXPECT_TRUE(got.KeyValueEquals(code)) << Hex(code) << " became " << Hex(got);
    }
  }
}
