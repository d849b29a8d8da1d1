// TIFF: files that libtiff itself makes in every layout, the kit's writer
// rules, and the libtiff tools reading and rewriting the kit's files.
#include "test_util.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>

namespace imagekit::test {
namespace {

// What MakeTiff should write. The default size is chosen by its remainders: 21 pixels of 1, 2 or 4
// bits end inside a byte, and 9 rows in strips of 4 leave a last strip of one row. Sample and
// Expected read the same spec, so file and expected picture come from one description.
struct TiffSpec {
  uint32_t width = 21, height = 9;
  uint16_t bps = 8, spp = 1;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t compression = COMPRESSION_NONE;
  bool tiled = false;
  int pages = 1;
};

// Sample s of pixel (x, y) for a spec: indices for palette images, values
// that fill the sample's range otherwise.
uint32_t Sample(const TiffSpec& t, uint32_t x, uint32_t y, uint32_t s) {
  uint32_t max = (1u << t.bps) - 1;
  // The value is a palette index here, so it must stay below the number of entries, which is max +
  // 1.
  if (t.photometric == PHOTOMETRIC_PALETTE) return PatternIndex(x, y, max + 1);
  uint32_t v8 = (x * 29 + y * 53 + s * 97) & 0xFF;
  // Multiplying by 257 repeats the byte, 0xAB becoming 0xABAB, so the top byte gives v8 back.
  // Lower depths scale with rounding: at 4 bits, 100 becomes 6. At 8 bits the value is unchanged.
  return t.bps == 16 ? v8 * 257 : (v8 * max + 127) / 255;
}

// The colour the reader should give for pixel (x, y).
uint32_t Expected(const TiffSpec& t, uint32_t x, uint32_t y) {
  uint32_t max = (1u << t.bps) - 1;
  if (t.photometric == PHOTOMETRIC_PALETTE) return PatternPalette(max + 1)[Sample(t, x, y, 0)];
  // Undoes the scaling to the nearest 8-bit value: a 4-bit 6 gives (6 * 255 + 7) / 15 = 102. The
  // reader has to round the same way, since the comparison allows no difference.
  auto to8 = [&](uint32_t v) { return t.bps == 16 ? v >> 8 : (v * 255 + max / 2) / max; };
  // A fourth sample is alpha and does not enter the expected colour.
  if (t.spp >= 3)
    return to8(Sample(t, x, y, 0)) << 16 | to8(Sample(t, x, y, 1)) << 8 | to8(Sample(t, x, y, 2));
  uint32_t g = to8(Sample(t, x, y, 0));
  // The inversion follows the scaling, so sample 0 becomes 255 and the largest sample 0.
  if (t.photometric == PHOTOMETRIC_MINISWHITE) g = 255 - g;
  return g * 0x010101u;
}

// Goes through a real file because libtiff opens a path, then returns the file's bytes. An empty
// result means that the file could not be created or read back, which callers assert against. An
// existing file at the path is overwritten.
Bytes MakeTiff(const TiffSpec& t, const std::string& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return {};
  for (int page = 0; page < t.pages; ++page) {
    // Later pages are 3 by 2, so a reader that took the wrong page would give the wrong size.
    uint32_t w = page ? 3 : t.width, h = page ? 2 : t.height;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, t.bps);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, t.spp);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, t.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, t.planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, t.compression);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0f);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // RGB accounts for three samples; the fourth has to be declared as an extra one.
    if (t.spp == 4) {
      uint16_t extra = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (t.photometric == PHOTOMETRIC_PALETTE) {
      // A TIFF colour map has one entry for each possible index and 16-bit channels, so 0xFF is
      // widened to 0xFFFF by the factor 257.
      uint32_t n = 1u << t.bps;
      auto pal = PatternPalette(n);
      std::vector<uint16_t> r(n), g(n), b(n);
      for (uint32_t i = 0; i < n; ++i)
        r[i] = uint16_t(((pal[i] >> 16) & 0xFF) * 257),
        g[i] = uint16_t(((pal[i] >> 8) & 0xFF) * 257), b[i] = uint16_t((pal[i] & 0xFF) * 257);
      TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    // Contiguous RGB is one plane with three samples a pixel, separate RGB three planes with one
    // sample each. The loops below run over planes and pack over samples, so the two numbers
    // together always cover spp.
    const uint32_t planes = t.planar == PLANARCONFIG_SEPARATE ? t.spp : 1;
    const uint32_t perPixel = planes == 1 ? t.spp : 1;
    // Writes one pixel into a row buffer. x and y choose the value, col the place in the buffer;
    // they differ in tiles, where col restarts at 0 in each tile.
    auto pack = [&](uint8_t* buf, uint32_t x, uint32_t y, uint32_t plane, uint32_t col) {
      for (uint32_t s = 0; s < perPixel; ++s) {
        uint32_t v = Sample(t, x, y, planes == 1 ? s : plane);
        size_t bit = (size_t(col) * perPixel + s) * t.bps;
        // libtiff takes 16-bit samples in the machine's own byte order. Samples below 8 bits fill
        // a byte from the top: at 4 bits, column 0 shifts by 4 and column 1 by 0. They are ORed
        // in, so the buffer must be cleared first.
        if (t.bps == 16)
          reinterpret_cast<uint16_t*>(buf)[bit / 16] = uint16_t(v);
        else if (t.bps == 8)
          buf[bit / 8] = uint8_t(v);
        else
          buf[bit / 8] |= uint8_t(v << (8 - t.bps - bit % 8));
      }
    };
    // Only the first page is tiled; the small later ones use strips.
    if (t.tiled && page == 0) {
      // TIFF requires tile sides that are multiples of 16.
      const uint32_t tw = 16, th = 16;
      TIFFSetField(tif, TIFFTAG_TILEWIDTH, tw);
      TIFFSetField(tif, TIFFTAG_TILELENGTH, th);
      // libtiff works out the tile size from the tags, so it can be asked only once they are set.
      std::vector<uint8_t> tile(size_t(TIFFTileSize(tif)));
      for (uint32_t p = 0; p < planes; ++p)
        for (uint32_t ty = 0; ty < h; ty += th)
          for (uint32_t tx = 0; tx < w; tx += tw) {
            // Edge tiles are filled only in part: at width 37 the third column of tiles has 5 used
            // pixels. Without clearing, the rest would keep samples of the tile before.
            std::fill(tile.begin(), tile.end(), 0);
            size_t rowBytes = size_t(TIFFTileRowSize(tif));
            for (uint32_t y = 0; y < th && ty + y < h; ++y)
              for (uint32_t x = 0; x < tw && tx + x < w; ++x)
                pack(&tile[y * rowBytes], tx + x, ty + y, p, x);
            TIFFWriteTile(tif, tile.data(), tx, ty, 0, uint16_t(p));
          }
    } else {
      TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 4u);
      std::vector<uint8_t> line(size_t(TIFFScanlineSize(tif)));
      // One plane is finished before the next begins, since libtiff needs the rows of a compressed
      // strip in order.
      for (uint32_t p = 0; p < planes; ++p)
        for (uint32_t y = 0; y < h; ++y) {
          std::fill(line.begin(), line.end(), 0);
          for (uint32_t x = 0; x < w; ++x) pack(line.data(), x, y, p, x);
          TIFFWriteScanline(tif, line.data(), y, uint16_t(p));
        }
    }
    // Ends the page and starts an empty directory, which is why the loop sets the tags anew for
    // each page.
    TIFFWriteDirectory(tif);
  }
  // Closing flushes the file, so it must come before the bytes are read back.
  TIFFClose(tif);
  return ReadFileBytes(path);
}

