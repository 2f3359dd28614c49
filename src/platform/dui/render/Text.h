#pragma once
// Text layout with pango: the toolkit's DT_* alignment and ellipsis rules
// and its simple markup tags, on any cairo context.
#include <cairo.h>
#include <pixman.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/UIString.h"
#include "platform/dui/render/RenderTypes.h"

struct TFontInfo;

namespace qova::dui {

using FontLookup = std::function<const TFontInfo*(int id)>;

// The toolkit's tags ({b} {/b} {i} {u} {s} {c #RRGGBB} {f n} {n} {p} {a},
// also with angle brackets) as pango markup; literal text is escaped. False
// when the tags do not nest (the caller then shows the text plainly).
bool ToPangoMarkup(const CDuiString& text, const FontLookup& fonts, std::string* out, double scale = 1.0);
// Text without its tags (what a plain measure of markup text should see).
CDuiString StripMarkup(const CDuiString& text);

// Where {f n} tags find their fonts (set by whoever owns the font table).
void SetMarkupFontLookup(FontLookup lookup);
// The same for the drawing in this scope on this thread (one window's fonts).
class ScopedMarkupFonts {
 public:
  explicit ScopedMarkupFonts(FontLookup lookup);
  ~ScopedMarkupFonts();
  ScopedMarkupFonts(const ScopedMarkupFonts&) = delete;
  ScopedMarkupFonts& operator=(const ScopedMarkupFonts&) = delete;

 private:
  FontLookup previous_;
};

// Texts of the toolkit's own windows (menus, file dialogs) are language
// keys; the resource manager installs the translation. ToolkitText answers
// `fallback` when the key has no translation.
void SetToolkitTextTranslator(std::function<CDuiString(const CDuiString&)> translate);
CDuiString ToolkitText(const CDuiString& key, const CDuiString& fallback = CDuiString());

// Sizes of `font` are multiplied by `scale` (DPI / 96). A null cr measures only.
// Layouts are kept per thread, keyed by everything that shapes them (text,
// font, format, the box where it wraps or cuts, scale), so a repaint or a
// measure of the same text shapes nothing again.
// A canvas's pixels where a kept text may be composited straight in,
// without cairo: its image and the rectangle its clip is exactly.
struct DirectPixels {
  cairo_surface_t* surface = nullptr;
  pixman_image_t* image = nullptr;
  std::uint32_t* bits = nullptr;  // its a8r8g8b8 pixels, `stride` pixels a row
  int stride = 0;
  RECT clip{};
};
// A colour as cairo makes a solid source of it (premultiplied, 16 bits a
// channel from the doubles of cairo_set_source_rgba), so what is composited
// directly gives the pixels cairo would.
pixman_color_t CairoSolidColour(DWORD argb);
// The same for the colour's red, green and blue at an alpha of `alpha` (0..1).
pixman_color_t CairoSolidColour(DWORD rgb, double alpha);
// `beforeInk` (if given) learns where the ink will go just before it is
// drawn, and answers where the text may be composited directly (null:
// through cairo).
using BeforeInk = const DirectPixels* (*)(void* arg, const RECT& ink);
void DrawLayoutText(cairo_t* cr, RECT& rc, const CDuiString& text, DWORD argb, const TFontInfo* font, UINT format, bool markup,
                    double scale = 1.0, BeforeInk beforeInk = nullptr, void* arg = nullptr);
SIZE MeasureLayoutText(cairo_t* cr, const CDuiString& text, const TFontInfo* font, UINT format, int maxWidth, bool markup,
                       double scale = 1.0);

// The caret position (in characters) nearest to `x` pixels from the start
// of a single line of text: where a click in an edit puts the caret.
long CharIndexAtX(const CDuiString& text, const TFontInfo* font, int x, double scale = 1.0);
// The caret's x in pixels before character `chars` of a single line of text.
int CaretX(const CDuiString& text, const TFontInfo* font, long chars, double scale = 1.0);

// This thread's kept layouts: how many, how many were ever made, and
// forgetting them (tests compare against layouts built afresh).
std::size_t KeptLayoutCount();
unsigned long LayoutsMade();
void DropKeptLayouts();

}  // namespace qova::dui
