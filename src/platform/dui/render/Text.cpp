#include "platform/dui/render/Text.h"

#include <pango/pangocairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwctype>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/dui/render/Coverage.h"
#include "platform/dui/render/Font.h"

namespace qova::dui {
namespace {

std::mutex& LookupMutex() {
  static std::mutex m;
  return m;
}
FontLookup& GlobalLookup() {
  static FontLookup f;
  return f;
}

void AppendEscaped(std::string& out, const std::wstring& s) {
  const std::string u = CDuiString(s).ToUtf8();
  for (char c : u) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

struct Tag {
  std::wstring name;  // lower case, may start with '/'
  std::wstring arg;   // trimmed
};

bool ParseTag(const std::wstring& body, Tag* tag) {
  std::size_t i = 0;
  while (i < body.size() && body[i] == L' ') ++i;
  std::size_t j = i;
  if (j < body.size() && body[j] == L'/') ++j;
  while (j < body.size() && std::iswalpha(body[j])) ++j;
  if (j == i) return false;
  tag->name.clear();
  for (std::size_t k = i; k < j; ++k) tag->name += static_cast<wchar_t>(std::towlower(body[k]));
  std::size_t a = j;
  while (a < body.size() && body[a] == L' ') ++a;
  std::size_t e = body.size();
  while (e > a && body[e - 1] == L' ') --e;
  tag->arg = body.substr(a, e - a);
  // A name must end at a blank or the end ("{bold}" is not a tag).
  return j == body.size() || body[j] == L' ';
}

std::string ColourSpan(const std::wstring& arg) {
  std::wstring hex = arg;
  if (!hex.empty() && hex[0] == L'#') hex.erase(0, 1);
  unsigned long v = 0;
  try {
    v = std::stoul(hex, nullptr, 16);
  } catch (...) {
    return "<span>";
  }
  DWORD c = static_cast<DWORD>(v);
  if (hex.size() <= 6) c |= 0xFF000000u;
  char buf[64];
  std::snprintf(buf, sizeof buf, "<span foreground=\"#%02X%02X%02X\" alpha=\"%d%%\">", ArgbR(c), ArgbG(c), ArgbB(c),
                std::max(1, ArgbA(c) * 100 / 255));
  return buf;
}

std::string FontSpan(const std::wstring& arg, const FontLookup& fonts, double scale) {
  int id = -1;
  try {
    id = std::stoi(arg);
  } catch (...) {
    return "<span>";
  }
  const TFontInfo* f = fonts ? fonts(id) : nullptr;
  if (!f) return "<span>";
  char* d = pango_font_description_to_string(RealiseFont(f, scale));
  std::string out = "<span font=\"";
  for (const char* p = d; *p; ++p) out += (*p == '"') ? '\'' : *p;
  out += "\"";
  if (f->bUnderline) out += " underline=\"single\"";
  out += ">";
  g_free(d);
  return out;
}

}  // namespace

namespace {
std::function<CDuiString(const CDuiString&)>& TextTranslator() {
  static std::function<CDuiString(const CDuiString&)> t;
  return t;
}
}  // namespace

void SetToolkitTextTranslator(std::function<CDuiString(const CDuiString&)> translate) {
  std::lock_guard<std::mutex> g(LookupMutex());
  TextTranslator() = std::move(translate);
}

CDuiString ToolkitText(const CDuiString& key, const CDuiString& fallback) {
  std::function<CDuiString(const CDuiString&)> t;
  {
    std::lock_guard<std::mutex> g(LookupMutex());
    t = TextTranslator();
  }
  CDuiString out = t ? t(key) : key;
  if (out == key && !fallback.IsEmpty()) return fallback;
  return out;
}

namespace {
thread_local FontLookup* tScopedLookup = nullptr;
thread_local FontLookup tScopedStore;
}  // namespace

ScopedMarkupFonts::ScopedMarkupFonts(FontLookup lookup) : previous_(tScopedLookup ? *tScopedLookup : FontLookup()) {
  tScopedStore = std::move(lookup);
  tScopedLookup = &tScopedStore;
}

ScopedMarkupFonts::~ScopedMarkupFonts() {
  tScopedStore = std::move(previous_);
  if (!tScopedStore) tScopedLookup = nullptr;
}

void SetMarkupFontLookup(FontLookup lookup) {
  std::lock_guard<std::mutex> g(LookupMutex());
  GlobalLookup() = std::move(lookup);
}

bool ToPangoMarkup(const CDuiString& textIn, const FontLookup& fonts, std::string* out, double scale) {
  const std::wstring& text = textIn.str();
  std::string res;
  std::vector<std::string> open;  // closing markup of each open tag, by tag name
  std::vector<std::wstring> names;
  std::wstring literal;
  auto flush = [&] {
    AppendEscaped(res, literal);
    literal.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t ch = text[i];
    if (ch != L'{' && ch != L'<') {
      literal += ch;
      continue;
    }
    const wchar_t close = ch == L'{' ? L'}' : L'>';
    const std::size_t end = text.find(close, i + 1);
    Tag tag;
    if (end == std::wstring::npos || !ParseTag(text.substr(i + 1, end - i - 1), &tag)) {
      literal += ch;
      continue;
    }
    const bool closing = tag.name[0] == L'/';
    const std::wstring base = closing ? tag.name.substr(1) : tag.name;
    std::string opening;
    std::string closingMarkup;
    if (base == L"b" || base == L"u" || base == L"s") {
      opening = "<" + CDuiString(base).ToUtf8() + ">";
      closingMarkup = "</" + CDuiString(base).ToUtf8() + ">";
    } else if (base == L"i") {
      if (!closing && !tag.arg.empty()) {  // {i image} draws a picture: not shown in text
        flush();
        i = end;
        continue;
      }
      opening = "<i>";
      closingMarkup = "</i>";
    } else if (base == L"a") {
      opening = "<u>";
      closingMarkup = "</u>";
    } else if (base == L"c") {
      opening = ColourSpan(tag.arg);
      closingMarkup = "</span>";
    } else if (base == L"f") {
      opening = FontSpan(tag.arg, fonts, scale);
      closingMarkup = "</span>";
    } else if (base == L"n" || base == L"p") {
      flush();
      if (!(base == L"p" && !closing && res.empty())) res += "\n";
      i = end;
      continue;
    } else if (base == L"x" || base == L"r" || base == L"y" || base == L"h") {
      flush();  // spacing and selection tags have no text form
      i = end;
      continue;
    } else {
      literal += ch;
      continue;
    }
    flush();
    if (closing) {
      if (names.empty() || names.back() != base) return false;
      res += open.back();
      open.pop_back();
      names.pop_back();
    } else {
      res += opening;
      open.push_back(closingMarkup);
      names.push_back(base);
    }
    i = end;
  }
  flush();
  while (!open.empty()) {
    res += open.back();
    open.pop_back();
  }
  *out = std::move(res);
  return true;
}

CDuiString StripMarkup(const CDuiString& text) {
  std::string m;
  if (!ToPangoMarkup(text, nullptr, &m)) return text;
  char* plain = nullptr;
  if (!pango_parse_markup(m.c_str(), -1, 0, nullptr, &plain, nullptr, nullptr)) return text;
  CDuiString r = CDuiString::FromUtf8(plain);
  g_free(plain);
  return r;
}

namespace {

cairo_t* MeasureContext() {
  thread_local struct Holder {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    ~Holder() {
      cairo_destroy(cr);
      cairo_surface_destroy(s);
    }
  } h;
  return h.cr;
}

// What decides a layout's shape: the text, the realised font, the format
// bits pango sees and the box where wrapping or ellipsis use it. Colour and
// position are applied when drawing, so they are not part of it.
struct LayoutKey {
  std::wstring text;
  std::string markup;  // the pango markup of tagged text (fonts of {f n} resolved)
  const PangoFontDescription* font = nullptr;
  bool underline = false;
  UINT format = 0;
  int width = -1;
  int height = -1;
};

// The same, over strings it does not own: what a lookup is made with.
struct KeyView {
  std::wstring_view text;
  std::string_view markup;
  const PangoFontDescription* font = nullptr;
  bool underline = false;
  UINT format = 0;
  int width = -1;
  int height = -1;

