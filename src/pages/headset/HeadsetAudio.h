#pragma once
// The headset's audio side: the chip's configuration library, loaded once
// per process from the SDK folder beside the executable, the two endpoints
// every headset page works on (playback for the equaliser, surround and
// reverb; the microphone for input, monitoring and voice effects), and the
// property reads and writes a page makes through it.
//
// Threads: the UI thread only (library, endpoints and buffers take no lock).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audiochip/ConfLibAbi.h"
#include "platform/base/UIString.h"

// The library's entry points; empty until LoadConfLib fills them.
struct ConfLibFunctionTable {
  ConfLibInitFn ConfLibInit = nullptr;
  GetDeviceByIdFn GetDeviceById = nullptr;
  PropertyControlFn PropertyControl = nullptr;
  RegisterCallbackFunctionFn RegisterCallbackFunction = nullptr;
  GetDeviceCountFn GetDeviceCount = nullptr;
  CreateDeviceListFn CreateDeviceList = nullptr;
  ConfLibUnInitFn ConfLibUnInit = nullptr;
  ShowAsioPanelFn ShowAsioPanel = nullptr;
  PlayTestSoundFn PlayTestSound = nullptr;
  StopTestSoundFn StopTestSound = nullptr;
  CloseTestSoundFn CloseTestSound = nullptr;
};

// One endpoint as the library identifies it, with its feature fields.
struct AudioDeviceRecord {
  ConfLibDeviceId id{};       // word 1 the type code, word 3 a flag
  std::int32_t features = 0;  // field 0 of "GetSupportFeature"
  std::int32_t field4 = 0;    // kept, not used
  std::int32_t field6 = 0;    // kept, not used
  std::int32_t TypeCode() const { return id.words[1]; }
};

// A property's parameter block; a new one is -1, -1, 0.
struct PropertyParam {
  std::int32_t channel = -1;
  std::int32_t second = -1;
  std::int32_t third = 0;
};

ConfLibFunctionTable& ConfLibFunctions();
AudioDeviceRecord& PlaybackAudioDevice();
AudioDeviceRecord& MicrophoneAudioDevice();

// The library's file: the executable's folder + "SDK/x64/vista/osConfLib.so".
std::string ConfLibPath();
// Loads the library by that absolute path (never by a search) and fills the
// table by name. 1 when loaded, else 0 and the table stays as it was.
int LoadConfLib();
// Tests: LoadConfLib takes this table instead of the file (null: the file).
void SetConfLibOverride(const ConfLibFunctionTable* table);

// The non-empty pieces of `text` between delimiters.
std::vector<std::string> SplitString(const std::string& text, char delimiter);

// Reads and writes properties through one page's buffers. Every call
// fails (false) when the library is not loaded.
class CHeadsetAudioIo {
 public:
  static constexpr std::size_t kBufferSize = CONFLIB_BUFFER_SIZE;

  // The answer's text, read within the buffer even when the library left
  // no terminator. `param` null passes no parameter block; `zeroParam`
  // passes a zeroed one.
  bool Read(const AudioDeviceRecord& device, const char16_t* name, const PropertyParam* param, std::string* text,
            bool zeroParam = false);
  bool ReadInt(const AudioDeviceRecord& device, const char16_t* name, const PropertyParam* param, std::int32_t* value);
  bool ReadNumber(const AudioDeviceRecord& device, const char16_t* name, const PropertyParam* param, double* value);
  bool WriteInt(const AudioDeviceRecord& device, const char16_t* name, std::int32_t value, const PropertyParam* param);
  bool WriteFloat(const AudioDeviceRecord& device, const char16_t* name, float value, const PropertyParam* param);

 private:
  bool Call(const AudioDeviceRecord& device, const char16_t* name, std::uint8_t* value, const PropertyParam* param,
            std::uint8_t* paramBuffer, bool zeroParam, int set);
  bool Write(const AudioDeviceRecord& device, const char16_t* name, const void* four, const PropertyParam* param);

  using Buffer = std::array<std::uint8_t, kBufferSize>;
  // Write value, write parameter, read value, read parameter.
  Buffer m_writeValue{};
  Buffer m_writeParam{};
  Buffer m_readValue{};
  Buffer m_readParam{};
};

// Picks the two endpoints: playback from list 0 by the type codes 1, 12, 7
// and 4 in that order (flag word 1), the microphone from list 1 (type 2);
// then reads each one's features. A list without a match leaves its record.
// `failed` is told of a feature answer with fewer than seven fields.
using AudioFailureSink = std::function<void(const wchar_t* text)>;
void ScanAudioDevices(CHeadsetAudioIo& io, const AudioFailureSink& failed);
void QueryAudioFeatures(CHeadsetAudioIo& io, AudioDeviceRecord& record, const AudioFailureSink& failed);
