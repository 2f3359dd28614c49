#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <utility>

#include "panels/KeyTables.h"
#include "panels/MacroKeyTables.h"

namespace {

std::string Hex(const KeyFunctionRecord& r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "[%02X %02X %02X]", r.type, r.p1, r.p2);
  return buf;
}

}  // namespace

TEST(KeyFunctionRecord, PackUnpackAndCompareOverEveryKind) {
  struct Case {
    const char* what;
    BYTE type, p1, p2;
    DWORD packed;
  };
  const Case cases[] = {
      {"default", KEY_TYPE_DEFAULT, 0, 0, 0x000000},
      {"keyboard A", KEY_TYPE_KEYBOARD, 0, 0x04, 0x200004},
      {"modifier LShift", KEY_TYPE_KEYBOARD, KEY_MOD_LSHIFT, 0, 0x200200},
      {"shortcut RCtrl+C", KEY_TYPE_KEYBOARD, KEY_MOD_RCTRL, 0x06, 0x201006},
      {"consumer play/pause", KEY_TYPE_MEDIA, 0xCD, 0x00, 0x30CD00},
      {"consumer calculator", KEY_TYPE_MEDIA, 0x92, 0x01, 0x309201},
      {"system sleep", KEY_TYPE_SYSTEM, 0x02, 0, 0x400200},
      {"mouse left", KEY_TYPE_MOUSE_BUTTON, 0x01, 0, 0x100100},
      {"swing", KEY_TYPE_MOUSE_SWING, 0x43, 0x85, 0x114385},
      {"wheel", KEY_TYPE_WHEEL, 0x43, 0xFD, 0x1243FD},
      {"DPI loop", KEY_TYPE_DPI, 3, 0, 0x130300},
      {"fire", KEY_TYPE_FIRE, 200, 255, 0x14C8FF},
      {"macro", KEY_TYPE_MACRO, 7, 3, 0x700703},
      {"macro cycle", KEY_TYPE_MACRO_CYCLE, 0, 10, 0x71000A},
      {"gun", KEY_TYPE_GUN, 2, 0, 0x720200},
      {"Fn key", KEY_TYPE_SPECIAL, 0x01, 0, 0xA00100},
      {"M5", KEY_TYPE_MACRO_KEY, 0xA2, 5, 0xD0A205},
  };
  for (const Case& c : cases) {
    const KeyFunctionRecord r = KeyFunctionRecord::Make(c.type, c.p1, c.p2, 9);
    EXPECT_EQ(r.PackCode(), c.packed) << c.what;
    const KeyFunctionRecord back = KeyFunctionRecord::FromCode(c.packed, 9);
    EXPECT_EQ(back, r) << c.what;
    EXPECT_EQ(back.p3, 0) << c.what;
    // Bits 24..31 of a stored code are not part of the function.
    EXPECT_TRUE(KeyFunctionRecord::FromCode(c.packed | 0x7F000000u).KeyValueEquals(r)) << c.what;

    const auto bytes = r.ToBytes();
    EXPECT_EQ(bytes[0], 9) << c.what;
    EXPECT_EQ(bytes[1], 0) << c.what;
    EXPECT_EQ(bytes[2], c.type) << c.what;
    EXPECT_EQ(bytes[3], c.p1) << c.what;
    EXPECT_EQ(bytes[4], c.p2) << c.what;
    EXPECT_EQ(KeyFunctionRecord::FromBytes(bytes.data()), r) << c.what;
  }
  // Every kind differs from every other one.
  for (const Case& a : cases)
    for (const Case& b : cases)
      EXPECT_EQ(KeyFunctionRecord::Make(a.type, a.p1, a.p2).KeyValueEquals(KeyFunctionRecord::Make(b.type, b.p1, b.p2)),
                &a == &b)
          << a.what << " vs " << b.what;
}

TEST(KeyFunctionRecord, IndexAndP3TakeNoPartInComparing) {
  KeyFunctionRecord a{7, KEY_TYPE_KEYBOARD, 0, 0x04, 0};
  KeyFunctionRecord b{40, KEY_TYPE_KEYBOARD, 0, 0x04, 0x55};
  EXPECT_TRUE(a.KeyValueEquals(b));
  EXPECT_FALSE(a == b);
  b.p2 = 0x05;
  EXPECT_FALSE(a.KeyValueEquals(b));
  // The index is little-endian on the wire.
  const KeyFunctionRecord wide{0x0102, 0x20, 0, 0, 0};
  EXPECT_EQ(wide.ToBytes()[0], 0x02);
  EXPECT_EQ(wide.ToBytes()[1], 0x01);
}