TEST(TiffRead, FilesOfEveryLayoutGiveThePicture) {
  struct Case {
    const char* name;
    TiffSpec spec;
    uint16_t outBits;
  };
  // Starts from the defaults and sets only the three fields that most layouts differ in.
  auto spec = [](uint16_t bps, uint16_t spp, uint16_t photometric) {
    TiffSpec t;
    t.bps = bps, t.spp = spp, t.photometric = photometric;
    return t;
  };
  // Takes the spec by value, so changing it for one case leaves the shared rgb as it was.
  auto with = [](TiffSpec t, auto f) {
    f(t);
    return t;
  };
  const TiffSpec rgb = spec(8, 3, PHOTOMETRIC_RGB);
  // The last column shows which depths are widened: 2-bit grey is expected as 8 bits and a 2-bit
  // palette as 4, while 16-bit samples come down to 8 a channel.
  const Case cases[] = {
      {"bilevel min-is-black", spec(1, 1, PHOTOMETRIC_MINISBLACK), 1},
      {"bilevel min-is-white", spec(1, 1, PHOTOMETRIC_MINISWHITE), 1},
      {"grey 2", spec(2, 1, PHOTOMETRIC_MINISBLACK), 8},
      {"grey 4", spec(4, 1, PHOTOMETRIC_MINISBLACK), 8},
      {"grey 8", spec(8, 1, PHOTOMETRIC_MINISBLACK), 8},
      {"grey 8 min-is-white", spec(8, 1, PHOTOMETRIC_MINISWHITE), 8},
      {"grey 16", spec(16, 1, PHOTOMETRIC_MINISBLACK), 8},
      {"palette 1", spec(1, 1, PHOTOMETRIC_PALETTE), 1},
      {"palette 2", spec(2, 1, PHOTOMETRIC_PALETTE), 4},
      {"palette 4", spec(4, 1, PHOTOMETRIC_PALETTE), 4},
      {"palette 8", spec(8, 1, PHOTOMETRIC_PALETTE), 8},
      {"RGB contiguous", rgb, 24},
      {"RGB 16", spec(16, 3, PHOTOMETRIC_RGB), 24},
      {"RGBA", spec(8, 4, PHOTOMETRIC_RGB), 24},
      {"RGB separate", with(rgb, [](TiffSpec& t) { t.planar = PLANARCONFIG_SEPARATE; }), 24},
      {"RGB separate LZW",
       with(rgb,
            [](TiffSpec& t) {
              t.planar = PLANARCONFIG_SEPARATE;
              t.compression = COMPRESSION_LZW;
            }),
       24},
      {"RGB LZW", with(rgb, [](TiffSpec& t) { t.compression = COMPRESSION_LZW; }), 24},
      {"RGB PackBits", with(rgb, [](TiffSpec& t) { t.compression = COMPRESSION_PACKBITS; }), 24},
      {"RGB Deflate", with(rgb, [](TiffSpec& t) { t.compression = COMPRESSION_ADOBE_DEFLATE; }),
       24},
      {"RGB tiled",
       with(rgb,
            [](TiffSpec& t) {
              t.tiled = true;
              // 37 by 20 needs three columns and two rows of tiles, with the last of each only
              // partly used.
              t.width = 37;
              t.height = 20;
            }),
       24},
      {"RGB tiled separate",
       with(rgb,
            [](TiffSpec& t) {
              // Keeps the default 21 by 9, so each of the three planes has two tiles.
              t.tiled = true;
              t.planar = PLANARCONFIG_SEPARATE;
            }),
       24},
      {"grey tiled LZW",
       with(spec(8, 1, PHOTOMETRIC_MINISBLACK),
            [](TiffSpec& t) {
              t.tiled = true;
              t.width = 40;
              t.compression = COMPRESSION_LZW;
            }),
       8},
      {"palette 4 tiled",
       with(spec(4, 1, PHOTOMETRIC_PALETTE),
            [](TiffSpec& t) {
              t.tiled = true;
              // Two full tiles and 3 pixels more, so the last used 4-bit pixel ends in the middle
              // of a byte.
              t.width = 35;
            }),
       4},
      {"bilevel PackBits",
       with(spec(1, 1, PHOTOMETRIC_MINISWHITE),
            [](TiffSpec& t) { t.compression = COMPRESSION_PACKBITS; }),
       1},
      {"multi-page reads the first", with(rgb, [](TiffSpec& t) { t.pages = 3; }), 24},
  };
  const std::string dir = TempDir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = MakeTiff(c.spec, dir + "/f.tif");
    ASSERT_FALSE(file.empty());
    Decoded d = Decode(&ReadTiff, file);
    ASSERT_EQ(d.status, ReadStatus::Ok);
    EXPECT_EQ(d.format.bitCount, c.outBits);
    // 300 dots per inch divided by 0.0254 is 11811.02.
    EXPECT_EQ(d.format.xPelsPerMeter, 11811);  // 300 dpi
    Picture want{c.spec.width, c.spec.height, {}};
    for (uint32_t y = 0; y < want.height; ++y)
      for (uint32_t x = 0; x < want.width; ++x) want.rgb.push_back(Expected(c.spec, x, y));
    EXPECT_EQ(MaxDifference(ToPicture(d.dib), want), 0);
    if (c.spec.photometric == PHOTOMETRIC_MINISWHITE && c.spec.bps == 1) {
      // Bytes 40 to 47 are the first two table entries. White standing first means that index 0
      // keeps its meaning from the file and the table carries the inversion.
      EXPECT_EQ(Le32(&d.dib[40]), 0xFFFFFFu);  // white, then black
      EXPECT_EQ(Le32(&d.dib[44]), 0u);
    }
  }
}

