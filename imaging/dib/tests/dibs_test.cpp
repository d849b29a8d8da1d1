// Packed DIBs: creation, the header query, colour counts, pixel addressing,
// erasing, freeing and the grey ramps.
#include <gtest/gtest.h>
#include <w16/testing/memory_faults.h>

#include <regex>

#include "pixor_fixture.h"

namespace {

using DibsTest = PixorTest;

// Little-endian read. The top byte is widened to DWORD first, because shifting a promoted int by
// 24 would reach the sign bit for values from 0x80.
DWORD Field32(const std::vector<BYTE>& v, size_t at) {
  return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (DWORD(v[at + 3]) << 24);
}
WORD Field16(const std::vector<BYTE>& v, size_t at) { return WORD(v[at] | (v[at + 1] << 8)); }

TEST_F(DibsTest, NewOneBitDibHasBlackWhiteTableAndZeroRows) {
  HGLOBAL h = NEWDIB(0, 3, 2, 1, HGLOBAL{});
  ASSERT_TRUE(h);
  std::vector<BYTE> v = BytesOf(h);
  // Header, two 4-byte entries, and two rows of 3 bits, each padded to 4 bytes.
  ASSERT_EQ(v.size(), 40u + 8 + 8);
  EXPECT_EQ(Field32(v, 0), 40u);
  EXPECT_EQ(Field32(v, 4), 3u);
  EXPECT_EQ(Field32(v, 8), 2u);
  EXPECT_EQ(Field16(v, 12), 1);
  EXPECT_EQ(Field16(v, 14), 1);
  EXPECT_EQ(Field32(v, 20), 8u);
  EXPECT_EQ(Field32(v, 32), 0u) << "colours used stays 0";
  EXPECT_EQ(std::vector<BYTE>(v.begin() + 40, v.begin() + 48),
            (std::vector<BYTE>{0, 0, 0, 0, 255, 255, 255, 0}));
  for (size_t i = 48; i < v.size(); ++i) EXPECT_EQ(v[i], 0) << i;
  EXPECT_EQ(LockCount(h), 0u);
  EXPECT_EQ(DEALLOCDIB(h), 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(DibsTest, NewDibCopiesThePaletteInStorageOrder) {
  HGLOBAL pal = MakeLogPalette({{10, 20, 30, 0x55}, {1, 2, 3, 4}});
  HGLOBAL h = NEWDIB(0, 4, 1, 8, pal);
  ASSERT_TRUE(h);
  std::vector<BYTE> v = BytesOf(h);
  ASSERT_EQ(v.size(), 40u + 1024 + 4);
  // The three colour bytes are copied without swapping; the palette's flag bytes 0x55 and 4 become
  // 0.
  EXPECT_EQ(std::vector<BYTE>(v.begin() + 40, v.begin() + 48),
            (std::vector<BYTE>{10, 20, 30, 0, 1, 2, 3, 0}));
  // A short palette doesn't shrink the table: the 254 entries it leaves unfilled stay zero.
  for (size_t i = 48; i < 40 + 1024; ++i) ASSERT_EQ(v[i], 0) << i;
  EXPECT_EQ(LockCount(pal), 0u);
  DEALLOCDIB(h);
  GlobalFree(pal);
}

TEST_F(DibsTest, NewDibPaletteCopyStopsAtTheTable) {
  std::vector<std::vector<BYTE>> entries;
  for (int i = 0; i < 20; ++i) entries.push_back({BYTE(i), BYTE(i + 1), BYTE(i + 2), 9});
  HGLOBAL pal = MakeLogPalette(entries);
  HGLOBAL h = NEWDIB(0, 2, 2, 4, pal);
  ASSERT_TRUE(h);
  std::vector<BYTE> v = BytesOf(h);
  ASSERT_EQ(v.size(), 40u + 64 + 8) << "a 4-bit table has 16 entries whatever the palette";
  // Entry 15 is the last that fits; the palette's entries 16 to 19 are dropped.
  EXPECT_EQ(v[40 + 15 * 4], 15);
  EXPECT_EQ(v[40 + 15 * 4 + 3], 0);
  DEALLOCDIB(h);
  GlobalFree(pal);
}

TEST_F(DibsTest, NewTwentyFourBitDibHasNoTable) {
  HGLOBAL h = NEWDIB(0, 5, 3, 24, HGLOBAL{});
  ASSERT_TRUE(h);
  std::vector<BYTE> v = BytesOf(h);
  // 5 pixels take 15 bytes, padded to 16, for each of 3 rows.
  EXPECT_EQ(v.size(), 40u + 16 * 3);
  void* p = GlobalLock(h);
  EXPECT_EQ(GETPIXELLOC(p, 0, 0), static_cast<BYTE*>(p) + 40);
  GlobalUnlock(h);
  DEALLOCDIB(h);
}

TEST_F(DibsTest, NewDibTakesBitCountZeroAsEight) {
  HGLOBAL h = NEWDIB(0, 1, 1, 0, HGLOBAL{});
  ASSERT_TRUE(h);
  EXPECT_EQ(Field16(BytesOf(h), 14), 8);
  DEALLOCDIB(h);
}

TEST_F(DibsTest, NewTwoBitDibWithoutPaletteFailsWithInternalErrorBox) {
  // Two bits have no default colour count, so without a palette NEWDIB has no table size to go by
  // and fails with a box.
  EXPECT_EQ(NUMBITSTODEFAULTNUMCOLORS(2), -1);
  EXPECT_FALSE(NEWDIB(0, 4, 4, 2, HGLOBAL{}));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].starts_with("Error: An internal error has occurred.\n\n[dibs.cpp("))
      << boxes()[0];
}

TEST_F(DibsTest, NewDibRefusesShapesThatDoNotFitABlock) {
  struct Case {
    LONG width, height;
    WORD bits;
  };
  // Sizes once computed in 32 bits wrapped to small blocks.
  const Case cases[] = {{0, 5, 8},          {5, 0, 8},           {-1, 5, 8},
                        {5, -3, 8},         {0x7FFFFFFF, 2, 24}, {65536, 65536, 8},
                        {0x40000000, 4, 8}, {100000, 100000, 1}, {0x7FFFFFFF, 0x7FFFFFFF, 1}};
  // At 8 bits, 65536 x 65536 is 2^32 bytes, which is 0 in 32 bits; 0x40000000 x 4 gives the same.
  // The sizes must be computed wider, or a tiny block would pass for a huge picture.
  for (const Case& c : cases) {
    EXPECT_FALSE(NEWDIB(0, c.width, c.height, c.bits, HGLOBAL{})) << c.width << "x" << c.height;
    // The value -1 means "as the template" to CREATEDIB, so with no template it has to be refused
    // like other negative sizes.
    EXPECT_FALSE(CREATEDIB(HGLOBAL{}, c.width, c.height)) << c.width << "x" << c.height;
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(DibsTest, NewDibUnderMemoryFailureGivesNothing) {
  w16::testing::MemoryFaults faults;
  faults.FailNth(1, w16::testing::FaultHeap::Global);  // the grey ramp
  EXPECT_FALSE(NEWDIB(0, 8, 8, 8, HGLOBAL{}));
  // The ramp's own memory box comes first, then NEWDIB's internal error for having no palette.
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_TRUE(boxes()[0].starts_with("Error: There is insufficient memory")) << boxes()[0];
  EXPECT_TRUE(boxes()[1].starts_with("Error: An internal error")) << boxes()[1];
  // Emptied so that the next check sees just the second failure, which is silent.
  clearBoxes();
  faults.FailNth(2, w16::testing::FaultHeap::Global);  // the DIB itself
  EXPECT_FALSE(NEWDIB(0, 8, 8, 8, HGLOBAL{}));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(DibsTest, NewDibWithUnlockablePaletteShowsLockBox) {
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);  // has no storage to lock
  // The handle isn't null, so NEWDIB takes it as a palette and tries to lock it instead of
  // building its default ramp.
  EXPECT_FALSE(NEWDIB(0, 8, 8, 8, empty));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].starts_with("Error: A lock failure has occurred.")) << boxes()[0];
  GlobalFree(empty);
}

TEST_F(DibsTest, AllocDibNeedsShapeAndPaletteAndAKnownBitCount) {
  HGLOBAL pal = MakeLogPalette({{1, 2, 3, 0}});
  // Unlike NEWDIB, ALLOCDIB has no default to fall back on: a null palette is refused, silently
  // like the bad shapes and bit counts below.
  EXPECT_FALSE(ALLOCDIB(4, 4, 8, HGLOBAL{}));
  EXPECT_FALSE(ALLOCDIB(0, 4, 8, pal));
  EXPECT_FALSE(ALLOCDIB(4, 0, 8, pal));
  EXPECT_FALSE(ALLOCDIB(4, 4, 2, pal));
  EXPECT_FALSE(ALLOCDIB(4, 4, 16, pal));
  EXPECT_TRUE(boxes().empty());
  // One entry is enough for these depths, and 24 bits is accepted with a palette although it has
  // no table. Bit count 0 is stored as 8.
  for (WORD bits : {0, 1, 4, 8, 24}) {
    HGLOBAL h = ALLOCDIB(4, 4, bits, pal);
    ASSERT_TRUE(h) << bits;
    EXPECT_EQ(Field16(BytesOf(h), 14), bits ? bits : 8);
    DEALLOCDIB(h);
  }
  GlobalFree(pal);
}

TEST_F(DibsTest, GreyRampsFollowStepAndCount) {
  struct Case {
    WORD step, count;
    BYTE flags;
    std::vector<int> levels;  // the first levels; the rest by rule below
  };
  // Takes the entry count from offset 2 and the first byte of each 4-byte entry from offset 4; the
  // loop below checks that the other two colour bytes match it.
  auto levels = [](HGLOBAL h) {
    std::vector<BYTE> v = BytesOf(h);
    std::vector<int> out;
    for (size_t i = 0; i < Field16(v, 2); ++i) out.push_back(v[4 + i * 4]);
    return out;
  };
  std::vector<int> ramp256(256), twice(256), sixteen(16), ten(10);
  // Levels are bytes, so step 2 wraps halfway: entry 127 is 254 and entry 128 is 0 again.
  for (int i = 0; i < 256; ++i) ramp256[i] = i, twice[i] = (2 * i) % 256;
  for (int i = 0; i < 16; ++i) sixteen[i] = 16 * i;
  for (int i = 0; i < 10; ++i) ten[i] = i;
  // Count 0 means 256. Counts 16 and 2 spread over the grey range, to 240 and 255, while count 10
  // simply follows the step from 0 to 9.
  const Case cases[] = {{1, 256, 0, ramp256}, {1, 0, 0, ramp256}, {1, 16, 7, sixteen},
                        {1, 2, 0, {0, 255}},  {2, 256, 0, twice}, {1, 10, 0, ten}};
  for (const Case& c : cases) {
    HGLOBAL h = CREATEMONOPALDATA(c.step, c.count, c.flags);
    ASSERT_TRUE(h);
    std::vector<BYTE> v = BytesOf(h);
    EXPECT_EQ(Field16(v, 0), 0x300);
    EXPECT_EQ(levels(h), c.levels) << c.step << "/" << c.count;
    for (size_t i = 0; i < c.levels.size(); ++i) {
      ASSERT_EQ(v[4 + i * 4 + 1], v[4 + i * 4]);
      ASSERT_EQ(v[4 + i * 4 + 2], v[4 + i * 4]);
      ASSERT_EQ(v[4 + i * 4 + 3], c.flags);
    }
    EXPECT_EQ(LockCount(h), 0u);
    GlobalFree(h);
  }
}

TEST_F(DibsTest, GreyRampWithStepZeroStaysBlack) {
  HGLOBAL h = CREATEMONOPALDATA(0, 8, 0);
  ASSERT_TRUE(h);
  std::vector<BYTE> v = BytesOf(h);
  // With step 0 no level ever rises, yet the palette is still made and isn't treated as an error.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(v[4 + i * 4], 0);
  GlobalFree(h);
}

TEST_F(DibsTest, GreyRampWithoutMemoryShowsMemoryBox) {
  w16::testing::MemoryFaults faults;
  faults.FailFrom(1, w16::testing::FaultHeap::Global);
  EXPECT_FALSE(CREATEMONOPALDATA(1, 256, 0));
  ASSERT_EQ(boxes().size(), 1u);
  // The whole text is matched but the number in brackets is left open, so edits that move code
  // within dibs.cpp don't break the test.
  EXPECT_TRUE(std::regex_match(
      boxes()[0], std::regex("Error: There is insufficient memory for this operation\\.  Please "
                             "close one or more applications and try again\\.\n\n"
                             "\\[dibs\\.cpp\\([0-9]+\\)\\]")))
      << boxes()[0];
}

TEST_F(DibsTest, DibInfoConvertsACoreHeader) {
  // A 12-byte core header, sixteen 3-byte entries and three rows; 5 pixels of 4 bits are 20 bits,
  // padded to 4 bytes.
  std::vector<BYTE> v(12 + 16 * 3 + 4 * 3, 0);
  v[0] = 12;
  v[4] = 5;   // width
  v[6] = 3;   // height
  v[8] = 1;   // planes
  v[10] = 4;  // bits
  HGLOBAL h = BlockOf(v);
  BITMAPINFOHEADER bi{};
  ASSERT_TRUE(DIBINFO(h, &bi));
  EXPECT_EQ(bi.biSize, 40u);
  EXPECT_EQ(bi.biWidth, 5);
  EXPECT_EQ(bi.biHeight, 3);
  EXPECT_EQ(bi.biPlanes, 1);
  EXPECT_EQ(bi.biBitCount, 4);
  EXPECT_EQ(bi.biCompression, 0u);
  EXPECT_EQ(bi.biSizeImage, 12u);
  // A core header has no field for colours used, so the 16 comes from its bit count.
  EXPECT_EQ(bi.biClrUsed, 16u);
  EXPECT_EQ(BytesOf(h), v) << "the DIB keeps its own header";
  EXPECT_EQ(LockCount(h), 0u);
  GlobalFree(h);
}

TEST_F(DibsTest, DibInfoFillsImageSizeAndColoursUsed) {
  DibSpec s;
  s.width = 10;
  s.height = 3;
  HGLOBAL h = MakeDib(s);
  BITMAPINFOHEADER bi{};
  ASSERT_TRUE(DIBINFO(h, &bi));
  // 10 bytes are padded to 12, times 3 rows. The stored header has 0 for both this and the colours
  // used, so both are derived.
  EXPECT_EQ(bi.biSizeImage, 36u);
  EXPECT_EQ(bi.biClrUsed, 256u);
  GlobalFree(h);
}

TEST_F(DibsTest, DibInfoFailuresShowTheirBoxes) {
  BITMAPINFOHEADER bi{};
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  DibSpec s;
  HGLOBAL good = MakeDib(s);
  EXPECT_FALSE(DIBINFO(HGLOBAL{}, &bi));
  EXPECT_FALSE(DIBINFO(empty, &bi));
  // The DIB is good here; the missing output structure is what fails, hence the internal error and
  // not the handle box.
  EXPECT_FALSE(DIBINFO(good, nullptr));
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_TRUE(
      boxes()[0].starts_with("Error: An invalid DIB Handle was encountered.\n\n[dibs.cpp("));
  EXPECT_TRUE(boxes()[1].starts_with("Error: An invalid DIB Handle was encountered."));
  EXPECT_TRUE(boxes()[2].starts_with("Error: An internal error has occurred."));
  EXPECT_TRUE(boxesHadIcons()) << "the exclamation icon";
  clearBoxes();
  short err = 7;
  EXPECT_EQ(BITSPERPIXEL(empty, &err), 0);
  // 20 is IDS_INTERNAL: the caller gets this code even though the cause is an empty block.
  EXPECT_EQ(err, 20);
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(BITSPERPIXEL(good, &err), 8);
  EXPECT_EQ(err, 0);
  GlobalFree(empty);
  GlobalFree(good);
}

TEST_F(DibsTest, ColourCountsOfHeaders) {
  struct Case {
    DWORD size;
    WORD bits;
    DWORD clrUsed;
    DWORD count, paletteSize, dibPaletteSize;
  };
  // The last two columns differ for core headers: PALETTESIZE counts their 3-byte entries as
  // stored, 256 * 3 = 768, while DIBPALETTESIZE counts 4 bytes each, 1024. A nonzero clrUsed
  // overrides the default, and is the only source of a count for 2 bits.
  const Case cases[] = {
      {40, 1, 0, 2, 8, 8},     {40, 4, 0, 16, 64, 64},     {40, 8, 0, 256, 1024, 1024},
      {40, 24, 0, 0, 0, 0},    {40, 2, 0, 0, 0, 0},        {40, 2, 4, 4, 16, 16},
      {40, 8, 17, 17, 68, 68}, {12, 8, 0, 256, 768, 1024}, {12, 1, 0, 2, 6, 8},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> h;
    if (c.size == 40) {
      DibSpec s;
      s.bits = c.bits;
      s.clrUsed = c.clrUsed;
      h = HeaderBytes(s);
    } else {
      h.assign(40, 0);
      // The core header keeps width, height, planes and bits as 16-bit fields at offsets 4, 6, 8
      // and 10.
      h[0] = 12;
      h[4] = 1;
      h[6] = 1;
      h[8] = 1;
      h[10] = static_cast<BYTE>(c.bits);
    }
    EXPECT_EQ(DIBNUMCOLORS(h.data()), c.count) << c.size << "/" << c.bits;
    EXPECT_EQ(PALETTESIZE(h.data()), c.paletteSize) << c.size << "/" << c.bits;
    EXPECT_EQ(DIBPALETTESIZE(h.data()), c.dibPaletteSize) << c.size << "/" << c.bits;
  }
}

TEST_F(DibsTest, NumColoursByHandle) {
  DibSpec s;
  s.bits = 4;
  HGLOBAL h = MakeDib(s);
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_EQ(NUMPALCOLORS(h), 16);
  EXPECT_EQ(DIBHANDLENUMCOLORS(h), 16);
  // This query tells null from empty by code, -1 and -2, without a box. NUMPALCOLORS returns -1
  // for both and leaves the distinction to its box.
  EXPECT_EQ(DIBHANDLENUMCOLORS(HGLOBAL{}), -1);
  EXPECT_EQ(DIBHANDLENUMCOLORS(empty), -2);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(NUMPALCOLORS(HGLOBAL{}), -1);
  EXPECT_EQ(NUMPALCOLORS(empty), -1);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_TRUE(boxes()[0].starts_with("Error: An invalid DIB Handle"));
  EXPECT_TRUE(boxes()[1].starts_with("Error: A lock failure"));
  EXPECT_EQ(LockCount(h), 0u);
  GlobalFree(h);
  GlobalFree(empty);
}

TEST_F(DibsTest, PixelLocationOfRowsAndColumns) {
  DibSpec s;
  s.bits = 4;
  s.width = 20;  // rows of 12 bytes
  s.height = 3;
  HGLOBAL h = MakeDib(s);
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  // The pixels follow the 40-byte header and sixteen 4-byte entries.
  BYTE* bits = p + 40 + 64;
  EXPECT_EQ(GETPIXELLOC(p, 0, 0), bits);
  EXPECT_EQ(GETPIXELLOC(p, 0, 1), bits + 12);
  // Two pixels share a byte, so x = 5 lies in byte 5 / 2 = 2, together with x = 4.
  EXPECT_EQ(GETPIXELLOC(p, 5, 0), bits + 2);
  // Row 2 starts at 2 * 12 = 24, and x = 19 is in byte 9 of it.
  EXPECT_EQ(GETPIXELLOC(p, 19, 2), bits + 24 + 9);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(DibsTest, CreateDibWithoutTemplateIsAnEightBitGreyDib) {
  HGLOBAL h = CREATEDIB(HGLOBAL{}, 10, 10);
  ASSERT_TRUE(h);
  BITMAPINFOHEADER bi{};
  ASSERT_TRUE(DIBINFO(h, &bi));
  EXPECT_EQ(bi.biBitCount, 8);
  EXPECT_EQ(bi.biWidth, 10);
  EXPECT_EQ(bi.biHeight, 10);
  EXPECT_EQ(bi.biClrUsed, 256u);
  // Rows of 10 bytes are padded to 12, times 10 rows.
  EXPECT_EQ(bi.biSizeImage, 120u);
  std::vector<BYTE> v = BytesOf(h);
  ASSERT_EQ(v.size(), 40u + 1024 + 120);
  // This differs from NEWDIB, which leaves the field 0; code reading the raw header sees the
  // difference, though DIBINFO reports 256 here either way.
  EXPECT_EQ(Field32(v, 32), 256u) << "colours used is stored";
  EXPECT_EQ(v[40 + 4 * 77], 77);
  EXPECT_EQ(v[40 + 4 * 77 + 2], 77);
  EXPECT_EQ(v[40 + 1024 + 50], 0);
  DEALLOCDIB(h);
}

TEST_F(DibsTest, CreateDibShapesLikeTheTemplate) {
  DibSpec s;
  s.bits = 4;
  s.width = 7;
  s.height = 3;
  HGLOBAL t = MakeDib(s);
  // The width -1 is taken from the template, 7, while the height 5 replaces the template's 3.
  HGLOBAL h = CREATEDIB(t, -1, 5);
  ASSERT_TRUE(h);
  BITMAPINFOHEADER bi{};
  ASSERT_TRUE(DIBINFO(h, &bi));
  EXPECT_EQ(bi.biWidth, 7);
  EXPECT_EQ(bi.biHeight, 5);
  EXPECT_EQ(bi.biBitCount, 4);
  // 7 pixels of 4 bits are 28 bits, one 4-byte row, times 5.
  EXPECT_EQ(bi.biSizeImage, 20u);
  std::vector<BYTE> a = BytesOf(t), b = BytesOf(h);
  ASSERT_EQ(b.size(), 40u + 64 + 20);
  // Bytes 40 to 103 are the sixteen table entries, copied unchanged.
  EXPECT_TRUE(std::equal(a.begin() + 40, a.begin() + 104, b.begin() + 40));
  EXPECT_EQ(LockCount(t), 0u);
  DEALLOCDIB(h);
  GlobalFree(t);
}

TEST_F(DibsTest, CreateDibFromCoreTemplateWidensItsTable) {
  // A 3 x 2 core DIB at 1 bit: header, two 3-byte entries and two 4-byte rows.
  std::vector<BYTE> v(12 + 2 * 3 + 4 * 2, 0);
  v[0] = 12, v[4] = 3, v[6] = 2, v[8] = 1, v[10] = 1;
  v[12] = 1, v[13] = 2, v[14] = 3, v[15] = 4, v[16] = 5, v[17] = 6;
  HGLOBAL t = BlockOf(v);
  HGLOBAL h = CREATEDIB(t, 9, -1);
  ASSERT_TRUE(h);
  std::vector<BYTE> b = BytesOf(h);
  // The new DIB gets a long header, so its two entries take 8 bytes; 9 pixels of 1 bit still fit a
  // 4-byte row, and the template's height gives two.
  ASSERT_EQ(b.size(), 40u + 8 + 8);
  EXPECT_EQ(Field32(b, 0), 40u);
  // Each 3-byte entry gains a zero fourth byte and keeps its byte order. Copying the table as one
  // run would shift the second entry.
  EXPECT_EQ(std::vector<BYTE>(b.begin() + 40, b.begin() + 48),
            (std::vector<BYTE>{1, 2, 3, 0, 4, 5, 6, 0}));
  DEALLOCDIB(h);
  GlobalFree(t);
}

TEST_F(DibsTest, EraseClearsPixelsInPlace) {
  DibSpec s;
  s.width = 5;
  s.height = 3;
  HGLOBAL h = MakeDib(s);
  {
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    // Fills everything behind the table, including the 3 padding bytes that end each 5-pixel row,
    // so the check below covers padding too.
    for (size_t i = 40 + 1024; i < GlobalSize(h); ++i) p[i] = 0xAB;
    GlobalUnlock(h);
  }
  std::vector<BYTE> before = BytesOf(h);
  HGLOBAL same = h;
  // Clearing needs no memory, so nothing can fail half-way.
  w16::testing::MemoryFaults faults;
  faults.FailFrom(1);
  EXPECT_EQ(ERASEDIB(&h), 0);
  // ERASEDIB takes the handle's address but must leave the handle as it was.
  EXPECT_EQ(h, same);
  std::vector<BYTE> after = BytesOf(h);
  ASSERT_EQ(after.size(), before.size());
  // The header and colour table have to survive; only the rows are cleared.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 40 + 1024, after.begin()));
  for (size_t i = 40 + 1024; i < after.size(); ++i) ASSERT_EQ(after[i], 0) << i;
  EXPECT_EQ(LockCount(h), 0u);
  GlobalFree(h);
}

TEST_F(DibsTest, EraseRefusesBadAndCompressedDibs) {
  // Compression 1 is BI_RLE8. Its rows have no fixed length, and it gets a code of its own, -3,
  // apart from the -2 for unusable handles.
  DibSpec s;
  s.compression = 1;
  s.sizeImage = 4;
  HGLOBAL rle = MakeDib(s);
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  HGLOBAL none{};
  EXPECT_EQ(ERASEDIB(nullptr), -2);
  EXPECT_EQ(ERASEDIB(&none), -2);
  EXPECT_EQ(ERASEDIB(&empty), -2);
  EXPECT_EQ(ERASEDIB(&rle), -3);
  // The header has to be read to see the compression, so this refusal must also give back any lock
  // it took.
  EXPECT_EQ(LockCount(rle), 0u);
  GlobalFree(rle);
  GlobalFree(empty);
}

TEST_F(DibsTest, DeallocFreesTheBlock) {
  HGLOBAL h = NEWDIB(0, 2, 2, 8, HGLOBAL{});
  // Freeing a null handle counts as success, so callers needn't test for one first.
  EXPECT_EQ(DEALLOCDIB(HGLOBAL{}), 0);
  EXPECT_EQ(DEALLOCDIB(h), 0);
  // GlobalSize gives 0 for a handle that no longer names a block, which shows that the memory was
  // really released.
  EXPECT_EQ(GlobalSize(h), 0u);
}

}  // namespace
