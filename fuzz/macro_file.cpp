// Macro files from elsewhere (imports, edited lists): any bytes, read as a
// list file and as a macro file, shown as rows and written back, must neither
// crash nor produce a file the readers cannot read again.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "panels/MacroFiles.h"
#include "panels/MacroRecord.h"
#include "panels/MacroRows.h"
#include "platform/base/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Read as the program reads such files: through the guarded parser, which
  // refuses deep nesting instead of throwing.
  Json::Value doc;
  qova::ParseJsonText(text, &doc, true);

  for (const MacroInfoEntry& entry : MacroListOf(doc)) (void)MacroFilePath(L"/tmp/macros/", entry.id);

  std::vector<Json::Value> saved;
  for (const Json::Value& event : MacroEventsOf(doc)) {
    (void)DescribeMacroEvent(event);
    const CDuiString delay = MacroDelayText(event);
    // A row's stored text goes back into the file as the editor saves it.
    std::optional<Json::Value> row = MacroEventFromText(MacroEventToText(event));
    if (!row) continue;
    (*row)["Delay"] = DecimalText(ClampMacroDelay(MacroEventDelay(event))).ToUtf8();
    saved.push_back(*row);
    (void)delay;
  }
  Json::StyledWriter writer;
  const std::string out = writer.write(BuildMacroFile(L"m", L"2024_01_01_00_00_00_000", saved));
  Json::Value back;
  if (qova::ParseJsonText(out, &back, true) != qova::JsonTextError::kNone || MacroEventsOf(back).size() != saved.size())
    std::abort();

  // The same bytes as hook records.
  if (size >= sizeof(MacroMouseHookRecord) + 4) {
    MacroKeyHookRecord key{};
    MacroMouseHookRecord mouse{};
    std::memcpy(&key, data, sizeof key < size ? sizeof key : size);
    std::memcpy(&mouse, data, sizeof mouse);
    UINT message = data[size - 4] | data[size - 3] << 8;
    KeyRepeatFilter kf;
    MouseRepeatFilter mf;
    (void)KeyHookToAction(message, key, kf);
    (void)MouseHookToAction(message, mouse, mf);
  }
  return 0;
}