// Pins which photometric the writer picks for a colour table. A full grey ramp says only what the
// sample values say already, entry i being i at 8 bits and 17 * i at 4, so no colour map is
// needed. The 100-entry ramp breaks this, as its entry 1 is 2, and has to stay a palette.
TEST(TiffWrite, PhotometricFollowsTheTable) {
  struct Case {
    const char* name;
    uint16_t bits;
    std::vector<uint32_t> palette;
    uint16_t photometric;
  };
  const Case cases[] = {
      {"black and white", 1, {0x000000, 0xFFFFFF}, PHOTOMETRIC_MINISBLACK},
      {"white and black", 1, {0xFFFFFF, 0x000000}, PHOTOMETRIC_MINISWHITE},
      {"two colours", 1, {0xFF0000, 0x00FF00}, PHOTOMETRIC_PALETTE},
      {"grey ramp 4", 4, PatternPalette(16, true), PHOTOMETRIC_MINISBLACK},
      {"grey ramp 8", 8, PatternPalette(256, true), PHOTOMETRIC_MINISBLACK},
      {"short grey ramp", 8, PatternPalette(100, true), PHOTOMETRIC_PALETTE},
      {"colours 4", 4, PatternPalette(16), PHOTOMETRIC_PALETTE},
      {"colours 8", 8, PatternPalette(256), PHOTOMETRIC_PALETTE},
      {"RGB", 24, {}, PHOTOMETRIC_RGB},
  };
  const std::string dir = TempDir();
  for (const Case& c : cases) {
    for (uint16_t flags : {uint16_t(0), kWriteCompress}) {
      SCOPED_TRACE(testing::Message() << c.name << (flags ? " LZW" : ""));
      Bytes dib = MakeDib(300, 70, c.bits, c.palette);
      // 3937 pixels a metre are 39.37 a centimetre, the unit expected below.
      PutLe32(&dib[24], 3937), PutLe32(&dib[28], 3937);
      Bytes file = Encode("tif", flags, dib);
      ASSERT_TRUE(WriteFileBytes(dir + "/w.tif", file));
      TIFF* tif = TIFFOpen((dir + "/w.tif").c_str(), "r");
      ASSERT_NE(tif, nullptr);
      uint16_t photometric = 0, compression = 0, unit = 0;
      uint32_t rowsPerStrip = 0;
      float xres = 0;
      TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
      TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
      TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
      TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
      TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
      // TIFF rows end at the next byte, without a DIB's padding to four: 300 pixels of 1 bit take
      // 38 bytes, not 40.
      const size_t line = (300 * size_t(c.bits) + 7) / 8;
      EXPECT_EQ(photometric, c.photometric);
      EXPECT_EQ(compression, flags ? COMPRESSION_LZW : COMPRESSION_NONE);
      // Together the two checks demand the largest strip that fits in 8192 bytes. At 24 bits a
      // line is 900 bytes, so 9 rows; at 1 bit it is 215 rows, more than the picture's 70.
      EXPECT_LE(rowsPerStrip * line, 8192u);
      EXPECT_GT((rowsPerStrip + 1) * line, 8192u);
      EXPECT_EQ(unit, RESUNIT_CENTIMETER);
      EXPECT_NEAR(xres, 39.37, 0.01);
      TIFFClose(tif);
      // Lossless: the picture comes back; the table only where it was a palette.
      Decoded d = Decode(&ReadTiff, file);
      ASSERT_EQ(d.status, ReadStatus::Ok);
      EXPECT_EQ(MaxDifference(ToPicture(d.dib), ToPicture(dib)), 0);
      EXPECT_EQ(d.format.xPelsPerMeter, 3937);
      // A TIFF colour map has an entry for each index, so a shorter table cannot come back with
      // its old length; only a full one allows comparing whole DIBs.
      if (c.photometric == PHOTOMETRIC_PALETTE && c.palette.size() == (1u << c.bits)) {
        EXPECT_EQ(d.dib, dib);
      }
    }
  }
}

