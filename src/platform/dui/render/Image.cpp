#include "platform/dui/render/Image.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/base/DebugLog.h"

TImageInfo::~TImageInfo() {
  if (surface) cairo_surface_destroy(surface);
}

namespace qova::dui {
namespace {

// Pictures larger than this are refused rather than allocated.
constexpr long kMaxSide = 16384;

std::uint32_t Premultiply(unsigned a, unsigned r, unsigned g, unsigned b) {
  auto pm = [a](unsigned v) { return (v * a + 127) / 255; };
  return (a << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
}

std::unique_ptr<TImageInfo> NewImage(int w, int h, std::string* error) {
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    if (error) *error = "bad picture size";
    return nullptr;
  }
  auto img = std::make_unique<TImageInfo>();
  img->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(img->surface) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "out of memory";
    return nullptr;
  }
  img->nX = w;
  img->nY = h;
  return img;
}

// --- PNG (cairo's reader, from memory) ---
struct MemReader {
  const unsigned char* data;
  std::size_t size;
  std::size_t pos;
};

cairo_status_t ReadMem(void* closure, unsigned char* out, unsigned int len) {
  auto* r = static_cast<MemReader*>(closure);
  if (r->size - r->pos < len) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->pos, len);
  r->pos += len;
  return CAIRO_STATUS_SUCCESS;
}

std::unique_ptr<TImageInfo> DecodePng(const unsigned char* data, std::size_t size, std::string* error) {
  // Check the size in the header before cairo allocates anything.
  if (size < 24) {
    if (error) *error = "truncated PNG";
    return nullptr;
  }
  auto be32 = [data](std::size_t o) {
    return (std::uint32_t(data[o]) << 24) | (std::uint32_t(data[o + 1]) << 16) | (std::uint32_t(data[o + 2]) << 8) | data[o + 3];
  };
  if (be32(16) == 0 || be32(20) == 0 || be32(16) > kMaxSide || be32(20) > kMaxSide) {
    if (error) *error = "bad picture size";
    return nullptr;
  }
  MemReader r{data, size, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadMem, &r);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    if (error) *error = "PNG does not decode";
    return nullptr;
  }
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
    // RGB24 and grey pictures: redraw onto ARGB32 so every picture has one layout.
    cairo_surface_t* a = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s),
                                                    cairo_image_surface_get_height(s));
    cairo_t* cr = cairo_create(a);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    s = a;
  }
  auto img = std::make_unique<TImageInfo>();
  img->surface = s;
  img->nX = cairo_image_surface_get_width(s);
  img->nY = cairo_image_surface_get_height(s);
  return img;
}

// --- JPEG (libjpeg) ---
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void JpegFail(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  std::longjmp(e->jump, 1);
}

void JpegQuiet(j_common_ptr, int) {}