  KeyView() = default;
  KeyView(const LayoutKey& k)  // NOLINT: views convert implicitly
      : text(k.text), markup(k.markup), font(k.font), underline(k.underline), format(k.format), width(k.width), height(k.height) {}
  bool operator==(const KeyView& o) const {
    return font == o.font && underline == o.underline && format == o.format && width == o.width && height == o.height &&
           text == o.text && markup == o.markup;
  }
};

struct LayoutKeyHash {
  using is_transparent = void;
  std::size_t operator()(const KeyView& k) const {
    std::size_t h = std::hash<std::wstring_view>()(k.text);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    if (!k.markup.empty()) mix(std::hash<std::string_view>()(k.markup));
    mix(std::hash<const void*>()(k.font));
    mix(k.format | (k.underline ? 0x80000000u : 0u));
    mix(static_cast<std::size_t>(k.width) * 31 + static_cast<std::size_t>(k.height));
    return h;
  }
};

struct LayoutKeyEqual {
  using is_transparent = void;
  bool operator()(const KeyView& a, const KeyView& b) const { return a == b; }
};

struct KeptLayout {
  PangoLayout* layout = nullptr;
  PangoRectangle ink{};      // pixel extents
  PangoRectangle logical{};
  bool oneColour = true;     // no colours of its own (tags may set some)
  // The coverage of its glyphs, drawn once: a repaint is one masked fill in
  // the text colour instead of a glyph run per line. Made at the first draw;
  // `direct` where it cannot stand for the glyphs (own colours, sub-pixel
  // glyphs, very large text).
  enum class Drawn { kNotYet, kMask, kDirect } drawn = Drawn::kNotYet;
  cairo_pattern_t* mask = nullptr;
  pixman_image_t* maskImage = nullptr;  // the same coverage, for direct compositing
  int maskX = 0, maskY = 0;  // where the mask sits from the layout's origin
  // What a draw can touch from the layout's origin: the mask's covered
  // pixels, else the ink with a pixel around it for what rasterising adds.
  RECT pixels{};
  // The last direct draw over pixels of one value: what compositing in
  // `colour` made of `under` there (from the layout's origin), so the next
  // draw in the same colour over the same value copies it. OVER gives each
  // pixel from its own mask value, colour and destination only.
  struct Blended {
    DWORD colour = 0;
    std::uint32_t under = 0;
    unsigned align = 0;  // the first pixel's address within 16 bytes
    RECT rect{};
    std::vector<std::uint32_t> pixels;
  };
  std::shared_ptr<Blended> blended;
};

void Release(KeptLayout& k) {
  g_object_unref(k.layout);
  if (k.maskImage) pixman_image_unref(k.maskImage);
  if (k.mask) cairo_pattern_destroy(k.mask);
}

constexpr int kMaskPad = 2;
constexpr int kMaxMaskPixels = 256 * 256;

// Draws the layout once in opaque white and keeps its coverage, when every
// pixel came out grey (the glyphs have no colour channels of their own).
void MakeMask(KeptLayout& k) {
  k.drawn = KeptLayout::Drawn::kDirect;
  k.pixels = RECT{k.ink.x - 1, k.ink.y - 1, k.ink.x + k.ink.width + 1, k.ink.y + k.ink.height + 1};
  const int w = k.ink.width + 2 * kMaskPad, h = k.ink.height + 2 * kMaskPad;
  if (!k.oneColour || k.ink.width <= 0 || k.ink.height <= 0 || w * h > kMaxMaskPixels) return;
  cairo_surface_t* white = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(white);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_move_to(cr, kMaskPad - k.ink.x, kMaskPad - k.ink.y);
  pango_cairo_show_layout(cr, k.layout);
  cairo_destroy(cr);
  cairo_surface_flush(white);
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  const unsigned char* src = cairo_image_surface_get_data(white);
  unsigned char* dst = cairo_image_surface_get_data(mask);
  const int ss = cairo_image_surface_get_stride(white), ds = cairo_image_surface_get_stride(mask);
  bool grey = cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS && src && dst;
  RECT covered{w, h, 0, 0};
  for (int y = 0; grey && y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(src + y * ss);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t px = row[x];
      const unsigned a = px >> 24;
      if (((px >> 16) & 0xFF) != a || ((px >> 8) & 0xFF) != a || (px & 0xFF) != a) {
        grey = false;
        break;
      }
      dst[y * ds + x] = static_cast<unsigned char>(a);
      if (a) {
        covered.left = std::min<LONG>(covered.left, x);
        covered.top = std::min<LONG>(covered.top, y);
        covered.right = std::max<LONG>(covered.right, x + 1);
        covered.bottom = std::max<LONG>(covered.bottom, y + 1);
      }
    }
  }
  cairo_surface_destroy(white);
  // Glyphs reaching the mask's edge may have been cut: those are drawn as glyphs.
  if (covered.left == 0 || covered.top == 0 || covered.right == w || covered.bottom == h) grey = false;
  if (!grey) {
    cairo_surface_destroy(mask);
    return;
  }
  cairo_surface_mark_dirty(mask);
  k.mask = cairo_pattern_create_for_surface(mask);
  // The pattern holds the surface, and so the bits the image stands on.
  k.maskImage = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<std::uint32_t*>(dst), ds);
  cairo_surface_destroy(mask);
  k.maskX = k.ink.x - kMaskPad;
  k.maskY = k.ink.y - kMaskPad;
  k.pixels = IsRectEmpty(covered) ? RECT{} : RECT{covered.left + k.maskX, covered.top + k.maskY, covered.right + k.maskX,
                                                  covered.bottom + k.maskY};
  k.drawn = KeptLayout::Drawn::kMask;
}

constexpr UINT kShapeBits = DT_SINGLELINE | DT_WORDBREAK | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS | DT_CENTER | DT_RIGHT;
constexpr std::size_t kKeptLayouts = 2048;

// Layouts kept per thread (pango objects are not shared between threads),
// all made in one context whose font options are set once, least recently
// used first out. A change of font files drops them all.
class LayoutCache {
 public:
  ~LayoutCache() { Clear(); }

