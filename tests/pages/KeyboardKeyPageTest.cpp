// The keyboard page's key tips, key page and settings controls, with the
// real layout and language files and the virtual keyboard.
#include <gtest/gtest.h>

#include <cstdlib>

#include "KeyboardPageBench.h"
#include "core/StringHelpers.h"
#include "pages/keyboard/KeyboardKeyNames.h"
#include "panels/DeviceKeyButton.h"
#include "panels/KeyTables.h"
#include "panels/LightControlUI.h"
#include "platform/dui/render/Canvas.h"

using namespace kbtest;
using channeltest::Request;
using qova::sim::Area;
using qova::sim::Fault;

namespace {

int PositionOf(int type, int modifier, int code) { return FindKeyboardPosition(type, modifier, code); }

CDeviceKeyButtonUI* Key(KeyboardBench& b, int position) {
  return dynamic_cast<CDeviceKeyButtonUI*>(b.page().GetKeyButton(position));
}

// Puts one record on a key's normal or Fn layer.
void Assign(KeyboardBench& b, int position, KeyFunctionRecord record, bool fnLayer) {
  std::vector<KeyAssignmentEntry> list = b.page().GetKeyList();
  list.resize(126);
  (fnLayer ? list[position].fnLayer : list[position].normal) = record;
  b.page().SetKeyList(list);
}

void WriteMacroNames(KeyboardBench& b, int count) {
  std::string json = "{\"MacroInfo\": [";
  for (int i = 0; i < count; ++i) json += (i ? "," : "") + std::string("{\"MacroName\": \"My macro ") + std::to_string(i) + "\", \"Guid\": \"x\"}";
  b.dir().Write("QOVA T318 Pro Device/keyboard/macro.config", json + "]}");
  b.page().LoadLightAndMacroLists();
}

}  // namespace

