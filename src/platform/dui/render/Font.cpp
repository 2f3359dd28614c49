#include "platform/dui/render/Font.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>

#include "platform/base/DebugLog.h"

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

std::atomic<unsigned>& MapGeneration() {
  static std::atomic<unsigned> g{0};
  return g;
}

// Pango's font maps cache fontconfig's answers; a new map sees the new fonts.
void ResetFontMap() {
  pango_cairo_font_map_set_default(nullptr);
  ++MapGeneration();
}

void EnsureConfig() {
  // Asked on every draw: after the first time, one load.
  static std::atomic<bool> ready{false};
  if (ready.load(std::memory_order_acquire)) return;
  static std::once_flag once;
  std::call_once(once, [] {
    FcInit();
    AddFaceAliases(FcConfigGetCurrent());
  });
  ready.store(true, std::memory_order_release);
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

unsigned FontMapGeneration() { return MapGeneration().load(); }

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

namespace {
std::atomic<unsigned>& FaceGeneration() {
  static std::atomic<unsigned> g{0};
  return g;
}
}  // namespace

void SetDefaultFontFace(const CDuiString& face) {
  std::lock_guard<std::mutex> g(FaceMutex());
  Face() = face;
  ++FaceGeneration();
}

TFontInfo MakeFontInfo(const CDuiString& face, int size, bool bold, bool underline, bool italic) {
  TFontInfo f;
  f.sFontName = face;
  f.iSize = size;
  f.bBold = bold;
  f.bUnderline = underline;
  f.bItalic = italic;
  return f;
}

namespace {
struct DescFree {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
std::mutex& RealiseMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

namespace {

const PangoFontDescription* RealiseShared(const TFontInfo& f, int px) {
  const CDuiString face = f.sFontName.IsEmpty() ? DefaultFontFace() : f.sFontName;
  const std::string key = face.ToUtf8() + "|" + std::to_string(px) + (f.bBold ? "b" : "") + (f.bItalic ? "i" : "");
  static std::map<std::string, std::unique_ptr<PangoFontDescription, DescFree>> cache;
  std::lock_guard<std::mutex> g(RealiseMutex());
  auto& slot = cache[key];
  if (!slot) {
    slot.reset(pango_font_description_new());
    pango_font_description_set_family(slot.get(), face.ToUtf8().c_str());
    pango_font_description_set_absolute_size(slot.get(), px * PANGO_SCALE);
    pango_font_description_set_weight(slot.get(), f.bBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(slot.get(), f.bItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  }
  return slot.get();
}

}  // namespace

const PangoFontDescription* RealiseFont(const TFontInfo* font, double scale) {
  EnsureConfig();
  static const TFontInfo kDefault;
  const TFontInfo& f = font ? *font : kDefault;
  const int px = std::max(1, static_cast<int>(f.iSize * (scale > 0 ? scale : 1.0) + 0.5));
  // The few fonts a window draws with, answered without the shared table.
  struct Recent {
    std::wstring face;  // as the font names it (empty: the default face)
    int px = 0;
    bool bold = false, italic = false;
    unsigned faceGeneration = 0;
    const PangoFontDescription* desc = nullptr;
  };
  thread_local Recent recent[8];
  thread_local unsigned next = 0;
  const unsigned generation = FaceGeneration().load();
  for (const Recent& r : recent) {
    if (r.desc && r.px == px && r.bold == f.bBold && r.italic == f.bItalic && r.face == f.sFontName.view() &&
        (!r.face.empty() || r.faceGeneration == generation))
      return r.desc;
  }
  Recent& r = recent[next++ % 8];
  r.face = f.sFontName.str();
  r.px = px;
  r.bold = f.bBold;
  r.italic = f.bItalic;
  r.faceGeneration = generation;
  r.desc = RealiseShared(f, px);
  return r.desc;
}

FontMetrics MeasureFont(const TFontInfo* font, double scale) {
  FontMetrics out;
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* ctx = pango_font_map_create_context(map);
  PangoFontMetrics* m = pango_context_get_metrics(ctx, RealiseFont(font, scale), nullptr);
  if (m) {
    out.ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
    out.height = out.ascent + PANGO_PIXELS(pango_font_metrics_get_descent(m));
    out.aveCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
    pango_font_metrics_unref(m);
  }
  g_object_unref(ctx);
  return out;
}

TFontInfo* FontTable::Add(int id, const CDuiString& face, int size, bool bold, bool underline, bool italic, bool shared) {
  TFontInfo& f = fonts_[id];
  f = MakeFontInfo(face, size, bold, underline, italic);
  f.bShared = shared;
  return &f;
}

TFontInfo* FontTable::SetDefault(const CDuiString& face, int size, bool bold, bool underline, bool italic, bool shared) {
  default_ = MakeFontInfo(face, size, bold, underline, italic);
  default_.bShared = shared;
  return &default_;
}

TFontInfo* FontTable::Get(int id) {
  auto it = fonts_.find(id);
  return it != fonts_.end() ? &it->second : &default_;
}

}  // namespace qova::dui
