// Drawing on the canvas and through CRenderEngine, checked pixel by pixel at
// chosen points.
#include <gtest/gtest.h>

#include <cairo.h>

#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/dui/render/Canvas.h"
#include "platform/dui/render/Coverage.h"
#include "platform/dui/render/DrawInfo.h"
#include "platform/dui/render/Font.h"
#include "platform/dui/render/Image.h"
#include "platform/dui/render/RenderEngine.h"
#include "platform/dui/render/Text.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::ScratchDir;

constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// Channels may differ by a rounding step after premultiplication.
::testing::AssertionResult Near(DWORD got, DWORD want, int tol = 3) {
  for (int s = 0; s < 32; s += 8) {
    const int a = (got >> s) & 0xFF, b = (want >> s) & 0xFF;
    if (std::abs(a - b) > tol) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "got %08X want %08X", got, want);
      return ::testing::AssertionFailure() << buf;
    }
  }
  return ::testing::AssertionSuccess();
}

// Writes a PNG of w x h where pixel (x, y) is f(x, y).
template <class F>
std::string WritePattern(const ScratchDir& dir, const std::string& name, int w, int h, F f) {
  CCanvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c.SetPixel(x, y, f(x, y));
  const std::string path = dir / name;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  EXPECT_TRUE(c.WritePng(path));
  return path;
}

std::string Le(std::uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A 24-bit bottom-up BMP.
std::string Bmp24(int w, int h, DWORD (*f)(int, int)) {
  const int row = ((w * 3 + 3) / 4) * 4;
  std::string px;
  for (int y = h - 1; y >= 0; --y) {
    std::string r;
    for (int x = 0; x < w; ++x) {
      const DWORD c = f(x, y);
      r += static_cast<char>(ArgbB(c));
      r += static_cast<char>(ArgbG(c));
      r += static_cast<char>(ArgbR(c));
    }
    r.resize(row, '\0');
    px += r;
  }
  std::string s = "BM" + Le(54 + px.size(), 4) + Le(0, 4) + Le(54, 4);
  s += Le(40, 4) + Le(w, 4) + Le(h, 4) + Le(1, 2) + Le(24, 2) + Le(0, 4) + Le(px.size(), 4) + Le(2835, 4) + Le(2835, 4) +
       Le(0, 4) + Le(0, 4);
  return s + px;
}

// A w x h baseline JPEG of one colour, made with libjpeg.
std::string Jpeg(int w, int h, DWORD colour) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = w;
  cinfo.image_height = h;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(w * 3);
  for (int x = 0; x < w; ++x) {
    row[x * 3] = ArgbR(colour);
    row[x * 3 + 1] = ArgbG(colour);
    row[x * 3 + 2] = ArgbB(colour);
  }
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW r[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string s(reinterpret_cast<char*>(out), size);
  free(out);
  return s;
}

TEST(Canvas, FillsBordersAndClip) {
  CCanvas c(40, 30);
  c.Clear(kWhite);
  c.FillRect(RECT{0, 0, 10, 10}, kRed);
  c.DrawRect(RECT{20, 0, 40, 20}, 2, kBlue);
  {
    CCanvas::ClipScope clip(c, RECT{0, 20, 5, 30});
    c.FillRect(RECT{0, 20, 40, 30}, kGreen);  // only the clipped part lands
  }
  EXPECT_TRUE(Near(c.GetPixel(0, 0), kRed));
  EXPECT_TRUE(Near(c.GetPixel(9, 9), kRed));
  EXPECT_TRUE(Near(c.GetPixel(10, 10), kWhite));
  // Border: 2 pixels inside the rectangle, the inside left alone.
  EXPECT_TRUE(Near(c.GetPixel(20, 5), kBlue));
  EXPECT_TRUE(Near(c.GetPixel(21, 5), kBlue));
  EXPECT_TRUE(Near(c.GetPixel(39, 19), kBlue));
  EXPECT_TRUE(Near(c.GetPixel(25, 10), kWhite));
  EXPECT_TRUE(Near(c.GetPixel(4, 25), kGreen));
  EXPECT_TRUE(Near(c.GetPixel(6, 25), kWhite));
  // Half-transparent fills blend.
  c.FillRect(RECT{0, 0, 10, 10}, 0x800000FF);
  EXPECT_TRUE(Near(c.GetPixel(5, 5), 0xFF7F0080, 4));
}

TEST(Canvas, LinesEllipsesPiesAndArcs) {
  CCanvas c(100, 100);
  c.Clear(kWhite);
  c.DrawLine(0, 50, 100, 50, 1, kBlack);
  EXPECT_TRUE(Near(c.GetPixel(10, 50), kBlack));
  EXPECT_TRUE(Near(c.GetPixel(10, 49), kWhite));
  EXPECT_TRUE(Near(c.GetPixel(10, 51), kWhite));

  CCanvas e(100, 100);
  e.Clear(kWhite);
  e.FillEllipse(RECT{0, 0, 100, 100}, kRed);
  EXPECT_TRUE(Near(e.GetPixel(50, 50), kRed));
  EXPECT_TRUE(Near(e.GetPixel(2, 2), kWhite));  // corner outside the circle
  // Anti-aliased edge: a pixel on the rim is a blend.
  const DWORD rim = e.GetPixel(50, 0);
  EXPECT_NE(rim, kWhite);

  // Pie from 90 degrees sweeping 90 (clockwise on screen): the lower-left quarter.
  CCanvas p(100, 100);
  p.Clear(kWhite);
  p.FillPie(RECT{0, 0, 100, 100}, 90, 90, kBlue);
  EXPECT_TRUE(Near(p.GetPixel(30, 70), kBlue));
  EXPECT_TRUE(Near(p.GetPixel(70, 70), kWhite));
  EXPECT_TRUE(Near(p.GetPixel(30, 30), kWhite));
  // A 216-degree sweep from 90 covers the left half and the upper right part.
  p.Clear(kWhite);
  p.FillPie(RECT{0, 0, 100, 100}, 90, 216, kBlue);
  EXPECT_TRUE(Near(p.GetPixel(20, 50), kBlue));
  EXPECT_TRUE(Near(p.GetPixel(55, 20), kBlue));
  EXPECT_TRUE(Near(p.GetPixel(80, 60), kWhite));

  // Ring: arc of width 10 around the edge, centre untouched.
  CCanvas a(100, 100);
  a.Clear(kWhite);
  a.DrawArc(RECT{0, 0, 100, 100}, 0, 360, 10, kGreen);
  EXPECT_TRUE(Near(a.GetPixel(50, 4), kGreen));
  EXPECT_TRUE(Near(a.GetPixel(50, 50), kWhite));
  EXPECT_TRUE(Near(a.GetPixel(50, 20), kWhite));
}

TEST(Canvas, AntiAliasCanBeSwitchedOff) {
  CCanvas c(50, 50);
  c.Clear(kWhite);
  c.SetAntiAlias(false);
  c.FillEllipse(RECT{0, 0, 50, 50}, kBlack);
  for (int x = 0; x < 50; ++x) {
    const DWORD px = c.GetPixel(x, 10);
    EXPECT_TRUE(px == kWhite || px == kBlack) << x;
  }
}

TEST(Canvas, PixelsRoundTripAndPngFile) {
  ScratchDir dir;
  CCanvas c(8, 4);
  c.SetPixel(3, 2, 0xFF123456);
  c.SetPixel(100, 100, kRed);  // outside: ignored
  EXPECT_EQ(c.GetPixel(3, 2), 0xFF123456u);
  EXPECT_EQ(c.GetPixel(0, 0), 0u);
  ASSERT_TRUE(c.WritePng(dir / "shot.png"));
  std::string err;
  auto img = qova::dui::LoadImageFile(dir / "shot.png", 0, &err);
  ASSERT_TRUE(img) << err;
  EXPECT_EQ(img->nX, 8);
  EXPECT_EQ(img->nY, 4);
  CCanvas back(8, 4);
  ImageBlit b;
  b.dest = RECT{0, 0, 8, 4};
  back.DrawImage(*img, b);
  EXPECT_EQ(back.GetPixel(3, 2), 0xFF123456u);
}

TEST(DrawInfo, ParsesDescriptions) {
  struct Case {
    const wchar_t* text;
    const wchar_t* name;
    RECT source, dest, corner;
    bool hasDest;
    DWORD mask;
    int fade;
    bool hole, xt, yt;
  } cases[] = {
      {L"common/btn.png", L"common/btn.png", {}, {}, {}, false, 0, 255, false, false, false},
      {L"file='a.png' source='0,0,20,10' corner='2,3,4,5'", L"a.png", {0, 0, 20, 10}, {}, {2, 3, 4, 5}, false, 0, 255, false,
       false, false},
      {L"res='b.png' dest='1,2,11,12' mask='#FFFF00FF' fade='128'", L"b.png", {}, {1, 2, 11, 12}, {}, true, 0xFFFF00FF, 128,
       false, false, false},
      {L"file='dir/my pic.png' hole='true' xtiled='true' ytiled='false'", L"dir/my pic.png", {}, {}, {}, false, 0, 255, true,
       true, false},
      {L"file='c.png' mask='#00FF00' fade='999' source='1,2'", L"c.png", {}, {}, {}, false, 0xFF00FF00, 255, false, false,
       false},
  };
  for (const auto& c : cases) {
    TDrawInfo d;
    d.Parse(c.text);
    EXPECT_EQ(d.sImageName, c.name) << CDuiString(c.text).ToUtf8();
    EXPECT_TRUE(d.rcSource == c.source) << CDuiString(c.text).ToUtf8();
    EXPECT_EQ(d.bDestSet, c.hasDest);
    if (c.hasDest) {
      EXPECT_TRUE(d.rcDest == c.dest);
    }
    EXPECT_TRUE(d.rcCorner == c.corner);
    EXPECT_EQ(d.dwMask, c.mask);
    EXPECT_EQ(d.uFade, c.fade);
    EXPECT_EQ(d.bHole, c.hole);
    EXPECT_EQ(d.bTiledX, c.xt);
    EXPECT_EQ(d.bTiledY, c.yt);
  }
  // The modifier overrides the base description.
  TDrawInfo m;
  m.Parse(L"file='a.png' fade='10'", L"fade='200' source='0,0,5,5'");
  EXPECT_EQ(m.sImageName, L"a.png");
  EXPECT_EQ(m.uFade, 200);
  EXPECT_TRUE(m.rcSource == (RECT{0, 0, 5, 5}));
  // Broken strings give what they can and never run past their end.
  TDrawInfo broken;
  broken.Parse(L"file='unterminated");
  EXPECT_TRUE(broken.sImageName.IsEmpty());
}

class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    res_.images.SetResourcePath(dir_.path());
    qova::dui::SetResourcesHook([this](CPaintManagerUI*) { return &res_; });
    // Four 10x10 quadrants: red, green / blue, white.
    WritePattern(dir_, "quad.png", 20, 20, [](int x, int y) {
      if (y < 10) return x < 10 ? kRed : kGreen;
      return x < 10 ? kBlue : kWhite;
    });
    // A 9x9 frame for nine-slice: 3-pixel red corners, blue edges, green centre.
    WritePattern(dir_, "nine.png", 9, 9, [](int x, int y) {
      const bool ex = x < 3 || x >= 6, ey = y < 3 || y >= 6;
      if (ex && ey) return kRed;
      if (ex || ey) return kBlue;
      return kGreen;
    });
  }
  void TearDown() override { qova::dui::SetResourcesHook(nullptr); }

  ScratchDir dir_;
  qova::dui::RenderResources res_;
};

