#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "panels/KeyTables.h"
#include "panels/MacroKeyTables.h"

TEST(ScanCodeTable, HookedKeysWithAndWithoutTheExtendedFlag) {
  struct Case {
    const char* what;
    BYTE scan;
    bool extended;
    int row;
    const wchar_t* name;
  };
  const Case cases[] = {
      {"LCtrl", 0x1D, false, 0, L"keyboard_key_LCtrl"},
      {"RCtrl", 0x1D, true, 4, L"keyboard_key_RCtrl"},
      {"LShift", 0x2A, false, 1, L"keyboard_key_LShift"},
      {"RShift", 0x36, true, 5, L"keyboard_key_RShift"},
      {"RAlt", 0x38, true, 6, L"keyboard_key_RAlt"},
      {"A", 0x1E, false, 8, L"keyboard_key_A"},
      {"Z", 0x2C, false, 33, L"keyboard_key_Z"},
      {"0", 0x0B, false, 43, L"keyboard_key_0"},
      {"Enter", 0x1C, false, 44, L"keyboard_key_Enter"},
      {"Num Enter", 0x1C, true, 91, L"keyboard_key_Num Enter"},
      {"/", 0x35, false, 59, L"keyboard_key_/"},
      {"Num /", 0x35, true, 87, L"keyboard_key_Num /"},
      {"Num *", 0x37, false, 88, L"keyboard_key_Num *"},
      {"Print Scr", 0x37, true, 73, L"keyboard_key_Print Scr"},
      {"Pause", 0x45, false, 75, L"keyboard_key_Pause"},
      {"Num Lock", 0x45, true, 86, L"keyboard_key_Num Lock"},
      {"Num 7", 0x47, false, 98, L"keyboard_key_Num 7"},
      {"Home", 0x47, true, 77, L"keyboard_key_Home"},
      {"Decimal", 0x53, false, 102, L"keyboard_key_Decimal"},
      {"Delete", 0x53, true, 79, L"keyboard_key_Delete"},
      {"F11", 0x57, false, 71, L"keyboard_key_F11"},
      {"App", 0x5D, true, 103, L"keyboard_key_App"},
      {"K151", 0x72, false, 112, L"keyboard_key_K151"},
      {"A with the extended flag", 0x1E, true, -1, nullptr},
      {"unknown scan code", 0x5F, false, -1, nullptr},
  };
  for (const Case& c : cases) {
    const int row = FindScanCodeRow(c.scan, c.extended);
    EXPECT_EQ(row, c.row) << c.what;
    if (c.name) {
      EXPECT_STREQ(KeyNameIdOf(row), c.name) << c.what;
    }
  }
}

TEST(ScanCodeTable, PairsWithTheKeyRowsAndIsUnambiguous) {
  std::set<std::pair<int, int>> seen;
  for (int r = 0; r < ScanCodeTableCount; ++r) {
    const ScanCodeRow& s = ScanCodeTable[static_cast<std::size_t>(r)];
    EXPECT_EQ(s.vk, KeyCodeTable[static_cast<std::size_t>(r)].vk) << "row " << r;
    EXPECT_LE(s.extended, 1) << "row " << r;
    EXPECT_TRUE(seen.insert({s.scanCode, s.extended}).second) << "scan code twice, row " << r;
    EXPECT_EQ(FindScanCodeRow(s.scanCode, s.extended != 0), r);
    // Recording only ever produces keyboard keys.
    EXPECT_EQ(KeyCodeTable[static_cast<std::size_t>(r)].kind, KEY_TYPE_KEYBOARD) << "row " << r;
  }
}

