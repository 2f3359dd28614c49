#include "platform/dui/render/Font.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "platform/base/DebugLog.h"

TFontInfo::~TFontInfo() {
  if (desc) pango_font_description_free(desc);
}

namespace qova::dui {
namespace {

std::mutex& FontMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::string>& Added() {
  static std::vector<std::string> v;
  return v;
}

// The skin names its face "Noto Sans SC"; where only the CJK collection is
// installed, that family is spelled "Noto Sans CJK SC". The alias keeps the
// skin's name working without touching the user's fontconfig setup.
void AddFaceAliases(FcConfig* config) {
  static const char kAliases[] =
      "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
      "<alias binding=\"same\"><family>Noto Sans SC</family><accept><family>Noto Sans CJK SC</family>"
      "<family>Noto Sans</family></accept></alias>"
      "<alias binding=\"same\"><family>Noto Sans TC</family><accept><family>Noto Sans CJK TC</family></accept></alias>"
      "</fontconfig>";
  static bool done = false;
  if (done) return;
  done = true;
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kAliases), FcFalse);
}

// Pango's font maps cache fontconfig's answers; a new map sees the new fonts.
void ResetFontMap() { pango_cairo_font_map_set_default(nullptr); }

void EnsureConfig() {
  static std::once_flag once;
  std::call_once(once, [] {
    FcInit();
    AddFaceAliases(FcConfigGetCurrent());
  });
}

}  // namespace

bool AddPrivateFontFile(const std::string& path) {
  EnsureConfig();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::lock_guard<std::mutex> g(FontMutex());
  if (std::find(Added().begin(), Added().end(), path) != Added().end()) return true;
  if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()))) {
    DebugOutputF("font file refused: %s", path.c_str());
    return false;
  }
  Added().push_back(path);
  ResetFontMap();
  return true;
}

void RemovePrivateFontFile(const std::string& path) {
  std::lock_guard<std::mutex> g(FontMutex());
  auto it = std::find(Added().begin(), Added().end(), path);
  if (it == Added().end()) return;
  Added().erase(it);
  // fontconfig forgets application fonts only all at once.
  FcConfigAppFontClear(FcConfigGetCurrent());
  for (const std::string& p : Added()) FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(p.c_str()));
  ResetFontMap();
}

std::vector<std::string> PrivateFontFiles() {
  std::lock_guard<std::mutex> g(FontMutex());
  return Added();
}

bool HasFontFamily(const std::string& family) {
  EnsureConfig();
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fs = FcFontList(FcConfigGetCurrent(), pat, os);
  const bool found = fs && fs->nfont > 0;
  if (fs) FcFontSetDestroy(fs);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return found;
}

namespace {
std::mutex& FaceMutex() {
  static std::mutex m;
  return m;
}
CDuiString& Face() {
  static CDuiString f(L"Noto Sans SC");
  return f;
}
}  // namespace

CDuiString DefaultFontFace() {
  std::lock_guard<std::mutex> g(FaceMutex());
  return Face();
}

void SetDefaultFontFace(const CDuiString& face) {
  std::lock_guard<std::mutex> g(FaceMutex());
  Face() = face;
}

std::unique_ptr<TFontInfo> CreateFont(const CDuiString& face, int size, bool bold, bool underline, bool italic) {
  EnsureConfig();
  auto f = std::make_unique<TFontInfo>();
  f->sFontName = face.IsEmpty() ? DefaultFontFace() : face;
  f->iSize = size;
  f->bBold = bold;
  f->bUnderline = underline;
  f->bItalic = italic;
  f->desc = pango_font_description_new();
  pango_font_description_set_family(f->desc, f->sFontName.ToUtf8().c_str());
  pango_font_description_set_absolute_size(f->desc, std::max(1, size) * PANGO_SCALE);
  pango_font_description_set_weight(f->desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(f->desc, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* ctx = pango_font_map_create_context(map);
  PangoFontMetrics* m = pango_context_get_metrics(ctx, f->desc, nullptr);
  if (m) {
    f->tmAscent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
    f->tmHeight = f->tmAscent + PANGO_PIXELS(pango_font_metrics_get_descent(m));
    f->tmAveCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
    pango_font_metrics_unref(m);
  }
  g_object_unref(ctx);
  return f;
}

FontTable::FontTable() : default_(CreateFont(DefaultFontFace(), 14, false, false, false)) {}

std::unique_ptr<TFontInfo> FontTable::Make(const CDuiString& face, int size, bool bold, bool underline, bool italic,
                                           bool shared) const {
  const int scaled = std::max(1, static_cast<int>(size * scale_ + 0.5));
  auto f = CreateFont(face, scaled, bold, underline, italic);
  f->iSize = size;
  f->bShared = shared;
  return f;
}

TFontInfo* FontTable::Add(int id, const CDuiString& face, int size, bool bold, bool underline, bool italic, bool shared) {
  auto& slot = fonts_[id];
  slot = Make(face, size, bold, underline, italic, shared);
  return slot.get();
}

TFontInfo* FontTable::SetDefault(const CDuiString& face, int size, bool bold, bool underline, bool italic, bool shared) {
  default_ = Make(face, size, bold, underline, italic, shared);
  return default_.get();
}

TFontInfo* FontTable::Get(int id) const {
  auto it = fonts_.find(id);
  return it != fonts_.end() ? it->second.get() : default_.get();
}

void FontTable::RemoveAll() { fonts_.clear(); }

void FontTable::RemoveAllShared() {
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    it = it->second->bShared ? fonts_.erase(it) : std::next(it);
  }
}

void FontTable::SetScale(double scale) {
  if (scale <= 0 || scale == scale_) return;
  scale_ = scale;
  for (auto& [id, f] : fonts_) f = Make(f->sFontName, f->iSize, f->bBold, f->bUnderline, f->bItalic, f->bShared);
  default_ = Make(default_->sFontName, default_->iSize, default_->bBold, default_->bUnderline, default_->bItalic,
                  default_->bShared);
}

}  // namespace qova::dui