TEST_F(ImageFiles, SourceDestAndScaling) {
  CCanvas c(40, 40);
  c.Clear(kBlack);
  const RECT item{0, 0, 40, 40};
  // Source: the green quadrant, stretched over the whole item.
  ASSERT_TRUE(CRenderEngine::DrawImageString(&c, nullptr, item, item, L"file='quad.png' source='10,0,20,10'"));
  EXPECT_TRUE(Near(c.GetPixel(1, 1), kGreen));
  EXPECT_TRUE(Near(c.GetPixel(38, 38), kGreen));
  // Dest is relative to the item and cut at its right/bottom edge.
  c.Clear(kBlack);
  const RECT item2{10, 10, 30, 30};
  ASSERT_TRUE(CRenderEngine::DrawImageString(&c, nullptr, item2, item, L"file='quad.png' dest='5,5,40,40'"));
  EXPECT_TRUE(Near(c.GetPixel(14, 14), kBlack));  // before dest
  EXPECT_TRUE(Near(c.GetPixel(16, 16), kRed));
  EXPECT_TRUE(Near(c.GetPixel(31, 31), kBlack));  // item edge cuts
  // Nothing drawn outside the paint rectangle.
  c.Clear(kBlack);
  ASSERT_TRUE(CRenderEngine::DrawImageString(&c, nullptr, item, RECT{0, 0, 20, 40}, L"quad.png"));
  EXPECT_TRUE(Near(c.GetPixel(5, 5), kRed));
  EXPECT_TRUE(Near(c.GetPixel(30, 5), kBlack));
  // A missing picture reports failure.
  EXPECT_FALSE(CRenderEngine::DrawImageString(&c, nullptr, item, item, L"nothere.png"));
}

