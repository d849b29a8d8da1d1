// GIF, PNG and JPEG files made by the libraries' own encoders.
#include "test_util.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>

namespace imagekit::test {
namespace {

// ---- GIF ----

int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
  // giflib hands back the pointer given to EGifOpen as UserData, so the Bytes must outlive the
  // GifFileType. Returning n reports the whole block as written; a smaller count would be taken as
  // a write error.
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// One image for MakeGif to encode. The default width of 19 is no multiple of four, so the rows of
// the resulting DIB need padding: 19 bytes become 20 at 8 bits per pixel.
struct GifSpec {
  bool v89 = true;
  bool interlaced = false;
  bool localMap = false;
  int colors = 256;  // map size, a power of two
  uint32_t width = 19, height = 13;
};

// Encodes the test pattern in memory and returns the file, or empty bytes when giflib can't open
// the output. The pixels come from PatternIndex and the colours from PatternPalette, so the
// reader's result can be compared with Pattern() of the same size and colour count.
Bytes MakeGif(const GifSpec& s) {
  Bytes out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, &GifWrite, &err);
  if (!gif) return {};
  // The version has to be chosen before EGifPutScreenDesc, which writes the signature.
  EGifSetGifVersion(gif, s.v89);
  auto pal = PatternPalette(uint32_t(s.colors));
  std::vector<GifColorType> colors(size_t(s.colors));
  // Palette entries are packed as 0xRRGGBB, and the cast to a byte drops what lies above: 0x123456
  // gives 0x12, 0x34 and 0x56.
  for (int i = 0; i < s.colors; ++i)
    colors[size_t(i)] = {GifByteType(pal[size_t(i)] >> 16), GifByteType(pal[size_t(i)] >> 8),
                         GifByteType(pal[size_t(i)])};
  // With a local table the global one holds this single colour throughout, so a reader that took
  // its colours from the global table would fail the pixel comparison.
  std::vector<GifColorType> decoy(size_t(s.colors), GifColorType{1, 2, 3});
  ColorMapObject* global = GifMakeMapObject(s.colors, s.localMap ? decoy.data() : colors.data());
  ColorMapObject* local = s.localMap ? GifMakeMapObject(s.colors, colors.data()) : nullptr;
  EGifPutScreenDesc(gif, int(s.width), int(s.height), 8, 0, global);
  if (s.v89) {
    // No flags, a delay of 10 hundredths of a second stored low byte first, and a transparent
    // index that doesn't count because its flag is clear.
    const GifByteType control[4] = {0, 10, 0, 0};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    EGifPutComment(gif, "made by the tests");
  }
  EGifPutImageDesc(gif, 0, 0, int(s.width), int(s.height), s.interlaced, local);
  std::vector<GifPixelType> line(s.width);
  auto put = [&](uint32_t y) {
    for (uint32_t x = 0; x < s.width; ++x)
      line[x] = GifPixelType(PatternIndex(x, y, uint32_t(s.colors)));
    EGifPutLine(gif, line.data(), int(s.width));
  };
  if (s.interlaced) {
    // The four GIF interlace passes. For a height of 13 they send rows 0 and 8, then 4 and 12,
    // then 2, 6 and 10, then the six odd rows, which makes 13 with none sent twice.
    static const uint32_t start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p)
      for (uint32_t y = start[p]; y < s.height; y += step[p]) put(y);
  } else {
    for (uint32_t y = 0; y < s.height; ++y) put(y);
  }
  // A second frame, which the reader must leave alone.
  // (With a local table again: giflib drops the first one unfreed otherwise.)
  EGifPutImageDesc(gif, 0, 0, 2, 2, false, local);
  for (int y = 0; y < 2; ++y) {
    GifPixelType two[2] = {0, 0};
    EGifPutLine(gif, two, 2);
  }
  // Closing writes the trailer, so the file in out is complete only after this call.
  EGifCloseFile(gif, &err);
  // giflib made its own copies of both colour maps, so these two still belong to this function.
  GifFreeMapObject(global);
  if (local) GifFreeMapObject(local);
  return out;
}

