// The audio chip's configuration library: the entry points of
// ConfLibAbi.h over the headsets it finds. Each headset has a playback
// endpoint (list 0) and a microphone endpoint (list 1). The microphone's
// input and monitoring switches and levels drive the card's "Mic" mixer
// control (capture, and playback for monitoring); every other property
// (equaliser, surround, reverb, voice effects, noise cancelling) has no
// mixer control and is kept here, per headset, for as long as the program
// runs. The virtual headset keeps everything here.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audiochip/ConfLibAbi.h"
#include "platform/audiochip/lib/AlsaMixer.h"

#define QOVA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kMaxHeadsets = 8;
constexpr int kVirtualCard = -1;
constexpr std::size_t kMaxNameLength = 64;
// Field 0 of the features: the voice changer is there.
constexpr const char* kFeatureText = "131072,0,0,0,0,0,0";

enum Result : int {
  kOk = 0,
  kBadArgument = -1,
  kNoEndpoint = -2,
  kNoProperty = -3,
  kNotSet = -4,
  kReadOnly = -5,
  kMixerFailed = -6,
};

enum class Backing {
  kStore,     // kept here
  kSwitch,    // the Mic switch; the property is "muted", the switch "on"
  kScalar,    // the Mic volume as 0.0-1.0 of its range
  kRaw,       // the Mic volume in the control's steps
  kMin,       // its range
  kMax,
  kStep,
  kFeatures,  // "GetSupportFeature"
};

struct Property {
  const char* name;
  std::int32_t endpoint;  // CONFLIB_TYPE_*
  bool isFloat;
  Backing backing;
  int capture;  // the Mic control's capture side (input) or playback side (monitoring)
};

const Property kProperties[] = {
    {"GetSupportFeature", CONFLIB_TYPE_MICROPHONE, false, Backing::kFeatures, 0},
    {"MuteControl", CONFLIB_TYPE_MICROPHONE, false, Backing::kSwitch, 1},
    {"VolumeScalarControl", CONFLIB_TYPE_MICROPHONE, true, Backing::kScalar, 1},
    {"VolumeControl", CONFLIB_TYPE_MICROPHONE, true, Backing::kRaw, 1},
    {"GetMaxVol", CONFLIB_TYPE_MICROPHONE, true, Backing::kMax, 1},
    {"GetMinVol", CONFLIB_TYPE_MICROPHONE, true, Backing::kMin, 1},
    {"GetVolStep", CONFLIB_TYPE_MICROPHONE, true, Backing::kStep, 1},
    {"AAMuteControl", CONFLIB_TYPE_MICROPHONE, false, Backing::kSwitch, 0},
    {"AAVolumeScalarControl", CONFLIB_TYPE_MICROPHONE, true, Backing::kScalar, 0},
    {"AAVolumeControl", CONFLIB_TYPE_MICROPHONE, true, Backing::kRaw, 0},
    {"GetAAMaxVol", CONFLIB_TYPE_MICROPHONE, true, Backing::kMax, 0},
    {"GetAAMinVol", CONFLIB_TYPE_MICROPHONE, true, Backing::kMin, 0},
    {"GetAAVolStep", CONFLIB_TYPE_MICROPHONE, true, Backing::kStep, 0},
    {"Enable_MAGICVOICE", CONFLIB_TYPE_MICROPHONE, false, Backing::kStore, 0},
    {"MagicVoice_Selection", CONFLIB_TYPE_MICROPHONE, false, Backing::kStore, 0},
    {"Enable_MICECHO", CONFLIB_TYPE_MICROPHONE, false, Backing::kStore, 0},
    {"Enable_ENC_LFX", CONFLIB_TYPE_MICROPHONE, false, Backing::kStore, 0},
    {"GetSupportFeature", CONFLIB_TYPE_PLAYBACK, false, Backing::kFeatures, 0},
    {"Enable_EQ_GFX", CONFLIB_TYPE_PLAYBACK, false, Backing::kStore, 0},
    {"EQ_Slider1", CONFLIB_TYPE_PLAYBACK, false, Backing::kStore, 0},
    {"EQ_Slider2", CONFLIB_TYPE_PLAYBACK, false, Backing::kStore, 0},
    {"EQ_Slider3", CONFLIB_TYPE_PLAYBACK, false, Backing::kStore, 0},
    {"EQ_Slider4", CONFLIB_TYPE_PLAYBACK, false, Backing::kStore, 0},
    {"EQ_Slider5", CONFLIB_TYPE_PLAYBACK, false, Backing::kStore, 0},
    {"EQ_Slider6", CONFLIB_TYPE_PLAYBACK, false, Backing::kStore, 0},
    {"EQ_Slider7", CONFLIB_TYPE_PLAYBACK, false, Backing::kStore, 0},
    {"EQ_Slider8", CONFLIB_TYPE_PLAYBACK, false, Backing::kStore, 0},
    {"EQ_Slider9", CONFLIB_TYPE_PLAYBACK, false, Backing::kStore, 0},
    {"EQ_Slider10", CONFLIB_TYPE_PLAYBACK, false, Backing::kStore, 0},
    {"VirtualSurroundEffectControl", CONFLIB_TYPE_PLAYBACK, false, Backing::kStore, 0},
    {"Enable_RFX_GFX", CONFLIB_TYPE_PLAYBACK, false, Backing::kStore, 0},
    {"RFX_ENVIRONMENT", CONFLIB_TYPE_PLAYBACK, false, Backing::kStore, 0},
    {"RFX_ROOMSIZE", CONFLIB_TYPE_PLAYBACK, false, Backing::kStore, 0},
};