TEST_F(ImageFiles, NineSliceKeepsCornersAndHoleSkipsCentre) {
  CCanvas c(60, 30);
  c.Clear(kBlack);
  const RECT item{0, 0, 60, 30};
  ASSERT_TRUE(CRenderEngine::DrawImageString(&c, nullptr, item, item, L"file='nine.png' corner='3,3,3,3'"));
  EXPECT_TRUE(Near(c.GetPixel(1, 1), kRed));
  EXPECT_TRUE(Near(c.GetPixel(58, 28), kRed));
  EXPECT_TRUE(Near(c.GetPixel(4, 1), kBlue));  // stretched top edge, corners unscaled
  EXPECT_TRUE(Near(c.GetPixel(1, 15), kBlue));
  EXPECT_TRUE(Near(c.GetPixel(30, 15), kGreen));
  c.Clear(kBlack);
  ASSERT_TRUE(CRenderEngine::DrawImageString(&c, nullptr, item, item, L"file='nine.png' corner='3,3,3,3' hole='true'"));
  EXPECT_TRUE(Near(c.GetPixel(30, 15), kBlack));
  EXPECT_TRUE(Near(c.GetPixel(30, 1), kBlue));
}

TEST_F(ImageFiles, TilingFadeMaskAndTint) {
  CCanvas c(40, 20);
  c.Clear(kBlack);
  // Tiled: the 20-pixel picture repeats at its own size.
  ASSERT_TRUE(CRenderEngine::DrawImageString(&c, nullptr, RECT{0, 0, 40, 20}, RECT{0, 0, 40, 20},
                                             L"file='quad.png' xtiled='true' ytiled='true'"));
  EXPECT_TRUE(Near(c.GetPixel(25, 5), kRed));
  EXPECT_TRUE(Near(c.GetPixel(35, 15), kWhite));
  // Fade 128 over black: half red.
  c.Clear(kBlack);
  ASSERT_TRUE(CRenderEngine::DrawImageString(&c, nullptr, RECT{0, 0, 20, 20}, RECT{0, 0, 40, 20}, L"file='quad.png' fade='128'"));
  EXPECT_TRUE(Near(c.GetPixel(5, 5), 0xFF800000, 3));
  // Colour key: red pixels become transparent.
  c.Clear(kBlack);
  ASSERT_TRUE(
      CRenderEngine::DrawImageString(&c, nullptr, RECT{0, 0, 20, 20}, RECT{0, 0, 40, 20}, L"file='quad.png' mask='#FFFF0000'"));
  EXPECT_TRUE(Near(c.GetPixel(5, 5), kBlack));
  EXPECT_TRUE(Near(c.GetPixel(15, 5), kGreen));
  // Tint: the picture's shape in the LED colour at the given brightness.
  c.Clear(kBlack);
  ASSERT_TRUE(CRenderEngine::DrawImageString(&c, nullptr, RECT{0, 0, 20, 20}, RECT{0, 0, 40, 20}, L"quad.png", nullptr, nullptr,
                                             0x0000FF, 255, true));
  EXPECT_TRUE(Near(c.GetPixel(5, 5), kBlue));
  EXPECT_TRUE(Near(c.GetPixel(15, 15), kBlue));
  c.Clear(kBlack);
  ASSERT_TRUE(CRenderEngine::DrawImageString(&c, nullptr, RECT{0, 0, 20, 20}, RECT{0, 0, 40, 20}, L"quad.png", nullptr, nullptr,
                                             0x00FF00, 128, true));
  EXPECT_TRUE(Near(c.GetPixel(5, 5), 0xFF008000, 3));
  // Plain drawing with the three trailing arguments zero is untinted.
  ASSERT_TRUE(CRenderEngine::DrawImageString(&c, nullptr, RECT{0, 0, 20, 20}, RECT{0, 0, 40, 20}, L"quad.png", nullptr, nullptr,
                                             0, 0, false));
  EXPECT_TRUE(Near(c.GetPixel(5, 5), kRed));
}

TEST(ImageDecode, BmpJpegAndBadData) {
  ScratchDir dir;
  const std::string bmp = Bmp24(3, 2, [](int x, int y) -> DWORD { return y == 0 ? (x == 0 ? kRed : kGreen) : kBlue; });
  std::string err;
  auto img = qova::dui::DecodeImage(reinterpret_cast<const unsigned char*>(bmp.data()), bmp.size(), 0, &err);
  ASSERT_TRUE(img) << err;
  EXPECT_EQ(img->nX, 3);
  EXPECT_EQ(img->nY, 2);
  EXPECT_FALSE(img->bAlpha);
  CCanvas c(3, 2);
  ImageBlit b;
  b.dest = RECT{0, 0, 3, 2};
  c.DrawImage(*img, b);
  EXPECT_EQ(c.GetPixel(0, 0), kRed);
  EXPECT_EQ(c.GetPixel(1, 0), kGreen);
  EXPECT_EQ(c.GetPixel(2, 1), kBlue);

  const std::string jpg = Jpeg(16, 8, 0xFF2080C0);
  auto j = qova::dui::DecodeImage(reinterpret_cast<const unsigned char*>(jpg.data()), jpg.size(), 0, &err);
  ASSERT_TRUE(j) << err;
  EXPECT_EQ(j->nX, 16);
  EXPECT_EQ(j->nY, 8);
  CCanvas cj(16, 8);
  b.dest = RECT{0, 0, 16, 8};
  cj.DrawImage(*j, b);
  EXPECT_TRUE(Near(cj.GetPixel(8, 4), 0xFF2080C0, 6));
  // A truncated JPEG fails cleanly.
  const std::string half = jpg.substr(0, 40);
  EXPECT_FALSE(qova::dui::DecodeImage(reinterpret_cast<const unsigned char*>(half.data()), half.size(), 0, &err));

  // Foreign and truncated data fail cleanly, with a reason.
  const std::string junk[] = {std::string("BM\x10\x00", 4), std::string("\xFF\xD8\xFF\xE0garbage", 11),
                              std::string("\x89PNG\r\n\x1A\n", 8) + std::string(20, '\0'), std::string("GIF89a")};
  for (const auto& j : junk) {
    EXPECT_FALSE(qova::dui::DecodeImage(reinterpret_cast<const unsigned char*>(j.data()), j.size(), 0, &err));
    EXPECT_FALSE(err.empty());
  }
  // A BMP whose header claims more pixels than the file holds.
  std::string cut = bmp.substr(0, bmp.size() - 4);
  EXPECT_FALSE(qova::dui::DecodeImage(reinterpret_cast<const unsigned char*>(cut.data()), cut.size(), 0, &err));
}

// A .cur file: one 2x2 24-bit picture whose AND mask hides pixel (1, 0).
std::string Cur2x2(int hotX, int hotY) {
  std::string dib = Le(40, 4) + Le(2, 4) + Le(4, 4) + Le(1, 2) + Le(24, 2) + Le(0, 4) + Le(0, 4) + Le(0, 4) + Le(0, 4) + Le(0, 4) +
                    Le(0, 4);
  // Colour rows bottom-up, padded to 4 bytes: row 1 (blue, blue), row 0 (red, green).
  dib += std::string("\xFF\x00\x00\xFF\x00\x00\x00\x00", 8);
  dib += std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
  // AND mask rows bottom-up, 4 bytes each: row 1 none, row 0 the second pixel.
  dib += std::string("\x00\x00\x00\x00", 4);
  dib += std::string("\x40\x00\x00\x00", 4);
  std::string f = Le(0, 2) + Le(2, 2) + Le(1, 2);
  f += std::string("\x02\x02\x00\x00", 4) + Le(hotX, 2) + Le(hotY, 2) + Le(dib.size(), 4) + Le(22, 4);
  return f + dib;
}

