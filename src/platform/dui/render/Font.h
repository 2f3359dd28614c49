#pragma once
// Fonts: the program's private font files (fontconfig application fonts,
// visible to this process only) and the toolkit's font table of ids.
#include <pango/pango.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dui/UIString.h"

struct TFontInfo {
  TFontInfo() = default;
  ~TFontInfo();
  TFontInfo(const TFontInfo&) = delete;
  TFontInfo& operator=(const TFontInfo&) = delete;

  CDuiString sFontName;
  int iSize = 14;  // character height in pixels, like the toolkit's sizes
  bool bBold = false;
  bool bUnderline = false;
  bool bItalic = false;
  bool bShared = false;
  PangoFontDescription* desc = nullptr;  // owned
  // Text metrics in pixels.
  int tmHeight = 0;
  int tmAscent = 0;
  int tmAveCharWidth = 0;
};
using HFONT = TFontInfo*;

namespace qova::dui {

// Adds a font file for this process only. False when the file is missing or
// fontconfig refuses it; the face then falls back to the system's fonts.
bool AddPrivateFontFile(const std::string& path);
// Forgets one file added above (the others stay).
void RemovePrivateFontFile(const std::string& path);
std::vector<std::string> PrivateFontFiles();
// True when fontconfig knows a face of exactly this family name.
bool HasFontFamily(const std::string& family);

// A font of the toolkit's kind; the face falls back through fontconfig.
std::unique_ptr<TFontInfo> CreateFont(const CDuiString& face, int size, bool bold, bool underline, bool italic);

// Font ids of a window (or shared by all): id -1 is the default font.
class FontTable {
 public:
  FontTable();
  TFontInfo* Add(int id, const CDuiString& face, int size, bool bold, bool underline, bool italic, bool shared = false);
  TFontInfo* SetDefault(const CDuiString& face, int size, bool bold, bool underline, bool italic, bool shared = false);
  // Font `id`, or the default font when there is no such id.
  TFontInfo* Get(int id) const;
  bool Has(int id) const { return fonts_.count(id) != 0; }
  TFontInfo* Default() const { return default_.get(); }
  void RemoveAll();
  void RemoveAllShared();
  // Sizes are multiplied by scale (DPI); existing fonts are rebuilt.
  void SetScale(double scale);
  double Scale() const { return scale_; }

 private:
  std::unique_ptr<TFontInfo> Make(const CDuiString& face, int size, bool bold, bool underline, bool italic, bool shared) const;
  std::map<int, std::unique_ptr<TFontInfo>> fonts_;
  std::unique_ptr<TFontInfo> default_;
  double scale_ = 1.0;
};

// Face used when a font names none.
CDuiString DefaultFontFace();
void SetDefaultFontFace(const CDuiString& face);

}  // namespace qova::dui
