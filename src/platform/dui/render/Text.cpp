#include "platform/dui/render/Text.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cwctype>
#include <memory>
#include <mutex>
#include <vector>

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

// A layout for the text in rc's width; the caller unrefs it.
PangoLayout* MakeLayout(cairo_t* cr, const CDuiString& textIn, const TFontInfo* font, UINT format, int width, int height,
                        bool markup, double scale) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_layout_set_font_description(layout, RealiseFont(font, scale));
  CDuiString text = textIn;
  const bool single = (format & DT_SINGLELINE) != 0;
  if (single) {
    text.Replace(L"\r\n", L" ");
    text.Replace(L"\n", L" ");
    text.Replace(L"\r", L" ");
  } else {
    text.Replace(L"\r\n", L"\n");
  }
  bool done = false;
  if (markup) {
    FontLookup lookup;
    if (tScopedLookup && *tScopedLookup) {
      lookup = *tScopedLookup;
    } else {
      std::lock_guard<std::mutex> g(LookupMutex());
      lookup = GlobalLookup();
    }
    std::string m;
    if (ToPangoMarkup(text, lookup, &m, scale)) {
      PangoAttrList* attrs = nullptr;
      char* plain = nullptr;
      if (pango_parse_markup(m.c_str(), -1, 0, &attrs, &plain, nullptr, nullptr)) {
        pango_layout_set_text(layout, plain, -1);
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
        g_free(plain);
        done = true;
      }
    }
  }
  if (!done) pango_layout_set_text(layout, text.ToUtf8().c_str(), -1);
  if (font && font->bUnderline) {
    PangoAttrList* attrs = pango_layout_get_attributes(layout);
    PangoAttrList* list = attrs ? pango_attr_list_copy(attrs) : pango_attr_list_new();
    pango_attr_list_insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
  }
  const bool ellipsis = (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0;
  const bool wrap = !single && (format & DT_WORDBREAK) != 0;
  if (width > 0 && (wrap || ellipsis)) {
    pango_layout_set_width(layout, width * PANGO_SCALE);
    if (wrap) pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (ellipsis) {
      pango_layout_set_ellipsize(layout, (format & DT_PATH_ELLIPSIS) ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
      if (!single && height > 0) pango_layout_set_height(layout, height * PANGO_SCALE);
    }
    if (format & DT_CENTER) {
      pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    } else if (format & DT_RIGHT) {
      pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
    }
  } else if (format & DT_CENTER) {
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  } else if (format & DT_RIGHT) {
    pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
  }
  return layout;
}

}  // namespace

void DrawLayoutText(cairo_t* cr, RECT& rc, const CDuiString& text, DWORD argb, const TFontInfo* font, UINT format, bool markup,
                    double scale) {
  const int w = rc.right - rc.left;
  const int h = rc.bottom - rc.top;
  PangoLayout* layout = MakeLayout(cr ? cr : MeasureContext(), text, font, format, w, h, markup, scale);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  if (format & DT_CALCRECT) {
    rc.right = rc.left + logical.width;
    rc.bottom = rc.top + logical.height;
    g_object_unref(layout);
    return;
  }
  if (!cr || text.IsEmpty() || w <= 0 || h <= 0) {
    g_object_unref(layout);
    return;
  }
  const bool sized = pango_layout_get_width(layout) > 0;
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
  cairo_save(cr);
  if (!(format & DT_NOCLIP)) {
    cairo_rectangle(cr, rc.left, rc.top, w, h);
    cairo_clip(cr);
  }
  cairo_set_source_rgba(cr, ArgbR(argb) / 255.0, ArgbG(argb) / 255.0, ArgbB(argb) / 255.0, ArgbA(argb) / 255.0);
  cairo_move_to(cr, std::floor(x), std::floor(y));
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

SIZE MeasureLayoutText(cairo_t* cr, const CDuiString& text, const TFontInfo* font, UINT format, int maxWidth, bool markup,
                       double scale) {
  PangoLayout* layout = MakeLayout(cr ? cr : MeasureContext(), text, font, format, maxWidth, -1, markup, scale);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return SIZE{logical.width, logical.height};
}

long CharIndexAtX(const CDuiString& text, const TFontInfo* font, int x, double scale) {
  if (text.IsEmpty() || x <= 0) return 0;
  PangoLayout* layout = MakeLayout(MeasureContext(), text, font, DT_SINGLELINE, -1, -1, false, scale);
  int index = 0, trailing = 0;
  pango_layout_xy_to_index(layout, x * PANGO_SCALE, 0, &index, &trailing);
  const char* utf8 = pango_layout_get_text(layout);
  // Bytes to characters, then past the character when the click was on its right half.
  long chars = g_utf8_pointer_to_offset(utf8, utf8 + index) + trailing;
  g_object_unref(layout);
  return std::clamp<long>(chars, 0, text.GetLength());
}

}  // namespace qova::dui
