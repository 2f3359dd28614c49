#pragma once
// The audio chip's configuration library ("SDK/x64/vista/osConfLib.so"
// beside the executable): the eleven entry points the headset page loads by
// name, with the forms both sides rely on. The library is our own; this
// header is the whole contract between it and the program.
//
// - Every entry answers an int; 0 is success for ConfLibInit and
//   PropertyControl.
// - Endpoints are kept in two lists: 0 the headsets' playback endpoints,
//   1 their microphones. An endpoint's identity is four int32 passed by
//   value: word 0 the headset, word 1 the endpoint's type code
//   (CONFLIB_TYPE_*), word 2 the sound card (-1 for the virtual headset),
//   word 3 a flag (1).
// - Property names are NUL-terminated UTF-16.
// - `value` and `param` point to the address of a 1024-byte buffer. A read
//   (set 0) leaves the answer as NUL-terminated 8-bit text in the value
//   buffer; a write (set 1) takes four bytes from it: a 32-bit integer or a
//   32-bit float, as the property is. A parameter block is three int32; the
//   volume properties take the channel from its first (-1 the master
//   channel, 0 monitoring). `param` may be null.
#include <cstdint>

extern "C" {

struct ConfLibDeviceId {
  std::int32_t words[4];
};
static_assert(sizeof(ConfLibDeviceId) == 16);

enum : std::int32_t {
  CONFLIB_LIST_PLAYBACK = 0,
  CONFLIB_LIST_MICROPHONE = 1,
  CONFLIB_TYPE_PLAYBACK = 1,
  CONFLIB_TYPE_MICROPHONE = 2,
  CONFLIB_BUFFER_SIZE = 1024,
  // Feature mask bits of "GetSupportFeature" field 0.
  CONFLIB_FEATURE_MAGIC_VOICE = 0x20000,
};

using ConfLibInitFn = int (*)();
using ConfLibUnInitFn = int (*)();
using CreateDeviceListFn = int (*)();
using GetDeviceCountFn = int (*)(int list, int* count);
using GetDeviceByIdFn = int (*)(int list, int index, ConfLibDeviceId* id);
using PropertyControlFn = int (*)(ConfLibDeviceId id, const char16_t* name, void** value, void** param, int set);
using RegisterCallbackFunctionFn = int (*)(void (*callback)(int event, void* context), void* context);
using ShowAsioPanelFn = int (*)();
using PlayTestSoundFn = int (*)(ConfLibDeviceId id, int channel);
using StopTestSoundFn = int (*)(ConfLibDeviceId id);
using CloseTestSoundFn = int (*)(ConfLibDeviceId id);

}  // extern "C"

// The entry names, as the library exports them.
inline constexpr const char* kConfLibEntryNames[] = {
    "ConfLibInit",   "GetDeviceById", "PropertyControl", "RegisterCallbackFunction",
    "GetDeviceCount", "CreateDeviceList", "ConfLibUnInit", "ShowAsioPanel",
    "PlayTestSound", "StopTestSound",  "CloseTestSound",
};
inline constexpr int kConfLibEntryCount = 11;
static_assert(sizeof(kConfLibEntryNames) / sizeof(kConfLibEntryNames[0]) == kConfLibEntryCount);

// The library's test seam (not a chip entry): the sound-card side it works
// on, replaceable by a recording fake. Null functions fail.
extern "C" {
struct ConfLibMixerOps {
  // The card numbers of the headsets present (USB 0C76:1630), at most `max`.
  int (*listCards)(int* cards, int max);
  // capture 1: the card's "Mic" capture control, 0: its playback
  // (monitoring) control. Volumes are the control's raw steps.
  int (*getSwitch)(int card, int capture, int* on);
  int (*setSwitch)(int card, int capture, int on);
  int (*getVolume)(int card, int capture, long* value);
  int (*setVolume)(int card, int capture, long value);
  int (*getRange)(int card, int capture, long* min, long* max);
};
// Replaces the sound-card side (null: back to ALSA); takes effect at the
// next CreateDeviceList.
using ConfLibSetMixerOpsFn = void (*)(const ConfLibMixerOps* ops);
}
inline constexpr const char* kConfLibSetMixerOpsName = "QovaConfLibSetMixerOps";