TEST(ImageDecode, CursorAndIconFiles) {
  std::string err;
  const std::string cur = Cur2x2(1, 1);
  auto img = qova::dui::DecodeImage(reinterpret_cast<const unsigned char*>(cur.data()), cur.size(), 0, &err);
  ASSERT_TRUE(img) << err;
  EXPECT_EQ(img->nX, 2);
  EXPECT_EQ(img->nY, 2);
  EXPECT_EQ(img->hotX, 1);
  EXPECT_EQ(img->hotY, 1);
  EXPECT_TRUE(img->bAlpha);
  CCanvas c(2, 2);
  ImageBlit b;
  b.dest = RECT{0, 0, 2, 2};
  c.DrawImage(*img, b);
  EXPECT_EQ(c.GetPixel(0, 0), kRed);
  EXPECT_EQ(c.GetPixel(1, 0), 0u);  // masked out
  EXPECT_EQ(c.GetPixel(0, 1), kBlue);
  // An icon entry holding a PNG.
  ScratchDir dir;
  const std::string png = ScratchDir::Read(WritePattern(dir, "p.png", 3, 3, [](int, int) { return kGreen; }));
  std::string ico = Le(0, 2) + Le(1, 2) + Le(1, 2) + std::string("\x03\x03\x00\x00", 4) + Le(1, 2) + Le(32, 2) +
                    Le(png.size(), 4) + Le(22, 4) + png;
  auto icon = qova::dui::DecodeImage(reinterpret_cast<const unsigned char*>(ico.data()), ico.size(), 0, &err);
  ASSERT_TRUE(icon) << err;
  EXPECT_EQ(icon->nX, 3);
  // An entry pointing past the end of the file is refused.
  std::string bad = ico.substr(0, 30);
  EXPECT_FALSE(qova::dui::DecodeImage(reinterpret_cast<const unsigned char*>(bad.data()), bad.size(), 0, &err));
}

TEST(ImageCache, ResolvesOncePerNameAndForgetsMissing) {
  ScratchDir dir;
  WritePattern(dir, "skin/a.png", 2, 2, [](int, int) { return kRed; });
  qova::dui::ImageCache cache;
  cache.SetResourcePath(dir / "skin");
  const TImageInfo* a = cache.Get(L"a.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(cache.Get(L"a.png"), a);
  EXPECT_NE(cache.Get(L"a.png", 0xFFFF0000), a);  // another colour key is another entry
  EXPECT_EQ(cache.Get(L"missing.png"), nullptr);
  EXPECT_EQ(cache.Get(L"..\\skin\\a.png") != nullptr, true);  // backslashes normalised
  EXPECT_EQ(cache.Get(CDuiString::FromUtf8(dir / "skin/a.png")) != nullptr, true);
}

TEST(Fonts, PrivateFontFileAndFallback) {
  // The runtime folder's Font/ holds the program's five files (links to the
  // installed faces); adding one must work and a missing one must not.
  const std::string font = std::string(QOVA_RUNTIME_DIR) + "/Font/Skirmo-Regular.otf";
  std::error_code ec;
  if (std::filesystem::exists(font, ec)) {
    EXPECT_TRUE(qova::dui::AddPrivateFontFile(font));
    EXPECT_TRUE(qova::dui::AddPrivateFontFile(font));  // twice is harmless
  }
  EXPECT_FALSE(qova::dui::AddPrivateFontFile("/nonexistent/font.ttf"));
  // A face that does not exist still gives a usable font (the system's).
  const TFontInfo f = qova::dui::MakeFontInfo(L"No Such Face", 16, true);
  EXPECT_GT(qova::dui::MeasureFont(&f).height, 10);
  SIZE s = qova::dui::MeasureLayoutText(nullptr, L"Hello", &f, DT_SINGLELINE, -1, false);
  EXPECT_GT(s.cx, 20);
  EXPECT_GT(s.cy, 10);
  // The skin's face name works for Chinese text (through the alias or the fallback).
  {
    const TFontInfo sc = qova::dui::MakeFontInfo(L"Noto Sans SC", 20);
    CCanvas c(80, 30);
    c.Clear(0xFFFFFFFF);
    RECT rc{0, 0, 80, 30};
    c.DrawText(rc, L"\u8bbe\u5907", 0xFF000000, &sc, DT_SINGLELINE | DT_VCENTER);
    int dark = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 80; ++x) dark += ArgbR(c.GetPixel(x, y)) < 100;
    EXPECT_GT(dark, 30);
  }
  // DPI scale: the same font at 150 % is about half as large again.
  SIZE big = qova::dui::MeasureLayoutText(nullptr, L"Hello", &f, DT_SINGLELINE, -1, false, 1.5);
  EXPECT_NEAR(big.cx, s.cx * 1.5, s.cx * 0.2);
}

