// Screen frame files and set indexes from the user folder: any bytes, read as
// an index and as a frame, converted for the device and written back, must
// neither crash nor change on a second round.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pages/screen/ScreenFrame.h"

using namespace qova::screen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Json::Value doc;
  Json::Reader reader;
  if (!reader.parse(text, doc, true)) doc = Json::Value();

  for (const std::string& name : IndexNames(doc)) {
    if (IsUsableFrameName(name) && (name.find('/') != std::string::npos || name == "..")) std::abort();
  }
  if (IndexNames(MakeIndex(IndexNames(doc))) != IndexNames(doc)) std::abort();

  const ScreenFrame frame = FrameFromJson(doc);
  if (frame.cells.size() != static_cast<std::size_t>(kCells)) std::abort();
  std::vector<BYTE> slot(kSlotSize);
  WriteRgb565Slot(doc, slot.data());
  std::vector<BYTE> again(kSlotSize);
  WriteRgb565Slot(frame.cells.data(), again.data());
  if (slot != again) std::abort();
  if (FrameFromJson(FrameToJson(frame)) != frame) std::abort();
  return 0;
}
