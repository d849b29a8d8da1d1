/*
 * Tests the reading of packed device-independent bitmap headers by building the bytes by hand and
 * checking the sizes or the error that come back. Two small builders lay out the 40-byte info form
 * and the 12-byte core form field by field, and the tests feed whole, altered or shortened copies
 * to the parser. From there the checks move outwards: the header alone, then header, colour table
 * and pixels as one block, then single table entries.
 */
#include "gdi/dib_header.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using w16::gdi::CheckPackedDib;
using w16::gdi::DibError;
using w16::gdi::ParseDibHeader;

// The defaults describe a valid 3 x 2, 8 bpp image, so a case names only the fields it changes.
// With clrUsed at 0 the table has its full 2^bits entries, 256 here.
struct Info {
  uint32_t size = 40;
  int32_t width = 3;
  int32_t height = 2;
  uint16_t planes = 1;
  uint16_t bits = 8;
  uint32_t compression = BI_RGB;
  uint32_t clrUsed = 0;
};

// Writes the low n bytes of v at offset at, lowest byte first, and grows the buffer with zeros
// when the field ends past it. n must not exceed 4, since v has 32 bits.
void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int n) {
  if (b.size() < at + size_t(n)) b.resize(at + size_t(n));
  for (int i = 0; i < n; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> InfoHeader(const Info& h) {
  // At least 40 bytes are allocated even when the header claims 39 or 0, so those cases fail on
  // the claimed size and not for want of bytes. A claim of 108 gives 108 bytes, zero past the
  // fields written below.
  std::vector<uint8_t> b(std::max<uint32_t>(h.size, 40));
  Put(b, 0, h.size, 4);
  Put(b, 4, uint32_t(h.width), 4);
  Put(b, 8, uint32_t(h.height), 4);
  Put(b, 12, h.planes, 2);
  Put(b, 14, h.bits, 2);
  Put(b, 16, h.compression, 4);
  Put(b, 32, h.clrUsed, 4);
  return b;
}

// Width and height take 16 bits each here, so planes and bit count sit at offsets 8 and 10, not 12
// and 14.
std::vector<uint8_t> CoreHeader(uint16_t w, uint16_t h, uint16_t planes, uint16_t bits) {
  std::vector<uint8_t> b;
  Put(b, 0, 12, 4);
  Put(b, 4, w, 2);
  Put(b, 6, h, 2);
  Put(b, 8, planes, 2);
  Put(b, 10, bits, 2);
  return b;
}

TEST(DibHeaderTest, GoodAndBadInfoHeaders) {
  struct {
    const char* what;
    Info info;
    DibError error;
    uint32_t colours;
    uint64_t stride;
  } cases[] = {
      {"8 bpp", {}, DibError::kNone, 256, 4},
      {"1 bpp", {.width = 33, .bits = 1}, DibError::kNone, 2, 8},
      {"4 bpp", {.width = 9, .bits = 4}, DibError::kNone, 16, 8},
      {"24 bpp, no table", {.width = 5, .bits = 24}, DibError::kNone, 0, 16},
      {"clrUsed below the maximum", {.clrUsed = 16}, DibError::kNone, 16, 4},
      {"clrUsed at the maximum", {.bits = 4, .clrUsed = 16}, DibError::kNone, 16, 4},
      {"a longer header", {.size = 108}, DibError::kNone, 256, 4},
      {"largest sides", {.width = 32767, .height = 32767, .bits = 24}, DibError::kNone, 0, 98304},
      {"clrUsed above 2^bits", {.bits = 4, .clrUsed = 17}, DibError::kColourCount, 0, 0},
      {"header size 39", {.size = 39}, DibError::kHeaderSize, 0, 0},
      {"header size 0", {.size = 0}, DibError::kHeaderSize, 0, 0},
      {"two planes", {.planes = 2}, DibError::kPlanes, 0, 0},
      {"no planes", {.planes = 0}, DibError::kPlanes, 0, 0},
      {"width 0", {.width = 0}, DibError::kDimensions, 0, 0},
      {"width 32768", {.width = 32768}, DibError::kDimensions, 0, 0},
      {"negative height (top-down)", {.height = -2}, DibError::kDimensions, 0, 0},
      {"negative width", {.width = -3}, DibError::kDimensions, 0, 0},
      {"16 bpp", {.bits = 16}, DibError::kBitCount, 0, 0},
      {"32 bpp", {.bits = 32}, DibError::kBitCount, 0, 0},
      {"2 bpp", {.bits = 2}, DibError::kBitCount, 0, 0},
      {"0 bpp", {.bits = 0}, DibError::kBitCount, 0, 0},
      {"RLE8", {.compression = BI_RLE8}, DibError::kCompressed, 0, 0},
      {"RLE4", {.bits = 4, .compression = BI_RLE4}, DibError::kCompressed, 0, 0},
      {"bit fields", {.compression = 3}, DibError::kCompressed, 0, 0},
  };
  for (auto& c : cases) {
    auto bytes = InfoHeader(c.info);
    // Starts as an error so that a success case also proves the parser writes kNone.
    DibError error = DibError::kTruncated;
    auto h = ParseDibHeader(bytes, DIB_RGB_COLORS, &error);
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(h.has_value(), c.error == DibError::kNone) << c.what;
    // Refused cases end here, so the zeros in their colours and stride columns are not compared.
    if (!h) continue;
    EXPECT_FALSE(h->core);
    EXPECT_EQ(h->headerSize, c.info.size) << c.what;
    EXPECT_EQ(h->colours, c.colours) << c.what;
    // Rows are padded to 4 bytes: 33 pixels at 1 bpp need 5 bytes and take 8, and 5 pixels at 24
    // bpp need 15 and take 16.
    EXPECT_EQ(h->stride, c.stride) << c.what;
    EXPECT_EQ(h->imageBytes, c.stride * uint64_t(c.info.height)) << c.what;
    EXPECT_EQ(h->tableBytes, uint64_t(c.colours) * 4) << c.what;
  }
}

TEST(DibHeaderTest, CoreHeadersUseTriplesAndTheirBitCount) {
  struct {
    uint16_t w, h, planes, bits;
    DibError error;
    uint32_t colours;
  } cases[] = {{4, 4, 1, 1, DibError::kNone, 2},        {4, 4, 1, 4, DibError::kNone, 16},
               {4, 4, 1, 8, DibError::kNone, 256},      {4, 4, 1, 24, DibError::kNone, 0},
               {0, 4, 1, 8, DibError::kDimensions, 0},  {40000, 4, 1, 8, DibError::kDimensions, 0},
               {4, 4, 3, 8, DibError::kPlanes, 0},      {4, 4, 1, 16, DibError::kBitCount, 0}};
  for (auto& c : cases) {
    DibError error;
    auto h = ParseDibHeader(CoreHeader(c.w, c.h, c.planes, c.bits), DIB_RGB_COLORS, &error);
    EXPECT_EQ(error, c.error) << c.w << "x" << c.h << " " << c.bits;
    if (!h) continue;
    EXPECT_TRUE(h->core);
    EXPECT_EQ(h->headerSize, 12u);
    EXPECT_EQ(h->colours, c.colours);
    // Core tables hold three bytes per colour where info tables hold four, so 256 colours take 768
    // bytes.
    EXPECT_EQ(h->tableBytes, uint64_t(c.colours) * 3);
  }
}

TEST(DibHeaderTest, PalColorsTablesHoldWords) {
  auto h = ParseDibHeader(InfoHeader({.bits = 4}), DIB_PAL_COLORS);
  ASSERT_TRUE(h);
  // Each entry is a 16-bit palette index: 16 entries at 4 bpp give 32 bytes, where RGB entries
  // would give 64.
  EXPECT_EQ(h->tableBytes, 32u);
  auto c = ParseDibHeader(CoreHeader(2, 2, 1, 8), DIB_PAL_COLORS);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->tableBytes, 512u);
  DibError error;
  // The header itself is valid and 2 is neither DIB_RGB_COLORS nor DIB_PAL_COLORS, so only the
  // usage can cause the refusal.
  EXPECT_FALSE(ParseDibHeader(InfoHeader({}), 2, &error));
  EXPECT_EQ(error, DibError::kUsage);
}

TEST(DibHeaderTest, ShortBuffersAreRefusedBeforeReading) {
  auto info = InfoHeader({});
  // 0 and 3 bytes cannot hold the size field, 12 would be enough for a core header but the size
  // field says 40, and 39 is one byte short.
  for (size_t n : {0u, 3u, 12u, 39u}) {
    DibError error;
    EXPECT_FALSE(ParseDibHeader(std::span(info).first(n), DIB_RGB_COLORS, &error)) << n;
    EXPECT_EQ(error, DibError::kTruncated) << n;
  }
  auto longer = InfoHeader({.size = 64});
  DibError error;
  // All 40 bytes of the standard fields are present, so this fails only if the claimed size is
  // held against the buffer.
  EXPECT_FALSE(ParseDibHeader(std::span(longer).first(50), DIB_RGB_COLORS, &error))
      << "the header claims 64 bytes";
  EXPECT_EQ(error, DibError::kTruncated);
  auto core = CoreHeader(1, 1, 1, 1);
  EXPECT_FALSE(ParseDibHeader(std::span(core).first(11)));
}

TEST(DibHeaderTest, APackedDibMustLieWithinItsBlock) {
  // 8 bpp, 3 x 2: 40 header + 1024 table + 2 rows of 4 bytes = 1072.
  auto dib = InfoHeader({});
  dib.resize(1072);
  auto h = CheckPackedDib(dib);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->PackedBytes(), 1072u);
  // Rows count in stored order and the offset starts at the pixel data, so row 1 lies one stride
  // in, whatever the header and table take.
  EXPECT_EQ(h->RowOffset(1), 4u);
  DibError error;
  EXPECT_FALSE(CheckPackedDib(std::span(dib).first(1071), DIB_RGB_COLORS, &error));
  EXPECT_EQ(error, DibError::kTruncated);

  // A header claiming the largest image over a small block is refused
  // whatever biSizeImage says; the sizes do not overflow.
  auto big = InfoHeader({.width = 32767, .height = 32767, .bits = 24});
  Put(big, 20, 16, 4);
  big.resize(4096);
  EXPECT_FALSE(CheckPackedDib(big));
  // Parsing alone needs only the header bytes, so the header refused as a packed block is still
  // accepted here.
  auto hb = ParseDibHeader(big);
  ASSERT_TRUE(hb);
  EXPECT_EQ(hb->imageBytes, 98304ull * 32767ull);

  // With DIB_PAL_COLORS the table is half the size.
  auto pal = InfoHeader({.bits = 4});
  pal.resize(40 + 32 + 2 * 4);
  EXPECT_TRUE(CheckPackedDib(pal, DIB_PAL_COLORS));
  // With four-byte entries the same header needs 40 + 64 + 8 = 112 bytes, and the block has 80.
  EXPECT_FALSE(CheckPackedDib(pal, DIB_RGB_COLORS));
}

