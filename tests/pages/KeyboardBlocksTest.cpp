// The keyboard's blocks byte by byte: the settings block both ways, the
// clock, the key maps, both key blocks and the macro image.
#include <gtest/gtest.h>

#include <numeric>

#include "pages/keyboard/KeyboardBlocks.h"
#include "panels/KeyTables.h"

using namespace qova::keyboard;
using B = KeyboardSettingsBlock;

namespace {

std::vector<int> IdentityModes(int n = 31) {
  std::vector<int> v(static_cast<std::size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  return v;
}

std::tm Sunday2023() {
  std::tm t{};
  t.tm_year = 2023 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_wday = 0;
  t.tm_hour = 23;
  t.tm_min = 59;
  t.tm_sec = 7;
  return t;
}

KeyFunctionRecord Rec(BYTE type, BYTE p1, BYTE p2, WORD index = 0) { return KeyFunctionRecord::Make(type, p1, p2, index); }

}  // namespace

TEST(KeyboardSettingsBlock, ReadTranslatesTheModeAndClampsTheLevels) {
  struct Case {
    const char* what;
    std::vector<int> values;
    BYTE modeByte, brightness, speed;
    BYTE wantMode, wantBrightness, wantSpeed;
    bool keep;
  };
  const Case cases[] = {
      {"value found at another index", {0, 7, 3, 9}, 9, 2, 1, 3, 2, 3, false},
      {"value not in the list stays", {0, 1, 2}, 17, 4, 4, 17, 4, 0, false},
      {"PC-driven mode keeps the page's", IdentityModes(), 0xFE, 0, 0, 0xFE, 0, 4, true},
      {"levels above 4 are taken as 4", IdentityModes(), 5, 200, 9, 5, 4, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    B block;
    for (std::size_t i = 0; i < B::kSize; ++i) block[i] = static_cast<BYTE>(0x40 + i);
    block[B::kMode] = c.modeByte;
    block[B::kBrightness] = c.brightness;
    block[B::kSpeed] = c.speed;
    block[B::kFrameInterval] = 0x34;
    block[B::kFrameInterval + 1] = 0x12;
    const KeyboardSettingsRead r = ParseSettingsBlock(block, 2, c.values);
    EXPECT_EQ(r.light.mode, c.wantMode);
    EXPECT_EQ(r.light.brightness, c.wantBrightness);
    EXPECT_EQ(r.light.speed, c.wantSpeed);
    EXPECT_EQ(r.keepMode, c.keep);
    EXPECT_EQ(block[B::kProfile], 2);
    EXPECT_EQ(block[B::kCleared], 0);
    EXPECT_EQ(block[B::kMode], c.wantMode) << "the image holds the page's index";
    EXPECT_EQ(r.light.red, 0x46);
    EXPECT_EQ(r.light.areaMode, 0x40 + 18);
    EXPECT_EQ(r.light.customGroup, 0x40 + 25);
    EXPECT_EQ(r.wFlag, 0x40 + 19);
    EXPECT_EQ(r.key6Flag, 0x40 + 20);
    EXPECT_EQ(r.winFlag, 0x40 + 21);
    EXPECT_EQ(r.keyShake, 0x40 + 45);
    EXPECT_EQ(r.frameInterval, 0x1234);
  }
}

TEST(KeyboardSettingsBlock, WriteFillsItsFieldsAndCarriesTheRest) {
  struct Case {
    const char* what;
    std::vector<int> values;
    BYTE mode, speed;
    BYTE wantMode, wantSpeed;
  };
  const Case cases[] = {
      {"mode value found", {0, 1, 2, 3, 8}, 4, 1, 8, 3},
      {"no mode value: the index", {0, 1}, 6, 4, 6, 0},
      {"speed 0 is sent as 4", IdentityModes(), 2, 0, 2, 4},
      {"mode 29 is PC-driven", IdentityModes(), 29, 2, 0xFE, 2},
      {"mode 30 is PC-driven", IdentityModes(), 30, 2, 0xFE, 2},
      {"a speed beyond the scale does not wrap", IdentityModes(), 3, 9, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    B image;
    for (std::size_t i = 0; i < B::kSize; ++i) image[i] = static_cast<BYTE>(0x80 + i);
    LightParams light;
    light.mode = c.mode;
    light.brightness = 3;
    light.speed = c.speed;
    light.direction = 1;
    light.colorful = 1;
    light.red = 10;
    light.green = 20;
    light.blue = 30;
    light.deviceMode = 2;
    light.customGroup = 4;
    KeyboardSystemStages stages;
    stages.wFlag = 1;
    stages.key6Flag = 1;
    stages.winFlag = 0;
    stages.pollingRate = 3;
    stages.keyShake = 2;
    stages.repeat = 99;
    const B out = BuildSettingsBlock(image, 0, light, stages, 0x0102, c.values, Sunday2023());
    const std::vector<std::pair<std::size_t, BYTE>> want = {
        {B::kProfile, 0}, {B::kMode, c.wantMode}, {B::kBrightness, 3}, {B::kSpeed, c.wantSpeed},
        {B::kDirection, 1}, {B::kColorful, 1}, {B::kRed, 10}, {B::kGreen, 20}, {B::kBlue, 30},
        {B::kCleared, 0}, {B::kAreaMode, 2}, {B::kWFlag, 1}, {B::kKey6Flag, 1}, {B::kWinFlag, 0},
        {B::kPollingRate, 3}, {B::kCustomGroup, 4}, {B::kFrameInterval, 0x02}, {B::kFrameInterval + 1, 0x01},
        {B::kKeyShake, 2}};
    std::array<bool, B::kSize> written{};
    for (auto [at, v] : want) {
      EXPECT_EQ(out[at], v) << "byte " << at;
      written[at] = true;
    }
    for (std::size_t i = B::kClock; i < B::kClock + 7; ++i) written[i] = true;
    for (std::size_t i = 0; i < B::kSize; ++i)
      if (!written[i]) {
        EXPECT_EQ(out[i], 0x80 + i) << "carried byte " << i;
      }
  }
}

TEST(KeyboardSettingsBlock, ClockIsBcdLocalTime) {
  B block;
  PutClock(block, Sunday2023());
  EXPECT_EQ(std::vector<BYTE>(block.bytes.begin() + 35, block.bytes.begin() + 42),
            (std::vector<BYTE>{0x07, 0x59, 0x23, 0x00, 0x31, 0x12, 0x23}));
  std::tm t = Sunday2023();
  t.tm_year = 2100 - 1900;  // the year is kept modulo 100
  t.tm_mon = 0;
  t.tm_wday = 6;
  PutClock(block, t);
  EXPECT_EQ(block[38], 0x06);
  EXPECT_EQ(block[40], 0x01);
  EXPECT_EQ(block[41], 0x00);
}

// Each slot's three code bytes find the first key position with that key;
// LED numbers past the key positions name no LED.
TEST(KeyboardKeyMaps, SlotsAndLedsFollowTheTables) {
  KeyTable codes{}, leds{};
  auto put = [&](int slot, int position, BYTE led) {
    const KeyboardPositionCode& c = KeyboardLedKeyTable[static_cast<std::size_t>(position)];
    codes[slot * 3] = static_cast<BYTE>(c.type);
    codes[slot * 3 + 1] = static_cast<BYTE>(c.modifier);
    codes[slot * 3 + 2] = static_cast<BYTE>(c.code);
    leds[static_cast<std::size_t>(slot)] = led;
  };
  put(0, 5, 40);
  put(1, 0, 169);
  put(2, 7, 170);  // past the positions
  put(3, 5, 9);    // the same key again: the first slot wins
  put(4, 9, 200);
  const KeyMaps maps = BuildKeyLedMap(codes, leds, 5);
  EXPECT_EQ(maps.slots.size(), 170u);
  EXPECT_EQ(maps.slots.at(5), 0);
  EXPECT_EQ(maps.leds.at(5), 40);
  EXPECT_EQ(maps.slots.at(0), 1);
  EXPECT_EQ(maps.leds.at(0), 169);
  EXPECT_EQ(maps.slots.at(7), 2);
  EXPECT_EQ(maps.leds.at(7), kNoSlot);
  EXPECT_EQ(maps.leds.at(9), kNoSlot);
  EXPECT_EQ(maps.slots.at(1), kNoSlot);
  EXPECT_EQ(maps.leds.at(1), kNoSlot);
  // Slots at or past the key count are not looked at.
  EXPECT_EQ(BuildKeyLedMap(codes, leds, 1).slots.at(0), kNoSlot);
}

TEST(KeyboardKeyBlocks, LayersMacrosAndUnmappedSlots) {
  KeyTable codes{};
  for (std::size_t i = 0; i < 12; ++i) codes[i] = static_cast<BYTE>(0xC0 + i);
  const std::map<int, int> slots = {{0, 2}, {1, 0}, {2, 1}, {3, kNoSlot}};
  std::vector<KeyAssignmentEntry> list(4);
  const KeyFunctionRecord def = Rec(KEY_TYPE_KEYBOARD, 0, 0x04, 7);
  for (auto& e : list) e.defaults = def;
  // Key 0: macro 2 on the normal layer, Fn equal to the default.
  list[0].normal = Rec(KEY_TYPE_MACRO, 2, 1);
  list[0].fnLayer = Rec(KEY_TYPE_KEYBOARD, 0, 0x04, 99);
  // Key 1: macro 2 again (Fn layer), a deleted macro on the normal layer.
  list[1].normal = Rec(KEY_TYPE_MACRO_CYCLE, 5, 3, 11);
  list[1].fnLayer = Rec(KEY_TYPE_MACRO, 2, 0);
  // Key 2: a media key, a deleted macro on the Fn layer.
  list[2].normal = Rec(KEY_TYPE_MEDIA, 0xE9, 0);
  list[2].fnLayer = Rec(KEY_TYPE_MACRO, 9, 0, 44);
  list[3].normal = Rec(KEY_TYPE_MACRO, 1, 0);  // no slot: not looked at

  EXPECT_EQ(AssignedMacros(list, slots, 3), (std::vector<int>{2}));
  const KeyBlocks b = BuildKeyBlocks(codes, 4, list, slots, 3);
  auto slot = [](const KeyTable& t, int k) { return std::vector<BYTE>(t.begin() + k * 3, t.begin() + k * 3 + 3); };
  // Slot 2 (key 0): macro 2 becomes index 0; Fn equal to default: 000.
  EXPECT_EQ(slot(b.normal, 2), (std::vector<BYTE>{KEY_TYPE_MACRO, 0, 1}));
  EXPECT_EQ(slot(b.fn, 2), (std::vector<BYTE>{0, 0, 0}));
  // Slot 0 (key 1): the deleted macro is the default; macro 2 is index 0 again.
  EXPECT_EQ(slot(b.normal, 0), (std::vector<BYTE>{KEY_TYPE_KEYBOARD, 0, 0x04}));
  EXPECT_EQ(slot(b.fn, 0), (std::vector<BYTE>{KEY_TYPE_MACRO, 0, 0}));
  // Slot 1 (key 2): media; the Fn layer's deleted macro becomes "default".
  EXPECT_EQ(slot(b.normal, 1), (std::vector<BYTE>{KEY_TYPE_MEDIA, 0xE9, 0}));
  EXPECT_EQ(slot(b.fn, 1), (std::vector<BYTE>{0, 0, 0}));
  EXPECT_EQ(list[2].fnLayer, Rec(0, 0, 0, 7)) << "index from the default record";
  EXPECT_EQ(list[1].normal.index, 7);
  // Slot 3 is no key's: both blocks keep the device's bytes; past the key count 0.
  EXPECT_EQ(slot(b.normal, 3), (std::vector<BYTE>{0xC9, 0xCA, 0xCB}));
  EXPECT_EQ(slot(b.fn, 3), (std::vector<BYTE>{0xC9, 0xCA, 0xCB}));
  EXPECT_EQ(slot(b.normal, 4), (std::vector<BYTE>{0, 0, 0}));
}

TEST(KeyboardMacroImage, HeaderOffsetsAndEvents) {
  auto ev = [](int n, BYTE seed) {
    std::vector<MacroEventRecord> v;
    for (int i = 0; i < n; ++i)
      v.push_back(MacroEventRecord{static_cast<BYTE>(seed + i), 0, static_cast<BYTE>(0x8A), static_cast<BYTE>(4 + i)});
    return v;
  };
  const std::vector<std::vector<MacroEventRecord>> macros = {ev(3, 0x10), ev(1, 0x20)};
  ASSERT_EQ(MacroImageSize(macros), 44u);
  const std::vector<BYTE> image = BuildMacroImage(macros);
  ASSERT_EQ(image.size(), 44u);
  EXPECT_EQ(std::vector<BYTE>(image.begin(), image.begin() + 6), (std::vector<BYTE>{0xAA, 0x55, 0x2C, 0x00, 0x02, 0x00}));
  EXPECT_EQ(std::vector<BYTE>(image.begin() + 6, image.begin() + 16), std::vector<BYTE>(10, 0));
  EXPECT_EQ(image[16] | image[17] << 8, 20);
  EXPECT_EQ(image[18] | image[19] << 8, 36);
  EXPECT_EQ(std::vector<BYTE>(image.begin() + 20, image.begin() + 28),
            (std::vector<BYTE>{3, 0, 0, 0, 0x10, 0, 0x8A, 4}));
  EXPECT_EQ(std::vector<BYTE>(image.begin() + 36, image.end()), (std::vector<BYTE>{1, 0, 0, 0, 0x20, 0, 0x8A, 4}));
  // Four macros of ten events: 16 + 24 + 160.
  EXPECT_EQ(MacroImageSize({ev(10, 0), ev(10, 0), ev(10, 0), ev(10, 0)}), 200u);
}
