#pragma once
// Interface paths in the form the program parses:
//   hid#vid_320f&pid_5055&mi_01&col04#hidraw3
// "&mi_XX" only for a USB interface, "&colXX" only when the interface has
// more than one top-level collection (numbered from 1), the node last.
#include <cstdint>
#include <string>
#include <string_view>

namespace qova::hid {

struct HidPathParts {
  std::uint16_t vendor_id = 0;
  std::uint16_t product_id = 0;
  int interface_number = -1;     // -1: no "&mi_" part
  std::uint16_t collection = 0;  // 0: no "&col" part
  std::string node;
};

std::string MakeHidPath(std::uint16_t vendor_id, std::uint16_t product_id, int interface_number,
                        std::uint16_t collection, std::string_view node);
// Strict reading of a path made by MakeHidPath (letters in any case); false
// for anything else.
bool ParseHidPath(std::string_view path, HidPathParts* out);
// Node names that may stand in a path: 1-64 of [A-Za-z0-9._-], not "." or "..".
bool IsValidNodeName(std::string_view node);

}  // namespace qova::hid