// Writes each variant, reads it back and compares every pixel. Palette images lose nothing, so the
// allowed difference is 0.
TEST(GifRead, VersionsInterlaceLocalTablesAndDepths) {
  struct Case {
    const char* name;
    GifSpec spec;
    uint16_t bits;
    // 0 stands for a full table of 2^bits entries. 8 colours need a 4-bit DIB, whose full table
    // would be 16, so the count 8 is given; 16 colours fill the table and give 0.
    uint32_t colorsUsed;
  };
  auto with = [](auto f) {
    GifSpec s;
    f(s);
    return s;
  };
  const Case cases[] = {
      {"87a 256 colours", with([](GifSpec& s) { s.v89 = false; }), 8, 0},
      {"89a 256 colours", GifSpec{}, 8, 0},
      {"89a 2 colours", with([](GifSpec& s) { s.colors = 2; }), 1, 0},
      {"87a 16 colours", with([](GifSpec& s) {
         s.v89 = false;
         s.colors = 16;
       }),
       4, 0},
      {"8 colours", with([](GifSpec& s) { s.colors = 8; }), 4, 8},
      {"64 colours", with([](GifSpec& s) { s.colors = 64; }), 8, 64},
      {"interlaced", with([](GifSpec& s) {
         s.interlaced = true;
         // At 29 rows the interlace passes carry 4, 4, 7 and 14 rows, so each has several rows to
         // put in place.
         s.height = 29;
       }),
       8, 0},
      {"interlaced 16 colours", with([](GifSpec& s) {
         s.interlaced = true;
         s.colors = 16;
       }),
       4, 0},
      {"local table", with([](GifSpec& s) {
         s.localMap = true;
         s.colors = 16;
       }),
       4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = MakeGif(c.spec);
    ASSERT_FALSE(file.empty());
    Decoded d = Decode(&ReadGif, file);
    ASSERT_EQ(d.status, ReadStatus::Ok);
    EXPECT_EQ(d.format.bitCount, c.bits);
    EXPECT_EQ(d.format.colorsUsed, c.colorsUsed);
    EXPECT_EQ(MaxDifference(ToPicture(d.dib),
                            Pattern(c.spec.width, c.spec.height, uint32_t(c.spec.colors))),
              0);
  }
}

TEST(GifRead, BrokenFilesGiveTheirStatus) {
  Bytes good = MakeGif(GifSpec{});
  // The LZW data of the first image follows its descriptor and code size.
  Bytes badCode = good;
  size_t at = 0;
  // The search starts behind the 13 bytes of signature and screen descriptor and the 256 * 3 bytes
  // of global table, since a colour byte there could equal the 0x2C that opens an image
  // descriptor.
  for (size_t i = 13 + 768; i + 10 < good.size(); ++i)
    if (good[i] == 0x2C) {
      // The descriptor takes 10 bytes with its separator, so at is the code size byte, at + 1 the
      // length of the first data block and at + 2 its first LZW byte.
      at = i + 10;
      break;
    }
  ASSERT_NE(at, 0u);
  for (size_t i = at + 2; i < at + 40; ++i) badCode[i] = 0xFF;
  // 800 bytes end inside the comment extension: the table ends at 781, the graphics control at 789
  // and the comment would end at 810.
  Bytes cut(good.begin(), good.begin() + 800);
  Bytes noImage(good.begin(), good.begin() + 13 + 768);
  noImage.push_back(0x3B);
  const std::pair<const char*, std::pair<Bytes, ReadStatus>> cases[] = {
      {"data cut short", {cut, ReadStatus::Corrupt}},
      {"no image", {noImage, ReadStatus::Corrupt}},
      {"signature only", {Bytes{'G', 'I', 'F', '8', '9', 'a'}, ReadStatus::Corrupt}},
      {"empty", {Bytes{}, ReadStatus::NotRecognised}},
      {"one byte", {Bytes{'G'}, ReadStatus::NotRecognised}},
      {"not GIF", {Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ReadStatus::NotRecognised}},
  };
  for (const auto& [name, c] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Decode(&ReadGif, c.first).status, c.second);
  }
  // Checked apart from the table because two statuses are accepted for the overwritten codes.
  ReadStatus s = Decode(&ReadGif, badCode).status;
  EXPECT_TRUE(s == ReadStatus::BadCompressed || s == ReadStatus::Corrupt) << int(s);
}