TEST(KeyAssignmentEntry, RecordsInStoredOrder) {
  const KeyAssignmentEntry e{KeyFunctionRecord{1, 0x10, 0x01, 0, 0}, KeyFunctionRecord{1, 0x20, 0, 0x04, 0},
                             KeyFunctionRecord{1, 0x30, 0xCD, 0, 0}};
  const auto b = e.ToBytes();
  EXPECT_EQ(b[2], 0x10);   // Fn layer first
  EXPECT_EQ(b[8], 0x20);   // then normal
  EXPECT_EQ(b[14], 0x30);  // then default
  EXPECT_EQ(b[15], 0xCD);
  EXPECT_EQ(KeyAssignmentEntry::FromBytes(b.data()), e);
}

TEST(SwingAndWheel, DirectionAndCountPacking) {
  struct Case {
    const char* what;
    bool wheel;
    int count;
    bool second;
    BYTE p2;
    int read_back;
  };
  const Case cases[] = {
      {"swing first 5", false, 5, false, 0x05, 5},
      {"swing second 5", false, 5, true, 0x85, 5},
      {"swing first 127", false, 127, false, 0x7F, 127},
      {"swing first 200 keeps bits", false, 200, false, 0x48, 0x48},
      {"wheel first 3", true, 3, false, 0x03, 3},
      {"wheel second 3", true, 3, true, 0xFD, 3},
      {"wheel second 1", true, 1, true, 0xFF, 1},
      {"wheel second 127", true, 127, true, 0x81, 127},
      {"wheel second 0", true, 0, true, 0x80, 128},
  };
  for (const Case& c : cases) {
    const BYTE p2 = c.wheel ? PackWheelCount(c.count, c.second) : PackSwingCount(c.count, c.second);
    EXPECT_EQ(p2, c.p2) << c.what;
    EXPECT_EQ(IsSecondDirection(p2), c.second) << c.what;
    EXPECT_EQ(c.wheel ? WheelCountOf(p2) : SwingCountOf(p2), c.read_back) << c.what;
  }
  EXPECT_EQ(PackDelaySpeed(20, 3), 0x43);  // delay keeps its low four bits
  EXPECT_EQ(PackDelaySpeed(15, 15), 0xFF);
  EXPECT_EQ(DelayOf(0x43), 4);
  EXPECT_EQ(SpeedOf(0x43), 3);
}

