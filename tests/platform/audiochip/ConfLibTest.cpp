// The audio chip's configuration library as the program loads it: the
// built osConfLib.so by dlopen, its entries, its endpoints per headset and
// the "Mic" mixer calls it makes, on a recording stand-in for the cards.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/audiochip/ConfLibAbi.h"
#include "support/ScratchDir.h"

namespace {

// --- the recording cards ---
struct Cards {
  std::vector<int> present;
  std::vector<std::string> log;
  long value[2] = {30, 70};  // playback, capture
  int on[2] = {0, 1};
  bool fail = false;
};
Cards g_cards;

std::string Side(int capture) { return capture ? "capture" : "playback"; }

int ListCards(int* cards, int max) {
  int n = 0;
  for (int c : g_cards.present)
    if (n < max) cards[n++] = c;
  return n;
}
int GetSwitch(int card, int capture, int* on) {
  g_cards.log.push_back("get switch " + std::to_string(card) + " " + Side(capture));
  *on = g_cards.on[capture ? 1 : 0];
  return g_cards.fail ? -1 : 0;
}
int SetSwitch(int card, int capture, int on) {
  g_cards.log.push_back("set switch " + std::to_string(card) + " " + Side(capture) + " " + std::to_string(on));
  if (g_cards.fail) return -1;
  g_cards.on[capture ? 1 : 0] = on;
  return 0;
}
int GetVolume(int card, int capture, long* value) {
  g_cards.log.push_back("get volume " + std::to_string(card) + " " + Side(capture));
  *value = g_cards.value[capture ? 1 : 0];
  return g_cards.fail ? -1 : 0;
}
int SetVolume(int card, int capture, long value) {
  g_cards.log.push_back("set volume " + std::to_string(card) + " " + Side(capture) + " " + std::to_string(value));
  if (g_cards.fail) return -1;
  g_cards.value[capture ? 1 : 0] = value;
  return 0;
}
int GetRange(int, int, long* min, long* max) {
  *min = 0;
  *max = 200;
  return g_cards.fail ? -1 : 0;
}
const ConfLibMixerOps kRecordingCards{&ListCards, &GetSwitch, &SetSwitch, &GetVolume, &SetVolume, &GetRange};

std::string LibraryPath() { return std::string(QOVA_RUNTIME_DIR) + "/SDK/x64/vista/osConfLib.so"; }

class Library {
 public:
  Library() {
    handle_ = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return;
    init = Sym<ConfLibInitFn>("ConfLibInit");
    create = Sym<CreateDeviceListFn>("CreateDeviceList");
    count = Sym<GetDeviceCountFn>("GetDeviceCount");
    byId = Sym<GetDeviceByIdFn>("GetDeviceById");
    property = Sym<PropertyControlFn>("PropertyControl");
    setOps = Sym<ConfLibSetMixerOpsFn>(kConfLibSetMixerOpsName);
    if (setOps) setOps(&kRecordingCards);
    g_cards = {};
  }
  ~Library() {
    if (setOps) setOps(nullptr);
    if (handle_) dlclose(handle_);
  }
  template <class Fn>
  Fn Sym(const char* name) {
    return reinterpret_cast<Fn>(dlsym(handle_, name));
  }
  bool Loaded() const { return handle_ != nullptr; }

  ConfLibDeviceId Endpoint(int list, int index) {
    ConfLibDeviceId id{};
    EXPECT_EQ(byId(list, index, &id), 0);
    return id;
  }
  // A read's text, or "<failed n>".
  std::string Read(ConfLibDeviceId id, const char16_t* name, std::int32_t channel = -1) {
    char value[CONFLIB_BUFFER_SIZE];
    std::int32_t param[CONFLIB_BUFFER_SIZE / 4] = {channel, -1, 0};
    void* v = value;
    void* p = param;
    std::memset(value, 'x', sizeof value);
    const int r = property(id, name, &v, &p, 0);
    return r == 0 ? std::string(value) : "<failed " + std::to_string(r) + ">";
  }
  int WriteInt(ConfLibDeviceId id, const char16_t* name, std::int32_t value) {
    char buffer[CONFLIB_BUFFER_SIZE] = {};
    std::memcpy(buffer, &value, 4);
    void* v = buffer;
    return property(id, name, &v, nullptr, 1);
  }
  int WriteFloat(ConfLibDeviceId id, const char16_t* name, float value) {
    char buffer[CONFLIB_BUFFER_SIZE] = {};
    std::memcpy(buffer, &value, 4);
    void* v = buffer;
    return property(id, name, &v, nullptr, 1);
  }

