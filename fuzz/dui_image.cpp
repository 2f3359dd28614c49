// Picture decoding (PNG, JPEG, BMP, ICO/CUR) and the image-description and
// text-markup parsers: all read what skin files and users hand the program.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dui/render/DrawInfo.h"
#include "platform/dui/render/Image.h"
#include "platform/dui/render/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto img = qova::dui::DecodeImage(data, size, size ? data[0] * 0x01010101u : 0, &error);
  if (img && (img->nX <= 0 || img->nY <= 0)) __builtin_trap();
  const CDuiString text = CDuiString::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
  TDrawInfo info;
  info.Parse(text, text);
  std::string markup;
  qova::dui::ToPangoMarkup(text, nullptr, &markup);
  return 0;
}
