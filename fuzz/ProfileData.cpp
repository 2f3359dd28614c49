// A profile entry from anywhere (an imported or hand-edited profile): every
// getter and setter of every device kind must cope without throwing,
// crashing or growing without bound.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Profiledata.h"
#include "core/ProfiledataJson.h"
#include "platform/base/JsonText.h"

using qova::profile_json::Member;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Read as the program reads profile files: through the guarded parser.
  Json::Value doc;
  if (qova::ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), &doc) !=
      qova::JsonTextError::kNone)
    return 0;
  const Json::Value& devices = Member(doc, "Device");
  const Json::Value& entry = devices.isArray() && !devices.empty() ? devices[0] : doc;

  CKeyboardProfiledata kb;
  kb.SetCurrentEntry(entry);
  LightParams light = kb.GetLightInfo();
  kb.GetAudioLightInfo();
  kb.GetLightList();
  std::vector<KeyAssignmentEntry> keys = kb.GetKeyAssignments();
  kb.GetKeyboardSystemStages();
  kb.GetFrameIntervalTime();
  kb.GetFnKeysetFlag();
  kb.GetCustomLightColors(kb.GetCustomLightModeGroupIndex(), 170);
  kb.GetCustomLightColors(light.customGroup, 170);
  if (keys.size() > 512) keys.resize(512);
  kb.SetKeyAssignments(keys);
  kb.SetLightInfo(light);
  kb.SetKeyboardSystemStages(kb.GetKeyboardSystemStages());

  CMouseProfiledata ms;
  ms.SetCurrentEntry(entry);
  std::vector<DpiStage> stages = ms.GetDpiStages();
  ms.SetActiveDpiStage(ms.GetActiveDpiStage());
  ms.GetMouseSystemStages();
  ms.GetCorrectInfo();
  if (stages.size() > 16) stages.resize(16);
  ms.SetDpiStages(stages);
  ms.SetMouseSystemStages(ms.GetMouseSystemStages());

  CHs6533Profiledata hs;
  hs.SetCurrentEntry(entry);
  HeadsetSystemSetStages audio = hs.GetSystemSetStages();
  hs.GetEqHzValues(audio.eqType);
  hs.GetCustomEqHzValues(audio.customEqSelectIndex);
  std::vector<CDuiString> names = hs.GetCustomEqNames();
  if (names.size() > 64) names.resize(64);
  hs.SetCustomEqNames(names);
  hs.SetSystemSetStages(audio);

  LightListEntry area[16];
  ReadLightList(entry.isArray() ? entry : Member(entry, "LightList"), area, 16);
  if (entry.isArray())
    for (const Json::Value& e : entry) ReadMacroEvent(e);
  return 0;
}