// The virtual headset's "Mic" control: 0-100 steps each side.
struct VirtualControl {
  int on;
  long value;
};

struct Headset {
  int card = kVirtualCard;
  // Properties kept here, by name and endpoint type (set once written).
  std::map<std::pair<std::int32_t, std::string>, double> store;
  VirtualControl capture{1, 80};
  VirtualControl playback{0, 50};
};

struct Library {
  std::mutex mutex;
  const ConfLibMixerOps* ops = nullptr;  // null: ALSA
  // Every headset seen, by card; kept across rescans so stored values stay.
  std::vector<Headset> known;
  // The present ones, in list order (indexes into known).
  std::vector<std::size_t> present;

  const ConfLibMixerOps& Ops() const { return ops ? *ops : qova::audiochip::AlsaMixerOps(); }
};

Library& Lib() {
  static Library* lib = new Library;  // the program may call in during its own teardown
  return *lib;
}

bool VirtualHeadsetWanted() {
  const char* list = std::getenv("QOVA_VIRTUAL_DEVICES");
  if (!list) return false;
  std::string s(list);
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t comma = s.find(',', start);
    if (comma == std::string::npos) comma = s.size();
    std::string name = s.substr(start, comma - start);
    const std::size_t a = name.find_first_not_of(" \t");
    const std::size_t b = name.find_last_not_of(" \t");
    if (a != std::string::npos && name.substr(a, b - a + 1) == "headset") return true;
    start = comma + 1;
  }
  return false;
}

std::size_t KnownHeadset(Library& lib, int card) {
  for (std::size_t i = 0; i < lib.known.size(); ++i)
    if (lib.known[i].card == card) return i;
  lib.known.push_back(Headset{});
  lib.known.back().card = card;
  return lib.known.size() - 1;
}

// The name as ASCII, or nothing for a name too long or not ASCII.
std::optional<std::string> NameOf(const char16_t* name) {
  if (!name) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; name[i] != 0; ++i) {
    if (i >= kMaxNameLength || name[i] > 0x7E || name[i] < 0x20) return std::nullopt;
    out.push_back(static_cast<char>(name[i]));
  }
  return out;
}

const Property* FindProperty(const std::string& name, std::int32_t endpoint) {
  for (const Property& p : kProperties)
    if (p.endpoint == endpoint && name == p.name) return &p;
  return nullptr;
}

void PutText(void* buffer, const char* text) {
  std::snprintf(static_cast<char*>(buffer), CONFLIB_BUFFER_SIZE, "%s", text);
}