TEST(KeyCodeTable, RowsAndNames) {
  struct Case {
    int row;
    WORD vk;
    BYTE kind, p1, p2;
    const wchar_t* name;
  };
  const Case cases[] = {
      {0, 0xA2, 0x20, 0x01, 0, L"keyboard_key_LCtrl"},
      {7, 0x5C, 0x20, 0x80, 0, L"keyboard_key_RWin"},
      {8, 0x41, 0x20, 0, 0x04, L"keyboard_key_A"},
      {53, 0xDC, 0x20, 0, 0x31, L"keyboard_key_xiegang"},
      {56, 0xC0, 0x20, 0, 0x35, L"keyboard_key_`"},
      {60, 0x14, 0x20, 0, 0x39, L"keyboard_key_Caplk"},
      {91, 0x101, 0x20, 0, 0x58, L"keyboard_key_Num Enter"},
      {106, 0xFF, 0x20, 0, 0x89, L"keyboard_key_K14"},
      {113, 0xBF, 0x20, 0, 0x32, L"keyboard_key_K42"},
      {114, 0xB7, 0x30, 0x92, 0x01, L"keyboard_key_Launch App2"},
      {116, 0xB3, 0x30, 0xCD, 0x00, L"keyboard_key_Media Play Pause"},
      {130, 0xA9, 0x30, 0x26, 0x02, L"wed_stop"},
      {131, 0xB5, 0x30, 0x83, 0x01, L"keyboard_key_Launch Media Select"},
      {132, 0x103, 0x40, 0x01, 0, L"keyboard_key_Power"},
      {134, 0x105, 0x40, 0x04, 0, L"keyboard_key_Wakeup"},
      {135, 0, 0xD0, 0xA2, 1, L"keyboard_key_M1"},
      {139, 0, 0xD0, 0xA2, 5, L"keyboard_key_M5"},
      {140, 0, 0xA0, 0x01, 0, L"keyboard_key_FN"},
      {141, 0, 0xA0, 0x1B, 0, L"keyboard_key_GM"},
  };
  for (const Case& c : cases) {
    const KeyCodeRow& r = KeyCodeTable[static_cast<std::size_t>(c.row)];
    EXPECT_EQ(r.vk, c.vk) << c.row;
    EXPECT_EQ(r.kind, c.kind) << c.row;
    EXPECT_EQ(r.p1, c.p1) << c.row;
    EXPECT_EQ(r.p2, c.p2) << c.row;
    EXPECT_EQ(r.p3, 0) << c.row;
    EXPECT_STREQ(KeyNameIds[static_cast<std::size_t>(c.row)], c.name) << c.row;
    const KeyFunctionRecord rec = r.ToRecord(3);
    EXPECT_EQ(rec.index, 3);
    EXPECT_EQ(rec.type, c.kind);
  }
  for (const wchar_t* name : KeyNameIds) ASSERT_NE(name, nullptr);
  EXPECT_EQ(KeyNameIdOf(142), nullptr);
  EXPECT_EQ(KeyNameIdOf(-1), nullptr);
}

TEST(KeyCodeTable, Lookups) {
  EXPECT_EQ(FindModifierRow(0x01), 0);
  EXPECT_EQ(FindModifierRow(0x40), 6);
  EXPECT_EQ(FindModifierRow(0x03), -1);
  EXPECT_EQ(FindKeyUsageRow(0x04), 8);
  EXPECT_EQ(FindKeyUsageRow(0x32), 113);
  EXPECT_EQ(FindKeyUsageRow(0x65), 103);
  EXPECT_EQ(FindKeyUsageRow(0x00), -1);
  // Kind compared: the Fn key is not LCtrl.
  EXPECT_EQ(FindKeyCodeRow(0xA0, 0x01, 0), 140);
  EXPECT_EQ(FindKeyCodeRow(0x20, 0x01, 0), 0);
  EXPECT_EQ(FindKeyCodeRow(0x30, 0xE9, 0x00), 119);
  // Kind not compared: the first row wins.
  EXPECT_EQ(FindKeyCodeRowByParams(0x01, 0), 0);
  EXPECT_EQ(FindKeyCodeRowByParams(0xA2, 3), 137);
  EXPECT_EQ(FindKeyCodeRowByParams(0x00, 0x00), -1);
  // VK 0x2C is Print Scr, not the consumer row with usage 0x2C.
  EXPECT_EQ(FindKeyCodeRowByVk(0x2C), 73);
  EXPECT_EQ(FindKeyCodeRowByVk(0xBF), 59);
  EXPECT_EQ(FindKeyCodeRowByVk(kVkNumpadEnter), 91);
  EXPECT_EQ(FindKeyCodeRowByVk(kVkNone), -1);
  EXPECT_EQ(FindKeyCodeRowByVk(kVkDeviceOnly), -1);
}