TEST(KeyboardKeyTips, TextsByFunction) {
  const int a = PositionOf(KEY_TYPE_KEYBOARD, 0, 0x04);
  ASSERT_GE(a, 0);
  struct Case {
    const char* what;
    KeyFunctionRecord record;
    int macros;       // macro names in the list
    bool fnLayer;
    const char* text;  // the tip text after the title and "Key_Set"; null: unchanged
    int marker;        // the key-set marker hidden (1) or shown (0)
  };
  const Case cases[] = {
      {"its own code", KeyFunctionRecord::Make(KEY_TYPE_KEYBOARD, 0, 0x04), 0, false, "A", 1},
      {"Ctrl+C", KeyFunctionRecord::Make(KEY_TYPE_KEYBOARD, KEY_MOD_LCTRL, 0x06), 0, false, "Left Ctrl+C", 0},
      {"nothing", KeyFunctionRecord::Make(KEY_TYPE_KEYBOARD, 0, 0), 0, false, "Close", 0},
      {"macro 2 of 3", KeyFunctionRecord::Make(KEY_TYPE_MACRO, 2, 0), 3, false, "My macro 2", 0},
      {"no macros", KeyFunctionRecord::Make(KEY_TYPE_MACRO, 0, 0), 0, false, nullptr, 1},
      {"type 0x50", KeyFunctionRecord::Make(0x50, 1, 2), 0, false, nullptr, 1},
      {"type 0x99", KeyFunctionRecord::Make(0x99, 1, 2), 0, false, "关闭", 0},
      {"media", KeyFunctionRecord::Make(KEY_TYPE_MEDIA, 0xE9, 0), 0, false, "Volume Up", 0},
      {"office shortcut", KeyFunctionRecord::Make(KEY_TYPE_CUSTOM, 0, 1), 0, false, "Copy", 0},
      {"the Fn layer", KeyFunctionRecord::Make(KEY_TYPE_KEYBOARD, KEY_MOD_LCTRL, 0x06), 0, true, "Left Ctrl+C", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyboardBench b({});
    b.Build();
    b.page().LoadProfile();
    WriteMacroNames(b, c.macros);
    b.page().SetFnKeysetFlag(c.fnLayer ? 1 : 0);
    Key(b, a)->SetUserToolText(L"before");
    Assign(b, a, c.record, c.fnLayer);
    if (c.fnLayer) Assign(b, a, KeyFunctionRecord::Make(KEY_TYPE_KEYBOARD, 0, 0x05), false);  // not shown
    b.page().UpdateKeyTips();
    CDeviceKeyButtonUI* key = Key(b, a);
    if (c.text) {
      EXPECT_EQ(key->GetUserToolTitle(), L"A");
      EXPECT_EQ(key->GetUserToolText().ToUtf8(), std::string("A") + b.page().Translate(L"Key_Set").ToUtf8() + c.text);
    } else {
      EXPECT_EQ(key->GetUserToolText(), L"before");
    }
    EXPECT_EQ(key->GetKeySetImageHidden(), c.marker);
  }
}

// The eleven shortcut rows each show their own name.
TEST(KeyboardKeyTips, ShortcutsAndFnKeys) {
  KeyboardBench b({});
  b.Build();
  b.page().LoadProfile();
  const int key = PositionOf(KEY_TYPE_KEYBOARD, 0, 0x05);
  for (int row = 0; row < ComboKeyTableCount; ++row) {
    SCOPED_TRACE(row);
    Assign(b, key, ComboKeyTable[static_cast<std::size_t>(row)], false);
    b.page().UpdateKeyTips();
    EXPECT_EQ(Key(b, key)->GetUserToolText(), L"B" + b.page().Translate(L"Key_Set") + b.page().Translate(ComboKeyNameIds[row]));
  }
  b.page().SetFnKeyTip(0, key, L"Title");
  EXPECT_EQ(Key(b, key)->GetUserToolText(), L"Title" + b.page().Translate(L"Key_Set") + b.page().Translate(L"reset_key"));
  b.page().SetFnKeyTip(34, key, L"Other");
  EXPECT_EQ(Key(b, key)->GetUserToolTitle(), L"Title") << "row 34 is past the Fn keys";
  // Every Fn key name has a text in the language file.
  for (const wchar_t* name : qova::keyboard::FnKeyNameIds) EXPECT_NE(b.page().Translate(name), name) << CDuiString(name).ToUtf8();
}

TEST(KeyboardKeyPage, CurrentEntryAndLayers) {
  KeyboardBench b({});
  b.Build();
  CZarvikKeyboardDevice& page = b.page();
  page.LoadProfile();
  std::vector<KeyAssignmentEntry> list = page.GetKeyList();
  ASSERT_EQ(list.size(), 126u);
  std::vector<KeyAssignmentEntry> second = list;
  second[0].normal.p2 = 0x77;
  page.SetSecondKeyList(second);
  const std::vector<KeyAssignmentEntry> defaults = page.GetProfileData().GetDefaultKeyAssignments();
  const KeyAssignmentEntry entry{KeyFunctionRecord::Make(KEY_TYPE_MEDIA, 0xE2, 0, 9), KeyFunctionRecord::Make(KEY_TYPE_MACRO, 1, 2, 9),
                                 list[9].defaults};
  for (int index : {-1, 126}) {
    page.SetSelectedEntry(index);
    page.SetCurrentKeyEntry(entry);
    EXPECT_EQ(page.GetKeyList(), list) << index;
  }
  page.SetSelectedEntry(9);
  page.SetCurrentKeyEntry(entry);
  std::vector<KeyAssignmentEntry> want = list;
  want[9] = entry;
  EXPECT_EQ(page.GetKeyList(), want);
  EXPECT_EQ(page.GetProfileData().GetKeyAssignments(), want);
  EXPECT_EQ(page.GetProfileData().GetDefaultKeyAssignments(), defaults) << "the default list stays";
}

// Mode 19 with colour group 2: a click paints the key, stores the group and
// sends every key's colour.
TEST(KeyboardKeyPage, CustomColourClick) {
  for (const std::string dev : {"keyboard", "keyboard-receiver"}) {
    SCOPED_TRACE(dev);
    const bool rx = dev != "keyboard";
    KeyboardBench b({dev});
    b.Build();
    ASSERT_TRUE(b.Attach(dev));
    CZarvikKeyboardDevice& page = b.page();
    Fw(dev.c_str()).Poke(Area::kKeyCodes, 120 * 3, {0x20, 0x00, 0xFE});
    page.ReadKeyTables();
    page.LoadProfile();
    LightParams light = page.GetProfileData().GetLightInfo();
    light.mode = 19;
    light.red = 200;
    light.green = 100;
    light.blue = 50;
    page.SetLightParams(light);
    page.ApplyProfile();
    page.GetLightControl()->SelectCustomMode(2);
    qova::sim::TrafficLog::Global().Clear();
    page.SetKeyColor(5);
    std::vector<Request> want = {{CMD_BEGIN, 0, 0}};
    const int chunk = rx ? 24 : 56;
    for (int at = 0; at < 366; at += chunk) want.push_back({CMD_WRITE_COLORS, std::min(chunk, 366 - at), static_cast<DWORD>(at)});
    want.push_back({CMD_END, 0, 0});
    EXPECT_EQ(channeltest::SentRequests(dev), want);
    const int led = page.KeyLedMap().at(5);
    const Bytes colours = Fw(dev.c_str()).Peek(Area::kColors, 0, 366);
    EXPECT_EQ(Bytes(colours.begin() + led * 3, colours.begin() + led * 3 + 3), (Bytes{200, 100, 50}));
    // The LED of the slot no key position has stays dark.
    const int dark = (120 * 7) % 122;
    EXPECT_EQ(Bytes(colours.begin() + dark * 3, colours.begin() + dark * 3 + 3), (Bytes{0, 0, 0}));
    Json::Value saved = ReadJsonFile(page.GetProfileName());
    EXPECT_EQ(saved["Device"][0]["CustomLightMode"]["LightColorInfo"][2][5]["Red"].asInt(), 200);
    EXPECT_EQ(channeltest::CheckLog(), "");
  }
}

TEST(KeyboardKeyPage, ColourWritesOnlyInTheCustomModeAndWithinTheFrame) {
  KeyboardBench b({"keyboard"});
  b.Build();
  ASSERT_TRUE(b.Attach("keyboard"));
  CZarvikKeyboardDevice& page = b.page();
  page.ReadKeyTables();
  page.LoadProfile();
  page.GetLightControl()->SelectCustomMode(1);
  qova::sim::TrafficLog::Global().Clear();
  page.SetKeyColor(5);  // mode 1
  EXPECT_TRUE(channeltest::Sent("keyboard").empty());
  LightParams light = page.GetProfileData().GetLightInfo();
  light.mode = 19;
  page.SetLightParams(light);
  page.ApplyProfile();
  // A key count past the frame sends the whole frame and nothing beyond.
  Fw("keyboard").Poke(Area::kInfo, 5, {200});
  page.GetCommandChannel().ReadDeviceInfo(page.GetDeviceInfo());
  qova::sim::TrafficLog::Global().Clear();
  page.SendKeyColors();
  int bytes = 0;
  for (const Request& r : channeltest::SentRequests("keyboard"))
    if (r.command == CMD_WRITE_COLORS) bytes += r.length;
  EXPECT_EQ(bytes, 510);
  // A refused colour write still ends the session.
  Dev("keyboard").Faults().Add(Fault::Status(0xFF).OnCommand(CMD_WRITE_COLORS));
  qova::sim::TrafficLog::Global().Clear();
  page.SendKeyColors();
  EXPECT_EQ(Commands("keyboard").back(), CMD_END);
  EXPECT_EQ(Fw("keyboard").SessionDepth(), 0);
}

TEST(KeyboardSettings, ControlsShowAndReadTheValues) {
  KeyboardBench b({});
  b.Build();
  CZarvikKeyboardDevice& page = b.page();
  auto option = [&](const wchar_t* name) { return static_cast<COptionUI*>(page.FindSubControl(name))->IsSelected(); };
  page.SetPollingRateOption(2);
  page.SetPollingRateOption(7);
  EXPECT_TRUE(option(L"polling_rate_option_0"));
  EXPECT_FALSE(option(L"polling_rate_option_2"));
  page.SetRepeatDelayOption(3);
  EXPECT_TRUE(option(L"repeat_delay_check_3"));
  EXPECT_EQ(page.FindSubControl(L"repeat_delay_time_label1")->GetText(), page.Translate(L"Repeat_Delay_Time") + L"1000ms");
  page.SetKeyShake(0);
  EXPECT_EQ(page.FindSubControl(L"key_shake_text")->GetText(), L"3 ms");
  page.SetKeyShake(4);
  EXPECT_EQ(page.FindSubControl(L"key_shake_text")->GetText(), L"15 ms");
  EXPECT_EQ(page.GetKeyShakeSlider(), 4);
  struct Edit {
    const wchar_t* text;
    int value;
  };
  for (const Edit& e : {Edit{L"", 0}, Edit{L"-5", 0}, Edit{L"abc", 0}, Edit{L"3", 3}, Edit{L"256", 4}}) {
    page.FindSubControl(L"key_shake_edit")->SetText(e.text);
    EXPECT_EQ(page.GetKeyShakeEdit(), e.value) << CDuiString(e.text).ToUtf8();
  }
  for (const wchar_t* name : {L"winlockflag_option", L"wflag_option", L"6flag_option", L"Quick_Start"})
    EXPECT_FALSE(option(name));
  page.SetWinLockOption(true);
  page.SetQuickStartOption(true);
  EXPECT_TRUE(page.IsWinLockOption());
  EXPECT_TRUE(page.IsQuickStartOption());
  EXPECT_FALSE(page.IsWFlagOption());
  page.SetRepeatRate(12);
  EXPECT_EQ(page.GetRepeatRate(), 12);
  page.UpdateRepeatTestTip();
  EXPECT_EQ(static_cast<CEditUI*>(page.FindSubControl(L"repeat_input_richedit"))->GetTipValue(), page.Translate(L"Repeat_input_text"));
  EXPECT_EQ(WideToMultiByteString(L"Pr\u00fcfung", 0), "Pr\xC3\xBC" "fung");
}

// What the main window's handlers do with a changed setting: into the
// stages, saved, and for the keyboard's own settings one block written.
TEST(KeyboardSettings, ChangesSaveAndWriteTheBlock) {
  KeyboardBench b({"keyboard"});
  b.Build();
  ASSERT_TRUE(b.Attach("keyboard"));
  CZarvikKeyboardDevice& page = b.page();
  page.LoadProfile();
  auto store = [&](auto change) {
    std::array<DWORD, 4> v = page.GetSystemStages();
    KeyboardSystemStages s = KeyboardSystemStages::FromValues(v[0], v[1], v[2], v[3]);
    change(s);
    const std::array<DWORD, 4> w = s.ToValues();
    page.SetSystemStages(w[0], w[1], w[2], w[3]);
    page.SaveProfile();
  };
  const std::string before = qova::test::ScratchDir::Read(page.GetProfileName().ToUtf8());
  store([&](KeyboardSystemStages& s) { s.repeatDelay = 2; });
  store([&](KeyboardSystemStages& s) { s.repeat = 9; });
  EXPECT_NE(qova::test::ScratchDir::Read(page.GetProfileName().ToUtf8()), before);
  EXPECT_TRUE(channeltest::Sent("keyboard").empty()) << "repeat settings stay on the PC";
  EXPECT_EQ(page.GetProfileData().GetKeyboardSystemStages().repeatDelay, 2);

  struct Case {
    const char* what;
    void (*change)(KeyboardSystemStages&);
    std::size_t byte;
    BYTE value;
  };
  const Case cases[] = {
      {"polling rate", [](KeyboardSystemStages& s) { s.pollingRate = 3; }, 22, 3},
      {"Windows-key lock", [](KeyboardSystemStages& s) { s.winFlag = 1; }, 21, 1},
      {"W flag", [](KeyboardSystemStages& s) { s.wFlag = 1; }, 19, 1},
      {"6 flag", [](KeyboardSystemStages& s) { s.key6Flag = 1; }, 20, 1},
      {"debounce", [](KeyboardSystemStages& s) { s.keyShake = 4; }, 45, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qova::sim::TrafficLog::Global().Clear();
    store(c.change);
    page.WriteProfileToDevice(0, 0, 1, 1920, 1080);
    EXPECT_EQ(channeltest::SentRequests("keyboard"),
              (std::vector<Request>{{CMD_BEGIN, 0, 0}, {CMD_WRITE_MEMORY, 49, 0}, {CMD_END, 0, 0}}));
    EXPECT_EQ(Fw("keyboard").Peek(Area::kSettings, c.byte, 1), Bytes{c.value});
  }
}

TEST(KeyboardSettings, KeysEnabledForTheLayerShown) {
  KeyboardBench b({});
  b.Build();
  CZarvikKeyboardDevice& page = b.page();
  std::vector<int> fnKeys;
  for (const KeyboardPositionCode& c : FnKeyTable) {
    const int p = FindKeyboardPosition(c.type, c.modifier, c.code);
    if (p >= 0 && p < 126) fnKeys.push_back(p);
  }
  ASSERT_FALSE(fnKeys.empty());
  auto enabled = [&](int p) { return page.GetKeyButton(p)->IsEnabled(); };
  page.SetFunctionSwitchState(FUNCTION_PAGE_KEYS);
  page.SetFnKeysetFlag(0);
  page.EnableKeysForLayer();
  EXPECT_FALSE(enabled(110));
  for (int p : fnKeys) {
    if (p != 110) {
      EXPECT_TRUE(enabled(p)) << p;
    }
  }
  page.SetFnKeysetFlag(1);
  page.EnableKeysForLayer();
  for (int p : fnKeys) EXPECT_FALSE(enabled(p)) << p;
  EXPECT_FALSE(enabled(110)) << "key 110 keeps its state";
  page.SetFunctionSwitchState(FUNCTION_PAGE_LIGHT);
  page.EnableKeysForLayer();
  for (int p = 0; p < 126; ++p) EXPECT_TRUE(enabled(p)) << p;
  page.UpdateFnOption();
  EXPECT_TRUE(static_cast<COptionUI*>(page.FindSubControl(L"keyset_fn"))->IsSelected());
  page.SetFunctionSwitchState(FUNCTION_PAGE_KEYS);
  EXPECT_TRUE(page.FindSubControl(L"Keyset_Fn_Layout")->IsVisible()) << "the Fn part of the key view";
  page.SetFunctionSwitchState(FUNCTION_PAGE_LIGHT);
  page.ShowFnLayout(0);
  EXPECT_FALSE(page.FindSubControl(L"Keyset_Fn_Layout")->IsVisible());
}

// A picture of the key view with one key reassigned: its marker shows.
TEST(KeyboardKeyPage, ReassignedKeyPicture) {
  KeyboardBench b({"keyboard"});
  b.Build();
  ASSERT_TRUE(b.Attach("keyboard"));
  CZarvikKeyboardDevice& page = b.page();
  page.OnDeviceConnected();
  const int a = PositionOf(KEY_TYPE_KEYBOARD, 0, 0x04);
  Assign(b, a, KeyFunctionRecord::Make(KEY_TYPE_KEYBOARD, KEY_MOD_LCTRL, 0x06), false);
  page.UpdateKeyTips();
  page.SetFunctionSwitchState(FUNCTION_PAGE_KEYS);
  page.SetSelectedEntry(a);
  b.pm().UpdateLayout();
  CCanvas canvas(800, 572);
  canvas.Clear(0xFF000000);
  b.pm().GetRoot()->Paint(&canvas, RECT{0, 0, 800, 572});
  if (const char* dir = std::getenv("QOVA_SCREENSHOT_DIR")) canvas.WritePng(std::string(dir) + "/keyboard_key_page.png");
  const RECT key = page.GetKeyButton(a)->GetPos();
  const RECT other = page.GetKeyButton(a + 1)->GetPos();
  EXPECT_EQ(canvas.GetPixel(key.right - 2, key.top + 1) & 0xFFFFFF, 0x2D8CFFu) << "the marker";
  EXPECT_NE(canvas.GetPixel(other.right - 2, other.top + 1) & 0xFFFFFF, 0x2D8CFFu);
  EXPECT_EQ(Key(b, a)->GetUserToolText(), L"A" + page.Translate(L"Key_Set") + L"Left Ctrl+C");
}