  ConfLibInitFn init = nullptr;
  CreateDeviceListFn create = nullptr;
  GetDeviceCountFn count = nullptr;
  GetDeviceByIdFn byId = nullptr;
  PropertyControlFn property = nullptr;
  ConfLibSetMixerOpsFn setOps = nullptr;

 private:
  void* handle_ = nullptr;
};

}  // namespace

TEST(ConfLibrary, ExportsItsElevenEntriesAndTheCardSeam) {
  Library lib;
  ASSERT_TRUE(lib.Loaded()) << dlerror();
  for (const char* name : kConfLibEntryNames) EXPECT_NE(lib.Sym<void*>(name), nullptr) << name;
  EXPECT_NE(lib.setOps, nullptr);
  EXPECT_EQ(lib.init(), 0);
}

TEST(ConfLibrary, EachHeadsetHasAPlaybackAndAMicrophoneEndpoint) {
  struct Case {
    const char* virtualDevices;
    std::vector<int> cards;
    std::vector<int> listedCards;  // word 2 of the identities, in order
  };
  const Case cases[] = {
      {"", {3, 5}, {3, 5}},
      {"keyboard, headset ", {}, {-1}},
      {"mouse,headset", {4}, {4, -1}},
      {"mouse", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.virtualDevices);
    qova::test::ScopedEnv env("QOVA_VIRTUAL_DEVICES", c.virtualDevices);
    Library lib;
    g_cards.present = c.cards;
    EXPECT_EQ(lib.create(), static_cast<int>(c.listedCards.size()));
    for (int list : {CONFLIB_LIST_PLAYBACK, CONFLIB_LIST_MICROPHONE}) {
      int n = -1;
      ASSERT_EQ(lib.count(list, &n), 0);
      ASSERT_EQ(n, static_cast<int>(c.listedCards.size()));
      for (int i = 0; i < n; ++i) {
        const ConfLibDeviceId id = lib.Endpoint(list, i);
        EXPECT_EQ(id.words[0], i);
        EXPECT_EQ(id.words[1], list == CONFLIB_LIST_PLAYBACK ? CONFLIB_TYPE_PLAYBACK : CONFLIB_TYPE_MICROPHONE);
        EXPECT_EQ(id.words[2], c.listedCards[static_cast<std::size_t>(i)]);
        EXPECT_EQ(id.words[3], 1);
        EXPECT_EQ(lib.Read(id, u"GetSupportFeature"), "131072,0,0,0,0,0,0");
      }
      ConfLibDeviceId none{};
      EXPECT_NE(lib.byId(list, n, &none), 0);
    }
  }
}