  KeptLayout& Get(const KeyView& view, const CDuiString& text, bool markup) {
    Refresh();
    auto found = index_.find(view);
    if (found != index_.end()) {
      order_.splice(order_.begin(), order_, found->second);
      return found->second->second;
    }
    LayoutKey key{std::wstring(view.text), std::string(view.markup), view.font, view.underline, view.format, view.width,
                  view.height};
    KeptLayout kept;
    kept.layout = Make(key, text, markup);
    pango_layout_get_pixel_extents(kept.layout, &kept.ink, &kept.logical);
    kept.oneColour = !markup;
    order_.emplace_front(std::move(key), kept);
    index_.emplace(order_.front().first, order_.begin());
    ++made_;
    while (order_.size() > kKeptLayouts) {
      Release(order_.back().second);
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    return order_.front().second;
  }

  void Clear() {
    for (auto& e : order_) Release(e.second);
    order_.clear();
    index_.clear();
    if (context_) g_object_unref(context_);
    context_ = nullptr;
  }

  std::size_t Size() const { return order_.size(); }
  unsigned long Made() const { return made_; }

 private:
  void Refresh() {
    const unsigned generation = FontMapGeneration();
    if (context_ && generation == generation_) return;
    PangoFontMap* old = context_ ? pango_context_get_font_map(context_) : nullptr;
    // The thread that added the fonts has a new default map already; other
    // threads get one here so they see the new faces too.
    if (old && old == pango_cairo_font_map_get_default()) pango_cairo_font_map_set_default(nullptr);
    Clear();
    generation_ = generation;
    context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
    // The font options and matrix of an image surface, as every canvas has.
    pango_cairo_update_context(MeasureContext(), context_);
  }

  PangoLayout* Make(const LayoutKey& key, const CDuiString& textIn, bool markup) {
    PangoLayout* layout = pango_layout_new(context_);
    pango_layout_set_font_description(layout, key.font);
    bool done = false;
    if (markup) {
      PangoAttrList* attrs = nullptr;
      char* plain = nullptr;
      if (pango_parse_markup(key.markup.c_str(), -1, 0, &attrs, &plain, nullptr, nullptr)) {
        pango_layout_set_text(layout, plain, -1);
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
        g_free(plain);
        done = true;
      }
    }
    if (!done) pango_layout_set_text(layout, textIn.ToUtf8().c_str(), -1);
    if (key.underline) {
      PangoAttrList* attrs = pango_layout_get_attributes(layout);
      PangoAttrList* list = attrs ? pango_attr_list_copy(attrs) : pango_attr_list_new();
      pango_attr_list_insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
      pango_layout_set_attributes(layout, list);
      pango_attr_list_unref(list);
    }
    const UINT format = key.format;
    if (key.width > 0) {
      const bool single = (format & DT_SINGLELINE) != 0;
      const bool ellipsis = (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0;
      pango_layout_set_width(layout, key.width * PANGO_SCALE);
      if (!single && (format & DT_WORDBREAK)) pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      if (ellipsis) {
        pango_layout_set_ellipsize(layout, (format & DT_PATH_ELLIPSIS) ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
        if (key.height > 0) pango_layout_set_height(layout, key.height * PANGO_SCALE);
      }
    }
    if (format & DT_CENTER) {
      pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    } else if (format & DT_RIGHT) {
      pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
    }
    return layout;
  }

  using Entry = std::pair<LayoutKey, KeptLayout>;
  std::list<Entry> order_;
  std::unordered_map<LayoutKey, std::list<Entry>::iterator, LayoutKeyHash, LayoutKeyEqual> index_;
  PangoContext* context_ = nullptr;
  unsigned generation_ = 0;
  unsigned long made_ = 0;
};

LayoutCache& Layouts() {
  thread_local LayoutCache cache;
  return cache;
}

// The kept layout for the text in a box of width x height; a plain layout
// when the tags of a markup text do not nest.
KeptLayout& FindLayout(const CDuiString& textIn, const TFontInfo* font, UINT format, int width, int height, bool markup,
                             double scale) {
  KeyView key;
  key.font = RealiseFont(font, scale);
  key.underline = font && font->bUnderline;
  key.format = format & kShapeBits;
  const bool single = (format & DT_SINGLELINE) != 0;
  const bool ellipsis = (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0;
  const bool wrap = !single && (format & DT_WORDBREAK) != 0;
  // The box matters only where the text wraps or is cut to it.
  if (width > 0 && (wrap || ellipsis)) {
    key.width = width;
    if (ellipsis && !single && height > 0) key.height = height;
  }
  // Line breaks as the format wants them (a copy only where there are any).
  CDuiString broken;
  const CDuiString* text = &textIn;
  const auto view = [](const CDuiString& t) { return std::wstring_view(t.GetData(), static_cast<std::size_t>(t.GetLength())); };
  if (view(textIn).find_first_of(L"\r\n") != std::wstring_view::npos) {
    broken = textIn;
    if (single) {
      broken.Replace(L"\r\n", L" ");
      broken.Replace(L"\n", L" ");
      broken.Replace(L"\r", L" ");
    } else {
      broken.Replace(L"\r\n", L"\n");
    }
    text = &broken;
  }
  // Text without tags is laid out plainly either way.
  std::string tags;
  bool tagged = markup && (text->Find(L'{') >= 0 || text->Find(L'<') >= 0);
  if (tagged) {
    FontLookup lookup;
    if (tScopedLookup && *tScopedLookup) {
      lookup = *tScopedLookup;
    } else {
      std::lock_guard<std::mutex> g(LookupMutex());
      lookup = GlobalLookup();
    }
    tagged = ToPangoMarkup(*text, lookup, &tags, scale);
    if (tagged) key.markup = tags;
  }
  key.text = view(*text);
  return Layouts().Get(key, *text, tagged);
}

}  // namespace

namespace {

constexpr LONG kMaxBlendedPixels = 64 * 64;

// True when every pixel of `box` holds the same value (given back in *value).
bool OneValue(const DirectPixels& to, const RECT& box, std::uint32_t* value) {
  const std::uint32_t v = to.bits[static_cast<std::ptrdiff_t>(box.top) * to.stride + box.left];
  for (LONG y = box.top; y < box.bottom; ++y)
    if (!AllPixels(to.bits + static_cast<std::ptrdiff_t>(y) * to.stride + box.left, static_cast<std::size_t>(box.right - box.left), v))
      return false;
  *value = v;
  return true;
}

// The kept coverage OVER the canvas in `argb`, within `box` (already cut to
// the text's own clip) and the canvas's clip; the layout's origin at ox, oy.
// The same pixman operation cairo_mask ends in, without cairo's set-up.
void CompositeMask(const DirectPixels& to, KeptLayout& kept, DWORD argb, LONG ox, LONG oy, RECT box) {
  if (!IntersectRect(&box, box, to.clip)) return;
  const LONG w = box.right - box.left, h = box.bottom - box.top;
  const RECT rel{box.left - ox, box.top - oy, box.right - ox, box.bottom - oy};
  std::uint32_t* first = to.bits + static_cast<std::ptrdiff_t>(box.top) * to.stride + box.left;
  const unsigned align = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(first) & 15) |
                         (static_cast<unsigned>(to.stride * 4) & 15) << 4;
  std::uint32_t under = 0;
  const bool plain = w * h <= kMaxBlendedPixels && OneValue(to, box, &under);
  cairo_surface_flush(to.surface);
  KeptLayout::Blended* b = kept.blended.get();
  if (plain && b && b->colour == argb && b->under == under && b->align == align && b->rect.left <= rel.left &&
      b->rect.top <= rel.top && b->rect.right >= rel.right && b->rect.bottom >= rel.bottom) {
    const LONG bw = b->rect.right - b->rect.left;
    for (LONG y = 0; y < h; ++y)
      std::copy_n(b->pixels.data() + (rel.top - b->rect.top + y) * bw + (rel.left - b->rect.left), w, first + y * to.stride);
  } else {
    const pixman_color_t colour = CairoSolidColour(argb);
    pixman_image_t* source = pixman_image_create_solid_fill(&colour);
    if (!source) return;
    const LONG mx = ox + kept.maskX, my = oy + kept.maskY;
    pixman_image_composite32(PIXMAN_OP_OVER, source, kept.maskImage, to.image, 0, 0, box.left - mx, box.top - my, box.left,
                             box.top, w, h);
    pixman_image_unref(source);
    if (plain) {
      if (!b) {
        kept.blended = std::make_shared<KeptLayout::Blended>();
        b = kept.blended.get();
      }
      *b = KeptLayout::Blended{argb, under, align, rel, {}};
      b->pixels.resize(static_cast<std::size_t>(w * h));
      for (LONG y = 0; y < h; ++y) std::copy_n(first + y * to.stride, w, b->pixels.data() + y * w);
    }
  }
  cairo_surface_mark_dirty_rectangle(to.surface, box.left, box.top, w, h);
}

}  // namespace

pixman_color_t CairoSolidColour(DWORD argb) { return CairoSolidColour(argb, ArgbA(argb) / 255.0); }

pixman_color_t CairoSolidColour(DWORD argb, double a) {
  a = std::clamp(a, 0.0, 1.0);
  auto channel = [](double v) { return static_cast<std::uint16_t>(v * 65535.0 + 0.5); };
  return pixman_color_t{channel(ArgbR(argb) / 255.0 * a), channel(ArgbG(argb) / 255.0 * a),
                        channel(ArgbB(argb) / 255.0 * a), channel(a)};
}

void DrawLayoutText(cairo_t* cr, RECT& rc, const CDuiString& text, DWORD argb, const TFontInfo* font, UINT format, bool markup,
                    double scale, BeforeInk beforeInk, void* arg) {
  const int w = rc.right - rc.left;
  const int h = rc.bottom - rc.top;
  if (!(format & DT_CALCRECT) && (!cr || text.IsEmpty() || w <= 0 || h <= 0)) return;
  KeptLayout& kept = FindLayout(text, font, format, w, h, markup, scale);
  const PangoRectangle& logical = kept.logical;
  if (format & DT_CALCRECT) {
    rc.right = rc.left + logical.width;
    rc.bottom = rc.top + logical.height;
    return;
  }
  const bool sized = pango_layout_get_width(kept.layout) > 0;
  double x = rc.left;
  if (!sized) {
    // The layout is as wide as its text: place the block ourselves.
    if (format & DT_CENTER) {
      x = rc.left + (w - logical.width) / 2.0;
    } else if (format & DT_RIGHT) {
      x = rc.right - logical.width;
    }
    x -= logical.x;
  }
  double y = rc.top - logical.y;
  if (format & DT_VCENTER) {
    y += (h - logical.height) / 2.0;
  } else if (format & DT_BOTTOM) {
    y += h - logical.height;
  }
  x = std::floor(x);
  y = std::floor(y);
  if (kept.drawn == KeptLayout::Drawn::kNotYet) MakeMask(kept);
  const RECT& px = kept.pixels;
  if (IsRectEmpty(px)) return;  // nothing shows (blanks only)
  const LONG ox = static_cast<LONG>(x), oy = static_cast<LONG>(y);
  RECT box{ox + px.left, oy + px.top, ox + px.right, oy + px.bottom};
  // A clip only where the text can reach outside its box.
  const bool clip = !(format & DT_NOCLIP) &&
                    (box.left < rc.left || box.top < rc.top || box.right > rc.right || box.bottom > rc.bottom);
  const DirectPixels* direct = nullptr;
  if (beforeInk) {
    if (clip) IntersectRect(&box, box, rc);
    direct = beforeInk(arg, box);
  }
  if (direct && kept.maskImage) {
    CompositeMask(*direct, kept, argb, ox, oy, box);
    return;
  }
  if (clip) {
    cairo_save(cr);
    cairo_rectangle(cr, rc.left, rc.top, w, h);
    cairo_clip(cr);
  }
  cairo_set_source_rgba(cr, ArgbR(argb) / 255.0, ArgbG(argb) / 255.0, ArgbB(argb) / 255.0, ArgbA(argb) / 255.0);
  if (kept.mask) {
    cairo_matrix_t at;
    cairo_matrix_init_translate(&at, -(x + kept.maskX), -(y + kept.maskY));
    cairo_pattern_set_matrix(kept.mask, &at);
    cairo_mask(cr, kept.mask);
  } else {
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, kept.layout);
  }
  if (clip) cairo_restore(cr);
}

SIZE MeasureLayoutText(cairo_t*, const CDuiString& text, const TFontInfo* font, UINT format, int maxWidth, bool markup,
                       double scale) {
  const PangoRectangle& logical = FindLayout(text, font, format, maxWidth, -1, markup, scale).logical;
  return SIZE{logical.width, logical.height};
}

long CharIndexAtX(const CDuiString& text, const TFontInfo* font, int x, double scale) {
  if (text.IsEmpty() || x <= 0) return 0;
  PangoLayout* layout = FindLayout(text, font, DT_SINGLELINE, -1, -1, false, scale).layout;
  int index = 0, trailing = 0;
  pango_layout_xy_to_index(layout, x * PANGO_SCALE, 0, &index, &trailing);
  const char* utf8 = pango_layout_get_text(layout);
  // Bytes to characters, then past the character when the click was on its right half.
  const long chars = g_utf8_pointer_to_offset(utf8, utf8 + index) + trailing;
  return std::clamp<long>(chars, 0, text.GetLength());
}

int CaretX(const CDuiString& text, const TFontInfo* font, long chars, double scale) {
  if (text.IsEmpty() || chars <= 0) return 0;
  PangoLayout* layout = FindLayout(text, font, DT_SINGLELINE, -1, -1, false, scale).layout;
  const char* utf8 = pango_layout_get_text(layout);
  const long length = g_utf8_strlen(utf8, -1);
  if (chars >= length) return FindLayout(text, font, DT_SINGLELINE, -1, -1, false, scale).logical.width;
  PangoRectangle pos;
  pango_layout_index_to_pos(layout, static_cast<int>(g_utf8_offset_to_pointer(utf8, chars) - utf8), &pos);
  return PANGO_PIXELS_CEIL(pos.x);
}

std::size_t KeptLayoutCount() { return Layouts().Size(); }
unsigned long LayoutsMade() { return Layouts().Made(); }
void DropKeptLayouts() { Layouts().Clear(); }

}  // namespace qova::dui
