#include "platform/audiochip/lib/AlsaMixer.h"

#include <alsa/asoundlib.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace qova::audiochip {
namespace {

constexpr const char* kHeadsetUsbId = "0c76:1630";
constexpr const char* kMicControl = "Mic";

bool IsHeadsetCard(int card) {
  std::ifstream in("/proc/asound/card" + std::to_string(card) + "/usbid");
  std::string id;
  if (!(in >> id)) return false;
  for (char& c : id) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return id == kHeadsetUsbId;
}

// One card's mixer with its "Mic" element, closed with the object.
class Mixer {
 public:
  explicit Mixer(int card) {
    if (snd_mixer_open(&handle_, 0) < 0) {
      handle_ = nullptr;
      return;
    }
    const std::string name = "hw:" + std::to_string(card);
    if (snd_mixer_attach(handle_, name.c_str()) < 0 || snd_mixer_selem_register(handle_, nullptr, nullptr) < 0 ||
        snd_mixer_load(handle_) < 0)
      return;
    snd_mixer_selem_id_t* sid = nullptr;
    snd_mixer_selem_id_alloca(&sid);
    snd_mixer_selem_id_set_index(sid, 0);
    snd_mixer_selem_id_set_name(sid, kMicControl);
    elem_ = snd_mixer_find_selem(handle_, sid);
  }
  ~Mixer() {
    if (handle_) snd_mixer_close(handle_);
  }
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  snd_mixer_elem_t* Elem() const { return elem_; }

 private:
  snd_mixer_t* handle_ = nullptr;
  snd_mixer_elem_t* elem_ = nullptr;
};

constexpr snd_mixer_selem_channel_id_t kChannel = SND_MIXER_SCHN_FRONT_LEFT;  // also the mono channel

int ListCards(int* cards, int max) {
  if (!cards || max <= 0) return 0;
  int n = 0;
  int card = -1;
  while (n < max && snd_card_next(&card) == 0 && card >= 0)
    if (IsHeadsetCard(card)) cards[n++] = card;
  return n;
}

int GetSwitch(int card, int capture, int* on) {
  Mixer m(card);
  snd_mixer_elem_t* e = m.Elem();
  if (!e || !on) return -1;
  int v = 0;
  if (capture) {
    if (!snd_mixer_selem_has_capture_switch(e) || snd_mixer_selem_get_capture_switch(e, kChannel, &v) < 0) return -1;
  } else {
    if (!snd_mixer_selem_has_playback_switch(e) || snd_mixer_selem_get_playback_switch(e, kChannel, &v) < 0) return -1;
  }
  *on = v ? 1 : 0;
  return 0;
}

int SetSwitch(int card, int capture, int on) {
  Mixer m(card);
  snd_mixer_elem_t* e = m.Elem();
  if (!e) return -1;
  if (capture)
    return snd_mixer_selem_has_capture_switch(e) && snd_mixer_selem_set_capture_switch_all(e, on ? 1 : 0) >= 0 ? 0 : -1;
  return snd_mixer_selem_has_playback_switch(e) && snd_mixer_selem_set_playback_switch_all(e, on ? 1 : 0) >= 0 ? 0 : -1;
}

int GetVolume(int card, int capture, long* value) {
  Mixer m(card);
  snd_mixer_elem_t* e = m.Elem();
  if (!e || !value) return -1;
  if (capture)
    return snd_mixer_selem_has_capture_volume(e) && snd_mixer_selem_get_capture_volume(e, kChannel, value) >= 0 ? 0 : -1;
  return snd_mixer_selem_has_playback_volume(e) && snd_mixer_selem_get_playback_volume(e, kChannel, value) >= 0 ? 0 : -1;
}

int SetVolume(int card, int capture, long value) {
  Mixer m(card);
  snd_mixer_elem_t* e = m.Elem();
  if (!e) return -1;
  if (capture)
    return snd_mixer_selem_has_capture_volume(e) && snd_mixer_selem_set_capture_volume_all(e, value) >= 0 ? 0 : -1;
  return snd_mixer_selem_has_playback_volume(e) && snd_mixer_selem_set_playback_volume_all(e, value) >= 0 ? 0 : -1;
}

int GetRange(int card, int capture, long* min, long* max) {
  Mixer m(card);
  snd_mixer_elem_t* e = m.Elem();
  if (!e || !min || !max) return -1;
  if (capture)
    return snd_mixer_selem_has_capture_volume(e) && snd_mixer_selem_get_capture_volume_range(e, min, max) >= 0 ? 0 : -1;
  return snd_mixer_selem_has_playback_volume(e) && snd_mixer_selem_get_playback_volume_range(e, min, max) >= 0 ? 0 : -1;
}

}  // namespace

const ConfLibMixerOps& AlsaMixerOps() {
  static const ConfLibMixerOps ops{&ListCards, &GetSwitch, &SetSwitch, &GetVolume, &SetVolume, &GetRange};
  return ops;
}

}  // namespace qova::audiochip