// Decodes into *rgb; kept free of locals with destructors, since libjpeg's
// errors leave through longjmp.
bool JpegToRgb(const unsigned char* data, std::size_t size, std::vector<unsigned char>* rgb, unsigned* w, unsigned* h) {
  jpeg_decompress_struct cinfo;
  JpegError jerr;
  cinfo.err = jpeg_std_error(&jerr.mgr);
  jerr.mgr.error_exit = JpegFail;
  jerr.mgr.emit_message = JpegQuiet;
  if (setjmp(jerr.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxSide || cinfo.image_height > kMaxSide) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 3) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  *w = cinfo.output_width;
  *h = cinfo.output_height;
  rgb->resize(std::size_t(*w) * *h * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {rgb->data() + std::size_t(cinfo.output_scanline) * *w * 3};
    jpeg_read_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

std::unique_ptr<TImageInfo> DecodeJpeg(const unsigned char* data, std::size_t size, std::string* error) {
  std::vector<unsigned char> rgb;
  unsigned w = 0, h = 0;
  if (!JpegToRgb(data, size, &rgb, &w, &h)) {
    if (error) *error = "JPEG does not decode";
    return nullptr;
  }
  auto img = NewImage(static_cast<int>(w), static_cast<int>(h), error);
  if (!img) return nullptr;
  unsigned char* dst = cairo_image_surface_get_data(img->surface);
  const int stride = cairo_image_surface_get_stride(img->surface);
  for (unsigned y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(dst + y * stride);
    const unsigned char* in = rgb.data() + std::size_t(y) * w * 3;
    for (unsigned x = 0; x < w; ++x) out[x] = Premultiply(255, in[x * 3], in[x * 3 + 1], in[x * 3 + 2]);
  }
  cairo_surface_mark_dirty(img->surface);
  return img;
}

// --- BMP (uncompressed 1/4/8/24/32 bit, and 16/32 bit with bit fields) ---
std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

unsigned MaskShift(std::uint32_t m) {
  unsigned s = 0;
  while (m && !(m & 1)) {
    m >>= 1;
    ++s;
  }
  return s;
}
unsigned MaskValue(std::uint32_t px, std::uint32_t m) {
  if (!m) return 0;
  const unsigned s = MaskShift(m);
  const std::uint32_t max = m >> s;
  return static_cast<unsigned>(((px & m) >> s) * 255 / max);
}

std::unique_ptr<TImageInfo> DecodeBmp(const unsigned char* data, std::size_t size, std::string* error) {
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return nullptr;
  };
  if (size < 54) return fail("truncated BMP");
  const std::uint32_t offset = Le32(data + 10);
  const std::uint32_t hdr = Le32(data + 14);
  if (hdr < 40 || 14 + std::size_t(hdr) > size) return fail("unsupported BMP header");
  const std::int32_t w = static_cast<std::int32_t>(Le32(data + 18));
  std::int32_t h = static_cast<std::int32_t>(Le32(data + 22));
  const unsigned bpp = Le16(data + 28);
  const std::uint32_t comp = Le32(data + 30);
  const bool topDown = h < 0;
  if (h == INT32_MIN) return fail("bad picture size");
  if (topDown) h = -h;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return fail("bad picture size");
  std::uint32_t rm = 0x00FF0000, gm = 0x0000FF00, bm = 0x000000FF, am = 0;
  if (comp == 3 || comp == 6) {  // BI_BITFIELDS / BI_ALPHABITFIELDS
    if (bpp != 16 && bpp != 32) return fail("unsupported BMP");
    if (hdr >= 52 || comp == 3) {
      if (14 + 40 + 12 > size) return fail("truncated BMP");
      rm = Le32(data + 54);
      gm = Le32(data + 58);
      bm = Le32(data + 62);
      if (hdr >= 56 && 14 + 56 <= size) am = Le32(data + 66);
    }
  } else if (comp != 0) {
    return fail("compressed BMP is not supported");
  } else if (bpp == 16) {
    rm = 0x7C00;
    gm = 0x03E0;
    bm = 0x001F;
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return fail("unsupported BMP depth");
  std::vector<std::uint32_t> palette;
  if (bpp <= 8) {
    std::uint32_t n = Le32(data + 46);
    if (n == 0 || n > (1u << bpp)) n = 1u << bpp;
    const std::size_t pal = 14 + std::size_t(hdr);
    if (pal + n * 4 > size) return fail("truncated BMP palette");
    for (std::uint32_t i = 0; i < n; ++i) {
      const unsigned char* p = data + pal + i * 4;
      palette.push_back((0xFFu << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0]);
    }
  }
  const std::size_t rowBytes = ((std::size_t(w) * bpp + 31) / 32) * 4;
  if (offset > size || rowBytes * std::size_t(h) > size - offset) return fail("truncated BMP pixels");
  auto img = NewImage(w, h, error);
  if (!img) return nullptr;
  unsigned char* dst = cairo_image_surface_get_data(img->surface);
  const int stride = cairo_image_surface_get_stride(img->surface);
  // A 32-bit picture whose alpha is 0 everywhere is an opaque one.
  bool anyAlpha = false;
  if (bpp == 32 && comp == 0) {
    for (std::int32_t y = 0; y < h && !anyAlpha; ++y) {
      const unsigned char* src = data + offset + rowBytes * y;
      for (std::int32_t x = 0; x < w; ++x) {
        if (src[x * 4 + 3]) {
          anyAlpha = true;
          break;
        }
      }
    }
    if (anyAlpha) am = 0xFF000000;
  }
  for (std::int32_t y = 0; y < h; ++y) {
    const unsigned char* src = data + offset + rowBytes * (topDown ? y : h - 1 - y);
    auto* out = reinterpret_cast<std::uint32_t*>(dst + y * stride);
    for (std::int32_t x = 0; x < w; ++x) {
      unsigned a = 255, r = 0, g = 0, b = 0;
      if (bpp <= 8) {
        const std::size_t bit = std::size_t(x) * bpp;
        const unsigned v = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        const std::uint32_t c = v < palette.size() ? palette[v] : 0xFF000000u;
        r = ArgbR(c);
        g = ArgbG(c);
        b = ArgbB(c);
      } else if (bpp == 24) {
        b = src[x * 3];
        g = src[x * 3 + 1];
        r = src[x * 3 + 2];
      } else {
        const std::uint32_t px = bpp == 16 ? Le16(src + x * 2) : Le32(src + x * 4);
        r = MaskValue(px, rm);
        g = MaskValue(px, gm);
        b = MaskValue(px, bm);
        if (am) a = MaskValue(px, am);
      }
      out[x] = Premultiply(a, r, g, b);
    }
  }
  cairo_surface_mark_dirty(img->surface);
  return img;
}

// --- ICO / CUR: the largest picture of the file (PNG or DIB with AND mask) ---
std::unique_ptr<TImageInfo> DecodeIco(const unsigned char* data, std::size_t size, std::string* error) {
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return nullptr;
  };
  if (size < 6) return fail("truncated icon");
  const unsigned type = Le16(data + 2);
  const unsigned count = Le16(data + 4);
  if (count == 0 || 6 + std::size_t(count) * 16 > size) return fail("truncated icon");
  std::size_t best = count;
  unsigned bestArea = 0;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char* e = data + 6 + i * 16;
    const unsigned w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    const std::uint32_t len = Le32(e + 8), off = Le32(e + 12);
    if (off > size || len > size - off || len < 8) continue;
    if (w * h > bestArea) {
      bestArea = w * h;
      best = i;
    }
  }
  if (best == count) return fail("icon has no usable picture");
  const unsigned char* e = data + 6 + best * 16;
  const unsigned char* img = data + Le32(e + 12);
  const std::size_t len = Le32(e + 8);
  std::unique_ptr<TImageInfo> out;
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (len >= 8 && std::memcmp(img, kPng, 8) == 0) {
    out = DecodePng(img, len, error);
  } else {
    if (len < 40) return fail("truncated icon picture");
    const std::uint32_t hdr = Le32(img);
    const std::int32_t w = static_cast<std::int32_t>(Le32(img + 4));
    const std::int32_t h2 = static_cast<std::int32_t>(Le32(img + 8));
    const unsigned bpp = Le16(img + 14);
    if (hdr < 40 || hdr > len || w <= 0 || h2 <= 1 || w > 256 || h2 > 512) return fail("bad icon picture");
    const std::int32_t h = h2 / 2;
    std::uint32_t colours = Le32(img + 32);
    if (bpp <= 8 && (colours == 0 || colours > (1u << bpp))) colours = 1u << bpp;
    if (bpp > 8) colours = 0;
    const std::size_t pixelOffset = 14 + hdr + colours * 4;
    // A BMP file around the picture's colour part, with its real height.
    std::string bmp = "BM";
    auto put32 = [&bmp](std::uint32_t v) {
      for (int k = 0; k < 4; ++k) bmp += static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    put32(static_cast<std::uint32_t>(14 + len));
    put32(0);
    put32(static_cast<std::uint32_t>(pixelOffset));
    bmp.append(reinterpret_cast<const char*>(img), len);
    const std::int32_t realH = h;
    std::memcpy(&bmp[14 + 8], &realH, 4);
    out = DecodeBmp(reinterpret_cast<const unsigned char*>(bmp.data()), bmp.size(), error);
    if (!out) return nullptr;
    // The AND mask follows the colour rows: 1 bit per pixel, 1 = transparent.
    const std::size_t colourRow = ((std::size_t(w) * bpp + 31) / 32) * 4;
    const std::size_t maskRow = ((std::size_t(w) + 31) / 32) * 4;
    const std::size_t maskAt = (pixelOffset - 14) + colourRow * h;
    bool hasAlpha = false;
    if (bpp == 32) {
      for (std::int32_t y = 0; y < h && !hasAlpha; ++y)
        for (std::int32_t x = 0; x < w; ++x)
          if (img[(pixelOffset - 14) + colourRow * y + x * 4 + 3]) {
            hasAlpha = true;
            break;
          }
    }
    if (!hasAlpha && maskAt + maskRow * h <= len) {
      unsigned char* dst = cairo_image_surface_get_data(out->surface);
      const int stride = cairo_image_surface_get_stride(out->surface);
      for (std::int32_t y = 0; y < h; ++y) {
        const unsigned char* m = img + maskAt + maskRow * (h - 1 - y);
        auto* row = reinterpret_cast<std::uint32_t*>(dst + y * stride);
        for (std::int32_t x = 0; x < w; ++x)
          if (m[x / 8] & (0x80 >> (x % 8))) row[x] = 0;
      }
      cairo_surface_mark_dirty(out->surface);
    }
  }
  if (out && type == 2) {
    out->hotX = Le16(e + 4);
    out->hotY = Le16(e + 6);
  }
  return out;
}

void ApplyMask(TImageInfo& img, DWORD mask) {
  const std::uint32_t key = mask & 0x00FFFFFF;
  unsigned char* data = cairo_image_surface_get_data(img.surface);
  const int stride = cairo_image_surface_get_stride(img.surface);
  for (int y = 0; y < img.nY; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < img.nX; ++x) {
      // Only opaque pixels can carry the key colour exactly.
      if ((row[x] >> 24) == 0xFF && (row[x] & 0x00FFFFFF) == key) row[x] = 0;
    }
  }
  cairo_surface_mark_dirty(img.surface);
  img.dwMask = mask;
}

