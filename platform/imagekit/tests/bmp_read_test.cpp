// Reading BMP, DIB and RLE files of every layout.
#include "test_util.h"

#include <gtest/gtest.h>

namespace imagekit::test {
namespace {

// The fields are written as they are, without a check against each other, so that a test can make
// a header that contradicts its data. A negative height means top-down rows.
struct BmpSpec {
  uint32_t headerSize = 40;
  int32_t width = 0, height = 0;
  uint16_t bits = 8;
  uint32_t compression = 0;
  std::vector<uint32_t> palette;
  uint32_t clrUsed = 0;
  std::vector<uint32_t> masks;  // red, green, blue
  Bytes pixels;
  int32_t resolution = 0;
};

// Lays out the file header, info header, masks, colour table and pixels in that order. An 8-bit
// file with 256 colours has its pixels at 14 + 40 + 1024 = 1078, or at 14 + 12 + 768 = 794 with
// the core header, whose entries have 3 bytes.
Bytes Bmp(const BmpSpec& s) {
  const bool core = s.headerSize == 12;
  const size_t entry = core ? 3 : 4;
  // Only the 40-byte header has its masks behind it; the longer ones hold them inside, at the same
  // offset of 40.
  const size_t maskBytes = (s.headerSize == 40 && s.compression == 3) ? 12 : 0;
  const size_t off = 14 + s.headerSize + maskBytes + s.palette.size() * entry;
  Bytes f(off, 0);
  f[0] = 'B', f[1] = 'M';
  PutLe32(&f[2], uint32_t(off + s.pixels.size()));
  PutLe32(&f[10], uint32_t(off));
  uint8_t* h = &f[14];
  PutLe32(h, s.headerSize);
  // The core header has 16-bit sizes and no fields for compression, resolution or colours used.
  if (core) {
    PutLe16(h + 4, uint32_t(s.width)), PutLe16(h + 6, uint32_t(s.height));
    PutLe16(h + 8, 1), PutLe16(h + 10, s.bits);
  } else {
    PutLe32(h + 4, uint32_t(s.width)), PutLe32(h + 8, uint32_t(s.height));
    PutLe16(h + 12, 1), PutLe16(h + 14, s.bits);
    PutLe32(h + 16, s.compression);
    PutLe32(h + 20, uint32_t(s.pixels.size()));
    PutLe32(h + 24, uint32_t(s.resolution)), PutLe32(h + 28, uint32_t(s.resolution));
    PutLe32(h + 32, s.clrUsed);
    uint8_t* m = s.headerSize >= 52 ? h + 40 : h + 40;
    // Masks given with a 40-byte header and compression 0 are not written. The plain 16-bit and
    // 32-bit variants use them only to pack pixels, so the reader has to know the default layout.
    for (size_t i = 0; i < s.masks.size() && (s.headerSize >= 52 || maskBytes); ++i)
      PutLe32(m + 4 * i, s.masks[i]);
  }
  uint8_t* t = h + s.headerSize + maskBytes;
  for (size_t i = 0; i < s.palette.size(); ++i) {
    // Stored as blue, green, red from a 0xRRGGBB value; the fourth byte of a long entry stays 0.
    t[entry * i] = uint8_t(s.palette[i]);
    t[entry * i + 1] = uint8_t(s.palette[i] >> 8);
    t[entry * i + 2] = uint8_t(s.palette[i] >> 16);
  }
  f.insert(f.end(), s.pixels.begin(), s.pixels.end());
  return f;
}

// The pattern's pixels packed as the file stores them.
Bytes PackPattern(uint32_t w, uint32_t h, uint16_t bits, uint32_t colors, bool topDown,
                  const std::vector<uint32_t>& masks = {}) {
  // Rows are padded to 4 bytes: 13 pixels of 4 bits are 52 bits, (52 + 31) / 32 = 2 words, so 8
  // bytes.
  const size_t row = ((size_t(w) * bits + 31) / 32) * 4;
  Bytes px(row * h, 0);
  Picture pic = Pattern(w, h, bits <= 8 ? colors : 0);
  for (uint32_t y = 0; y < h; ++y) {
    // A bottom-up file begins with the last row, so y = 0 lands at h - 1.
    uint8_t* r = &px[row * (topDown ? y : h - 1 - y)];
    for (uint32_t x = 0; x < w; ++x) {
      if (bits <= 8) {
        uint32_t v = PatternIndex(x, y, colors);
        uint32_t bit = x * bits;
        // The leftmost pixel takes the highest bits. At 4 bits, x = 0 is shifted by 4 and x = 1 by
        // 0.
        r[bit / 8] |= uint8_t(v << (8 - bits - bit % 8));
      } else if (bits == 24) {
        uint32_t c = pic.at(x, y);
        r[3 * x] = uint8_t(c), r[3 * x + 1] = uint8_t(c >> 8), r[3 * x + 2] = uint8_t(c >> 16);
      } else {
        uint32_t c = pic.at(x, y), v = 0;
        uint32_t ch[3] = {(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF};
        for (int i = 0; i < 3; ++i) {
          // Scales 0..255 to the width of the field, rounded. For the green mask 0x07E0 the shift
          // is 5 and the maximum 63, so 128 becomes (128 * 63 + 127) / 255 = 32.
          uint32_t m = masks[i], shift = std::countr_zero(m), max = m >> shift;
          v |= ((ch[i] * max + 127) / 255) << shift;
        }
        if (bits == 16)
          PutLe16(r + 2 * x, v);
        else
          PutLe32(r + 4 * x, v);
      }
    }
  }
  return px;
}

// The out fields are what the decoded DIB should have. An outColorsUsed of 0 stands for a full
// table. The tolerance allows for narrow fields: 5 bits have steps of about 8, so the nearest
// level can be 4 away.
struct Variant {
  const char* name;
  uint32_t headerSize;
  uint16_t bits;
  uint32_t colors;  // palette entries written
  bool topDown;
  uint32_t compression;
  std::vector<uint32_t> masks;
  uint16_t outBits;
  uint32_t outColorsUsed;
  int tolerance;
};

// Each variant is built from the same pattern, decoded and compared with it, so one loop covers
// depth, header size, row order and masks.
TEST(BmpRead, EveryLayoutGivesThePatternInAPackedDib) {
  const std::vector<uint32_t> m555 = {0x7C00, 0x03E0, 0x001F}, m565 = {0xF800, 0x07E0, 0x001F},
                              m888 = {0xFF0000, 0xFF00, 0xFF}, m32 = {0x3FF00000, 0xFFC00, 0x3FF};
  const Variant variants[] = {
      {"1-bit", 40, 1, 2, false, 0, {}, 1, 0, 0},
      {"1-bit one entry keeps both", 40, 1, 1, false, 0, {}, 1, 0, 0},
      {"2-bit widened", 40, 2, 4, false, 0, {}, 4, 4, 0},
      {"4-bit", 40, 4, 16, false, 0, {}, 4, 0, 0},
      {"4-bit short table", 40, 4, 9, false, 0, {}, 4, 9, 0},
      {"8-bit", 40, 8, 256, false, 0, {}, 8, 0, 0},
      {"8-bit short table", 40, 8, 20, false, 0, {}, 8, 20, 0},
      {"8-bit core header", 12, 8, 256, false, 0, {}, 8, 0, 0},
      {"4-bit core header", 12, 4, 16, false, 0, {}, 4, 0, 0},
      {"24-bit", 40, 24, 0, false, 0, {}, 24, 0, 0},
      {"24-bit core header", 12, 24, 0, false, 0, {}, 24, 0, 0},
      {"24-bit top-down", 40, 24, 0, true, 0, {}, 24, 0, 0},
      {"8-bit top-down", 40, 8, 256, true, 0, {}, 8, 0, 0},
      {"16-bit 555", 40, 16, 0, false, 0, m555, 24, 0, 4},
      {"16-bit 565 bit fields", 40, 16, 0, false, 3, m565, 24, 0, 4},
      {"16-bit V5 565", 124, 16, 0, false, 3, m565, 24, 0, 4},
      {"32-bit", 40, 32, 0, false, 0, m888, 24, 0, 0},
      {"32-bit V4 10-bit fields", 108, 32, 0, true, 3, m32, 24, 0, 1},
      {"32-bit V5", 124, 32, 0, false, 3, m888, 24, 0, 0},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    // An odd width leaves unused bits or bytes at the row ends at each depth below 32, so a wrong
    // row length shows up.
    const uint32_t w = 13, h = 7;
    BmpSpec s;
    s.headerSize = v.headerSize;
    s.width = int32_t(w);
    s.height = v.topDown ? -int32_t(h) : int32_t(h);
    s.bits = v.bits;
    s.compression = v.compression;
    s.palette = PatternPalette(v.colors);
    // Written as 0 when the table is full: 256 colours at 8 bits give 0, but 20 give 20. The limit
    // of 16 keeps the shift below the width of the integer for 32-bit files.
    s.clrUsed = v.colors < (1u << std::min<uint16_t>(v.bits, 16)) ? v.colors : 0;
    s.masks = v.masks;
    s.resolution = 3780;
    s.pixels = PackPattern(w, h, v.bits, v.colors, v.topDown, v.masks);
    Bytes file = Bmp(s);
    Decoded d = Decode(&ReadBmp, file);
    ASSERT_EQ(d.status, ReadStatus::Ok);
    EXPECT_EQ(d.allocations, 1);
    EXPECT_EQ(d.format.bitCount, v.outBits);
    EXPECT_EQ(d.format.colorsUsed, v.outColorsUsed);
    EXPECT_EQ(d.dib.size(), d.format.TotalSize());
    // Offsets in the DIB's 40-byte header: 20 is the image size, 8 the height and 24 the
    // horizontal resolution.
    EXPECT_EQ(Le32(&d.dib[20]), d.format.ImageSize());
    EXPECT_EQ(int32_t(Le32(&d.dib[8])), int32_t(h));  // always bottom-up
    // The core header cannot carry a resolution, so there is none to expect.
    if (v.headerSize != 12) {
      EXPECT_EQ(int32_t(Le32(&d.dib[24])), 3780);
    }
    EXPECT_LE(MaxDifference(ToPicture(d.dib), Pattern(w, h, v.bits <= 8 ? v.colors : 0)),
              v.tolerance);
    // Inspecting has to give the same header as decoding without asking for memory, as the manager
    // answers info queries from it before any decode.
    Decoded info = Inspect(&ReadBmp, file);
    EXPECT_EQ(info.status, ReadStatus::Ok);
    EXPECT_EQ(info.allocations, 0);
    EXPECT_EQ(info.format.InfoHeader(), d.format.InfoHeader());
  }
}

// Pixel indices of a decoded 4- or 8-bit DIB, top row first.
std::vector<std::vector<int>> Indices(const Decoded& d) {
  DibView v;
  EXPECT_EQ(v.Parse(d.dib), WriteStatus::Ok);
  std::vector<std::vector<int>> rows(v.height());
  for (uint32_t y = 0; y < v.height(); ++y)
    for (uint32_t x = 0; x < v.width(); ++x)
      rows[y].push_back(DibView::Index(v.Row(y), x, v.bitCount()));
  return rows;
}

// Covers the escapes of RLE8 in one stream; pixels that the stream skips are expected as index 0.
TEST(BmpRead, Rle8RunsAbsoluteRunsDeltaAndEndOfLine) {
  BmpSpec s;
  s.width = 6, s.height = 3, s.bits = 8, s.compression = 1;
  s.palette = PatternPalette(8);
  s.clrUsed = 8;
  // Read from the bottom row: three 1s; an absolute run 2, 3, 4 with a padding byte; end of line;
  // a delta of 2 right and 1 up, which leaves the middle row empty; two 5s; end of bitmap.
  s.pixels = {3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 2, 1, 2, 5, 0, 1};
  Decoded d = Decode(&ReadBmp, Bmp(s));
  ASSERT_EQ(d.status, ReadStatus::Ok);
  EXPECT_EQ(d.format.bitCount, 8);
  std::vector<std::vector<int>> want = {{0, 0, 5, 5, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 2, 3, 4}};
  EXPECT_EQ(Indices(d), want);
}

TEST(BmpRead, Rle4RunsAlternateNibbles) {
  BmpSpec s;
  s.width = 5, s.height = 2, s.bits = 4, s.compression = 2;
  s.palette = PatternPalette(16);
  // The run 5, 0x12 gives 1, 2, 1, 2, 1. The absolute run of 3 takes the nibbles 3, 4, 5 from 0x34
  // and 0x50; its two bytes are already even, so no padding byte follows.
  s.pixels = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1};
  Decoded d = Decode(&ReadBmp, Bmp(s));
  ASSERT_EQ(d.status, ReadStatus::Ok);
  EXPECT_EQ(d.format.bitCount, 4);
  std::vector<std::vector<int>> want = {{3, 4, 5, 0, 0}, {1, 2, 1, 2, 1}};
  EXPECT_EQ(Indices(d), want);
}

// Each case spoils one thing in a small RLE8 file, so that the expected status can be tied to that
// one cause.
TEST(BmpRead, BrokenRleAndHeadersGiveTheirStatus) {
  struct Case {
    const char* name;
    BmpSpec spec;
    ReadStatus want;
  };
  // The starting point is 4 by 2 pixels with 4 colours and no pixel data; the cases add their own
  // stream.
  BmpSpec rle;
  rle.width = 4, rle.height = 2, rle.bits = 8, rle.compression = 1, rle.palette = PatternPalette(4),
  rle.clrUsed = 4;
  // Takes the spec by value, so a case changes its own copy and rle stays as it is for the next.
  auto with = [](BmpSpec s, auto f) {
    f(s);
    return s;
  };
  const Case cases[] = {
      {"run past the row end",
       with(rle,
            [](BmpSpec& s) {
              // Five pixels in a row of four; the proper end mark behind them does not excuse it.
              s.pixels = {5, 1, 0, 1};
            }),
       ReadStatus::BadCompressed},
      {"absolute run past the row end",
       with(rle, [](BmpSpec& s) { s.pixels = {0, 6, 1, 2, 3, 4, 5, 6, 0, 1}; }),
       ReadStatus::BadCompressed},
      {"delta past the bottom", with(rle, [](BmpSpec& s) { s.pixels = {0, 2, 0, 9, 1, 1, 0, 1}; }),
       ReadStatus::BadCompressed},
      {"rows past the height",
       with(rle, [](BmpSpec& s) { s.pixels = {0, 0, 0, 0, 0, 0, 2, 1, 0, 1}; }),
       ReadStatus::BadCompressed},
      {"stream ends early",
       with(rle,
            [](BmpSpec& s) {
              // The stream is valid as far as it goes but has no end mark and leaves pixels unset,
              // so it counts as Corrupt and not as BadCompressed.
              s.pixels = {2, 1};
            }),
       ReadStatus::Corrupt},
      {"top-down RLE",
       with(rle,
            [](BmpSpec& s) {
              s.height = -2;
              s.pixels = {0, 1};
            }),
       ReadStatus::Unsupported},
      {"RLE8 on 4 bits",
       with(rle,
            [](BmpSpec& s) {
              s.bits = 4;
              s.pixels = {0, 1};
            }),
       ReadStatus::Unsupported},
      {"height 0",
       with(rle,
            [](BmpSpec& s) {
              s.height = 0;
              s.compression = 0;
            }),
       ReadStatus::Corrupt},
      {"huge colours used",
       with(rle,
            [](BmpSpec& s) {
              s.compression = 0;
              // At 4 bytes an entry this would be 0x1FFFFFFFC bytes, more than 32 bits hold, so a
              // size worked out in 32 bits would wrap to a wrong value.
              s.clrUsed = 0x7FFFFFFF;
              // 8 bytes are all that 4 by 2 pixels need, which leaves the colour count as the only
              // error.
              s.pixels.assign(8, 0);
            }),
       ReadStatus::Corrupt},
      {"table past the end",
       with(rle,
            [](BmpSpec& s) {
              s.compression = 0;
              // 200 entries would take 800 bytes, but only 16 bytes of table and 8 of pixels
              // follow the header.
              s.clrUsed = 200;
              s.pixels.assign(8, 0);
            }),
       ReadStatus::Corrupt},
      {"pixels cut short",
       with(rle,
            [](BmpSpec& s) {
              s.compression = 0;
              // Two rows of 4 bytes need 8, so the second row is incomplete.
              s.pixels.assign(5, 0);
            }),
       ReadStatus::Corrupt},
      {"JPEG inside", with(rle, [](BmpSpec& s) { s.compression = 4; }), ReadStatus::Unsupported},
      {"bit count 7",
       with(rle,
            [](BmpSpec& s) {
              s.compression = 0;
              s.bits = 7;
            }),
       ReadStatus::Unsupported},
      {"wider than a row may be",
       with(rle,
            [](BmpSpec& s) {
              s.compression = 0;
              // The file has no pixels either, so RowTooWide also shows that the width is judged
              // before the missing data.
              s.width = 40000;
            }),
       ReadStatus::RowTooWide},
      {"too tall",
       with(rle,
            [](BmpSpec& s) {
              s.compression = 0;
              // Here the rows are narrow and the height alone is too large, which is reported as
              // NoMemory and not as RowTooWide.
              s.height = 40000;
            }),
       ReadStatus::NoMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(&ReadBmp, Bmp(c.spec)).status, c.want);
  }
  // A file too short for the two signature bytes is foreign, not damaged, and so is one with
  // another signature.
  EXPECT_EQ(Decode(&ReadBmp, Bytes{'B'}).status, ReadStatus::NotRecognised);
  EXPECT_EQ(Decode(&ReadBmp, Bytes{'P', 'K', 3, 4}).status, ReadStatus::NotRecognised);
  Bytes shortHeader = Bmp(rle);
  // Keeps the 14-byte file header and 16 of the 40 info bytes. The signature is there, so the
  // result is Corrupt, and a probe would still accept the file.
  shortHeader.resize(30);
  EXPECT_EQ(Decode(&ReadBmp, shortHeader).status, ReadStatus::Corrupt);
}

TEST(BmpRead, ImagesBeyondTheSizeLimitAreRefusedBeforeAllocating) {
  BmpSpec s;
  // The DIB would need 4000 * 4000 * 3 = 48,000,000 bytes, while the file brings only 16 bytes of
  // pixels. The size in the header must be refused before it leads to an allocation.
  s.width = 4000, s.height = 4000, s.bits = 24;
  s.pixels.assign(16, 0);
  Decoded d = Decode(&ReadBmp, Bmp(s), Limits::Fuzz());
  EXPECT_EQ(d.status, ReadStatus::NoMemory);
  EXPECT_EQ(d.allocations, 0);
}

}  // namespace
}  // namespace imagekit::test