void PutNumber(void* buffer, double v, bool isFloat) {
  char text[64];
  if (isFloat)
    std::snprintf(text, sizeof text, "%.6f", v);
  else
    std::snprintf(text, sizeof text, "%ld", std::lround(v));
  PutText(buffer, text);
}

// The sound-card side of one headset: the card's mixer, or the virtual one.
class Control {
 public:
  Control(Headset& h, const ConfLibMixerOps& ops, int capture) : h_(h), ops_(ops), capture_(capture) {}

  int GetSwitch(int* on) {
    if (h_.card == kVirtualCard) {
      *on = Virtual().on;
      return kOk;
    }
    return ops_.getSwitch && ops_.getSwitch(h_.card, capture_, on) == 0 ? kOk : kMixerFailed;
  }
  int SetSwitch(bool on) {
    if (h_.card == kVirtualCard) {
      Virtual().on = on ? 1 : 0;
      return kOk;
    }
    return ops_.setSwitch && ops_.setSwitch(h_.card, capture_, on ? 1 : 0) == 0 ? kOk : kMixerFailed;
  }
  int GetRange(long* min, long* max) {
    if (h_.card == kVirtualCard) {
      *min = 0;
      *max = 100;
      return kOk;
    }
    if (!ops_.getRange || ops_.getRange(h_.card, capture_, min, max) != 0) return kMixerFailed;
    return *max >= *min ? kOk : kMixerFailed;
  }
  int GetVolume(long* value) {
    if (h_.card == kVirtualCard) {
      *value = Virtual().value;
      return kOk;
    }
    return ops_.getVolume && ops_.getVolume(h_.card, capture_, value) == 0 ? kOk : kMixerFailed;
  }
  // Held to the control's range.
  int SetVolume(long value) {
    long min = 0, max = 0;
    if (int r = GetRange(&min, &max); r != kOk) return r;
    value = value < min ? min : value > max ? max : value;
    if (h_.card == kVirtualCard) {
      Virtual().value = value;
      return kOk;
    }
    return ops_.setVolume && ops_.setVolume(h_.card, capture_, value) == 0 ? kOk : kMixerFailed;
  }

 private:
  VirtualControl& Virtual() { return capture_ ? h_.capture : h_.playback; }
  Headset& h_;
  const ConfLibMixerOps& ops_;
  int capture_;
};

int Read(Headset& h, const ConfLibMixerOps& ops, const Property& p, void* out) {
  Control c(h, ops, p.capture);
  long min = 0, max = 0, v = 0;
  int on = 0;
  switch (p.backing) {
    case Backing::kFeatures: PutText(out, kFeatureText); return kOk;
    case Backing::kStore: {
      auto it = h.store.find({p.endpoint, p.name});
      if (it == h.store.end()) return kNotSet;
      PutNumber(out, it->second, p.isFloat);
      return kOk;
    }
    case Backing::kSwitch:
      if (int r = c.GetSwitch(&on); r != kOk) return r;
      PutNumber(out, on ? 0 : 1, false);
      return kOk;
    case Backing::kScalar:
      if (int r = c.GetRange(&min, &max); r != kOk) return r;
      if (int r = c.GetVolume(&v); r != kOk) return r;
      PutNumber(out, max > min ? static_cast<double>(v - min) / static_cast<double>(max - min) : 0.0, true);
      return kOk;
    case Backing::kRaw:
      if (int r = c.GetVolume(&v); r != kOk) return r;
      PutNumber(out, static_cast<double>(v), true);
      return kOk;
    case Backing::kMin:
    case Backing::kMax:
      if (int r = c.GetRange(&min, &max); r != kOk) return r;
      PutNumber(out, static_cast<double>(p.backing == Backing::kMin ? min : max), true);
      return kOk;
    case Backing::kStep:
      if (int r = c.GetRange(&min, &max); r != kOk) return r;
      PutNumber(out, 1.0, true);
      return kOk;
  }
  return kNoProperty;
}

