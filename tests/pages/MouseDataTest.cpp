// The mouse's data without a device: the DPI scale, the button map, the
// settings block and the event images, byte for byte, and the texts of the
// key list.
#include <gtest/gtest.h>

#include <map>

#include "pages/mouse/MouseDeviceData.h"
#include "pages/mouse/ZarvikMouseDevice.h"

using namespace qova::mouse;

TEST(MouseDpi, SliderPositionsAndDpiBothWays) {
  const MouseDeviceInfo twoPart{11, 16, kTwoPartSensor, 100, 80, 200};
  const MouseDeviceInfo plain{11, 16, 0x3395, 50, 519, 100};
  const MouseDeviceInfo unread{};  // before the first information read
  struct Case {
    const char* what;
    const MouseDeviceInfo& info;
    int position;  // -1: only the DPI direction
    int dpi;       // DPI of the position
    int typed;     // a typed DPI ...
    int back;      // ... and the position it gives
  };
  const Case cases[] = {
      {"two-part: position 0 is the base", twoPart, 0, 200, 200, 0},
      {"two-part: the knee", twoPart, 48, 5000, 5000, 48},
      {"two-part: above the knee 200 a step", twoPart, 50, 5400, 5400, 50},
      {"two-part: between two upper positions", twoPart, -1, 0, 5399, 49},
      {"two-part: beyond the slider is capped", twoPart, 80, 11400, 30000, 80},
      {"two-part: below the base", twoPart, -1, 0, 150, 0},
      {"plain: base and step", plain, 1, 150, 120, 0},
      {"plain: raised to the base", plain, -1, 0, 99, 0},
      {"plain: exact", plain, 38, 2000, 2000, 38},
      {"plain: capped at the slider's end", plain, 519, 26050, 99999, 519},
      {"no step yet: every DPI is position 0", unread, -1, 0, 1600, 0},
  };
  for (const Case& c : cases) {
    if (c.position >= 0) {
      EXPECT_EQ(SliderToDpi(c.info, c.position), c.dpi) << c.what;
    }
    EXPECT_EQ(DpiToSlider(c.info, c.typed), c.back) << c.what;
  }
  EXPECT_EQ(MaxDpi(plain), 100 + 50 * 519);
  EXPECT_EQ(MaxDpi(twoPart), 5000 + 200 * 32);
}