bool HasAlpha(const TImageInfo& img) {
  const unsigned char* data = cairo_image_surface_get_data(img.surface);
  const int stride = cairo_image_surface_get_stride(img.surface);
  for (int y = 0; y < img.nY; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < img.nX; ++x)
      if ((row[x] >> 24) != 0xFF) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<TImageInfo> DecodeImage(const unsigned char* data, std::size_t size, DWORD mask, std::string* error) {
  std::unique_ptr<TImageInfo> img;
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
    img = DecodePng(data, size, error);
  } else if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    img = DecodeJpeg(data, size, error);
  } else if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    img = DecodeBmp(data, size, error);
  } else if (size >= 6 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2) && data[3] == 0) {
    img = DecodeIco(data, size, error);
  } else {
    if (error) *error = "not a PNG, JPEG, BMP or ICO picture";
    return nullptr;
  }
  if (!img) return nullptr;
  cairo_surface_flush(img->surface);
  if (mask) ApplyMask(*img, mask);
  img->bAlpha = HasAlpha(*img);
  return img;
}

std::unique_ptr<TImageInfo> LoadImageFile(const std::string& path, DWORD mask, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto img = DecodeImage(bytes.data(), bytes.size(), mask, error);
  if (img) img->path = path;
  return img;
}

void ImageCache::SetResourcePath(const std::string& folder) {
  std::lock_guard<std::mutex> g(mutex_);
  folder_ = folder;
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  failed_.clear();
}