int Write(Headset& h, const ConfLibMixerOps& ops, const Property& p, const void* in) {
  std::int32_t asInt = 0;
  float asFloat = 0;
  std::memcpy(&asInt, in, sizeof asInt);
  std::memcpy(&asFloat, in, sizeof asFloat);
  const double value = p.isFloat ? static_cast<double>(asFloat) : static_cast<double>(asInt);
  if (!std::isfinite(value)) return kBadArgument;
  Control c(h, ops, p.capture);
  long min = 0, max = 0;
  switch (p.backing) {
    case Backing::kStore: h.store[{p.endpoint, p.name}] = value; return kOk;
    case Backing::kSwitch: return c.SetSwitch(asInt == 0);
    case Backing::kScalar: {
      if (int r = c.GetRange(&min, &max); r != kOk) return r;
      const double s = value < 0 ? 0 : value > 1 ? 1 : value;
      return c.SetVolume(min + std::lround(s * static_cast<double>(max - min)));
    }
    case Backing::kRaw: return c.SetVolume(std::lround(value));
    default: return kReadOnly;
  }
}

}  // namespace

QOVA_EXPORT int ConfLibInit() { return kOk; }

QOVA_EXPORT int ConfLibUnInit() { return kOk; }

QOVA_EXPORT int CreateDeviceList() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.mutex);
  lib.present.clear();
  int cards[kMaxHeadsets] = {};
  const ConfLibMixerOps& ops = lib.Ops();
  const int n = ops.listCards ? ops.listCards(cards, kMaxHeadsets) : 0;
  for (int i = 0; i < n && i < kMaxHeadsets; ++i) lib.present.push_back(KnownHeadset(lib, cards[i]));
  if (VirtualHeadsetWanted() && lib.present.size() < kMaxHeadsets) lib.present.push_back(KnownHeadset(lib, kVirtualCard));
  return static_cast<int>(lib.present.size());
}

QOVA_EXPORT int GetDeviceCount(int list, int* count) {
  if (!count || (list != CONFLIB_LIST_PLAYBACK && list != CONFLIB_LIST_MICROPHONE)) return kBadArgument;
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.mutex);
  *count = static_cast<int>(lib.present.size());
  return kOk;
}

QOVA_EXPORT int GetDeviceById(int list, int index, ConfLibDeviceId* id) {
  if (!id || (list != CONFLIB_LIST_PLAYBACK && list != CONFLIB_LIST_MICROPHONE)) return kBadArgument;
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= lib.present.size()) return kNoEndpoint;
  const Headset& h = lib.known[lib.present[static_cast<std::size_t>(index)]];
  id->words[0] = index;
  id->words[1] = list == CONFLIB_LIST_PLAYBACK ? CONFLIB_TYPE_PLAYBACK : CONFLIB_TYPE_MICROPHONE;
  id->words[2] = h.card;
  id->words[3] = 1;
  return kOk;
}

QOVA_EXPORT int PropertyControl(ConfLibDeviceId id, const char16_t* name, void** value, void** param, int set) {
  (void)param;  // one value per property here, whatever the channel
  if (!value || !*value) return kBadArgument;
  const std::optional<std::string> n = NameOf(name);
  if (!n) return kBadArgument;
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.mutex);
  const std::int32_t index = id.words[0];
  if (index < 0 || static_cast<std::size_t>(index) >= lib.present.size()) return kNoEndpoint;
  Headset& h = lib.known[lib.present[static_cast<std::size_t>(index)]];
  if (h.card != id.words[2]) return kNoEndpoint;
  const Property* p = FindProperty(*n, id.words[1]);
  if (!p) return kNoProperty;
  return set ? Write(h, lib.Ops(), *p, *value) : Read(h, lib.Ops(), *p, *value);
}

QOVA_EXPORT int RegisterCallbackFunction(void (*)(int, void*), void*) { return kOk; }

QOVA_EXPORT int ShowAsioPanel() { return kNoEndpoint; }

QOVA_EXPORT int PlayTestSound(ConfLibDeviceId, int) { return kNoEndpoint; }

QOVA_EXPORT int StopTestSound(ConfLibDeviceId) { return kOk; }

QOVA_EXPORT int CloseTestSound(ConfLibDeviceId) { return kOk; }

QOVA_EXPORT void QovaConfLibSetMixerOps(const ConfLibMixerOps* ops) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.mutex);
  lib.ops = ops;
}