TEST(MouseButtons, MapIsBuiltAfreshForEachKeyCount) {
  // Key slots: left, right, middle, DPI loop, back, forward, fire, DPI up.
  const BYTE slots[] = {0x10, 1, 0, 0x10, 2, 0, 0x10, 4, 0, 0x13, 3, 0, 0x10, 8, 0, 0x10, 0x10, 0, 0x14, 120, 2, 0x13, 1, 0};
  BYTE block[512] = {};
  std::copy(std::begin(slots), std::end(slots), block);
  struct Case {
    const char* what;
    int keys;
    std::map<int, int> want;
  };
  const Case cases[] = {
      {"eight keys: DPI down has no key and keeps 170", 8,
       {{0, 0}, {1, 1}, {2, 2}, {3, 5}, {4, 4}, {5, 7}, {6, 170}, {7, 3}, {10, 6}}},
      {"six keys: DPI up lies beyond them; rows 6 and up without a key get no entry", 6,
       {{0, 0}, {1, 1}, {2, 2}, {3, 5}, {4, 4}, {5, 170}, {7, 3}}},
      {"no keys", 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(MapButtonFunctions(block, c.keys), c.want) << c.what;
  // Without a DPI loop key: row 7 keeps 170 with eight keys, and has no
  // entry with six.
  block[9] = 0x13;
  block[10] = 2;  // slot 3 is DPI down now
  const std::map<int, int> eight = MapButtonFunctions(block, 8);
  EXPECT_EQ(eight.at(6), 3);
  EXPECT_EQ(eight.at(7), 170);  // no key holds the loop: the row keeps 170
  const std::map<int, int> six = MapButtonFunctions(block, 6);
  EXPECT_EQ(six.count(7), 0u);  // beyond six keys there is no entry at all
}

TEST(MouseBlock, SettingsBlockGolden) {
  ProfileBlockSource s;
  s.byte0 = 0;
  s.light.mode = 12;  // a custom effect: written as row 0's value
  s.light.brightness = 3;
  s.light.speed = 1;
  s.light.direction = 1;
  s.light.colorful = 1;
  s.light.red = 0x11;
  s.light.green = 0x22;
  s.light.blue = 0x33;
  s.modeValues = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  DpiStage a{1, 0, {6, 0}, {6, 0}, 255, 0, 0};
  DpiStage b{1, 0, {0x2C, 0x01}, {0x2C, 0x01}, 0, 255, 0};
  DpiStage c{0, 1, {46, 0}, {47, 0}, 0, 0, 255};
  s.stages = {a, b, c};
  s.pollingOption = 3;
  s.activeStage = 1;
  s.byte59 = 1;
  s.width = 1920;
  s.height = 1080;
  s.correct = {{5, 6, 0, L"off"}, {9, 12, 1, L"second"}, {20, 30, 1, L"third"}};
  const std::array<BYTE, 66> want = {
      0,    7,    3,    3,    1,    1,    0x11, 0x22, 0x33, 0, 0, 3, 1, 0,
      1,    0,    6,    0,    6,    0,    255,  0,    0,           // stage 0
      1,    0,    0x2C, 0x01, 0x2C, 0x01, 0,    255,  0,           // stage 1
      0,    1,    46,   0,    47,   0,    0,    0,    255,         // stage 2
      0,    0,    0,    0,    0,    0,    0,    0,    0,           // stages 3 and 4 stay 0
      0,    0,    0,    0,    0,    0,    0,    0,    0,
      1,    0x80, 0x07, 0x38, 0x04, 12,   9};
  EXPECT_EQ(BuildProfileBlock(s), want);
  // Rows the values list lacks go out as they are.
  EXPECT_EQ(ModeValueOf(4, {1, 2}), 4);
  EXPECT_EQ(ModeValueOf(15, {}), 0);
}

TEST(MouseBlock, BlockReadFromTheMouseIsTranslatedAndClamped) {
  struct Case {
    const char* what;
    BYTE mode, brightness, speedByte, stage;
    int modeIndex, wantBrightness, wantSpeed, wantStage;
  };
  const std::vector<int> values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const Case cases[] = {
      {"a known value becomes its row", 3, 4, 2, 1, 2, 4, 2, 1},
      {"an unknown value stays", 0x40, 0, 0, 4, 0x40, 0, 4, 4},
      {"out-of-range levels are clamped", 1, 9, 200, 9, 0, 4, 0, 4},
  };
  for (const Case& c : cases) {
    std::array<BYTE, kProfileBlockReadSize> block{};
    block[1] = c.mode;
    block[2] = c.brightness;
    block[3] = c.speedByte;
    block[9] = 0x55;
    block[12] = c.stage;
    const ProfileBlockState st = ReadProfileBlock(block, values);
    EXPECT_EQ(st.modeIndex, c.modeIndex) << c.what;
    EXPECT_EQ(block[1], c.modeIndex) << c.what;
    EXPECT_EQ(block[9], 0) << c.what;
    EXPECT_EQ(st.brightness, c.wantBrightness) << c.what;
    EXPECT_EQ(st.speed, c.wantSpeed) << c.what;
    EXPECT_EQ(st.activeStage, c.wantStage) << c.what;
  }
  EXPECT_EQ(ClampProfileIndex(15), kProfileSlots - 1);
}

TEST(MouseImages, EventImagesLayOutRecordsAfterTheirOffsets) {
  // Four empty guns: header, four offsets, four empty records.
  const std::vector<BYTE> empty = BuildEventImage({{}, {}, {}, {}});
  const std::vector<BYTE> wantEmpty = {0xAA, 0x55, 40, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       24, 0, 28, 0, 32, 0, 36, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(empty, wantEmpty);
  const MacroEventRecord down{0x10, 0x00, 0x84, 0x04}, up{0x20, 0x01, 0x04, 0x04};
  const std::vector<BYTE> two = BuildEventImage({{down, up}, {up}});
  const std::vector<BYTE> wantTwo = {0xAA, 0x55, 40, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     20, 0, 32, 0,
                                     2, 0, 0, 0, 0x10, 0x00, 0x84, 0x04, 0x20, 0x01, 0x04, 0x04,
                                     1, 0, 0, 0, 0x20, 0x01, 0x04, 0x04};
  EXPECT_EQ(two, wantTwo);
  EXPECT_EQ(EventImageSize({10, 20}), 148u);
  // An image whose size does not fit 16 bits is not built.
  EXPECT_TRUE(BuildEventImage({std::vector<MacroEventRecord>(16380)}).empty());
  EXPECT_EQ(BuildEventImage({std::vector<MacroEventRecord>(16378)}).size(), 65534u);
}

TEST(MouseKeyTexts, EveryKindOfFunctionNamesItself) {
  // The translation shows the key in brackets, so every text says where it came from.
  const auto T = [](const wchar_t* key) { return CDuiString(L"[") + key + L"]"; };
  const std::vector<CDuiString> macros = {L"first", L"second"};
  struct Case {
    BYTE type, p1, p2;
    const wchar_t* text;  // nullptr: no text
  };
  const Case cases[] = {
      {0x00, 0, 0, L"[close_text]"},
      {0x20, 0x01, 0x06, L"[keyboard_key_LCtrl]+[keyboard_key_C]"},
      {0x20, 0, 0x04, L"[keyboard_key_A]"},
      {0x10, 0x04, 0, L"[mouse_key_middle]"},
      {0x10, 0x40, 0, nullptr},
      {0x11, 0x43, 0x85, L"[mouse_key_right_Swing]"},
      {0x12, 0x43, 0x05, L"[mouse_key_up_Swing]"},
      {0x13, 3, 0, L"[mouse_key_DPI_loop]"},
      {0x14, 120, 2, L"[mouse_key_fire_key]"},
      {0x16, 0x90, 1, L"[mouse_key_DPI_shift]"},
      {0x22, 0, 4, L"[custem_select_all]"},
      {0x22, 0, 9, nullptr},
      {0x23, 0, 0, L"[show_window]"},
      {0x30, 0xE9, 0, L"[media_vol_add]"},
      {0x40, 2, 0, L"[system_sleep]"},
      {0x70, 1, 0, L"second"},
      {0x71, 3, 0, nullptr},  // macro index 3 with two macros
      {0x72, 2, 0, L"[gun_3_txt]"},
      {0x72, 7, 0, nullptr},
      {0xA0, 2, 0, L"[mouse_key_smart_key]"},
      {0xA0, 0x1B, 0, L"[keyboard_key_GM]"},
      {0x50, 1, 1, nullptr},
      {0x99, 0, 0, L"关闭"},
  };
  for (const Case& c : cases) {
    const std::optional<CDuiString> text = MouseKeyFunctionText(KeyFunctionRecord::Make(c.type, c.p1, c.p2), macros, T);
    const std::string what = std::to_string(c.type) + "/" + std::to_string(c.p1) + "/" + std::to_string(c.p2);
    if (!c.text) {
      EXPECT_FALSE(text.has_value()) << what << " " << (text ? text->ToUtf8() : "");
      continue;
    }
    ASSERT_TRUE(text.has_value()) << what;
    EXPECT_EQ(text->ToUtf8(), CDuiString(c.text).ToUtf8()) << what;
  }
}