// Bounding box of pixels that differ from `bg`.
RECT InkBox(const CCanvas& c, DWORD bg) {
  RECT r{c.Width(), c.Height(), 0, 0};
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (c.GetPixel(x, y) != bg) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

TEST(Text, AlignmentEllipsisAndLines) {
  const TFontInfo fontInfo = qova::dui::MakeFontInfo(L"", 16);
  const TFontInfo* font = &fontInfo;
  struct Case {
    UINT fmt;
    bool left, centre, right;  // where the ink must sit horizontally
  } cases[] = {
      {DT_SINGLELINE | DT_LEFT | DT_VCENTER, true, false, false},
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER, false, true, false},
      {DT_SINGLELINE | DT_RIGHT | DT_VCENTER, false, false, true},
  };
  for (const auto& k : cases) {
    CCanvas c(200, 40);
    c.Clear(kWhite);
    RECT rc{0, 0, 200, 40};
    c.DrawText(rc, L"Abc", kBlack, font, k.fmt);
    const RECT ink = InkBox(c, kWhite);
    ASSERT_FALSE(IsRectEmpty(ink)) << k.fmt;
    if (k.left) {
      EXPECT_LT(ink.left, 10);
    }
    if (k.right) {
      EXPECT_GT(ink.right, 190);
    }
    if (k.centre) {
      EXPECT_NEAR((ink.left + ink.right) / 2, 100, 8);
    }
    EXPECT_NEAR((ink.top + ink.bottom) / 2, 20, 6);  // vertically centred
  }
  // End ellipsis keeps a long text inside its rectangle.
  CCanvas e(60, 20);
  e.Clear(kWhite);
  RECT rc{0, 0, 60, 20};
  e.DrawText(rc, L"A very long text that cannot fit", kBlack, font, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(InkBox(e, kWhite).right, 60);
  // Word break makes more lines, DT_CALCRECT measures without drawing.
  RECT one{0, 0, 80, 0}, many{0, 0, 80, 0};
  CCanvas m(10, 10);
  m.Clear(kWhite);
  m.DrawText(one, L"word word word word", kBlack, font, DT_SINGLELINE | DT_CALCRECT);
  m.DrawText(many, L"word word word word", kBlack, font, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GT(many.bottom - many.top, 2 * (one.bottom - one.top) - 4);
  EXPECT_TRUE(IsRectEmpty(InkBox(m, kWhite)));
}

// Fills and kept text go straight into a canvas's pixels while its clip is
// a plain rectangle; a canvas whose context was handed out draws them all
// through cairo. Both must give the same pixels, colours with alpha,
// clips, cut text and rounded clips included.
TEST(Canvas, DirectDrawingMatchesCairo) {
  const TFontInfo fontInfo = qova::dui::MakeFontInfo(L"", 15);
  auto paint = [&](CCanvas& c) {
    c.Clear(0xFF202428);
    c.FillRect(RECT{4, 4, 150, 60}, 0xFF3D8BFD);
    c.FillRect(RECT{20, 10, 200, 50}, 0x80FF8000);  // translucent OVER
    const RECT holes[] = {RECT{10, 70, 40, 90}, RECT{30, 80, 60, 100}, RECT{150, 65, 230, 75}};
    c.FillRectAround(RECT{5, 65, 200, 110}, holes, 3, 0xFF556677);
    for (DWORD colour : {0xFFE6E8ECu, 0x99FFFFFFu, 0xFF000000u, 0x40FF0000u}) {
      CCanvas::ClipScope clip(c, RECT{0, 0, 180, 200});
      RECT rc{8, 112 + static_cast<LONG>(colour % 7) * 10, 240, 140 + static_cast<LONG>(colour % 7) * 10};
      c.DrawText(rc, L"Kept text 123 over fills", colour, &fontInfo, DT_SINGLELINE | DT_VCENTER);
    }
    {
      CCanvas::ClipScope clip(c, RECT{100, 150, 130, 175});  // cuts the text
      RECT rc{90, 150, 240, 175};
      c.DrawText(rc, L"Cut by the clip", 0xFFFFFFFF, &fontInfo, DT_SINGLELINE);
    }
    c.PushRoundClip(RECT{10, 180, 120, 210}, 20, 20);
    c.FillRect(RECT{0, 175, 240, 215}, 0xFF11AA55);  // the whole rounded shape
    RECT rc{12, 182, 118, 208};
    c.DrawText(rc, L"Round", 0xFFFFFFFF, &fontInfo, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    c.PopClip();
  };
  CCanvas direct(240, 220), viaCairo(240, 220);
  viaCairo.Context();  // handed out: every drawing goes through cairo
  paint(direct);
  paint(viaCairo);
  int differ = 0;
  for (int y = 0; y < 220; ++y)
    for (int x = 0; x < 240; ++x) differ += direct.GetPixel(x, y) != viaCairo.GetPixel(x, y);
  EXPECT_EQ(differ, 0);
  EXPECT_NE(direct.GetPixel(30, 20), 0xFF202428u);  // something was drawn
}

// Counts the pixels where two canvases of the same size differ.
int Differences(const CCanvas& a, const CCanvas& b) {
  int differ = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) differ += a.GetPixel(x, y) != b.GetPixel(x, y);
  return differ;
}

// Rounded fills, rounded borders and ellipses come from coverage kept per
// size, square borders and straight lines go in as boxes, clips are set on
// the context only when cairo draws: the
// pixels must be what cairo draws itself, at every offset and size (a new
// size is a new shape), opaque and translucent, cut by rectangles and by
// rounded clips, over a background that is not one colour.
TEST(Canvas, KeptShapesAndLazyClipsMatchCairo) {
  auto paint = [](CCanvas& c) {
    c.Clear(0xFF101418);
    for (int y = 0; y < c.Height(); y += 3)  // stripes, so blending shows
      c.FillRect(RECT{0, y, c.Width(), y + 1}, 0xFF000000u | static_cast<DWORD>(y * 0x010203));
    struct Shape {
      RECT rc;
      int round;
      DWORD colour;
    } shapes[] = {
        {{3, 4, 63, 22}, 6, 0xFF3D8BFD},    {{70, 5, 131, 24}, 6, 0xFF5A9EFF},  {{140, 3, 200, 41}, 12, 0xFFE6E8EC},
        {{205, 7, 238, 19}, 30, 0xFF11AA55}, {{4, 30, 40, 66}, 36, 0xFFFF8000},   {{47, 31, 120, 70}, 9, 0x80FF8000},
        {{125, 45, 190, 62}, 5, 0xFF000000}, {{1, 1, 5, 5}, 4, 0xFFFFFFFF}};
    for (const Shape& s : shapes) {
      // A rounded control's background: its whole clip filled.
      c.PushRoundClip(s.rc, s.round, s.round);
      c.FillRect(RECT{0, 0, c.Width(), c.Height()}, s.colour);
      c.PopClip();
      RECT moved = s.rc;
      OffsetRectBy(moved, 3, 80);
      c.FillRoundRect(moved, s.round, s.round, s.colour);
      OffsetRectBy(moved, 1, 60);
      c.FillEllipse(moved, s.colour);
      OffsetRectBy(moved, 0, 70);
      c.DrawRect(moved, 1 + s.round % 3, s.colour);
      OffsetRectBy(moved, 2, 60);
      c.DrawRect(moved, 1, s.colour | 0xFF000000u, PS_DASH);
      OffsetRectBy(moved, 1, 160);  // below the clipped part
      c.DrawRoundRect(moved, s.round, s.round, 1 + s.round % 3, s.colour);
      OffsetRectBy(moved, 0, 50);
      c.DrawEllipse(moved, 1 + s.round % 2, s.colour);
    }
    for (int size = 1; size <= 4; ++size) {  // lines across, down, and one that is neither
      const int x = 10 + size * 50;
      c.DrawLine(x, 530, x + 37, 530, size, 0xFFE6E8EC);
      c.DrawLine(x, 540, x, 570, size, 0x80FF8000);
      c.DrawLine(x + 10, 560, x + 10, 541, size, 0xFF3D8BFD);
      c.DrawLine(x + 20, 545, x + 40, 575, size, 0xFF11AA55);
      c.DrawLine(x + 30, 540, x + 45, 540, size, 0xFF11AA55, PS_DOT);
    }
    {
      // Cut by rectangles, nested, with a rounded clip inside that a fill
      // reaches out of.
      CCanvas::ClipScope outer(c, RECT{20, 330, 200, 400});
      CCanvas::ClipScope inner(c, RECT{10, 340, 150, 420});
      c.FillRoundRect(RECT{5, 335, 80, 360}, 10, 10, 0xFFAA3344);
      c.FillEllipse(RECT{140, 345, 170, 375}, 0xFF44AA33);
      c.DrawRect(RECT{100, 325, 160, 380}, 2, 0xC0FFFFFF);
      c.PushRoundClip(RECT{30, 365, 120, 395}, 16, 16);
      c.FillRect(RECT{25, 370, 125, 390}, 0xFF3344AA);  // out of the corners
      c.FillRect(RECT{60, 372, 80, 388}, 0xFFFFFF00);   // inside them
      c.FillEllipse(RECT{100, 370, 130, 392}, 0xFF00FFFF);
      c.PopClip();
      // A rounded control inside a rounded container.
      c.PushRoundClip(RECT{130, 380, 200, 400}, 20, 20);
      c.PushRoundClip(RECT{132, 382, 170, 398}, 8, 8);
      c.FillRect(RECT{0, 0, 240, 420}, 0xFF808080);
      c.PopClip();
      c.PopClip();
    }
    EXPECT_EQ(c.GetClipBox().right, c.Width());  // every clip popped
  };
  CCanvas direct(240, 580), viaCairo(240, 580);
  viaCairo.Context();
  paint(direct);
  paint(viaCairo);
  EXPECT_EQ(Differences(direct, viaCairo), 0);
  EXPECT_GT(qova::dui::KeptCoverageCount(), 8u);
  // Kept shapes forgotten and made again draw the same.
  qova::dui::DropKeptCoverage();
  CCanvas again(240, 580);
  paint(again);
  EXPECT_EQ(Differences(again, viaCairo), 0);
}

// A kept text drawn again over pixels of one value in the same colour
// copies what it made the last time; any change of colour, of what lies
// under it, of its place or of the clip must still give cairo's pixels.
TEST(Canvas, RepeatedTextOverPlainBackgroundsMatchesCairo) {
  const TFontInfo fontInfo = qova::dui::MakeFontInfo(L"", 14);
  auto paint = [&](CCanvas& c) {
    c.Clear(0xFF202428);
    struct Draw {
      RECT under;
      DWORD background, colour;
      POINT at;
      RECT clip;  // empty: none
    } draws[] = {
        {{0, 0, 200, 24}, 0xFF242830, 0xFFE6E8EC, {4, 2}, {}},
        {{0, 24, 200, 48}, 0xFF242830, 0xFFE6E8EC, {4, 26}, {}},   // the same again
        {{0, 48, 200, 72}, 0xFF242830, 0xFF9AA0AA, {4, 50}, {}},   // another colour
        {{0, 72, 200, 96}, 0xFF3D8BFD, 0xFF9AA0AA, {4, 74}, {}},   // over another colour
        {{0, 96, 200, 120}, 0xFF3D8BFD, 0xFF9AA0AA, {7, 98}, {}},  // moved by a pixel count not a multiple of 4
        {{0, 120, 200, 144}, 0xFF3D8BFD, 0xFF9AA0AA, {7, 122}, {20, 120, 40, 140}},  // cut
        {{0, 144, 200, 168}, 0x80FFFFFF, 0xFF9AA0AA, {7, 146}, {}},  // translucent under: blended first
        {{0, 168, 200, 192}, 0xFF3D8BFD, 0x80FF0000, {7, 170}, {}},
        {{0, 192, 200, 216}, 0xFF3D8BFD, 0x80FF0000, {7, 194}, {}},
    };
    for (const Draw& d : draws) {
      c.FillRect(d.under, d.background);
      if (!IsRectEmpty(d.clip)) c.PushClip(d.clip);
      RECT rc{d.at.x, d.at.y, d.at.x + 180, d.at.y + 20};
      c.DrawText(rc, L"Row 12 text", d.colour, &fontInfo, DT_SINGLELINE | DT_VCENTER);
      if (!IsRectEmpty(d.clip)) c.PopClip();
    }
    // Not one value under it: stripes.
    for (int y = 216; y < 240; y += 2) c.FillRect(RECT{0, y, 200, y + 1}, 0xFF556677);
    RECT rc{7, 218, 187, 238};
    c.DrawText(rc, L"Row 12 text", 0xFF9AA0AA, &fontInfo, DT_SINGLELINE | DT_VCENTER);
  };
  CCanvas direct(200, 240), viaCairo(200, 240);
  viaCairo.Context();
  paint(direct);
  paint(viaCairo);
  EXPECT_EQ(Differences(direct, viaCairo), 0);
  paint(direct);  // every kept blend in place now
  EXPECT_EQ(Differences(direct, viaCairo), 0);
}

// A picture of w x h with alpha and colours that change everywhere.
cairo_surface_t* TestPicture(int w, int h, int seed) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
  const int stride = cairo_image_surface_get_stride(s) / 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t a = (x * 37 + y * 11 + seed * 5) % 256;
      const std::uint32_t r = a * ((x + seed) % 5) / 4, g = a * (y % 3) / 2, b = a * ((x + y) % 7) / 6;
      px[y * stride + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  cairo_surface_mark_dirty(s);
  return s;
}

// Plain pictures go straight into the pixels, stretched ones through a
// copy kept per size on the picture: the pixels must be cairo's own, for
// every size (a new size is a new copy), cut by clips, and for a new
// picture in place of an old one; tiles stay with cairo.
TEST(Canvas, DirectPicturesMatchCairo) {
  auto paint = [](CCanvas& c, cairo_surface_t* picture) {
    c.Clear(0xFF101418);
    for (int y = 0; y < c.Height(); y += 3) c.FillRect(RECT{0, y, c.Width(), y + 1}, 0xFF000000u | static_cast<DWORD>(y * 0x030201));
    auto draw = [&](RECT dest, RECT source = RECT{}, RECT corner = RECT{}) {
      ImageBlit b;
      b.dest = dest;
      b.source = source;
      b.corner = corner;
      c.DrawSurface(picture, b);
    };
    draw(RECT{3, 2, 43, 32});                           // as it is
    draw(RECT{50, 5, 70, 15}, RECT{10, 10, 30, 20});    // a part of it
    draw(RECT{80, 0, 177, 61});                         // larger
    draw(RECT{180, 3, 197, 16});                        // smaller
    draw(RECT{2, 70, 122, 120}, RECT{}, RECT{6, 5, 6, 5});  // nine parts
    draw(RECT{130, 70, 160, 92}, RECT{}, RECT{6, 5, 6, 5});
    {
      CCanvas::ClipScope clip(c, RECT{20, 125, 90, 150});
      draw(RECT{5, 120, 85, 160});
      draw(RECT{60, 130, 100, 160});
    }
    c.PushRoundClip(RECT{100, 120, 196, 170}, 20, 20);
    draw(RECT{120, 130, 160, 160});  // clear of the corners
    draw(RECT{95, 115, 140, 150});   // into one
    c.PopClip();
    for (int k = 0; k < 12; ++k) {  // stretched and shrunk by odd factors, at odd places
      const LONG x = 3 + k * 16 + k % 3, y = 197 + (k * 7) % 11;
      draw(RECT{x, y, x + 7 + k * 5, y + 5 + (k * 13) % 37});
    }
    ImageBlit faded;
    faded.dest = RECT{5, 165, 45, 195};
    faded.fade = 128;
    c.DrawSurface(picture, faded);
    ImageBlit tiled;
    tiled.dest = RECT{50, 165, 150, 195};
    tiled.xtiled = true;
    c.DrawSurface(picture, tiled);
  };
  CCanvas direct(200, 250), viaCairo(200, 250);
  viaCairo.Context();
  cairo_surface_t* first = TestPicture(40, 30, 1);
  paint(direct, first);
  paint(viaCairo, first);
  EXPECT_EQ(Differences(direct, viaCairo), 0);
  paint(direct, first);  // from the kept copies
  EXPECT_EQ(Differences(direct, viaCairo), 0);
  cairo_surface_destroy(first);
  cairo_surface_t* second = TestPicture(40, 30, 2);  // may well take the old one's address
  paint(direct, second);
  paint(viaCairo, second);
  EXPECT_EQ(Differences(direct, viaCairo), 0);
  cairo_surface_destroy(second);
}

// Tinted pictures (the colour through the picture's alpha, at the tint
// value and the fade) and faded ones go straight into the pixels too, at
// their own size and stretched through the kept copies: cairo's pixels for
// every colour (translucent ones too: a tint takes only the colour), value
// and fade, at odd places, cut by clips, over stripes and over pixels that
// are not opaque, again from the kept copies, and for a row of more places
// than a picture used to keep.
TEST(Canvas, DirectTintedPicturesMatchCairo) {
  cairo_surface_t* bar = TestPicture(16, 4, 3);
  cairo_surface_t* big = TestPicture(40, 30, 4);
  cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 12, 9);  // no alpha: the tint fills
  cairo_surface_flush(flat);
  auto* fp = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(flat));
  for (int i = 0; i < cairo_image_surface_get_stride(flat) / 4 * 9; ++i) fp[i] = 0x00336699u + static_cast<std::uint32_t>(i) * 0x010203u;
  cairo_surface_mark_dirty(flat);
  const DWORD colours[] = {0xFFFF0000, 0xFF3D8BFD, 0xFFFFFFFF, 0xFF000000, 0x80FF8000, 0x00123456, 0xFF7F7F80};
  const int values[] = {0, 1, 128, 255};
  const BYTE fades[] = {255, 200, 128, 1};
  auto paint = [&](CCanvas& c) {
    c.Clear(0xFF101418);
    for (int y = 0; y < c.Height(); y += 3) c.FillRect(RECT{0, y, c.Width(), y + 1}, 0xFF000000u | static_cast<DWORD>(y * 0x030201));
    c.FillRect(RECT{0, 0, 60, c.Height()}, 0x00000000);  // nothing over nothing: stays opaque
    {
      CCanvas::ClipScope clip(c, RECT{200, 0, 260, 400});
      c.Clear(0x40306090);  // not opaque under the pictures here
    }
    auto draw = [&](cairo_surface_t* picture, RECT dest, DWORD colour, int value, BYTE fade, bool tint = true,
                    RECT source = RECT{}, RECT corner = RECT{}) {
      c.DrawSurface(picture, ImageBlit{.dest = dest, .source = source, .corner = corner, .fade = fade, .tint = tint,
                                       .tintColor = colour, .tintValue = value});
    };
    int n = 0;
    for (DWORD colour : colours)
      for (int value : values)
        for (BYTE fade : fades) {
          const LONG x = 3 + (n % 9) * 29 + n % 4, y = 2 + (n / 9) * 9 + n % 3;
          if (n % 3 == 0) draw(bar, RECT{x, y, x + 16, y + 4}, colour, value, fade);  // as it is
          if (n % 3 == 1) draw(bar, RECT{x, y, x + 21, y + 3}, colour, value, fade);  // as a key's light bar
          if (n % 3 == 2) draw(flat, RECT{x, y, x + 25, y + 7}, colour, value, fade, value != 0);  // value 0: faded only
          ++n;
        }
    const LONG top = 2 + (n / 9 + 1) * 9;
    for (int k = 0; k < 8; ++k) {  // larger ones, stretched, shrunk, a part, nine parts; faded without a tint
      const LONG x = 3 + k * 33, y = top + (k % 2) * 3;
      const DWORD colour = colours[k % 7];
      draw(big, RECT{x, y, x + 40, y + 30}, colour, values[k % 4] | 64, fades[k % 4]);
      draw(big, RECT{x, y + 32, x + 23 + k * 3, y + 50 + k}, colour, 200, fades[(k + 1) % 4]);
      draw(big, RECT{x, y + 85, x + 20, y + 95}, colour, 255, 255, true, RECT{10, 10, 30, 20});
      draw(big, RECT{x, y + 97, x + 31, y + 125}, colour, 255, 230, true, RECT{}, RECT{6, 5, 6, 5});
      draw(big, RECT{x, y + 127, x + 29, y + 150}, colour, 255, fades[k % 4], false);
    }
    {
      CCanvas::ClipScope clip(c, RECT{20, top + 152, 150, top + 170});  // cuts them
      for (int k = 0; k < 6; ++k) draw(big, RECT{5 + k * 27, top + 148, 45 + k * 27, top + 178}, colours[k], 255, fades[k % 4], k % 2 == 0);
    }
    c.PushRoundClip(RECT{160, top + 150, 260, top + 190}, 20, 20);
    draw(bar, RECT{175, top + 160, 196, top + 163}, 0xFF3D8BFD, 255, 255);  // clear of the corners
    draw(big, RECT{155, top + 145, 200, top + 175}, 0xFF11AA55, 128, 255);  // into one
    c.PopClip();
    // More key light bars than a picture used to keep copies for, each in its key.
    for (int k = 0; k < 140; ++k) {
      const RECT key{(k % 20) * 13, top + 195 + (k / 20) * 9, (k % 20) * 13 + 12, top + 203 + (k / 20) * 9};
      CCanvas::ClipScope clip(c, key);
      draw(bar, RECT{key.left + 1, key.top + 4, key.left + 11 + k % 3, key.top + 7}, colours[k % 7], 255 - k, 255);
    }
  };
  CCanvas direct(264, 400), viaCairo(264, 400);
  viaCairo.Context();
  paint(direct);
  paint(viaCairo);
  EXPECT_EQ(Differences(direct, viaCairo), 0);
  paint(direct);  // from the kept copies
  EXPECT_EQ(Differences(direct, viaCairo), 0);
  EXPECT_NE(direct.GetPixel(10, 3), 0xFF101418u);  // something was drawn
  cairo_surface_destroy(flat);
  cairo_surface_destroy(big);
  cairo_surface_destroy(bar);
}

