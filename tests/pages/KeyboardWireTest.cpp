// The keyboard page against the virtual keyboard, by cable and through the
// receiver: what each command sequence puts on the wire, byte for byte, and
// how it ends when the keyboard fails in the middle.
#include <gtest/gtest.h>

#include <fstream>

#include "KeyboardPageBench.h"
#include "core/StringHelpers.h"
#include "panels/KeyTables.h"
#include "panels/MacroFiles.h"
#include "sim/TrafficLog.h"

using namespace kbtest;
using channeltest::Request;
using qova::sim::Area;
using qova::sim::Fault;
using qova::sim::VirtualDevices;

namespace {

bool IsReceiver(const std::string& device) { return device.find("-receiver") != std::string::npos; }

// The chunks of a block command over a connection.
std::vector<Request> Chunks(BYTE command, int total, int base, bool receiver) {
  const int chunk = receiver ? 24 : 56;
  std::vector<Request> out;
  for (int done = 0; done < total; done += chunk)
    out.push_back({command, std::min(chunk, total - done), static_cast<DWORD>(base + done)});
  return out;
}

std::vector<Request> Control(BYTE command) { return {{command, 0, 0}}; }

std::vector<Request> Join(std::initializer_list<std::vector<Request>> parts) {
  std::vector<Request> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Writes the user folder's macro list and one file per macro of `events` events.
void WriteMacros(const std::string& userDir, const std::vector<int>& events) {
  Json::Value list;
  list["MacroInfo"] = Json::arrayValue;
  for (std::size_t m = 0; m < events.size(); ++m) {
    const std::string id = "2024_01_02_03_04_05_00" + std::to_string(m);
    Json::Value e;
    e["MacroName"] = "macro_" + std::to_string(m);
    e["Guid"] = id;
    list["MacroInfo"].append(e);
    std::vector<Json::Value> ev;
    for (int i = 0; i < events[m]; ++i) ev.push_back(MakeMacroEvent(i % 2 == 0, 4 + i, MACRO_EVENT_KEY, 10 * (i + 1)));
    WriteJsonFile(CDuiString::FromUtf8(userDir + id + ".mac"),
                  BuildMacroFile(CDuiString::FromUtf8(e["MacroName"].asString()), CDuiString::FromUtf8(id), ev));
  }
  WriteJsonFile(CDuiString::FromUtf8(userDir + "macro.config"), list);
}

std::string ProfileFile(KeyboardBench& b) { return b.page().GetProfileName().ToUtf8(); }

void SetProfileMode(KeyboardBench& b, int mode) {
  Json::Value doc = ReadJsonFile(CDuiString::FromUtf8(ProfileFile(b)));
  doc["Device"][0]["LightInfo"]["SelectItem"] = mode;
  WriteJsonFile(CDuiString::FromUtf8(ProfileFile(b)), doc);
}

class KeyboardWire : public ::testing::TestWithParam<std::string> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Connections, KeyboardWire, ::testing::Values("keyboard", "keyboard-receiver"));

// The whole connection: key tables, the active profile's settings at its
// slot, then the settings written back at slot 0; nothing else on the wire.
TEST_P(KeyboardWire, ConnectionSequence) {
  const std::string dev = GetParam();
  const bool rx = IsReceiver(dev);
  for (int mode : {1, 19}) {
    SCOPED_TRACE(mode);
    KeyboardBench b({dev});
    b.Build();
    ASSERT_TRUE(b.Attach(dev));
    b.page().LoadProfile();  // the profile file, so the test can set its mode
    SetProfileMode(b, mode);
    Fw(dev.c_str()).Poke(Area::kSettings, 0, {2});
    Fw(dev.c_str()).Poke(Area::kSettings, 2 * 50 + 1, {static_cast<BYTE>(mode)});
    qova::sim::TrafficLog::Global().Clear();
    b.page().OnDeviceConnected();

    const std::vector<Request> colours =
        mode == 19 ? Join({Control(CMD_BEGIN), Chunks(CMD_WRITE_COLORS, 366, 0, rx), Control(CMD_END)})
                   : std::vector<Request>{};
    const std::vector<Request> want = Join({
        Control(CMD_BEGIN), Chunks(CMD_READ_INFO, 42, 0, rx), Chunks(CMD_READ_KEYS, 366, 0, rx),
        Chunks(CMD_READ_KEYS3, 122, 0, rx), Control(CMD_END),
        colours,
        Chunks(CMD_READ_MEMORY, 1, 0, rx), Chunks(CMD_READ_MEMORY, 49, 100, rx),
        colours,
        Control(CMD_BEGIN), Chunks(CMD_WRITE_MEMORY, 49, 0, rx), Control(CMD_END),
    });
    const std::vector<qova::sim::TrafficEntry> sent = channeltest::Sent(dev);
    EXPECT_EQ(channeltest::SentRequests(dev), want);
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(Header(sent[1]), rx ? (Bytes{0x04, 0x1B, 0x00, 0x03, 0x18, 0x00, 0x00, 0x00})
                                  : (Bytes{0x04, 0x2D, 0x00, 0x03, 0x2A, 0x00, 0x00, 0x00}));
    // The end of the key tables comes at least 10 ms after the last read.
    const std::size_t end = rx ? 1 + 2 + 16 + 6 : 1 + 1 + 7 + 3;
    ASSERT_EQ(sent[end].At(3), CMD_END);
    EXPECT_GE(sent[end].timeUs - sent[end - 1].timeUs, 10'000u);
    const std::size_t read = end + 1 + colours.size();
    EXPECT_EQ(Header(sent[read]), (Bytes{0x04, 0x06, 0x00, 0x05, 0x01, 0x00, 0x00, 0x00}));
    if (!rx) {
      EXPECT_EQ(Header(sent[read + 1]), (Bytes{0x04, 0x9A, 0x00, 0x05, 0x31, 0x64, 0x00, 0x00}));
    }
    // The settings go back at slot 0 with byte 0 = 0, the active profile's otherwise.
    const Bytes slot0 = Fw(dev.c_str()).Peek(Area::kSettings, 0, 49);
    const Bytes slot2 = Fw(dev.c_str()).Peek(Area::kSettings, 100, 49);
    EXPECT_EQ(slot0[0], 0);
    EXPECT_EQ(slot0[1], mode);
    EXPECT_EQ(Bytes(slot0.begin() + 2, slot0.begin() + 35), Bytes(slot2.begin() + 2, slot2.begin() + 35));
    EXPECT_EQ(b.page().GetProfileIndex(), 2);
    EXPECT_EQ(channeltest::CheckLog(), "");
    ASSERT_FALSE(b.host().deviceMessages.empty());
    EXPECT_EQ(b.host().deviceMessages.back(), (std::pair<UINT, WPARAM>{WM_DEVICE_LINK_STATE, 0xA8}));
  }
}

// The virtual keyboard's slots carry the key table's codes: each mapped
// position finds its slot and that slot's LED.
TEST_P(KeyboardWire, KeyTablesBuildTheMaps) {
  const std::string dev = GetParam();
  KeyboardBench b({dev});
  b.Build();
  ASSERT_TRUE(b.Attach(dev));
  b.page().ReadKeyTables();
  const Bytes codes = Fw(dev.c_str()).Peek(Area::kKeyCodes, 0, 366);
  const Bytes leds = Fw(dev.c_str()).Peek(Area::kKeyLeds, 0, 122);
  int mapped = 0;
  for (int j = 0; j < 170; ++j) {
    const int k = b.page().KeySlotMap().at(j);
    if (k == 255) continue;
    ++mapped;
    ASSERT_LT(k, 122);
    EXPECT_TRUE(KeyboardLedKeyTable[j].Matches(codes[k * 3], codes[k * 3 + 1], codes[k * 3 + 2])) << j;
    EXPECT_EQ(b.page().KeyLedMap().at(j), leds[k]) << j;
  }
  EXPECT_EQ(mapped, 122);
}

// 170 keys read 510 bytes (9 chunks of 56 and one of 6); 171 do not fit the
// tables: nothing is read, and the session still ends.
TEST(KeyboardKeyTables, KeyCountDecidesWhatIsRead) {
  struct Case {
    BYTE keys;
    std::vector<Request> want;
  };
  const Case cases[] = {
      {170, Join({Control(CMD_BEGIN), Chunks(CMD_READ_INFO, 42, 0, false), Chunks(CMD_READ_KEYS, 510, 0, false),
                  Chunks(CMD_READ_KEYS3, 170, 0, false), Control(CMD_END)})},
      {171, Join({Control(CMD_BEGIN), Chunks(CMD_READ_INFO, 42, 0, false), Control(CMD_END)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.keys));
    KeyboardBench b({"keyboard"});
    b.Build();
    ASSERT_TRUE(b.Attach("keyboard"));
    Fw("keyboard").Poke(Area::kInfo, 5, {c.keys});
    b.page().ReadKeyTables();
    EXPECT_EQ(channeltest::SentRequests("keyboard"), c.want);
    ASSERT_EQ(Chunks(CMD_READ_KEYS, 510, 0, false).size(), 10u);
    EXPECT_EQ(channeltest::CheckLog(), "");
    if (c.keys == 171) {
      EXPECT_EQ(b.page().KeySlotMap().at(0), 255) << "no stale map";
    }
  }
}

TEST(KeyboardFaults, SequencesEndWithTheEndCommand) {
  {
    SCOPED_TRACE("0xFF on the settings write");
    KeyboardBench b({"keyboard"});
    b.Build();
    ASSERT_TRUE(b.Attach("keyboard"));
    Dev("keyboard").Faults().Add(Fault::Status(0xFF).OnCommand(CMD_WRITE_MEMORY));
    EXPECT_EQ(b.page().WriteProfileToDevice(0, 0, 1, 0, 0), TRANSFER_STATUS_FF);
    EXPECT_EQ(Commands("keyboard"), (std::vector<BYTE>{CMD_BEGIN, CMD_WRITE_MEMORY, CMD_END}));
    EXPECT_EQ(Fw("keyboard").SessionDepth(), 0);
  }
  {
    SCOPED_TRACE("silence in the key table read");
    KeyboardBench b({"keyboard"});
    b.Build();
    ASSERT_TRUE(b.Attach("keyboard"));
    Dev("keyboard").Faults().Add(Fault::Silence(1, 2).OnCommand(CMD_READ_KEYS));
    b.page().ReadKeyTables();
    const std::vector<BYTE> sent = Commands("keyboard");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), CMD_END);
    EXPECT_EQ(Fw("keyboard").SessionDepth(), 0);
    EXPECT_EQ(b.page().KeySlotMap().at(0), 255);
  }
  {
    SCOPED_TRACE("0xFE on the Fn key block");
    KeyboardBench b({"keyboard"});
    b.Build();
    ASSERT_TRUE(b.Attach("keyboard"));
    b.page().ReadKeyTables();
    Dev("keyboard").Faults().Add(Fault::Status(0xFE).OnCommand(CMD_WRITE_KEYS2));
    EXPECT_EQ(b.page().WriteCurrentKeyAssignments(0), TRANSFER_STATUS_FE);
    EXPECT_EQ(Commands("keyboard").back(), CMD_END);
  }
}

// A settings read that gets no answer changes nothing and saves nothing.
TEST(KeyboardFaults, SilentSettingsReadLeavesTheProfile) {
  KeyboardBench b({"keyboard"});
  b.Build();
  ASSERT_TRUE(b.Attach("keyboard"));
  b.page().LoadProfile();
  const std::string before = qova::test::ScratchDir::Read(ProfileFile(b));
  ASSERT_NE(before, "<missing>");
  const LightParams light = b.page().GetLightParams();
  Fw("keyboard").Poke(Area::kSettings, 1, {9});
  Dev("keyboard").Faults().Add(Fault::Silence(1, 1).OnCommand(CMD_READ_MEMORY));
  BYTE profile = 0xEE;
  EXPECT_NE(b.page().ReadConfigBlock(&profile, 10), TRANSFER_OK);
  EXPECT_EQ(profile, 0xEE);
  EXPECT_EQ(qova::test::ScratchDir::Read(ProfileFile(b)), before);
  EXPECT_EQ(b.page().GetLightParams(), light);
}

// The keyboard goes away in the middle of the key tables; once it is back
// and the channel reopened, it connects as if nothing had happened.
TEST(KeyboardFaults, UnplugDuringTheKeyTablesThenReplug) {
  KeyboardBench b({"keyboard"});
  b.Build();
  ASSERT_TRUE(b.Attach("keyboard"));
  Dev("keyboard").Faults().Add(Fault::Unplug(3).OnCommand(CMD_READ_KEYS));
  b.page().OnDeviceConnected();
  HidTransportChannel& channel = b.page().GetCommandChannel();
  {
    qova::CriticalSectionLock io(channel.IoLock());
    channel.CableRecord().Close();
    channel.SetOpen(false);
  }
  auto& set = VirtualDevices::Instance();
  if (!set.IsPlugged("keyboard")) {
    ASSERT_TRUE(set.Plug("keyboard"));
  }
  Dev("keyboard").Faults().Clear();
  Fw("keyboard").Reset();  // a device that comes back starts afresh
  qova::sim::TrafficLog::Global().Clear();
  ASSERT_TRUE(b.Attach("keyboard"));
  b.page().OnDeviceConnected();
  const std::vector<Request> want = Join({
      Control(CMD_BEGIN), Chunks(CMD_READ_INFO, 42, 0, false), Chunks(CMD_READ_KEYS, 366, 0, false),
      Chunks(CMD_READ_KEYS3, 122, 0, false), Control(CMD_END), Chunks(CMD_READ_MEMORY, 1, 0, false),
      Chunks(CMD_READ_MEMORY, 49, 0, false), Control(CMD_BEGIN), Chunks(CMD_WRITE_MEMORY, 49, 0, false),
      Control(CMD_END)});
  EXPECT_EQ(channeltest::SentRequests("keyboard"), want);
  EXPECT_EQ(channeltest::CheckLog(), "");
  EXPECT_EQ(b.page().KeySlotMap().at(0), 0) << "maps rebuilt";
}

// Both key layers: 03, 01, the normal block and the Fn block over the key
// count x 3 bytes, 02. Macro numbers follow the order of first use.
TEST(KeyboardKeyBlocks, BothLayersOnTheWire) {
  KeyboardBench b({"keyboard"});
  b.Build();
  ASSERT_TRUE(b.Attach("keyboard"));
  // Two slots whose codes no key position has.
  Fw("keyboard").Poke(Area::kKeyCodes, 120 * 3, {0x20, 0x00, 0xFE, 0x20, 0x00, 0xFD});
  b.page().ReadKeyTables();
  WriteMacros(b.UserDir(), {1, 1, 1});
  std::vector<KeyAssignmentEntry> list = b.page().GetKeyList();
  list.resize(126);
  for (int i = 0; i < 126; ++i) {
    const KeyboardPositionCode& c = KeyboardLedKeyTable[static_cast<std::size_t>(i)];
    KeyAssignmentEntry& e = list[static_cast<std::size_t>(i)];
    e.defaults = KeyFunctionRecord::Make(static_cast<BYTE>(c.type), static_cast<BYTE>(c.modifier),
                                         static_cast<BYTE>(c.code), static_cast<WORD>(i));
    e.normal = e.defaults;
    e.fnLayer = e.defaults;
  }
  auto slotOf = [&](int position) { return b.page().KeySlotMap().at(position); };
  const int keyA = 58, keyB = 60, keyC = 61, keyD = 62;  // letter row keys
  ASSERT_NE(slotOf(keyA), 255);
  ASSERT_NE(slotOf(keyD), 255);
  list[keyA].normal = KeyFunctionRecord::Make(KEY_TYPE_MACRO, 2, 1);
  list[keyB].fnLayer = KeyFunctionRecord::Make(KEY_TYPE_MACRO_CYCLE, 2, 5);
  list[keyC].normal = KeyFunctionRecord::Make(KEY_TYPE_MACRO, 7, 0);  // deleted
  list[keyC].fnLayer = KeyFunctionRecord::Make(KEY_TYPE_MACRO, 7, 0);
  list[keyD].fnLayer = KeyFunctionRecord::Make(KEY_TYPE_MEDIA, 0xE9, 0);
  b.page().SetKeyList(list);
  qova::sim::TrafficLog::Global().Clear();

  EXPECT_EQ(b.page().GetAssignedMacros(), (std::vector<int>{2}));
  EXPECT_EQ(b.page().WriteCurrentKeyAssignments(0), TRANSFER_OK);
  EXPECT_EQ(channeltest::SentRequests("keyboard"),
            Join({Chunks(CMD_READ_INFO, 42, 0, false), Control(CMD_BEGIN), Chunks(CMD_WRITE_KEYS, 366, 0, false),
                  Chunks(CMD_WRITE_KEYS2, 366, 0, false), Control(CMD_END)}));
  EXPECT_EQ(channeltest::CheckLog(), "");
  const Bytes normal = Fw("keyboard").Peek(Area::kKeyAssign, 0, 366);
  const Bytes fn = Fw("keyboard").Peek(Area::kFnAssign, 0, 366);
  const Bytes codes = Fw("keyboard").Peek(Area::kKeyCodes, 0, 366);
  auto at = [](const Bytes& t, int slot) { return Bytes(t.begin() + slot * 3, t.begin() + slot * 3 + 3); };
  EXPECT_EQ(at(normal, slotOf(keyA)), (Bytes{KEY_TYPE_MACRO, 0, 1}));
  EXPECT_EQ(at(fn, slotOf(keyB)), (Bytes{KEY_TYPE_MACRO_CYCLE, 0, 5})) << "the same macro, the same index";
  EXPECT_EQ(at(normal, slotOf(keyC)), at(codes, slotOf(keyC))) << "deleted macro: the default";
  EXPECT_EQ(at(fn, slotOf(keyC)), (Bytes{0, 0, 0}));
  EXPECT_EQ(at(fn, slotOf(keyA)), (Bytes{0, 0, 0})) << "Fn equal to the default";
  EXPECT_EQ(at(fn, slotOf(keyD)), (Bytes{KEY_TYPE_MEDIA, 0xE9, 0}));
  // Slots of keys without a button keep the keyboard's own codes.
  int kept = 0;
  for (int k = 0; k < 122; ++k) {
    bool button = false;
    for (int i = 0; i < 126; ++i) button = button || slotOf(i) == k;
    if (button) continue;
    ++kept;
    EXPECT_EQ(at(normal, k), at(codes, k)) << k;
    EXPECT_EQ(at(fn, k), at(codes, k)) << k;
  }
  EXPECT_EQ(kept, 2);
}

TEST(KeyboardMacros, ImageOnTheWireAndTooLarge) {
  {
    SCOPED_TRACE("3 + 1 events");
    KeyboardBench b({"keyboard"});
    b.Build();
    ASSERT_TRUE(b.Attach("keyboard"));
    WriteMacros(b.UserDir(), {1, 3});
    EXPECT_EQ(b.page().WriteMacro({1, 0}), 0);
    EXPECT_EQ(channeltest::SentRequests("keyboard"),
              Join({Chunks(CMD_READ_INFO, 42, 0, false), Control(CMD_BEGIN), Chunks(CMD_WRITE_MACRO, 44, 0, false),
                    Control(CMD_END)}));
    const Bytes image = Fw("keyboard").Peek(Area::kMacro, 0, 44);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 6), (Bytes{0xAA, 0x55, 0x2C, 0x00, 0x02, 0x00}));
    EXPECT_EQ(image[16], 20);
    EXPECT_EQ(image[18], 36);
    EXPECT_EQ(image[20], 3);
    // The first event of macro 1: delay 10, key down (bit 7), usage 4.
    EXPECT_EQ(Bytes(image.begin() + 24, image.begin() + 28), (Bytes{10, 0, 0x80 | MACRO_EVENT_KEY, 4}));
    EXPECT_EQ(image[36], 1);
    EXPECT_EQ(channeltest::CheckLog(), "");
  }
  {
    SCOPED_TRACE("4 x 10 events in one unit");
    KeyboardBench b({"keyboard"});
    b.Build();
    ASSERT_TRUE(b.Attach("keyboard"));
    Fw("keyboard").Poke(Area::kInfo, 6, {1});
    WriteMacros(b.UserDir(), {10, 10, 10, 10});
    EXPECT_EQ(b.page().WriteMacro({0, 1, 2, 3}), 19);
    EXPECT_EQ(Commands("keyboard"), (std::vector<BYTE>{CMD_READ_INFO}));
  }
  {
    SCOPED_TRACE("an identifier that is no time stamp names no file");
    KeyboardBench b({"keyboard"});
    b.Build();
    ASSERT_TRUE(b.Attach("keyboard"));
    WriteMacros(b.UserDir(), {2});
    Json::Value list = ReadJsonFile(CDuiString::FromUtf8(b.UserDir() + "macro.config"));
    const std::string real = list["MacroInfo"][0]["Guid"].asString();
    std::filesystem::copy_file(b.UserDir() + real + ".mac", b.dir().path() + "/outside.mac");
    list["MacroInfo"][0]["Guid"] = "../../outside";
    WriteJsonFile(CDuiString::FromUtf8(b.UserDir() + "macro.config"), list);
    EXPECT_EQ(b.page().WriteMacro({0}), 0);
    EXPECT_EQ(Fw("keyboard").Peek(Area::kMacro, 16, 8), (Bytes{18, 0, 0, 0, 0, 0, 0, 0})) << "no events taken";
  }
}