TEST(MouseTables, EventRowsAndNames) {
  struct Case {
    const char* what;
    int row;
    WORD code;
    BYTE kind, button, type_byte;
    const wchar_t* name;
  };
  const Case cases[] = {
      {"left down", 0, 0x201, 0x10, 0x01, 0x81, L"mouse_key_left"},
      {"right up", 3, 0x205, 0x10, 0x02, 0x01, L"mouse_key_right"},
      {"middle down", 4, 0x207, 0x10, 0x04, 0x81, L"mouse_key_middle"},
      {"forward down", 6, 0x20B, 0x10, 0x10, 0x81, L"mouse_key_forward"},
      {"back up", 9, 0x20C, 0x10, 0x08, 0x01, L"mouse_key_back"},
      {"move left", 10, 4, 0x15, 0, 0x84, L"mouse_move_to_left_text"},
      {"move down", 13, 5, 0x15, 0, 0x05, L"mouse_move_to_down_text"},
      {"wheel", 14, 0x20A, 0x12, 0, 0x00, L"mouse_cursor_text"},
  };
  for (const Case& c : cases) {
    const MouseEventRow& r = MouseEventTable[static_cast<std::size_t>(c.row)];
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.kind, c.kind) << c.what;
    EXPECT_EQ(r.button, c.button) << c.what;
    EXPECT_EQ(r.eventType, c.type_byte) << c.what;
    EXPECT_EQ(r.zero, 0) << c.what;
    EXPECT_STREQ(MouseNameIdOf(c.row), c.name) << c.what;
  }
  EXPECT_STREQ(MouseNameIdOf(15), L"mouse_text");
  EXPECT_EQ(MouseNameIdOf(16), nullptr);
  EXPECT_TRUE(MouseEventTable[0].IsDown());
  EXPECT_EQ(MouseEventTable[0].Type(), 1);
  EXPECT_FALSE(MouseEventTable[13].IsDown());
  EXPECT_EQ(MouseEventTable[12].Type(), 5);
}

TEST(MouseTables, Lookups) {
  // Only rows 0..5 answer a message: the X buttons need the button number.
  const std::pair<WORD, int> messages[] = {{0x201, 0}, {0x202, 1}, {0x204, 2}, {0x205, 3}, {0x207, 4},
                                           {0x208, 5}, {0x20B, -1}, {0x20C, -1}, {0x20A, -1}, {0x200, -1}};
  for (const auto& [msg, row] : messages) EXPECT_EQ(FindMouseMessageRow(msg), row) << std::hex << msg;
  const std::pair<BYTE, int> buttons[] = {{0x01, 0}, {0x02, 2}, {0x04, 4}, {0x10, 6}, {0x08, 8}, {0x20, -1}, {0, -1}};
  for (const auto& [bit, row] : buttons) EXPECT_EQ(FindMouseButtonEventRow(bit), row) << int(bit);
  const std::pair<BYTE, int> moves[] = {{0x84, 10}, {0x04, 11}, {0x85, 12}, {0x05, 13}, {0x81, -1}, {0x00, -1}};
  for (const auto& [type, row] : moves) EXPECT_EQ(FindMouseMoveRow(type), row) << int(type);
}

TEST(MouseTables, ButtonTableMatchesTheKeyPanelRows) {
  for (int i = 0; i < MouseButtonTableCount; ++i) {
    EXPECT_EQ(MouseButtonTable[static_cast<std::size_t>(i)], MouseKeyTable[static_cast<std::size_t>(i)]) << i;
    EXPECT_STREQ(MouseButtonNameIds[static_cast<std::size_t>(i)], MouseKeyNameIds[i]) << i;
  }
}