TEST(DibHeaderTest, TableEntriesReadInTheirOwnForm) {
  auto core = CoreHeader(1, 1, 1, 1);
  // Six bytes make two triples, one and a half quads or three words, so each form meets the end of
  // the table at a different index.
  std::vector<uint8_t> table = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  auto h = ParseDibHeader(core);
  ASSERT_TRUE(h);
  // Triple 1 covers bytes 3 to 5, stored blue first: 0x44, 0x55, 0x66.
  EXPECT_EQ(w16::gdi::DibTableColour(*h, table, 1), (w16::gdi::Rgb{0x66, 0x55, 0x44}));
  auto info = ParseDibHeader(InfoHeader({.bits = 1}));
  EXPECT_EQ(w16::gdi::DibTableColour(*info, table, 0), (w16::gdi::Rgb{0x33, 0x22, 0x11}));
  EXPECT_EQ(w16::gdi::DibTableColour(*info, table, 1), (w16::gdi::Rgb{})) << "beyond the bytes given";
  // Word 1 is bytes 0x33, 0x44 with the low byte first. Word 3 would start at byte 6, past the
  // end, and reads as 0.
  EXPECT_EQ(w16::gdi::DibTableIndex(table, 1), 0x4433);
  EXPECT_EQ(w16::gdi::DibTableIndex(table, 3), 0);
}

}  // namespace