// The exit code is dropped: after a failed run the text lacks what the caller looks for, and the
// caller prints it.
std::string TiffInfo(const std::string& path) {
  std::string out;
  RunCommand("tiffinfo " + path, &out);
  return out;
}

TEST(TiffInterop, TiffinfoReadsTheKitsFiles) {
  if (!HaveTool("tiffinfo")) GTEST_SKIP() << "tiffinfo is not installed";
  struct Case {
    uint16_t bits;
    uint16_t flags;
    const char* bitsText;
    const char* compressionText;
  };
  // A 24-bit picture has three samples of 8 bits, hence the text for the last case.
  const Case cases[] = {{1, 0, "Bits/Sample: 1", "None"},
                        {4, kWriteCompress, "Bits/Sample: 4", "LZW"},
                        {8, 0, "Bits/Sample: 8", "None"},
                        {24, kWriteCompress, "Bits/Sample: 8", "LZW"}};
  const std::string dir = TempDir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // The test for 24 keeps PatternPalette from being asked for 16 million entries.
    Bytes dib = MakeDib(123, 45, c.bits,
                        c.bits == 24 ? std::vector<uint32_t>{} : PatternPalette(1u << c.bits));
    ASSERT_TRUE(WriteFileBytes(dir + "/a.tif", Encode("TIF", c.flags, dib)));
    std::string info = TiffInfo(dir + "/a.tif");
    EXPECT_NE(info.find("Image Width: 123 Image Length: 45"), std::string::npos) << info;
    EXPECT_NE(info.find(c.bitsText), std::string::npos) << info;
    EXPECT_NE(info.find(std::string("Compression Scheme: ") + c.compressionText), std::string::npos)
        << info;
  }
}