// The clip box a paint step sees is the intersection of what was pushed,
// whether or not cairo ever needed it.
TEST(Canvas, ClipBoxWithoutDrawing) {
  CCanvas c(100, 80);
  EXPECT_EQ(c.GetClipBox().right, 100);
  c.PushClip(RECT{10, 10, 90, 70});
  c.PushRoundClip(RECT{0, 20, 50, 100}, 10, 10);
  const RECT box = c.GetClipBox();
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 20);
  EXPECT_EQ(box.right, 50);
  EXPECT_EQ(box.bottom, 70);
  c.PopClip();
  EXPECT_EQ(c.GetClipBox().top, 10);
  c.PopClip();
  c.PopClip();  // one too many: nothing happens
  EXPECT_EQ(c.GetClipBox().bottom, 80);
}

TEST(Text, CaretFromClickPosition) {
  const TFontInfo f = qova::dui::MakeFontInfo(L"", 16);
  const CDuiString text = L"12345";
  const int w3 = qova::dui::MeasureLayoutText(nullptr, L"123", &f, DT_SINGLELINE, -1, false).cx;
  const int w4 = qova::dui::MeasureLayoutText(nullptr, L"1234", &f, DT_SINGLELINE, -1, false).cx;
  EXPECT_EQ(qova::dui::CharIndexAtX(text, &f, -5), 0);
  EXPECT_EQ(qova::dui::CharIndexAtX(text, &f, 1), 0);
  EXPECT_EQ(qova::dui::CharIndexAtX(text, &f, w3 + 1), 3);           // just after the third digit
  EXPECT_EQ(qova::dui::CharIndexAtX(text, &f, w4 - 1), 4);           // the right half of the fourth
  EXPECT_EQ(qova::dui::CharIndexAtX(text, &f, 10000), 5);
  EXPECT_EQ(qova::dui::CharIndexAtX(L"\u4e2d\u6587ab", &f, 10000), 4);  // characters, not bytes
}