TEST(ConfLibrary, EffectsAreKeptPerEndpointAndReadBackAsText) {
  qova::test::ScopedEnv env("QOVA_VIRTUAL_DEVICES", "headset");
  Library lib;
  g_cards.present = {2};
  ASSERT_EQ(lib.create(), 2);
  const ConfLibDeviceId cardPlayback = lib.Endpoint(CONFLIB_LIST_PLAYBACK, 0);
  const ConfLibDeviceId virtualPlayback = lib.Endpoint(CONFLIB_LIST_PLAYBACK, 1);
  const ConfLibDeviceId virtualMic = lib.Endpoint(CONFLIB_LIST_MICROPHONE, 1);
  EXPECT_EQ(lib.Read(cardPlayback, u"EQ_Slider4").rfind("<failed", 0), 0u) << "never written: the chip cannot tell";
  EXPECT_EQ(lib.WriteInt(cardPlayback, u"EQ_Slider4", -7), 0);
  EXPECT_EQ(lib.Read(cardPlayback, u"EQ_Slider4"), "-7");
  EXPECT_EQ(lib.Read(virtualPlayback, u"EQ_Slider4").rfind("<failed", 0), 0u) << "another headset's own";
  EXPECT_EQ(lib.WriteInt(virtualMic, u"MagicVoice_Selection", 2), 0);
  EXPECT_EQ(lib.Read(virtualMic, u"MagicVoice_Selection"), "2");
  // The virtual headset's microphone lives here too.
  EXPECT_EQ(lib.WriteFloat(virtualMic, u"VolumeScalarControl", 0.37f), 0);
  EXPECT_EQ(lib.Read(virtualMic, u"VolumeScalarControl"), "0.370000");
  EXPECT_EQ(lib.Read(virtualMic, u"MuteControl"), "0");
  EXPECT_TRUE(g_cards.log.empty()) << "no card touched for these";
  // Properties of the other endpoint, unknown names and bad identities fail.
  EXPECT_NE(lib.WriteInt(virtualMic, u"EQ_Slider1", 1), 0);
  EXPECT_NE(lib.WriteInt(virtualMic, u"NoSuchProperty", 1), 0);
  EXPECT_NE(lib.WriteInt(virtualMic, u"GetMaxVol", 1), 0) << "ranges are read only";
  ConfLibDeviceId wrongCard = cardPlayback;
  wrongCard.words[2] = 9;
  EXPECT_NE(lib.WriteInt(wrongCard, u"EQ_Slider1", 1), 0);
  const std::u16string longName(200, u'A');
  EXPECT_NE(lib.WriteInt(virtualMic, longName.c_str(), 1), 0);
  EXPECT_NE(lib.property(virtualMic, u"MuteControl", nullptr, nullptr, 0), 0);
}

TEST(ConfLibrary, TheMicrophoneDrivesTheCardsMicControl) {
  qova::test::ScopedEnv env("QOVA_VIRTUAL_DEVICES", "");
  Library lib;
  g_cards.present = {4};
  ASSERT_EQ(lib.create(), 1);
  const ConfLibDeviceId mic = lib.Endpoint(CONFLIB_LIST_MICROPHONE, 0);
  struct Case {
    const char* what;
    int (*act)(Library&, ConfLibDeviceId);
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"mute the input", [](Library& l, ConfLibDeviceId id) { return l.WriteInt(id, u"MuteControl", 1); },
       {"set switch 4 capture 0"}},
      {"input at half", [](Library& l, ConfLibDeviceId id) { return l.WriteFloat(id, u"VolumeScalarControl", 0.5f); },
       {"set volume 4 capture 100"}},
      {"input raw", [](Library& l, ConfLibDeviceId id) { return l.WriteFloat(id, u"VolumeControl", 250.0f); },
       {"set volume 4 capture 200"}},
      {"monitoring on", [](Library& l, ConfLibDeviceId id) { return l.WriteInt(id, u"AAMuteControl", 0); },
       {"set switch 4 playback 1"}},
      {"monitoring level", [](Library& l, ConfLibDeviceId id) { return l.WriteFloat(id, u"AAVolumeScalarControl", 0.25f); },
       {"set volume 4 playback 50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_cards.log.clear();
    EXPECT_EQ(c.act(lib, mic), 0);
    EXPECT_EQ(g_cards.log, c.log);
  }
  g_cards.log.clear();
  EXPECT_EQ(lib.Read(mic, u"MuteControl"), "1");
  EXPECT_EQ(lib.Read(mic, u"VolumeScalarControl"), "1.000000");
  EXPECT_EQ(lib.Read(mic, u"AAVolumeScalarControl", 0), "0.250000");
  EXPECT_EQ(lib.Read(mic, u"GetMaxVol"), "200.000000");
  EXPECT_EQ(g_cards.log, (std::vector<std::string>{"get switch 4 capture", "get volume 4 capture", "get volume 4 playback"}));

  // A card that refuses: every Mic call says so.
  g_cards.fail = true;
  EXPECT_NE(lib.WriteInt(mic, u"MuteControl", 0), 0);
  EXPECT_NE(lib.WriteFloat(mic, u"AAVolumeScalarControl", 0.5f), 0);
  EXPECT_EQ(lib.Read(mic, u"MuteControl").rfind("<failed", 0), 0u);
  EXPECT_EQ(lib.Read(mic, u"GetAAMaxVol").rfind("<failed", 0), 0u);
  // The effects without a mixer control do not need the card.
  EXPECT_EQ(lib.WriteInt(mic, u"Enable_MAGICVOICE", 1), 0);
}