// The status poll and the link test the keyboard and mouse pages share.
TEST_P(KeyboardWire, StatusPollAndLinkTest) {
  const std::string dev = GetParam();
  const bool rx = IsReceiver(dev);
  KeyboardBench b({dev});
  b.Build();
  ASSERT_TRUE(b.Attach(dev));
  Fw(dev.c_str()).Poke(Area::kStatus, 0, {60, 1, 0, 0, 7, 3});
  b.page().PollDeviceStatus();
  const std::vector<BYTE> status = rx ? std::vector<BYTE>{CMD_LINK_QUERY, CMD_READ_STATUS}
                                      : std::vector<BYTE>{CMD_READ_STATUS};
  EXPECT_EQ(Commands(dev), status);
  ASSERT_EQ(b.host().deviceMessages.size(), 1u);
  EXPECT_EQ(b.host().deviceMessages[0], (std::pair<UINT, WPARAM>{WM_DEVICE_STATUS, 7}));
  qova::sim::TrafficLog::Global().Clear();
  EXPECT_EQ(b.page().IsLinkUp(), rx ? 1 : 0);
  EXPECT_EQ(Commands(dev).size(), rx ? 1u : 0u) << "the cable is asked nothing";
  if (rx) {
    VirtualDevices::Instance().SetLinked(dev, false);
    EXPECT_EQ(b.page().IsLinkUp(), 0);
    b.page().PollDeviceStatus();
    EXPECT_EQ(b.host().deviceMessages.size(), 1u) << "no status read without the link";
  }
}