TEST(KeyTables, LookupsFindTheFirstRowByParameters) {
  struct Case {
    const char* what;
    std::span<const KeyFunctionRecord> table;
    BYTE p1, p2;
    int row;
  };
  const Case cases[] = {
      {"LCtrl is not the Fn key", KeyboardKeyTable, 0x01, 0x00, 91},
      {"no key", KeyboardKeyTable, 0x00, 0x00, 104},
      {"Esc", KeyboardKeyTable, 0x00, 0x29, 0},
      {"A", KeyboardKeyTable, 0x00, 0x04, 58},
      {"M3", KeyboardKeyTable, 0xA2, 0x03, 108},
      {"RWin", KeyboardKeyTable, 0x80, 0x00, 105},
      {"Keypad comma", KeyboardKeyTable, 0x00, 0x85, 114},
      {"unknown usage", KeyboardKeyTable, 0x00, 0xE0, -1},
      {"RCtrl+C", ComboKeyTable, 0x10, 0x06, 4},
      {"RCtrl+=", ComboKeyTable, 0x10, 0x2E, 10},
      {"plain C is no shortcut", ComboKeyTable, 0x00, 0x06, -1},
      {"middle button", MouseKeyTable, 0x04, 0, 1},
      {"back button", MouseKeyTable, 0x08, 0, 4},
      {"no such button", MouseKeyTable, 0x20, 0, -1},
      {"DPI sub", DpiKeyTable, 2, 0, 1},
      {"DPI 4", DpiKeyTable, 4, 0, -1},
      {"media player", MediaKeyTable, 0x83, 0x01, 0},
      {"mail", MediaKeyTable, 0x8A, 0x01, 17},
      {"volume up", MediaKeyTable, 0xE9, 0x00, 6},
      {"wake up", SystemKeyTable, 0x04, 0, 2},
      {"system 3", SystemKeyTable, 0x03, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindKeyTableRow(c.table, c.p1, c.p2), c.row) << c.what;
  EXPECT_EQ(KeyTableRow(MouseKeyTable, 5), nullptr);
  EXPECT_EQ(KeyTableRow(MouseKeyTable, -1), nullptr);
  ASSERT_NE(KeyTableRow(MouseKeyTable, 3), nullptr);
  EXPECT_EQ(KeyTableRow(MouseKeyTable, 3)->p1, 0x10);
}

TEST(KeyTables, RowsCarryTheirRowNumberAndOneType) {
  struct Table {
    const char* name;
    std::span<const KeyFunctionRecord> rows;
    int count;
    int type;  // -1: mixed
  };
  const Table tables[] = {
      {"mouse", MouseKeyTable, MouseKeyTableCount, KEY_TYPE_MOUSE_BUTTON},
      {"dpi", DpiKeyTable, DpiKeyTableCount, KEY_TYPE_DPI},
      {"system", SystemKeyTable, SystemKeyTableCount, KEY_TYPE_SYSTEM},
      {"media", MediaKeyTable, MediaKeyTableCount, KEY_TYPE_MEDIA},
      {"combo", ComboKeyTable, ComboKeyTableCount, KEY_TYPE_KEYBOARD},
      {"keyboard", KeyboardKeyTable, KeyboardKeyTableCount, -1},
  };
  for (const Table& t : tables) {
    ASSERT_EQ(static_cast<int>(t.rows.size()), t.count) << t.name;
    for (int i = 0; i < t.count; ++i) {
      const KeyFunctionRecord& r = t.rows[static_cast<std::size_t>(i)];
      EXPECT_EQ(r.index, i) << t.name;
      EXPECT_EQ(r.p3, 0) << t.name;
      if (t.type >= 0) {
        EXPECT_EQ(r.type, t.type) << t.name << " row " << i;
      }
    }
  }
  // The media rows are the consumer usages the combo names.
  const WORD usages[] = {0x183, 0xCD, 0xB7, 0xB6, 0xB5, 0xEA, 0xE9, 0xE2, 0x223,
                         0x227, 0x226, 0x224, 0x225, 0x22A, 0x221, 0x194, 0x192, 0x18A};
  for (int i = 0; i < MediaKeyTableCount; ++i)
    EXPECT_EQ(MediaKeyTable[i].p1 | MediaKeyTable[i].p2 << 8, usages[i]) << i;
  // Special rows of the on-screen keyboard.
  EXPECT_EQ(Hex(KeyboardKeyTable[96]), "[A0 01 00]");
  EXPECT_EQ(Hex(KeyboardKeyTable[106]), "[D0 A2 01]");
  EXPECT_EQ(Hex(KeyboardKeyTable[110]), "[D0 A2 05]");
  EXPECT_EQ(Hex(KeyboardKeyTable[74]), "[20 02 00]");
  EXPECT_EQ(Hex(KeyboardKeyTable[125]), "[20 00 00]");
}

TEST(KeyTables, TipAndCustomFunctionRowsAreFoundByTypeFirst) {
  struct Case {
    const char* what;
    std::span<const KeyFunctionRecord> table;
    std::span<const wchar_t* const> names;
    BYTE type;
    int p1, p2;  // -1: any
    const wchar_t* name;  // nullptr: no row
  };
  const std::span<const wchar_t* const> tips(KeyTipFunctionNameIds);
  const std::span<const wchar_t* const> custom(CustomFunctionNameIds);
  const Case cases[] = {
      {"DPI shift by type alone", KeyTipFunctionTable, tips, KEY_TYPE_DPI_SHIFT, -1, -1, L"mouse_key_DPI_shift"},
      {"smart key", KeyTipFunctionTable, tips, KEY_TYPE_SPECIAL, 2, -1, L"mouse_key_smart_key"},
      {"special 0 is off", KeyTipFunctionTable, tips, KEY_TYPE_SPECIAL, 0, -1, L"close_text"},
      {"GM is not a tip row", KeyTipFunctionTable, tips, KEY_TYPE_SPECIAL, 0x1B, -1, nullptr},
      {"show window", KeyTipFunctionTable, tips, KEY_TYPE_SHOW_WINDOW, 0, 0, L"show_window"},
      {"show window with a parameter", KeyTipFunctionTable, tips, KEY_TYPE_SHOW_WINDOW, 0, 1, nullptr},
      {"DPI loop comes before add", KeyTipFunctionTable, tips, KEY_TYPE_DPI, -1, -1, L"mouse_key_DPI_loop"},
      {"fire with its interval", KeyTipFunctionTable, tips, KEY_TYPE_FIRE, 0x50, 2, L"mouse_key_fire_key"},
      {"Win key", KeyTipFunctionTable, tips, KEY_TYPE_KEYBOARD, KEY_MOD_RWIN, 0, L"win_key_text"},
      {"type decides before the parameters", KeyTipFunctionTable, tips, KEY_TYPE_MEDIA, 0, 0, nullptr},
      {"cut", CustomFunctionTable, custom, KEY_TYPE_CUSTOM, 0, 0, L"custem_cut"},
      {"select all", CustomFunctionTable, custom, KEY_TYPE_CUSTOM, 0, 4, L"custem_select_all"},
      {"open", CustomFunctionTable, custom, KEY_TYPE_CUSTOM, 0, 8, L"custem_open"},
      {"no tenth shortcut", CustomFunctionTable, custom, KEY_TYPE_CUSTOM, 0, 9, nullptr},
      {"shortcut with p1", CustomFunctionTable, custom, KEY_TYPE_CUSTOM, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    const int row = FindTypedKeyTableRow(c.table, c.type, c.p1, c.p2);
    if (!c.name) {
      EXPECT_EQ(row, -1) << c.what;
      continue;
    }
    ASSERT_GE(row, 0) << c.what;
    EXPECT_EQ(std::wstring(c.names[static_cast<std::size_t>(row)]), c.name) << c.what;
    EXPECT_EQ(c.table[static_cast<std::size_t>(row)].index, row) << c.what;
  }
  EXPECT_EQ(KeyTipFunctionTable.size(), static_cast<std::size_t>(KeyTipFunctionTableCount));
  EXPECT_EQ(CustomFunctionTable.size(), static_cast<std::size_t>(CustomFunctionTableCount));
}

TEST(KeyTables, PagesOfTheFunctionTypes) {
  const std::pair<BYTE, int> cases[] = {
      {0x00, 0}, {0x10, 1}, {0x11, 2}, {0x12, 3}, {0x13, 4}, {0x14, 5},  {0x20, 6}, {0x30, 7},
      {0x40, 8}, {0x70, 9}, {0x71, 9}, {0x72, 10}, {0xB0, 11}, {0xA0, -1}, {0xD0, -1}, {0x55, -1},
  };
  for (const auto& [type, tab] : cases) EXPECT_EQ(KeyFunctionTabOfType(type), tab) << int(type);
}

TEST(KeyboardPositions, TablesAgreeWithEachOther) {
  // Every on-screen key of the panel sits at a key position of the keyboard.
  for (int i = 0; i < KeyboardKeyTableCount; ++i) {
    const KeyFunctionRecord& r = KeyboardKeyTable[static_cast<std::size_t>(i)];
    EXPECT_GE(FindKeyboardPosition(r.type, r.p1, r.p2), 0) << "on-screen key " << i << " " << Hex(r);
  }
  // Every Fn-layer key is a key position.
  for (int i = 0; i < FnKeyTableCount; ++i) {
    const KeyboardPositionCode& c = FnKeyTable[static_cast<std::size_t>(i)];
    EXPECT_GE(FindKeyboardPosition(c.type, c.modifier, c.code), 0) << "Fn key " << i;
  }
  // Every named key position has a name in the macro key table (the key at
  // position 17 is the one without a name).
  for (int i = 0; i < KeyboardLedKeyTableCount; ++i) {
    const KeyboardPositionCode& c = KeyboardLedKeyTable[static_cast<std::size_t>(i)];
    if (c.Matches(KEY_TYPE_KEYBOARD, 0, 0) || i == 17) continue;
    EXPECT_GE(FindKeyCodeRow(static_cast<BYTE>(c.type), static_cast<BYTE>(c.modifier), static_cast<BYTE>(c.code)), 0)
        << "position " << i;
  }
  struct Case {
    int position, type, modifier, code;
  };
  const Case cases[] = {
      {0, 0x20, 0, 0x29},   {16, 0xA0, 0x1B, 0}, {17, 0xA0, 0x24, 0}, {20, 0x20, 0, 0},
      {62, 0x20, 0, 0x32},  {64, 0x20, 0, 0x04}, {84, 0x20, 0x02, 0}, {110, 0xA0, 0x01, 0},
      {118, 0x20, 0, 0x58}, {124, 0xD0, 0xA2, 5}, {125, 0x20, 0x80, 0}, {169, 0x20, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(KeyboardLedKeyTable[static_cast<std::size_t>(c.position)].Matches(c.type, c.modifier, c.code))
        << "position " << c.position;
  EXPECT_EQ(FindKeyboardPosition(0x20, 0, 0), 18);
  EXPECT_EQ(FindKeyboardPosition(0xA0, 0x01, 0), 110);
  EXPECT_EQ(FindKeyboardPosition(0x20, 0, 0xE0), -1);
  EXPECT_TRUE(FnKeyTable[20].Matches(0x20, 0x08, 0));
  EXPECT_TRUE(FnKeyTable[33].Matches(0x20, 0, 0x11));
}
