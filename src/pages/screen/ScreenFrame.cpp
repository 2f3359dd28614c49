#include "pages/screen/ScreenFrame.h"

#include <algorithm>
#include <cstring>

namespace qova::screen {

namespace {

BYTE ByteOf(const Json::Value& object, const char* key) {
  if (!object.isObject()) return 0;
  const Json::Value& v = object[key];
  if (!v.isIntegral()) return 0;
  return static_cast<BYTE>(v.asLargestInt() & 0xFF);
}

int IntOf(const Json::Value& object, const char* key) {
  if (!object.isObject()) return 0;
  const Json::Value& v = object[key];
  return v.isInt() ? v.asInt() : 0;
}

ScreenColor ColorOf(const Json::Value& doc, const char* key) {
  const Json::Value& c = doc.isObject() ? doc[key] : Json::Value::nullSingleton();
  return {ByteOf(c, "Red"), ByteOf(c, "Green"), ByteOf(c, "Blue")};
}

Json::Value ColorJson(const ScreenColor& c) {
  Json::Value v(Json::objectValue);
  v["Red"] = c.red;
  v["Green"] = c.green;
  v["Blue"] = c.blue;
  return v;
}

const Json::Value& PixelArray(const Json::Value& doc) {
  if (!doc.isObject()) return Json::Value::nullSingleton();
  const Json::Value& p = doc["Pixel"];
  return p.isArray() ? p : Json::Value::nullSingleton();
}

void PutPixel(BYTE* slot, int cell, BYTE red, BYTE green, BYTE blue) {
  const WORD v = Rgb565(red, green, blue);
  slot[cell * 2] = static_cast<BYTE>(v >> 8);
  slot[cell * 2 + 1] = static_cast<BYTE>(v & 0xFF);
}

}  // namespace

bool ScreenFrame::SetPoint(int row, int column, const ScreenPixel& pixel) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return false;
  cells[static_cast<std::size_t>(row * kColumns + column)] = pixel;
  return true;
}

void InvertColors(ScreenFrame& frame) {
  for (ScreenPixel& p : frame.cells) {
    p.red = static_cast<BYTE>(255 - p.red);
    p.green = static_cast<BYTE>(255 - p.green);
    p.blue = static_cast<BYTE>(255 - p.blue);
  }
  frame.background = ScreenColor{static_cast<BYTE>(255 - frame.background.red),
                                 static_cast<BYTE>(255 - frame.background.green),
                                 static_cast<BYTE>(255 - frame.background.blue)};
}

void ClearToBackground(ScreenFrame& frame) {
  const ScreenColor bg = frame.background;
  for (ScreenPixel& p : frame.cells) p = ScreenPixel{bg.red, bg.green, bg.blue, 0};
}

Json::Value FrameToJson(const ScreenFrame& frame) {
  Json::Value doc(Json::objectValue);
  doc["PenColor"] = ColorJson(frame.pen);
  doc["BkGroundColor"] = ColorJson(frame.background);
  Json::Value& pixels = doc["Pixel"] = Json::Value(Json::arrayValue);
  pixels.resize(kCells);
  for (int k = 0; k < kCells; ++k) {
    const ScreenPixel& p = frame.cells[static_cast<std::size_t>(k)];
    Json::Value& cell = pixels[k] = Json::Value(Json::objectValue);
    cell["Red"] = p.red;
    cell["Green"] = p.green;
    cell["Blue"] = p.blue;
    cell["Flag"] = p.Flag;
  }
  return doc;
}

ScreenFrame FrameFromJson(const Json::Value& doc) {
  ScreenFrame frame;
  frame.pen = ColorOf(doc, "PenColor");
  frame.background = ColorOf(doc, "BkGroundColor");
  const Json::Value& pixels = PixelArray(doc);
  const int n = std::min(kCells, static_cast<int>(pixels.size()));
  for (int k = 0; k < n; ++k) {
    const Json::Value& c = pixels[k];
    frame.cells[static_cast<std::size_t>(k)] = {ByteOf(c, "Red"), ByteOf(c, "Green"), ByteOf(c, "Blue"),
                                                IntOf(c, "Flag")};
  }
  return frame;
}

const wchar_t* IndexFileName(int set) {
  return set == 0 ? L"ScreenFrame1.json" : set == 1 ? L"ScreenFrame2.json" : nullptr;
}

const char* FrameNamePrefix(int set) { return set == 1 ? "e_ScreenCustom2_" : "e_ScreenCustom1_"; }

std::string FrameNameFor(int set, int i) { return FrameNamePrefix(set) + std::to_string(i); }

const wchar_t* PreviewFileName(int set) { return set == 1 ? L"2.png" : L"1.png"; }

bool IsUsableFrameName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return ch == '/' || ch == '\\' || ch == ':' || u < 0x20 || u == 0x7F;
  });
}

std::vector<std::string> IndexNames(const Json::Value& index) {
  std::vector<std::string> out;
  if (!index.isObject()) return out;
  const Json::Value& frames = index["Frame"];
  if (!frames.isArray()) return out;
  for (const Json::Value& e : frames) {
    const Json::Value& name = e.isObject() ? e["FrameName"] : Json::Value::nullSingleton();
    out.push_back(name.isString() ? name.asString() : std::string());
  }
  return out;
}

Json::Value MakeIndex(const std::vector<std::string>& names) {
  Json::Value doc(Json::objectValue);
  Json::Value& frames = doc["Frame"] = Json::Value(Json::arrayValue);
  for (const std::string& n : names) {
    Json::Value e(Json::objectValue);
    e["FrameName"] = n;
    frames.append(e);
  }
  return doc;
}

void WriteRgb565Slot(const ScreenPixel* cells, BYTE* slot) {
  for (int k = 0; k < kCells; ++k) PutPixel(slot, k, cells[k].red, cells[k].green, cells[k].blue);
  std::memset(slot + kPixelBytes, 0xFF, kSlotSize - kPixelBytes);
}

void WriteRgb565Slot(const Json::Value& frameFile, BYTE* slot) {
  std::memset(slot, 0, kPixelBytes);
  std::memset(slot + kPixelBytes, 0xFF, kSlotSize - kPixelBytes);
  const Json::Value& pixels = PixelArray(frameFile);
  const int n = std::min(kCells, static_cast<int>(pixels.size()));
  for (int k = 0; k < n; ++k) {
    const Json::Value& c = pixels[k];
    PutPixel(slot, k, ByteOf(c, "Red"), ByteOf(c, "Green"), ByteOf(c, "Blue"));
  }
}

int FrameIntervalFromText(std::wstring_view text) {
  if (text.empty()) return 100;
  long long value = 0;
  for (wchar_t ch : text) {
    if (ch < L'0' || ch > L'9') break;
    value = std::min<long long>(value * 10 + (ch - L'0'), 1'000'000);
  }
  return static_cast<int>(std::clamp<long long>(value, 60, 0xFFFF));
}

}  // namespace qova::screen