TEST(TiffInterop, FilesTiffcpRewritesReadBackExactly) {
  if (!HaveTool("tiffcp")) GTEST_SKIP() << "tiffcp is not installed";
  const std::string dir = TempDir();
  const char* options[] = {"-c lzw",         "-c packbits", "-c zip",
                           "-t -w 16 -l 16", "-p separate", "-c lzw:2"};
  for (uint16_t bits : {uint16_t(4), uint16_t(8), uint16_t(24)}) {
    Bytes dib =
        MakeDib(50, 33, bits, bits == 24 ? std::vector<uint32_t>{} : PatternPalette(1u << bits));
    ASSERT_TRUE(WriteFileBytes(dir + "/src.tif", Encode("TIF", 0, dib)));
    for (const char* o : options) {
      // Indexed pictures have one sample a pixel, so there are no planes to separate.
      if (bits != 24 && std::string(o) == "-p separate") continue;
      if (bits == 4 && std::string(o) == "-c lzw:2") continue;  // no predictor below 8 bits
      SCOPED_TRACE(testing::Message() << bits << " bits, tiffcp " << o);
      // Each option overwrites out.tif, so a failed run has to stop here; otherwise the file of
      // the option before would be read and could pass.
      ASSERT_EQ(RunCommand(std::string("tiffcp ") + o + " " + dir + "/src.tif " + dir + "/out.tif"),
                0);
      Decoded d = Decode(&ReadTiff, ReadFileBytes(dir + "/out.tif"));
      ASSERT_EQ(d.status, ReadStatus::Ok);
      EXPECT_EQ(MaxDifference(ToPicture(d.dib), ToPicture(dib)), 0);
    }
  }
}

TEST(TiffRead, BrokenFilesGiveTheirStatus) {
  const std::string dir = TempDir();
  TiffSpec t;
  t.compression = COMPRESSION_LZW;
  // Large enough that 200 bytes end within the strips. libtiff writes the directory after them, so
  // in the cut file the header points past the end.
  t.width = 64, t.height = 64;
  Bytes good = MakeTiff(t, dir + "/g.tif");
  ASSERT_FALSE(good.empty());
  Bytes cut(good.begin(), good.begin() + 200);
  Bytes garbledLzw = good;
  // Leaves the 8-byte header and the directory at the end intact, so the damage is confined to
  // compressed strip data.
  for (size_t i = 8; i < 200; ++i) garbledLzw[i] = uint8_t(i * 7);
  // The header-only case has the right mark, 42, but no directory offset, so it counts as a broken
  // TIFF. With 41 the file is no TIFF at all.
  const std::pair<const char*, std::pair<Bytes, ReadStatus>> cases[] = {
      {"cut after the header", {cut, ReadStatus::Corrupt}},
      {"empty", {Bytes{}, ReadStatus::NotRecognised}},
      {"one byte", {Bytes{'I'}, ReadStatus::NotRecognised}},
      {"header only", {Bytes{'I', 'I', 42, 0}, ReadStatus::Corrupt}},
      {"not TIFF", {Bytes{'I', 'I', 41, 0, 8, 0, 0, 0}, ReadStatus::NotRecognised}},
  };
  for (const auto& [name, c] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Decode(&ReadTiff, c.first).status, c.second);
  }
  ReadStatus s = Decode(&ReadTiff, garbledLzw).status;
  // Garbled codes may be noticed as a bad code or as wrong data, so either status is accepted, but
  // not success.
  EXPECT_TRUE(s == ReadStatus::BadCompressed || s == ReadStatus::Corrupt) << int(s);
}

}  // namespace
}  // namespace imagekit::test
