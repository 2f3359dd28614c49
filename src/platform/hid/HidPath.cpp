#include "platform/hid/HidPath.h"

#include <cstdio>

namespace qova::hid {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Consumes `marker` (case-insensitively) at the front of `s`.
bool Eat(std::string_view& s, std::string_view marker) {
  if (s.size() < marker.size()) return false;
  for (std::size_t i = 0; i < marker.size(); ++i)
    if (Lower(s[i]) != marker[i]) return false;
  s.remove_prefix(marker.size());
  return true;
}

// Consumes exactly `digits` hexadecimal digits.
bool EatHex(std::string_view& s, int digits, unsigned* out) {
  if (s.size() < static_cast<std::size_t>(digits)) return false;
  unsigned v = 0;
  for (int i = 0; i < digits; ++i) {
    char c = Lower(s[i]);
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  s.remove_prefix(digits);
  *out = v;
  return true;
}

}  // namespace

std::string MakeHidPath(std::uint16_t vendor_id, std::uint16_t product_id, int interface_number,
                        std::uint16_t collection, std::string_view node) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "hid#vid_%04x&pid_%04x", vendor_id, product_id);
  std::string path(buf, static_cast<std::size_t>(n));
  if (interface_number >= 0 && interface_number <= 0xFF) {
    std::snprintf(buf, sizeof buf, "&mi_%02x", interface_number);
    path += buf;
  }
  if (collection != 0) {
    std::snprintf(buf, sizeof buf, "&col%02x", collection & 0xFF);
    path += buf;
  }
  path += '#';
  path += node;
  return path;
}

bool ParseHidPath(std::string_view s, HidPathParts* out) {
  HidPathParts parts;
  unsigned v = 0;
  if (!Eat(s, "hid#vid_") || !EatHex(s, 4, &v)) return false;
  parts.vendor_id = static_cast<std::uint16_t>(v);
  if (!Eat(s, "&pid_") || !EatHex(s, 4, &v)) return false;
  parts.product_id = static_cast<std::uint16_t>(v);
  if (Eat(s, "&mi_")) {
    if (!EatHex(s, 2, &v)) return false;
    parts.interface_number = static_cast<int>(v);
  }
  if (Eat(s, "&col")) {
    if (!EatHex(s, 2, &v) || v == 0) return false;
    parts.collection = static_cast<std::uint16_t>(v);
  }
  if (!Eat(s, "#") || !IsValidNodeName(s)) return false;
  parts.node = std::string(s);
  if (out) *out = std::move(parts);
  return true;
}

bool IsValidNodeName(std::string_view node) {
  if (node.empty() || node.size() > 64 || node == "." || node == "..") return false;
  for (char c : node) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace qova::hid