std::string ImageCache::Resolve(const CDuiString& name) const {
  std::string n = name.ToUtf8();
  for (char& c : n)
    if (c == '\\') c = '/';
  if (n.empty()) return "";
  std::error_code ec;
  if (n[0] == '/') return std::filesystem::is_regular_file(n, ec) ? n : "";
  const std::string full = folder_ + n;
  if (std::filesystem::is_regular_file(full, ec)) return full;
  return "";
}

const TImageInfo* ImageCache::Get(const CDuiString& name, DWORD mask) {
  std::lock_guard<std::mutex> g(mutex_);
  std::wstring key = name.str();
  if (mask) key += L"|" + std::to_wstring(mask);
  auto it = images_.find(key);
  if (it != images_.end()) return it->second.get();
  if (failed_.count(key)) return nullptr;
  const std::string path = Resolve(name);
  std::string error;
  std::unique_ptr<TImageInfo> img = path.empty() ? nullptr : LoadImageFile(path, mask, &error);
  if (!img) {
    failed_[key] = true;
    DebugOutputF("image not loaded: %s (%s)", name.ToUtf8().c_str(), path.empty() ? "not found" : error.c_str());
    return nullptr;
  }
  return (images_[key] = std::move(img)).get();
}

const TImageInfo* ImageCache::Put(const CDuiString& name, std::unique_ptr<TImageInfo> image) {
  std::lock_guard<std::mutex> g(mutex_);
  failed_.erase(name.str());
  return (images_[name.str()] = std::move(image)).get();
}

void ImageCache::Remove(const CDuiString& name) {
  std::lock_guard<std::mutex> g(mutex_);
  images_.erase(name.str());
  failed_.erase(name.str());
}

void ImageCache::Clear() {
  std::lock_guard<std::mutex> g(mutex_);
  images_.clear();
  failed_.clear();
}

std::size_t ImageCache::Size() const {
  std::lock_guard<std::mutex> g(mutex_);
  return images_.size();
}

}  // namespace qova::dui