TEST(Text, MarkupTags) {
  std::string m;
  ASSERT_TRUE(qova::dui::ToPangoMarkup(L"a {b}bold{/b} {c #FF0000}red{/c}{n}x<y & z", nullptr, &m));
  EXPECT_EQ(m, "a <b>bold</b> <span foreground=\"#FF0000\" alpha=\"100%\">red</span>\nx&lt;y &amp; z");
  ASSERT_TRUE(qova::dui::ToPangoMarkup(L"<u>under</u> {i}it", nullptr, &m));
  EXPECT_EQ(m, "<u>under</u> <i>it</i>");  // open tags closed at the end
  EXPECT_FALSE(qova::dui::ToPangoMarkup(L"{b}{i}x{/b}{/i}", nullptr, &m));
  EXPECT_EQ(qova::dui::StripMarkup(L"{b}Hi{/b} {c #00FF00}there{/c}"), L"Hi there");
  // Markup text is drawn in the tag's colour.
  CCanvas c(120, 30);
  c.Clear(kWhite);
  RECT rc{0, 0, 120, 30};
  const TFontInfo fontInfo = qova::dui::MakeFontInfo(L"", 20, true);
  const TFontInfo* font = &fontInfo;
  c.DrawText(rc, L"{c #FF0000}MMMM{/c}", kBlack, font, DT_SINGLELINE | DT_VCENTER, true);
  int reddish = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      const DWORD p = c.GetPixel(x, y);
      if (ArgbR(p) > 200 && ArgbG(p) < 60 && ArgbB(p) < 60) ++reddish;
    }
  EXPECT_GT(reddish, 20);
}

