#include "pages/headset/HeadsetAudio.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/DebugLog.h"
#include "platform/base/Paths.h"

namespace {

constexpr const char* kLibraryFile = "SDK/x64/vista/osConfLib.so";
constexpr int kFeatureFields = 7;
// Playback endpoints by preference of their type code.
constexpr std::int32_t kPlaybackTypes[] = {1, 12, 7, 4};

const ConfLibFunctionTable* g_override = nullptr;

template <class Fn>
void Resolve(void* library, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(dlsym(library, name));
}

}  // namespace

ConfLibFunctionTable& ConfLibFunctions() {
  static ConfLibFunctionTable table;
  return table;
}

AudioDeviceRecord& PlaybackAudioDevice() {
  static AudioDeviceRecord record;
  return record;
}

AudioDeviceRecord& MicrophoneAudioDevice() {
  static AudioDeviceRecord record;
  return record;
}

void SetConfLibOverride(const ConfLibFunctionTable* table) { g_override = table; }

std::string ConfLibPath() { return qova::JoinPath(qova::ExecutableDir(), kLibraryFile); }

int LoadConfLib() {
  if (g_override) {
    ConfLibFunctions() = *g_override;
    return 1;
  }
  const std::string path = ConfLibPath();
  // An absolute path: dlopen takes the file itself, never one found on the
  // library search path.
  if (path.empty() || path[0] != '/') {
    DebugOutputF("audio: no absolute path for the configuration library (%s)", path.c_str());
    return 0;
  }
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    DebugOutputF("audio: configuration library not loaded: %s", why ? why : path.c_str());
    return 0;
  }
  ConfLibFunctionTable& t = ConfLibFunctions();
  Resolve(library, "ConfLibInit", t.ConfLibInit);
  Resolve(library, "GetDeviceById", t.GetDeviceById);
  Resolve(library, "PropertyControl", t.PropertyControl);
  Resolve(library, "RegisterCallbackFunction", t.RegisterCallbackFunction);
  Resolve(library, "GetDeviceCount", t.GetDeviceCount);
  Resolve(library, "CreateDeviceList", t.CreateDeviceList);
  Resolve(library, "ConfLibUnInit", t.ConfLibUnInit);
  Resolve(library, "ShowAsioPanel", t.ShowAsioPanel);
  Resolve(library, "PlayTestSound", t.PlayTestSound);
  Resolve(library, "StopTestSound", t.StopTestSound);
  Resolve(library, "CloseTestSound", t.CloseTestSound);
  // The library stays loaded for the life of the program.
  return 1;
}

std::vector<std::string> SplitString(const std::string& text, char delimiter) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(delimiter, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// ---------------------------------------------------------------------------
// Property I/O

bool CHeadsetAudioIo::Call(const AudioDeviceRecord& device, const char16_t* name, std::uint8_t* value,
                           const PropertyParam* param, std::uint8_t* paramBuffer, bool zeroParam, int set) {
  const ConfLibFunctionTable& lib = ConfLibFunctions();
  if (!lib.PropertyControl) return false;
  void* valuePtr = value;
  void* paramPtr = paramBuffer;
  std::memset(paramBuffer, 0, kBufferSize);
  if (param) std::memcpy(paramBuffer, param, sizeof *param);
  const bool withParam = param || zeroParam;
  return lib.PropertyControl(device.id, name, &valuePtr, withParam ? &paramPtr : nullptr, set) == 0;
}

bool CHeadsetAudioIo::Read(const AudioDeviceRecord& device, const char16_t* name, const PropertyParam* param,
                           std::string* text, bool zeroParam) {
  m_readValue.fill(0);
  if (!Call(device, name, m_readValue.data(), param, m_readParam.data(), zeroParam, 0)) return false;
  // The library's text ends within the buffer, whatever it left there.
  m_readValue[kBufferSize - 1] = 0;
  if (text) *text = reinterpret_cast<const char*>(m_readValue.data());
  return true;
}

bool CHeadsetAudioIo::ReadInt(const AudioDeviceRecord& device, const char16_t* name, const PropertyParam* param,
                              std::int32_t* value) {
  std::string text;
  if (!Read(device, name, param, &text)) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  if (value) *value = static_cast<std::int32_t>(v);
  return true;
}

bool CHeadsetAudioIo::ReadNumber(const AudioDeviceRecord& device, const char16_t* name, const PropertyParam* param,
                                 double* value) {
  std::string text;
  if (!Read(device, name, param, &text)) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !(v == v)) return false;
  if (value) *value = v;
  return true;
}

bool CHeadsetAudioIo::Write(const AudioDeviceRecord& device, const char16_t* name, const void* four,
                            const PropertyParam* param) {
  m_writeValue.fill(0);
  std::memcpy(m_writeValue.data(), four, 4);
  return Call(device, name, m_writeValue.data(), param, m_writeParam.data(), false, 1);
}

bool CHeadsetAudioIo::WriteInt(const AudioDeviceRecord& device, const char16_t* name, std::int32_t value,
                               const PropertyParam* param) {
  return Write(device, name, &value, param);
}

bool CHeadsetAudioIo::WriteFloat(const AudioDeviceRecord& device, const char16_t* name, float value,
                                 const PropertyParam* param) {
  static_assert(sizeof(float) == 4);
  return Write(device, name, &value, param);
}

// ---------------------------------------------------------------------------
// Endpoints

void QueryAudioFeatures(CHeadsetAudioIo& io, AudioDeviceRecord& record, const AudioFailureSink& failed) {
  if (record.TypeCode() < 1) return;
  std::string text;
  if (!io.Read(record, u"GetSupportFeature", nullptr, &text)) return;
  const std::vector<std::string> pieces = SplitString(text, ',');
  if (pieces.size() < kFeatureFields) {
    if (failed) failed(L"UpdateAPOAvailable failed!");
    return;
  }
  record.features = static_cast<std::int32_t>(std::strtol(pieces[0].c_str(), nullptr, 10));
  record.field4 = static_cast<std::int32_t>(std::strtol(pieces[4].c_str(), nullptr, 10));
  record.field6 = static_cast<std::int32_t>(std::strtol(pieces[6].c_str(), nullptr, 10));
}

void ScanAudioDevices(CHeadsetAudioIo& io, const AudioFailureSink& failed) {
  const ConfLibFunctionTable& lib = ConfLibFunctions();
  if (!lib.GetDeviceCount || !lib.GetDeviceById) return;
  int count = 0;
  if (lib.GetDeviceCount(CONFLIB_LIST_PLAYBACK, &count) != 0) count = 0;
  bool found = false;
  for (std::int32_t type : kPlaybackTypes) {
    for (int i = 0; i < count && !found; ++i) {
      ConfLibDeviceId id{};
      if (lib.GetDeviceById(CONFLIB_LIST_PLAYBACK, i, &id) != 0) continue;
      if (id.words[1] == type && id.words[3] == 1) {
        PlaybackAudioDevice().id = id;
        found = true;
      }
    }
    if (found) break;
  }
  count = 0;
  if (lib.GetDeviceCount(CONFLIB_LIST_MICROPHONE, &count) != 0) count = 0;
  for (int i = 0; i < count; ++i) {
    ConfLibDeviceId id{};
    if (lib.GetDeviceById(CONFLIB_LIST_MICROPHONE, i, &id) != 0) continue;
    if (id.words[1] == CONFLIB_TYPE_MICROPHONE) {
      MicrophoneAudioDevice().id = id;
      break;
    }
  }
  QueryAudioFeatures(io, MicrophoneAudioDevice(), failed);
  QueryAudioFeatures(io, PlaybackAudioDevice(), failed);
}