// ---- PNG ----

struct PngSpec {
  int colorType = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  bool interlaced = false;
  uint32_t width = 17, height = 11;
};

void PngWriteData(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Nothing is buffered, so there is nothing to flush. The function still has to be passed, because
// for a null pointer libpng puts in its default, which treats the io pointer as a FILE.
void PngFlush(png_structp) {}

// The sample both MakePng writes and PngExpected predicts: a palette index, or an 8-bit value
// brought to the file's depth.
uint32_t PngSample(const PngSpec& s, uint32_t x, uint32_t y, uint32_t c) {
  if (s.colorType == PNG_COLOR_TYPE_PALETTE) return PatternIndex(x, y, 1u << s.depth);
  uint32_t v8 = (x * 29 + y * 53 + c * 97) & 0xFF;
  uint32_t max = (1u << s.depth) - 1;
  // For x, y and c all 1, v8 is 179. Depth 4 gives (179 * 15 + 127) / 255 = 11, rounded to
  // nearest, and depth 16 gives 179 * 257 = 0xB3B3, whose high byte is 179 again.
  return s.depth == 16 ? v8 * 257 : (v8 * max + 127) / 255;
}

Bytes MakePng(const PngSpec& s, std::vector<png_byte>* rowsOut = nullptr) {
  (void)rowsOut;
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so this must stand before the calls that can fail.
  // The caller sees a failure as empty bytes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, &PngWriteData, &PngFlush);
  png_set_IHDR(png, info, s.width, s.height, s.depth, s.colorType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // 3780 pixels per metre is about 96 dpi; the test expects the same number in the DIB header.
  png_set_pHYs(png, info, 3780, 3780, PNG_RESOLUTION_METER);
  std::vector<png_color> plte;
  if (s.colorType == PNG_COLOR_TYPE_PALETTE) {
    auto pal = PatternPalette(1u << s.depth);
    for (uint32_t c : pal) plte.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    png_set_PLTE(png, info, plte.data(), int(plte.size()));
  }
  png_write_info(png, info);
  const uint32_t channels = png_get_channels(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  // The zero fill matters below 8 bits, where samples are ORed into bytes shared with their
  // neighbours.
  std::vector<png_byte> image(rowBytes * s.height, 0);
  std::vector<png_bytep> rows(s.height);
  for (uint32_t y = 0; y < s.height; ++y) {
    rows[y] = &image[y * rowBytes];
    for (uint32_t x = 0; x < s.width; ++x)
      for (uint32_t c = 0; c < channels; ++c) {
        uint32_t v = PngSample(s, x, y, c);
        // Samples are packed from the high bit down. At depth 2 with one channel, x = 5 starts at
        // bit 10: byte 1, shifted left by 8 - 2 - 2 = 4.
        size_t bit = (size_t(x) * channels + c) * size_t(s.depth);
        if (s.depth == 16)
          rows[y][bit / 8] = png_byte(v >> 8), rows[y][bit / 8 + 1] = png_byte(v);
        else if (s.depth == 8)
          rows[y][bit / 8] = png_byte(v);
        else
          rows[y][bit / 8] |= png_byte(v << (8 - s.depth - bit % 8));
      }
  }
  // Takes the whole image at once and runs the Adam7 passes itself when the file is interlaced.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The picture a correct read gives. Alpha samples are left out, so the reader is expected to drop
// alpha and keep the colours unblended.
Picture PngExpected(const PngSpec& s) {
  Picture p{s.width, s.height, {}};
  uint32_t max = (1u << s.depth) - 1;
  // 16-bit samples keep their high byte; smaller ones are stretched with rounding, so at depth 2
  // the value 2 becomes (2 * 255 + 1) / 3 = 170.
  auto to8 = [&](uint32_t v) { return s.depth == 16 ? v >> 8 : (v * 255 + max / 2) / max; };
  auto pal = PatternPalette(1u << std::min(s.depth, 8));
  for (uint32_t y = 0; y < s.height; ++y)
    for (uint32_t x = 0; x < s.width; ++x) {
      // This test must come first, since the palette type has the colour mask bit set too and
      // would otherwise be read as RGB.
      if (s.colorType == PNG_COLOR_TYPE_PALETTE)
        p.rgb.push_back(pal[PngSample(s, x, y, 0)]);
      else if (s.colorType & PNG_COLOR_MASK_COLOR)
        p.rgb.push_back(to8(PngSample(s, x, y, 0)) << 16 | to8(PngSample(s, x, y, 1)) << 8 |
                        to8(PngSample(s, x, y, 2)));
      else
        p.rgb.push_back(to8(PngSample(s, x, y, 0)) * 0x010101u);
    }
  return p;
}

TEST(PngRead, GreyPaletteRgbAndAlphaOfEveryDepth) {
  struct Case {
    int colorType, depth;
    bool interlaced;
    uint16_t bits;
    // As for GIF, 0 means a full table. A 2-bit palette lands in a 4-bit DIB with 4 of its 16
    // entries used.
    uint32_t colorsUsed;
  };
  const Case cases[] = {
      {PNG_COLOR_TYPE_GRAY, 1, false, 1, 0},        {PNG_COLOR_TYPE_GRAY, 2, false, 8, 0},
      {PNG_COLOR_TYPE_GRAY, 4, false, 8, 0},        {PNG_COLOR_TYPE_GRAY, 8, false, 8, 0},
      {PNG_COLOR_TYPE_GRAY, 16, false, 8, 0},       {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 8, 0},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, 8, 0},  {PNG_COLOR_TYPE_PALETTE, 1, false, 1, 0},
      {PNG_COLOR_TYPE_PALETTE, 2, false, 4, 4},     {PNG_COLOR_TYPE_PALETTE, 4, false, 4, 0},
      {PNG_COLOR_TYPE_PALETTE, 8, false, 8, 0},     {PNG_COLOR_TYPE_RGB, 8, false, 24, 0},
      {PNG_COLOR_TYPE_RGB, 16, false, 24, 0},       {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 24, 0},
      {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 24, 0}, {PNG_COLOR_TYPE_RGB, 8, true, 24, 0},
      {PNG_COLOR_TYPE_PALETTE, 2, true, 4, 4},      {PNG_COLOR_TYPE_GRAY, 1, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.colorType << " depth " << c.depth
                                    << (c.interlaced ? " interlaced" : ""));
    PngSpec s;
    s.colorType = c.colorType, s.depth = c.depth, s.interlaced = c.interlaced;
    Bytes file = MakePng(s);
    ASSERT_FALSE(file.empty());
    Decoded d = Decode(&ReadPng, file);
    ASSERT_EQ(d.status, ReadStatus::Ok);
    EXPECT_EQ(d.format.bitCount, c.bits);
    EXPECT_EQ(d.format.colorsUsed, c.colorsUsed);
    EXPECT_EQ(d.format.xPelsPerMeter, 3780);
    EXPECT_EQ(MaxDifference(ToPicture(d.dib), PngExpected(s)), 0);
  }
}

TEST(PngRead, BrokenFilesGiveTheirStatus) {
  PngSpec s;
  Bytes good = MakePng(s);
  Bytes badCrc = good;
  // The signature takes 8 bytes, the chunk's length and type 4 each and its data 13, which puts
  // the CRC at byte 29.
  badCrc[29] ^= 1;  // the IHDR CRC
  Bytes huge = good;
  PutLe32(&huge[16], 0x00FFFFFFu);  // a width of 0xFFFFFF00, and a CRC that no longer fits
  Bytes cut(good.begin(), good.begin() + long(good.size() / 2));
  Bytes badData = good;
  for (size_t i = 0; i + 8 < good.size(); ++i)
    if (std::equal(good.begin() + long(i), good.begin() + long(i) + 4, "IDAT")) {
      // i is at the chunk type, so i + 6 skips the type and the two-byte zlib header and changes
      // the deflate data. The chunk's CRC isn't renewed, which is why two statuses are accepted
      // below.
      for (size_t k = i + 6; k < i + 20; ++k) badData[k] ^= 0x5A;
      break;
    }
  const std::pair<const char*, std::pair<Bytes, ReadStatus>> cases[] = {
      {"bad CRC", {badCrc, ReadStatus::Corrupt}},
      {"data cut short", {cut, ReadStatus::Corrupt}},
      {"signature only", {Bytes(good.begin(), good.begin() + 8), ReadStatus::Corrupt}},
      {"empty", {Bytes{}, ReadStatus::NotRecognised}},
      {"one byte", {Bytes{0x89}, ReadStatus::NotRecognised}},
  };
  for (const auto& [name, c] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Decode(&ReadPng, c.first).status, c.second);
  }
  ReadStatus hs = Decode(&ReadPng, huge).status;
  EXPECT_TRUE(hs == ReadStatus::Corrupt || hs == ReadStatus::RowTooWide) << int(hs);
  ReadStatus bs = Decode(&ReadPng, badData).status;
  EXPECT_TRUE(bs == ReadStatus::BadCompressed || bs == ReadStatus::Corrupt) << int(bs);
}

// A blank grey image packed as tightly as deflate can.
Bytes BlankPng(uint32_t width, uint32_t height) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, &PngWriteData, &PngFlush);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(width, 0);
  // One zero row serves for the whole height, so memory use doesn't grow with the image.
  for (uint32_t y = 0; y < height; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Deflate can't expand beyond roughly 1032 to 1. The blank image, 6 million pixels in under 8000
// bytes, comes near that and must pass. 900 million pixels from 4 KB would need about 220000 to 1,
// so the reader can refuse them with no allocation made.
TEST(PngRead, DataTooShortForTheImageIsRefusedBeforeTheAllocation) {
  // Deflate at its tightest still reads back.
  Bytes blank = BlankPng(3000, 2000);
  ASSERT_FALSE(blank.empty());
  EXPECT_LT(blank.size(), 8000u);
  Decoded d = Decode(&ReadPng, blank);
  EXPECT_EQ(d.status, ReadStatus::Ok);
  // A 30000 x 30000 image, within the production limits, in 4 KB.
  Bytes huge = ReadFileBytes(std::string(IMAGEKIT_BROKEN_DIR) + "/huge-both.png");
  ASSERT_FALSE(huge.empty());
  d = Decode(&ReadPng, huge);
  EXPECT_EQ(d.status, ReadStatus::Corrupt);
  EXPECT_EQ(d.allocations, 0);
  EXPECT_EQ(Inspect(&ReadPng, huge).status, ReadStatus::Corrupt);
}

// ---- JPEG ----

struct JpegSpec {
  J_COLOR_SPACE space = JCS_RGB;
  bool progressive = false;
  // These sizes keep Smooth within a byte per channel: 63 * 4 = 252 and 47 * 5 = 235. From row 52
  // on, green would spill into red.
  uint32_t width = 64, height = 48;
};

// A smooth picture, which JPEG keeps well.
uint32_t Smooth(uint32_t x, uint32_t y) { return (x * 4) << 16 | (y * 5) << 8 | 128; }

Bytes MakeJpeg(const JpegSpec& s) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = s.width;
  c.image_height = s.height;
  c.input_components = s.space == JCS_GRAYSCALE ? 1 : s.space == JCS_CMYK ? 4 : 3;
  c.in_color_space = s.space;
  // Needs in_color_space to be set, and resets quality, density and scan settings, so the calls
  // that change those have to follow it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 98, TRUE);
  c.density_unit = 1;
  // 300 dots per inch is 300 / 0.0254 = 11811 per metre, the value the read test expects.
  c.X_density = c.Y_density = 300;
  if (s.progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(size_t(s.width) * size_t(c.input_components));
  while (c.next_scanline < c.image_height) {
    uint32_t y = c.next_scanline;
    for (uint32_t x = 0; x < s.width; ++x) {
      uint32_t rgb = Smooth(x, y);
      JSAMPLE* p = &row[size_t(x) * size_t(c.input_components)];
      if (c.input_components == 1)
        p[0] = JSAMPLE(rgb >> 16);
      else if (c.input_components == 3)
        p[0] = JSAMPLE(rgb >> 16), p[1] = JSAMPLE(rgb >> 8), p[2] = JSAMPLE(rgb);
      else
        p[0] = p[1] = p[2] = p[3] = 100;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // libjpeg may replace the buffer as it grows, so mem and size are settled only after
  // jpeg_finish_compress. The buffer comes from malloc and is freed here once copied.
  Bytes out(mem, mem + size);
  free(mem);
  return out;
}

TEST(JpegRead, GreyColourAndProgressiveWithinTolerance) {
  struct Case {
    const char* name;
    JpegSpec spec;
    uint16_t bits;
  };
  JpegSpec grey, progressive;
  grey.space = JCS_GRAYSCALE;
  progressive.progressive = true;
  const Case cases[] = {
      {"colour", JpegSpec{}, 24}, {"grey", grey, 8}, {"progressive", progressive, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded d = Decode(&ReadJpeg, MakeJpeg(c.spec));
    ASSERT_EQ(d.status, ReadStatus::Ok);
    EXPECT_EQ(d.format.bitCount, c.bits);
    EXPECT_EQ(d.format.xPelsPerMeter, 11811);
    Picture want{c.spec.width, c.spec.height, {}};
    // MakeJpeg fills grey files from the red channel of Smooth, so the expected grey repeats that
    // byte in all three channels.
    for (uint32_t y = 0; y < want.height; ++y)
      for (uint32_t x = 0; x < want.width; ++x)
        want.rgb.push_back(c.bits == 8 ? ((Smooth(x, y) >> 16) & 0xFF) * 0x010101u : Smooth(x, y));
    EXPECT_LE(MaxDifference(ToPicture(d.dib), want), 12);
  }
}

TEST(JpegRead, CmykTruncatedAndBrokenFilesGiveTheirStatus) {
  JpegSpec cmyk;
  cmyk.space = JCS_CMYK;
  JpegSpec progressive;
  progressive.progressive = true;
  Bytes good = MakeJpeg(JpegSpec{});
  Bytes cut(good.begin(), good.begin() + long(good.size() * 2 / 3));
  Bytes garbage = {0xFF, 0xD8, 0xFF, 0x99, 0x00, 0x01, 0x02};
  Limits fewScans;
  // A progressive file from jpeg_simple_progression has more than 3 scans, so the lowered limit
  // stops it with NoMemory, while the read test above accepts such a file under the default
  // limits.
  fewScans.maxJpegScans = 3;
  EXPECT_EQ(Decode(&ReadJpeg, MakeJpeg(cmyk)).status, ReadStatus::Unsupported);
  EXPECT_EQ(Decode(&ReadJpeg, cut).status, ReadStatus::Corrupt);
  EXPECT_EQ(Decode(&ReadJpeg, garbage).status, ReadStatus::BadCompressed);
  EXPECT_EQ(Decode(&ReadJpeg, MakeJpeg(progressive), fewScans).status, ReadStatus::NoMemory);
  EXPECT_EQ(Decode(&ReadJpeg, Bytes{}).status, ReadStatus::NotRecognised);
  EXPECT_EQ(Decode(&ReadJpeg, Bytes{0xFF}).status, ReadStatus::NotRecognised);
}

}  // namespace
}  // namespace imagekit::test
