#pragma once
// Fonts: the program's private font files (fontconfig application fonts,
// visible to this process only) and the toolkit's font table of ids.
#include <pango/pango.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/UIString.h"

// A font of the toolkit's font table, in its units (pixels at 96 DPI). The
// face is realised through fontconfig when text is drawn.
#ifndef QOVA_HAVE_TFONTINFO
#define QOVA_HAVE_TFONTINFO
struct TFontInfo {
  CDuiString sFontName;
  int iSize = 14;
  bool bBold = false;
  bool bUnderline = false;
  bool bItalic = false;
  bool bShared = false;
};
#endif

namespace qova::dui {

// Adds a font file for this process only. False when the file is missing or
// fontconfig refuses it; the face then falls back to the system's fonts.
bool AddPrivateFontFile(const std::string& path);
// Forgets one file added above (the others stay).
void RemovePrivateFontFile(const std::string& path);
std::vector<std::string> PrivateFontFiles();
// Counts the times the font files changed: what was shaped with the older
// fonts (kept text layouts) is stale once it moves.
unsigned FontMapGeneration();
// True when fontconfig knows a face of exactly this family name.
bool HasFontFamily(const std::string& family);

// The pango description of a toolkit font at a DPI scale (null: the default
// face at 14). Cached for the process; the pointer stays valid.
const PangoFontDescription* RealiseFont(const TFontInfo* font, double scale = 1.0);
struct FontMetrics {
  int height = 0;
  int ascent = 0;
  int aveCharWidth = 0;
};
FontMetrics MeasureFont(const TFontInfo* font, double scale = 1.0);
TFontInfo MakeFontInfo(const CDuiString& face, int size, bool bold = false, bool underline = false, bool italic = false);

// Font ids (id -1 and unknown ids give the default font).
class FontTable {
 public:
  TFontInfo* Add(int id, const CDuiString& face, int size, bool bold, bool underline, bool italic, bool shared = false);
  TFontInfo* SetDefault(const CDuiString& face, int size, bool bold, bool underline, bool italic, bool shared = false);
  TFontInfo* Get(int id);
  void RemoveAll() { fonts_.clear(); }

 private:
  std::map<int, TFontInfo> fonts_;
  TFontInfo default_;
};

// Face used when a font names none.
CDuiString DefaultFontFace();
void SetDefaultFontFace(const CDuiString& face);

}  // namespace qova::dui