TEST(RenderEngine, ToolkitColourConventions) {
  CCanvas c(20, 20);
  c.Clear(kWhite);
  CRenderEngine::DrawColor(&c, RECT{0, 0, 20, 20}, 0x00FF0000);  // alpha 0: nothing
  EXPECT_EQ(c.GetPixel(5, 5), kWhite);
  CRenderEngine::DrawRect(&c, RECT{0, 0, 20, 20}, 1, 0x000000FF);  // pens ignore alpha
  EXPECT_TRUE(Near(c.GetPixel(0, 10), kBlue));
  CRenderEngine::DrawLine(&c, RECT{0, 10, 20, 10}, 1, 0x0000FF00);
  EXPECT_TRUE(Near(c.GetPixel(10, 10), kGreen));
  RECT rc{0, 0, 20, 20};
  CRenderEngine::DrawText(&c, nullptr, rc, L"W", 0x00000000, -1, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  bool dark = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 2; x < 18; ++x) dark |= ArgbR(c.GetPixel(x, y)) < 80;
  EXPECT_TRUE(dark);
  SIZE s = CRenderEngine::GetTextSize(nullptr, nullptr, L"Hello", -1, DT_SINGLELINE);
  EXPECT_GT(s.cx, 0);
}

}  // namespace

#include "platform/dui/x11/Clipboard.h"

namespace {
TEST(Clipboard, WithoutDisplayKeepsTheProcessText) {
  qova::dui::SetClipboardText(L"1600");
  EXPECT_EQ(qova::dui::GetClipboardText(), L"1600");
  qova::dui::SetClipboardText(L"");
  EXPECT_TRUE(qova::dui::GetClipboardText().IsEmpty());
}
}  // namespace

#include "platform/dui/render/Screenshot.h"
#include "platform/msg/Window.h"

namespace {
TEST(Screenshot, FirstPaintPictureGoesToTheNamedFolder) {
  ScratchDir dir;
  CCanvas c(4, 3);
  c.Clear(0xFF112233);
  HWND hwnd = qova::CreateWindowHandle({.class_name = L"Main../Wnd", .title = L"", .handler = {}, .bus_endpoint = false});
  EXPECT_EQ(qova::dui::WriteFirstPaintScreenshot(hwnd, c), "");  // the variable is not set: nothing written
  qova::test::ScopedEnv env(qova::dui::kScreenshotDirVariable, dir / "shots");
  const std::string first = qova::dui::WriteFirstPaintScreenshot(hwnd, c);
  const std::string second = qova::dui::WriteFirstPaintScreenshot(hwnd, c);
  EXPECT_EQ(first, dir / "shots/MainWnd-1.png");  // separators and dots dropped from the name
  EXPECT_EQ(second, dir / "shots/MainWnd-2.png");
  std::string err;
  auto img = qova::dui::LoadImageFile(first, 0, &err);
  ASSERT_TRUE(img) << err;
  EXPECT_EQ(img->nX, 4);
  DestroyWindow(hwnd);
}
}  // namespace
